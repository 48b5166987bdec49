// The date edit: its date read from and written to the masked text, the day keys, the
// drop-down calendar worked by keys and clicks, the date dialog, re-masking when the
// date format changes, and typed dates that do not exist. Today is 12 December 2026.
#include <memory>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/graphics/Colors.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/SysUtils.h"
#include "widgets/DateEdit.h"
#include "utilities/DateUtil.h"
#include "widgets/PickDate.h"

namespace date_edit_test {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
// A whole number of days, midnight at the start of the day, so it can be compared directly with
// the dates the edit returns.
const TDateTime kToday = EncodeDate(2026, 12, 12);

class DateEditOnForm : public ::testing::Test {
protected:
    // The settings are reset before the edit is built, because its mask is made from the date
    // format in force.
    void SetUp() override {
        ResetFormatSettings();
        InitDateUtil();
        // The clock stands at 0.6 of the day, 14:24. Tests that expect exactly kToday therefore
        // also show that the time of day is dropped.
        fw::SetNowSource([] { return kToday + 0.6; });
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(200, 200, 360, 300);
        edit = new TDateEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 140, 21);
        edit->OnChange = [this](TObject*) { ++changes; };
        // A second control that can take the focus, needed to test what happens on leaving the
        // date edit.
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(10, 60, 100, 21);
        form->Show();
        edit->SetFocus();
    }
    // The clock and the format settings belong to the whole program, so they are put back for the
    // tests that follow.
    void TearDown() override {
        fw::SetNowSource({});
        ResetFormatSettings();
        InitDateUtil();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers m = {}) { QTest::keyClick(edit->Widget(), key, m); }
    void Type(const char* text) { QTest::keyClicks(edit->Widget(), text); }
    void ClickButton() {
        QTest::mouseClick(edit->ButtonPanel()->Widget(), Qt::LeftButton, {},
                          QPoint(edit->ButtonWidth() / 2, edit->ButtonPanel()->Height() / 2));
    }
    // Works in the popup style only: PopupCalendar() is null while the edit uses the dialog.
    TLocCalendar* Calendar() { return edit->PopupCalendar()->Calendar(); }
    // Columns and rows count from 0 and row 0 is the heading, so the days start in row 1. The
    // click goes to the middle of the cell.
    void ClickCell(int col, int row) {
        const TRect r = Calendar()->CellRect(col, row);
        QTest::mouseClick(Calendar()->Widget(), Qt::LeftButton, {},
                          QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }

    std::unique_ptr<TForm> form;
    TDateEdit* edit = nullptr;
    TEdit* other = nullptr;
    int changes = 0;
};

TEST_F(DateEditOnForm, DateAndText) {
    EXPECT_EQ(edit->EditMask(), "!99/99/9999;1; ");
    EXPECT_EQ(edit->GetDateFormat(), "DD/MM/YYYY");
    struct Case {
        bool defaultToday;
        TDateTime set;
        const char* text;
        TDateTime read;
    };
    // The time part of 0.7 is dropped. A value far outside the calendar, such as 1e9, is treated
    // like NullDate: the text becomes blank, or today's date when DefaultToday is set.
    for (const Case& c : std::vector<Case>{{false, D(2024, 2, 29), "29/02/2024", D(2024, 2, 29)},
                                          {false, D(2024, 2, 29) + 0.7, "29/02/2024", D(2024, 2, 29)},
                                          {false, NullDate, "  /  /    ", NullDate},
                                          {false, 1e9, "  /  /    ", NullDate},
                                          {true, NullDate, "12/12/2026", kToday},
                                          {true, -1e9, "12/12/2026", kToday}}) {
        edit->SetDefaultToday(c.defaultToday);
        edit->SetDate(c.set);
        EXPECT_EQ(edit->EditText(), c.text) << c.text;
        EXPECT_EQ(edit->GetDate(), c.read) << c.text;
    }
    edit->SetDefaultToday(false);
    edit->SetText("");
    EXPECT_EQ(edit->GetDate(), NullDate);
    edit->SetDefaultToday(true);
    EXPECT_EQ(edit->GetDate(), kToday) << "an empty text reads as today with DefaultToday";
}

TEST_F(DateEditOnForm, TypedDateThatDoesNotExistIsRefused) {
    edit->SetDate(D(2026, 1, 10));
    edit->SelectAll();
    // Digits alone are typed, since the mask supplies the slashes. The mask accepts any digit, so
    // a date that does not exist is caught when it is read or checked, not while typing.
    Type("31022026");
    EXPECT_EQ(edit->Text(), "31/02/2026");
    EXPECT_EQ(edit->GetDate(), NullDate) << "no 31 February is ever read";
    // GetDate reports a bad date quietly as NullDate; CheckValidDate throws and names the text.
    try {
        edit->CheckValidDate();
        ADD_FAILURE() << "31 February passed the check";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'31/02/2026' is not a valid date");
    }
    EXPECT_EQ(edit->Text(), "31/02/2026") << "the text stays as typed";
    EXPECT_TRUE(edit->Focused());

    edit->SelectAll();
    Type("29022024");
    edit->CheckValidDate();
    EXPECT_EQ(edit->GetDate(), D(2024, 2, 29));

    // Leaving the edit with CheckOnExit: the error goes to the program's error box and
    // the focus comes back.
    edit->SetCheckOnExit(true);
    edit->SelectAll();
    Type("30022024");
    // The answer is queued before the focus moves, because the error box opens during that move
    // and waits for a reply.
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
    other->SetFocus();
    QApplication::processEvents();
    ASSERT_FALSE(fw::ShownBoxes().empty());
    // The box adds a full stop that the exception's own message does not have.
    EXPECT_EQ(fw::ShownBoxes().back().Text, "'30/02/2024' is not a valid date.");
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->GetDate(), NullDate);
}

TEST_F(DateEditOnForm, DayKeys) {
    edit->SetText("");
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(edit->GetDate(), kToday + 1) << "keypad plus on an empty edit: tomorrow";
    // Two steps back from tomorrow give yesterday, so the second key starts from the date in the
    // edit and not from today.
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(edit->GetDate(), kToday - 1);
    // 2024 is a leap year: the first step gives 29 February, the second 1 March.
    edit->SetDate(D(2024, 2, 28));
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(edit->Text(), "01/03/2024");
    Key(Qt::Key_Plus);  // the main keyboard's plus is swallowed
    EXPECT_EQ(edit->Text(), "01/03/2024");
    Type("t");
    EXPECT_EQ(edit->GetDate(), kToday);
    EXPECT_GT(changes, 0);
}

// At the last and the first day the edit can hold (a year below 100 would read back as
// one of two digits), the keypad's step keeps the date.
TEST_F(DateEditOnForm, DayKeysStopAtTheEndsOfTheCalendar) {
    struct End {
        TDateTime date;
        Qt::Key outward;
        const char* text;
    };
    for (const End& end : {End{D(9999, 12, 31), Qt::Key_Plus, "31/12/9999"}, End{D(100, 1, 1), Qt::Key_Minus, "01/01/0100"}}) {
        edit->SetDate(end.date);
        // Setting the date may itself report a change, so the counter starts again just before the
        // key.
        changes = 0;
        Key(end.outward, Qt::KeypadModifier);
        EXPECT_EQ(edit->Text(), end.text) << "the date is lost";
        EXPECT_EQ(edit->GetDate(), end.date);
        EXPECT_EQ(changes, 0);
    }
    // The loop ended on 1 January of the year 100, so this plus moves away from the lower end.
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(edit->Text(), "02/01/0100") << "inward it steps";
}

TEST_F(DateEditOnForm, PopupByKeysAndClicks) {
    edit->SetDate(D(2026, 3, 11));
    ClickButton();
    ASSERT_TRUE(edit->PopupVisible());
    EXPECT_EQ(Calendar()->CalendarDate(), D(2026, 3, 11));
    // Right goes to the 12th, Down a week on to the 19th, Page Up a month back to 19 February, and
    // with Ctrl a year back to 2025. The edit's text waits for Return.
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Calendar()->CalendarDate(), D(2026, 2, 19));
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(Calendar()->CalendarDate(), D(2025, 2, 19));
    EXPECT_EQ(edit->Text(), "11/03/2026") << "the caret did not move the text";
    Key(Qt::Key_Return);
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->GetDate(), D(2025, 2, 19));

    ClickButton();
    ASSERT_TRUE(edit->PopupVisible());
    ClickCell(2, 0);  // the heading
    EXPECT_TRUE(edit->PopupVisible());
    // February 2025 starts in column 5 of row 1 and its 28 days end in row 5, so row 6 is empty. A
    // click there chooses nothing and leaves the popup open.
    ClickCell(0, 6);  // an empty cell after February's end
    EXPECT_TRUE(edit->PopupVisible());
    // Row 2 runs from Monday the 3rd to Sunday the 9th, which puts the 7th in column 4.
    ClickCell(4, 2);  // Friday 7 February 2025 (the 1st is a Saturday)
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->GetDate(), D(2025, 2, 7));

    ClickButton();
    Type("t");
    EXPECT_EQ(Calendar()->CalendarDate(), kToday);
    Key(Qt::Key_Escape);
    EXPECT_EQ(edit->GetDate(), D(2025, 2, 7)) << "Escape takes nothing";

    // OnAcceptDate may change or refuse the day chosen.
    edit->OnAcceptDate = [](TObject*, TDateTime& date, bool& action) {
        if (ExtractDay(date) == 13) action = false;
        else date += 1;
    };
    // Opens on the 7th, Right makes it the 8th, and the handler adds a day: the 9th.
    ClickButton();
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    EXPECT_EQ(edit->GetDate(), D(2025, 2, 9));
    ClickButton();
    // From the 9th, Down gives the 16th and three steps left give the 13th, which the handler
    // refuses.
    Key(Qt::Key_Down);  // the 16th
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Key(Qt::Key_Return);
    EXPECT_EQ(edit->GetDate(), D(2025, 2, 9)) << "the 13th refused";
}

TEST_F(DateEditOnForm, PopupPictureMarksTheDayAndShowsTheStepArrows) {
    edit->SetDate(D(2026, 3, 15));
    ClickButton();
    ASSERT_TRUE(edit->PopupVisible());
    QApplication::processEvents();
    TPopupCalendar* popup = edit->PopupCalendar();
    const QImage picture = popup->Widget()->grab().toImage();
    picture.save(QString("/tmp/dates-popup-%1.png").arg(getpid()));
    // The picture's pixels count from the popup's corner, while controls inside it have their own
    // origins. Going through screen coordinates brings both to the same base.
    const TPoint origin = popup->ClientToScreen({0, 0});
    // Counts nearly black pixels, those with red, green and blue all below 60, inside one control.
    // The step arrows are recognised by their ink and not by an exact shape.
    auto darkPixels = [&](TControl* c) {
        const TPoint at = c->ClientToScreen({0, 0});
        int dark = 0;
        for (int y = 0; y < c->Height(); ++y)
            for (int x = 0; x < c->Width(); ++x) {
                const QRgb p = picture.pixel(at.x - origin.x + x, at.y - origin.y + y);
                if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60) ++dark;
            }
        return dark;
    };
    for (TCalendarStep step : {csPrevYear, csPrevMonth, csNextMonth, csNextYear})
        EXPECT_GE(darkPixels(popup->StepButton(step)), 8) << "the arrows of step button " << step;
    // The 15th (Sunday, last column of row 3) is marked in the highlight colour.
    const TRect cell = Calendar()->CellRect(6, 3);
    // Taken 2 pixels in from the cell's corner, to meet the background and not the digits.
    const TPoint at = Calendar()->ClientToScreen({cell.Left + 2, cell.Top + 2});
    const QRgb marked = picture.pixel(at.x - origin.x, at.y - origin.y);
    // The highlight is a system colour and must be turned into real components first. Red sits in
    // the lowest byte of a TColor, then green, then blue.
    const TColor highlight = ColorToRGB(clHighlight);
    EXPECT_EQ(qRed(marked), static_cast<int>(highlight & 0xFF));
    EXPECT_EQ(qGreen(marked), static_cast<int>((highlight >> 8) & 0xFF));
    EXPECT_EQ(qBlue(marked), static_cast<int>((highlight >> 16) & 0xFF));
    Key(Qt::Key_Escape);
}

// An empty edit has no date to open on, so the calendar starts at today although DefaultToday is
// off.
TEST_F(DateEditOnForm, EmptyEditOpensOnToday) {
    edit->SetText("");
    ClickButton();
    ASSERT_TRUE(edit->PopupVisible());
    EXPECT_EQ(Calendar()->CalendarDate(), kToday);
    Key(Qt::Key_Escape);
}

TEST_F(DateEditOnForm, DialogStyle) {
    edit->SetCalendarStyle(csDialog);
    EXPECT_EQ(edit->PopupCalendar(), nullptr);
    edit->SetDate(D(2024, 2, 29));
    // Starts at 0 so that the check after the click also proves that the dialog was opened and its
    // callback ran.
    TDateTime shown = 0;
    // Queued before the click, because the dialog is modal and the click does not return until it
    // is closed. The callback works on the open dialog, which then ends with the given result.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, [&](TCustomForm* f) {
        auto* dialog = dynamic_cast<TSelectDateDlg*>(f);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->GetDate();
        dialog->Calendar()->NextYear();
    }));
    ClickButton();
    EXPECT_EQ(shown, D(2024, 2, 29));
    // One year after 29 February 2024 has no 29th, so the day falls back to the 28th.
    EXPECT_EQ(edit->GetDate(), D(2025, 2, 28));
    fw::QueueAnswer(fw::BoxAnswer::Form(mrCancel, [](TCustomForm* f) {
        dynamic_cast<TSelectDateDlg*>(f)->Calendar()->NextYear();
    }));
    ClickButton();
    EXPECT_EQ(edit->GetDate(), D(2025, 2, 28));
    // Going back to the popup style makes the calendar available again, after the dialog style had
    // left it null.
    edit->SetCalendarStyle(csPopup);
    ASSERT_NE(edit->PopupCalendar(), nullptr);
    ClickButton();
    EXPECT_TRUE(edit->PopupVisible());
    Key(Qt::Key_Escape);
}

TEST_F(DateEditOnForm, FormatsAndSettings) {
    edit->SetDate(D(2024, 2, 29));
    // A new format takes three steps in this order: change the settings, let InitDateUtil read
    // them, then tell the open date edits with DateFormatChanged.
    ShortDateFormat = "yyyy-mm-dd";
    DateSeparator = '-';
    InitDateUtil();
    DateFormatChanged();
    EXPECT_EQ(edit->EditMask(), "!9999/99/99;1; ");
    EXPECT_EQ(edit->Text(), "2024-02-29") << "re-masked, the date kept";
    edit->SetYearDigits(dyTwo);
    EXPECT_EQ(edit->EditMask(), "!99/99/99;1; ");
    EXPECT_EQ(edit->Text(), "24-02-29");
    // The text now holds just "24", and it is still read as 2024.
    EXPECT_EQ(edit->GetDate(), D(2024, 2, 29));
    ShortDateFormat = "dd/mm/yy";
    DateSeparator = '/';
    InitDateUtil();
    // No DateFormatChanged is needed here, since changing the number of year digits makes the edit
    // build its mask anew. dyFour overrides the two digits of the format, and dyDefault follows
    // them again.
    edit->SetYearDigits(dyFour);
    EXPECT_EQ(edit->Text(), "29/02/2024");
    edit->SetYearDigits(dyDefault);
    EXPECT_EQ(edit->Text(), "29/02/24");

    // A tab cannot stand for a blank place, so the character remains a space.
    edit->SetBlanksChar('\t');
    EXPECT_EQ(edit->BlanksChar(), ' ');
    edit->SetBlanksChar('_');
    EXPECT_EQ(edit->EditMask(), "!99/99/99;1;_");
    edit->SetText("");
    // An edit with a blank date has no text worth storing with the form; one with a date has.
    EXPECT_FALSE(edit->TextStored());
    edit->SetDate(D(2024, 2, 29));
    EXPECT_TRUE(edit->TextStored());

    TStringList hints;
    // There is one hint for each of the four step buttons, so the fifth line is dropped. The empty
    // second line leaves that button its built-in hint.
    for (const char* line : {"a", "", "c", "d", "e"}) hints.Add(line);
    edit->SetCalendarHints(&hints);
    EXPECT_EQ(edit->CalendarHints()->Count(), 4);
    EXPECT_EQ(edit->PopupCalendar()->StepButton(csPrevYear)->Hint(), "a");
    EXPECT_EQ(edit->PopupCalendar()->StepButton(csPrevMonth)->Hint(), "Previous Month");
    EXPECT_EQ(edit->PopupCalendar()->StepButton(csNextYear)->Hint(), "d");
    edit->SetStartOfWeek(Sun);
    EXPECT_EQ(edit->PopupCalendar()->Calendar()->StartOfWeek(), Sun);
    EXPECT_FALSE(edit->IsCustomTitle());
    edit->SetDialogTitle("Day of the run");
    EXPECT_TRUE(edit->IsCustomTitle());
    edit->SetPopupColor(clYellow);
    EXPECT_EQ(edit->PopupCalendar()->Color(), clYellow);
}

// A new locale reaches the program as Qt's locale-change event; the layer hands it to
// the main window as the system's settings message. Each case: the date format as the
// new settings have it, whether the application follows format changes, the text then.
TEST_F(DateEditOnForm, FollowsTheDateFormatWhenTheLocaleChanges) {
    struct Change {
        const char* shortFormat;
        char separator;
        bool follow;
        const char* mask;
        const char* text;
    };
    for (const Change& c : std::vector<Change>{{"yyyy-mm-dd", '-', true, "!9999/99/99;1; ", "2024-02-29"},
                                               {"mm.dd.yy", '.', true, "!99/99/99;1; ", "02.29.24"},
                                               {"dd/mm/yyyy", '/', false, "!99/99/9999;1; ", "29/02/2024"},
                                               {"dd/mm/yyyy", '/', true, "!99/99/9999;1; ", "29/02/2024"}}) {
        // Each round starts again from the standard format, so that no case gains from the mask
        // the one before has left.
        ResetFormatSettings();
        InitDateUtil();
        DateFormatChanged();
        edit->SetDate(D(2024, 2, 29));
        ShortDateFormat = c.shortFormat;
        DateSeparator = c.separator;
        Application->SetUpdateFormatSettings(c.follow);
        QEvent change(QEvent::LocaleChange);
        // sendEvent returns after the event has been handled, so the new mask can be checked at
        // once and the event may live on the stack.
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        // The switch belongs to the whole application, so it is turned on again straight after the
        // event.
        Application->SetUpdateFormatSettings(true);
        EXPECT_EQ(edit->EditMask(), c.mask) << c.shortFormat << (c.follow ? "" : ", not followed");
        EXPECT_EQ(edit->Text(), c.text) << c.shortFormat << (c.follow ? "" : ", not followed");
        if (c.follow) {
            EXPECT_EQ(edit->GetDate(), D(2024, 2, 29)) << c.shortFormat;
        }
    }
    // A date edit freed before the next change no longer hears it.
    delete edit;
    edit = nullptr;
    ShortDateFormat = "yyyy-mm-dd";
    QEvent change(QEvent::LocaleChange);
    // There is nothing to compare here; the test passes if the event gets through without reaching
    // the freed edit.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
}

// While a form is loading, the edit gets its size before loading has ended. Once it has, the
// button must sit at the right edge of the final width of 300, with the usual 2 pixels left for
// the frame.
TEST(DateEditLoadingTest, ButtonAtTheRightEdgeOfAnEditBuiltInsideAWindowsLoading) {
    TForm form(nullptr);
    form.BeginLoading();
    auto* edit = new TDateEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 300, 21);
    form.EndLoading();
    EXPECT_EQ(edit->ButtonPanel()->Left() + edit->ButtonPanel()->Width(), 300 - 2);
}

}  // namespace date_edit_test
