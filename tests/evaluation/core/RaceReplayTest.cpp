// The race without pictures: sub-steps of a run's periods, where each run starts,
// which runs race, the bikes' places around the middle of the field, how a race ends,
// the road's scroll and the proposed end speed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "evaluation/core/RaceReplay.h"

namespace evaluation {
namespace {

// Counts are periods in ticks of this clock, so 20000 ticks are 0.010 s. A speed in km/h is the
// constant below divided by the period in seconds.
constexpr double kClock = 2e6;
constexpr double kSpeedConst = 5.6772;

// A run whose speed rises from `from` by `step` km/h per sample for n samples.
std::vector<std::uint32_t> RisingRun(int n, double from, double step) {
    // Slots after the run stay 0, and a zero count is what ends a run. The run must fit the 1600
    // slots and its speed must stay above 0, since it is divided by. At 50 km/h the count is
    // 5.6772 x 2000000 / 50 = 227088.
    std::vector<std::uint32_t> counts(1600, 0);
    for (int i = 0; i < n; ++i) counts[i] = static_cast<std::uint32_t>(std::lround(kSpeedConst * kClock / (from + step * i)));
    return counts;
}

// Fills a lane the way an evaluated session would. It has to come before Start, which picks the
// racing lanes from what is prepared here.
void SetLane(RaceReplay& race, int slot, const std::vector<std::uint32_t>& counts) {
    RaceLane& lane = race.Lane(slot);
    lane.evaluated = true;
    PrepareRaceLane(lane, counts, kClock, kSpeedConst);
}

// Runs frames as the window does; the number of frames until the race is over.
int RunToEnd(RaceReplay& race) {
    // Both ways a race can end leave the loop before Tick, so the last frame is neither counted
    // nor added to the clock. The limit of 100000 frames keeps a race that never ends from hanging
    // the test.
    int frames = 0;
    for (; frames < 100000; ++frames) {
        if (!race.AdvanceRuns()) break;
        race.PlaceBikes();
        if (race.ReachedEndSpeed()) break;
        race.Tick();
    }
    return frames;
}

TEST(RaceReplay, TwentySubStepsPerSampleFallLinearlyToTheNextPeriod) {
    RaceLane lane;
    std::vector<std::uint32_t> counts(1600, 0);
    counts[0] = 20000;  // 0.010 s
    counts[1] = 18000;  // 0.009 s
    PrepareRaceLane(lane, counts, kClock, kSpeedConst);
    for (int t = 0; t < 20; ++t) {
        // The period falls from 0.010 to 0.009 s over 20 sub-steps, 0.00005 s each, and a sub-step
        // lasts a twentieth of the period reached there. At t = 10 the period is 0.0095 s and the
        // sub-step 0.000475 s.
        const double period = 0.010 - 0.00005 * t;
        EXPECT_NEAR(lane.durations[t], 0.05 * period, 1e-8) << t;
        EXPECT_NEAR(lane.speeds[t], kSpeedConst / period, 1e-3) << t;
    }
    // Sample 1 is followed by a zero count, so there is no next period to fall towards.
    for (int t = 20; t < 40; ++t) {
        EXPECT_NEAR(lane.durations[t], 0.05 * 0.009, 1e-8) << "the last sample keeps its own period " << t;
        EXPECT_NEAR(lane.speeds[t], kSpeedConst / 0.009, 1e-3) << t;
    }
    EXPECT_EQ(lane.durations[40], 0.0f) << "the run ends after its last sample";
    EXPECT_EQ(lane.speeds[40], 0.0f);
    EXPECT_EQ(lane.durations.size(), 33600u);
}

TEST(RaceReplay, ARunOfAllSamplesStopsAt1599) {
    RaceLane lane;
    // None of the 1600 counts is zero, so only the fixed limit can end this run: sub-step 31979 is
    // the last one filled and 31980 must be 0.
    PrepareRaceLane(lane, std::vector<std::uint32_t>(1600, 20000), kClock, kSpeedConst);
    EXPECT_NE(lane.durations[1599 * 20 - 1], 0.0f);
    EXPECT_EQ(lane.durations[1599 * 20], 0.0f);
}

TEST(RaceReplay, EachRunStartsAtItsFirstSubStepAtTheStartSpeed) {
    RaceReplay race;
    SetLane(race, 0, RisingRun(600, 50.0, 0.5));   // 100 km/h at sample 100
    SetLane(race, 2, RisingRun(600, 80.0, 0.5));   // at sample 40
    ASSERT_TRUE(race.Start(100.0, 250.0));
    // The step must be the first one at the start speed, hence the look at the step before it.
    // That index is valid because both runs begin below 100 km/h.
    for (int slot : {0, 2}) {
        const RaceLane& lane = race.Lane(slot);
        EXPECT_TRUE(lane.racing);
        EXPECT_GE(race.CurrentSpeed(slot), 100.0f);
        EXPECT_LT(lane.speeds[lane.step - 1], 100.0f);
        EXPECT_EQ(lane.distance, 0.0);
        EXPECT_EQ(lane.x, 350);
    }
    // Dividing the step by 20 gives the sample. The tolerance of one sample allows for the
    // rounding of the counts to whole ticks.
    EXPECT_NEAR(race.Lane(0).step / 20, 100, 1);
    EXPECT_NEAR(race.Lane(2).step / 20, 40, 1);
    EXPECT_FALSE(race.Lane(1).racing) << "a slot without an evaluated run";
}

TEST(RaceReplay, ARunThatNeverReachesTheStartSpeedIsLeftOut) {
    RaceReplay race;
    SetLane(race, 0, RisingRun(600, 50.0, 0.5));
    SetLane(race, 1, RisingRun(300, 30.0, 0.1));  // at most 60 km/h
    ASSERT_TRUE(race.Start(100.0, 250.0));
    EXPECT_FALSE(race.Lane(1).racing);
    // Slot 0 needs about 300 samples from 100 to 250 km/h. The slower run in slot 1 must not cut
    // this short, as a run that isn't racing has no say in when the race ends.
    const int frames = RunToEnd(race);
    EXPECT_GE(race.CurrentSpeed(0), 250.0f) << "the race ran to the end speed";
    EXPECT_GT(frames, 100);
    EXPECT_EQ(race.Lane(1).distance, 0.0);

    RaceReplay slow;
    SetLane(slow, 1, RisingRun(300, 30.0, 0.1));
    EXPECT_FALSE(slow.Start(100.0, 250.0)) << "no run races";
}

TEST(RaceReplay, ASingleRunStaysAtTheMiddleAndEndsOnTheFirstFrameAtTheEndSpeed) {
    RaceReplay race;
    SetLane(race, 3, RisingRun(1000, 50.0, 0.5));
    ASSERT_TRUE(race.Start(100.0, 250.0));
    // Start has already moved the step to the start speed, so the distance covered is counted from
    // here and not from step 0.
    const int firstStep = race.Lane(3).step;
    double lastSpeed = 0.0;
    int frames = 0;
    // The same frame order as RunToEnd, written out so that the place and the speed can be checked
    // on every frame. The speed is noted only after the end check, so after the loop it is that of
    // the frame before the last.
    for (;; ++frames) {
        ASSERT_TRUE(race.AdvanceRuns());
        race.PlaceBikes();
        EXPECT_EQ(race.Lane(3).x, 350);
        if (race.ReachedEndSpeed()) break;
        lastSpeed = race.CurrentSpeed(3);
        race.Tick();
    }
    EXPECT_LT(lastSpeed, 250.0);
    EXPECT_GE(race.CurrentSpeed(3), 250.0f);
    // Each Tick adds 0.025 s, and the frame that ends the race has none.
    EXPECT_NEAR(race.Clock(), frames * 0.025, 1e-9);
    // The run's own time has passed the clock; each sub-step moved the bike 0.1577 m.
    EXPECT_GE(race.Lane(3).time, race.Clock());
    // The distance depends only on the number of sub-steps, however long each one lasts.
    EXPECT_NEAR(race.Lane(3).distance, (race.Lane(3).step - firstStep) * 0.1577, 1e-9);
}

TEST(RaceReplay, BikesStand29PixelsPerMetreFromTheMiddleOfTheField) {
    struct Case {
        const char* what;
        double distances[4];
        bool racing[4];
        int x[4];
    };
    // In the first case the middle of 10 m and 12 m is 11 m, so the bikes stand 1 m or 29 pixels
    // either side of 350. Slots that don't race still get a place from their distance: 350 - 11 x
    // 29 = 31. Only racing runs set the middle, so the 5 m of the third case leaves it at 21 m.
    const Case cases[] = {
        {"two runs 2 m apart", {10.0, 12.0, 0, 0}, {true, true, false, false}, {321, 379, 31, 31}},
        {"three runs: the middle of leader and last", {4.0, 10.0, 6.0, 0}, {true, true, true, false}, {263, 437, 321, 147}},
        {"a run left out does not count", {20.0, 22.0, 5.0, 0}, {true, true, false, false}, {321, 379, -114, -259}},
        {"all level", {7.0, 7.0, 7.0, 7.0}, {true, true, true, true}, {350, 350, 350, 350}},
    };
    for (const Case& c : cases) {
        // The lanes are set by hand without Start, which leaves PlaceBikes as the only step under
        // test.
        RaceReplay race;
        for (int s = 0; s < 4; ++s) {
            race.Lane(s).racing = c.racing[s];
            race.Lane(s).distance = c.distances[s];
        }
        race.PlaceBikes();
        for (int s = 0; s < 4; ++s) EXPECT_EQ(race.Lane(s).x, c.x[s]) << c.what << ", slot " << s;
    }
}

TEST(RaceReplay, ARunThatEndsBeforeTheEndSpeedEndsTheRaceForAll) {
    RaceReplay race;
    // Slot 0 would reach 250 km/h at its sample 400, 300 samples after its start. Slot 1 starts at
    // its sample 50 and has only 150 left, so it runs out first.
    SetLane(race, 0, RisingRun(1000, 50.0, 0.5));
    SetLane(race, 1, RisingRun(200, 90.0, 0.2));  // ends at 130 km/h after 200 samples
    ASSERT_TRUE(race.Start(100.0, 250.0));
    RunToEnd(race);
    EXPECT_LT(race.CurrentSpeed(0), 250.0f) << "slot 0 never got to the end speed";
    const RaceLane& ended = race.Lane(1);
    EXPECT_EQ(ended.durations[ended.step], 0.0f) << "slot 1 ran out of sub-steps";
}

TEST(RaceReplay, RoadScrolls15PixelsAndWraps) {
    EXPECT_EQ(NextRoadOffset(780), 765);
    EXPECT_EQ(NextRoadOffset(30), 15);
    // 15 less 15 would be 0, and that already wraps to 780. From 10 the step goes to -5, which
    // wraps to 775, so the remainder is kept.
    EXPECT_EQ(NextRoadOffset(15), 780);
    EXPECT_EQ(NextRoadOffset(10), 775);
}

TEST(RaceReplay, ProposedEndSpeedIsTheHighestEvaluatedRunsMaximumCappedAndRounded) {
    struct Case {
        const char* what;
        bool evaluated[4];
        const char* texts[4];
        int expected;
    };
    // Rounding goes down to a multiple of 5: 187.35 gives 185 and 99.99 gives 95. A slot counts
    // only if it is evaluated and its text isn't empty, and of those the highest-numbered one
    // decides, not the fastest.
    const Case cases[] = {
        {"slots 0 and 1: the higher-numbered slot's 245.10", {true, true, false, false}, {"187.35", "245.10", "", ""}, 245},
        {"the highest-numbered slot, even when slower", {true, true, false, false}, {"245.10", "187.35", "", ""}, 185},
        {"312 is held at 300", {false, false, false, true}, {"", "", "", "312.00"}, 300},
        {"an unevaluated slot's text does not count", {true, false, false, false}, {"99.99", "250.00", "", ""}, 95},
        {"no slot evaluated", {false, false, false, false}, {"187.35", "245.10", "", ""}, 0},
        {"evaluated empty sessions 2 to 4 hold no run", {true, true, true, true}, {"187.35", "", "", ""}, 185},
        {"an empty session between two runs", {true, true, true, false}, {"187.35", "", "245.10", ""}, 245},
        {"only empty sessions", {true, true, false, false}, {"", "", "", ""}, 0},
    };
    for (const Case& c : cases) {
        const char* const texts[4] = {c.texts[0], c.texts[1], c.texts[2], c.texts[3]};
        EXPECT_EQ(ProposedEndSpeed(c.evaluated, texts), c.expected) << c.what;
    }
    EXPECT_EQ(min_int(300, 312), 300);
    EXPECT_EQ(min_int(-4, 3), -4);
}

}  // namespace
}  // namespace evaluation
