// The "Test settings" page's preview chart on the started main window: the update
// buttons and the step and sweep radios redraw it.
#include <QTest>

#include "StartupFixture.h"
#include "platform/framework/Button.h"
#include "platform/framework/Label.h"
#include "platform/framework/RadioButton.h"
#include "widgets/SpinEdit.h"
#include "charts/XYChart.h"

using namespace apptest;

namespace {

// One chart serves both previews, so the stages run in sequence on the same object: each action
// replaces the items and ranges that the one before it left, and the counts below hold only in
// this order.
TEST_F(StartupTest, StepAndSweepPreviewsRedrawTheChart) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    Form1->Show();
    TXYChart* chart = Form1->rpm_step_chart;
    ASSERT_NE(chart, nullptr);

    QTest::mouseClick(Form1->update_step_settings->Widget(), Qt::LeftButton);
    EXPECT_EQ(chart->ItemCount(), 11) << "MoveTo and five steps of two DrawTo each";
    EXPECT_EQ(chart->GetScalePropsX1()->RangeHigh(), 9);
    EXPECT_EQ(chart->GetScalePropsY1()->RangeHigh(), 9000);

    Form1->speed_step_radio->SetChecked(true);  // 100 to 200 by 20
    EXPECT_EQ(Form1->step_first_label->Caption(), AnsiString("First Speed step"));
    // Six steps this time, 100, 120, 140, 160, 180 and 200, so 1 MoveTo + 6 * 2 DrawTo = 13.
    EXPECT_EQ(chart->ItemCount(), 13);
    EXPECT_EQ(chart->GetScalePropsY1()->RangeHigh(), 350);

    QTest::mouseClick(Form1->update_sweep_settings->Widget(), Qt::LeftButton);
    EXPECT_EQ(chart->ItemCount(), 352) << "MoveTo and 351 speeds";
    Form1->const_brake_radio->SetChecked(true);
    EXPECT_EQ(chart->GetScalePropsY1()->RangeHigh(), 100.0);
    // Item 0 is the MoveTo, so item 100 is a drawn speed, and its height is the brake level
    // itself.
    EXPECT_EQ(chart->GetChartItem(100).Y1, Form1->brakeleveledit->GetValue());
    Form1->brakeleveledit->SetValue(60);
    EXPECT_EQ(chart->GetChartItem(100).Y1, 60) << "a change of the brake level redraws";
    Form1->Hide();
}

}  // namespace
