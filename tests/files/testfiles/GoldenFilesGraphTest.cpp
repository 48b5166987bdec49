// The golden test files loaded into slots and drawn by the graph page update: a main
// test file of the roller layout in slot 1, drawn in its slot's colour with its max
// texts and remark line; a brake-test file in slot 3 drawn by the brake-test branch.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GoldenTestFiles.h"
#include "TestFileWindow.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/GraphControls.h"
#include "evaluation/GraphPageUpdate.h"
#include "evaluation/ResultGraph.h"
#include "files/TestFileLoad.h"
#include "platform/graphics/Canvas.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

namespace testfiles {
namespace {

class GoldenFilesGraph : public TestFileWindow {
protected:
    void SetUp() override {
        TestFileWindow::SetUp();
        form->SetClientWidth(1010);
        form->SetClientHeight(720);
        graphtest::BuildGraphControls(form.get(), c, false);
        c.remarkline2 = graphtest::PlaceEdit(form.get(), "", 500, 650);
    }
    int CountOf(TColor color) const {
        int count = 0;
        for (int x = 0; x < 800; ++x)
            for (int y = 0; y < 550; ++y) count += c.grafwin->Canvas()->Pixels(x, y) == color;
        return count;
    }
    void Load(const char* name, const std::string& member, int slot) {
        PackMember(FilePath(name), member);
        Choose(FilePath(name));
        load_testfile(slot);
    }
};

TEST_F(GoldenFilesGraph, TheRollerFileInSlotOneIsDrawnWithItsMaxTexts) {
    Load("roller.z8p", golden::BuildZ8pMember(), 1);
    // The golden run slows down steadily (its counts grow by 7 a sample): a small
    // negative power, on an axis of -5 to 0.
    c.starthpedit->SetText("-5");
    c.endhpedit->SetText("0");
    update_graph_page();
    EXPECT_EQ(slot_evaluated[1], 1);
    EXPECT_STREQ(max_speed_text[1], "102.11") << "run 2's first count 111200 at 2 MHz, 5.6772 per 1/s";
    EXPECT_EQ(std::string(c.remarkline2->Text().c_str()), golden::kHeaderTexts[0].text);
    // The file's type code (-100) names no roller: no power, and nothing raised.
    EXPECT_STREQ(max_power_text[1], "0.00");
    EXPECT_EQ(CountOf(evaluation::kSlotColors[1]), 0);
    // The same run on a standard roller of the first series.
    slot_header_words[1][0] = 0;
    update_graph_page();
    EXPECT_LT(std::atof(max_power_text[1]), 0.01);
    EXPECT_GT(CountOf(evaluation::kSlotColors[1]), 40) << "the curve across the run's speeds, 102 down to 93 km/h";
    // Run 2 (the slot's choice), sample 100: count k = 1600 + 100, speed 5.6772 x 2e6 / count,
    // acceleration the change to the next sample over this sample's period.
    auto speedAt = [](int i) { return 5.6772 * 2e6 / golden::pattern::SpeedCount(1600 + i); };
    const double accel = (speedAt(101) - speedAt(100)) * 2e6 / golden::pattern::SpeedCount(1700);
    const double expected = (speedAt(100) + 11) * accel * 0.02092050209205021 * golden::pattern::kCorrection;
    EXPECT_NEAR(slot_result_curves[rcPower][1][100], expected, 0.01 * -expected);
}

TEST_F(GoldenFilesGraph, TheBrakeFileIsDrawnByTheBrakeTestBranch) {
    Load("eddy.z8e", golden::BuildZ8eMember(), 3);
    c.showtest4->SetChecked(true);
    c.endhpedit->SetText("5");
    c.endkmhedit->SetText("100");
    update_graph_page();
    EXPECT_EQ(brake_point_count, 5000) << "the layout holds 5000 points; 2 to 4999 are taken";
    EXPECT_GT(CountOf(evaluation::kSlotColors[3]), 300);
    EXPECT_EQ(CountOf(evaluation::kSlotColors[0]), 0);
    // The load cell's value over the file's calibration (header value 6), times the
    // "Hp const." 0.68, the speed and the brake constant, at the last points.
    const double v = golden::pattern::BrakeSpeed(4998);
    const double top = golden::pattern::BrakeForce(4998) / golden::pattern::HeaderValue(6) * 0.68 * v *
                       0.0027290341947984608 * corr_factor[3];
    EXPECT_NEAR(std::atof(brake_max_power_text[3]), top, 0.02 * top);
}

}  // namespace
}  // namespace testfiles
