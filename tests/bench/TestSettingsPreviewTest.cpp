// The step and sweep previews of the "Test settings" page: the planned paths for the
// settings, the corrections of the step edits, and the staircase on a real chart.
#include <gtest/gtest.h>

#include "bench/TestSettingsPreview.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/RadioButton.h"
#include "state/MainWindowControls.h"
#include "widgets/SpinEdit.h"
#include "charts/XYChart.h"

namespace {

using bench::ChartPath;
using bench::StepSettings;

// One row of the plan table. The steps list may be shorter than stepCount, since only the heights
// it names are compared; the row of 100 steps names just its first two.
struct StaircaseCase {
    const char* name;
    StepSettings settings;
    std::vector<double> steps;  // the heights of the first flat steps
    std::size_t stepCount;      // how many flat steps are drawn
    double xHigh, yLow, yHigh;
};

TEST(StepStaircase, PlanTable) {
    // In each row xHigh is 2 * trunc((last - first) / size) + 1, with at most 100 steps. For 4000
    // to 7500 by 1000 the quotient 3.5 becomes 3, which gives 7; for a last value of 2000 it is
    // -2, which gives -3. The rpm rows keep a margin of 1000 below the first and above the last
    // value whatever the step size, so 500 to 60000 by 250 spans -500 to 61000.
    const StaircaseCase cases[] = {
        {"defaults", {true, 4000, 1000, 8000}, {4000, 5000, 6000, 7000, 8000}, 5, 9, 3000, 9000},
        {"last not on a step", {true, 4000, 1000, 7500}, {4000, 5000, 6000, 7000}, 4, 7, 3000, 8500},
        {"speed steps", {false, 100, 20, 200}, {100, 120, 140, 160, 180, 200}, 6, 11, 0, 350},
        {"last below first by less than a step", {true, 4000, 1000, 3500}, {}, 0, 1, 3000, 4500},
        {"last below first by more", {true, 4000, 1000, 2000}, {}, 0, -3, 3000, 3000},
        {"too many steps are cut to 100", {true, 500, 250, 60000}, {500, 750}, 100, 199, -500, 61000},
    };
    for (const auto& tc : cases) {
        const ChartPath p = bench::PlanStepStaircase(tc.settings);
        EXPECT_EQ(p.xLow, 0) << tc.name;
        EXPECT_EQ(p.xHigh, tc.xHigh) << tc.name;
        EXPECT_EQ(p.yLow, tc.yLow) << tc.name;
        EXPECT_EQ(p.yHigh, tc.yHigh) << tc.name;
        ASSERT_FALSE(p.x.empty()) << tc.name;
        EXPECT_EQ(p.x[0], 0) << tc.name;
        EXPECT_EQ(p.y[0], tc.settings.first) << tc.name;
        // One starting point and two ends for each flat step. A wrong size stops the test here,
        // before the loop below could index past the end.
        ASSERT_EQ(p.x.size(), 1 + 2 * tc.stepCount) << tc.name;
        // Step j lies flat from x = 2j to 2j + 1, and the line to the next step rises over the
        // following unit. Step 2 of the defaults is points 5 and 6, at x 4 and 5, both at 6000.
        for (std::size_t j = 0; j < tc.steps.size(); ++j) {
            EXPECT_EQ(p.x[1 + 2 * j], 2.0 * j) << tc.name;
            EXPECT_EQ(p.x[2 + 2 * j], 2.0 * j + 1) << tc.name;
            EXPECT_EQ(p.y[1 + 2 * j], tc.steps[j]) << tc.name;
            EXPECT_EQ(p.y[2 + 2 * j], tc.steps[j]) << tc.name;
        }
    }
}

TEST(StepStaircase, CorrectionsOfTheStepEdits) {
    // The first member of the settings chooses the minimums: false is speed, where both the first
    // value and the step size are raised to 10, and true is rpm, with 500 and 250.
    const StepSettings speed = bench::CorrectedStepSettings({false, 0, 5, 200});
    EXPECT_EQ(speed.first, 10);
    EXPECT_EQ(speed.size, 10);
    const StepSettings rpm = bench::CorrectedStepSettings({true, 100, 0, 8000});
    EXPECT_EQ(rpm.first, 500);
    EXPECT_EQ(rpm.size, 250) << "a step size of 0 never reaches the division";
}

TEST(SweepCurve, PlanTable) {
    // The road curve is 2.7 * (0.001 * 25 * (i - 1))^2 + 2.0 at point i. Point 1 is therefore the
    // bare offset of 2.0, and point 351 is 2.7 * 8.75^2 + 2.0 = 208.71875, which is also the top
    // of the axis.
    const ChartPath road = bench::PlanSweepCurve({true, 2.0, 25.0, 0});
    ASSERT_EQ(road.x.size(), 352u);
    EXPECT_EQ(road.xHigh, 351.0);
    EXPECT_DOUBLE_EQ(road.y[1], 2.0);
    EXPECT_NEAR(road.y[351], 2.7 * (0.001 * 25 * 350) * (0.001 * 25 * 350) + 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(road.yHigh, road.y[351]);
    // Without the quadratic part the curve is level, and the axis ends exactly on it.
    const ChartPath flat = bench::PlanSweepCurve({true, 3.5, 0, 0});
    EXPECT_DOUBLE_EQ(flat.y[200], 3.5);
    EXPECT_DOUBLE_EQ(flat.yHigh, 3.5);
    // With the flag false the first two numbers have no effect: the height is the last member, 40,
    // and the axis goes to 100.
    const ChartPath constant = bench::PlanSweepCurve({false, 2, 25, 40});
    EXPECT_DOUBLE_EQ(constant.y[100], 40);
    EXPECT_EQ(constant.yHigh, 100.0);
}

// The page's controls on a window of their own, with the chart.
class PreviewOnChart : public ::testing::Test {
protected:
    void SetUp() override {
        form = new TForm(Application);
        form->SetBounds(0, 0, 700, 300);
        form->Show();
        // The minimum of 0 lies below the limits of 500 and 250 that the preview applies, so a
        // test can enter a value that the preview has to correct.
        const auto spin = [this](double v, double lo) {
            auto* e = new TUxSpinEdit(form);
            e->SetParent(form);
            e->SetMinValue(lo);
            e->SetMaxValue(30000);
            e->SetValue(v);
            return e;
        };
        c.rpm_step_radio = new TRadioButton(form);
        c.rpm_step_radio->SetParent(form);
        c.rpm_step_radio->SetChecked(true);
        c.start_rpm_step = spin(4000, 0);
        c.increment_rpm_step = spin(1000, 0);
        c.end_rpm_step = spin(8000, 0);
        c.rpm_step_chart = new TXYChart(form);
        c.rpm_step_chart->SetParent(form);
        c.rpm_step_chart->SetBounds(0, 0, 654, 180);  // area 594 x 132
        // The preview function takes no arguments and finds the page's controls through this
        // global pointer, so it is set only when they all exist.
        Form1Controls = &c;
    }
    void TearDown() override {
        // The pointer is cleared before the form goes, because the form owns the controls and
        // deletes them with it.
        Form1Controls = nullptr;
        delete form;
    }
    // Reads the bitmap of the plot area, whose origin lies inside the rims. Chart coordinates from
    // R2M need LRim and TRim subtracted first.
    TColor Data(int x, int y) { return c.rpm_step_chart->DataBitmap()->Canvas()->Pixels(x, y); }
    TForm* form = nullptr;
    TForm1Controls c;
};

TEST_F(PreviewOnChart, TheStaircaseIsDrawnWithMoveToAndDrawTo) {
    preview_step_staircase();
    TXYChart* chart = c.rpm_step_chart;
    // Five steps make 11 points: one move to the start and ten lines.
    EXPECT_EQ(chart->ItemCount(), 11);
    EXPECT_EQ(chart->GetTypeOfFirstItem(), tkMoveTo);
    EXPECT_EQ(chart->GetItemCount(tkLineto), 10);
    EXPECT_EQ(chart->GetScalePropsX1()->RangeHigh(), 9);
    EXPECT_EQ(chart->GetScalePropsY1()->RangeLow(), 3000);
    // Each step is flat over one unit: the middle of step 2 (x 4.5, 6000 rpm) is drawn.
    int px = 0, py = 0;
    chart->R2M(1, 4.5, 6000, px, py);
    EXPECT_EQ(Data(px - chart->LRim(), py - chart->TRim()), clBlack);
    // At the same x the next step's height must be blank, as that step only starts at x 6.
    chart->R2M(1, 4.5, 7000, px, py);
    EXPECT_EQ(Data(px - chart->LRim(), py - chart->TRim()), clWhite);
    // Updating again draws the same, not twice as many items.
    preview_step_staircase();
    EXPECT_EQ(chart->ItemCount(), 11);
}

TEST_F(PreviewOnChart, StepEditsBelowTheirMinimumAreCorrected) {
    c.start_rpm_step->SetValue(100);
    c.increment_rpm_step->SetValue(0);
    preview_step_staircase();
    EXPECT_EQ(c.start_rpm_step->GetValue(), 500);
    EXPECT_EQ(c.increment_rpm_step->GetValue(), 250);
    // The axis starts 1000 below the corrected 500. Drawn from the 100 that was typed, it would
    // start at -900.
    EXPECT_EQ(c.rpm_step_chart->GetScalePropsY1()->RangeLow(), -500);
}

}  // namespace
