#pragma once
// What the files that build the main window's pages share: the window, its control
// classes and the factory that makes them.
#include "app/MainWindow.h"
#include "gauges/GvPowerButton.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/Image.h"
#include "platform/framework/Label.h"
#include "platform/framework/Memo.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/Panel.h"
#include "platform/framework/PrintDialog.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/RadioGroup.h"
#include "platform/framework/ScrollBar.h"
#include "platform/framework/Shape.h"
#include "platform/framework/UpDown.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Strings.h"
#include "widgets/SpinEdit.h"
#include "zip/ZipArchiver.h"

namespace app {

// The background of the graph and analog pages' plotting panels.
inline constexpr TColor kPlotPanelColor = static_cast<TColor>(0x1F1F1F);

}  // namespace app
