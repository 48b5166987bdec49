#pragma once
// An edit with a button that holds one date (TCustomDateEdit, published as TDateEdit).
// The text follows a mask made from the short date format ("!99/99/9999;1; " for
// dd/mm/yyyy); the button opens the drop-down calendar under the edit or, with
// CalendarStyle csDialog, the date dialog. Keypad + and - step a day, "T" writes today;
// while the calendar is open the arrows, Page Up/Down, + and - move it instead.
// A text that names no existing date reads as no date (or today with DefaultToday);
// CheckValidDate, and leaving the edit with CheckOnExit, refuse it with the reader's
// EConvertError and keep the focus in the edit. When the system's settings change (the
// application's main window hears WM_WININICHANGE, as for a new locale) and the
// application follows format changes, the edit re-reads the short date format and
// re-masks itself, keeping its date. While it is loading (a stored form restored) the
// date and the text given are kept whole and written when the loading ends, in the
// format its year digits and blanks end with, whatever the order they came in.
#include <memory>
#include <optional>

#include "platform/framework/Messages.h"
#include "platform/runtime/Strings.h"
#include "widgets/ComboEdit.h"
#include "utilities/DateUtil.h"
#include "widgets/PickDate.h"

enum TCalendarStyle { csPopup, csDialog };
enum TYearDigits { dyDefault, dyFour, dyTwo };
using TExecDateDialog = std::function<void(TObject* Sender, TDateTime& ADate, bool& Action)>;

class TCustomDateEdit : public TCustomComboEdit {
public:
    explicit TCustomDateEdit(TComponent* AOwner);
    ~TCustomDateEdit() override;

    TDateTime GetDate();
    void SetDate(TDateTime Value);
    // SetDate, then the whole text selected.
    virtual void ApplyDate(TDateTime Value);
    // Raises EConvertError for a text that holds characters but no existing date.
    void CheckValidDate();
    virtual void UpdateMask();
    // True when the text holds anything besides blanks, BlanksChar and date separators.
    bool TextStored() const;

    const AnsiString& GetDateFormat() const { return dateFormat_; }
    AnsiString GetDateMask() const { return DefDateMask(blanksChar_, FourDigitYear()); }
    bool FourDigitYear() const;

    TCalendarStyle CalendarStyle() const { return PopupCalendar() ? csPopup : csDialog; }
    void SetCalendarStyle(TCalendarStyle Value);
    TPopupCalendar* PopupCalendar() const { return dynamic_cast<TPopupCalendar*>(Popup()); }
    TStrings* CalendarHints() const { return hints_.get(); }
    void SetCalendarHints(TStrings* Value) { hints_->Assign(Value); }
    char BlanksChar() const { return blanksChar_; }
    void SetBlanksChar(char Value);
    bool CheckOnExit() const { return checkOnExit_; }
    void SetCheckOnExit(bool Value) { checkOnExit_ = Value; }
    bool DefaultToday() const { return defaultToday_; }
    void SetDefaultToday(bool Value) { defaultToday_ = Value; }
    const AnsiString& DialogTitle() const { return title_; }
    void SetDialogTitle(const AnsiString& Value) { title_ = Value; }
    bool IsCustomTitle() const;
    TColor PopupColor() const;
    void SetPopupColor(TColor Value);
    TDayOfWeekName StartOfWeek() const { return startOfWeek_; }
    void SetStartOfWeek(TDayOfWeekName Value);
    TDaysOfWeek Weekends() const { return weekends_; }
    void SetWeekends(TDaysOfWeek Value);
    TColor WeekendColor() const { return weekendColor_; }
    void SetWeekendColor(TColor Value);
    TYearDigits YearDigits() const { return yearDigits_; }
    void SetYearDigits(TYearDigits Value);

    TExecDateDialog OnAcceptDate;

protected:
    TBitmap* GetDefaultBitmap(bool& DestroyNeeded) override;
    bool AcceptPopup(Variant& Value) override;
    void AcceptValue(const Variant& Value) override;
    void SetPopupValue(const Variant& Value) override;
    void Change() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void ButtonClick() override;
    void DoExit() override;
    void CMTextChanged() override;
    void Loaded() override;
    void UpdateFormat();
    void UpdatePopup();

private:
    bool Holds(TDateTime Value) const;
    void CalendarHintsChanged();
    void MakePopup();
    bool FormatSettingsChange(TMessage& Message);

    AnsiString title_;
    bool defaultToday_ = false;
    TColor popupColor_ = clBtnFace;
    bool checkOnExit_ = false;
    char blanksChar_ = ' ';
    std::unique_ptr<TStringList> hints_;
    TDayOfWeekName startOfWeek_ = Mon;
    TDaysOfWeek weekends_{Sun};
    TColor weekendColor_ = clRed;
    TYearDigits yearDigits_ = dyDefault;
    AnsiString dateFormat_;
    bool formatting_ = false;
    std::optional<TDateTime> loadingDate_;  // the date while loading (NullDate: none)
    std::optional<AnsiString> loadingText_;  // the text given while loading
    bool textLast_ = false;                  // the text was given after the date
    bool hooked_ = false;
    THookId formatHook_ = 0;
};

class TDateEdit : public TCustomDateEdit {
public:
    explicit TDateEdit(TComponent* AOwner);
};

// Re-masks every date edit on the screen's forms after the date format changed,
// keeping each one's date.
void DateFormatChanged();
