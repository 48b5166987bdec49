#pragma once
// Calendar arithmetic on TDateTime (whole days since 30 December 1899, the time of day
// in the fraction), the program's date formats and masks, and a tolerant reader of
// typed dates: first by the character positions of the format ("05/12/2026" under
// "DD/MM/YYYY", blanks allowed inside a field), then as free text ("5/12", "5/12/26").
// Today comes from the layer's clock (Date/Now), the date order, separator and month
// names from its format settings, so that tests can fix both.
#include <cstdint>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/DateTime.h"

// The order of day, month and year in a date format (the widget family's; the charts
// have an order of their own).
namespace ux {
enum TDateOrder { doMDY, doDMY, doYMD };
}  // namespace ux
enum TDayOfWeekName { Sun, Mon, Tue, Wed, Thu, Fri, Sat };

// A set of weekdays (bit n is day n, Sunday = 0).
class TDaysOfWeek {
public:
    constexpr TDaysOfWeek() = default;
    constexpr TDaysOfWeek(std::initializer_list<TDayOfWeekName> days) {
        for (TDayOfWeekName d : days) bits_ |= static_cast<std::uint8_t>(1u << d);
    }
    constexpr bool Contains(TDayOfWeekName d) const { return (bits_ >> d) & 1u; }
    constexpr bool operator==(const TDaysOfWeek&) const = default;
    // The bit mask (as a published set property passes it).
    constexpr std::uint64_t Bits() const { return bits_; }
    static constexpr TDaysOfWeek FromBits(std::uint64_t bits) {
        TDaysOfWeek days;
        days.bits_ = static_cast<std::uint8_t>(bits & 0x7F);
        return days;
    }

private:
    std::uint8_t bits_ = 0;
};

// The type information of TDayOfWeekName and of TDaysOfWeek as a set of it, for the
// controls that publish them.
struct TTypeInfo;
const TTypeInfo* DayOfWeekTypeInfo();
const TTypeInfo* DaysOfWeekTypeInfo();

inline constexpr TDateTime NullDate = 0;
// The two-digit year window: from the current year - 60 to the current year + 39.
extern unsigned char CenturyOffset;
// The short date format writes four-digit years (set at start-up, see InitDateUtil).
extern bool FourDigitYear;
// Sets FourDigitYear from ShortDateFormat; runs at start-up and may run again.
void InitDateUtil();

// --- Calendar facts
int DaysPerMonth(int AYear, int AMonth);
int CurrentYear();
int ExtractDay(TDateTime ADate);
int ExtractMonth(TDateTime ADate);
int ExtractYear(TDateTime ADate);
// Year 1..9999, month 1..12 and day within the month.
bool ValidDate(TDateTime ADate);
TDateTime CutTime(TDateTime ADate);
TDateTime Today();  // the layer's clock's date, without the time
TDateTime FirstDayOfNextMonth();
TDateTime FirstDayOfPrevMonth();
TDateTime LastDayOfPrevMonth();

// --- Arithmetic. Months and years keep the day where the new month has it and cut it
// to the month's last day where not (31 January + 1 month is 28 or 29 February); the
// time of day is kept. Every step goes along the time line, before 30 December 1899
// too (25 December 1899 06:00 plus an hour is 07:00 of that day). A result outside
// years 1..9999 raises EConvertError. A time without a date (day 0) stepped back over
// midnight wraps round to the evening instead of going to the day before.
TDateTime IncDate(TDateTime ADate, int Days, int Months, int Years);
TDateTime IncDay(TDateTime ADate, int Delta);
TDateTime IncMonth(TDateTime ADate, int Delta);
TDateTime IncYear(TDateTime ADate, int Delta);
TDateTime IncTime(TDateTime ATime, int Hours, int Minutes, int Seconds, int MSecs);
TDateTime IncHour(TDateTime ATime, int Delta);
TDateTime IncMinute(TDateTime ATime, int Delta);
TDateTime IncSecond(TDateTime ATime, int Delta);
TDateTime IncMSec(TDateTime ATime, int Delta);
// Whole years, months and days from the earlier to the later date; all 0 when either
// date is not valid (ValidDate), as for the day counts below.
void DateDiff(TDateTime Date1, TDateTime Date2, int& Days, int& Months, int& Years);
// The months of DateDiff, the days as a quarter, a half, three quarters or a whole
// month; 0 when either date is not valid.
double MonthsBetween(TDateTime Date1, TDateTime Date2);
// Both days counted; 0 when either date is not valid.
int DaysInPeriod(TDateTime Date1, TDateTime Date2);
// Both days counted; 0 when Date2 lies before Date1 or either date is not valid.
int DaysBetween(TDateTime Date1, TDateTime Date2);

// --- Formats
ux::TDateOrder GetDateOrder(const AnsiString& DateFormat);
// "DD/MM/YYYY" and its kin by the order of the short date format.
AnsiString DefDateFormat(bool FourDigitYear);
// The edit mask for DefDateFormat, e.g. "!99/99/9999;1;_" for blank character '_'.
AnsiString DefDateMask(char BlanksChar, bool FourDigitYear);
AnsiString FormatLongDate(TDateTime Value);
AnsiString FormatLongDateTime(TDateTime Value);
// The month 1..12 whose long name starts like Name over Len characters (any case).
int MonthFromName(const AnsiString& S, int MaxLen);
// A two-digit year placed in the century window; 100 and above unchanged.
int ExpandYear(int Year);

// --- Reading. An empty text is NullDate. In a far-east locale (SysLocale) whose short
// date format starts with an era ("gg") the words before the first digit are passed
// over, and where it names the weekday ("ddd") the words after the date too (up to
// the time's AM/PM designator, or its first digit where the time format starts with one). StrToDateFmt raises EConvertError
// ("'<text>' is not a valid date") for a text that names no existing date.
bool TryStrToDateFmt(const AnsiString& DateFormat, const AnsiString& S, TDateTime& Date);
TDateTime StrToDateFmt(const AnsiString& DateFormat, const AnsiString& S);
TDateTime StrToDateDef(const AnsiString& S, TDateTime Default);
TDateTime StrToDateFmtDef(const AnsiString& DateFormat, const AnsiString& S, TDateTime Default);
