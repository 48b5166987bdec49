// The editors' and controls' published properties kept by a form storage: the spin
// edit's value with its limits, decimals and value type, the date edit's date and
// calendar settings, the file and directory edits' names and dialog settings, the
// clock's alarm and face, the calendar's date, the calculator's settings, the
// speed button's group, state and drop-down menu (a reference to another component),
// and the controls' settings: spin button, shadow label, scrolling panel, gradient
// caption with its parts, animated image, GIF animator, check and text list boxes, window hook and
// timer.
#include <QListWidget>
#include <gtest/gtest.h>

#include "platform/framework/Menus.h"
#include "platform/runtime/DateTime.h"
#include "support/StoredPropsRoundTrip.h"
#include "platform/graphics/Font.h"
#include "utilities/UxTimer.h"
#include "utilities/WindowHook.h"
#include "widgets/AnimatedImage.h"
#include "widgets/Calculator.h"
#include "widgets/Calendar.h"
#include "widgets/Clock.h"
#include "widgets/DateEdit.h"
#include "widgets/CheckListBox.h"
#include "widgets/FileEdit.h"
#include "widgets/GifAnimator.h"
#include "widgets/GradientCaption.h"
#include "widgets/SecretPanel.h"
#include "widgets/ShadowLabel.h"
#include "widgets/SpeedButton.h"
#include "widgets/SpinButton.h"
#include "widgets/SpinEdit.h"
#include "widgets/TextListBox.h"

namespace {

// Holds pointers to the components of one window, filled in by Place. The test keeps two of these,
// one for the window that is saved and one for the window that is restored, so a property that
// refers to another component can be checked against the right window's component. The struct
// deletes nothing, and each pointer stays null until the builder has run.
struct Editors {
    TUxSpinEdit* spin = nullptr;
    TDateEdit* date = nullptr;
    TFilenameEdit* file = nullptr;
    TDirectoryEdit* dir = nullptr;
    TUxClock* clock = nullptr;
    TUxCalendar* calendar = nullptr;
    TUxCalculator* calculator = nullptr;
    TUxSpeedButton* button = nullptr;
    TPopupMenu* menu = nullptr;
    TUxSpinButton* arrows = nullptr;
    TUxLabel* label = nullptr;
    TSecretPanel* panel = nullptr;
    TUxGradientCaption* caption = nullptr;
    TAnimatedImage* image = nullptr;
    TUxGIFAnimator* gif = nullptr;
    TUxCheckListBox* checks = nullptr;
    TTextListBox* texts = nullptr;
    TUxWindowHook* hook = nullptr;
    TUxTimer* timer = nullptr;
};

// Returns a builder that makes the same set of named components on whatever form it is given, so
// the saved and the restored window match by name. The lambda keeps a reference to the Editors
// passed in, which must therefore still exist when the builder runs.
StoredPropsRoundTrip::Build Place(Editors& e) {
    return [&e](TForm* form) {
        // The second argument is the component's name, which kProps repeats before the dot: "Spin"
        // here and "Spin.Value" there. Renaming a component in one place only would break the
        // pairing.
        e.spin = PutOn<TUxSpinEdit>(form, "Spin");
        e.date = PutOn<TDateEdit>(form, "Date");
        e.file = PutOn<TFilenameEdit>(form, "File");
        e.dir = PutOn<TDirectoryEdit>(form, "Dir");
        e.clock = PutOn<TUxClock>(form, "Clock");
        e.calendar = PutOn<TUxCalendar>(form, "Calendar");
        e.calculator = PutOn<TUxCalculator>(form, "Calculator");
        e.button = PutOn<TUxSpeedButton>(form, "Button");
        // The menu has no entry of its own in kProps; it is there as the target of
        // Button.DropDownMenu and Caption.PopupMenu, so it must be in the second window too.
        e.menu = PutOn<TPopupMenu>(form, "Menu");
        e.arrows = PutOn<TUxSpinButton>(form, "Arrows");
        e.label = PutOn<TUxLabel>(form, "Label");
        e.panel = PutOn<TSecretPanel>(form, "Panel");
        e.caption = PutOn<TUxGradientCaption>(form, "Caption");
        e.image = PutOn<TAnimatedImage>(form, "Image");
        e.gif = PutOn<TUxGIFAnimator>(form, "Gif");
        e.checks = PutOn<TUxCheckListBox>(form, "Checks");
        e.texts = PutOn<TTextListBox>(form, "Texts");
        e.hook = PutOn<TUxWindowHook>(form, "Hook");
        e.timer = PutOn<TUxTimer>(form, "Timer");
    };
}

// The list handed to both Save and Restore, each entry a component name, a dot and a property
// name. Its order is part of the test, since some properties depend on others being in force
// already. A property that the test sets but that is not named here would not be carried over by
// its own entry.
const std::vector<std::string> kProps = {
    // The spin edit's value comes last: the limits and decimals it needs are in force.
    "Spin.MaxValue", "Spin.MinValue", "Spin.ValueType", "Spin.Decimal", "Spin.Increment", "Spin.Value",
    "Date.Date", "Date.StartOfWeek", "Date.Weekends", "Date.YearDigits", "Date.CalendarHints",
    "File.FileName", "File.Filter", "File.FilterIndex", "File.DialogOptions", "File.DialogKind",
    "Dir.Text", "Dir.MultipleDirs", "Dir.DialogKind",
    "Clock.AlarmEnabled", "Clock.AlarmHour", "Clock.AlarmMinute", "Clock.ShowMode", "Clock.TwelveHour",
    "Calendar.CalendarDate", "Calendar.UseCurrentDate", "Calendar.StartOfWeek",
    "Calculator.Precision", "Calculator.Title", "Calculator.Value",
    "Button.GroupIndex", "Button.AllowAllUp", "Button.Down", "Button.Flat", "Button.DropDownMenu", "Button.Layout",
    "Arrows.FocusControl",
    "Label.Caption", "Label.Alignment", "Label.Layout", "Label.ShadowColor", "Label.ShadowSize", "Label.ShadowPos",
    "Label.ShowAccelChar", "Label.WordWrap", "Label.FocusControl",
    "Panel.Lines", "Panel.Cycled", "Panel.GlyphLayout", "Panel.Interval", "Panel.ScrollDirection", "Panel.TextStyle",
    "Panel.Alignment", "Panel.BevelOuter", "Panel.BevelWidth",
    "Caption.FormCaption", "Caption.StartColor", "Caption.GradientSteps", "Caption.GradientInactive",
    "Caption.HideDirection", "Caption.DefaultFont", "Caption.Font", "Caption.PopupMenu",
    // The parts come after the font that those with ParentFont copy.
    "Caption.Captions",
    "Image.Center", "Image.Orientation", "Image.Interval", "Image.NumGlyphs", "Image.InactiveGlyph", "Image.Opaque",
    "Image.Stretch",
    "Gif.Center", "Gif.Loop", "Gif.Stretch", "Gif.Transparent",
    // The items come before the checked index that points into them.
    "Checks.CheckKind", "Checks.Items", "Checks.CheckedIndex", "Checks.Columns", "Checks.ItemHeight", "Checks.Style",
    "Checks.GraySelection", "Checks.Sorted",
    "Texts.Items", "Texts.MultiSelect", "Texts.ExtendedSelect", "Texts.TabWidth", "Texts.BorderStyle",
    "Texts.ItemHeight",
    "Hook.WinControl", "Hook.Active",
    "Timer.Enabled", "Timer.Interval", "Timer.SyncEvent", "Timer.ThreadPriority"};

// Adds nothing to its base; it gives these tests a suite name of their own.
class StoredEditorProps : public StoredPropsRoundTrip {};

// Gives the first window's components recognisable values, saves them, builds a second window from
// the same builder and restores into it, then compares property by property. The first window
// stays alive to the end because one check still reads its spin edit. A new property needs a
// setter call here, an entry in kProps and a check below.
TEST_F(StoredEditorProps, ComeBackIntoANewWindow) {
    Editors before;
    auto first = MakeForm(Place(before));
    // The limits go in before the value, as in kProps; 123.456 lies between -50 and 250, so they
    // leave it as it is.
    before.spin->SetMinValue(-50);
    before.spin->SetMaxValue(250);
    // The value type and decimals also precede the value: 123.456 has a fraction of exactly three
    // digits, and the increment of 0.25 has a fraction too.
    before.spin->SetValueType(vtFloat);
    before.spin->SetDecimal(3);
    before.spin->SetIncrement(0.25);
    before.spin->SetValue(123.456);
    // Kept in a constant because the same day is compared again after the restore.
    const TDateTime day = EncodeDate(2026, 2, 28);
    before.date->SetDate(day);
    before.date->SetStartOfWeek(Sun);
    // Given as Saturday then Sunday, but a set has no order of its own; the stored text checked
    // below lists Sunday first.
    before.date->SetWeekends(TDaysOfWeek{Sat, Sun});
    before.date->SetYearDigits(dyFour);
    // The hints are changed through the list the edit hands out, so what must be stored is the
    // list's content and not a single value.
    before.date->CalendarHints()->Add("back a year");
    // The space in the name shows that a stored text is not cut at a blank.
    before.file->SetFileName("/runs/bench 7.z8p");
    before.file->SetFilter("Test files (*.z8p)|*.z8p");
    before.file->SetFilterIndex(2);
    before.file->SetDialogOptions(TOpenOptions{ofFileMustExist, ofHideReadOnly});
    before.file->SetDialogKind(dkSave);
    before.dir->SetText("/runs");
    before.dir->SetMultipleDirs(true);
    before.dir->SetDialogKind(dkWin32);
    before.clock->SetAlarmEnabled(true);
    // Elements 1 and 2 are the alarm's hour and minute, so this sets 17:45. The storage reaches
    // the same two numbers through the separate properties AlarmHour and AlarmMinute.
    before.clock->SetAlarmElement(1, 17);
    before.clock->SetAlarmElement(2, 45);
    before.clock->SetShowMode(scAnalog);
    before.clock->SetTwelveHour(true);
    // Following the current date is switched off before a fixed date is set. kProps names the two
    // the other way round, date first, so the later check also shows that the restored date
    // outlasts the change of the flag.
    before.calendar->SetUseCurrentDate(false);
    before.calendar->SetCalendarDate(EncodeDate(2025, 12, 24));
    before.calendar->SetStartOfWeek(Sun);
    before.calculator->SetPrecision(8);
    before.calculator->SetTitle("Torque");
    // 401.5 has an exact binary form, which is why the check after the restore can use plain
    // equality.
    before.calculator->SetValue(401.5);
    // Group, AllowAllUp and Down are set in the order in which kProps lists them, with the pressed
    // state after the group it belongs to.
    before.button->SetGroupIndex(3);
    before.button->SetAllowAllUp(true);
    before.button->SetDown(true);
    before.button->SetFlat(true);
    // A reference to another component. After the restore it has to lead to the second window's
    // menu, so a stored pointer value would be of no use.
    before.button->SetDropDownMenu(before.menu);
    before.button->SetLayout(blGlyphRight);
    // The arrows refer to the spin edit and, further down, the label refers to the date edit, so
    // references to two different kinds of control are covered.
    before.arrows->SetFocusControl(before.spin);
    before.label->SetCaption("Wheel power");
    before.label->SetAlignment(taRightJustify);
    before.label->SetLayout(tlCenter);
    before.label->SetShadowColor(0x00404040);
    before.label->SetShadowSize(3);
    before.label->SetShadowPos(spRightBottom);
    before.label->SetShowAccelChar(false);
    before.label->SetWordWrap(true);
    before.label->SetFocusControl(before.date);
    before.panel->Lines()->Add("Bench ready");
    before.panel->Lines()->Add("Press start");
    before.panel->SetCycled(true);
    before.panel->SetGlyphLayout(glGlyphTop);
    before.panel->SetInterval(45);
    before.panel->SetScrollDirection(sdHorizontal);
    before.panel->SetTextStyle(bvRaised);
    before.panel->SetAlignment(taLeftJustify);
    before.panel->SetBevelOuter(bvRaised);
    before.panel->SetBevelWidth(2);
    before.caption->SetFormCaption("Chassis dynamometer");
    before.caption->SetStartColor(0x00800000);
    before.caption->SetGradientSteps(32);
    before.caption->SetGradientInactive(true);
    before.caption->SetHideDirection(hdRightToLeft);
    // The default font is switched off before the font is changed, and kProps keeps the same order
    // with DefaultFont ahead of Font.
    before.caption->SetDefaultFont(false);
    before.caption->Font()->SetStyle(TFontStyles{fsItalic});
    before.caption->Font()->SetColor(0x0000FF00);
    before.caption->SetPopupMenu(before.menu);
    // The first part gets a font of its own. Nothing here touches ParentFont directly; changing
    // the part's font is expected to clear it, as the check on bench2 shows.
    TUxCaption* bench = before.caption->Captions()->Add();
    bench->SetCaption("Bench 3");
    bench->Font()->SetStyle(TFontStyles{fsUnderline});
    bench->Font()->SetColor(0x000000FF);
    bench->SetInactiveColor(0x00C0C0C0);
    bench->SetGlueNext(true);
    // The second part leaves its font alone and so goes on following the caption's. Its text
    // begins and ends with a blank, to show that outer blanks survive the storage.
    TUxCaption* run = before.caption->Captions()->Add();
    run->SetCaption(" run 12 ");
    run->SetVisible(false);
    before.image->SetCenter(true);
    before.image->SetOrientation(goVertical);
    before.image->SetInterval(250);
    before.image->SetNumGlyphs(4);
    before.image->SetInactiveGlyph(2);
    before.image->SetOpaque(true);
    before.image->SetStretch(false);
    before.gif->SetCenter(true);
    before.gif->SetLoop(false);
    before.gif->SetStretch(true);
    before.gif->SetTransparent(false);
    before.checks->SetCheckKind(ckRadioButtons);
    // Sorting is on before the items are added, so they end up as "Both rollers", "Roller 1",
    // "Roller 2" and not in the order of the calls.
    before.checks->SetSorted(true);
    before.checks->Items()->Add("Roller 1");
    before.checks->Items()->Add("Roller 2");
    before.checks->Items()->Add("Both rollers");
    // The index counts in the sorted list, so 1 means "Roller 1". Moving this line above the Add
    // calls would leave it pointing at an item that is not there yet.
    before.checks->SetCheckedIndex(1);
    before.checks->SetColumns(2);
    before.checks->SetItemHeight(20);
    before.checks->SetStyle(lbOwnerDrawFixed);
    before.checks->SetGraySelection(true);
    before.texts->Items()->Add("first line");
    // The tab inside the text must come back as a tab, not as a blank or a line break.
    before.texts->Items()->Add("second\tline");
    before.texts->SetMultiSelect(true);
    before.texts->SetExtendedSelect(false);
    before.texts->SetTabWidth(12);
    before.texts->SetBorderStyle(bsNone);
    before.texts->SetItemHeight(27);
    before.hook->SetWinControl(before.spin);
    // Hook and timer are both left switched off; the false values must be stored and restored like
    // the others.
    before.hook->SetActive(false);
    before.timer->SetEnabled(false);
    before.timer->SetInterval(250);
    before.timer->SetSyncEvent(false);
    before.timer->SetThreadPriority(tpHigher);
    // From here on the first window's values are in the storage; a setter called on it later would
    // not reach the second window.
    Save(first.get(), kProps);
    // The storage key is the kProps entry with an underscore for the dot. An enumeration is kept
    // by the name of its value rather than its number.
    EXPECT_EQ(Stored("Spin_ValueType"), "vtFloat");
    // A set is kept as bracketed names, here Sunday before Saturday although the test gave them
    // the other way round.
    EXPECT_EQ(Stored("Date_Weekends"), "[Sun,Sat]");

    // A fresh window whose components have had none of the setters above called on them, so a
    // value that differs from the default can only have come through Restore.
    Editors after;
    auto second = MakeForm(Place(after));
    Restore(second.get(), kProps);
    // The limits and the increment are cast to double because the macro compares two doubles,
    // within a few units in the last place.
    EXPECT_DOUBLE_EQ(static_cast<double>(after.spin->MinValue()), -50);
    EXPECT_DOUBLE_EQ(static_cast<double>(after.spin->MaxValue()), 250);
    EXPECT_EQ(after.spin->ValueType(), vtFloat);
    EXPECT_EQ(after.spin->Decimal(), 3);
    EXPECT_DOUBLE_EQ(static_cast<double>(after.spin->Increment()), 0.25);
    // Compares the shown text with the first window's instead of a literal, so the test does not
    // depend on how the number is written out.
    EXPECT_EQ(after.spin->Text(), before.spin->Text());
    EXPECT_EQ(after.date->GetDate(), day);
    EXPECT_EQ(after.date->StartOfWeek(), Sun);
    // The extra parentheses are needed: the preprocessor would take the comma inside the braces
    // for a separator between macro arguments. Sets with a single member, as in the font style
    // checks below, do without them.
    EXPECT_TRUE(after.date->Weekends() == (TDaysOfWeek{Sat, Sun}));
    EXPECT_EQ(after.date->YearDigits(), dyFour);
    // An ASSERT, because the next line reads element 0; with an empty list the test stops here
    // instead of reading past the end. The other counts below are guarded in the same way.
    ASSERT_EQ(after.date->CalendarHints()->Count(), 1);
    EXPECT_EQ((*after.date->CalendarHints())[0], "back a year");
    EXPECT_EQ(after.file->FileName(), "/runs/bench 7.z8p");
    EXPECT_EQ(after.file->Filter(), "Test files (*.z8p)|*.z8p");
    EXPECT_EQ(after.file->FilterIndex(), 2);
    EXPECT_TRUE(after.file->DialogOptions() == (TOpenOptions{ofFileMustExist, ofHideReadOnly}));
    EXPECT_EQ(after.file->DialogKind(), dkSave);
    EXPECT_EQ(after.dir->Text(), "/runs");
    EXPECT_TRUE(after.dir->MultipleDirs());
    EXPECT_EQ(after.dir->DialogKind(), dkWin32);
    EXPECT_TRUE(after.clock->AlarmEnabled());
    EXPECT_EQ(after.clock->GetAlarmElement(1), 17);
    EXPECT_EQ(after.clock->GetAlarmElement(2), 45);
    EXPECT_EQ(after.clock->ShowMode(), scAnalog);
    EXPECT_TRUE(after.clock->TwelveHour());
    EXPECT_EQ(after.calendar->CalendarDate(), EncodeDate(2025, 12, 24));
    EXPECT_FALSE(after.calendar->UseCurrentDate());
    EXPECT_EQ(after.calendar->StartOfWeek(), Sun);
    EXPECT_EQ(after.calculator->Precision(), 8);
    EXPECT_EQ(after.calculator->Title(), "Torque");
    EXPECT_EQ(after.calculator->Value(), 401.5);
    EXPECT_EQ(after.button->GroupIndex(), 3);
    EXPECT_TRUE(after.button->Down());
    EXPECT_TRUE(after.button->Flat());
    // Compared with after.menu and not before.menu: the reference must have been resolved inside
    // the new window. The same holds for the focus controls, the caption's menu and the hook's
    // control.
    EXPECT_EQ(after.button->DropDownMenu(), after.menu);
    EXPECT_EQ(after.button->Layout(), blGlyphRight);
    EXPECT_EQ(after.arrows->FocusControl(), after.spin);
    EXPECT_EQ(after.label->Caption(), "Wheel power");
    EXPECT_EQ(after.label->Alignment(), taRightJustify);
    EXPECT_EQ(after.label->Layout(), tlCenter);
    EXPECT_EQ(after.label->ShadowColor(), 0x00404040);
    EXPECT_EQ(after.label->ShadowSize(), 3);
    EXPECT_EQ(after.label->ShadowPos(), spRightBottom);
    EXPECT_FALSE(after.label->ShowAccelChar());
    EXPECT_TRUE(after.label->WordWrap());
    EXPECT_EQ(after.label->FocusControl(), after.date);
    ASSERT_EQ(after.panel->Lines()->Count(), 2);
    EXPECT_EQ((*after.panel->Lines())[1], "Press start");
    EXPECT_TRUE(after.panel->Cycled());
    EXPECT_EQ(after.panel->GlyphLayout(), glGlyphTop);
    EXPECT_EQ(after.panel->Interval(), 45u);
    EXPECT_EQ(after.panel->ScrollDirection(), sdHorizontal);
    EXPECT_EQ(after.panel->TextStyle(), bvRaised);
    EXPECT_EQ(after.panel->Alignment(), taLeftJustify);
    EXPECT_EQ(after.panel->BevelOuter(), bvRaised);
    EXPECT_EQ(after.panel->BevelWidth(), 2);
    EXPECT_EQ(after.caption->FormCaption(), "Chassis dynamometer");
    EXPECT_EQ(after.caption->StartColor(), 0x00800000);
    EXPECT_EQ(after.caption->GradientSteps(), 32);
    EXPECT_TRUE(after.caption->GradientInactive());
    EXPECT_EQ(after.caption->HideDirection(), hdRightToLeft);
    EXPECT_FALSE(after.caption->DefaultFont());
    EXPECT_TRUE(after.caption->Font()->Style() == TFontStyles{fsItalic});
    EXPECT_EQ(after.caption->Font()->Color(), 0x0000FF00);
    EXPECT_EQ(after.caption->PopupMenu(), after.menu);
    ASSERT_EQ(after.caption->Captions()->Count(), 2);
    const TUxCaption* bench2 = after.caption->Captions()->Items(0);
    EXPECT_EQ(bench2->Caption(), "Bench 3");
    // Nothing restores this flag by an entry of its own in kProps; it has to come back with the
    // part, or the part would take the caption's italic font.
    EXPECT_FALSE(bench2->ParentFont());
    EXPECT_TRUE(bench2->Font()->Style() == TFontStyles{fsUnderline});
    EXPECT_EQ(bench2->Font()->Color(), 0x000000FF);
    EXPECT_EQ(bench2->InactiveColor(), 0x00C0C0C0);
    EXPECT_TRUE(bench2->GlueNext());
    // Never set on the first part, so this is the default; the second part was hidden, which shows
    // that each part keeps its own flag.
    EXPECT_TRUE(bench2->Visible());
    const TUxCaption* run2 = after.caption->Captions()->Items(1);
    EXPECT_EQ(run2->Caption(), " run 12 ");
    // This part still follows the caption, so the italic style and colour checked next come from
    // the caption's font. That is why kProps places Captions after Font.
    EXPECT_TRUE(run2->ParentFont());
    EXPECT_TRUE(run2->Font()->Style() == TFontStyles{fsItalic}) << "the caption's restored font";
    EXPECT_EQ(run2->Font()->Color(), 0x0000FF00);
    EXPECT_FALSE(run2->GlueNext());
    EXPECT_FALSE(run2->Visible());
    EXPECT_TRUE(after.image->Center());
    EXPECT_EQ(after.image->Orientation(), goVertical);
    EXPECT_EQ(after.image->Interval(), 250u);
    EXPECT_EQ(after.image->NumGlyphs(), 4);
    EXPECT_EQ(after.image->InactiveGlyph(), 2);
    EXPECT_TRUE(after.image->Opaque());
    EXPECT_FALSE(after.image->Stretch());
    EXPECT_TRUE(after.gif->Center());
    EXPECT_FALSE(after.gif->Loop());
    EXPECT_TRUE(after.gif->Stretch());
    EXPECT_FALSE(after.gif->Transparent());
    EXPECT_EQ(after.checks->CheckKind(), ckRadioButtons);
    ASSERT_EQ(after.checks->Items()->Count(), 3);
    // "Both rollers" was added last and stands first, so the sorted order has come back.
    EXPECT_EQ((*after.checks->Items())[0], "Both rollers");
    // Still "Roller 1": the index went in after the items and has held through the Sorted entry
    // that follows it in kProps.
    EXPECT_EQ(after.checks->CheckedIndex(), 1);
    EXPECT_EQ(after.checks->Columns(), 2);
    EXPECT_EQ(after.checks->ItemHeight(), 20);
    EXPECT_EQ(after.checks->Style(), lbOwnerDrawFixed);
    EXPECT_TRUE(after.checks->GraySelection());
    EXPECT_TRUE(after.checks->Sorted());
    ASSERT_EQ(after.texts->Items()->Count(), 2);
    EXPECT_EQ((*after.texts->Items())[1], "second\tline");
    EXPECT_TRUE(after.texts->MultiSelect());
    EXPECT_FALSE(after.texts->ExtendedSelect());
    EXPECT_EQ(after.texts->TabWidth(), 12);
    EXPECT_EQ(after.texts->BorderStyle(), bsNone);
    EXPECT_EQ(after.texts->ItemHeight(), 27);
    // Looks at the Qt list itself: the row must really be drawn 27 pixels high, not just reported
    // so by the property.
    EXPECT_EQ(after.texts->ListWidget()->visualItemRect(after.texts->ListWidget()->item(1)).height(), 27);
    EXPECT_EQ(after.hook->WinControl(), after.spin);
    EXPECT_FALSE(after.hook->Active());
    EXPECT_FALSE(after.timer->Enabled());
    EXPECT_EQ(after.timer->Interval(), 250u);
    EXPECT_FALSE(after.timer->SyncEvent());
    EXPECT_EQ(after.timer->ThreadPriority(), tpHigher);
}

// The spin edit's own properties in declaration order, the limits, decimals and value
// type before the value, and before the inherited ones it lists after them.
TEST_F(StoredEditorProps, TheSpinEditListsItsPropertiesInDeclarationOrder) {
    // Made without an owner or a form, since only the list of its published properties is read.
    TUxSpinEdit spin(nullptr);
    std::vector<std::string> own;
    bool past = false;
    // Skips everything ahead of "Alignment", then collects that name and the nine after it. The
    // flag stays set once it is reached, and the size limit drops whatever follows the tenth name.
    for (const TPropInfo* p : GetPropList(&spin)) {
        past = past || p->Name == "Alignment";
        if (past && own.size() < 10) own.push_back(p->Name.str());
    }
    // Ten names in a row must match, so an inherited property slipping in between fails the test,
    // and so does a list without "Alignment", which leaves the collected names empty. Value stands
    // last, behind the properties it relies on.
    EXPECT_EQ(own, (std::vector<std::string>{"Alignment", "ArrowKeys", "ButtonKind", "Decimal", "EditorEnabled",
                                             "Increment", "MaxValue", "MinValue", "ValueType", "Value"}));
}

}  // namespace
