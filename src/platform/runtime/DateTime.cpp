/*
 * Converts date-time values to and from calendar fields, packed file stamps and formatted text. A
 * value counts days from 30 December 1899, with the time of day as its fraction; before that day
 * the whole part is negative but the fraction still counts forward in magnitude. Decoding goes
 * through one split into day and milliseconds, so the date, time and weekday agree on rounding.
 * Formatting decodes the value once and then walks the format, entering the locale's formats where
 * it names them. The current time comes from a replaceable source shared by Now, Date and Time, or
 * from the system clock while none is set.
 */
#include "platform/runtime/DateTime.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <string>

#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/SysUtils.h"

namespace {

constexpr long kUnixEpochDay = 25569;  // 1 January 1970 as a day number
constexpr long kFirstDay = -693593;    // 1 January of year 1
constexpr long kLastDay = 2958465;     // 31 December 9999

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar.
long DaysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end; January and February
    // belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The adjustment makes the division round down for
    // negative years.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The fraction yields the days before each month counted from March: 0 for March, 155 / 5 = 31
    // for April, 1532 / 5 = 306 for January.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the distance from 1 March of year 0 to 1 January 1970. That January day has era 4
    // and doe 135080, and 584388 + 135080 - 719468 is 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

struct Civil { long year; unsigned month; unsigned day; };

Civil CivilFromDays(long z) {
    // Shifts the origin back to 1 March of year 0, undoing the last step of DaysFromCivil.
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last term keeps the final day of an era
    // in year 399: 146096 - 100 + 4 - 1 = 145999, and not 146000, which would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Gives January and February their calendar year back.
    return {static_cast<long>(yoe) + era * 400 + (m <= 2), m, d};
}

// A value split into its day number and the milliseconds of its time of day.
struct DayAndTime {
    bool valid = false;
    long day = 0;
    long msec = 0;
};

DayAndTime Split(TDateTime value) {
    DayAndTime out;
    // The spare day on each side admits times within the last and first days, such as 2958465.75.
    // Refusing infinities, NaN and far values first also keeps the cast to long in range.
    if (!std::isfinite(value) || value < kFirstDay - 1.0 || value > kLastDay + 1.0) return out;
    // Truncates toward zero, since the fraction is a magnitude: -1.25 is day -1 at 06:00, not day
    // -2.
    out.day = static_cast<long>(std::trunc(value));
    out.msec = std::lround(std::fabs(value - static_cast<double>(out.day)) * MSecsPerDay);
    if (out.msec >= MSecsPerDay) {  // rounds up to midnight: the next day, before the epoch too
        out.msec -= MSecsPerDay;
        ++out.day;
    }
    // Tested after the carry, so a moment that rounds up to midnight after 31 December 9999 is
    // invalid.
    out.valid = out.day >= kFirstDay && out.day <= kLastDay;
    return out;
}

std::function<TDateTime()>& NowSource() {
    // Built on first use, so it can be called while other static objects are still being set up.
    // An empty function means the system clock.
    static std::function<TDateTime()> source;
    return source;
}

TDateTime LocalClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm_year counts from 1900 and tm_mon from 0. A leap second, reported as 60, is held at 59
    // because EncodeTime would throw on it.
    return EncodeDate(static_cast<unsigned short>(local.tm_year + 1900),
                      static_cast<unsigned short>(local.tm_mon + 1),
                      static_cast<unsigned short>(local.tm_mday)) +
           EncodeTime(static_cast<unsigned short>(local.tm_hour), static_cast<unsigned short>(local.tm_min),
                      static_cast<unsigned short>(std::min(local.tm_sec, 59)),
                      static_cast<unsigned short>(now.tv_nsec / 1000000));
}

}  // namespace

bool IsLeapYear(int Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int DaysInAMonth(int Year, int Month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // With 0 days, a bad month makes TryEncodeDate refuse any day, so that function has no month
    // test of its own.
    if (Month < 1 || Month > 12) return 0;
    return kDays[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

bool TryEncodeDate(unsigned short Year, unsigned short Month, unsigned short Day, TDateTime& Date) {
    // Date keeps its former value on failure.
    if (Year < 1 || Year > 9999 || Day < 1 || Day > DaysInAMonth(Year, Month)) return false;
    Date = static_cast<double>(DaysFromCivil(Year, Month, Day) + kUnixEpochDay);
    return true;
}

TDateTime EncodeDate(unsigned short Year, unsigned short Month, unsigned short Day) {
    TDateTime date = 0;
    if (!TryEncodeDate(Year, Month, Day, date)) throw EConvertError(SDateEncodeError);
    return date;
}

bool TryEncodeTime(unsigned short Hour, unsigned short Min, unsigned short Sec, unsigned short MSec,
                   TDateTime& Time) {
    // 24:00 is refused; midnight is hour 0 of the following day.
    if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
    // 18:00 makes 64800000 milliseconds, and the division by the length of a day gives 0.75.
    Time = ((Hour * 60 + Min) * 60 + Sec) * 1000.0 + MSec;
    Time /= MSecsPerDay;
    return true;
}

TDateTime EncodeTime(unsigned short Hour, unsigned short Min, unsigned short Sec, unsigned short MSec) {
    TDateTime time = 0;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, time)) throw EConvertError(STimeEncodeError);
    return time;
}

void DecodeDate(TDateTime Date, unsigned short& Year, unsigned short& Month, unsigned short& Day) {
    const DayAndTime split = Split(Date);
    // An invalid value yields 0 for all three fields, which no real date does, so callers can test
    // the year.
    Year = Month = Day = 0;
    if (!split.valid) return;
    const Civil c = CivilFromDays(split.day - kUnixEpochDay);
    Year = static_cast<unsigned short>(c.year);
    Month = static_cast<unsigned short>(c.month);
    Day = static_cast<unsigned short>(c.day);
}

void DecodeTime(TDateTime Time, unsigned short& Hour, unsigned short& Min, unsigned short& Sec,
                unsigned short& MSec) {
    const DayAndTime split = Split(Time);
    // An invalid value reads as 0:00:00.000, the same as midnight; only DecodeDate tells them
    // apart.
    Hour = Min = Sec = MSec = 0;
    if (!split.valid) return;
    Hour = static_cast<unsigned short>(split.msec / 3600000);
    Min = static_cast<unsigned short>(split.msec / 60000 % 60);
    Sec = static_cast<unsigned short>(split.msec / 1000 % 60);
    MSec = static_cast<unsigned short>(split.msec % 1000);
}

// Returns 1 for Sunday to 7 for Saturday: day 0 gives (-1 + 7) % 7 + 1 = 7. Adding 7 corrects the
// negative remainders of early days. The result is in 1..7 for an invalid value too, so it can
// index the day names.
int DayOfWeek(TDateTime Date) {
    const DayAndTime split = Split(Date);
    // day 0, 30 December 1899, was a Saturday
    return static_cast<int>(((split.day - 1) % 7 + 7) % 7) + 1;
}

TDateTime Now() { return NowSource() ? NowSource()() : LocalClock(); }
TDateTime Date() { return std::trunc(Now()); }
TDateTime Time() {
    // Reads the clock once, so that both parts of the subtraction belong to the same instant.
    const TDateTime now = Now();
    return now - std::trunc(now);
}

// Turns a value into a plain count of days in which later is always greater and differences are
// true durations. -1.25, day -1 at 06:00, becomes -1 + 0.25 = -0.75. From day 0 on, both counts
// are equal.
double fw::DateTimeToTimeLine(TDateTime Value) {
    if (!std::isfinite(Value) || Value >= 0) return Value;
    const double day = std::trunc(Value);
    return day + (day - Value);
}

TDateTime fw::TimeLineToDateTime(double Days) {
    if (!std::isfinite(Days) || Days >= 0) return Days;
    // Rounds down, unlike the truncation in the other direction: -0.75 lies in day -1 with time
    // 0.25, which gives -1.25 again.
    const double day = std::floor(Days);
    const double time = Days - day;
    // A moment a hair before midnight has a time of day that rounds to a whole day
    // once it stands behind the day number: that is the midnight ending the day, not
    // the one a day earlier.
    if (day - time <= day - 1) return day + 1;
    return day - time;
}

// Replaces the clock behind Now, Date and Time; an empty function brings the system clock back.
void fw::SetNowSource(std::function<TDateTime()> source) { NowSource() = std::move(source); }

namespace {

// Writes one date-time format into out; nested formats (c, ddddd, t, ...) recurse.
class DateTimeWriter {
public:
    // An invalid value leaves all fields 0, and the formatting below has to cope with month 0.
    explicit DateTimeWriter(TDateTime value) : value_(value) {
        DecodeDate(value, year_, month_, day_);
        DecodeTime(value, hour_, minute_, second_, msec_);
    }

    void Write(const std::string& format, std::string& out, int depth = 0) {
        // The caller's format has depth 0 and two nested levels are written; anything deeper adds
        // no text, which ends the recursion.
        if (depth > 2) return;  // a locale format naming itself
        char lastToken = 0;
        std::size_t i = 0;
        while (i < format.size()) {
            const char c = format[i];
            char token = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (c == '"' || c == '\'') {
                const std::size_t close = format.find(c, i + 1);
                // A literal without its closing quote runs to the end of the format.
                out.append(format, i + 1, (close == std::string::npos ? format.size() : close) - i - 1);
                i = close == std::string::npos ? format.size() : close + 1;
                continue;
            }
            const int count = RunLength(format, i);
            // An M run right after the hours means minutes: "hh:mm" gives minutes, "hh:nn mm" ends
            // with the month. Separators do not break the link, because only letters are
            // remembered in lastToken.
            if (token == 'M' && lastToken == 'H') token = 'N';
            if (token >= 'A' && token <= 'Z') lastToken = token;
            switch (token) {
            // One or two letters give the last two digits of the year, three or more give four
            // digits.
            case 'Y': out += count <= 2 ? TwoDigits(year_ % 100) : Digits(year_, 4); break;
            case 'M': WriteMonth(count, out); break;
            case 'D': WriteDay(count, out, depth); break;
            // The marker stands behind the hours, so the rest of this format is searched before
            // the hour is written.
            case 'H': out += Digits(TwelveHourClock(format, i) ? Hour12() : hour_, count >= 2 ? 2 : 1); break;
            case 'N': out += Digits(minute_, count >= 2 ? 2 : 1); break;
            case 'S': out += Digits(second_, count >= 2 ? 2 : 1); break;
            case 'Z': out += Digits(msec_, count >= 2 ? 3 : 1); break;
            case 'T': Write((count >= 2 ? LongTimeFormat : ShortTimeFormat).str(), out, depth + 1); break;
            case 'C':
                Write(ShortDateFormat.str(), out, depth + 1);
                // At exactly midnight the general format shows the date alone.
                if (hour_ || minute_ || second_ || msec_) {
                    out += ' ';
                    Write(LongTimeFormat.str(), out, depth + 1);
                }
                break;
            case 'A': {
                const std::size_t used = WriteAmPm(format, i, out);
                if (used > 0) {
                    i += used;
                    // The marker is longer than the run of A's in count, so the common step at the
                    // end of the loop must be skipped.
                    continue;
                }
                out.append(static_cast<std::size_t>(count), c);
                break;
            }
            case '/': out += DateSeparator; break;
            case ':': out += TimeSeparator; break;
            default: out.append(static_cast<std::size_t>(count), c); break;
            }
            i += static_cast<std::size_t>(count);
        }
    }

private:
    // How many times the letter at i repeats (case-insensitively); 1 for other characters.
    static int RunLength(const std::string& format, std::size_t i) {
        // The cast matters: toupper is undefined for negative values, which bytes from 0x80 up are
        // where char is signed.
        const auto upper = [](char ch) { return std::toupper(static_cast<unsigned char>(ch)); };
        if (!std::isalpha(static_cast<unsigned char>(format[i]))) return 1;
        std::size_t j = i + 1;
        while (j < format.size() && upper(format[j]) == upper(format[i])) ++j;
        return static_cast<int>(j - i);
    }

    static bool StartsWithNoCase(const std::string& s, std::size_t at, const char* word) {
        // The word must be given in lower case, since only the text is folded.
        for (std::size_t k = 0; word[k]; ++k) {
            if (at + k >= s.size()) return false;
            if (std::tolower(static_cast<unsigned char>(s[at + k])) != word[k]) return false;
        }
        return true;
    }

    // An am/pm marker anywhere behind the hours (outside literals) means a 12-hour clock.
    static bool TwelveHourClock(const std::string& format, std::size_t from) {
        for (std::size_t i = from; i < format.size(); ++i) {
            if (format[i] == '"' || format[i] == '\'') {
                const std::size_t close = format.find(format[i], i + 1);
                // An unclosed literal swallows the rest of the format, so no marker can follow.
                if (close == std::string::npos) return false;
                i = close;
            } else if (StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p") ||
                       StartsWithNoCase(format, i, "ampm")) {
                return true;
            }
        }
        return false;
    }

    // Writes the marker at i; returns how many format characters it took (0: none there).
    std::size_t WriteAmPm(const std::string& format, std::size_t i, std::string& out) const {
        const bool pm = hour_ >= 12;
        if (StartsWithNoCase(format, i, "am/pm")) {
            // In "am/pm" the second half starts at offset 3, so "AM/PM" at 15:00 writes "PM" and
            // "am/pm" writes "pm".
            const std::size_t at = pm ? i + 3 : i;  // copy the letter case of the format
            out += format[at];
            out += format[at + 1];
            return 5;
        }
        if (StartsWithNoCase(format, i, "a/p")) {
            out += format[pm ? i + 2 : i];
            return 3;
        }
        if (StartsWithNoCase(format, i, "ampm")) {
            // This form alone takes its text from the locale's strings and not from the format.
            out += (pm ? TimePMString : TimeAMString).str();
            return 4;
        }
        return 0;
    }

    void WriteMonth(int count, std::string& out) const {
        // An invalid date writes its month as 0 in digits. The names are indexed from 1, so the
        // range test below leaves them out for month 0.
        if (count <= 2) out += Digits(month_, count);
        else if (month_ >= 1 && month_ <= 12)
            out += (count == 3 ? ShortMonthNames[month_] : LongMonthNames[month_]).str();
    }

    void WriteDay(int count, std::string& out, int depth) {
        // Taken from the value itself, because the decoded fields hold no weekday.
        const int weekday = DayOfWeek(value_);
        switch (count) {
        case 1: case 2: out += Digits(day_, count); break;
        case 3: out += ShortDayNames[weekday].str(); break;
        case 4: out += LongDayNames[weekday].str(); break;
        case 5: Write(ShortDateFormat.str(), out, depth + 1); break;
        default: Write(LongDateFormat.str(), out, depth + 1); break;
        }
    }

    int Hour12() const {
        // Midnight and noon both show as 12, and 13 shows as 1.
        const int h = hour_ % 12;
        return h == 0 ? 12 : h;
    }

    static std::string Digits(int value, int minDigits) {
        std::string s = std::to_string(value);
        // Pads with zeros but never cuts: 2024 with a minimum of 2 stays "2024".
        if (static_cast<int>(s.size()) < minDigits) s.insert(0, static_cast<std::size_t>(minDigits) - s.size(), '0');
        return s;
    }
    static std::string TwoDigits(int value) { return Digits(value, 2); }

    TDateTime value_;
    unsigned short year_ = 0, month_ = 0, day_ = 0;
    unsigned short hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0;
};

}  // namespace

AnsiString FormatDateTime(const AnsiString& Format, TDateTime DateTime) {
    std::string out;
    DateTimeWriter(DateTime).Write(Format.str(), out);
    return AnsiString(std::move(out));
}

AnsiString DateToStr(TDateTime Date) { return FormatDateTime("ddddd", Date); }
AnsiString TimeToStr(TDateTime Time) { return FormatDateTime("tt", Time); }
AnsiString DateTimeToStr(TDateTime DateTime) { return FormatDateTime("c", DateTime); }

std::int32_t DateTimeToFileDate(TDateTime DateTime) {
    unsigned short y, mo, d, h, mi, s, ms;
    DecodeDate(DateTime, y, mo, d);
    DecodeTime(DateTime, h, mi, s, ms);
    // The year has 7 bits, so 1980 + 127 = 2107 is the last that fits. An invalid value decodes to
    // year 0 and also returns 0.
    if (y < 1980 || y > 2107) return 0;
    // Packed as unsigned because years from 2044 on reach the top bit, which makes the returned
    // number negative. Seconds are stored halved, so 59 comes back as 58, and milliseconds are
    // lost.
    const std::uint32_t stamp = (static_cast<std::uint32_t>(y - 1980) << 25) | (std::uint32_t{mo} << 21) |
                                (std::uint32_t{d} << 16) | (std::uint32_t{h} << 11) |
                                (std::uint32_t{mi} << 5) | (std::uint32_t{s} / 2);
    return static_cast<std::int32_t>(stamp);
}

TDateTime FileDateToDateTime(std::int32_t FileDate) {
    // Unsigned again, so that shifting a negative stamp down does not bring in copies of the sign
    // bit.
    const auto stamp = static_cast<std::uint32_t>(FileDate);
    TDateTime date = 0, time = 0;
    // The bit fields can hold impossible values such as month 15 or hour 31, so both parts are
    // checked. The 0 that DateTimeToFileDate returns for years out of range has month 0 and raises
    // the error here.
    const bool ok =
        TryEncodeDate(static_cast<unsigned short>((stamp >> 25) + 1980), static_cast<unsigned short>((stamp >> 21) & 0xF),
                      static_cast<unsigned short>((stamp >> 16) & 0x1F), date) &&
        TryEncodeTime(static_cast<unsigned short>((stamp >> 11) & 0x1F), static_cast<unsigned short>((stamp >> 5) & 0x3F),
                      static_cast<unsigned short>((stamp & 0x1F) * 2), 0, time);
    if (!ok) throw EConvertError(SDateEncodeError);
    // Plain addition is right because dates from 1980 on are positive, where the fraction runs
    // forward.
    return date + time;
}
