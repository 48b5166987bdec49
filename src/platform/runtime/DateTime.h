#pragma once
// Dates and times as the framework counts them: TDateTime is a double holding days
// since 30 December 1899 in its integer part and the time of day in its fraction.
// A value before that day keeps the time as a positive fraction behind a negative
// day count (-1.25 is 29 December 1899, 06:00), so plain addition steps such values
// the wrong way: arithmetic goes over the time line (fw::DateTimeToTimeLine) and
// back. Years run from 1 to 9999.
//
// FormatDateTime letters (either case): d dd ddd dddd ddddd dddddd, m mm mmm mmmm
// (minutes when right after an hour), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c,
// am/pm a/p ampm (12-hour clock for the hours), / (DateSeparator), : (TimeSeparator),
// "..." and '...' literals; other characters are copied.
#include <cstdint>
#include <functional>

#include "platform/runtime/AnsiString.h"

using TDateTime = double;

inline constexpr int HoursPerDay = 24;
inline constexpr int MinsPerDay = 24 * 60;
inline constexpr int SecsPerDay = 24 * 60 * 60;
inline constexpr int MSecsPerDay = SecsPerDay * 1000;
// Days from 1 January of year 1 to 30 December 1899.
inline constexpr int DateDelta = 693594;

bool IsLeapYear(int Year);
// Days of Month (1..12) in Year; 0 for a month outside 1..12.
int DaysInAMonth(int Year, int Month);

// EConvertError ("Invalid argument to date encode") for a date that does not exist.
TDateTime EncodeDate(unsigned short Year, unsigned short Month, unsigned short Day);
bool TryEncodeDate(unsigned short Year, unsigned short Month, unsigned short Day, TDateTime& Date);
// EConvertError ("Invalid argument to time encode") unless Hour < 24, Min < 60,
// Sec < 60 and MSec < 1000.
TDateTime EncodeTime(unsigned short Hour, unsigned short Min, unsigned short Sec, unsigned short MSec);
bool TryEncodeTime(unsigned short Hour, unsigned short Min, unsigned short Sec, unsigned short MSec,
                   TDateTime& Time);

// The time is rounded to the millisecond first (23:59:59.9996 is midnight of the
// next day). A value outside years 1..9999, NaN or infinity decodes to all zeros.
void DecodeDate(TDateTime Date, unsigned short& Year, unsigned short& Month, unsigned short& Day);
void DecodeTime(TDateTime Time, unsigned short& Hour, unsigned short& Min, unsigned short& Sec,
                unsigned short& MSec);

// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime Date);

// The local clock (or the source a test installed).
TDateTime Now();
TDateTime Date();
TDateTime Time();

AnsiString FormatDateTime(const AnsiString& Format, TDateTime DateTime);
AnsiString DateToStr(TDateTime Date);      // ShortDateFormat
AnsiString TimeToStr(TDateTime Time);      // LongTimeFormat
AnsiString DateTimeToStr(TDateTime DateTime);  // "c": date, and the time unless midnight

// The packed file time stamp of the file system of the program's era (and of zip
// archives): bits 25..31 year - 1980, 21..24 month, 16..20 day, 11..15 hour,
// 5..10 minute, 0..4 seconds / 2. Dates outside 1980..2107 give 0.
std::int32_t DateTimeToFileDate(TDateTime DateTime);
// EConvertError for a stamp that names no valid date or time.
TDateTime FileDateToDateTime(std::int32_t FileDate);

namespace fw {
// The value as days on one straight time line: whole days since 30 December 1899 plus
// the time of day, so that a later moment is always a larger number (25 December
// 1899, 06:00, which is -5.25 as a TDateTime, is -4.75 here). From 30 December 1899
// on the two are the same; NaN and infinities pass unchanged.
double DateTimeToTimeLine(TDateTime Value);
// The TDateTime of a point on that line.
TDateTime TimeLineToDateTime(double Days);

// Replaces the clock behind Now/Date/Time (an empty function restores the local
// clock), so that tests and the simulated bench see a fixed or virtual time.
void SetNowSource(std::function<TDateTime()> source);
}  // namespace fw
