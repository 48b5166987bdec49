// The main window's furniture as the program builds it: the window fits a 1024 x 768
// screen with the window manager's title, with the gradient title bar over the pages
// and every control of every page inside its page.
#include "StartupFixture.h"

#include <QRadioButton>

#include <algorithm>

#include "platform/framework/PageControl.h"
#include "platform/framework/RadioGroup.h"
#include "widgets/GradientCaption.h"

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
    TUxGradientCaption* caption = nullptr;
    for (int i = 0; i < Form1->ComponentCount() && !caption; ++i)
        caption = dynamic_cast<TUxGradientCaption*>(Form1->Components(i));
    ASSERT_NE(caption, nullptr);
    TControl* bar = caption->Bar();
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

// Each item of the group shows its circle and caption whole, clear of the next
// item's circle and of the group's frame.
void ExpectItemsWhole(TRadioGroup* group) {
    for (const QRadioButton* item : group->Widget()->findChildren<QRadioButton*>()) {
        const std::string where = std::string(group->Name().c_str()) + " \"" + item->text().toStdString() + "\"";
        EXPECT_LE(item->sizeHint().width(), item->width()) << where << " is cut or runs into the next item";
        EXPECT_LE(item->geometry().left() + item->sizeHint().width(), group->Width() - 3)
            << where << " touches the frame";
        EXPECT_LE(item->geometry().top() + item->sizeHint().height(), group->Height() - 1)
            << where << " runs into the frame's foot";
    }
}

// Radio groups of a window, each checked whole; their number.
int ExpectRadioGroupsWhole(TComponent* window) {
    int groups = 0;
    for (int i = 0; i < window->ComponentCount(); ++i) {
        auto* group = dynamic_cast<TRadioGroup*>(window->Components(i));
        if (group == nullptr) continue;
        ++groups;
        ExpectItemsWhole(group);
    }
    return groups;
}

TEST_F(StartupTest, EveryRadioItemOfThePagesShowsWhole) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    EXPECT_GE(ExpectRadioGroupsWhole(Form1), 10);
}

// The print settings window's remark-line choices (" 2 Lines" ran into the circle of
// " 3 Lines", which touched the frame), and its buttons inside the window.
TEST_F(StartupTest, PrintSettingsChoicesShowWhole) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    TForm5* settings = state::Window(Form5);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(ExpectRadioGroupsWhole(settings), 4);
    const TPoint edge = FarEdge(settings);
    EXPECT_LE(edge.x, settings->ClientWidth());
    EXPECT_LE(edge.y, settings->ClientHeight());
}

}  // namespace
}  // namespace apptest
