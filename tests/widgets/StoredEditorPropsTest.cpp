// The editors' and controls' published properties kept by a form storage: the spin
// edit's value with its limits, decimals and value type, the date edit's date and
// calendar settings, the file and directory edits' names and dialog settings, the
// clock's alarm and face, the calendar's date, the calculator's settings and the
// speed button's group, state and drop-down menu (a reference to another component).
#include <gtest/gtest.h>

#include "platform/framework/Menus.h"
#include "platform/runtime/DateTime.h"
#include "support/StoredPropsRoundTrip.h"
#include "widgets/Calculator.h"
#include "widgets/Calendar.h"
#include "widgets/Clock.h"
#include "widgets/DateEdit.h"
#include "widgets/FileEdit.h"
#include "widgets/SpeedButton.h"
#include "widgets/SpinEdit.h"

namespace {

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
};

StoredPropsRoundTrip::Build Place(Editors& e) {
    return [&e](TForm* form) {
        e.spin = PutOn<TUxSpinEdit>(form, "Spin");
        e.date = PutOn<TDateEdit>(form, "Date");
        e.file = PutOn<TFilenameEdit>(form, "File");
        e.dir = PutOn<TDirectoryEdit>(form, "Dir");
        e.clock = PutOn<TUxClock>(form, "Clock");
        e.calendar = PutOn<TUxCalendar>(form, "Calendar");
        e.calculator = PutOn<TUxCalculator>(form, "Calculator");
        e.button = PutOn<TUxSpeedButton>(form, "Button");
        e.menu = PutOn<TPopupMenu>(form, "Menu");
    };
}

const std::vector<std::string> kProps = {
    // The spin edit's value comes last: the limits and decimals it needs are in force.
    "Spin.MaxValue", "Spin.MinValue", "Spin.ValueType", "Spin.Decimal", "Spin.Increment", "Spin.Value",
    "Date.Date", "Date.StartOfWeek", "Date.Weekends", "Date.YearDigits", "Date.CalendarHints",
    "File.FileName", "File.Filter", "File.FilterIndex", "File.DialogOptions", "File.DialogKind",
    "Dir.Text", "Dir.MultipleDirs", "Dir.DialogKind",
    "Clock.AlarmEnabled", "Clock.AlarmHour", "Clock.AlarmMinute", "Clock.ShowMode", "Clock.TwelveHour",
    "Calendar.CalendarDate", "Calendar.UseCurrentDate", "Calendar.StartOfWeek",
    "Calculator.Precision", "Calculator.Title", "Calculator.Value",
    "Button.GroupIndex", "Button.AllowAllUp", "Button.Down", "Button.Flat", "Button.DropDownMenu", "Button.Layout"};

class StoredEditorProps : public StoredPropsRoundTrip {};

TEST_F(StoredEditorProps, ComeBackIntoANewWindow) {
    Editors before;
    auto first = MakeForm(Place(before));
    before.spin->SetMinValue(-50);
    before.spin->SetMaxValue(250);
    before.spin->SetValueType(vtFloat);
    before.spin->SetDecimal(3);
    before.spin->SetIncrement(0.25);
    before.spin->SetValue(123.456);
    const TDateTime day = EncodeDate(2026, 2, 28);
    before.date->SetDate(day);
    before.date->SetStartOfWeek(Sun);
    before.date->SetWeekends(TDaysOfWeek{Sat, Sun});
    before.date->SetYearDigits(dyFour);
    before.date->CalendarHints()->Add("back a year");
    before.file->SetFileName("/runs/bench 7.z8p");
    before.file->SetFilter("Test files (*.z8p)|*.z8p");
    before.file->SetFilterIndex(2);
    before.file->SetDialogOptions(TOpenOptions{ofFileMustExist, ofHideReadOnly});
    before.file->SetDialogKind(dkSave);
    before.dir->SetText("/runs");
    before.dir->SetMultipleDirs(true);
    before.dir->SetDialogKind(dkWin32);
    before.clock->SetAlarmEnabled(true);
    before.clock->SetAlarmElement(1, 17);
    before.clock->SetAlarmElement(2, 45);
    before.clock->SetShowMode(scAnalog);
    before.clock->SetTwelveHour(true);
    before.calendar->SetUseCurrentDate(false);
    before.calendar->SetCalendarDate(EncodeDate(2025, 12, 24));
    before.calendar->SetStartOfWeek(Sun);
    before.calculator->SetPrecision(8);
    before.calculator->SetTitle("Torque");
    before.calculator->SetValue(401.5);
    before.button->SetGroupIndex(3);
    before.button->SetAllowAllUp(true);
    before.button->SetDown(true);
    before.button->SetFlat(true);
    before.button->SetDropDownMenu(before.menu);
    before.button->SetLayout(blGlyphRight);
    Save(first.get(), kProps);
    EXPECT_EQ(Stored("Spin_ValueType"), "vtFloat");
    EXPECT_EQ(Stored("Date_Weekends"), "[Sun,Sat]");

    Editors after;
    auto second = MakeForm(Place(after));
    Restore(second.get(), kProps);
    EXPECT_DOUBLE_EQ(static_cast<double>(after.spin->MinValue()), -50);
    EXPECT_DOUBLE_EQ(static_cast<double>(after.spin->MaxValue()), 250);
    EXPECT_EQ(after.spin->ValueType(), vtFloat);
    EXPECT_EQ(after.spin->Decimal(), 3);
    EXPECT_DOUBLE_EQ(static_cast<double>(after.spin->Increment()), 0.25);
    EXPECT_EQ(after.spin->Text(), before.spin->Text());
    EXPECT_EQ(after.date->GetDate(), day);
    EXPECT_EQ(after.date->StartOfWeek(), Sun);
    EXPECT_TRUE(after.date->Weekends() == (TDaysOfWeek{Sat, Sun}));
    EXPECT_EQ(after.date->YearDigits(), dyFour);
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
    EXPECT_EQ(after.button->DropDownMenu(), after.menu);
    EXPECT_EQ(after.button->Layout(), blGlyphRight);
}

// The spin edit's own properties in declaration order, after those of its bases.
TEST_F(StoredEditorProps, TheSpinEditListsItsPropertiesInDeclarationOrder) {
    TUxSpinEdit spin(nullptr);
    std::vector<std::string> own;
    bool past = false;
    for (const TPropInfo* p : GetPropList(&spin)) {
        past = past || p->Name == "Alignment";
        if (past) own.push_back(p->Name.str());
    }
    EXPECT_EQ(own, (std::vector<std::string>{"Alignment", "ArrowKeys", "ButtonKind", "Decimal", "EditorEnabled",
                                             "Increment", "MaxValue", "MinValue", "ValueType", "Value"}));
}

}  // namespace
