#pragma once
// A one-month calendar on a 7 x 7 grid: a heading row of short day names and six week
// rows of day numbers (TUxCalendar). It holds one date; a click on a day or the arrow
// keys move it, Left on the 1st and Right on the last day cross into the neighbouring
// month, "T" jumps to today. PrevMonth/NextMonth keep the day where the new month has
// it, PrevYear/NextYear step 29 February to the 28th first; none of them leaves years
// 1..9999 (Day, Month and Year ignore values out of range). TLocCalendar is the
// variant inside the drop-down calendar: borderless, never focused, today framed.
#include "platform/framework/StringGrid.h"
#include "utilities/DateUtil.h"

class TUxCalendar : public TCustomGrid {
public:
    explicit TUxCalendar(TComponent* AOwner);

    TDateTime CalendarDate() const { return date_; }
    // A value that names no date of years 1..9999 raises EConvertError and keeps the date.
    void SetCalendarDate(TDateTime Value);
    int Day() const { return GetDateElement(3); }
    void SetDay(int Value) { SetDateElement(3, Value); }
    int Month() const { return GetDateElement(2); }
    void SetMonth(int Value) { SetDateElement(2, Value); }
    int Year() const { return GetDateElement(1); }
    // A 29 February moved to a common year raises EConvertError and keeps the date.
    void SetYear(int Value) { SetDateElement(1, Value); }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value) { readOnly_ = Value; }
    TDayOfWeekName StartOfWeek() const { return startOfWeek_; }
    void SetStartOfWeek(TDayOfWeekName Value);
    TDaysOfWeek Weekends() const { return weekends_; }
    void SetWeekends(TDaysOfWeek Value);
    TColor WeekendColor() const { return weekendColor_; }
    void SetWeekendColor(TColor Value);
    bool UseCurrentDate() const { return useCurrentDate_; }
    void SetUseCurrentDate(bool Value);
    // The day number column 0 of week row 1 stands for (0 or less: the month starts later).
    int MonthOffset() const { return monthOffset_; }

    AnsiString CellText(int ACol, int ARow) const;
    int DaysThisMonth() const;
    bool IsWeekend(int ACol, int ARow) const;
    void ChangeMonth(int Delta);
    void PrevMonth() { ChangeMonth(-1); }
    void NextMonth() { ChangeMonth(1); }
    void PrevYear();
    void NextYear();
    void CalendarUpdate(bool DayOnly);
    virtual void UpdateCalendar() { CalendarUpdate(false); }

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    void Click() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    bool WantsKey(WORD Key, TShiftState Shift) const override;
    void BoundsChanged(const TRect& old) override;
    void Loaded() override;
    // The day of the cell under the grid cursor becomes the date.
    void TakeCursorDay();

private:
    friend class TPopupCalendar;
    int GetDateElement(int Index) const;
    void SetDateElement(int Index, int Value);
    void StepOverMonthEnd(int Delta);
    void FitCells();

    TDateTime date_ = 0;
    int monthOffset_ = 0;
    bool readOnly_ = false;
    TDayOfWeekName startOfWeek_ = Mon;
    bool updating_ = false;
    bool useCurrentDate_ = true;
    TDaysOfWeek weekends_{Sun};
    TColor weekendColor_ = clRed;
};

class TLocCalendar : public TUxCalendar {
public:
    explicit TLocCalendar(TComponent* AOwner);
    bool CanFocus() const override { return false; }

protected:
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    void CMParentColorChanged() override;
};
