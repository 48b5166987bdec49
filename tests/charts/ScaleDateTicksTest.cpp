// Date/time scales: the unit of the ticks follows the range, the labels the settings.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/DateTime.h"
#include "charts/ScaleDateTicks.h"

namespace {

// Keeps just the labels of the long ticks, in layout order, so a test can compare a whole axis
// with one list of strings.
std::vector<std::string> LongLabels(const zel::ScaleTickLayout& l) {
    std::vector<std::string> v;
    for (const auto& t : l.ticks)
        if (t.isLong) v.push_back(t.label.c_str());
    return v;
}

// The request carries the address of the settings, not a copy, so f has to live until the layout
// returns; every caller keeps it as a local. The braces fill the request by position, hence the
// fixed order low, high, minTicks, shortTicks, settings.
zel::ScaleTickLayout Lay(double low, double high, int minTicks, const TDTLabel& f, bool shortTicks = true) {
    return zel::LayOutDateTimeTicks({low, high, minTicks, shortTicks, &f});
}

TEST(DateTimeTicks, UnitsFollowTheRange) {
    TDTLabel f;  // dd-mmm-yyyy, hh:mm, date once per day
    const double day = EncodeDate(2024, 3, 14);
    // Dates count in days, so 6 / 24.0 is six in the morning. Twelve hours over 3 ticks allow 4
    // hours per tick, and the labels come every 3 hours, which gives five of them.
    const auto hours = Lay(day + 6 / 24.0, day + 18 / 24.0, 3, f);
    EXPECT_EQ(LongLabels(hours), (std::vector<std::string>{"06:00", "09:00", "12:00", "15:00", "18:00"}));
    EXPECT_EQ(std::string(hours.ticks.front().dateLine.c_str()), "14-Mar-2024") << "the first label is dated";
    int dated = 0;
    // Adds one for each tick that carries a date line; the range stays within one day, so the sum
    // must be 1.
    for (const auto& t : hours.ticks) dated += !t.dateLine.IsEmpty();
    EXPECT_EQ(dated, 1) << "one date per day";

    // A day has 1440 minutes: thirty minutes over 3 ticks make a step of 10.
    const auto minutes = Lay(day + 10 / 1440.0, day + 40 / 1440.0, 3, f);
    EXPECT_EQ(LongLabels(minutes), (std::vector<std::string>{"00:10", "00:20", "00:30", "00:40"}));

    const auto days = Lay(day, day + 9, 3, f, false);
    for (const auto& t : days.ticks) EXPECT_TRUE(t.isLong);
    // The day and its separator are cut off by substr(3), which leaves the month and year to
    // compare.
    EXPECT_EQ(LongLabels(days).front().substr(3), "Mar-2024");

    // From 1 January to 31 December 2024 are 365 days; a quarter of that is 91.25 days, or 2.998
    // average months, just short of a step of 3.
    const auto months = Lay(EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31), 4, f);
    EXPECT_EQ(LongLabels(months), (std::vector<std::string>{"Jan-2024", "Mar-2024", "May-2024", "Jul-2024", "Sep-2024", "Nov-2024"}))
        << "2.998 months per tick: a step of 2";
    EXPECT_EQ(months.ticks.size(), 12u) << "every month has a tick";

    // The range opens in June 1990, so the first year boundary inside it is 1991 and the first
    // multiple of 5 is 1995.
    const auto years = Lay(EncodeDate(1990, 6, 1), EncodeDate(2030, 1, 1), 4, f);
    EXPECT_EQ(LongLabels(years), (std::vector<std::string>{"1995", "2000", "2005", "2010", "2015", "2020", "2025", "2030"}))
        << "9.9 years per tick: a step of 5";
    EXPECT_EQ(years.ticks.size(), 40u) << "a tick each year from 1991 to 2030";
}

TEST(DateTimeTicks, SettingsShapeTheLabels) {
    TDTLabel f;
    f.SetTimeFormat(tfAMPM);
    const double day = EncodeDate(2024, 3, 14);
    EXPECT_EQ(LongLabels(Lay(day + 12 / 24.0, day + 18 / 24.0, 3, f)).front(), "12pm");
    f.SetTimeFormat(tfHHhMM);
    EXPECT_EQ(LongLabels(Lay(day + 10 / 1440.0, day + 40 / 1440.0, 3, f)).front(), "0h10");
    // Order, month form and separator work together: numeric months with '/' give 2024/03/14, and
    // dropping the year below also drops its separator.
    f.SetDAteOrder(doYYMMDD);
    f.SetMonthName(false);
    f.SetDateSeparator('/');
    EXPECT_EQ(std::string(zel::ScaleDateText(day, f).c_str()), "2024/03/14");
    f.SetYearLength(ylNone);
    EXPECT_EQ(std::string(zel::ScaleDateText(day, f).c_str()), "03/14");
}

TEST(DateTimeTicks, RangesOutsideTheCalendarEnd) {
    TDTLabel f;
    EXPECT_TRUE(Lay(1, 0, 3, f).ticks.empty()) << "reversed";
    EXPECT_TRUE(Lay(-700000, 0, 3, f).ticks.empty()) << "before year 1";
    // Day 2958465 is 31 December 9999, so this range starts 465 days before the calendar ends and
    // runs far past it; the walk has to stop there.
    EXPECT_TRUE(Lay(2958000, 3000000, 3, f).ticks.size() < 5000) << "ends with 9999";
    EXPECT_TRUE(Lay(2990000, 3000000, 3, f).ticks.empty()) << "after year 9999";
    // 0.00001 day is 0.864 seconds, about 0.29 seconds for each of 3 ticks.
    EXPECT_TRUE(Lay(45000, 45000.00001, 3, f).ticks.empty()) << "below a second per tick";
}

}  // namespace
