// The gauges, buttons, system components and their settings objects list their published
// properties in their order, inherited ones in their places (see support/PublishedOrder.h).
#include <gtest/gtest.h>

#include "gauges/GvAngularMeter.h"
#include "gauges/GvAniButton.h"
#include "gauges/GvCopyFile.h"
#include "gauges/GvDemoButton.h"
#include "gauges/GvDirScan.h"
#include "gauges/GvEdits.h"
#include "gauges/GvHyperButton.h"
#include "gauges/GvKeyStatus.h"
#include "gauges/GvLevelBar.h"
#include "gauges/GvPalette.h"
#include "gauges/GvPowerButton.h"
#include "gauges/GvRunOnce.h"
#include "gauges/GvShadowButton.h"
#include "gauges/GvShapeBtn.h"
#include "gauges/GvSpinner.h"
#include "gauges/GvTimer.h"
#include "gauges/GvTrayIcon.h"
#include "support/PublishedOrder.h"

namespace {

// clang-format off
const std::vector<PublishedOrderRow>& Table() {
    // Built on the first call and kept to the end of the program. A row gives the class name as
    // text, a maker for the same class, and the property names in the order they must be
    // published, so a renamed class needs both its places changed. The order in a row is itself
    // the expectation: a new published property goes in at its exact place, not at the end. The
    // fourth list in TGvNumEdit's row holds two names, CharCase and Text, that TGvStrEdit's row
    // has and TGvNumEdit's main list leaves out.
    static const std::vector<PublishedOrderRow> table = {
        {"TGvAngularMeter", Maker<TGvAngularMeter>(),
         {"MaxValue", "MinValue", "Position", "Decimals", "Angle", "AngleOffset", "Radius", "Spacing", "Ticks",
          "TicksMin", "TicksMax", "TicksEnlarge", "TicksColor", "ColorZone1", "ColorZone2", "ColorZone3", "Percent1",
          "Percent2", "Labels", "LabelsOffset", "NeedleLength", "NeedleBaseWidth", "NeedleColor", "CenterDotColor",
          "CenterDotWidth", "LabelsFont", "Transparent", "Anchors", "Constraints", "Caption", "Color", "DragCursor",
          "DragKind", "DragMode", "Font", "Hint", "ParentColor", "ParentShowHint", "PopupMenu", "ShowHint", "Visible"}},
        {"TGvLevelBar", Maker<TGvLevelBar>(),
         {"MaxValue", "MinValue", "Position", "Percent1", "Percent2", "Palette1", "Palette2", "Palette3", "Bevel",
          "Orientation", "Spacing", "TickHeight", "Style", "Step", "Anchors", "Constraints", "Color", "DragCursor",
          "DragKind", "DragMode", "ParentColor", "ParentShowHint", "PopupMenu", "ShowHint", "Visible"}},
        {"TGvPowerButton", Maker<TGvPowerButton>(),
         {"Active", "LedWidth", "LedHeight", "Layout", "Margin", "Spacing", "Palette", "FocusColor", "OutlineColor",
          "OutlineWidth", "HighlightColor", "ShadowColor", "BevelWidth", "Anchors", "Constraints", "Caption", "Color",
          "DragCursor", "DragKind", "DragMode", "Font", "Enabled", "ParentColor", "ParentFont", "ParentShowHint",
          "PopupMenu", "ShowHint", "TabOrder", "TabStop", "Visible"}},
        {"TGvStrEdit", Maker<TGvStrEdit>(),
         {"ValidKeys", "Alignment", "Align", "Anchors", "AutoSelect", "AutoSize", "BiDiMode", "BorderStyle",
          "CharCase", "Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Font",
          "HideSelection", "ImeMode", "ImeName", "MaxLength", "OEMConvert", "ParentBiDiMode", "ParentColor",
          "ParentCtl3D", "ParentFont", "ParentShowHint", "PasswordChar", "PopupMenu", "ReadOnly", "ShowHint",
          "TabOrder", "TabStop", "Text", "Visible"}},
        {"TGvNumEdit", Maker<TGvNumEdit>(),
         {"MaxValue", "MinValue", "Decimals", "Value", "RestoreOnEsc", "Alignment", "Align", "Anchors", "AutoSelect",
          "AutoSize", "BiDiMode", "BorderStyle", "Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode",
          "Enabled", "Font", "HideSelection", "ImeMode", "ImeName", "MaxLength", "OEMConvert", "ParentBiDiMode",
          "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PasswordChar", "PopupMenu", "ReadOnly",
          "ShowHint", "TabOrder", "TabStop", "Visible"},
         {"CharCase", "Text"}},
        {"TGvSpinner", Maker<TGvSpinner>(),
         {"FocusControl", "Orientation", "Palette", "Align", "Anchors", "Constraints", "Color", "DragCursor",
          "DragKind", "DragMode", "Enabled", "ParentColor", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder",
          "TabStop", "Visible"}},
        {"TGvTimer", Maker<TGvTimer>(),
         {"Enabled", "Interval", "SyncEvent", "TimerType", "Priority"}},
        {"TGvThread", Maker<TGvThread>(),
         {"Enabled", "Priority", "SyncEvent"}},
        {"TGvTrayIcon", Maker<TGvTrayIcon>(),
         {"Icon", "Visible", "Enabled", "Hint", "ShowHint", "PopupMenu", "HideTaskBtn", "LeftBtnPopup"}},
        {"TGvAniButton", Maker<TGvAniButton>(),
         {"Threaded", "BitmapIndex", "MaskIndex", "BitmapList", "ImageCount", "Interval", "SwitchStyle", "Down",
          "Transparent", "Anchors", "AutoSize", "Constraints", "Color", "DragCursor", "DragKind", "DragMode",
          "Enabled", "Hint", "ParentShowHint", "PopupMenu", "ShowHint", "Visible"}},
        {"TGvBitmapList", Maker<TGvBitmapList>(),
         {"Bitmaps"}},
        {"TGvHyperButton", Maker<TGvHyperButton>(),
         {"Glyph", "BorderColor", "BorderHighlight", "BorderShadow", "ColorEnter", "ColorLeave", "Layout", "Margin",
          "Spacing", "DisabledText", "DisabledAnimate", "Transparent", "Anchors", "Constraints", "Caption",
          "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "ParentFont", "ParentShowHint", "PopupMenu",
          "ShowHint", "Visible"}},
        {"TGvShadowButton", Maker<TGvShadowButton>(),
         {"Brush", "Pen", "Depth", "DepthAdjust", "ShadowColor", "ShadowOutline", "Style", "Direction", "TextAlign",
          "DisabledTextColor", "Transparent", "Anchors", "BiDiMode", "Constraints", "Caption", "Color", "DragCursor",
          "DragKind", "DragMode", "Enabled", "Font", "ParentBiDiMode", "ParentColor", "ParentFont", "ParentShowHint",
          "PopupMenu", "ShowHint", "Visible"}},
        {"TGvDemoButton", Maker<TGvDemoButton>(),
         {"FontEnter", "FontLeave", "Bitmap", "OutlineColor", "ShadowColor", "HighlightColor", "BevelWidth",
          "OutlineWidth", "TextAlignment", "DisabledTextColor", "FocusColor", "Font3D", "Flat", "Anchors", "BiDiMode",
          "Constraints", "Caption", "Color", "DragCursor", "DragKind", "DragMode", "Enabled", "ParentBiDiMode",
          "ParentColor", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "TabStop", "Visible"}},
        {"TGvShapeBtn", Maker<TGvShapeBtn>(),
         {"Bitmap", "Transparent", "Anchors", "Constraints", "Caption", "Color", "DragCursor", "DragKind", "DragMode",
          "Enabled", "Font", "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Visible"}},
        {"TGvDirScan", Maker<TGvDirScan>(),
         {"Mask", "Path", "Recursive", "Attributes"}},
        {"TGvCopyFile", Maker<TGvCopyFile>(),
         {"DestFile", "SourceFile", "BufferSize", "Overwrite", "CopyDateTime"}},
        {"TGvPalette", Maker<TGvPalette>(),
         {"Low", "High"}},
        {"TGvPaletteEx", Maker<TGvPaletteEx>(),
         {"Low1", "High1", "Low2", "High2"}},
        {"TGvRunOnce", Maker<TGvRunOnce>(),
         {"RestorePrevInst", "Terminate", "MessageText", "ShowMessage"}},
        {"TGvKeyStatus", Maker<TGvKeyStatus>(),
         {"Keys", "MonitorEvents"}},
        {"TGvStringList", Maker<TGvStringList>(),
         {"Strings", "Sorted"}},
    };
    // Returning a reference is sound because the table is static; a local vector would be gone
    // before the test below reads it. All rows go through one test, so the class name in a row is
    // what tells them apart.
    return table;
}
// clang-format on

TEST(PublishedOrder, EveryComponentListsItsPropertiesInItsOrder) { ExpectPublishedInOrder(Table()); }

}  // namespace
