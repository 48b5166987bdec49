#pragma once
// How a scale writes dates and times: time format, date and time separators, year
// length, month as name or number, order of day, month and year, and how often a
// date line goes under time-of-day labels. Setters notify OnChange only on a change,
// except TimeFormat and DateOrder, which always notify.
#include "platform/runtime/Component.h"
#include "numerics/ZelTypes.h"

class TDTLabel : public TPersistent {
public:
    TTimeFormat TimeFormat() const { return timeFormat_; }
    char DateSeparator() const { return dateSeparator_; }
    char TimeSeparator() const { return timeSeparator_; }
    TYearLength YearLength() const { return yearLength_; }
    bool MonthName() const { return monthName_; }
    TDateOrder DateOrder() const { return dateOrder_; }
    TDateForTime DateForTime() const { return dateForTime_; }

    void SetTimeFormat(TTimeFormat value);
    void SetDateSeparator(char value);
    void SetTimeSeparator(char value);
    void SetYearLength(TYearLength value);
    void SetMonthName(bool value);
    void SetDAteOrder(TDateOrder value);
    void SetDateForTime(TDateForTime value);

    // Copies the settings of another TDTLabel (not its OnChange) and notifies.
    void Assign(TPersistent* Source) override;

    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    TTimeFormat timeFormat_ = tfHHMMSS;
    char dateSeparator_ = '-';
    char timeSeparator_ = ':';
    TYearLength yearLength_ = ylYYYY;
    bool monthName_ = true;
    TDateOrder dateOrder_ = doDDMMYY;
    TDateForTime dateForTime_ = dtOnePerDay;
};
