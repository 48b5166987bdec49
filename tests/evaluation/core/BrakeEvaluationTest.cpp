// A brake-test run's points: brake term and inertia term, the calibration factors,
// kW and correction, the six-point mean, and a step test's held steps averaged into
// one point each.
#include <gtest/gtest.h>

#include <vector>

#include "evaluation/core/BrakeEvaluation.h"

namespace evaluation {
namespace {

// All four arrays are kBrakePoints long and start at zero, so a test writes only the samples it
// needs and every other sample reads as zero.
struct Fixture {
    std::vector<double> speed = std::vector<double>(kBrakePoints, 0.0);
    std::vector<double> torque = std::vector<double>(kBrakePoints, 0.0);
    std::vector<double> third = std::vector<double>(kBrakePoints, 0.0);
    std::vector<std::uint16_t> flags = std::vector<std::uint16_t>(kBrakePoints, 0);
    BrakeRun Run() const { return {speed, torque, third, flags}; }
};

// Speeds 50, 51, ... at points 2..11, load 300 each.
Fixture Sweep() {
    Fixture f;
    // Point 0 gets a speed while point 1 stays at zero; the samples proper begin at point 2, and
    // the count of 12 expected of this sweep includes both leading points.
    f.speed[0] = 1.0;
    for (int i = 2; i < 12; ++i) {
        f.speed[i] = 48.0 + i;
        f.torque[i] = 300.0;
    }
    return f;
}

TEST(BrakeEvaluation, BrakeTermInertiaTermAndFactors) {
    const Fixture f = Sweep();
    struct Case {
        const char* what;
        bool inertia, kw;
        double torqueCal, hpCal, corr;
        int word1;
    };
    const Case cases[] = {
        {"brake term alone, no six-point mean", false, false, 1.0, 1.0, 1.0, 0},
        {"torque calibration 0 counts as 1, hp constant 0 as 1", false, false, 0.0, 0.0, 1.0, 0},
        {"kW and correction", false, true, 2.0, 0.68, 1.05, 0},
        {"inertia, header word 1 of 10: no mean", true, false, 1.0, 0.68, 1.0, 10},
    };
    // The mean is kept out in two ways: the first three cases turn inertia compensation off, the
    // fourth leaves it on with header word 1 at 10. Each expected power can then be worked out
    // without averaging.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrakeSettings s;
        s.inertiaCompensation = c.inertia;
        s.powerInKw = c.kw;
        s.torqueCalFactor = c.torqueCal;
        s.hpCalFactor = c.hpCal;
        s.corrFactor = c.corr;
        s.headerWord1 = c.word1;
        s.rollerConstant = 0.02092050209205021;
        const BrakePointsResult r = EvaluateBrakeRun(f.Run(), s);
        EXPECT_EQ(r.count, 12);
        EXPECT_EQ(r.outputEnd, 12);
        // A factor of 0 is replaced by 1 here too, so the second case expects the same powers as
        // the first.
        const double tc = c.torqueCal == 0 ? 1 : c.torqueCal, hc = c.hpCal == 0 ? 1 : c.hpCal;
        for (int i = 2; i < 12; ++i) {
            const double v = 48.0 + i;
            double expected = 300.0 / tc * hc * v * kBrakePowerConstant;
            // Point 11 is the last of the run and has no following sample to take a speed change
            // from, so it keeps its brake term alone.
            if (c.inertia && i < 11) {
                const double rate = 1.0 / ((s.speedNumerator / v) / 2e6);
                expected += 1.0 * rate * s.rollerConstant * (v + 11);
            }
            // Both factors apply to the sum of the two terms. In the kW case they multiply to
            // 0.7457 x 1.05 = 0.782985.
            expected *= (c.kw ? 0.7457 : 1.0) * c.corr;
            EXPECT_NEAR(r.power[i], expected, 1e-9) << i;
            EXPECT_EQ(r.x[i], v);
        }
    }
}

TEST(BrakeEvaluation, SixPointMeanStaysInsideTheRun) {
    const Fixture f = Sweep();
    BrakeSettings s;
    s.rollerConstant = 0.02;
    BrakeSettings plain = s;
    plain.headerWord1 = 10;
    const BrakePointsResult raw = EvaluateBrakeRun(f.Run(), plain);
    const BrakePointsResult r = EvaluateBrakeRun(f.Run(), s);
    std::vector<double> expected(raw.power);
    // Averaging in place works because each window reads only point i and later ones, which still
    // hold raw values. The window shrinks at the end: point 6 averages 6..11, point 7 only 7..11,
    // point 10 just 10 and 11.
    for (int i = 2; i <= 10; ++i) {
        double sum = 0;
        const int end = std::min(i + 5, 11);
        for (int k = i; k <= end; ++k) sum += expected[k];
        expected[i] = sum / (end - i + 1);
    }
    for (int i = 2; i < 12; ++i) EXPECT_NEAR(r.power[i], expected[i], 1e-9) << i;
    EXPECT_EQ(r.maxPowerText, [&] {
        double m = 0;
        // The maximum is taken after the averaging and stops at point 10, so the unaveraged last
        // point 11 does not count.
        for (int i = 0; i <= 10; ++i) m = std::max(m, expected[i]);
        char t[32];
        std::snprintf(t, sizeof t, "%.2f", m);
        return std::string(t);
    }());
}

TEST(BrakeEvaluation, AStepTestAveragesEachHeldStep) {
    Fixture f;
    f.speed[0] = 1.0;
    // Three held steps of 20, 19 (too short: a swing through the band) and 24 samples,
    // set points 4000, 5000, 6000.
    struct Step {
        int from, length;
        double setPoint;
    };
    // Lengths 20 and 19 sit on either side of the shortest step that is accepted.
    const Step steps[] = {{5, 20, 4000}, {30, 19, 5000}, {60, 24, 6000}};
    for (int i = 2; i < 100; ++i) {
        f.speed[i] = 60.0;
        // The load rises by 1 per sample, so a step's mean shows exactly which samples went into
        // it.
        f.torque[i] = 100.0 + i;
    }
    for (const Step& st : steps)
        for (int i = st.from; i < st.from + st.length; ++i) {
            f.flags[i] = 1;
            f.third[i] = st.setPoint;
        }
    BrakeSettings s;
    s.stepType = true;
    s.inertiaCompensation = false;
    const BrakePointsResult r = EvaluateBrakeRun(f.Run(), s);
    EXPECT_EQ(r.outputEnd, 4) << "two steps long enough: points 2 and 3";
    EXPECT_EQ(r.lastStepPoint, 3);
    EXPECT_EQ(r.x[2], 4000.0);
    // The rejected second step leaves no gap: the third step takes the next point, and x holds the
    // set point instead of the speed of 60.
    EXPECT_EQ(r.x[3], 6000.0);
    // Step 1 keeps samples 7..22 (margin 2 at each end), step 3 samples 62..81.
    EXPECT_NEAR(r.power[2], (100.0 + 14.5) * 60.0 * kBrakePowerConstant, 1e-9);
    // The third step covers samples 60..83; without two at each end, 62..81 remain, whose mean
    // index is (62 + 81) / 2 = 71.5.
    EXPECT_NEAR(r.power[3], (100.0 + 71.5) * 60.0 * kBrakePowerConstant, 1e-9);
}

TEST(BrakeEvaluation, AnEmptyRunGivesNoPointsAndAFullRunStaysInItsArrays) {
    Fixture f;
    EXPECT_EQ(EvaluateBrakeRun(f.Run(), {}).outputEnd, 0);
    Fixture full;
    // No zero speed follows the samples here, so the evaluation has to stop at its own limit.
    for (int i = 0; i < kBrakePoints; ++i) {
        full.speed[i] = 80.0;
        full.torque[i] = 200.0;
    }
    const BrakePointsResult r = EvaluateBrakeRun(full.Run(), {});
    EXPECT_EQ(r.count, 9999);
    EXPECT_LE(r.outputEnd, kBrakePoints);
    EXPECT_EQ(r.power.size(), static_cast<std::size_t>(kBrakePoints));
}

}  // namespace
}  // namespace evaluation
