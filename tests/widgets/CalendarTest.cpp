// The calendar's grid for known months, its keys and clicks, and the drop-down calendar
// and date dialog around it, with today fixed at 12 December 2026.
#include <cmath>
#include <memory>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/SysUtils.h"
#include "widgets/Calendar.h"
#include "utilities/DateUtil.h"
#include "widgets/PickDate.h"

namespace calendar_test {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
// A whole day without a time. The tests compare dates with it for equality, so anything that takes
// over today must drop the time of the clock.
const TDateTime kToday = EncodeDate(2026, 12, 12);

class TodayFixed : public ::testing::Test {
protected:
    // The format settings are reset before each test because the date texts below depend on them:
    // 05/03/2025 has to be read as 5 March.
    void SetUp() override {
        ResetFormatSettings();
        InitDateUtil();
        // The clock stands at 0.4 of the day, 9:36 in the morning, and not at midnight. Code that
        // forgets to cut off the time then fails to equal kToday.
        fw::SetNowSource([] { return kToday + 0.4; });
    }
    // Takes the fixed clock away again, so that tests of other fixtures do not run on it.
    void TearDown() override { fw::SetNowSource({}); }
};

// A calendar of 7 cells of 30 x 20 on a shown form.
class CalendarOnForm : public TodayFixed {
protected:
    void SetUp() override {
        // This override replaces the base's SetUp, so the base is called by hand, and first: the
        // calendar must be built with the clock and the formats already fixed.
        TodayFixed::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 100, 300, 220);
        calendar = new TUxCalendar(form.get());
        calendar->SetParent(form.get());
        calendar->SetBounds(10, 10, 214, 144);
        // Counting starts here, so changes made while a test prepares its date count as well.
        // Tests that check the number set it back to 0 first.
        calendar->OnChange = [this](TObject*) { ++changes; };
        form->Show();
    }
    // The texts of the six week rows, "." for an empty cell.
    std::vector<std::string> Weeks() const {
        std::vector<std::string> rows;
        // Row 0 holds the weekday headings, so the weeks are rows 1 to 6.
        for (int row = 1; row < 7; ++row) {
            std::string line;
            for (int col = 0; col < 7; ++col) {
                const AnsiString t = calendar->CellText(col, row);
                line += (col ? " " : "") + std::string(t.IsEmpty() ? "." : t.c_str());
            }
            rows.push_back(line);
        }
        return rows;
    }
    QPoint CellCentre(int col, int row) const {
        // The rectangle is in the calendar's own coordinates, which suits mouse clicks sent to its
        // widget and pixels of its picture alike.
        const TRect r = calendar->CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void Click(int col, int row) { QTest::mouseClick(calendar->Widget(), Qt::LeftButton, {}, CellCentre(col, row)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers m = {}) { QTest::keyClick(calendar->Widget(), key, m); }

    std::unique_ptr<TForm> form;
    TUxCalendar* calendar = nullptr;
    int changes = 0;
};

TEST_F(CalendarOnForm, KnownMonthsOnTheGrid) {
    struct Month {
        TDateTime date;
        TDayOfWeekName start;
        // The day in a cell is offset + column + 7 * (row - 1), empty when that lies outside the
        // month. For March 2026 with Monday first the offset is -5: column 6 of row 1 gives 1, and
        // column 1 of row 6 gives 31.
        int offset;
        const char* heading0;
        std::vector<std::string> weeks;
        int col, row;  // the cursor on the date's cell
    };
    // March with Monday first needs all six rows, as 5 empty cells and 31 days come to 36 and five
    // rows hold 35. The second entry has the same date, so the start of the week alone must lay
    // the grid out anew and move the cursor from column 6 to 0.
    const std::vector<Month> months = {
        // 1 March 2026 is a Sunday: with Monday first it stands alone in the last column.
        {D(2026, 3, 1), Mon, -5, "Mon",
         {". . . . . . 1", "2 3 4 5 6 7 8", "9 10 11 12 13 14 15", "16 17 18 19 20 21 22", "23 24 25 26 27 28 29",
          "30 31 . . . . ."},
         6, 1},
        {D(2026, 3, 1), Sun, 1, "Sun",
         {"1 2 3 4 5 6 7", "8 9 10 11 12 13 14", "15 16 17 18 19 20 21", "22 23 24 25 26 27 28", "29 30 31 . . . .",
          ". . . . . . ."},
         0, 1},
        // February 2021, a common year starting on a Monday: exactly four rows.
        {D(2021, 2, 14), Mon, 1, "Mon",
         {"1 2 3 4 5 6 7", "8 9 10 11 12 13 14", "15 16 17 18 19 20 21", "22 23 24 25 26 27 28",
          ". . . . . . .", ". . . . . . ."},
         6, 2},
        // February 2024 (leap year) starts on a Thursday.
        {D(2024, 2, 29), Mon, -2, "Mon",
         {". . . 1 2 3 4", "5 6 7 8 9 10 11", "12 13 14 15 16 17 18", "19 20 21 22 23 24 25", "26 27 28 29 . . .",
          ". . . . . . ."},
         3, 5},
        // December 2026 starts on a Tuesday.
        {kToday, Sun, -1, "Sun",
         {". . 1 2 3 4 5", "6 7 8 9 10 11 12", "13 14 15 16 17 18 19", "20 21 22 23 24 25 26", "27 28 29 30 31 . .",
          ". . . . . . ."},
         6, 2},
    };
    for (const Month& m : months) {
        // One calendar serves all the months in turn, so cells left over from the month before
        // would show up in the comparison too.
        calendar->SetStartOfWeek(m.start);
        calendar->SetCalendarDate(m.date);
        const std::string what = DateToStr(m.date).c_str() + std::string(m.start == Mon ? " Mon" : " Sun");
        EXPECT_EQ(calendar->MonthOffset(), m.offset) << what;
        EXPECT_EQ(calendar->CellText(0, 0), m.heading0) << what;
        EXPECT_EQ(Weeks(), m.weeks) << what;
        EXPECT_EQ(calendar->Col(), m.col) << what;
        EXPECT_EQ(calendar->Row(), m.row) << what;
    }
}

TEST_F(CalendarOnForm, PictureShowsWeekendsAndTheSelectedDay) {
    calendar->SetStartOfWeek(Mon);
    calendar->SetCalendarDate(D(2026, 3, 11));  // a Wednesday: column 2, row 3
    // Pending events are handled first, so that the picture is taken after the form's showing and
    // the change of date have been worked off.
    QApplication::processEvents();
    const QImage picture = calendar->Widget()->grab().toImage();
    // Some pixel of the cell's text is red (the text is smoothed at its edges).
    auto hasRed = [&](int col, int row) {
        // The outermost pixels of the cell are left out, so its edges play no part. Pure red
        // passes the thresholds, while red half blended with white, about 255, 128, 128, does not,
        // so the text needs at least one nearly solid pixel.
        const TRect r = calendar->CellRect(col, row);
        for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
            for (int x = r.Left + 1; x < r.Right - 1; ++x) {
                const QRgb p = picture.pixel(x, y);
                if (qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80) return true;
            }
        return false;
    };
    // With Monday first the offset is -5, so column 6 of row 2 is -5 + 6 + 7 = 8. Column 5 beside
    // it is Saturday the 7th.
    EXPECT_TRUE(hasRed(6, 2)) << "Sunday the 8th in the weekend colour";
    EXPECT_TRUE(hasRed(6, 0)) << "the Sunday heading too";
    EXPECT_FALSE(hasRed(5, 2)) << "Saturday is no weekend by default";
    EXPECT_FALSE(hasRed(0, 2));
    // Twelve pixels left of the centre is still inside a cell about 29 wide but beside its digits,
    // so the backgrounds are compared: the selected 11th against the 12th next to it.
    const QRgb selected = picture.pixel(CellCentre(2, 3).x() - 12, CellCentre(2, 3).y());
    const QRgb plain = picture.pixel(CellCentre(3, 3).x() - 12, CellCentre(3, 3).y());
    // The mask drops the alpha byte and leaves red, green and blue.
    EXPECT_NE(selected & 0xFFFFFF, plain & 0xFFFFFF) << "the 11th stands out";
    picture.save(QString("/tmp/dates-calendar-%1.png").arg(getpid()));
}

TEST_F(CalendarOnForm, KeysCrossMonthEnds) {
    calendar->SetCalendarDate(D(2026, 3, 1));
    // A step by one day goes over the end of the month, here back to the last day of February. The
    // plus and minus of the keypad do the same as Right and Left.
    Key(Qt::Key_Left);
    EXPECT_EQ(calendar->CalendarDate(), D(2026, 2, 28));
    Key(Qt::Key_Right);
    EXPECT_EQ(calendar->CalendarDate(), D(2026, 3, 1));
    calendar->SetCalendarDate(D(2024, 2, 29));
    Key(Qt::Key_Right);
    EXPECT_EQ(calendar->CalendarDate(), D(2024, 3, 1));
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(calendar->CalendarDate(), D(2024, 2, 29));
    calendar->SetCalendarDate(D(2026, 12, 31));
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(calendar->CalendarDate(), D(2027, 1, 1));
    calendar->SetCalendarDate(D(2026, 3, 11));
    Key(Qt::Key_Down);
    EXPECT_EQ(calendar->CalendarDate(), D(2026, 3, 18)) << "Down moves a week";
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(calendar->CalendarDate(), D(2026, 3, 4));
    // A week up from the 4th would be in February. Up does not change the month as Left does, so
    // the date stays.
    Key(Qt::Key_Up);
    EXPECT_EQ(calendar->CalendarDate(), D(2026, 3, 4)) << "the empty cells above take no cursor";
    QTest::keyClicks(calendar->Widget(), "t");
    EXPECT_EQ(calendar->CalendarDate(), kToday);
}

// A read-only calendar keeps its date under every key that moves it in one that is not.
TEST_F(CalendarOnForm, ReadOnlyRefusesTheKeysThatMoveTheDate) {
    struct Move {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The start in the middle of a month gives every one of these keys somewhere to go, so a date
    // that stays put is due to read-only and not to an edge of the grid.
    const Move moves[] = {{"Left", Qt::Key_Left, {}},
                          {"Right", Qt::Key_Right, {}},
                          {"Up", Qt::Key_Up, {}},
                          {"Down", Qt::Key_Down, {}},
                          {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier},
                          {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier},
                          {"T (today)", Qt::Key_T, {}}};
    calendar->SetCalendarDate(D(2026, 3, 11));
    calendar->SetReadOnly(true);
    // Cleared after the date was set, so the final check counts just what the refused keys might
    // have fired.
    changes = 0;
    for (const Move& m : moves) {
        Key(m.key, m.modifiers);
        EXPECT_EQ(calendar->CalendarDate(), D(2026, 3, 11)) << m.name;
    }
    EXPECT_EQ(changes, 0);
    calendar->SetReadOnly(false);
    // The same widget obeys again, which shows that the keys above did arrive and were refused.
    Key(Qt::Key_Right);
    EXPECT_EQ(calendar->CalendarDate(), D(2026, 3, 12)) << "writable again";
}

TEST_F(CalendarOnForm, MonthAndYearStepsKeepTheDayWhereTheyCan) {
    struct Step {
        TDateTime from;
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        void (*step)(TUxCalendar*);
        TDateTime want;
    };
    // A day the new month lacks is cut to its last day: 31 January becomes 29 February in 2024 and
    // 28 February in 2023. The cut is not undone later, as 28 February 2023 goes to 28 and not 29
    // February 2024.
    for (const Step& s : std::vector<Step>{{D(2024, 1, 31), [](TUxCalendar* c) { c->NextMonth(); }, D(2024, 2, 29)},
                                          {D(2023, 1, 31), [](TUxCalendar* c) { c->NextMonth(); }, D(2023, 2, 28)},
                                          {D(2023, 3, 31), [](TUxCalendar* c) { c->PrevMonth(); }, D(2023, 2, 28)},
                                          {D(2026, 1, 15), [](TUxCalendar* c) { c->PrevMonth(); }, D(2025, 12, 15)},
                                          {D(2026, 12, 31), [](TUxCalendar* c) { c->NextMonth(); }, D(2027, 1, 31)},
                                          {D(2024, 2, 29), [](TUxCalendar* c) { c->NextYear(); }, D(2025, 2, 28)},
                                          {D(2024, 2, 29), [](TUxCalendar* c) { c->PrevYear(); }, D(2023, 2, 28)},
                                          {D(2023, 2, 28), [](TUxCalendar* c) { c->NextYear(); }, D(2024, 2, 28)}}) {
        calendar->SetCalendarDate(s.from);
        s.step(calendar);
        EXPECT_EQ(calendar->CalendarDate(), s.want) << DateToStr(s.from);
    }
    calendar->SetCalendarDate(D(2024, 2, 29));
    // Setting the year does not cut the day as NextYear does. 29 February 2025 does not exist, so
    // it throws, and the old date must still be whole afterwards.
    EXPECT_THROW(calendar->SetYear(2025), EConvertError);
    EXPECT_EQ(calendar->CalendarDate(), D(2024, 2, 29)) << "a refused year keeps the date";
    // The 29th exists in April, so the month changes and the day stays. The out-of-range day and
    // month set after this are ignored without an exception.
    calendar->SetMonth(4);
    calendar->SetDay(31);  // April has 30: ignored
    calendar->SetDay(0);
    calendar->SetMonth(13);
    EXPECT_EQ(calendar->CalendarDate(), D(2024, 4, 29));
    // Once a date has been set, the calendar no longer counts as following today.
    EXPECT_FALSE(calendar->UseCurrentDate());
}

TEST_F(CalendarOnForm, StepsStopAtTheEndsOfTheCalendar) {
    struct Step {
        const char* what;
        TDateTime from;
        void (*step)(TUxCalendar*);
        TDateTime want;
    };
    // Dates run from year 1 to 9999, and a step past either end leaves the date alone without
    // throwing. Year 65537 guards against narrowing: cut to 16 bits it would be 65537 - 65536 = 1,
    // a valid year, so it has to be refused at its full width.
    for (const Step& s : std::vector<Step>{
             {"next month of December 9999", D(9999, 12, 31), [](TUxCalendar* c) { c->NextMonth(); }, D(9999, 12, 31)},
             {"next year of 9999", D(9999, 6, 15), [](TUxCalendar* c) { c->NextYear(); }, D(9999, 6, 15)},
             {"previous month of January 1", D(1, 1, 10), [](TUxCalendar* c) { c->PrevMonth(); }, D(1, 1, 10)},
             {"previous year of 1", D(1, 3, 1), [](TUxCalendar* c) { c->PrevYear(); }, D(1, 3, 1)},
             {"year 65537 (one past 16 bits)", D(2026, 5, 5), [](TUxCalendar* c) { c->SetYear(65537); }, D(2026, 5, 5)},
             {"right arrow on 31 December 9999", D(9999, 12, 31),
              [](TUxCalendar* c) { QTest::keyClick(c->Widget(), Qt::Key_Right); },
              D(9999, 12, 31)},
         }) {
        calendar->SetCalendarDate(s.from);
        EXPECT_NO_THROW(s.step(calendar)) << s.what;
        EXPECT_EQ(calendar->CalendarDate(), s.want) << s.what;
    }
    calendar->SetCalendarDate(D(2026, 5, 5));
    // The first two lie far outside the calendar's range. NaN compares false with every bound, so
    // a check that just asks whether the value is too small or too large would let it through.
    for (const TDateTime bad : {1e9, -1e9, std::nan("")}) {
        EXPECT_THROW(calendar->SetCalendarDate(bad), EConvertError) << bad;
        EXPECT_EQ(calendar->CalendarDate(), D(2026, 5, 5)) << bad;
        // The year is checked apart from the date, so a refusal may not leave some of the parts
        // changed.
        EXPECT_EQ(calendar->Year(), 2026) << bad;
    }
}

TEST_F(CalendarOnForm, ClicksTakeDaysUnlessReadOnly) {
    calendar->SetStartOfWeek(Mon);
    calendar->SetCalendarDate(D(2026, 3, 11));
    changes = 0;
    // With an offset of -5, column 4 of row 4 is -5 + 4 + 21 = 20.
    Click(4, 4);  // Friday the 20th
    EXPECT_EQ(calendar->CalendarDate(), D(2026, 3, 20));
    EXPECT_EQ(changes, 1);
    Click(3, 0);  // a heading
    // Column 4 of row 6 would be day 34, past the end of March, so the click finds no day to take.
    Click(4, 6);  // an empty cell after the 31st
    EXPECT_EQ(calendar->CalendarDate(), D(2026, 3, 20));
    calendar->SetReadOnly(true);
    // This cell is the 2nd, a real day, so read-only alone can be what refuses it. The same date
    // set by code below must move the cursor there.
    Click(0, 2);
    EXPECT_EQ(calendar->CalendarDate(), D(2026, 3, 20)) << "read-only ignores clicks";
    calendar->SetCalendarDate(D(2026, 3, 2));
    EXPECT_EQ(calendar->Col(), 0) << "but follows the date set by code";
    EXPECT_EQ(calendar->Row(), 2);
}

TEST_F(TodayFixed, CalendarBuiltInsideAWindowsLoadingKeepsItsCursor) {
    TForm form(nullptr);
    // Between BeginLoading and EndLoading the form counts as being read in. The size and date
    // given in that time must still place the cursor: the 11th is -5 + 2 + 14, column 2 of row 3.
    form.BeginLoading();
    auto* calendar = new TUxCalendar(&form);
    calendar->SetParent(&form);
    calendar->SetBounds(10, 10, 214, 144);
    calendar->SetCalendarDate(D(2026, 3, 11));
    form.EndLoading();
    EXPECT_EQ(calendar->Col(), 2);
    EXPECT_EQ(calendar->Row(), 3);
    // Integer division: 204 / 7 gives 29, and the remainder goes to no column.
    EXPECT_EQ(calendar->DefaultColWidth(), (214 - 4 - 6) / 7);
}

// --- The drop-down calendar

TEST_F(TodayFixed, PopupValuesAndKeys) {
    TForm form(nullptr);
    // The popup is declared after the form, so the unique_ptr destroys it while its owner is still
    // alive.
    std::unique_ptr<TPopupCalendar> popup(CreatePopupCalendar(&form));
    EXPECT_GE(popup->Width(), 187);
    EXPECT_GE(popup->Height(), 124);
    struct Value {
        const char* what;
        Variant value;
        TDateTime want;
    };
    // What cannot be read as a date falls back to today: a blank mask, null, and 31 February. A
    // date with a time keeps its day alone, so the half day added to 29 February 2024 is dropped.
    for (const Value& v : std::vector<Value>{{"an empty masked date", Variant(AnsiString("  /  /    ")), kToday},
                                             {"null", Null(), kToday},
                                             {"no date", Variant(AnsiString("31/02/2026")), kToday},
                                             {"a date text", Variant(AnsiString("05/03/2025")), D(2025, 3, 5)},
                                             {"a date", Variant::FromDate(D(2024, 2, 29) + 0.5), D(2024, 2, 29)}}) {
        // Moves the calendar away first. A value that was simply ignored would leave 2000 behind
        // and could not pass for the today of the case before.
        popup->Calendar()->SetCalendarDate(D(2000, 1, 1));
        popup->SetValue(v.value);
        EXPECT_EQ(popup->GetValue().AsDate(), v.want) << v.what;
    }
    EXPECT_EQ(popup->TitleLabel()->Caption(), "February, 2024");
    struct Press {
        WORD key;
        TShiftState shift;
        TDateTime want;
    };
    // Each press starts from the date the one before left, beginning with 29 February 2024 from
    // the last value above. Page keys step by a month, with Ctrl by a year, and the arrows cross
    // from February into March and back.
    for (const Press& p : std::vector<Press>{{VK_PRIOR, {}, D(2024, 1, 29)},
                                            {VK_PRIOR, {ssCtrl}, D(2023, 1, 29)},
                                            {VK_NEXT, {ssCtrl}, D(2024, 1, 29)},
                                            {VK_NEXT, {}, D(2024, 2, 29)},
                                            {VK_RIGHT, {}, D(2024, 3, 1)},
                                            {VK_LEFT, {}, D(2024, 2, 29)}}) {
        WORD key = p.key;
        popup->PopupKeyDown(key, p.shift);
        EXPECT_EQ(popup->GetValue().AsDate(), p.want) << p.key;
    }
    EXPECT_EQ(popup->TitleLabel()->Caption(), "February, 2024");
    char t = 't';
    popup->PopupKeyPress(t);
    EXPECT_EQ(popup->GetValue().AsDate(), kToday);
    EXPECT_EQ(popup->TitleLabel()->Caption(), "December, 2026");
}

TEST_F(TodayFixed, HintsAndSettingsOfThePopup) {
    TForm form(nullptr);
    std::unique_ptr<TPopupCalendar> popup(CreatePopupCalendar(&form));
    EXPECT_EQ(popup->StepButton(csPrevYear)->Hint(), "Previous Year");
    TStringList hints;
    // The lines go to the buttons in order: previous year, previous month, next month, next year.
    // The fifth has no button and must do no harm.
    for (const char* line : {"Year back", "", "Month on", "Year on", "fifth"}) hints.Add(line);
    SetupPopupCalendar(popup.get(), Sun, TDaysOfWeek{Sat, Sun}, clBlue, &hints, true);
    EXPECT_EQ(popup->StepButton(csPrevYear)->Hint(), "Year back");
    EXPECT_EQ(popup->StepButton(csPrevMonth)->Hint(), "Previous Month") << "an empty line keeps the default";
    EXPECT_EQ(popup->StepButton(csNextMonth)->Hint(), "Month on");
    EXPECT_EQ(popup->StepButton(csNextYear)->Hint(), "Year on");
    EXPECT_EQ(popup->Calendar()->StartOfWeek(), Sun);
    // With Sunday first, column 6 is Saturday, which became a weekend day through the set passed
    // above.
    EXPECT_TRUE(popup->Calendar()->IsWeekend(6, 1));
    EXPECT_EQ(popup->Calendar()->WeekendColor(), clBlue);
}

// --- The date dialog

TEST_F(TodayFixed, DialogKeysAndAnswers) {
    TDateTime date = NullDate;
    TDateTime shown = 0;
    fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, [&](TCustomForm* f) {
        auto* dialog = dynamic_cast<TSelectDateDlg*>(f);
        // ASSERT leaves just this function and not the test. It keeps the lines below from using a
        // null dialog.
        ASSERT_NE(dialog, nullptr);
        shown = dialog->GetDate();
        QWidget* grid = dialog->Calendar()->Widget();
        QTest::keyClick(grid, Qt::Key_PageDown);                         // January 2027
        QTest::keyClick(grid, Qt::Key_PageDown, Qt::ControlModifier);    // January 2028
        // Tab steps a month here instead of moving the focus, and Shift+Tab in the second dialog
        // steps one back.
        QTest::keyClick(grid, Qt::Key_Tab);                              // February 2028
        QTest::keyClick(grid, Qt::Key_Right);                            // the 13th
        EXPECT_EQ(dialog->TitleLabel()->Caption(), "February, 2028");
        QTest::keyClick(grid, Qt::Key_Return);
    }));
    EXPECT_TRUE(SelectDate(date, "", Mon, TDaysOfWeek{Sun}, clRed, nullptr));
    EXPECT_EQ(shown, kToday) << "no date starts at today";
    EXPECT_EQ(date, D(2028, 2, 13));
    // An empty title gives the dialog its default caption, while the second call below shows the
    // one it was given.
    EXPECT_EQ(fw::ShownBoxes().back().Caption, "Select a Date");

    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [&](TCustomForm* f) {
        auto* dialog = dynamic_cast<TSelectDateDlg*>(f);
        // The dialog opens on the date accepted before, 13 February 2028. Ctrl+Page Up takes a
        // year off and Shift+Tab a month, giving 13 January 2027, which Escape then discards.
        QTest::keyClick(dialog->Calendar()->Widget(), Qt::Key_PageUp, Qt::ControlModifier);
        QTest::keyClick(dialog->Calendar()->Widget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(dialog->GetDate(), D(2027, 1, 13));
        QTest::keyClick(dialog->Calendar()->Widget(), Qt::Key_Escape);
    }));
    EXPECT_FALSE(SelectDate(date, "Test day", Mon, TDaysOfWeek{Sun}, clRed, nullptr));
    EXPECT_EQ(date, D(2028, 2, 13)) << "Escape keeps the date";
    EXPECT_EQ(fw::ShownBoxes().back().Caption, "Test day");

    // A text that is no date opens the dialog on today, and OK replaces the text with the chosen
    // date in the current format.
    AnsiString text = "garbage";
    fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, [&](TCustomForm* f) {
        shown = dynamic_cast<TSelectDateDlg*>(f)->GetDate();
    }));
    EXPECT_TRUE(SelectDateStr(text, "", Mon, TDaysOfWeek{Sun}, clRed, nullptr));
    EXPECT_EQ(shown, kToday);
    EXPECT_EQ(text, "12/12/2026");
    fw::QueueAnswer(fw::BoxAnswer::Form(mrCancel));
    // On Cancel the text must come back exactly as it was.
    text = "29/02/2024";
    EXPECT_FALSE(SelectDateStr(text, "", Mon, TDaysOfWeek{Sun}, clRed, nullptr));
    EXPECT_EQ(text, "29/02/2024");
}

TEST(PopupDatePlaceTest, UnderAboveAndAtTheEdit) {
    struct Case {
        const char* what;
        TPoint edit;
        TPoint at;
    };
    const TPoint editSize{120, 21}, dialog{228, 180};
    // Lining up the right edges gives x = 400 + 120 - 228 = 292, and under the edit y = 100 + 21 -
    // 1 = 120, an overlap of one pixel. At y 900 the dialog would reach 920 + 180 = 1100, beyond
    // 1024, so it goes above: 900 - 180 + 1 = 721. At x 50 the sum is -58, so the edit's own left
    // is used.
    for (const Case& c : std::vector<Case>{{"under, right edges lined up", {400, 100}, {292, 120}},
                                          {"near the bottom: above", {400, 900}, {292, 721}},
                                          {"near the left edge: at the edit's left", {50, 100}, {50, 120}},
                                          {"no room above either: under", {400, 100}, {292, 120}}}) {
        const TPoint at = PopupDateOrigin(c.edit, editSize, dialog, 1024);
        EXPECT_EQ(at.x, c.at.x) << c.what;
        EXPECT_EQ(at.y, c.at.y) << c.what;
    }
    // Under the edit it would end at 1120, past 1024, but above it would start at 100 - 1000 + 1 =
    // -899. With room on neither side the place under the edit wins, which keeps the dialog's top
    // on the screen.
    const TPoint tall = PopupDateOrigin({400, 100}, editSize, {228, 1000}, 1024);
    EXPECT_EQ(tall.y, 120) << "above would leave the screen: under after all";
}

}  // namespace calendar_test
