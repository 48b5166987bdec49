// The golden roller test file loaded into slot 1 and shown on the "Analog" page: its
// run 2 with channel 1 over it in the slot's colour, each point the next sample's
// stored value (the file's pattern) as raw / 7.45 rows up from the bottom; the
// slot's shift moves it along.
#include <gtest/gtest.h>

#include "GoldenTestFiles.h"
#include "TestFileWindow.h"
#include "evaluation/AnalogDisplay.h"
#include "evaluation/GraphControls.h"
#include "evaluation/ResultGraph.h"
#include "files/TestFileLoad.h"
#include "platform/framework/UpDown.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Numbers.h"
#include "state/Settings.h"

namespace testfiles {
namespace {

class GoldenFilesAnalog : public TestFileWindow {
protected:
    void SetUp() override {
        TestFileWindow::SetUp();
        form->SetClientWidth(1010);
        form->SetClientHeight(720);
        c.analogdisplay = graphtest::PlaceBox(form.get(), "analogdisplay", 52, 0, 900, 550);
        c.pgraphsel1 = graphtest::PlaceGroup(form.get(), {" 0", " 1", " 2", " 3", " 4"}, 0, 2, 600);
        c.pgraphsel2 = graphtest::PlaceGroup(form.get(), {" 0", " 1", " 2", " 3", " 4"}, 2, 150, 600);
        c.dana1 = graphtest::PlaceCheck(form.get(), true, 300, 600);
        c.zoomupdown = new TUpDown(form.get());
        c.zoomupdown->SetParent(form.get());
        c.zoomupdown->SetMin(1);
        c.zoomupdown->SetMax(10);
        c.zoomupdown->SetPosition(1);
        c.move2 = new TUpDown(form.get());
        c.move2->SetParent(form.get());
        c.move2->SetMax(800);
        graph_hp_max = 150;
    }
    // The row of channel 1 of run 2 at sample j, from the file's pattern.
    static int PatternRow(int j) {
        return TruncToInt(549 - golden::pattern::RunAnalog(0, 1, j) * 0.1342281879194631);
    }
    bool SlotOneAt(int x, int row) const {
        return c.analogdisplay->Canvas()->Pixels(x, row) == evaluation::kSlotColors[1];
    }
};

TEST_F(GoldenFilesAnalog, ChannelOneOfTheLoadedRunFollowsTheFilesPattern) {
    PackMember(FilePath("roller.z8p"), golden::BuildZ8pMember());
    Choose(FilePath("roller.z8p"));
    load_testfile(1);
    redraw_graphs();
    for (int x : {50, 300, 650, 797}) EXPECT_TRUE(SlotOneAt(x, PatternRow(x + 1))) << "x " << x;
    c.move2->SetPosition(100);
    redraw_graphs();
    for (int x : {50, 300, 650}) EXPECT_TRUE(SlotOneAt(x, PatternRow(x + 101))) << "shifted, x " << x;
}

}  // namespace
}  // namespace testfiles
