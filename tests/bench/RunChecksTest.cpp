// The checks at the end of a main-test run: the rpm per km/h of the run and its
// throttle range, by tables of runs, and how they land in slot 0.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "bench/RunChecks.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TestControl.h"

namespace {

// Speed is this numerator divided by a sample's speed count, so a smaller count means a faster
// sample: 200000 gives about 56.8 km/h and 50000 about 227.
constexpr double kNumerator = 5.6772 * 2'000'000.0;
// Rpm is this value divided by the ignition period, and the period is this value divided by rpm.
// It is passed unsigned here, while the fixture casts it to the signed global.
constexpr std::uint32_t kScale50 = 120'000'000;

// A run whose speed rises at every sample (count 200000 - 100 i) and whose engine
// turns `ratio(i)` rpm per km/h at sample i.
struct RunSamples {
    std::vector<std::uint32_t> counts = std::vector<std::uint32_t>(1600);
    std::vector<std::uint32_t> periods = std::vector<std::uint32_t>(1600);

    // Works backwards from the wanted ratio: the count gives the speed, speed times ratio gives
    // rpm, and rpm gives the period. At sample 0 with ratio 60, that is about 3406 rpm and a
    // period near 35228. Rounding the period to a whole number shifts the ratio slightly, hence
    // the tolerances in the checks.
    explicit RunSamples(const std::function<double(int)>& ratio,
                 const std::function<std::uint32_t(int)>& count = [](int i) { return 200000u - 100u * i; }) {
        for (int i = 0; i < 1600; ++i) {
            counts[i] = count(i);
            const double rpm = ratio(i) * kNumerator / counts[i];
            periods[i] = static_cast<std::uint32_t>(std::lround(kScale50 / rpm));
        }
    }
};

double Sixty(int) { return 60.0; }
// 60 where the mean is taken (samples 20..1559 of a full run), 1000 elsewhere.
double SixtyWhereAveraged(int i) { return i >= 20 && i <= 1559 ? 60.0 : 1000.0; }

struct RatioCase {
    const char* what;
    // Applied to a fresh SixtyWhereAveraged run; it either spoils one sample or replaces the whole
    // run.
    std::function<void(RunSamples&)> change;
    bool found;
    // Compared only when a ratio is expected, so the 0 in the other rows is a filler.
    double ratio;
    int scanned, averaged;
};

TEST(RunRatio, TableOfRuns) {
    // The scan starts at sample 19 and stops before the first zero count or period, or after
    // sample 1598. The mean leaves out the first scanned sample and the last 39, and takes only
    // samples faster than the one before. With a zero at 61 the scan covers 19..60, leaving 20 and
    // 21 to average; with a zero at 60 only sample 20 is left, and one sample is not enough for a
    // ratio.
    const RatioCase cases[] = {
        {"full run: the mean of samples 20..1559", [](RunSamples&) {}, true, 60.0, 1580, 1540},
        {"constant speed: no sample faster than the one before",
         [](RunSamples& r) { r = RunSamples(Sixty, [](int) { return 50000u; }); }, false, 0, 1580, 0},
        {"speed falling all run", [](RunSamples& r) { r = RunSamples(Sixty, [](int i) { return 40000u + 100u * i; }); },
         false, 0, 1580, 0},
        {"zero ignition period at sample 30 ends the scan", [](RunSamples& r) { r.periods[30] = 0; }, false, 0, 11, 0},
        {"zero speed count at sample 61: 42 samples, two averaged", [](RunSamples& r) { r.counts[61] = 0; }, true,
         60.0, 42, 2},
        {"zero speed count at sample 60: 41 samples, one averaged", [](RunSamples& r) { r.counts[60] = 0; }, false, 0,
         41, 1},
        {"the speed rises at two samples only",
         [](RunSamples& r) {
             // Only samples 100 and 200 have a smaller count than their predecessor, so the mean
             // is (50 + 70) / 2 = 60. The other samples also hold 60, so it is the averaged count
             // of 2 that proves they were left out.
             r = RunSamples([](int i) { return i == 100 ? 50.0 : i == 200 ? 70.0 : 60.0; },
                     [](int i) { return i == 100 || i == 200 ? 49000u : 50000u; });
         },
         true, 60.0, 1580, 2},
        {"zero count at sample 19: nothing scanned", [](RunSamples& r) { r.counts[19] = 0; }, false, 0, 0, 0},
    };
    for (const RatioCase& c : cases) {
        SCOPED_TRACE(c.what);
        RunSamples run(SixtyWhereAveraged);
        c.change(run);
        const bench::RunRatio result = bench::RpmSpeedRatio(run.counts, run.periods, kNumerator, kScale50);
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.scanned, c.scanned);
        EXPECT_EQ(result.averaged, c.averaged);
        if (c.found) {
            EXPECT_NEAR(result.ratio, c.ratio, 0.02);
        }
    }
}

TEST(RunRatio, WorkCurveHoldsEachScannedSample) {
    RunSamples run(Sixty);
    run.counts[500] = 0;
    // No real ratio is negative, so a -1 still standing afterwards marks an entry the scan never
    // wrote.
    std::vector<double> work(1600, -1.0);
    bench::RpmSpeedRatio(run.counts, run.periods, kNumerator, kScale50, work);
    EXPECT_EQ(work[18], -1.0) << "the scan starts at sample 19";
    EXPECT_NEAR(work[19], 60.0, 0.05);
    EXPECT_NEAR(work[499], 60.0, 0.05);
    EXPECT_EQ(work[500], -1.0) << "the scan stopped at the zero count";
}

// A speed numerator of 0 (or not a number) would make every speed 0 and every ratio
// a division by zero: the run gets no ratio and the work curve no infinity.
TEST(RunRatio, NoUsableSpeedNumeratorGivesNoRatio) {
    RunSamples run(Sixty);
    for (double numerator : {0.0, -kNumerator, std::nan("")}) {
        SCOPED_TRACE(numerator);
        // Starts at 0 so that entries left unwritten pass as finite; only a written infinity or
        // NaN can fail.
        std::vector<double> work(1600, 0.0);
        const bench::RunRatio result = bench::RpmSpeedRatio(run.counts, run.periods, numerator, kScale50, work);
        EXPECT_FALSE(result.found);
        for (double value : work) ASSERT_TRUE(std::isfinite(value));
    }
}

TEST(ThrottleRange, TableOfPeaks) {
    struct Case {
        std::int32_t peak;
        std::int16_t range;
    };
    // The peaks sit on both sides of each switch point: 15 still gives 10 and 16 gives 20, 90
    // still gives 80 and 91 gives 100. A peak of 1 counts as 0, and anything from 91 up stays at
    // 100.
    const Case cases[] = {{0, 0},   {1, 0},   {2, 2},   {4, 2},   {5, 5},   {7, 5},   {8, 10},
                          {15, 10}, {16, 20}, {25, 20}, {26, 30}, {35, 30}, {36, 40}, {50, 40},
                          {51, 60}, {70, 60}, {71, 80}, {90, 80}, {91, 100}, {250, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peak);
        std::vector<std::uint16_t> samples(1600, 0);
        samples[800] = static_cast<std::uint16_t>(c.peak);
        EXPECT_EQ(bench::ThrottleRange(samples), c.range);
    }
}

TEST(ThrottleRange, TheLastSampleAndNegativeValuesDoNotCount) {
    std::vector<std::uint16_t> samples(1600, 30);
    samples[1599] = 100;
    EXPECT_EQ(bench::ThrottleRange(samples), 30) << "sample 1599 is not looked at";
    // Samples are read as signed 16-bit values. Taken as unsigned, 0xFFFF would be 65535, the
    // highest peak, and the range would come out as 100.
    samples[10] = 0xFFFF;  // -1
    samples[11] = 0x8000;  // -32768
    EXPECT_EQ(bench::ThrottleRange(samples), 30);
    // Sample 1598 is the last one that counts, so the same 100 that was ignored at 1599 now sets
    // the range.
    samples[1598] = 100;
    EXPECT_EQ(bench::ThrottleRange(samples), 100);
}

// The named checks on slot 0 of the shared buffers.
class RunChecksInSlot : public ::testing::Test {
protected:
    void SetUp() override {
        // The buffers must exist before Record or a test writes into slot 0.
        state::AllocateSharedBuffers();
        speed_count_numerator = kNumerator;
        rpm_scale50 = static_cast<std::int32_t>(kScale50);
        for (int r = 0; r < 4; ++r) {
            // Marker values that no check here produces: 42.5 is not the recorded ratio of 60 and
            // 7 is not one of the throttle ranges, so an untouched header entry can be told from a
            // written one.
            slot_header_values[0][r] = 42.5;
            slot_header_words[0][r] = 7;
        }
    }
    // Also runs after the test that has already released the buffers itself, so a second release
    // has to be harmless.
    void TearDown() override { state::ReleaseSharedBuffers(); }

    // Speed counts go to the run's own stretch of slot 0, for example 3200..4799 for run 2, but
    // the ignition periods have room for one run only. Each Record overwrites them, so compute the
    // ratio before recording the next run.
    void Record(int run, const RunSamples& samples) {
        for (int i = 0; i < 1600; ++i) {
            slot_speed_counts[0][run * 1600 + i] = samples.counts[i];
            run_ignition_periods[i] = samples.periods[i];
        }
    }
};

TEST_F(RunChecksInSlot, TheRatioLandsInTheRunsHeaderValueOnlyWhenFound) {
    Record(2, RunSamples(Sixty));
    compute_rpm_speed_ratio(2);
    EXPECT_NEAR(slot_header_values[0][2], 60.0, 0.02);
    EXPECT_EQ(slot_header_values[0][1], 42.5);
    // The named check also fills the shared work curve, whose first scanned entry is 19.
    EXPECT_NEAR(run_rpm_speed_ratio[19], 60.0, 0.05);

    Record(3, RunSamples(Sixty, [](int) { return 50000u; }));
    compute_rpm_speed_ratio(3);
    EXPECT_EQ(slot_header_values[0][3], 42.5) << "constant speed keeps the earlier ratio";
}

TEST_F(RunChecksInSlot, TheThrottleRangeLandsInTheRunsHeaderWord) {
    // 91 is the lowest peak that gives 100; run 0's word must keep its marker.
    slot_throttle_pct[0][1][300] = 91;
    pick_throttle_range(1);
    EXPECT_EQ(slot_header_words[0][1], 100);
    EXPECT_EQ(slot_header_words[0][0], 7);
}

TEST_F(RunChecksInSlot, ARunIndexOutsideTheSlotChangesNothing) {
    // Valid runs are 0 to 3, so -1 and 4 are the nearest indices outside; run 4 would begin at
    // count 6400, just past the fourth run.
    for (int run : {-1, 4, 1000}) {
        compute_rpm_speed_ratio(run);
        pick_throttle_range(run);
    }
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(slot_header_values[0][r], 42.5);
        EXPECT_EQ(slot_header_words[0][r], 7);
    }
    state::ReleaseSharedBuffers();
    compute_rpm_speed_ratio(0);  // no buffers: nothing to read or write
    pick_throttle_range(0);
}

}  // namespace
