#pragma once
// Picking a date with the calendar: the drop-down calendar a date edit opens under
// itself (TPopupCalendar: four repeating stepping buttons and the month's name over a
// TLocCalendar; a click on a day accepts it) and the small modal date dialog
// (TSelectDateDlg, shown by SelectDate, SelectDateStr and PopupDate). In both, Page Up
// and Page Down step a month, with Ctrl a year; "T" goes to today. A start value that
// is no date shows today.
#include "platform/framework/Forms.h"
#include "platform/framework/Label.h"
#include "platform/framework/Panel.h"
#include "platform/framework/Button.h"
#include "platform/runtime/Strings.h"
#include "widgets/Calendar.h"
#include "widgets/ComboEdit.h"
#include "widgets/SpeedButton.h"

// A speed button that repeats its click while held down.
class TUxTimerSpeedButton : public TUxSpeedButton {
public:
    explicit TUxTimerSpeedButton(TComponent* AOwner);
};

// The least size of the drop-down calendar is 180 x 120; it takes this one when larger.
extern TPoint PopupCalendarSize;

// The font of the drop-down calendar and the date dialog.
void SetCalendarFont(TFont* AFont);

// The stepping buttons, in the order previous year, previous month, next month, next year.
enum TCalendarStep { csPrevYear, csPrevMonth, csNextMonth, csNextYear };

class TPopupCalendar : public TPopupWindow {
public:
    explicit TPopupCalendar(TComponent* AOwner);

    TLocCalendar* Calendar() const { return calendar_; }
    TLabel* TitleLabel() const { return title_; }
    TUxTimerSpeedButton* StepButton(TCalendarStep Step) const { return buttons_[Step]; }
    void SetFourDigitYear(bool Value) { fourDigitYear_ = Value; }

    Variant GetValue() override;
    void SetValue(const Variant& Value) override;
    void PopupKeyPress(char& Key) override;
    // A key pressed in the edit while the calendar is shown.
    void PopupKeyDown(WORD& Key, TShiftState Shift);

private:
    void TitleUpdate();
    void CalendarMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    TLocCalendar* calendar_ = nullptr;
    TLabel* title_ = nullptr;
    bool fourDigitYear_ = false;
    TUxTimerSpeedButton* buttons_[4] = {};
};

TPopupCalendar* CreatePopupCalendar(TComponent* AOwner);
// Configures a TPopupCalendar (anything else is left alone). Hints holds up to four
// lines for the stepping buttons; an empty line keeps the default hint.
void SetupPopupCalendar(TWinControl* PopupCalendar, TDayOfWeekName AStartOfWeek, TDaysOfWeek AWeekends,
                        TColor AWeekendColor, TStrings* BtnHints, bool FourDigitYear);

class TSelectDateDlg : public TForm {
public:
    explicit TSelectDateDlg(TComponent* AOwner);

    TUxCalendar* Calendar() const { return calendar_; }
    TLabel* TitleLabel() const { return title_; }
    TUxTimerSpeedButton* StepButton(TCalendarStep Step) const { return buttons_[Step]; }
    TButton* OkButton() const { return ok_; }
    TButton* CancelButton() const { return cancel_; }

    // NullDate or a value that is no date shows today.
    void SetDate(TDateTime Date);
    TDateTime GetDate() const { return calendar_->CalendarDate(); }

    void PrevMonthBtnClick(TObject* Sender);
    void NextMonthBtnClick(TObject* Sender);
    void PrevYearBtnClick(TObject* Sender);
    void NextYearBtnClick(TObject* Sender);
    void CalendarChange(TObject* Sender);
    void CalendarDblClick(TObject* Sender);
    void TopPanelDblClick(TObject* Sender);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

private:
    TUxCalendar* calendar_ = nullptr;
    TLabel* title_ = nullptr;
    TUxTimerSpeedButton* buttons_[4] = {};
    TButton* ok_ = nullptr;
    TButton* cancel_ = nullptr;
};

// The date dialog; true with Date set when the user pressed OK. An empty caption keeps
// "Select a Date".
bool SelectDate(TDateTime& Date, const AnsiString& DlgCaption, TDayOfWeekName AStartOfWeek, TDaysOfWeek AWeekends,
                TColor AWeekendColor, TStrings* BtnHints);
// The same on a text in the short date format (today when it holds no date).
bool SelectDateStr(AnsiString& StrDate, const AnsiString& DlgCaption, TDayOfWeekName AStartOfWeek,
                   TDaysOfWeek AWeekends, TColor AWeekendColor, TStrings* BtnHints);
// The dialog without border icons, placed under the edit (above it near the bottom of
// the screen), right edges lined up.
bool PopupDate(TDateTime& Date, TWinControl* Edit);
// Where PopupDate places a dialog of DialogSize for an edit at EditOrigin.
TPoint PopupDateOrigin(TPoint EditOrigin, TPoint EditSize, TPoint DialogSize, int ScreenHeight);
