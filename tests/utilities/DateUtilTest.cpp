// The date utilities by tables: calendar facts, arithmetic across month ends and leap
// years, the two-digit year window and the reader of typed dates, with today fixed.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/SysUtils.h"
#include "utilities/DateUtil.h"

namespace {

// Runs the date utilities against a clock fixed by the fixture, so that results resting on today
// can be written down as constants. Dates are day counts held as doubles, with the time of day as
// the fraction; D builds whole days and At adds a time, before the epoch as well. Much of the
// checking is done by tables of input and wanted result, walked by a loop. Clock, format settings,
// locale and CenturyOffset are shared globals, so SetUp puts in known values and TearDown clears
// up what a test changed.
TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

// Today is 12 December 2026, 21:30; the program's settings (dd/mm/yyyy, '/').
class DateUtilTest : public ::testing::Test {
protected:
    // The clock is a function, not a stored value, so a test can swap it midway and TearDown drops
    // it. With CenturyOffset 60 and the year 2026 the two-digit window starts at 1966.
    void SetUp() override {
        ResetFormatSettings();
        fw::SetNowSource([] { return EncodeDate(2026, 12, 12) + EncodeTime(21, 30, 0, 0); });
        CenturyOffset = 60;
    }
    // InitDateUtil comes last because it derives FourDigitYear from ShortDateFormat, which
    // ResetFormatSettings has to restore first.
    void TearDown() override {
        fw::SetNowSource({});
        SysLocale = TSysLocale{};
        ResetFormatSettings();
        CenturyOffset = 60;
        InitDateUtil();
    }
};

TEST_F(DateUtilTest, CalendarFacts) {
    struct Leap {
        int year;
        bool leap;
        int february;
    };
    for (const Leap& c : std::vector<Leap>{{1900, false, 28}, {2000, true, 29}, {2023, false, 28}, {2024, true, 29},
                                           {2100, false, 28}, {1600, true, 29}}) {
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DaysPerMonth(c.year, 2), c.february) << c.year;
    }
    EXPECT_EQ(DaysPerMonth(2023, 4), 30);
    EXPECT_EQ(DaysPerMonth(2023, 12), 31);
    EXPECT_EQ(CurrentYear(), 2026);
    EXPECT_EQ(FirstDayOfNextMonth(), D(2027, 1, 1));
    EXPECT_EQ(FirstDayOfPrevMonth(), D(2026, 11, 1));
    EXPECT_EQ(LastDayOfPrevMonth(), D(2026, 11, 30));
    fw::SetNowSource([] { return EncodeDate(2024, 3, 5); });
    EXPECT_EQ(LastDayOfPrevMonth(), D(2024, 2, 29));
    fw::SetNowSource([] { return EncodeDate(2025, 1, 20); });
    EXPECT_EQ(FirstDayOfPrevMonth(), D(2024, 12, 1));
    const TDateTime withTime = D(2024, 2, 29) + 0.75;
    EXPECT_EQ(ExtractDay(withTime), 29);
    EXPECT_EQ(ExtractMonth(withTime), 2);
    EXPECT_EQ(ExtractYear(withTime), 2024);
    EXPECT_EQ(CutTime(withTime), D(2024, 2, 29));
    EXPECT_TRUE(ValidDate(withTime));
    // Day -693593 is 1 January of year 1 and day 2958465 is 31 December 9999, so both numbers fall
    // outside. NaN compares false with both limits, so a check for "too small or too large" would
    // let it through.
    EXPECT_FALSE(ValidDate(1e9));
    EXPECT_FALSE(ValidDate(-700000));
    EXPECT_FALSE(ValidDate(std::nan("")));
}

// A day the target month lacks becomes that month's last day; a day it has is kept. From 31 May
// 2023, 25 months are two years and one month, giving 30 June 2025, and 17 months back give 31
// December 2021.
TEST_F(DateUtilTest, MonthsAndYearsKeepTheDayWhereTheMonthHasIt) {
    struct Step {
        TDateTime from;
        int days, months, years;
        TDateTime want;
    };
    const double evening = 0.75;
    for (const Step& c : std::vector<Step>{
             {D(2023, 1, 31) + evening, 0, 1, 0, D(2023, 2, 28) + evening},
             {D(2024, 1, 31), 0, 1, 0, D(2024, 2, 29)},
             {D(2024, 3, 15), 0, -3, 0, D(2023, 12, 15)},
             {D(2024, 3, 31), 0, -1, 0, D(2024, 2, 29)},
             {D(2023, 12, 31), 0, 1, 0, D(2024, 1, 31)},
             {D(2023, 5, 31), 0, 25, 0, D(2025, 6, 30)},
             {D(2023, 5, 31), 0, -17, 0, D(2021, 12, 31)},
             {D(2024, 2, 29), 0, 0, 1, D(2025, 2, 28)},
             {D(2024, 2, 29), 0, 0, 4, D(2028, 2, 29)},
             {D(2024, 2, 28), 2, 0, 0, D(2024, 3, 1)},
             {D(2023, 2, 28), 1, 0, 0, D(2023, 3, 1)},
         }) {
        EXPECT_DOUBLE_EQ(IncDate(c.from, c.days, c.months, c.years), c.want)
            << DateToStr(c.from) << " " << c.days << "d " << c.months << "m " << c.years << "y";
    }
    EXPECT_DOUBLE_EQ(IncMonth(D(2023, 1, 31) + 0.5, 1), D(2023, 2, 28) + 0.5);
    EXPECT_DOUBLE_EQ(IncYear(D(2024, 2, 29), -1), D(2023, 2, 28));
    EXPECT_DOUBLE_EQ(IncDay(D(2024, 12, 31), 1), D(2025, 1, 1));
}

TEST_F(DateUtilTest, TimeSteps) {
    // 36 hours are 1.5 days, so noon on the 1st leads to the midnight that starts the 3rd. The
    // tolerance of 1e-9 day is about 0.09 ms, far below the smallest step tested.
    const TDateTime noon = D(2026, 1, 1) + 0.5;
    EXPECT_NEAR(IncHour(noon, 36), D(2026, 1, 3), 1e-9);
    EXPECT_NEAR(IncMinute(noon, 90), noon + 1.5 / 24, 1e-9);
    EXPECT_NEAR(IncSecond(noon, -30), noon - 30.0 / 86400, 1e-9);
    EXPECT_NEAR(IncMSec(noon, 500), noon + 0.5 / 86400, 1e-9);
    // Before the epoch's day the result takes a whole day more.
    EXPECT_NEAR(IncHour(0.25, -12), 0.75, 1e-9);
}

// A moment as the framework writes it: before 30 December 1899 the time of day is a
// positive fraction behind a negative day count.
TDateTime At(int y, int m, int d, int hour, int minute) {
    const TDateTime day = EncodeDate(y, m, d);
    const double time = (hour * 60 + minute) / 1440.0;
    // Moving the time away from zero keeps the day count whole: 25 December 1899 at 06:00 is -5 -
    // 0.25 = -5.25. Adding it would give -4.75, which reads as 18:00 on the 26th.
    return day < 0 ? day - time : day + time;
}

// Adding the step to the raw number fails here: 23:00 on 29 December 1899 is about -1.9583, and
// two hours more would give -1.875, which is 21:00 on the same day. The wanted result is 01:00 on
// the 30th, about 0.0417.
TEST_F(DateUtilTest, StepsBeforeTheEpochFollowTheTimeLine) {
    struct Step {
        const char* what;
        TDateTime got, want;
    };
    for (const Step& c : std::vector<Step>{
             {"an hour on", IncHour(At(1899, 12, 25, 6, 0), 1), At(1899, 12, 25, 7, 0)},
             {"hours back over midnight", IncHour(At(1899, 12, 25, 6, 0), -7), At(1899, 12, 24, 23, 0)},
             {"over the epoch's midnight", IncHour(At(1899, 12, 29, 23, 0), 2), At(1899, 12, 30, 1, 0)},
             {"minutes back over a month end", IncMinute(At(1800, 3, 1, 0, 30), -60), At(1800, 2, 28, 23, 30)},
             {"days over the epoch", IncDay(-5.25, 10), At(1900, 1, 4, 6, 0)},
             {"days back over the epoch", IncDay(At(1900, 1, 2, 6, 0), -5), At(1899, 12, 28, 6, 0)},
             {"a month back into 1899", IncMonth(At(1900, 1, 15, 6, 0), -1), At(1899, 12, 15, 6, 0)},
             {"a year out of 1899", IncYear(At(1899, 6, 30, 18, 0), 1), At(1900, 6, 30, 18, 0)},
             {"days back from the epoch's day after", IncDate(At(1899, 12, 31, 12, 0), -3, 0, 0),
              At(1899, 12, 28, 12, 0)},
             {"after the epoch as before", IncHour(At(2026, 1, 1, 12, 0), 36), At(2026, 1, 3, 0, 0)},
         }) {
        EXPECT_NEAR(c.got, c.want, 1e-9) << c.what << ": " << FormatDateTime("dd/mm/yyyy hh:nn", c.got).c_str()
                                         << " for " << FormatDateTime("dd/mm/yyyy hh:nn", c.want).c_str();
    }
}

// Steps that end at the midnight that starts 30 December 1899 (day 0) land on it, not
// two days before: from the evening of the 29th by a minute, a second or any count
// of milliseconds.
TEST_F(DateUtilTest, StepsEndingAtTheEpochsMidnightLandOnIt) {
    // One second before midnight on the 29th is about -1.99999. The closer to midnight, the nearer
    // the value comes to -2, and -2 itself means the start of the 28th, so rounding the wrong way
    // loses two days.
    const auto beforeMidnight = [](int msecs) { return -1.0 - (MSecsPerDay - msecs) / double(MSecsPerDay); };
    const auto shown = [](TDateTime t) { return std::string(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", t).c_str()); };
    const std::string midnight = "30/12/1899 00:00:00.000";
    EXPECT_EQ(shown(IncMinute(At(1899, 12, 29, 23, 59), 1)), midnight);
    EXPECT_EQ(shown(IncSecond(beforeMidnight(1000), 1)), midnight);
    // Fractions of 86400000 are often inexact in binary and round differently from one count to
    // the next, so a thousand counts are tried.
    for (int msecs = 1; msecs <= 1000; ++msecs) {
        const TDateTime got = IncMSec(beforeMidnight(msecs), msecs);
        ASSERT_EQ(shown(got), midnight) << msecs << " ms before midnight: " << got;
        // The text shows whole milliseconds, so this limit, under 0.1 microseconds, catches a
        // remainder the text would hide.
        ASSERT_LT(std::fabs(got), 1e-12) << msecs << " ms before midnight";
    }
}

TEST_F(DateUtilTest, YearsOutsideTheCalendarAreRefused) {
    const TDateTime today = D(2026, 12, 12) + 0.5;
    struct Refused {
        const char* what;
        int months, years;
    };
    // Cut to 16 bits, 65536 would become 0 and return today unchanged. From 2026, 7974 years reach
    // 10000 and -2026 reach year 0; 12 * 7973 + 1 months go one past December 9999. The largest
    // int would overflow when added to the year, and the smallest has no positive counterpart in
    // int.
    for (const Refused& c : std::vector<Refused>{{"65536 years (beyond 16 bits)", 0, 65536},
                                                 {"past 9999", 0, 7974},
                                                 {"before year 1", 0, -2026},
                                                 {"a month past December 9999", 12 * 7973 + 1, 0},
                                                 {"the most years there are", 0, 2147483647},
                                                 {"the fewest months there are", -2147483647 - 1, 0}}) {
        EXPECT_THROW(IncDate(today, 0, c.months, c.years), EConvertError) << c.what;
    }
    EXPECT_DOUBLE_EQ(IncYear(today, 7973), D(9999, 12, 12) + 0.5);
    EXPECT_DOUBLE_EQ(IncYear(today, -2025), At(1, 12, 12, 12, 0));

    // Days and times stepped past the calendar's first or last day.
    const TDateTime lastNoon = D(9999, 12, 31) + 0.5, firstNoon = At(1, 1, 1, 12, 0);
    struct Step {
        const char* what;
        std::function<TDateTime()> step;
    };
    // From noon, 12 hours (720 minutes, 43200 seconds, 43200000 ms) reach midnight. Past the end
    // that midnight already belongs to year 10000 and is refused; at the start it is the
    // calendar's first moment and allowed, so the backward rows go further, by 13 hours and 43201
    // seconds.
    for (const Step& c : std::vector<Step>{
             {"a day past 31 December 9999", [&] { return IncDay(lastNoon, 1); }},
             {"a day before 1 January of year 1", [&] { return IncDay(firstNoon, -1); }},
             {"days past the end by IncDate", [&] { return IncDate(lastNoon, 1, 0, 0); }},
             {"12 hours past the end", [&] { return IncHour(lastNoon, 12); }},
             {"13 hours before the start", [&] { return IncHour(firstNoon, -13); }},
             {"721 minutes past the end", [&] { return IncMinute(lastNoon, 721); }},
             {"43201 seconds before the start", [&] { return IncSecond(firstNoon, -43201); }},
             {"12 hours of milliseconds past the end", [&] { return IncMSec(lastNoon, 43200000); }},
             {"a date that is no number", [&] { return IncDay(std::nan(""), 1); }},
         }) {
        EXPECT_THROW(c.step(), EConvertError) << c.what;
    }
    EXPECT_DOUBLE_EQ(IncHour(lastNoon, 11), D(9999, 12, 31) + 23.0 / 24);
    EXPECT_DOUBLE_EQ(IncMinute(firstNoon, -720), D(1, 1, 1));
}

TEST_F(DateUtilTest, DifferencesBetweenDates) {
    struct Diff {
        TDateTime a, b;
        int days, months, years;
    };
    // Where the day difference is negative, it borrows the length of the earlier date's month.
    // From 31 January to 1 March: 1 - 31 = -30, plus 31 is 1, and the two months drop to one.
    for (const Diff& c : std::vector<Diff>{
             {D(2023, 1, 31), D(2023, 3, 1), 1, 1, 0},  // the borrow takes January's 31 days
             {D(2023, 3, 1), D(2023, 1, 31), 1, 1, 0},  // order does not matter
             {D(2024, 2, 29), D(2025, 2, 28), 28, 11, 0},  // borrows leap February's 29
             {D(2020, 5, 10), D(2026, 5, 10), 0, 0, 6},
             {D(2025, 12, 20), D(2026, 1, 5), 16, 0, 0},
             {D(2025, 11, 15), D(2026, 2, 14), 29, 2, 0},  // borrows November's 30
         }) {
        // Starting at -1 shows whether DateDiff really writes the three outputs, also where the
        // answer is 0.
        int days = -1, months = -1, years = -1;
        DateDiff(c.a, c.b, days, months, years);
        EXPECT_EQ(days, c.days) << DateToStr(c.a) << " " << DateToStr(c.b);
        EXPECT_EQ(months, c.months) << DateToStr(c.a) << " " << DateToStr(c.b);
        EXPECT_EQ(years, c.years) << DateToStr(c.a) << " " << DateToStr(c.b);
    }
    struct Months {
        TDateTime a, b;
        double want;
    };
    // Leftover days count in quarter months: in these rows 1 day adds nothing, 2 add 0.25, 9 add
    // 0.5, 15 add 0.75 and 21 a whole month.
    for (const Months& c : std::vector<Months>{{D(2026, 1, 1), D(2026, 2, 10), 1.5},
                                               {D(2026, 1, 1), D(2026, 1, 2), 0},
                                               {D(2026, 1, 1), D(2026, 1, 3), 0.25},
                                               {D(2026, 1, 1), D(2026, 1, 16), 0.75},
                                               {D(2026, 1, 1), D(2026, 1, 22), 1},
                                               {D(2025, 1, 1), D(2026, 2, 1), 13}}) {
        EXPECT_DOUBLE_EQ(MonthsBetween(c.a, c.b), c.want) << DateToStr(c.a) << " " << DateToStr(c.b);
    }
    // Both end days are counted, so two moments on the same day give 1, and 28 February to 1 March
    // 2024 gives 3 with the leap day. DaysBetween answers 0 when the dates are reversed, while
    // DaysInPeriod below still gives 3.
    EXPECT_EQ(DaysBetween(D(2024, 2, 28), D(2024, 2, 28) + 0.9), 1);
    EXPECT_EQ(DaysBetween(D(2024, 2, 28), D(2024, 3, 1)), 3);
    EXPECT_EQ(DaysBetween(D(2024, 3, 1), D(2024, 2, 28)), 0);
    // Dates that are no number or lie beyond the calendar have no days between them.
    EXPECT_EQ(DaysBetween(std::nan(""), D(2024, 3, 1)), 0);
    EXPECT_EQ(DaysBetween(D(2024, 3, 1), std::nan("")), 0);
    EXPECT_EQ(DaysBetween(D(2024, 3, 1), 1e19), 0);
    EXPECT_EQ(DaysBetween(-1e19, D(2024, 3, 1)), 0);
    EXPECT_EQ(DaysBetween(D(1, 1, 1), D(9999, 12, 31)), 3652059);
    EXPECT_EQ(DaysInPeriod(D(2024, 3, 1), D(2024, 2, 28)), 3);
    EXPECT_EQ(DaysInPeriod(D(2024, 3, 1), 1e9), 0);
    // One rule for every difference: a date that is no number or lies beyond the
    // calendar gives nothing between, whichever place it takes.
    for (const double bad : {std::nan(""), 1e300, -1e300, HUGE_VAL, 1e9}) {
        for (const bool first : {true, false}) {
            const TDateTime a = first ? bad : D(2024, 3, 1), b = first ? D(2024, 3, 1) : bad;
            int days = -1, months = -1, years = -1;
            DateDiff(a, b, days, months, years);
            EXPECT_TRUE(days == 0 && months == 0 && years == 0) << bad << " first " << first << ": " << years << " years " << months
                                                << " months " << days << " days";
            EXPECT_EQ(MonthsBetween(a, b), 0.0) << bad << " first " << first;
            EXPECT_EQ(DaysBetween(a, b), 0) << bad << " first " << first;
            EXPECT_EQ(DaysInPeriod(a, b), 0) << bad << " first " << first;
        }
    }
}

TEST_F(DateUtilTest, TwoDigitYearsFallInTheWindow) {
    struct Year {
        int typed, want;
    };
    // The window is the hundred years from 2026 - 60 = 1966 to 2065, so 66 becomes 1966 and 65
    // becomes 2065. Years from 100 up stay as typed.
    for (const Year& c : std::vector<Year>{{66, 1966}, {65, 2065}, {0, 2000}, {99, 1999}, {26, 2026}, {100, 100},
                                           {1850, 1850}}) {
        EXPECT_EQ(ExpandYear(c.typed), c.want) << c.typed;
    }
    // An offset of 0 switches the window off: the current century is simply put in front, giving
    // 2099 for 99. A window starting at 2026 would turn 5 into 2105.
    CenturyOffset = 0;
    EXPECT_EQ(ExpandYear(5), 2005);
    EXPECT_EQ(ExpandYear(99), 2099);
}

TEST_F(DateUtilTest, DateOrdersFormatsAndMasks) {
    // Letter case and the kind of separator do not matter, e counts as a year, and a format
    // without letters falls back to day, month, year.
    EXPECT_EQ(GetDateOrder("dd/mm/yyyy"), ux::doDMY);
    EXPECT_EQ(GetDateOrder("yyyy-MM-dd"), ux::doYMD);
    EXPECT_EQ(GetDateOrder("ee/mm/dd"), ux::doYMD);
    EXPECT_EQ(GetDateOrder("M/d/yy"), ux::doMDY);
    EXPECT_EQ(GetDateOrder("/.-"), ux::doDMY);
    struct Format {
        const char* shortFormat;
        bool four;
        const char* format;
        const char* mask;
    };
    for (const Format& c : std::vector<Format>{{"dd/mm/yyyy", true, "DD/MM/YYYY", "!99/99/9999;1;_"},
                                               {"dd/mm/yy", false, "DD/MM/YY", "!99/99/99;1;_"},
                                               {"m/d/yyyy", true, "MM/DD/YYYY", "!99/99/9999;1;_"},
                                               {"yyyy-mm-dd", true, "YYYY/MM/DD", "!9999/99/99;1;_"},
                                               {"yy-mm-dd", false, "YY/MM/DD", "!99/99/99;1;_"}}) {
        // The functions below read this global for the order of the parts, while the argument
        // chooses two or four year digits. Single letters are doubled and the result carries '/'
        // here, so yyyy-mm-dd gives YYYY/MM/DD.
        ShortDateFormat = c.shortFormat;
        EXPECT_EQ(DefDateFormat(c.four), c.format) << c.shortFormat;
        EXPECT_EQ(DefDateMask('_', c.four), c.mask) << c.shortFormat;
        InitDateUtil();
        EXPECT_EQ(FourDigitYear, c.four) << c.shortFormat;
    }
    // Case is ignored and a shortened name fits, but extra letters do not. Months count from 1,
    // which leaves 0 for no match or an empty name.
    EXPECT_EQ(MonthFromName("dec", 3), 12);
    EXPECT_EQ(MonthFromName("JUNE", 4), 6);
    EXPECT_EQ(MonthFromName("Ju", 2), 6);  // the first month that fits
    EXPECT_EQ(MonthFromName("Jux", 3), 0);
    EXPECT_EQ(MonthFromName("", 3), 0);
    EXPECT_EQ(FormatLongDateTime(NullDate), "");
    EXPECT_EQ(FormatLongDate(D(2026, 3, 1)), FormatDateTime(LongDateFormat, D(2026, 3, 1)));
}

// What the reader makes of typed texts; a want of -1 means refused.
struct Reading {
    const char* format;
    const char* text;
    // -1 is a day number too, 29 December 1899, so no row can expect that date.
    TDateTime want;
};

void ExpectReadings(const std::vector<Reading>& cases) {
    for (const Reading& c : cases) {
        TDateTime got = -99;
        const bool ok = TryStrToDateFmt(c.format, c.text, got);
        if (c.want == -1) {
            EXPECT_FALSE(ok) << c.format << " '" << c.text << "' read as " << DateToStr(got);
        } else {
            EXPECT_TRUE(ok) << c.format << " '" << c.text << "'";
            EXPECT_EQ(got, c.want) << c.format << " '" << c.text << "'";
        }
    }
}

TEST_F(DateUtilTest, ReaderByPositionsAndFreeText) {
    // A missing year comes from the fixed clock: 5/12 is 5 December 2026. A two-digit year goes
    // through the window of 1966 to 2065, even under a four-digit format, so 5/12/27 gives 2027
    // and a padded 66 gives 1966. The day must exist in its month, leap years included.
    ExpectReadings({
        {"DD/MM/YYYY", "", NullDate},
        {"DD/MM/YYYY", "05/12/2026", D(2026, 12, 5)},
        {"DD/MM/YYYY", " 5/ 3/2024", D(2024, 3, 5)},
        {"DD/MM/YYYY", "29/02/2024", D(2024, 2, 29)},
        {"DD/MM/YYYY", "29/02/2023", -1},  // no such day
        {"DD/MM/YYYY", "31/04/2026", -1},
        {"DD/MM/YYYY", "00/01/2026", -1},
        {"DD/MM/YYYY", "01/13/2026", -1},
        {"DD/MM/YYYY", "  /  /    ", -1},  // an empty masked date is no date
        {"DD/MM/YYYY", "05/12/  66", D(1966, 12, 5)},
        {"DD/MM/YY", "05/12/65", D(2065, 12, 5)},
        {"DD/MM/YY", "05/12/66", D(1966, 12, 5)},
        {"DD/MM/YYYY", "05/12", D(2026, 12, 5)},
        {"DD/MM/YYYY", "5/12", D(2026, 12, 5)},    // free reading, this year
        {"DD/MM/YYYY", "5/12/", -1},               // a second separator needs a year
        {"DD/MM/YYYY", "5/12/27", D(2027, 12, 5)},
        {"DD/MM/YYYY", "5/12/27/ ", D(2027, 12, 5)},  // a trailing separator and blanks
        {"DD/MM/YYYY", "5/12/2027x", -1},
        {"DD/MM/YYYY", "31/6", -1},
        {"DD/MM/YYYY", "29/2/2023", -1},
        {"DD/MM/YYYY", "05/12/2026 1", -1},
        {"MM/DD/YYYY", "12/05/2026", D(2026, 12, 5)},
        {"MM/DD/YYYY", "2/29", -1},  // 2026 is a common year
        {"MM/DD/YYYY", "2/28", D(2026, 2, 28)},
        {"YYYY/MM/DD", "2024/02/29", D(2024, 2, 29)},
        {"YYYY/MM/DD", "24/2/29", D(2024, 2, 29)},
        {"YYYY/MM/DD", "2/29", -1},
        {"DD-MMM-YYYY", "07-Mar-2025", D(2025, 3, 7)},
        {"DD-MMM-YYYY", "07-mar-2025", D(2025, 3, 7)},
        {"DD-MMM-YYYY", "07-Xyz-2025", -1},
        {"DD/MM/YYYY", "12345/1/2026", -1},  // four significant digits at most
    });
}

// In a far-east locale the user's short date format may name an era first ("gg") or a
// weekday after the date ("ddd"); the free reading passes over those words.
TEST_F(DateUtilTest, FarEastEraAndWeekdayWordsArePassedOver) {
    // The era or weekday is skipped when two things agree: the far-east flag and a matching gg or
    // ddd in ShortDateFormat. Some rows take away one of the two and expect a refusal.
    struct Case {
        bool farEast;
        const char* shortFormat;
        const char* text;
        TDateTime want;  // -1: refused
    };
    for (const Case& c : std::vector<Case>{
             {true, "gg yyyy/mm/dd", "AD 2026/1/5", D(2026, 1, 5)},
             {true, "gg yyyy/mm/dd", "Anno Domini 2026/1/5", D(2026, 1, 5)},
             {false, "gg yyyy/mm/dd", "AD 2026/1/5", -1},
             {true, "yyyy/mm/dd", "AD 2026/1/5", -1},
             {true, "yyyy/mm/dd ddd", "2026/1/5 Mon", D(2026, 1, 5)},
             {true, "yyyy/mm/dd ddd", "2026/1/5/ Monday morning ", D(2026, 1, 5)},
             {true, "yyyy/mm/dd ddd", "2026/1/5 Mon PM", -1},  // the time's designator ends the words
             {true, "yyyy/mm/dd ddd", "2026/1/5 Mon pm", -1},
             {false, "yyyy/mm/dd ddd", "2026/1/5 Mon", -1},
             {true, "yyyy/mm/dd", "2026/1/5 Mon", -1},
             {true, "gg yyyy/mm/dd ddd", "AD 2026/1/5 Mon", D(2026, 1, 5)},
             {true, "gg yyyy/mm/dd ddd", "AD 2026/2/30 Mon", -1},  // still a day that exists
         }) {
        SysLocale.FarEast = c.farEast;
        ShortDateFormat = c.shortFormat;
        TDateTime got = -99;
        const bool ok = TryStrToDateFmt("YYYY/MM/DD", c.text, got);
        const std::string what = std::string(c.shortFormat) + (c.farEast ? ", far east: '" : ": '") + c.text + "'";
        if (c.want == -1) {
            EXPECT_FALSE(ok) << what << " read as " << DateToStr(got).c_str();
        } else {
            EXPECT_TRUE(ok) << what;
            EXPECT_EQ(got, c.want) << what;
        }
    }
}

TEST_F(DateUtilTest, ConversionsWithDefaultsAndErrors) {
    // An empty text counts as a valid answer, NullDate, and does not bring in the default.
    EXPECT_EQ(StrToDateDef("", D(2020, 1, 1)), NullDate);
    // 31 February is refused, so the default comes back, cut to its whole day: the 0.6 is dropped.
    EXPECT_EQ(StrToDateDef("31/02/2026", D(2020, 1, 1) + 0.6), D(2020, 1, 1));
    EXPECT_EQ(StrToDateDef("28/02/2026", D(2020, 1, 1)), D(2026, 2, 28));
    EXPECT_EQ(StrToDateFmtDef("MM/DD/YYYY", "02/28/2026", 0), D(2026, 2, 28));
    EXPECT_EQ(StrToDateFmt("DD/MM/YYYY", "01/01/2000"), D(2000, 1, 1));
    try {
        StrToDateFmt("DD/MM/YYYY", "30/02/2024");
        ADD_FAILURE() << "30 February read";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'30/02/2024' is not a valid date");
    }
    // The '/' in the format stands for whatever DateSeparator holds: with '.', 5.12 is read as 5
    // December and 5/12 is refused.
    DateSeparator = '.';
    EXPECT_EQ(StrToDateFmt("DD/MM/YYYY", "5.12"), D(2026, 12, 5));
    EXPECT_THROW(StrToDateFmt("DD/MM/YYYY", "5/12"), EConvertError);
}

}  // namespace
