/*
 * Pins a date type that is a double: the whole part counts days from 30 December 1899 and the
 * fraction is the time of day, counted forward even when the day number is negative. The tests go
 * from encoding and decoding to a continuous time line, then formatting, the clock and packed file
 * stamps. Format settings and the source of the current time are global, so the fixture restores
 * both after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/SysUtils.h"

namespace {

class DateTimeTest : public ::testing::Test {
protected:
    void TearDown() override {
        ResetFormatSettings();
        // An empty function takes the installed source out again, so a fixed time cannot leak into
        // later tests.
        fw::SetNowSource({});
    }
};

struct Ymd { unsigned short y, m, d; };

Ymd Decode(TDateTime t) {
    Ymd r{};
    DecodeDate(t, r.y, r.m, r.d);
    return r;
}

}  // namespace

TEST_F(DateTimeTest, DayNumbersOfKnownDates) {
    struct Case { unsigned short y, m, d; double day; };
    // 1 March 1900 is day 61 because 1900 is no leap year: 1 January is day 2, plus 31 and 28
    // days. The last two entries are the first and last dates that can be encoded.
    const Case cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1899, 12, 29, -1},
        {1900, 3, 1, 61}, {1970, 1, 1, 25569}, {2000, 2, 29, 36585}, {2024, 1, 1, 45292},
        {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
        const Ymd back = Decode(c.day);
        EXPECT_EQ(back.y, c.y);
        EXPECT_EQ(back.m, c.m);
        EXPECT_EQ(back.d, c.d);
    }
}

TEST_F(DateTimeTest, EveryDayOfFourCenturiesRoundTrips) {
    const TDateTime first = EncodeDate(1800, 1, 1);
    const TDateTime last = EncodeDate(2200, 12, 31);
    // The day before the range, so the first pass through the loop already has something to
    // compare with.
    Ymd previous = Decode(first - 1);
    for (TDateTime t = first; t <= last; t += 1) {
        const Ymd d = Decode(t);
        // ASSERT rather than EXPECT, since one broken day could otherwise report a failure for
        // each of more than 100,000 days.
        ASSERT_EQ(EncodeDate(d.y, d.m, d.d), t);
        const bool nextDay = d.d == previous.d + 1 && d.m == previous.m;
        // A new month must start on day 1 and follow the previous one, with December followed by
        // January. The year needs no check here, as the round trip above would catch a wrong one.
        const bool nextMonth = d.d == 1 && (d.m == previous.m + 1 || (d.m == 1 && previous.m == 12));
        ASSERT_TRUE(nextDay || nextMonth) << d.y << "-" << d.m << "-" << d.d;
        previous = d;
    }
}

TEST_F(DateTimeTest, InvalidDatesAndTimesRaise) {
    struct Case { unsigned short y, m, d; };
    // The years 0 and 10000 lie just outside the accepted range. 1900 is divisible by 100 but not
    // by 400, so it has no 29 February.
    const Case dates[] = {{2023, 2, 29}, {2023, 13, 1}, {2023, 0, 1}, {2023, 4, 31}, {0, 1, 1},
                          {10000, 1, 1}, {1900, 2, 29}, {2023, 1, 0}};
    for (const Case& c : dates) EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError) << c.y << "-" << c.m;
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    try {
        EncodeDate(2023, 2, 29);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Invalid argument to date encode");
    }
}

TEST_F(DateTimeTest, TimeDecodesToTheMillisecond) {
    unsigned short h, m, s, ms;
    DecodeTime(EncodeTime(14, 5, 30, 250), h, m, s, ms);
    EXPECT_EQ(h, 14); EXPECT_EQ(m, 5); EXPECT_EQ(s, 30); EXPECT_EQ(ms, 250);
    // A step of 999 shifts the millisecond part each time (0, 999, 998 and so on) while still
    // passing through every hour of the day.
    for (int msec = 0; msec < MSecsPerDay; msec += 999) {
        DecodeTime(EncodeTime(msec / 3600000, msec / 60000 % 60, msec / 1000 % 60, msec % 1000), h, m, s, ms);
        ASSERT_EQ(((h * 60 + m) * 60 + s) * 1000 + ms, msec);
    }
    // a time that rounds up to midnight belongs to the next day
    const TDateTime almost = EncodeDate(2023, 12, 31) + 0.9999999999;
    // The value is less than 0.01 ms short of midnight, so rounding to milliseconds gives a full
    // day, which must be carried into the date as well.
    DecodeTime(almost, h, m, s, ms);
    EXPECT_EQ(h + m + s + ms, 0);
    const Ymd d = Decode(almost);
    EXPECT_EQ(d.y, 2024); EXPECT_EQ(d.m, 1); EXPECT_EQ(d.d, 1);
    // before the epoch the fraction still counts forward from midnight
    DecodeTime(-1.25, h, m, s, ms);
    // -1.25 is day -1, 29 December, plus a quarter of a day, hence 06:00 and not 18:00 of the day
    // before.
    EXPECT_EQ(h, 6);
    EXPECT_EQ(Decode(-1.25).d, 29);
}

TEST_F(DateTimeTest, TheTimeLineRunsStraightThroughTheEpoch) {
    // A stored value and its place on a line where time simply adds up. For -5.25 that is day -5
    // plus 0.25, so -4.75.
    struct Point {
        TDateTime value;
        double line;
    };
    // 25 December 1899 06:00, 29 December 1899 18:00, 30 December 1899 (both ways of
    // writing 06:00 on it), 1 January 1900 12:00, midnight of 29 December 1899.
    for (const Point& p : std::vector<Point>{{-5.25, -4.75}, {-1.75, -0.25}, {0.25, 0.25}, {-0.25, 0.25},
                                             {2.5, 2.5}, {-1, -1}, {0, 0}}) {
        EXPECT_DOUBLE_EQ(fw::DateTimeToTimeLine(p.value), p.line) << p.value;
        // Both -0.25 and 0.25 mean 06:00 on day 0. The way back yields 0.25, so the other spelling
        // cannot round-trip.
        if (p.value != -0.25) {
            EXPECT_DOUBLE_EQ(fw::TimeLineToDateTime(p.line), p.value) << p.line;
        }
    }
    EXPECT_TRUE(std::isnan(fw::DateTimeToTimeLine(std::nan(""))));
    // A hair before a midnight before the epoch is that midnight, not the one a day
    // earlier: the time of day rounds to a whole day behind the day number.
    for (const double line : {-1e-17, -1e-20, -std::numeric_limits<double>::denorm_min()}) {
        // The floor of -1e-17 is -1, and the remainder, 1 minus 1e-17, is exactly 1.0 as a double.
        // That full day has to be carried, giving 0.
        const TDateTime got = fw::TimeLineToDateTime(line);
        EXPECT_NEAR(got, 0.0, 1e-12) << line;
        EXPECT_EQ(Decode(got).d, 30) << line;
    }
    // Later moments are larger on the line, hour by hour across the epoch.
    double previous = -1e9;
    for (int hour = -72; hour <= 72; ++hour) {
        // Stored values do not grow steadily before the epoch: 06:00 on 29 December is -1.25 and
        // 18:00 is -1.75. That is why moments are compared on the line.
        const double line = fw::DateTimeToTimeLine(fw::TimeLineToDateTime(hour / 24.0));
        EXPECT_GT(line, previous) << hour;
        previous = line;
    }
    // A time that rounds up to midnight before the epoch belongs to the next day too.
    const TDateTime almost = EncodeDate(1899, 12, 25) - 0.9999999999;
    unsigned short h, m, s, ms;
    DecodeTime(almost, h, m, s, ms);
    EXPECT_EQ(h + m + s + ms, 0);
    const Ymd d = Decode(almost);
    EXPECT_EQ(d.y, 1899); EXPECT_EQ(d.m, 12); EXPECT_EQ(d.d, 26);
}

TEST_F(DateTimeTest, UnrepresentableValuesDecodeToZeros) {
    // The last value lies one day past 31 December 9999, which is day 2958465. Zeros cannot be
    // mistaken for a date, as no valid month or day is 0.
    const double values[] = {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e9, 2958466.5};
    for (double v : values) {
        const Ymd d = Decode(v);
        EXPECT_EQ(d.y + d.m + d.d, 0) << v;
        EXPECT_NO_THROW(FormatDateTime("dd/mm/yyyy hh:nn", v));
    }
}

TEST_F(DateTimeTest, WeekdaysAndLeapYears) {
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);    // Monday
    // Days are numbered from Sunday as 1, and the time of day must not push the result to the next
    // one.
    EXPECT_EQ(DayOfWeek(EncodeDate(2023, 1, 1) + 0.75), 1);
    EXPECT_EQ(DayOfWeek(EncodeDate(1850, 6, 15)), 7);
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    // An invalid month gives 0 days here, whereas EncodeDate raises for it.
    EXPECT_EQ(DaysInAMonth(2023, 13), 0);
}

TEST_F(DateTimeTest, FormatDateTimeLetters) {
    // Day, month, minute, second and millisecond are all single digits, so padded and unpadded
    // letters give different text.
    const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(14, 5, 7, 9);
    struct Case { const char* format; const char* text; };
    // "mm" means the month unless it follows an hour, when it means minutes: "mm" gives "03" but
    // "hh:mm" gives "14:05". An am/pm mark later in the format switches the hour before it to
    // 12-hour form. Quoted text is copied as it stands.
    const Case cases[] = {
        {"dd/mm/yyyy", "05/03/2024"}, {"d.m.yy", "5.3.24"}, {"ddd dddd", "Tue Tuesday"},
        {"mmm mmmm", "Mar March"}, {"hh:mm", "14:05"}, {"h:mm:ss", "14:05:07"},
        {"hh'h'mm", "14h05"}, {"h:mm.ss ampm", "2:05.07 PM"}, {"h:mm am/pm", "2:05 pm"},
        {"h:mm AM/PM", "2:05 PM"}, {"h a/p", "2 p"}, {"hh:nn:ss.zzz", "14:05:07.009"},
        {"s.z", "7.9"}, {"\"Time\" tt", "Time 14:05:07"}, {"t", "14:05"}, {"ddddd", "05/03/2024"},
        {"dddddd", "Tuesday, 5 March 2024"}, {"c", "05/03/2024 14:05:07"},
        {"yyyy-mm-dd", "2024-03-05"}, {"mm", "03"}, {"'mm'", "mm"}, {"[x]", "[x]"},
        {"HH:MM", "14:05"}, {"YYYY", "2024"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, t), c.text) << c.format;

    EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(0, 30, 0, 0)), "12 am");
    EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(12, 0, 0, 0)), "12 pm");
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "05/03/2024");  // midnight: no time
    EXPECT_EQ(FormatDateTime("yyyy", EncodeDate(99, 1, 1)), "0099");
}

TEST_F(DateTimeTest, SeparatorsAndNamesComeFromTheSettings) {
    DateSeparator = '-';
    TimeSeparator = '.';
    // The slash and the colon in a format stand for the configured separators, so this one yields
    // "2024-03-05".
    ShortDateFormat = "yyyy/mm/dd";
    LongTimeFormat = "hh:nn";
    const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(9, 8, 0, 0);
    EXPECT_EQ(DateToStr(t), "2024-03-05");
    EXPECT_EQ(TimeToStr(t), "09.08");
    EXPECT_EQ(DateTimeToStr(t), "2024-03-05 09.08");
    ShortDateFormat = "c";  // a format naming itself ends instead of recursing forever
    EXPECT_NO_THROW(DateToStr(t));
}

TEST_F(DateTimeTest, NowComesFromTheInstalledSource) {
    const TDateTime fixed = EncodeDate(2026, 12, 12) + EncodeTime(8, 30, 0, 0);
    fw::SetNowSource([fixed] { return fixed; });
    EXPECT_EQ(Now(), fixed);
    EXPECT_EQ(Date(), EncodeDate(2026, 12, 12));
    // Taking the date off a value above 46,000 leaves rounding noise in the fraction, hence the
    // tolerance.
    EXPECT_NEAR(Time(), EncodeTime(8, 30, 0, 0), 1e-9);
    fw::SetNowSource({});
    const Ymd today = Decode(Now());
    EXPECT_GE(today.y, 2024);
}

TEST_F(DateTimeTest, PackedFileStamps) {
    const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(14, 5, 8, 0);
    const std::int32_t stamp = DateTimeToFileDate(t);
    // Years count from 1980, so 2024 is 44. Seconds are stored halved, 8 as 4, so only even
    // seconds come back unchanged.
    EXPECT_EQ(static_cast<std::uint32_t>(stamp), (44u << 25) | (3u << 21) | (5u << 16) | (14u << 11) | (5u << 5) | 4u);
    EXPECT_EQ(FileDateToDateTime(stamp), t);
    // A date before 1980 cannot be packed and gives 0, which in turn is refused when decoded.
    EXPECT_EQ(DateTimeToFileDate(EncodeDate(1979, 12, 31)), 0);
    EXPECT_THROW(FileDateToDateTime(0), EConvertError);  // month 0, day 0
}
