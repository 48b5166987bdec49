// Every component's published list holds the properties its designer sees, in the
// order the form files are read in (the spin edit's limits, decimals and value type
// before its value; a chart's axes before what depends on them), inherited ones in
// their places. A table: class, expected names in order. The events are not in it.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "charts/ColSel.h"
#include "charts/NumLab.h"
#include "charts/Plot3D.h"
#include "charts/Scale.h"
#include "charts/SmithChart.h"
#include "charts/XYChart.h"
#include "gauges/GvAngularMeter.h"
#include "gauges/GvAniButton.h"
#include "gauges/GvDemoButton.h"
#include "gauges/GvDirScan.h"
#include "gauges/GvEdits.h"
#include "gauges/GvHyperButton.h"
#include "gauges/GvKeyStatus.h"
#include "gauges/GvLevelBar.h"
#include "gauges/GvPowerButton.h"
#include "gauges/GvRunOnce.h"
#include "gauges/GvShadowButton.h"
#include "gauges/GvShapeBtn.h"
#include "gauges/GvSpinner.h"
#include "gauges/GvTimer.h"
#include "gauges/GvTrayIcon.h"
#include "serialport/SerialPort.h"
#include "utilities/FormStorage.h"
#include "utilities/Placement.h"
#include "utilities/UxTimer.h"
#include "utilities/WindowHook.h"
#include "widgets/AnimatedImage.h"
#include "widgets/Calculator.h"
#include "widgets/CheckListBox.h"
#include "widgets/Clock.h"
#include "widgets/ComboEdit.h"
#include "widgets/DateEdit.h"
#include "widgets/GifAnimator.h"
#include "widgets/GradientCaption.h"
#include "widgets/SecretPanel.h"
#include "widgets/ShadowLabel.h"
#include "widgets/SpeedButton.h"
#include "widgets/SpinButton.h"
#include "widgets/SpinEdit.h"
#include "widgets/TextListBox.h"
#include "platform/runtime/Published.h"

namespace {

// Checks the order of published properties for a table of component classes. Each row pairs a
// class name with a function that builds the component and the property names expected at the end
// of its published list. The test builds one component at a time, reads its list, reports expected
// names that are not published, and then compares the order of those that are. Names outside the
// row are tolerated only in front of the expected block, so a class may inherit more than its row
// mentions. Adding, removing or moving a published property at the end of a list therefore needs
// the same change in the row.
struct PublishedOrder {
    // Compared with the name in the component's class information, and shown in failure messages
    // to tell which row went wrong.
    const char* className;
    // A function and not a finished object, so a component exists only while its own row is
    // checked. The common signature lets one vector hold classes that share nothing but their
    // base. Whoever calls it owns the result.
    std::function<TComponent*()> make;
    // Spelled exactly as published, since the search is by plain string equality and case counts.
    // Each name may appear once: a repeated name would be found twice, and the comparison would
    // then expect it twice at the end of the list. Base properties that come before the block may
    // be left out, but nothing may be left out from the middle or the end of it.
    std::vector<std::string> names;
};

// Turns a class into the builder its row needs. T must derive from TComponent and accept a null
// pointer as its constructor argument; a class that does not fails to compile at its row and not
// when the test runs.
template <class T>
std::function<TComponent*()> Maker() {
    // With no owner given, no other component will free the new one, so the caller can hold it in
    // a unique_ptr without a second deletion. The lambda captures nothing and can be called any
    // number of times, giving a new component each time.
    return [] { return new T(nullptr); };
}

// clang-format off
const std::vector<PublishedOrder>& Table() {
    // Built on the first call and kept for the rest of the program, so the reference handed out
    // stays valid. A row spells out inherited names too when they belong to the checked block: the
    // row of TFormStorage repeats the names in the row of TFormPlacement, then adds StoredProps
    // and StoredValues. Similar classes still need their own rows, since their lists differ:
    // TGvStrEdit has CharCase and Text, which TGvNumEdit does not list. The order inside a row is
    // the thing under test, so sorting the names would defeat it.
    static const std::vector<PublishedOrder> table = {
        {"TXYChart", Maker<TXYChart>(),
         {"Font", "Align", "Visible", "ShowHint", "PopupMenu", "Anchors", "Constraints", "DragKind", "DragCursor",
          "DragMode", "AllocSize", "AutoRedraw", "MarginLeft", "MarginRight", "MarginTop", "MarginBottom", "LRim",
          "RRim", "TRim", "BRim", "BackGroundImg", "ClassDefault", "GridStyle", "GridDx", "GridDy", "Isometric",
          "DataColor", "PenStyle", "ChartFrameColor", "FillColor", "ChartColor", "WindColor", "GridColor",
          "JointLayers", "LineWidth", "Caption", "CaptionPosX", "CaptionPosY", "CaptionAlignment",
          "CaptionAnchorHoriz", "CaptionAnchorVert", "CrossHair1", "CrossHair2", "CrossHair3", "CrossHair4",
          "MouseAction", "MouseCursorFixed", "Scale1X", "Scale1Y", "Scale2X", "Scale2Y", "StandardLayout",
          "ShadowWidth", "ShadowStyle", "ShadowColor", "ShadowBakColor", "UseDataOf", "TextFontStyle", "TextBkStyle",
          "TextBkColor", "TextAlignment"}},
        {"TScale", Maker<TScale>(),
         {"Align", "Anchors", "Caption", "CaptionPosX", "CaptionPosY", "CaptionAlignment", "CaptionAnchor",
          "ColorBackGnd", "ColorScale", "ColorScheme", "DateFormat", "DecPlaces", "Font", "FrameStyle", "LabelType",
          "Logarithmic", "MarginTop", "MarginBottom", "MarginLeft", "MarginRight", "MinTicks", "NumTicks",
          "ParentFont", "ParentShowHint", "PopupMenu", "RangeLow", "RangeHigh", "ShortTicks", "ShowBaseLine",
          "ShowHint", "ScaleInscript", "ScaleType", "Transparent", "UserTickText", "Visible"}},
        {"TSmithChart", Maker<TSmithChart>(),
         {"Font", "Align", "Visible", "ShowHint", "PopupMenu", "Anchors", "Constraints", "MarginLeft", "MarginRight",
          "MarginTop", "MarginBottom", "AllocSize", "AutoRedraw", "ClassDefault", "GridColorLight", "GridColorDark",
          "DataColor", "PenStyle", "FillColor", "ChartColor", "ChartFrameColor", "WindColor", "DiagramColor",
          "LineWidth", "CrossHair", "Caption", "CaptionPosX", "CaptionPosY", "CaptionAlignment", "CaptionAnchorHoriz",
          "CaptionAnchorVert", "RangeXLow", "RangeXHigh", "RangeYLow", "RangeYHigh", "MouseAction",
          "MouseCursorFixed", "ShadowWidth", "ShadowStyle", "ShadowColor", "ShadowBakColor", "TextFontStyle",
          "TextBkStyle", "TextBkColor", "TextAlignment", "TransparentItems"}},
        {"TPlot3D", Maker<TPlot3D>(),
         {"Align", "Visible", "ShowHint", "PopupMenu", "ParentShowHint", "BoundBoxStyle", "CentX", "CentY",
          "ColorFrame", "ColorBakGnd", "ColorCodeAvg", "ColorCubeFrame", "ColorCubeHidLin", "ColorCubeFaceLow",
          "ColorCubeFaceHigh", "ColorXCoords", "ColorYCoords", "ColorZCoords", "ColorMesh", "ColorHigh", "ColorMid",
          "ColorLow", "ColorScaleHigh", "ColorScaleLow", "ColorCodingMode", "ColorScheme", "DecPlaceX", "DecPlaceY",
          "DecPlaceZ", "FrameStyle", "MeshVisible", "MeshKind", "Magnification", "MouseAction", "MinTickX",
          "MinTickY", "MinTickZ", "RangeXLow", "RangeYLow", "RangeZLow", "RangeXHigh", "RangeYHigh", "RangeZHigh",
          "ScaleFactX", "ScaleFactY", "ScaleFactZ", "ViewAngleX", "ViewAngleZ", "VisibleXCoords", "VisibleYCoords",
          "VisibleZCoords"}},
        {"TNumLab", Maker<TNumLab>(),
         {"Align", "Anchors", "Font", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Visible", "Alignment",
          "ColorLabBakG", "ColorLabText", "ColorOutBakG", "ColorOutText", "ColorScheme", "Comma", "DisplayType",
          "DTFormat", "Empty", "ForcePlusSign", "FrameStyle", "LabelWidth", "LeftSpace", "LeftText",
          "LeftTextAlignment", "OverflowIndicator", "Precision", "RightText", "RightTextAlignment", "StateText",
          "Transparent", "Value"}},
        {"TColSel", Maker<TColSel>(),
         {"ColorBarWidth", "Enabled", "NumColors", "SelColor", "Color", "DropDownCount", "Font", "ParentColor",
          "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible"}},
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
          "ShowHint", "TabOrder", "TabStop", "Visible"}},
        {"TGvSpinner", Maker<TGvSpinner>(),
         {"FocusControl", "Orientation", "Palette", "Align", "Anchors", "Constraints", "Color", "DragCursor",
          "DragKind", "DragMode", "Enabled", "ParentColor", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder",
          "TabStop", "Visible"}},
        {"TUxSpinEdit", Maker<TUxSpinEdit>(),
         {"Alignment", "ArrowKeys", "ButtonKind", "Decimal", "EditorEnabled", "Increment", "MaxValue", "MinValue",
          "ValueType", "Value", "AutoSelect", "AutoSize", "BorderStyle", "Color", "Ctl3D", "DragCursor", "DragMode",
          "Enabled", "Font", "Anchors", "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode", "ImeMode", "ImeName",
          "MaxLength", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ReadOnly",
          "ShowHint", "TabOrder", "TabStop", "Visible"}},
        {"TUxSpinButton", Maker<TUxSpinButton>(),
         {"DownGlyph", "UpGlyph", "FocusControl", "DragCursor", "DragMode", "Enabled", "Visible", "ShowHint",
          "ParentShowHint", "Anchors", "Constraints", "DragKind"}},
        {"TUxLabel", Maker<TUxLabel>(),
         {"Align", "Alignment", "AutoSize", "Caption", "Color", "DragCursor", "DragMode", "Enabled", "FocusControl",
          "Font", "Anchors", "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode", "Layout", "ParentColor",
          "ParentFont", "ParentShowHint", "PopupMenu", "ShadowColor", "ShadowSize", "ShadowPos", "ShowAccelChar",
          "ShowFocus", "ShowHint", "Transparent", "Visible", "WordWrap"}},
        {"TTextListBox", Maker<TTextListBox>(),
         {"Align", "BorderStyle", "Color", "Ctl3D", "DragCursor", "DragMode", "Enabled", "ExtendedSelect", "Font",
          "IntegralHeight", "Anchors", "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode", "ImeMode", "ImeName",
          "ItemHeight", "Items", "MultiSelect", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
          "PopupMenu", "ShowHint", "Sorted", "TabOrder", "TabStop", "TabWidth", "Visible"}},
        {"TUxCheckListBox", Maker<TUxCheckListBox>(),
         {"AllowGrayed", "CheckKind", "CheckedIndex", "IniStorage", "Align", "AutoScroll", "BorderStyle", "Color",
          "Columns", "Ctl3D", "DragCursor", "DragMode", "Enabled", "ExtendedSelect", "Font", "GraySelection",
          "Anchors", "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode", "ImeMode", "ImeName", "IntegralHeight",
          "ItemHeight", "Items", "MultiSelect", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
          "PopupMenu", "ShowHint", "Sorted", "Style", "TabOrder", "TabWidth", "Visible"}},
        {"TComboEdit", Maker<TComboEdit>(),
         {"Alignment", "AutoSelect", "BorderStyle", "ButtonHint", "CharCase", "ClickKey", "Color", "Ctl3D",
          "DirectInput", "DragCursor", "DragMode", "EditMask", "Enabled", "Font", "GlyphKind", "Glyph", "ButtonWidth",
          "HideSelection", "Anchors", "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode", "ImeMode", "ImeName",
          "MaxLength", "NumGlyphs", "OEMConvert", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
          "PopupMenu", "ReadOnly", "ShowHint", "TabOrder", "TabStop", "Text", "Visible"}},
        {"TDateEdit", Maker<TDateEdit>(),
         {"AutoSelect", "BlanksChar", "BorderStyle", "ButtonHint", "CalendarHints", "CheckOnExit", "ClickKey",
          "Color", "Ctl3D", "DefaultToday", "DialogTitle", "DirectInput", "DragCursor", "DragMode", "Enabled", "Font",
          "GlyphKind", "Glyph", "ButtonWidth", "HideSelection", "Anchors", "BiDiMode", "Constraints", "DragKind",
          "ParentBiDiMode", "ImeMode", "ImeName", "MaxLength", "NumGlyphs", "ParentColor", "ParentCtl3D",
          "ParentFont", "ParentShowHint", "PopupAlign", "PopupColor", "PopupMenu", "ReadOnly", "ShowHint",
          "CalendarStyle", "StartOfWeek", "Weekends", "WeekendColor", "YearDigits", "TabOrder", "TabStop", "Text",
          "Visible"}},
        {"TSerialPort", Maker<TSerialPort>(),
         {"About", "Active", "BaudRate", "BufferSizes", "Characters", "DataBits", "DeviceName", "FlowControl",
          "LineErrors", "ModemStatus", "Options", "Parity", "PriorityClass", "StopBits", "SynchronizeEvents",
          "Timeouts"}},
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
         {"Glyph", "BorderColor", "BorderHighlight", "BorderShadow", "ColorEnter", "ColorLeave", "Anchors",
          "Constraints", "Caption", "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "ParentFont",
          "ParentShowHint", "PopupMenu", "ShowHint", "Visible"}},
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
        {"TGvRunOnce", Maker<TGvRunOnce>(),
         {"RestorePrevInst", "Terminate", "MessageText", "ShowMessage"}},
        {"TGvKeyStatus", Maker<TGvKeyStatus>(),
         {"Keys", "MonitorEvents"}},
        {"TGvStringList", Maker<TGvStringList>(),
         {"Strings", "Sorted"}},
        {"TUxSpeedButton", Maker<TUxSpeedButton>(),
         {"Action", "Anchors", "BiDiMode", "Constraints", "ParentBiDiMode", "Alignment", "AllowAllUp", "AllowTimer",
          "GroupIndex", "Down", "DropDownMenu", "MenuPosition", "Caption", "DragCursor", "Enabled", "Font", "Flat",
          "Glyph", "GrayedInactive", "InitPause", "Layout", "Margin", "MarkDropDown", "ModalResult", "NumGlyphs",
          "ParentFont", "ParentShowHint", "RepeatInterval", "ShowHint", "Spacing", "Style", "Transparent", "WordWrap",
          "Visible", "DragKind", "DragMode"}},
        {"TSecretPanel", Maker<TSecretPanel>(),
         {"AsyncDrawing", "Active", "Alignment", "Cycled", "Glyph", "GlyphLayout", "Interval", "Lines",
          "ScrollDirection", "TextStyle", "Anchors", "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode", "Align",
          "BevelInner", "BevelOuter", "BevelWidth", "BorderWidth", "BorderStyle", "DragCursor", "DragMode", "Color",
          "Ctl3D", "Font", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint",
          "TabOrder", "TabStop", "Visible"}},
        {"TAnimatedImage", Maker<TAnimatedImage>(),
         {"Align", "Anchors", "Constraints", "DragKind", "AutoSize", "AsyncDrawing", "Active", "Center",
          "Orientation", "Glyph", "GlyphNum", "Interval", "NumGlyphs", "InactiveGlyph", "TransparentColor", "Opaque",
          "Color", "Cursor", "DragCursor", "DragMode", "ParentColor", "ParentShowHint", "PopupMenu", "ShowHint",
          "Stretch", "Visible"}},
        {"TUxTimer", Maker<TUxTimer>(),
         {"Enabled", "Interval", "SyncEvent", "Threaded", "ThreadPriority"}},
        {"TUxClock", Maker<TUxClock>(),
         {"AlarmEnabled", "AlarmHour", "AlarmMinute", "AlarmSecond", "AutoSize", "BevelInner", "BevelOuter",
          "DotsColor", "ShowMode", "ShowSeconds", "TwelveHour", "LeadingZero", "Align", "BevelWidth", "BorderWidth",
          "BorderStyle", "Anchors", "Constraints", "UseDockManager", "DockSite", "DragKind", "FullRepaint", "Color",
          "Ctl3D", "Cursor", "DragMode", "DragCursor", "Enabled", "Font", "ParentColor", "ParentCtl3D", "ParentFont",
          "ParentShowHint", "PopupMenu", "ShowHint", "Visible"}},
        {"TUxWindowHook", Maker<TUxWindowHook>(),
         {"Active", "WinControl"}},
        {"TUxGradientCaption", Maker<TUxGradientCaption>(),
         {"Active", "Captions", "DefaultFont", "FormCaption", "FontInactiveColor", "Font", "GradientActive",
          "GradientInactive", "GradientSteps", "HideDirection", "PopupMenu", "StartColor"}},
        {"TUxGIFAnimator", Maker<TUxGIFAnimator>(),
         {"AsyncDrawing", "Animate", "AutoSize", "Center", "FrameIndex", "Image", "Loop", "Stretch", "Transparent",
          "Anchors", "Constraints", "DragKind", "Align", "Cursor", "DragCursor", "DragMode", "Enabled",
          "ParentShowHint", "PopupMenu", "ShowHint", "Visible"}},
        {"TUxCalculator", Maker<TUxCalculator>(),
         {"BeepOnError", "Ctl3D", "HelpContext", "Precision", "Title", "Value"}},
        {"TFormPlacement", Maker<TFormPlacement>(),
         {"Active", "IniFileName", "IniSection", "MinMaxInfo", "Options", "PreventResize", "RegistryRoot",
          "UseRegistry", "Version"}},
        {"TFormStorage", Maker<TFormStorage>(),
         {"Active", "IniFileName", "IniSection", "MinMaxInfo", "Options", "PreventResize", "RegistryRoot",
          "UseRegistry", "Version", "StoredProps", "StoredValues"}},
    };
    // Returned by reference, so the long table is not copied for the loop. The table is const and
    // no row can change another's expectations.
    return table;
}
// clang-format on

std::string Joined(const std::vector<std::string>& names) {
    // Starts empty, and stays so for an empty list; the test depends on this when there is nothing
    // to compare, as two empty lists then give equal texts.
    std::string text;
    // The separator goes in front of a name once the text holds something, so none is left at
    // either end. For Keys and MonitorEvents the first round adds Keys, and the second adds a
    // comma, a blank and MonitorEvents, giving "Keys, MonitorEvents".
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

// Two separate questions are asked of each row: whether each expected name is published, and
// whether the published ones close the list in the expected order. Keeping them apart means a
// missing name is reported by itself and does not also upset the order check.
TEST(PublishedOrder, EveryComponentListsItsPropertiesInItsOrder) {
    // All rows share one test. A failed EXPECT is recorded and the loop goes on to the next row,
    // so a single run can report several classes.
    for (const PublishedOrder& row : Table()) {
        // Failures inside this pass of the loop carry the class name; without it they would all
        // point to the same source line with no hint of the row. The trace ends with the pass.
        SCOPED_TRACE(row.className);
        // Deleted at the end of each pass through the base pointer. The property list is read
        // while the component is still alive.
        std::unique_ptr<TComponent> c(row.make());
        // Guards against a row whose name and builder do not match, or a class published under
        // another name. This is an ASSERT, so unlike the checks below it ends the whole test, and
        // the rows after it are not looked at.
        ASSERT_EQ(GetClassInfo(c.get())->Name, row.className);
        std::vector<std::string> listed;
        // Copies the names out in the order the list gives them, inherited ones included. That
        // order must not be disturbed here, because the comparison at the end depends on it.
        for (const TPropInfo* p : GetPropList(c.get())) listed.push_back(p->Name.str());
        // Splits the row's names in two. If Path were missing from TGvDirScan, missing would hold
        // Path and present would hold Mask, Recursive and Attributes, still in the row's order.
        std::vector<std::string> missing, present;
        // Walks the row and not the published list, so present follows the expected order. Taking
        // the order from the published list would make the comparison below agree with itself.
        for (const std::string& n : row.names) {
            // A search from the start for every name is quadratic, which does not matter for lists
            // of this size, and it leaves both lists in their original order.
            if (std::find(listed.begin(), listed.end(), n) == listed.end()) missing.push_back(n);
            else present.push_back(n);
        }
        // An EXPECT, so the order of the remaining names is still checked when some are missing.
        // The message lists all missing names of the class at once.
        EXPECT_TRUE(missing.empty()) << "not published: " << Joined(missing);
        // The expected names close the list, in their order: whatever the class does
        // not name (its bases' other properties) comes before them.
        const std::size_t tail = std::min(present.size(), listed.size());
        // Takes as many names from the end of the list as were found. With Name, Tag, Mask, Path,
        // Recursive and Attributes published and four names present, tail is 4 and the copy starts
        // at Mask, skipping the first two. The tail is capped at the list's length, so the start
        // cannot fall before the beginning, even if a row repeats a name. A tail of 0 gives an
        // empty range. The cast is there because iterator offsets are signed while sizes are not.
        const std::vector<std::string> end(listed.end() - static_cast<std::ptrdiff_t>(tail), listed.end());
        // Joined texts make a failure print both orders in full, one under the other. A property
        // published after the expected block also fails here: with Tag behind Attributes, the last
        // four would be Path, Recursive, Attributes and Tag, where the row expects Mask first. So
        // would an unlisted property in the middle of the block, which pushes the first expected
        // name out of the range.
        EXPECT_EQ(Joined(end), Joined(present));
    }
}

}  // namespace
