// The result graph drawn from synthetic runs on the Graphs page's controls: the four
// runs of slot 0 in their run colours with "All", the BMEP curve after each power
// curve, the air and rolling resistance curve, and the column tables of the cursor
// read-out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <QImage>

#include "evaluation/EvaluationState.h"
#include "evaluation/GraphControls.h"
#include "evaluation/GraphPageUpdate.h"
#include "evaluation/ResultGraph.h"
#include "evaluation/core/GraphLayout.h"
#include "platform/graphics/Canvas.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

namespace {

class ResultGraph : public ::testing::Test {
protected:
    void SetUp() override {
        state::AllocateSharedBuffers();
        state::SetStartupDefaults();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetClientWidth(1010);
        form_->SetClientHeight(720);
        graphtest::BuildGraphControls(form_.get(), c_, false);
        c_.vindmodstandedit = graphtest::PlaceEdit(form_.get(), "0.024", 900, 650);
        c_.rullemodstandedit = graphtest::PlaceEdit(form_.get(), "5", 900, 672);
        Form1Controls = &c_;
        for (int s = 0; s < 4; ++s) {
            slot_header_words[s][0] = 0;
            corr_factor[s] = 1.0;
            for (int r = 0; r < 4; ++r) {
                slot_header_values[s][r] = 55.0;
                // Run r: 40 to about 190 km/h over 1000 samples, each run a little stronger.
                for (int i = 0; i < 1600; ++i) {
                    const double v = 40.0 + (0.15 + 0.01 * r) * i;
                    slot_speed_counts[s][r * 1600 + i] = i < 1000 ? static_cast<std::uint32_t>(11'354'400.0 / v) : 0u;
                }
            }
        }
    }
    void TearDown() override {
        Form1Controls = nullptr;
        form_.reset();
        state::ReleaseSharedBuffers();
    }
    int CountOf(TColor color) const {
        int count = 0;
        for (int x = 0; x < 800; ++x)
            for (int y = 0; y < 550; ++y) count += c_.grafwin->Canvas()->Pixels(x, y) == color;
        return count;
    }

    std::unique_ptr<TForm> form_;
    TForm1Controls c_;
};

TEST_F(ResultGraph, AllRunsOfSlotZeroInTheirRunColoursAndItsTextsOfRunFour) {
    show_all_runs = 1;
    update_graph_page();
    for (int r = 0; r < 4; ++r) EXPECT_GT(CountOf(evaluation::kRunColors[r]), 50) << "run " << r;
    // The texts hold the last run drawn, run 4: its highest speed is its last but one sample.
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.2f", 5.6772 * 2e6 / static_cast<std::uint32_t>(11'354'400.0 / (40.0 + 0.18 * 998)));
    EXPECT_STREQ(max_speed_text[0], speed);
    EXPECT_EQ(CountOf(evaluation::kSlotColors[1]), 0) << "slot 1 shows run 2, drawn before slot 0 and covered by its run 2";
}

TEST_F(ResultGraph, BmepFollowsEachPowerCurveOnTheRpmAxis) {
    c_.scalegroup->SetItemIndex(1);
    for (TRadioGroup* group : {c_.test2group, c_.test3group, c_.test4group}) group->SetItemIndex(-1);
    update_graph_page();
    const int powerOnly = CountOf(evaluation::kSlotColors[0]);
    auto* bmep = graphtest::PlaceCheck(form_.get(), true, 960, 580);
    c_.bmepcheck = bmep;
    c_.engineedit = graphtest::PlaceEdit(form_.get(), "125", 960, 602);
    update_graph_page();
    EXPECT_EQ(show_bmep, 1);
    EXPECT_DOUBLE_EQ(engine_volume, 0.125);
    EXPECT_GT(CountOf(evaluation::kSlotColors[0]), powerOnly + 100) << "a second curve in the slot's colour";
    const double* ratio = plot_ratio_curves[0];
    const double* power = slot_result_curves[rcPower][0];
    const double* speed = slot_result_curves[rcSpeed][0];
    EXPECT_NEAR(ratio[300], power[300] * 13000.0 / ((speed[300] + 0.5) * 55.0 * 0.125), 1e-9);
}

TEST_F(ResultGraph, AirAndRollingResistanceCurve) {
    c_.test1tq->SetChecked(true);
    auto* air = graphtest::PlaceCheck(form_.get(), true, 960, 580);
    c_.showaircheckbox = air;
    update_graph_page();
    // Column 400 on 0-300 km/h: v = 150; P = (0.024 x 150)^2 + 5 = 17.96 hp, 65 rows up.
    EXPECT_EQ(c_.grafwin->Canvas()->Pixels(400, 549 - 65), evaluation::kAirCurveColor);
    EXPECT_DOUBLE_EQ(air_resistance, 0.024);
    EXPECT_DOUBLE_EQ(rolling_resistance, 5.0);
}

TEST_F(ResultGraph, ColumnTablesHoldThePlottedValues) {
    update_graph_page();
    const auto map = evaluation::MappingOf(0, 300, 0, 150);
    const double* power = slot_result_curves[rcPower][0];
    const double* speed = slot_result_curves[rcSpeed][0];
    for (int i : {100, 400, 800}) {
        const int column = map.Column(speed[i]);
        EXPECT_GE(plot_point_arrays[pqPower][0][column], power[i]) << "the largest value of its column";
        EXPECT_NE(plot_column_flags[0][column], 0u);
    }
    // A slot whose power and torque are both off: an empty table.
    c_.test2hp->SetChecked(false);
    update_graph_page();
    for (int column = 0; column < 800; ++column) ASSERT_EQ(plot_point_arrays[pqPower][1][column], 0.0);
}

// The graph's spline is drawn in one go, and its pixels are those of a MoveTo and a
// LineTo to each point of its path (the path leaving the plot and coming back). The
// curves of one update after another are drawn alike: a shorter spline after a
// longer one shows nothing of the longer one's path.
TEST_F(ResultGraph, SplineGivesThePixelsOfALineToChainThroughItsPath) {
    struct Curve {
        int points;
        double phase;
        int leastYellow;
    };
    for (const Curve& curve : {Curve{160, 0.0, 1500}, Curve{60, 1.5, 500}, Curve{160, 3.0, 1500}}) {
        SCOPED_TRACE(curve.points);
        for (int k = 0; k < curve.points; ++k)
            spline_points[k] = {5 * k - 20, 300 + static_cast<int>(std::lround(280 * std::sin(k / 9.0 + curve.phase)))};
        TCanvas* plot = c_.grafwin->Canvas();
        plot->Brush()->SetColor(clBlack);
        plot->FillRect(TRect(0, 0, 800, 550));
        plot->Pen()->SetColor(clYellow);
        bspline_smooth_points(curve.points);

        QImage image(800, 550, QImage::Format_RGB32);
        image.fill(Qt::black);
        TCanvas chain(&image);
        chain.Pen()->SetColor(clYellow);
        std::vector<evaluation::PixelPoint> controls;
        for (int k = 0; k < curve.points; ++k) controls.push_back({spline_points[k].x, spline_points[k].y});
        const auto path = evaluation::SplinePath(controls, curve.points);
        ASSERT_GT(path.size(), 3u * static_cast<std::size_t>(curve.points));
        chain.MoveTo(path[0].x, path[0].y);
        for (std::size_t k = 1; k < path.size(); ++k) chain.LineTo(path[k].x, path[k].y);

        int yellow = 0, differing = 0;
        for (int y = 0; y < 550; ++y)
            for (int x = 0; x < 800; ++x) {
                yellow += chain.Pixels(x, y) == clYellow;
                differing += plot->Pixels(x, y) != chain.Pixels(x, y);
            }
        EXPECT_GT(yellow, curve.leastYellow);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(plot->PenPos(), chain.PenPos()) << "the pen ends where the last LineTo left it";
    }
}

// The plot's picture, pixel by pixel.
std::vector<TColor> PlotPixels(TCanvas& plot) {
    std::vector<TColor> pixels;
    for (int y = 0; y < 550; ++y)
        for (int x = 0; x < 800; ++x) pixels.push_back(plot.Pixels(x, y));
    return pixels;
}

// A grid drawn after another one shows its own dots only, on either axis.
TEST_F(ResultGraph, GridDrawnAgainShowsOnlyItsOwnDots) {
    TCanvas* plot = c_.grafwin->Canvas();
    for (void (*draw)() : {draw_grid_x_rpm, draw_grid_x_speed}) {
        graph_rpm_min = 0, graph_rpm_max = 10000, graph_speed_min = 0, graph_speed_max = 200;
        graph_hp_min = 0, graph_hp_max = 300;
        draw();
        const std::vector<TColor> sparse = PlotPixels(*plot);
        graph_rpm_max = 2000, graph_speed_max = 40, graph_hp_max = 40;
        draw();
        const std::vector<TColor> dense = PlotPixels(*plot);
        ASSERT_NE(dense, sparse) << "the two grids differ";
        graph_rpm_max = 10000, graph_speed_max = 200, graph_hp_max = 300;
        draw();
        EXPECT_EQ(PlotPixels(*plot), sparse);
    }
}

}  // namespace
