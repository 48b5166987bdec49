// A main-test run's evaluation by tables: how many samples a run has and which curve
// entries it fills at each smoothing, the smoothing windows on small hand-worked
// fixtures, the unit constants of power and torque, BMEP and the maximum texts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "evaluation/core/RunEvaluation.h"

namespace evaluation {
namespace {

// A steadily accelerating run: n samples whose speed rises by about 0.1 km/h per
// sample from 30 km/h, then a zero count.
std::vector<std::uint32_t> Rising(int n, double from = 30.0, double step = 0.1) {
    // The bound of 1600 in the loop lets a caller ask for a full run without writing past the end.
    // With the default start and step, sample i has a speed of 30 + 0.1 i km/h.
    std::vector<std::uint32_t> counts(1600, 0);
    for (int i = 0; i < n && i < 1600; ++i) counts[i] = static_cast<std::uint32_t>(std::lround(5.6772 * 2e6 / (from + step * i)));
    return counts;
}

// Returns -1 for a curve that is zero throughout. The filled range is read off the values
// themselves, so it holds only for curves whose last filled entry isn't exactly 0, as with the
// steady rise used here.
int LastNonZero(const std::vector<double>& curve) {
    for (int i = static_cast<int>(curve.size()) - 1; i >= 0; --i)
        if (curve[i] != 0.0) return i;
    return -1;
}

TEST(RunEvaluation, SamplesEndAtTheFirstZeroCountOrAt1599) {
    // Default settings will do, since the number of samples comes from the counts alone.
    EXPECT_EQ(EvaluateRun(Rising(300), {}).samples, 300);
    EXPECT_EQ(EvaluateRun(Rising(1600), {}).samples, 1599) << "the count of sample 1599 never matters";
    auto counts = Rising(1600);
    counts[1599] = 0;
    EXPECT_EQ(EvaluateRun(counts, {}).samples, 1599);
}

TEST(RunEvaluation, EachSmoothingFillsItsOwnRangeOfPowerAndTorque) {
    struct Case {
        const char* what;
        int item, level, graphHpMin;
        bool addNegative;
        int lastPower;  // of a run of n = 100 samples
    };
    // The power curve ends one entry before the smoothed points do. In the fixtures further down,
    // level 2 gives 3 points for 8 accelerations, n - 5, while the power here stops after n - 6
    // entries. The item picks the level only where no plain mean is asked for, and with item -1
    // the level in the settings stands.
    const Case cases[] = {
        {"Standard: level 2, 0..n-7", 0, 0, 0, false, 93},
        {"Low: level 3, 0..n-4", 1, 0, 0, false, 96},
        {"other item keeps level 0: 0..n-3", -1, 0, 0, false, 97},
        {"other item keeps level 1: 0..n-8", -1, 1, 0, false, 92},
        {"negative power axis: plain mean, 0..n-5", 1, 0, -10, false, 95},
        {"add negative power: plain mean", 0, 0, 0, true, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EvaluationSettings s;
        s.smoothingItem = c.item;
        s.smoothingLevel = c.level;
        s.graphHpMin = c.graphHpMin;
        s.addNegativeHp = c.addNegative;
        // Torque needs both the switch and a ratio between 1 and 500; without them its curve would
        // stay zero and the range check would fail.
        s.showTorque = true;
        s.ratio = 60.0;
        const RunCurves r = EvaluateRun(Rising(100), s);
        EXPECT_EQ(LastNonZero(r.power), c.lastPower);
        EXPECT_EQ(LastNonZero(r.torque), c.lastPower);
        EXPECT_EQ(r.curvePoints, c.lastPower + 1);
        // The time curve has one entry more than there are samples, the speed curve exactly one
        // for each sample.
        EXPECT_EQ(LastNonZero(r.time), 100) << "time entries 0..n";
        EXPECT_EQ(LastNonZero(r.speed), 99) << "speed entries 0..n-1";
    }
}

TEST(RunEvaluation, TheSmoothingRadioSetsTheLevelOnlyOnAPositivePowerAxis) {
    // The settings keep level 0 throughout, so the level in each result shows whether the radio
    // item was read: item 1 gives 3, item 0 gives 2, and with a negative axis the 0 comes through.
    EvaluationSettings s;
    s.smoothingLevel = 0;
    s.smoothingItem = 1;
    EXPECT_EQ(EvaluateRun(Rising(50), s).smoothingLevel, 3);
    s.smoothingItem = 0;
    EXPECT_EQ(EvaluateRun(Rising(50), s).smoothingLevel, 2);
    s.graphHpMin = -1;
    EXPECT_EQ(EvaluateRun(Rising(50), s).smoothingLevel, 0) << "not read with a negative axis";
}

// Hand-worked windows. thr is a third of the largest of a[0..n-2].
TEST(RunEvaluation, SmoothingWindowsOnSmallFixtures) {
    struct Case {
        const char* what;
        int level;
        std::vector<double> a;
        std::vector<double> b;  // the n' points expected
    };
    // In the first case the largest value is 12 and thr is 4. Point 0 stays at 1, and points 1 to
    // 3 share the window 6, 9, 12 with its mean of 9. In the second, the window 0..5 adds up to
    // 42, which gives 7. In the last, point 1 has a 1 before it, below 0.75 x 6, and takes the
    // four-point mean 16 / 4 = 4; point 2 gives (5.94 + 8) / 2 = 6.97.
    const Case cases[] = {
        {"level 3: the first three-point window above thr", 3, {1, 6, 9, 12, 1, 1}, {1, 9, 9, 9}},
        {"level 2 at i = 0: only the window 0..5 lies inside the run", 2,
         {6, 6, 6, 12, 6, 6, 6, 1}, {7, 7, 7}},
        {"level 2: three-point window when no six-point one is above thr", 2,
         {1, 1, 6, 9, 12, 1, 1, 1, 1}, {1, 1, 9, 9}},
        {"level 0: the accelerations as they are", 0, {1, 2, 3, 4}, {1, 2, 3}},
        {"level 1 rule 1: the point before is below 0.75 a[i]: four-point mean", 1,
         {1, 8, 8, 8, 8, 8, 8, 8, 2}, {1, 8, 8}},
        {"level 1 at i = 0: no point before, rule 7: five-point mean", 1,
         {8, 8, 8, 8, 12, 8, 8, 8}, {8.8, 8.8}},
        {"level 1 rule 10: a falling point after: mean with 0.99 of the one before", 1,
         {1, 6, 8, 1, 1, 1, 1, 1, 1}, {1, 4, (0.99 * 6 + 8) * 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fill of -99 is a value no window can give, so a point that is counted but never
        // written shows up.
        std::vector<double> b(c.a.size(), -99.0);
        const int n = static_cast<int>(c.a.size());
        const int points = SmoothAccelerations(c.a, n, c.level, b);
        // This has to stop the case: with more points than expected the loop below would read past
        // the end of the expected list.
        ASSERT_EQ(points, static_cast<int>(c.b.size()));
        for (int i = 0; i < points; ++i) EXPECT_NEAR(b[i], c.b[i], 1e-12) << "point " << i;
    }
}

TEST(RunEvaluation, ShortRunsGiveNoPointsAndReadNothingOutsideTheRun) {
    for (int level = 0; level <= 3; ++level)
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(testing::Message() << "level " << level << " n " << n);
            // Both vectors hold exactly n values, with no spare room behind the run, for lengths
            // at which the wider windows don't fit.
            std::vector<double> a(n, 5.0), b(n, 0.0);
            const int points = SmoothAccelerations(a, n, level, b);
            EXPECT_GE(points, 0);
            EXPECT_LE(points, n);
            EvaluationSettings s;
            // Item -1 leaves the level of the loop in force; items 0 and 1 would replace it with 2
            // and 3.
            s.smoothingItem = -1;
            s.smoothingLevel = level;
            const RunCurves r = EvaluateRun(Rising(n), s);
            // The power curve ends one point before the smoothed ones, so a single smoothed point
            // leaves nothing to show and the maximum text stays at zero.
            if (r.smoothedPoints <= 1) {
                EXPECT_EQ(r.maxPowerText, "0.00");
                EXPECT_EQ(LastNonZero(r.power), -1);
            }
        }
}

TEST(RunEvaluation, NegativePowerIsFoldedOntoItsWholeSpeed) {
    // Speeds that fall and rise around 61 km/h: the plain mean is negative at the first
    // two points, whose magnitudes go to every point of 61.x km/h.
    EvaluationSettings s;
    s.addNegativeHp = true;
    std::vector<std::uint32_t> counts(1600, 0);
    // The first five speeds all truncate to 61, so every one of the five smoothed points belongs
    // to the same group.
    const double speeds[] = {61.2, 61.5, 61.4, 61.1, 61.05, 61.6, 62.4, 62.9};
    for (int i = 0; i < 8; ++i) counts[i] = static_cast<std::uint32_t>(std::lround(5.6772 * 2e6 / speeds[i]));
    const RunCurves r = EvaluateRun(counts, s);
    ASSERT_EQ(r.smoothedPoints, 5);
    // Recompute the plain mean and the folding from A.
    std::vector<double> b(5);
    for (int i = 0; i < 5; ++i) b[i] = (r.accel[i] + r.accel[i + 1] + r.accel[i + 2]) / 3;
    ASSERT_LT(b[1], 0.0) << "the fixture has a negative mean at 61 km/h";
    // The order matters, because each point is tested after the earlier ones have been folded in.
    // Means of -2 and -3 at the same whole speed become 0 and -1 after the first point, then 1 and
    // 0 after the second.
    for (int i = 0; i < 5; ++i) {
        if (b[i] >= 0) continue;
        // The magnitude is taken before the inner loop, since that loop also changes b[i] itself;
        // read again inside it, the value would be 0 for the points after i.
        const double v = -b[i];
        for (int j = 0; j < 5; ++j)
            if (std::trunc(r.speed[j]) == std::trunc(r.speed[i])) b[j] += v;
    }
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(r.smoothed[i], b[i], 1e-9) << i;
    // Point 1 ends at exactly 0 only because no later point is still negative, which would lift
    // the whole group again.
    EXPECT_NEAR(r.smoothed[1], 0.0, 1e-9) << "the negative point itself becomes 0";
}

TEST(RunEvaluation, PowerAndTorqueConstantsByTypeCodeAndUnits) {
    struct Case {
        const char* what;
        int code;
        bool mph, kw, ftlbs, xIsSpeed;
        double k;
        double c;
        double factor;  // speed factor
    };
    // The offset c is added to the speed in km/h, and it goes with the type code, as k does. The
    // mph rows repeat the k and c of codes 0 and 52, so a difference there can come only from the
    // speed unit.
    const Case cases[] = {
        {"code 0, km/h, hp, Nm", 0, false, false, false, false, 0.02092050209205021, 11, 5.6772},
        {"code 20 (eddy brake): offset -10", 20, false, false, false, false, 0.026175732217573223, -10, 5.6772},
        {"code 52, second series", 52, false, false, false, false, 0.024179916317991632, 11, 5.6556},
        {"code 0 in mph", 0, true, false, false, false, 0.02092050209205021, 11, 3.52764},
        {"code 52 in mph", 52, true, false, false, false, 0.024179916317991632, 11, 3.51432},
        {"kW and ft.lbs", 33, false, true, true, false, 0.035087866108786614, -10, 5.6772},
        {"roller torque on the speed axis", 61, false, false, false, true, 0.03297071129707113, 11, 5.6556},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EvaluationSettings s;
        // Both mph switches are set together, so that the speeds and the constants are in the same
        // unit.
        s.zoviTypeCode = c.code;
        s.speedAsMph = s.speedInMph = c.mph;
        s.powerInKw = c.kw;
        s.torqueFtLbs = c.ftlbs;
        s.xIsSpeed = c.xIsSpeed;
        s.showTorque = true;
        s.ratio = 55.0;
        s.corrFactor = 1.04;
        const RunCurves r = EvaluateRun(Rising(200), s);
        EXPECT_DOUBLE_EQ(r.speedFactor, c.factor);
        // Brings speeds in mph back to km/h for the offset. The smoothed accelerations are in the
        // shown unit as well, so k takes the same factor.
        const double u = c.mph ? 1.60934 : 1.0;
        const double k = c.k * u;
        // The first and last entries of the curve and two in between; beyond curvePoints - 1 the
        // curves aren't filled.
        for (int i : {0, 50, 120, r.curvePoints - 1}) {
            const double v = r.speed[i] * u;
            const double b = r.smoothed[i];
            EXPECT_NEAR(r.power[i], (v + c.c) * b * k * (c.kw ? 0.7457 : 1.0) * 1.04, 1e-9 * std::fabs(r.power[i]));
            // On the speed axis the torque uses neither the offset nor the ratio. On the rpm axis
            // the speed times the ratio of 55 is the engine speed that the power is divided by.
            // The kW factor is in neither form, so the choice of power unit must not change the
            // torque.
            const double torque = c.xIsSpeed ? b * k * 1.04 * 100
                                             : (v + c.c) * b * k * (c.ftlbs ? 5252.0 : 7120.0) / (55.0 * v) * 1.04;
            EXPECT_NEAR(r.torque[i], torque, 1e-9 * std::fabs(torque));
        }
    }
}

TEST(RunEvaluation, EngineTorqueNeedsARatioBetweenOneAnd500) {
    // Both limits are themselves outside the allowed range: 1 and 500 give no torque, just like 0
    // and 800.
    for (double ratio : {0.0, 1.0, 500.0, 800.0}) {
        EvaluationSettings s;
        s.showTorque = true;
        s.ratio = ratio;
        const RunCurves r = EvaluateRun(Rising(100), s);
        EXPECT_EQ(LastNonZero(r.torque), -1) << ratio;
        EXPECT_EQ(r.maxTorqueText, "0.00");
    }
}

TEST(RunEvaluation, BmepFollowsPowerAndAZeroDivisorGivesZero) {
    EvaluationSettings s;
    s.showBmep = true;
    s.ratio = 60.0;
    s.engineVolume = 0.125;
    s.bmepStrokeFactor = 13000.0;
    const RunCurves r = EvaluateRun(Rising(100), s);
    for (int i : {0, 40, 90})
        EXPECT_NEAR(r.bmep[i], r.power[i] * 13000.0 / ((r.speed[i] + 0.5) * 60.0 * 0.125), 1e-9);
    // A volume of 0 makes the whole divisor 0. The curve must then hold zeros, not infinities,
    // which is checked value by value before the range.
    s.engineVolume = 0.0;
    const RunCurves zero = EvaluateRun(Rising(100), s);
    for (double value : zero.bmep) ASSERT_TRUE(std::isfinite(value));
    EXPECT_EQ(LastNonZero(zero.bmep), -1);
    s.showPower = false;
    // The volume is put back so that the missing power curve is the only reason left for an empty
    // BMEP.
    s.engineVolume = 0.125;
    EXPECT_EQ(LastNonZero(EvaluateRun(Rising(100), s).bmep), -1) << "BMEP only together with power";
}

TEST(RunEvaluation, MaximumTexts) {
    EvaluationSettings s;
    s.ratio = 50.0;
    std::vector<std::uint32_t> counts(1600, 0);
    // Count 100000 gives 5.6772 x 20 = 113.544 km/h, at samples 1 and 3. The rpm is 113.544 x 50 =
    // 5677.2, shown as a whole number.
    const std::uint32_t c[] = {200000, 100000, 113544, 100000, 120000, 130000};  // 56.772, 113.544 twice
    std::copy(std::begin(c), std::end(c), counts.begin());
    RunCurves r = EvaluateRun(counts, s);
    EXPECT_EQ(r.maxSpeedIndex, 1) << "the first of equal maxima";
    EXPECT_EQ(r.maxSpeedText, "113.54");
    EXPECT_EQ(r.maxRpmText, "5677");
    s.speedAsMph = true;
    r = EvaluateRun(counts, s);
    EXPECT_EQ(r.maxSpeedText, "70.55");                         // 3.52764 x 20
    // The rpm must not depend on the unit shown: the speed in mph is turned back into km/h before
    // the ratio is applied.
    EXPECT_EQ(r.maxRpmText, "5677") << "70.5528 x 50 x 1.609344";
    // One sample: its only speed.
    std::vector<std::uint32_t> one(1600, 0);
    // One sample gives a speed but no acceleration, so the texts exist and the power maximum stays
    // at 0.00.
    one[0] = 100000;
    r = EvaluateRun(one, {});
    EXPECT_TRUE(r.hasTexts);
    EXPECT_EQ(r.maxSpeedText, "113.54");
    EXPECT_EQ(r.maxPowerText, "0.00");
    // Empty: no texts.
    EXPECT_FALSE(EvaluateRun(std::vector<std::uint32_t>(1600, 0), {}).hasTexts);
}

TEST(RunEvaluation, ACodeOutsideTheRollerTableGivesNoPower) {
    EvaluationSettings s;
    // Without constants for the code there is no power, but the speeds still come out, so the
    // maximum speed lies above the 30 km/h the run starts from.
    s.zoviTypeCode = 45;
    const RunCurves r = EvaluateRun(Rising(100), s);
    EXPECT_EQ(LastNonZero(r.power), -1);
    EXPECT_EQ(r.maxPowerText, "0.00");
    EXPECT_GT(r.maxSpeed, 30.0);
}

}  // namespace
}  // namespace evaluation
