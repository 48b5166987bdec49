// The main window's furniture as the program builds it: the window fits a 1024 x 768
// screen with the window manager's title, with the gradient title bar over the pages
// and every control of every page inside its page.
#include "StartupFixture.h"

#include <algorithm>

#include "platform/framework/PageControl.h"

namespace apptest {
namespace {

// The lowest and rightmost edge of the controls on Parent, in Parent's client area.
TPoint FarEdge(TWinControl* parent) {
    TPoint edge{0, 0};
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible()) continue;
        edge.x = std::max(edge.x, c->Left() + c->Width());
        edge.y = std::max(edge.y, c->Top() + c->Height());
    }
    return edge;
}

TEST_F(StartupTest, MainWindowFitsTheSmallScreenWithEveryPageWhole) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    EXPECT_EQ(Form1->ClientWidth(), 1016);
    EXPECT_LE(Form1->ClientHeight(), 741) << "1024 x 768 less the window manager's title and frame";
    TPageControl* pages = Form1->PageControl1;
    // The title bar: in the tab row, right of the last tab, to the window's edge.
    auto* bar = dynamic_cast<TControl*>(Form1->FindComponent("GradientCaptionBar"));
    ASSERT_NE(bar, nullptr);
    const TRect tabs = pages->TabsRect();
    EXPECT_GT(WidthOf(tabs), 200) << "eight tabs";
    EXPECT_GE(bar->Left(), pages->Left() + tabs.Right);
    EXPECT_EQ(bar->Left() + bar->Width(), Form1->ClientWidth());
    EXPECT_EQ(bar->Top(), 0);
    EXPECT_LE(bar->Height(), pages->DisplayRect().Top) << "above the pages";
    EXPECT_GT(bar->Width(), 300);
    for (int i = 0; i < pages->PageCount(); ++i) {
        TTabSheet* sheet = pages->Pages(i);
        pages->SetActivePage(sheet);
        const TPoint edge = FarEdge(sheet);

        EXPECT_LE(edge.x, sheet->ClientWidth()) << sheet->Caption().c_str();
        EXPECT_LE(edge.y, sheet->ClientHeight()) << sheet->Caption().c_str();
    }
}

}  // namespace
}  // namespace apptest
