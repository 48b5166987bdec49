// The result graph as the operator gets it: after a main test, F2 (or "Update " on
// the Graphs page) draws the grid, the scale numbers, each chosen run's power curve in
// its slot's colour and the max-value panel; checked by probes on the paint boxes.
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "StartupFixture.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/ResultGraph.h"
#include "evaluation/core/AnalogTrace.h"
#include "evaluation/core/GraphLayout.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/RadioGroup.h"
#include "platform/graphics/Canvas.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/SlotTexts.h"
#include "gauges/GvPowerButton.h"

using namespace apptest;

namespace {

constexpr TColor kOrange = 0x0080FF;

class GraphPageTest : public StartupTest {
protected:
    void TearDown() override {
        if (Form1 != nullptr) Form1->Hide();
        StartupTest::TearDown();
    }
    static void PressF2() { QTest::keyClick(Form1->Widget(), Qt::Key_F2); }

    static TColor Plot(int x, int y) { return Form1->grafwin->Canvas()->Pixels(x, y); }
    // Pixels of a colour in a column range of the plotting area.
    static int CountOf(TColor color, int fromX = 0, int toX = 800) {
        int count = 0;
        for (int x = fromX; x < toX; ++x)
            for (int y = 0; y < 550; ++y)
                if (Plot(x, y) == color) ++count;
        return count;
    }
    // The topmost row of a colour, or -1.
    static int TopRowOf(TColor color) {
        for (int y = 0; y < 550; ++y)
            for (int x = 1; x < 800; ++x)
                if (Plot(x, y) == color) return y;
        return -1;
    }
    static bool StripHasText(TPaintBox* box, int fromX, int toX, int fromY, int toY) {
        for (int x = fromX; x < toX; ++x)
            for (int y = fromY; y < toY; ++y)
                if (box->Canvas()->Pixels(x, y) == kOrange) return true;
        return false;
    }
};

TEST_F(GraphPageTest, F2AfterAMainTestDrawsGridScalesCurveAndMaxValues) {
    StartProgram();
    Form1->test360button->SetChecked(true);  // the ignition pick-up gives each run its rpm per km/h
    RunMainTest();
    ASSERT_GT(std::find(&slot_speed_counts[0][0], &slot_speed_counts[0][1600], 0u) - &slot_speed_counts[0][0], 200);
    Form1->scalegroup->SetItemIndex(1);  // rpm axis
    PressF2();
    // Grid: power 0-150 in 10 divisions of 55 pixels, rpm 0-15000 in 15 of 53.33.
    EXPECT_EQ(Plot(16, 55), 0xFFFFFF) << "first horizontal grid line";
    EXPECT_EQ(Plot(5, 110), 0xFFFFFF) << "dots every 5.33 pixels";
    EXPECT_EQ(Plot(53, 0), 0xFFFFFF) << "first vertical grid line";
    EXPECT_EQ(Plot(106, 5), 0xFFFFFF);
    EXPECT_EQ(Plot(3, 55), clBlack) << "between dots";
    EXPECT_EQ(Plot(0, 549), clBlack) << "the closing lines";
    // Scale numbers on the strips: "0" at y 540, "15" at 538 - 55, the end value at the top;
    // bottom "0", "10" at 53 - 5, the end value "150" at 795.
    EXPECT_TRUE(StripHasText(Form1->lodret, 0, 25, 540, 556));
    EXPECT_TRUE(StripHasText(Form1->lodret, 0, 25, 483, 497));
    EXPECT_TRUE(StripHasText(Form1->lodret, 0, 25, 0, 14));
    EXPECT_TRUE(StripHasText(Form1->vandret, 48, 62, 0, 19));
    EXPECT_TRUE(StripHasText(Form1->vandret, 795, 828, 0, 19));
    // The red curve of slot 0, run 1, peaking where the max text says.
    ASSERT_GT(CountOf(0x0000FF), 300);
    const double maxPower = std::atof(max_power_text[0]);
    EXPECT_GT(maxPower, 60.0);
    EXPECT_LT(maxPower, 90.0);
    EXPECT_NEAR(TopRowOf(0x0000FF), 549 - maxPower * 550 / 150, 6) << max_power_text[0];
    // Nothing drawn beyond the run's end: no stroke back to the origin.
    EXPECT_EQ(CountOf(0x0000FF, 1, 40), 0) << "below 1500 rpm";
    EXPECT_EQ(slot_evaluated[0], 1);
    EXPECT_EQ(Form1->remarkline1->Text(), state::GetSlotText(stRemark1, 0));
}

TEST_F(GraphPageTest, TheFourSlotsWithDifferentRunsAreDrawnTogetherInTheirColours) {
    StartProgram();
    RunMainTest();
    // Slot 0's test into slots 1-3 ("1>2", "1>3", "1>4"), each showing another run.
    for (TCheckBox* copy : {Form1->copy12, Form1->copy13, Form1->copy14}) copy->SetChecked(true);
    Form1->test2group->SetItemIndex(1);
    Form1->test3group->SetItemIndex(2);
    Form1->test4group->SetItemIndex(3);
    QTest::mouseClick(Form1->update_grafpage->Widget(), Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_FALSE(Form1->copy12->Checked()) << "the copy boxes act once";
    EXPECT_EQ(slot_run_index[3], 3);
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(slot_evaluated[s], 1);
        EXPECT_GT(CountOf(evaluation::kSlotColors[s]), 10) << "slot " << s << " in its colour (the curves lie close: slot 0 on top)";
        EXPECT_GT(std::atof(max_power_text[s]), 50.0);
    }
    // "Clear" on test 2: slot 1 is not drawn on the next update.
    Form1->reset2->SetChecked(true);
    PressF2();
    EXPECT_EQ(Form1->test2group->ItemIndex(), -1);
    EXPECT_EQ(slot_evaluated[1], 0);
    EXPECT_EQ(CountOf(evaluation::kSlotColors[1]), 0);
    EXPECT_EQ(Form1->remarkline2->Text(), "");
}

TEST_F(GraphPageTest, AnEmptyOrOneSampleRunDrawsNothing) {
    StartProgram();
    for (int samples : {0, 1}) {
        SCOPED_TRACE(samples);
        std::fill(&slot_speed_counts[0][0], &slot_speed_counts[0][1600], 0u);
        if (samples == 1) slot_speed_counts[0][0] = 100000;
        PressF2();
        EXPECT_EQ(CountOf(0x0000FF), 0);
    }
}

TEST_F(GraphPageTest, ZeroAxisSpansDrawWithoutFault) {
    StartProgram();
    RunMainTest();
    for (TEdit* edit : {Form1->starthpedit, Form1->endhpedit}) edit->SetText("50");
    for (TEdit* edit : {Form1->startkmhedit, Form1->endkmhedit}) edit->SetText("100");
    PressF2();
    Form1->scalegroup->SetItemIndex(1);
    for (TEdit* edit : {Form1->startrpmedit, Form1->endrpmedit}) edit->SetText("7000");
    PressF2();
    EXPECT_EQ(graph_hp_min, 50);
    EXPECT_EQ(graph_rpm_max, 7000);
    // The far ends of the edits: spans beyond an int, divisions far below a pixel.
    Form1->starthpedit->SetText("-2000000000");
    Form1->endhpedit->SetText("2000000000");
    Form1->startrpmedit->SetText("-2147483648");
    Form1->endrpmedit->SetText("2147483647");
    PressF2();
    EXPECT_EQ(graph_hp_max, 2000000000);
}

// The maxima of slot 0 in the legend beside the brake plot (its row, left of the
// correction factor), as the operator sees them.
std::vector<TColor> SlotZeroMaxima() {
    std::vector<TColor> pixels;
    for (int y = 20; y < 36; ++y)
        for (int x = 0; x < 105; ++x) pixels.push_back(Form1->data1->Canvas()->Pixels(x, y));
    return pixels;
}
// Pixels of slot 0's red text among them (the text is smoothed: shades of red).
int RedOf(const std::vector<TColor>& pixels) {
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](TColor c) {
        const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
        return red > 100 && green < 60 && blue < 60;
    }));
}

// The legend names the run its slot holds now: another run's maxima, drawn or not,
// and an emptied slot's old ones never stay beside the plot.
TEST_F(GraphPageTest, TheBrakeLegendNamesTheRunItsSlotHolds) {
    StartProgram();
    Form1->showtest1->SetChecked(true);
    SweptBrakeRun(0, 189);
    PressF2();
    const std::vector<TColor> fast = SlotZeroMaxima();
    ASSERT_GT(RedOf(fast), 20);
    SweptBrakeRun(0, 139);
    PressF2();
    ASSERT_NE(SlotZeroMaxima(), fast) << "a slower run, other maxima";
    // The fast run again, on a power axis above all its points: nothing of it is drawn,
    // and its own maxima stand in the legend.
    SweptBrakeRun(0, 189);
    Form1->starthpedit->SetText("1000");
    Form1->endhpedit->SetText("2000");
    PressF2();
    EXPECT_EQ(CountOf(evaluation::kSlotColors[0]), 0);
    EXPECT_EQ(SlotZeroMaxima(), fast);
    // An emptied slot: no maxima at all.
    brake_speed_raw[0][0] = 0.0;
    PressF2();
    EXPECT_EQ(RedOf(SlotZeroMaxima()), 0);
}

TEST_F(GraphPageTest, ShowTestDrawsTheBrakeTestSlotInstead) {
    StartProgram();
    SweptBrakeRun(2, 139);
    Form1->showtest3->SetChecked(true);
    Form1->copy12->SetChecked(true);
    PressF2();
    EXPECT_TRUE(Form1->copy12->Checked()) << "the main-test steps do not run";
    EXPECT_GT(CountOf(evaluation::kSlotColors[2]), 100);
    EXPECT_EQ(CountOf(evaluation::kSlotColors[0]), 0);
    EXPECT_STRNE(brake_max_power_text[2], "0.00");
}

// "Show speed as MPH" and "Show power as KW" ticked, one update: the legend's numbers
// are in the units its headings name.
TEST_F(GraphPageTest, OneUpdateShowsTheBrakeLegendInTheChosenUnits) {
    StartProgram();
    SweptBrakeRun(0, 189);
    Form1->showtest1->SetChecked(true);
    PressF2();
    const double hp = std::atof(brake_max_power_text[0]);
    EXPECT_STREQ(brake_max_speed_text[0], "188.00") << "the last point is not counted";
    Form1->mphflagbox->SetChecked(true);
    Form1->kwflagbox->SetChecked(true);
    PressF2();
    EXPECT_STREQ(brake_max_speed_text[0], "116.82");
    EXPECT_NEAR(std::atof(brake_max_power_text[0]), hp * 0.7457, 0.01);
}

}  // namespace

namespace {

// F8 redraws the "Analog" page: the chosen run of slot 0 (" 1") as its power curve in
// red (power as the last graph-page update chose it), the checked channel 1 over it,
// the dotted rows and both scales.
TEST_F(GraphPageTest, F8DrawsTheAnalogPage) {
    StartProgram();
    RunMainTest();
    PressF2();
    QTest::keyClick(Form1->Widget(), Qt::Key_F8);
    TCanvas* plot = Form1->analogdisplay->Canvas();
    EXPECT_EQ(plot->Pixels(10, 55), 0xFFFFFF) << "dotted row";
    EXPECT_EQ(plot->Pixels(15, 55), clBlack);
    int red = 0;
    for (int x = 0; x < 900; ++x)
        for (int y = 0; y < 550; ++y) red += plot->Pixels(x, y) == 0x0000FF;
    EXPECT_GT(red, 400);
    // The power curve at sample 100 (zoom 2: x = 200) on the 0-150 axis.
    ASSERT_GT(slot_result_curves[rcPower][0][100], 20.0);
    const int row = evaluation::PowerRow(slot_result_curves[rcPower][0][100], graph_hp_max);
    bool near = false;
    for (int y = row - 2; y <= row + 2; ++y) near = near || plot->Pixels(200, y) == 0x0000FF;
    EXPECT_TRUE(near) << "row " << row;
    EXPECT_TRUE(StripHasText(Form1->hskala, 0, 47, 0, 14)) << "150 at the top of the right scale";
    EXPECT_TRUE(StripHasText(Form1->lskala, 0, 45, 0, 14)) << "the channel's end value";
}

}  // namespace
