// Tick layouts of the axis scale by tables: which values get long and short ticks,
// what the labels say, what is recorded, and that bad ranges end.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "charts/ScaleTicks.h"

namespace {

using zel::LayOutTicks;
using zel::ScaleTickLayout;
using zel::ScaleTickRequest;

// Sets the three values most cases vary; the other fields keep the defaults of the request, and
// tests change them afterwards. Assigning a new Range to an old request therefore resets its label
// type too.
ScaleTickRequest Range(double low, double high, int minTicks = 3) {
    ScaleTickRequest r;
    r.rangeLow = low;
    r.rangeHigh = high;
    r.minTicks = minTicks;
    return r;
}

// Long and short ticks are separate entries, so with short ticks on a linear axis the short list
// also holds the positions of the long ones.
std::vector<double> Values(const ScaleTickLayout& l, bool isLong) {
    std::vector<double> v;
    for (const auto& t : l.ticks)
        if (t.isLong == isLong) v.push_back(t.value);
    return v;
}

// Selects by the labelled flag and not by the text, so a tick whose label is blank still takes a
// place in the list.
std::vector<std::string> Labels(const ScaleTickLayout& l) {
    std::vector<std::string> v;
    for (const auto& t : l.ticks)
        if (t.labelled) v.push_back(t.label.c_str());
    return v;
}

std::vector<double> Recorded(const ScaleTickLayout& l) {
    std::vector<double> v;
    for (const auto& t : l.ticks)
        if (t.recorded) v.push_back(t.value);
    return v;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    // A difference in size ends this helper before the loop, which would otherwise index past the
    // shorter vector.
    ASSERT_EQ(got.size(), want.size()) << what;
    // The tolerance grows with the value but doesn't drop below 1e-9, so that zero can be compared
    // as well.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9 * std::max(1.0, std::fabs(want[i]))) << what << " #" << i;
}

std::vector<double> Steps(double from, double to, double step) {
    std::vector<double> v;
    // The count is rounded, and each value is computed from its index rather than by repeated
    // addition, so errors do not pile up: Steps(0, 100, 5) has n = 20 and yields 21 values.
    const int n = static_cast<int>(std::lround((to - from) / step));
    for (int i = 0; i <= n; ++i) v.push_back(from + i * step);
    return v;
}

TEST(LinearTicks, StepOfTwentyWithShortTicksEveryFive) {
    const auto l = LayOutTicks(Range(0, 100));
    // A hundred over 3 ticks is 33.3 per tick; the step used is 20, which gives 6 long ticks, at
    // least as many as asked for.
    ExpectNear(Values(l, true), Steps(0, 100, 20), "long");
    ExpectNear(Values(l, false), Steps(0, 100, 5), "short");
    EXPECT_EQ(Labels(l), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
    ExpectNear(Recorded(l), Steps(0, 100, 5), "with short ticks the short positions are recorded");
    auto r = Range(0, 100);
    r.shortTicks = false;
    const auto noShort = LayOutTicks(r);
    EXPECT_TRUE(Values(noShort, false).empty());
    ExpectNear(Recorded(noShort), Steps(0, 100, 20), "without short ticks the long positions");
}

TEST(LinearTicks, LabelsByDecimalPlaces) {
    struct {
        const char* what;
        double low, high;
        int minTicks, decPlaces;
        std::vector<std::string> labels;
    } const cases[] = {
        {"0..1 automatic: two decimals", 0, 1, 4, -2, {"0.00", "0.20", "0.40", "0.60", "0.80", "1.00"}},
        {"reversed 100..0", 100, 0, 3, -2, {"100", "80", "60", "40", "20", "0"}},
        {"fixed 1 decimal", 0, 12, 2, 1, {"0.0", "5.0", "10.0"}},
        {"0 decimals on half steps: empty labels", 0, 2, 3, 0, {"0", "", "1", "", "2"}},
        {"wide range: scientific, zero as 0.0", 0, 5e6, 2, -2, {"0.0", " 2.0E+06", " 4.0E+06"}},
        {"zero to rounding error on a wide range", -1e6 + 0.1, 1e6, 2, 3, {"-1000000.000", "-500000.000", "0.0", "500000.000", "1000000.000"}},
        {"exponent beyond two digits: stars", 0, 2e200, 2, -1, {"0.0", "********", "********"}},
    };
    // Zero or more decimals are taken as they are, -2 chooses them from the range and -1 asks for
    // the scientific form. With no decimals on steps of 0.5 the half values get a blank label,
    // since "0" or "1" would be wrong there. The scientific form has room for two exponent digits;
    // 2e200 needs three and turns into stars.
    for (const auto& c : cases) {
        auto r = Range(c.low, c.high, c.minTicks);
        r.decPlaces = c.decPlaces;
        EXPECT_EQ(Labels(LayOutTicks(r)), c.labels) << c.what;
    }
}

TEST(LinearTicks, UserTextsInscriptionsAndNoFigures) {
    auto r = Range(0, 100);
    r.labelType = ftUserText;
    r.userTickText = "a|b|c";
    // Six long ticks share three texts: the last text is repeated once the list runs out.
    EXPECT_EQ(Labels(LayOutTicks(r)), (std::vector<std::string>{"a", "b", "c", "c", "c", "c"}));
    r.labelType = ftNum;
    r.scaleInscript = "&kW";
    // An '&' marks where the number goes; without one the inscription is put in front of it, as
    // the next case shows.
    EXPECT_EQ(Labels(LayOutTicks(r))[1], "20kW");
    r.scaleInscript = "x=";
    EXPECT_EQ(Labels(LayOutTicks(r))[1], "x=20");
    r.labelType = ftNoFigs;
    EXPECT_TRUE(Labels(LayOutTicks(r)).empty());
    // Leaving out the figures does not remove the ticks.
    EXPECT_EQ(Values(LayOutTicks(r), true).size(), 6u);
}

TEST(LinearTicks, LabelsDifferWhereTicksDifferAtAnyScale) {
    // Narrow spans near zero and far from it: every label reads back as its own tick,
    // to within half a step, with automatic decimals and with the scientific form.
    struct Case {
        double low, span;
        int decPlaces;
    } const cases[] = {
        {2.5, 1e-7, -2}, {0, 1e-7, -2},  {-3e-3, 2e-9, -2}, {1e6, 0.01, -2}, {1e6, 1e-6, -2}, {1e9, 1, -2},
        {1e9, 0.001, -2}, {1e12, 10, -2}, {1e12, 1, -2},     {-1e12, 0.5, -2}, {1e12, 1e9, -2}, {2.5, 1e-7, -1},
        {1e9, 2, -1},    {1e6, 5e5, -3}, {123456789, 10, -2},
    };
    for (const Case& c : cases) {
        // A larger minimum of ticks makes the step smaller and so needs more digits in the labels.
        for (const int minTicks : {3, 10}) {
            auto r = Range(c.low, c.low + c.span, minTicks);
            r.decPlaces = c.decPlaces;
            const auto layout = LayOutTicks(r);
            std::vector<double> values;
            std::vector<std::string> labels;
            for (const auto& t : layout.ticks)
                if (t.labelled) values.push_back(t.value), labels.push_back(t.label.c_str());
            ASSERT_GE(labels.size(), 2u) << c.low << " + " << c.span;
            // All long ticks are equally spaced, so the first two give the step. A label that
            // reads back within half of it cannot be mistaken for a neighbouring tick.
            const double step = values[1] - values[0];
            for (std::size_t i = 0; i < labels.size(); ++i) {
                const std::string what = std::to_string(c.low) + " + " + std::to_string(c.span) + ": " + labels[i];
                // strtod skips the leading blank of the scientific form and reads its exponent, so
                // both label forms go through the same check.
                EXPECT_NEAR(std::strtod(labels[i].c_str(), nullptr), values[i], step / 2) << what;
                if (i > 0) {
                    EXPECT_NE(labels[i], labels[i - 1]) << what;
                }
            }
        }
    }
}

TEST(LinearTicks, LabelsAreCutToFourteenCharacters) {
    auto r = Range(0, 1, 2);
    // One digit, the point and twelve decimals make exactly 14 characters.
    r.decPlaces = 12;
    for (const auto& label : Labels(LayOutTicks(r))) EXPECT_EQ(label.size(), 14u) << label;
}

TEST(LogarithmicTicks, DecadesAndIntermediateTicks) {
    auto r = Range(1, 1000);
    r.logarithmic = true;
    auto l = LayOutTicks(r);
    EXPECT_TRUE(l.logarithmic);
    ExpectNear(Values(l, true), {1, 10, 100, 1000}, "3 decades, 3 ticks: no intermediate ticks");
    EXPECT_TRUE(Values(l, false).empty());
    EXPECT_EQ(Labels(l), (std::vector<std::string>{"1", "10", "100", "1000"}));
    // Intermediate ticks appear when more ticks are asked for than there are decades: 4 against 3
    // here, while 3 against 3 above had none.
    r.minTicks = 4;
    l = LayOutTicks(r);
    ExpectNear(Values(l, true), {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}, "long at 1, 2, 5");
    ExpectNear(Values(l, false), {3, 4, 6, 7, 8, 9, 30, 40, 60, 70, 80, 90, 300, 400, 600, 700, 800, 900},
               "short at 3, 4, 6..9");
    r.decPlaces = -3;
    // With -3 a logarithmic axis is labelled by the exponents, 0 for 1 up to 3 for 1000. The ticks
    // at 2 and 5 have no whole exponent and get blank labels.
    EXPECT_EQ(Labels(LayOutTicks(r)), (std::vector<std::string>{"0", "", "", "1", "", "", "2", "", "", "3"}));
}

TEST(LogarithmicTicks, AutomaticDecimalsDropTrailingZeros) {
    auto r = Range(0.01, 10);
    r.logarithmic = true;
    // This range works with three decimals, so 0.1 is first 0.100 and loses its zeros afterwards.
    EXPECT_EQ(Labels(LayOutTicks(r)), (std::vector<std::string>{"0.01", "0.1", "1", "10"}));
}

TEST(LogarithmicTicks, RangesThatAreNoLogarithmicOnesGoLinear) {
    struct {
        const char* what;
        // A range needs two positive ends and at least a factor of 10 between them; 1 to 5 fails
        // on the second count, the others on the first.
        double low, high;
    } const cases[] = {{"less than a decade", 1, 5}, {"zero end", 0, 100}, {"negative end", -10, 100}};
    for (const auto& c : cases) {
        auto r = Range(c.low, c.high);
        r.logarithmic = true;
        const auto l = LayOutTicks(r);
        EXPECT_FALSE(l.logarithmic) << c.what;
        EXPECT_FALSE(l.ticks.empty()) << c.what;
    }
}

TEST(TimeTicks, TwentyMinuteStepsOverAnHour) {
    auto r = Range(0, 3600);
    r.labelType = ftTime;
    const auto l = LayOutTicks(r);
    EXPECT_TRUE(l.time);
    // 3600 seconds over 3 ticks are 1200 seconds, or 20 minutes. The leading blank holds the place
    // of a minus sign.
    EXPECT_EQ(Labels(l), (std::vector<std::string>{" 00:00:00", " 00:20:00", " 00:40:00", " 01:00:00"}));
    // 1200 / 200 = 6 short intervals in each step, 19 positions over the hour.
    ExpectNear(Values(l, false), Steps(0, 3600, 200), "six short intervals per step");
}

TEST(TimeTicks, MillisecondsBelowASecondAndReversedRanges) {
    auto r = Range(0, 1.5);
    r.labelType = ftTime;
    // 1.5 seconds over 3 ticks make half a second, so the labels need milliseconds.
    EXPECT_EQ(Labels(LayOutTicks(r)),
              (std::vector<std::string>{" 00:00:00.000", " 00:00:00.500", " 00:00:01.000", " 00:00:01.500"}));
    r = Range(3600, 0);
    r.labelType = ftTime;
    EXPECT_EQ(Labels(LayOutTicks(r)), (std::vector<std::string>{" 01:00:00", " 00:40:00", " 00:20:00", " 00:00:00"}));
    r = Range(-120, 0);
    r.labelType = ftTime;
    EXPECT_EQ(Labels(LayOutTicks(r)).front(), "-00:02:00");
}

TEST(TimeTicks, DeclinesForDaysPerTickAndBelowAMillisecond) {
    // 518400 seconds are six days, two for each of 3 ticks, more than a clock label can show.
    auto r = Range(0, 3 * 86400 * 2);
    r.labelType = ftTime;
    EXPECT_FALSE(LayOutTicks(r).time);
    // 0.002 / 3 is about 0.67 milliseconds per tick, finer than the three decimals of a time
    // label.
    r = Range(0, 0.002);
    r.labelType = ftTime;
    EXPECT_FALSE(LayOutTicks(r).time);
    EXPECT_FALSE(LayOutTicks(r).ticks.empty()) << "numeric labels follow";
}

TEST(BadRanges, NeverRunAwayAndNeverDrawNonsense) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        const char* what;
        double low, high;
        bool logarithmic;
        TFigType type;
    } const cases[] = {
        {"NaN", nan, 1, false, ftNum},       {"infinite", 0, inf, false, ftNum},
        {"both infinite", -inf, inf, true, ftNum}, {"NaN time", 0, nan, false, ftTime},
        {"infinite log", 1, inf, true, ftNum},
    };
    // A range with an end that is not finite gives an empty layout, whichever axis or label type
    // is asked for; a walk towards infinity would have no last tick.
    for (const auto& c : cases) {
        auto r = Range(c.low, c.high);
        r.logarithmic = c.logarithmic;
        r.labelType = c.type;
        EXPECT_TRUE(LayOutTicks(r).ticks.empty()) << c.what;
    }
    // Steps lost in the magnitude of the ends: a bounded layout.
    const auto tiny = LayOutTicks(Range(7.77e24, 7.77e24 + 1e6, 5));
    // At 7.77e24 neighbouring doubles are about 1.07e9 apart, so adding a step can leave the value
    // unchanged. The limit on the number of ticks is what ends such a walk.
    EXPECT_LE(tiny.ticks.size(), 5000u);
    const auto hugeLog = [] {
        auto r = Range(1e-300, 1e300, 10);
        r.logarithmic = true;
        return LayOutTicks(r);
    }();
    // From 1e-300 to 1e300 are 600 decades, so there are 601 powers of ten, all of them long
    // ticks; 10 ticks asked for are far fewer, so no intermediate ones are added.
    EXPECT_EQ(Values(hugeLog, true).size(), 601u);
}

TEST(ScaleTexts, DecimalsUserItemsAndInscriptions) {
    struct {
        double low, high;
        int dec, want;
    } const linear[] = {{0, 1e6, -2, -1}, {0, 1e-4, -3, -1}, {0, 100, -2, 0}, {0, 1, -2, 2},
                        {0, 10, -2, 1},   {0, 0.01, -2, 4},  {0, 50, 5, 5}};
    // Smaller ranges get more automatic decimals: none for 100, one for 10, two for 1 and four for
    // 0.01. The result -1 means the scientific form, and a fixed number such as 5 passes through.
    // On a linear axis -3 has no exponents to show and is resolved like the automatic setting.
    for (const auto& c : linear) EXPECT_EQ(zel::EffectiveDecimals(c.low, c.high, c.dec), c.want) << c.high;
    struct {
        double low, high;
        int dec, want;
    } const logarithmic[] = {{1, 1e7, -2, -1}, {1, 1000, -2, 0}, {0.01, 10, -2, 3}, {0.001, 1, -2, 4},
                             {0.01, 10, -3, -3}};
    // Here the low end decides: 0.01 gives 3 decimals and 0.001 gives 4, one more than the value
    // itself needs. The -3 survives, because a logarithmic axis can show exponents.
    for (const auto& c : logarithmic) EXPECT_EQ(zel::EffectiveLogDecimals(c.low, c.high, c.dec), c.want) << c.low;
    EXPECT_EQ(std::string(zel::ScaleNumberText(12345, -1).c_str()), " 1.2E+04");
    // An exponent of three digits does not fit, so eight stars fill the width that " 1.2E+04"
    // takes.
    EXPECT_EQ(std::string(zel::ScaleNumberText(1e-150, -1).c_str()), "********");
    // Items are counted from 1, and an index past the end answers with the last item.
    EXPECT_EQ(std::string(zel::ExtractUserText("a|b|c", 2).c_str()), "b");
    EXPECT_EQ(std::string(zel::ExtractUserText("a|b|c", 3).c_str()), "c");
    EXPECT_EQ(std::string(zel::ExtractUserText("a|b|c", 5).c_str()), "c");
    EXPECT_EQ(std::string(zel::ExtractUserText("", 1).c_str()), "");
    EXPECT_EQ(std::string(zel::AddScaleInscription("5", "[&] s").c_str()), "[5] s");
    EXPECT_EQ(std::string(zel::AddScaleInscription("", "kW").c_str()), "");
    EXPECT_EQ(std::string(zel::AddScaleInscription("5", "").c_str()), "5");
}

}  // namespace
