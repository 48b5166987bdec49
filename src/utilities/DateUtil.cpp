/*
 * Calculates with calendar dates and reads them from text, on day counts whose fraction is the
 * time of day. Decode splits a date into year, month and day; the stepping functions change those
 * parts or move along a continuous time line, and CalendarDate refuses results outside the
 * calendar. Reading goes through TryStrToDateFmt, which tries fixed columns first and free-form
 * numbers second, with throwing and defaulting forms wrapped around it. The global formats,
 * separator and CenturyOffset are consulted at each call, so changing them changes later results.
 */
#include "utilities/DateUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/SysUtils.h"

// How many years before the current one the window for two-digit years begins; 0 keeps such years
// in the current century. ExpandYear applies it.
unsigned char CenturyOffset = 60;
bool FourDigitYear = false;

const TTypeInfo* DayOfWeekTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo("TDayOfWeekName", {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"});
    return info;
}

const TTypeInfo* DaysOfWeekTypeInfo() {
    static const TTypeInfo* info = MakeSetTypeInfo("TDaysOfWeek", DayOfWeekTypeInfo());
    return info;
}

// Takes a snapshot: after a change of ShortDateFormat this must run again for FourDigitYear to
// follow.
void InitDateUtil() { FourDigitYear = ShortDateFormat.UpperCase().Pos("YYYY") > 0; }

namespace {

struct Ymd {
    int y = 0, m = 0, d = 0;
};

Ymd Decode(TDateTime date) {
    unsigned short y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return {y, m, d};
}

// The month is tested before DaysPerMonth is asked about it. The negative marks used by the
// readers fail here too, so they need no test of their own.
bool FitsCalendar(int y, int m, int d) { return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysPerMonth(y, m); }

// Before day 0 the fraction still counts forward within its day: -1.25 is day -1 at 06:00, and
// this gives 0.25.
TDateTime TimeOfDay(TDateTime date) { return std::fabs(date - static_cast<double>(Trunc(date))); }

// The date of a point on the time line, which must lie within years 1..9999.
TDateTime CalendarDate(double line) {
    const TDateTime date = fw::TimeLineToDateTime(line);
    if (!ValidDate(date)) throw EConvertError(SDateEncodeError);
    return date;
}

}  // namespace

// --- Calendar facts

int DaysPerMonth(int AYear, int AMonth) { return DaysInAMonth(AYear, AMonth); }

int CurrentYear() { return Decode(Date()).y; }

int ExtractDay(TDateTime ADate) { return Decode(ADate).d; }
int ExtractMonth(TDateTime ADate) { return Decode(ADate).m; }
int ExtractYear(TDateTime ADate) { return Decode(ADate).y; }

bool ValidDate(TDateTime ADate) {
    // Infinities and NaN are turned away before decoding, which needs a finite number.
    if (!std::isfinite(ADate)) return false;
    const Ymd v = Decode(ADate);
    return FitsCalendar(v.y, v.m, v.d);
}

// Cutting towards zero stays on the same day for negative dates as well: -1.25 gives -1.
TDateTime CutTime(TDateTime ADate) { return static_cast<double>(Trunc(ADate)); }
TDateTime Today() { return CutTime(Now()); }

TDateTime FirstDayOfNextMonth() {
    Ymd v = Decode(Date());
    // December steps to 13, which becomes month 1 of the next year.
    if (++v.m > 12) {
        v.m = 1;
        ++v.y;
    }
    return EncodeDate(v.y, v.m, 1);
}

TDateTime FirstDayOfPrevMonth() {
    Ymd v = Decode(Date());
    if (--v.m < 1) {
        v.m = 12;
        --v.y;
    }
    return EncodeDate(v.y, v.m, 1);
}

TDateTime LastDayOfPrevMonth() {
    const Ymd v = Decode(Date());
    // One day before the first of this month, so month lengths and leap years need no handling.
    return EncodeDate(v.y, v.m, 1) - 1;
}

// --- Arithmetic

TDateTime IncDate(TDateTime ADate, int Days, int Months, int Years) {
    const Ymd v = Decode(ADate);
    // Summed in 64 bits so that extreme Years or Months cannot overflow before the range check.
    std::int64_t year = std::int64_t{v.y} + Years + Months / 12;
    // The remainder lies in -11..11, so a single correction by 12 is enough: February less 3
    // months is -1, which becomes November of the year before.
    int month = v.m + Months % 12;
    if (month < 1) {
        month += 12;
        --year;
    } else if (month > 12) {
        month -= 12;
        ++year;
    }
    // Must come before the narrowing casts and the month length lookup below.
    if (year < 1 || year > 9999) throw EConvertError(SDateEncodeError);
    const int y = static_cast<int>(year);
    // A day the target month lacks becomes its last day: 31 January plus one month is 28 or 29
    // February. Days are added only after this, so they count from the shortened date.
    const int day = std::min(v.d, DaysPerMonth(y, month));
    const TDateTime date = EncodeDate(static_cast<unsigned short>(y), static_cast<unsigned short>(month),
                                      static_cast<unsigned short>(day));
    // The encoded date is whole, so adding the forward-counting time of day gives a point on the
    // time line directly.
    return CalendarDate(date + Days + TimeOfDay(ADate));
}

// Added on the time line because a plain sum goes wrong across day 0: -1.25 is 06:00, but -1.25 +
// 2 is 0.75, which is 18:00.
TDateTime IncDay(TDateTime ADate, int Delta) { return CalendarDate(fw::DateTimeToTimeLine(ADate) + Delta); }
TDateTime IncMonth(TDateTime ADate, int Delta) { return IncDate(ADate, 0, Delta, 0); }
TDateTime IncYear(TDateTime ADate, int Delta) { return IncDate(ADate, 0, 0, Delta); }

TDateTime IncTime(TDateTime ATime, int Hours, int Minutes, int Seconds, int MSecs) {
    // Whole days are split off Hours, and the rest is summed as floating-point milliseconds, so
    // large arguments do not overflow an int. 26 hours give 1 day plus 7200000 / 86400000.
    const double step =
        Hours / 24 + (static_cast<double>(Hours % 24) * 3600000.0 + Minutes * 60000.0 + Seconds * 1000.0 + MSecs) /
                         static_cast<double>(MSecsPerDay);
    double line = fw::DateTimeToTimeLine(ATime) + step;
    // A time of day without a date (day 0) stays one: stepped back over midnight it
    // wraps round to the evening.
    if (line < 0 && ATime >= 0 && ATime < 1) line -= std::floor(line);
    return CalendarDate(line);
}

TDateTime IncHour(TDateTime ATime, int Delta) { return IncTime(ATime, Delta, 0, 0, 0); }
TDateTime IncMinute(TDateTime ATime, int Delta) { return IncTime(ATime, 0, Delta, 0, 0); }
TDateTime IncSecond(TDateTime ATime, int Delta) { return IncTime(ATime, 0, 0, Delta, 0); }
TDateTime IncMSec(TDateTime ATime, int Delta) { return IncTime(ATime, 0, 0, 0, Delta); }

void DateDiff(TDateTime Date1, TDateTime Date2, int& Days, int& Months, int& Years) {
    // Invalid dates leave all three results at zero.
    Years = Months = Days = 0;
    if (!ValidDate(Date1) || !ValidDate(Date2)) return;
    // Ordering the dates keeps the results from going negative; the parameters are copies, so the
    // caller's dates stay as they were.
    if (fw::DateTimeToTimeLine(Date1) > fw::DateTimeToTimeLine(Date2)) std::swap(Date1, Date2);
    const Ymd a = Decode(Date1);
    const Ymd b = Decode(Date2);
    Years = b.y - a.y;
    if (b.m < a.m) {
        Months += 12;
        --Years;
    }
    Months += b.m - a.m;
    if (b.d < a.d) {
        // Borrows the length of the earlier date's month: from 20 January to 5 March is 2 months
        // less one, and 31 + 5 - 20 = 16 days.
        Days += DaysPerMonth(a.y, a.m);
        // With no month to borrow from, a year is broken up: 20 May 2023 to 5 May 2024 gives 0
        // years, 11 months and 16 days.
        if (Months == 0) {
            --Years;
            Months = 11;
        } else {
            --Months;
        }
    }
    Days += b.d - a.d;
}

double MonthsBetween(TDateTime Date1, TDateTime Date2) {
    int days = 0, months = 0, years = 0;
    DateDiff(Date1, Date2, days, months, years);
    double fraction = 0;
    // Left-over days are rounded to quarter months, largest limit first: 1 month and 16 days count
    // as 1.75, and 21 days or more as a full month.
    if (days >= 21) fraction = 1;
    else if (days >= 15) fraction = 0.75;
    else if (days >= 7) fraction = 0.5;
    else if (days >= 2) fraction = 0.25;
    return years * 12.0 + months + fraction;
}

int DaysInPeriod(TDateTime Date1, TDateTime Date2) {
    if (!ValidDate(Date1) || !ValidDate(Date2)) return 0;
    // Counts both end days in either order, so a date with itself gives 1.
    return static_cast<int>(std::llabs(Trunc(Date2) - Trunc(Date1))) + 1;
}

int DaysBetween(TDateTime Date1, TDateTime Date2) {
    if (!ValidDate(Date1) || !ValidDate(Date2)) return 0;
    const std::int64_t n = Trunc(Date2) - Trunc(Date1) + 1;
    // Also counts both ends, but order matters: when Date2 is earlier the result is 0.
    return n < 0 ? 0 : static_cast<int>(n);
}

// --- Formats

ux::TDateOrder GetDateOrder(const AnsiString& DateFormat) {
    // The first day, era, year or month letter settles the order; other characters are passed
    // over, and a format with none of them counts as day first.
    for (int i = 1; i <= DateFormat.Length(); ++i) {
        switch (DateFormat[i]) {
        case 'D': case 'd': return ux::doDMY;
        case 'E': case 'e': case 'Y': case 'y': return ux::doYMD;
        case 'M': case 'm': return ux::doMDY;
        default: break;
        }
    }
    return ux::doDMY;
}

AnsiString DefDateFormat(bool FourDigits) {
    switch (GetDateOrder(ShortDateFormat)) {
    case ux::doMDY: return FourDigits ? "MM/DD/YYYY" : "MM/DD/YY";
    case ux::doYMD: return FourDigits ? "YYYY/MM/DD" : "YY/MM/DD";
    case ux::doDMY: break;
    }
    return FourDigits ? "DD/MM/YYYY" : "DD/MM/YY";
}

AnsiString DefDateMask(char BlanksChar, bool FourDigits) {
    AnsiString mask = "!99/99/99;1;";
    // Only the year-first order puts the four-digit group in front; both other orders share one
    // mask.
    if (FourDigits) mask = GetDateOrder(ShortDateFormat) == ux::doYMD ? "!9999/99/99;1;" : "!99/99/9999;1;";
    return mask + BlanksChar;
}

AnsiString FormatLongDate(TDateTime Value) { return FormatDateTime(LongDateFormat, Value).TrimRight(); }

AnsiString FormatLongDateTime(TDateTime Value) {
    if (Value == NullDate) return AnsiString();
    // The blank before the time is supplied here, since FormatLongDate trims its end.
    return FormatLongDate(Value) + FormatDateTime(" tt", Value);
}

int MonthFromName(const AnsiString& S, int MaxLen) {
    if (S.IsEmpty()) return 0;
    const AnsiString wanted = S.SubString(1, MaxLen);
    for (int m = 1; m <= 12; ++m) {
        // Both sides are cut to MaxLen and the first match wins: with English names, "Ma" at
        // length 2 finds March, never May.
        if (LongMonthNames[m].SubString(1, MaxLen).AnsiCompareIC(wanted) == 0) return m;
    }
    return 0;
}

int ExpandYear(int Year) {
    if (Year >= 100) return Year;
    // In 2024 with an offset of 60 the window starts at 1964: 70 becomes 1970 and stays, while 30
    // becomes 1930, falls before the window and moves to 2030.
    const int window = CurrentYear() - CenturyOffset;
    Year += (window / 100) * 100;
    if (CenturyOffset > 0 && Year < window) Year += 100;
    return Year;
}

// --- Reading

namespace {

// Marks for fields without a usable number. They are negative so that they cannot be mistaken for
// digits read.
constexpr int kAbsent = -2;
constexpr int kBlank = -1;
constexpr int kBad = -3;

// The characters of S standing under the first run of Letter in the (upper-cased)
// format; kAbsent when the format has no such letter or the text ends before it.
bool FieldText(const AnsiString& format, const AnsiString& s, char letter, AnsiString& out) {
    // Format and text are matched by column: under DD/MM/YYYY the text "05/1" gives "1" for the
    // month and nothing for the year.
    const int start = format.Pos(AnsiString(letter));
    if (start == 0) return false;
    out = AnsiString();
    for (int i = start; i <= format.Length() && format[i] == letter; ++i) {
        if (i <= s.Length()) out += s[i];
    }
    return !out.IsEmpty();
}

int FieldNumber(const AnsiString& text) {
    int value = 0;
    bool digits = false;
    for (int i = 1; i <= text.Length(); ++i) {
        const char c = text[i];
        // Blanks count for nothing wherever they stand, so a half-filled field such as "5 " reads
        // as 5.
        if (c == ' ') continue;
        if (c < '0' || c > '9') return kBad;
        value = value * 10 + (c - '0');
        digits = true;
    }
    return digits ? value : kBlank;
}

bool ReadMasked(const AnsiString& dateFormat, const AnsiString& s, int& y, int& m, int& d) {
    const AnsiString format = dateFormat.UpperCase();
    // A longer text would have characters under no format column, and they would go unnoticed.
    if (s.Length() > format.Length()) return false;
    AnsiString text;
    // The month has no default: if it is missing, the date is refused.
    m = kAbsent;
    if (format.Pos("MMM") > 0) {
        if (FieldText(format, s, 'M', text)) {
            const AnsiString name = text.Trim();
            // The typed name may be shortened, since its own length limits the comparison. An
            // unknown name gives 0, which FitsCalendar refuses.
            m = name.IsEmpty() ? kBlank : MonthFromName(name, name.Length());
        }
    } else if (FieldText(format, s, 'M', text)) {
        m = FieldNumber(text);
    }
    // A missing day becomes 1 and a missing year the current one, so "03/2024" under MM/YYYY is 1
    // March 2024. Characters in the separator columns are not checked.
    d = FieldText(format, s, 'D', text) ? FieldNumber(text) : 1;
    y = FieldText(format, s, 'Y', text) ? FieldNumber(text) : CurrentYear();
    // The guard keeps ExpandYear from turning a negative mark into a plausible year.
    if (y >= 0) y = ExpandYear(y);
    return FitsCalendar(y, m, d);
}

// A cursor over the text for the free reader. It holds a reference, so the text must outlive it;
// pos is the 1-based next character.
struct Scanner {
    const AnsiString& s;
    int pos = 1;

    void Blanks() {
        while (pos <= s.Length() && s[pos] == ' ') ++pos;
    }
    bool Char(char c) {
        // Blanks are consumed even when the character then fails to match.
        Blanks();
        if (pos <= s.Length() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // At most four significant digits: reading stops before a further digit once the
    // value has reached 1000.
    bool Number(int& value) {
        Blanks();
        const int start = pos;
        value = 0;
        // So "20245" gives 2024 and leaves the 5 to be read next.
        while (pos <= s.Length() && s[pos] >= '0' && s[pos] <= '9' && value < 1000) {
            value = value * 10 + (s[pos] - '0');
            ++pos;
        }
        return pos > start;
    }
    bool AtEnd() const { return pos > s.Length(); }
    bool AtDigit() const { return !AtEnd() && s[pos] >= '0' && s[pos] <= '9'; }
    bool AtWordNoCase(const AnsiString& word) const {
        // An empty designator must not match, or ToAmPm would stop at every position.
        return !word.IsEmpty() && s.SubString(pos, word.Length()).AnsiCompareIC(word) == 0;
    }
    void ToDigit() {
        while (!AtEnd() && !AtDigit()) ++pos;
    }
    // Whole words (and the blanks behind them) up to the AM or PM designator.
    void ToAmPm() {
        Blanks();
        // Each round passes one whole word, so a designator inside a word is not noticed; without
        // one the scan runs to the end.
        while (!AtEnd() && !AtWordNoCase(TimeAMString) && !AtWordNoCase(TimePMString)) {
            while (!AtEnd() && s[pos] != ' ') ++pos;
            Blanks();
        }
    }
};

// Far-east short date formats may put an era name before the date ("gg yyyy/mm/dd")
// and a weekday name after it ("yyyy/mm/dd ddd"): the reader passes over them. (Our
// texts have one byte per character, so there are no double-byte characters to pass.)
bool EraBeforeDates() { return SysLocale.FarEast && ShortDateFormat.SubString(1, 1).LowerCase() == "g"; }
bool WeekdayAfterDates() { return SysLocale.FarEast && ShortDateFormat.LowerCase().Pos("ddd") > 0; }

bool ReadFree(const AnsiString& dateFormat, const AnsiString& s, int& y, int& m, int& d) {
    const ux::TDateOrder order = GetDateOrder(dateFormat);
    Scanner in{s};
    if (EraBeforeDates()) in.ToDigit();
    int n1 = 0, n2 = 0, n3 = 0;
    if (!in.Number(n1) || !in.Char(DateSeparator) || !in.Number(n2)) return false;
    if (in.Char(DateSeparator)) {
        if (!in.Number(n3)) return false;
        switch (order) {
        case ux::doMDY: m = n1, d = n2, y = n3; break;
        case ux::doDMY: d = n1, m = n2, y = n3; break;
        case ux::doYMD: y = n1, m = n2, d = n3; break;
        }
        y = ExpandYear(y);
        // One separator behind the third number is tolerated.
        in.Char(DateSeparator);
    } else {
        y = CurrentYear();
        // With two numbers the year is the current one, and only day-first order puts the day in
        // front: "3/5" is 3 May there and 5 March otherwise.
        if (order == ux::doDMY) d = n1, m = n2;
        else m = n1, d = n2;
    }
    if (WeekdayAfterDates()) {
        // The time, when one follows, starts with a digit or with the designator.
        if (!ShortTimeFormat.IsEmpty() && ShortTimeFormat[1] >= '0' && ShortTimeFormat[1] <= '9') in.ToDigit();
        else in.ToAmPm();
    }
    in.Blanks();
    // Anything left over, such as a time, makes the text invalid.
    return in.AtEnd() && FitsCalendar(y, m, d);
}

}  // namespace

bool TryStrToDateFmt(const AnsiString& DateFormat, const AnsiString& S, TDateTime& Date) {
    // Empty text is a valid entry meaning no date, so it succeeds with NullDate.
    if (S.IsEmpty()) {
        Date = NullDate;
        return true;
    }
    int y = 0, m = 0, d = 0;
    // Unpadded text such as "5/3/2024" fails under DD/MM/YYYY, as "5/" is no number, and then gets
    // its chance in the free reader. Either reader succeeds only with fields in calendar range, so
    // the casts below lose nothing.
    if (!ReadMasked(DateFormat, S, y, m, d) && !ReadFree(DateFormat, S, y, m, d)) return false;
    return TryEncodeDate(static_cast<unsigned short>(y), static_cast<unsigned short>(m),
                         static_cast<unsigned short>(d), Date);
}

TDateTime StrToDateFmt(const AnsiString& DateFormat, const AnsiString& S) {
    TDateTime date = NullDate;
    if (!TryStrToDateFmt(DateFormat, S, date)) throw EConvertError(AnsiString::Format(SInvalidDate, S.c_str()));
    return date;
}

TDateTime StrToDateFmtDef(const AnsiString& DateFormat, const AnsiString& S, TDateTime Default) {
    TDateTime date = NullDate;
    // Default is used only for unreadable text and loses its time of day; empty text gives
    // NullDate instead.
    if (!TryStrToDateFmt(DateFormat, S, date)) return CutTime(Default);
    return date;
}

TDateTime StrToDateDef(const AnsiString& S, TDateTime Default) { return StrToDateFmtDef(ShortDateFormat, S, Default); }
