// The editors, controls, storage components and settings objects list their published
// properties in their order, inherited ones in their places (see support/PublishedOrder.h).
#include <gtest/gtest.h>

#include "utilities/FormStorage.h"
#include "utilities/Placement.h"
#include "utilities/UxTimer.h"
#include "utilities/WindowHook.h"
#include "widgets/AnimatedImage.h"
#include "widgets/Calculator.h"
#include "widgets/Calendar.h"
#include "widgets/CheckListBox.h"
#include "widgets/Clock.h"
#include "widgets/ComboEdit.h"
#include "widgets/DateEdit.h"
#include "widgets/FileEdit.h"
#include "widgets/GifAnimator.h"
#include "widgets/GradientCaption.h"
#include "widgets/SecretPanel.h"
#include "widgets/PickDate.h"
#include "widgets/ShadowLabel.h"
#include "widgets/SpeedButton.h"
#include "widgets/SpinButton.h"
#include "widgets/SpinEdit.h"
#include "widgets/SpinUpDown.h"
#include "widgets/TextListBox.h"
#include "support/PublishedOrder.h"

namespace {

// clang-format off
// The speed button's list; the stepping button's is the same, with other defaults for two of them.
std::vector<std::string> SpeedButtonNames() {
    // Holds the expected property names of each widget and component, in order, and compares them
    // with what the classes publish. The names below serve two rows, the speed button and the
    // stepping button; the other rows write theirs out. One test passes the whole table to the
    // shared order check, and a second looks at the two defaults in which the stepping button
    // differs, which a list of names cannot show. A property that is added, removed or moved in a
    // class needs the same change in its row, and here it counts for both buttons at once.
    return {"Action", "Anchors", "BiDiMode", "Constraints", "ParentBiDiMode", "Alignment", "AllowAllUp", "AllowTimer",
            "GroupIndex", "Down", "DropDownMenu", "MenuPosition", "Caption", "DragCursor", "Enabled", "Font", "Flat",
            "Glyph", "GrayedInactive", "InitPause", "Layout", "Margin", "MarkDropDown", "ModalResult", "NumGlyphs",
            "ParentFont", "ParentShowHint", "RepeatInterval", "ShowHint", "Spacing", "Style", "Transparent",
            "WordWrap", "Visible", "DragKind", "DragMode"};
}

// Each row joins a class name, a maker for that class and the expected names. The order of the
// names is part of the expectation, and it is not alphabetical: in the speed button's list
// DragCursor stands early, while DragKind and DragMode close the list after Visible. Do not sort a
// row or tidy it into groups. Inherited names are written out in full as well, so a change in a
// shared base class can call for edits in several rows.
const std::vector<PublishedOrderRow>& Table() {
    // Similar rows are not interchangeable, so take care when copying one to start another.
    // TComboEdit has BorderStyle before ButtonHint, while TFilenameEdit and TDirectoryEdit have
    // ButtonHint first. TUxClock puts DragMode before DragCursor, the reverse of TUxSpinEdit.
    // TTextListBox lists TabStop and TUxCheckListBox does not. TFormStorage, by contrast, repeats
    // the nine names of TFormPlacement in the same order and adds StoredProps and StoredValues at
    // the end, so a change to the first nine belongs in both rows.
    static const std::vector<PublishedOrderRow> table = {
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
        {"TUxSpeedButton", Maker<TUxSpeedButton>(), SpeedButtonNames()},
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
        {"TUxCaption", Maker<TUxCaption>(),
         {"Caption", "Font", "ParentFont", "InactiveColor", "GlueNext", "Visible"}},
        {"TUxCalendar", Maker<TUxCalendar>(),
         {"CalendarDate", "ReadOnly", "StartOfWeek", "UseCurrentDate", "Weekends", "WeekendColor", "Day", "Month",
          "Year"}},
        {"TUxTimerSpeedButton", Maker<TUxTimerSpeedButton>(), SpeedButtonNames()},
        {"TSelectDateDlg", Maker<TSelectDateDlg>(),
         {"Calendar", "TitleLabel"}},
        // Its click is all it adds.
        {"TUxUpDown", Maker<TUxUpDown>(), {}},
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
        {"TFilenameEdit", Maker<TFilenameEdit>(),
         {"DialogKind", "DefaultExt", "FileEditStyle", "Filter", "FilterIndex", "InitialDir", "HistoryList",
          "DialogOptions", "DialogTitle", "AcceptFiles", "AutoSelect", "ButtonHint", "BorderStyle", "CharCase",
          "ClickKey", "Color", "Ctl3D", "DirectInput", "DragCursor", "DragMode", "EditMask", "Enabled", "Font",
          "GlyphKind", "Glyph", "ButtonWidth", "HideSelection", "Anchors", "BiDiMode", "Constraints", "DragKind",
          "ParentBiDiMode", "ImeMode", "ImeName", "NumGlyphs", "ParentColor", "ParentCtl3D", "ParentFont",
          "ParentShowHint", "PopupMenu", "ReadOnly", "ShowHint", "TabOrder", "TabStop", "Text", "Visible"}},
        {"TDirectoryEdit", Maker<TDirectoryEdit>(),
         {"DialogOptions", "InitialDir", "DialogText", "DialogKind", "MultipleDirs", "AcceptFiles", "AutoSelect",
          "ButtonHint", "BorderStyle", "CharCase", "ClickKey", "Color", "Ctl3D", "DirectInput", "DragCursor",
          "DragMode", "EditMask", "Enabled", "Font", "GlyphKind", "Glyph", "ButtonWidth", "HideSelection", "Anchors",
          "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode", "ImeMode", "ImeName", "NumGlyphs", "ParentColor",
          "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ReadOnly", "ShowHint", "TabOrder", "TabStop",
          "Text", "Visible"}},
    };
    // The table is a local static, built on the first call and kept until the program ends, so the
    // reference stays valid for the caller. Building it inside the function also puts the work off
    // until a test asks for it, instead of doing it during the start-up of global objects, whose
    // order across source files is not fixed.
    return table;
}
// clang-format on

TEST(PublishedOrder, EveryComponentListsItsPropertiesInItsOrder) { ExpectPublishedInOrder(Table()); }

// The stepping button's repeat and look are its defaults: a fresh one stores neither.
TEST(PublishedOrder, TheSteppingButtonStoresNeitherOfItsOwnDefaults) {
    // The button has no owner and lives on the stack, so it is destroyed when the test ends.
    // Nothing is set on it before the loop, because the checks there are about the values its
    // constructor leaves.
    TUxTimerSpeedButton button(nullptr);
    // These are the two properties whose defaults differ from the plain speed button's. A property
    // is left out of a stored form when its value equals the declared default, so the
    // constructor's value and the declared default have to agree. If they drifted apart, a fresh
    // button would store a value nobody had set, or a value that had been left out would come back
    // as something else on loading.
    for (const char* name : {"AllowTimer", "Style"}) {
        // Adds the property's name to a failure message, since both rounds of the loop fail on the
        // same source lines.
        SCOPED_TRACE(name);
        const TPropInfo* prop = GetPropInfo(&button, name);
        // A name that is not published gives a null pointer. The assertion ends the whole test
        // there, so the null does not reach the stored check below.
        ASSERT_NE(prop, nullptr);
        // Not stored means that the current value counts as the default.
        EXPECT_FALSE(IsStoredProp(&button, prop));
    }
    // The opposite case: false is not this button's default, so it has to be stored, or a button
    // saved with the timer off would load with it on. This also shows that the answers in the loop
    // come from comparing values, and not from a property that is left out whatever it holds.
    button.SetAllowTimer(false);
    EXPECT_TRUE(IsStoredProp(&button, GetPropInfo(&button, "AllowTimer")));
}

}  // namespace
