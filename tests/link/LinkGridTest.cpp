// The link computation against synthetic runs: a speed ramp with a known lambda
// signal read at the map's rpm columns, the start rpm, the corrections and their
// cut-offs, columns beyond a run's data, and maps whose rpm step could not advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "MapFixtures.h"
#include "link/core/FuelMapFile.h"
#include "link/core/LinkGrid.h"
#include "link/core/LinkPlot.h"

using namespace linktest;
using injection::FuelMap;
using injection::MapKind;
using injection::RunRow;

namespace {

// lambda_volts i x 0.025 V; A/F 10.0 + i x 0.1 (entry 0 set by the test when it matters).
struct Lambda {
    std::array<double, 201> volts{}, afr{};
    Lambda() {
        for (int i = 0; i < 201; ++i) volts[static_cast<std::size_t>(i)] = i * 0.025, afr[static_cast<std::size_t>(i)] = 10.0 + i * 0.1;
    }
    injection::LambdaLookup Lookup() const { return {volts, afr}; }
    double At(int i) const { return afr[static_cast<std::size_t>(i)]; }
};

// A run whose rpm is 2000 + 5 k (speed ramp x ratio 50) and whose lambda counts are k.
struct Ramp {
    std::vector<double> speed = std::vector<double>(1600);
    std::vector<std::uint16_t> counts = std::vector<std::uint16_t>(1600);
    explicit Ramp(double startRpm = 2000.0, double rpmPerSample = 5.0) {
        for (int k = 0; k < 1600; ++k) {
            speed[static_cast<std::size_t>(k)] = (startRpm + rpmPerSample * k) / 50.0 + 1e-9;
            counts[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(k);
        }
    }
    injection::LinkRun Run() const { return {speed, counts, 50.0, false}; }
};

TEST(LinkStart, StartRpmIsTheFirstSampleOf500OrMoreRoundedDownTo250) {
    const struct {
        std::vector<std::int32_t> first;  // the rest of the 1600 samples are 0
        std::optional<std::int32_t> start;
    } cases[] = {{{0, 100, 3180}, 3000}, {{499, 500}, 500}, {{0, 0, 749}, 500},
                 {{}, std::nullopt},    {{-5, -3}, std::nullopt}};
    for (const auto& c : cases) {
        std::vector<std::int32_t> rpm(1600, 0);
        std::copy(c.first.begin(), c.first.end(), rpm.begin());
        EXPECT_EQ(injection::StartRpm(rpm), c.start);
    }
    std::vector<std::int32_t> slow(1600, 300);  // never 500: the last sample examined (1598) counts
    EXPECT_EQ(injection::StartRpm(slow), 250);
}

TEST(LinkRow, DjmColumnsReadTheRunAtTheirRpmFromItsStart) {
    const Lambda lambda;
    const Ramp ramp;
    const FuelMap map = injection::ReadDjm(BuildDjm());  // 1000 .. 10000 rpm, step 1000
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "9 samples" : "3 samples");
        const RunRow row = injection::LinkRunRow(ramp.Run(), map, 0, smooth, lambda.Lookup());
        // S = 2000 -> column 1 first; R = 2000 + 1000 j at sample 200 j (sample 1 for j = 0),
        // whose counts (mean of a linear signal) are that sample's index.
        const int index[8] = {1, 10, 20, 30, 40, 49, 59, 69};
        EXPECT_FALSE(row[0]) << "below the run's start";
        for (int j = 0; j < 8; ++j) {
            ASSERT_TRUE(row[static_cast<std::size_t>(1 + j)]) << j;
            EXPECT_DOUBLE_EQ(*row[static_cast<std::size_t>(1 + j)], lambda.At(index[j])) << j;
        }
        EXPECT_FALSE(row[9]) << "10000 rpm lies beyond the run (9990 at most)";
        EXPECT_FALSE(row[10]);
    }
    // An offset of 1000 rpm reads each column 1000 rpm higher.
    const RunRow shifted = injection::LinkRunRow(ramp.Run(), map, 1000, false, lambda.Lookup());
    EXPECT_DOUBLE_EQ(*shifted[1], lambda.At(10));
    EXPECT_DOUBLE_EQ(*shifted[7], lambda.At(69));
    EXPECT_FALSE(shifted[8]);
}

TEST(LinkRow, AKnownLambdaReadsTheSameAfrInEveryColumnTheRunReaches) {
    Lambda lambda;
    Ramp ramp;
    std::fill(ramp.counts.begin(), ramp.counts.end(), std::uint16_t{696});  // 0.8498 V -> entry 34
    const FuelMap mpp = injection::ReadMpp(BuildMpp());                     // 2000 .. 9250 rpm
    const RunRow row = injection::LinkRunRow(ramp.Run(), mpp, 0, true, lambda.Lookup());
    for (int c = 0; c < 30; ++c) {
        ASSERT_TRUE(row[static_cast<std::size_t>(c)]) << c;
        EXPECT_DOUBLE_EQ(*row[static_cast<std::size_t>(c)], lambda.At(34)) << c;
    }
    EXPECT_FALSE(row[30]);
}

TEST(LinkRow, MppColumnsBeyondTheRunHoldNoDataAndAreNeverCorrected) {
    Lambda lambda;
    lambda.afr[0] = 20.0;  // what 0.0 V reads: a column without a sample once showed this
    const Ramp ramp;       // 2000 .. 9990 rpm
    MppLayout l;
    l.firstRpm = 1000;
    l.rpmStep = 380;  // up to 12020 rpm
    const FuelMap map = injection::ReadMpp(BuildMpp(l));
    const RunRow row = injection::LinkRunRow(ramp.Run(), map, 0, false, lambda.Lookup());
    int reached = 0;
    for (int c = 0; c < 30; ++c) {
        const int rpm = 1000 + 380 * c;
        if (rpm < 2000) {
            EXPECT_FALSE(row[static_cast<std::size_t>(c)]) << "below the start, column " << c;
        } else if (rpm <= 9990) {
            EXPECT_TRUE(row[static_cast<std::size_t>(c)]) << c;
            ++reached;
        } else {
            EXPECT_FALSE(row[static_cast<std::size_t>(c)]) << "beyond the run, column " << c;
        }
    }
    EXPECT_EQ(reached, 21);
    injection::CorrectionSettings s{95, 8, 0, 20000, 13.1};
    const auto correction = injection::LinkCorrections(ramp.Run(), map, row, s);
    ASSERT_TRUE(correction.mapRow);
    EXPECT_EQ(*correction.mapRow, 0);
    ASSERT_FALSE(correction.cells.empty());
    for (const auto& cell : correction.cells) EXPECT_TRUE(row[static_cast<std::size_t>(cell.column)]) << cell.column;
    EXPECT_LE(correction.cells.back().column, 23);
}

// A row of given A/F values over the .djm fixture, corrected for the run that starts at 2000 rpm.
std::vector<injection::CellCorrection> Corrections(const RunRow& row, injection::CorrectionSettings s) {
    const Ramp ramp;
    const FuelMap map = injection::ReadDjm(BuildDjm());
    return injection::LinkCorrections(ramp.Run(), map, row, s).cells;
}

TEST(LinkCorrection, ChangeIsTheErrorTimesThePercentRoundedUpFromHalf) {
    const struct {
        double afr;
        std::optional<std::int32_t> change;
    } cases[] = {{14.1, 8}, {12.8, -1}, {10.3, std::nullopt}, {10.31, -21}, {13.1, 0}, {13.2, 1}};
    for (const auto& c : cases) {
        RunRow row{};
        row[3] = c.afr;
        // Throttle 100 is map row 9, screen row 0.
        const auto cells = Corrections(row, {100, 8, 0, 20000, 13.1});
        if (c.change) {
            ASSERT_EQ(cells.size(), 1u) << c.afr;
            EXPECT_EQ(cells[0], (injection::CellCorrection{3, 0, *c.change})) << c.afr;
        } else {
            EXPECT_TRUE(cells.empty()) << c.afr;
        }
    }
}

TEST(LinkCorrection, CutOffsAndTheThrottleRowChooseTheCells) {
    RunRow row{};
    for (int c = 0; c < 10; ++c) row[static_cast<std::size_t>(c)] = 14.1;
    const auto columns = [](const std::vector<injection::CellCorrection>& cells) {
        std::vector<int> out;
        for (const auto& c : cells) out.push_back(c.column);
        return out;
    };
    // The run gives 8 points from 2000 rpm: columns 1..8.
    EXPECT_EQ(columns(Corrections(row, {100, 8, 0, 20000, 13.1})), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(columns(Corrections(row, {100, 8, 5000, 7000, 13.1})), (std::vector<int>{4, 5, 6}));
    const auto mid = Corrections(row, {30.9, 8, 0, 20000, 13.1});  // throttle 30 is screen row 3
    ASSERT_FALSE(mid.empty());
    EXPECT_EQ(mid[0].row, 3);
    const Ramp ramp;
    const FuelMap map = injection::ReadDjm(BuildDjm());
    const auto none = injection::LinkCorrections(ramp.Run(), map, row, {55, 8, 0, 20000, 13.1});
    EXPECT_FALSE(none.mapRow) << "55 is no throttle row of the map";
    EXPECT_TRUE(none.cells.empty());
}

TEST(LinkRow, ARunThatNeverTurnsAndAMapWithoutRpmStepGiveNothingAtOnce) {
    const Lambda lambda;
    Ramp still(0.0, 0.0);
    FuelMap map = injection::ReadDjm(BuildDjm());
    const RunRow idle = injection::LinkRunRow(still.Run(), map, 0, true, lambda.Lookup());
    EXPECT_TRUE(std::none_of(idle.begin(), idle.end(), [](const auto& v) { return v.has_value(); }));
    // A map handed over without a usable step (the readers refuse such files).
    const Ramp ramp;
    for (const std::int32_t step : {0, -250}) {
        map.axis.step = step;
        const auto begin = std::chrono::steady_clock::now();
        const RunRow row = injection::LinkRunRow(ramp.Run(), map, 0, true, lambda.Lookup());
        EXPECT_TRUE(std::none_of(row.begin(), row.end(), [](const auto& v) { return v.has_value(); }));
        EXPECT_TRUE(injection::LinkCorrections(ramp.Run(), map, row, {100, 8, 0, 20000, 13.1}).cells.empty());
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    }
}

// A run whose lambda channel was not recorded reads 0 V in every sample: it shows no
// A/F (not the table's A/F at 0 V, 16 here) and corrects nothing. One reading anywhere
// in the run makes the channel a recorded one.
TEST(LinkRow, ARunWithoutItsLambdaChannelGivesNoAfrAndCorrectsNothing) {
    Lambda lambda;
    lambda.afr[0] = 16.0;
    const FuelMap map = injection::ReadDjm(BuildDjm());
    const struct {
        const char* what;
        int readingAt;  // the one sample with a count, or -1
        bool recorded;
    } cases[] = {{"never recorded", -1, false}, {"a reading in the first sample", 0, true},
                 {"a reading in the last sample", 1599, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ramp ramp;
        std::fill(ramp.counts.begin(), ramp.counts.end(), std::uint16_t{0});
        if (c.readingAt >= 0) ramp.counts[static_cast<std::size_t>(c.readingAt)] = 1;
        EXPECT_EQ(injection::LambdaRecorded(ramp.Run()), c.recorded);
        EXPECT_EQ(injection::LacksLambda(ramp.Run()), !c.recorded);
        const RunRow row = injection::LinkRunRow(ramp.Run(), map, 0, false, lambda.Lookup());
        EXPECT_EQ(std::any_of(row.begin(), row.end(), [](const auto& v) { return v.has_value(); }), c.recorded);
        const auto correction = injection::LinkCorrections(ramp.Run(), map, row, {100, 8, 0, 20000, 13.1});
        EXPECT_EQ(correction.cells.empty(), !c.recorded);
    }
    Ramp still(0.0, 0.0);
    std::fill(still.counts.begin(), still.counts.end(), std::uint16_t{0});
    EXPECT_FALSE(injection::LacksLambda(still.Run())) << "a run that never turned lacks everything, not its lambda";
}

TEST(LinkRow, ASmallRpmStepKeepsAtMostTheGridsColumns) {
    const Lambda lambda;
    const Ramp ramp;
    FuelMap map = injection::ReadDjm(BuildDjm());
    map.axis = {2000, 10000, 10};  // 800 rpm points from the start
    const RunRow row = injection::LinkRunRow(ramp.Run(), map, 0, true, lambda.Lookup());
    EXPECT_TRUE(row[79]);
}

TEST(LinkRow, AnAxisFarBeyondTheRunEndsAtTheRunsTopRpm) {
    // The run turns 2000 .. 9990 rpm; each axis is walked only as far as the run reaches.
    const Lambda lambda;
    const Ramp ramp;
    FuelMap map = injection::ReadDjm(BuildDjm());
    struct Case {
        const char* what;
        injection::RpmAxis axis;
        int firstColumn;  // of the run's values, -1 for none
        std::size_t cells;
    } cases[] = {
        {"points 100,000,000 .. 100,000,079", {100000000, 100000079, 1}, -1, 0},
        {"points 0 .. 2,000,000,000 by 1", {0, 2000000000, 1}, -1, 0},
        // Columns 20 .. 79 from the start at 2000 rpm; the first four read A/F 10.3 or
        // less, which corrects nothing.
        {"points 0 .. 2,000,000,000 by 100", {0, 2000000000, 100}, 20, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map.axis = c.axis;
        const RunRow row = injection::LinkRunRow(ramp.Run(), map, 0, false, lambda.Lookup());
        const auto first = std::find_if(row.begin(), row.end(), [](const auto& v) { return v.has_value(); });
        EXPECT_EQ(first == row.end() ? -1 : static_cast<int>(first - row.begin()), c.firstColumn);
        map.columns = 80;
        EXPECT_EQ(injection::LinkCorrections(ramp.Run(), map, row, {100, 8, 0, 2000000000, 13.1}).cells.size(), c.cells);
    }
}

TEST(LinkPlot, TheMapBecomesOneMatrixColumnPerRowAndItsOwnRanges) {
    const FuelMap djm = injection::ReadDjm(BuildDjm());
    const injection::PlotFill small = injection::FillOf(MapKind::Djm, 10, 1000, djm.values, false);
    EXPECT_EQ(small.rows, 9);
    EXPECT_EQ(small.columns, 10);
    EXPECT_DOUBLE_EQ(small.xHigh, 0);
    EXPECT_DOUBLE_EQ(small.xLow, 90);
    EXPECT_DOUBLE_EQ(small.yHigh, 10000);
    EXPECT_DOUBLE_EQ(small.z[0][0], DjmValue(9, 0));
    EXPECT_DOUBLE_EQ(small.z[8][9], DjmValue(1, 9));
    EXPECT_DOUBLE_EQ(small.scaleLow, DjmValue(1, 0));
    EXPECT_DOUBLE_EQ(small.scaleHigh, DjmValue(9, 9));
    EXPECT_DOUBLE_EQ(small.zLow, DjmValue(1, 0) - 15);
    EXPECT_DOUBLE_EQ(small.zHigh, DjmValue(9, 9) + 15);
    const FuelMap mpp = injection::ReadMpp(BuildMpp());
    const injection::PlotFill view = injection::FillOf(MapKind::Mpp, 0, 250, mpp.values, false);
    const injection::PlotFill large = injection::FillOf(MapKind::Mpp, 0, 250, mpp.values, true);
    EXPECT_EQ(view.rows, 8);
    EXPECT_EQ(view.columns, 30);
    EXPECT_DOUBLE_EQ(view.xHigh, 0);
    EXPECT_DOUBLE_EQ(view.xLow, 80);
    EXPECT_DOUBLE_EQ(large.xHigh, 80);
    EXPECT_DOUBLE_EQ(large.xLow, 0);
    EXPECT_DOUBLE_EQ(view.scaleLow, -29);  // values of their own, not held to 0..200
    EXPECT_DOUBLE_EQ(view.scaleHigh, 70);
}

}  // namespace
