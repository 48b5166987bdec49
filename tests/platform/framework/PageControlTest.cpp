// The page control: pages in order, switching pages in code and by tabs, refusing a
// change, hidden tabs, OnShow/OnHide/OnEnter of the pages, pages built while the
// window loads, and the focus shown on the active tab.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QTabBar>
#include <QTest>

#include "ControlTestSupport.h"
#include "ScreenGrab.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Flush.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/Panel.h"
#include "platform/framework/Shape.h"
#include "platform/framework/SurfaceWidget.h"
#include "platform/graphics/Canvas.h"

namespace {

class PageControlTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        pages = Place<TPageControl>(10, 10, 300, 200);
        for (const char* caption : {"Test", "Graph", "Remarks"}) {
            auto* sheet = new TTabSheet(form.get());
            sheet->SetPageControl(pages);
            sheet->SetCaption(caption);
            const std::string name = caption;
            sheet->OnShow = [this, name](TObject*) { log.push_back(name + ".show"); };
            sheet->OnHide = [this, name](TObject*) { log.push_back(name + ".hide"); };
            sheets.push_back(sheet);
        }
        pages->OnChange = [this](TObject*) { log.push_back("change"); };
    }

    void ClickTab(int tab) {
        QTabBar* bar = pages->TabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }

    std::vector<std::string> Tabs() const {
        std::vector<std::string> tabs;
        for (int i = 0; i < pages->TabBar()->count(); ++i) tabs.push_back(pages->TabBar()->tabText(i).toStdString());
        return tabs;
    }

    TPageControl* pages = nullptr;
    std::vector<TTabSheet*> sheets;
    std::vector<std::string> log;
};

TEST_F(PageControlTest, PagesKeepTheirOrderAndTheFirstOneShows) {
    EXPECT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(pages->Pages(2), sheets[2]);
    EXPECT_EQ(sheets[1]->PageIndex(), 1);
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Test", "Graph", "Remarks"}));
    EXPECT_EQ(sheets[0]->BoundsRect(), pages->DisplayRect());
    EXPECT_EQ(pages->DisplayRect(), Rect(4, 24, 296, 196));
    EXPECT_THROW(pages->Pages(3), EListError);
}

TEST_F(PageControlTest, ActivePageInCodeShowsThePageWithoutEvents) {
    ShowForm();
    log.clear();
    pages->SetActivePage(sheets[2]);
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    EXPECT_TRUE(sheets[2]->Widget()->isVisible());
    EXPECT_FALSE(sheets[0]->Widget()->isVisible());
    EXPECT_EQ(pages->TabBar()->currentIndex(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"Remarks.show", "Test.hide"}));
    pages->SetActivePageIndex(1);
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    pages->SetActivePageIndex(-1);
    EXPECT_EQ(pages->ActivePage(), nullptr);
    EXPECT_FALSE(sheets[1]->Widget()->isVisible());
}

TEST_F(PageControlTest, AClickOnATabAsksOnChangingThenShowsThePage) {
    ShowForm();
    log.clear();
    bool allow = false;
    pages->OnChanging = [&](TObject*, bool& allowed) {
        log.push_back("changing");
        allowed = allow;
    };
    ClickTab(1);
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_EQ(pages->TabBar()->currentIndex(), 0);
    allow = true;
    ClickTab(1);
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    EXPECT_EQ(log, (std::vector<std::string>{"changing", "changing", "Graph.show", "Test.hide", "change"}));
}

TEST_F(PageControlTest, AHiddenTabLeavesThePageWithoutATab) {
    pages->SetActivePage(sheets[1]);
    sheets[1]->SetTabVisible(false);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Test", "Remarks"}));
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(sheets[1]->TabIndex(), -1);
    EXPECT_EQ(sheets[2]->TabIndex(), 1);
    EXPECT_EQ(pages->PageCount(), 3);
    ShowForm();
    ClickTab(0);
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_EQ(pages->FindNextPage(sheets[0], true, true), sheets[2]);
    EXPECT_EQ(pages->FindNextPage(sheets[0], false, true), sheets[2]);
    EXPECT_EQ(pages->FindNextPage(sheets[0], true, false), sheets[1]);
}

TEST_F(PageControlTest, CaptionsAndOrderReachTheTabs) {
    sheets[0]->SetCaption("Test & settings");
    sheets[2]->SetPageIndex(0);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Remarks", "Test & settings", "Graph"}));
    EXPECT_EQ(pages->Pages(0), sheets[2]);
    EXPECT_EQ(pages->TabIndex(), 1);  // the active page moved with its tab
}

TEST_F(PageControlTest, ShowingTheWindowShowsTheActivePageAndFocusEntersIt) {
    pages->SetActivePage(sheets[2]);
    auto* remark = Place<TEdit>(10, 10, 200, 21, sheets[2]);
    sheets[2]->OnEnter = [&](TObject*) { log.push_back("Remarks.enter"); };
    log.clear();
    ShowForm();
    EXPECT_EQ(log, std::vector<std::string>{"Remarks.show"});
    remark->SetFocus();
    EXPECT_EQ(log.back(), "Remarks.enter");
}

TEST_F(PageControlTest, DeletingTheActivePageShowsTheNext) {
    pages->SetActivePage(sheets[1]);
    delete sheets[1];
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Test", "Remarks"}));
}

TEST_F(PageControlTest, PagesResizeWithTheControl) {
    pages->SetBounds(0, 0, 500, 400);
    for (TTabSheet* sheet : sheets) EXPECT_EQ(sheet->BoundsRect(), Rect(4, 24, 496, 396));
}

// True when the part's pixels lie in the owner's picture (not in an image of its own).
bool KeptInPictureOf(TWinControl* owner, TWinControl* part) {
    const QImage& outer = static_cast<fw::detail::SurfaceWidget*>(owner->Widget())->Surface();
    const QImage& inner = static_cast<fw::detail::SurfaceWidget*>(part->Widget())->Surface();
    const auto begin = reinterpret_cast<std::uintptr_t>(outer.constBits());
    const auto at = reinterpret_cast<std::uintptr_t>(inner.constBits());
    return at >= begin && at < begin + static_cast<std::uintptr_t>(outer.sizeInBytes());
}

// The shown page keeps its pixels in the part of the control's picture it covers, so
// the window's picture is not held twice. What is drawn there reaches the screen; a page
// shown after another shows its own picture, nothing of what was drawn on the other in
// the same part, within the control's frame, also after the window was hidden.
TEST_F(PageControlTest, TheShownPageKeepsItsPixelsInTheControlsPictureAndShowsOnlyItsOwn) {
    std::vector<TPaintBox*> boxes;
    for (TTabSheet* sheet : sheets) boxes.push_back(Place<TPaintBox>(10, 10, 60, 40, sheet));
    ShowForm();
    auto expectShown = [&](TColor box, const std::string& when) {
        for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
        FlushScreen();
        const QImage shot = GrabScreen(pages);
        EXPECT_EQ(shot.pixel(4 + 40, 24 + 30), Rgb(box)) << when;
        EXPECT_EQ(shot.pixel(4 + 150, 24 + 100), Rgb(clBtnFace)) << when;
        EXPECT_EQ(shot.pixel(0, 100), Rgb(clBtnHighlight)) << when;
        EXPECT_EQ(shot.pixel(pages->Width() - 1, 100), Rgb(cl3DDkShadow)) << when;
    };
    const TColor colours[] = {clRed, clLime, clBlue};
    for (std::size_t i : {0u, 1u, 2u, 0u}) {
        pages->SetActivePage(sheets[i]);
        expectShown(clBtnFace, "page " + std::to_string(i) + " shown");
        EXPECT_TRUE(KeptInPictureOf(pages, sheets[i])) << i;
        for (std::size_t other = 0; other < sheets.size(); ++other) {
            if (other != i) {
                EXPECT_FALSE(KeptInPictureOf(pages, sheets[other])) << i;
            }
        }
        boxes[i]->Canvas()->Brush()->SetColor(colours[i]);
        boxes[i]->Canvas()->FillRect(Rect(0, 0, 60, 40));
        expectShown(colours[i], "drawn on page " + std::to_string(i));
    }
    form->Hide();
    ShowForm();
    QTest::qWait(100);
    EXPECT_TRUE(KeptInPictureOf(pages, sheets[0]));
    expectShown(clBtnFace, "shown again");
}

// A page lends to its windowed children as the page control lends to the page: a panel
// on the shown page keeps its pixels in the page's picture (itself in the control's).
// What the screen shows stays right whatever the panel does: where it stood the page's
// colour comes back once it moved, hid or went; where a graphic control of the page
// lies (it draws on the page's picture) the panel keeps its own picture and the
// drawing stays under it.
TEST_F(PageControlTest, APagesPanelKeepsItsPixelsInThePagesPictureAndThePageShowsAgainWhereItLeft) {
    struct Case {
        const char* name;
        std::function<void(TPanel*)> change;
        bool gone;           // the panel is no longer on the shown page
        bool keptInPage;     // after the change
        bool oldPlaceBared;  // the page's colour shows where the panel's corner stood
    };
    TTabSheet* sheet = sheets[0];
    const Case cases[] = {
        {"stays", [](TPanel*) {}, false, true, false},
        {"moves", [](TPanel* p) { p->SetBounds(150, 80, 60, 40); }, false, true, true},
        {"grows", [](TPanel* p) { p->SetBounds(20, 20, 90, 70); }, false, true, false},
        {"shrinks", [](TPanel* p) { p->SetBounds(20, 20, 30, 20); }, false, true, true},
        {"hides", [](TPanel* p) { p->SetVisible(false); }, true, false, true},
        {"goes", [](TPanel* p) { delete p; }, true, false, true},
        {"goes to another page", [this](TPanel* p) { p->SetParent(sheets[1]); }, true, false, true},
        {"a paint box comes under it, drawn on",
         [this, sheet](TPanel*) {
             auto* box = Place<TPaintBox>(40, 30, 20, 20, sheet);
             box->Canvas()->Brush()->SetColor(clRed);
             box->Canvas()->FillRect(Rect(0, 0, 20, 20));
         },
         false, false, false},
    };
    ShowForm();
    auto settle = [] {
        for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
        FlushScreen();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* panel = Place<TPanel>(20, 20, 60, 40, sheet);
        panel->SetBevelOuter(bvNone);
        panel->SetColor(clYellow);
        settle();
        EXPECT_TRUE(KeptInPictureOf(sheet, panel));
        EXPECT_TRUE(KeptInPictureOf(pages, panel));
        c.change(panel);
        settle();
        const QImage shot = GrabScreen(sheet);
        if (!c.gone) {
            EXPECT_EQ(KeptInPictureOf(sheet, panel), c.keptInPage);
            const TRect at = panel->BoundsRect();
            EXPECT_EQ(shot.pixel((at.Left + at.Right) / 2, (at.Top + at.Bottom) / 2), Rgb(clYellow));
            const QImage& own = static_cast<fw::detail::SurfaceWidget*>(panel->Widget())->Surface();
            EXPECT_EQ(own.pixel(at.Width() / 2, at.Height() / 2), Rgb(clYellow)) << "as the panel's next paint shows it";
        }
        EXPECT_EQ(shot.pixel(75, 55), c.oldPlaceBared ? Rgb(clBtnFace) : Rgb(clYellow));
        EXPECT_EQ(shot.pixel(5, 5), Rgb(clBtnFace));
        for (TWinControl* page : {sheets[0], sheets[1]})
            while (page->ControlCount() > 0) delete page->Controls(0);
        settle();
    }
}

// Two panels of a page that come to overlap (one moved or grown over the other) do
// not keep their pixels in one part of the page's picture: each shows its own colour
// in its own picture, and the one on top shows on the screen.
TEST_F(PageControlTest, PanelsOfAPageThatComeToOverlapKeepTheirPixelsApart) {
    struct Case {
        const char* name;
        std::function<void(TPanel*)> change;
    };
    const Case cases[] = {
        {"moved over it", [](TPanel* p) { p->SetBounds(50, 30, 60, 40); }},
        {"grown over it", [](TPanel* p) { p->SetBounds(50, 30, 160, 90); }},
    };
    TTabSheet* sheet = sheets[0];
    ShowForm();
    auto settle = [] {
        for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
        FlushScreen();
    };
    auto ownPixel = [](TPanel* p, int x, int y) {
        const QImage& own = static_cast<fw::detail::SurfaceWidget*>(p->Widget())->Surface();
        return own.pixel(x - p->Left(), y - p->Top());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* below = Place<TPanel>(20, 20, 60, 40, sheet);
        auto* above = Place<TPanel>(150, 80, 60, 40, sheet);
        for (auto [panel, colour] : {std::pair{below, clBlue}, std::pair{above, clYellow}}) {
            panel->SetBevelOuter(bvNone);
            panel->SetColor(colour);
        }
        settle();
        c.change(above);
        settle();
        below->Invalidate();
        settle();
        EXPECT_EQ(ownPixel(below, 60, 45), Rgb(clBlue));
        EXPECT_EQ(ownPixel(above, 60, 45), Rgb(clYellow));
        EXPECT_EQ(GrabScreen(sheet).pixel(60, 45), Rgb(clYellow));
        EXPECT_EQ(GrabScreen(sheet).pixel(30, 25), Rgb(clBlue));
        while (sheet->ControlCount() > 0) delete sheet->Controls(0);
        settle();
    }
}

class PageControlLoading : public ShownForm {};

TEST_F(PageControlLoading, PagesBuiltWhileLoadingShowTheStoredActivePage) {
    form->BeginLoading();
    auto* control = new TPageControl(form.get());
    control->SetParent(form.get());
    control->SetBounds(0, 0, 400, 300);
    std::vector<TTabSheet*> made;
    for (int i = 0; i < 3; ++i) {
        auto* sheet = new TTabSheet(form.get());
        sheet->SetPageControl(control);
        sheet->SetCaption("Page " + AnsiString(i));
        made.push_back(sheet);
    }
    control->SetActivePage(made[1]);
    // The place of the tabs is known while loading (a window places a bar beside them).
    EXPECT_GT(control->TabsRect().Width(), 3 * 30);
    form->EndLoading();
    ShowForm();
    EXPECT_EQ(control->ActivePage(), made[1]);
    EXPECT_TRUE(made[1]->Widget()->isVisible());
    EXPECT_FALSE(made[0]->Widget()->isVisible());
    EXPECT_EQ(control->TabBar()->currentIndex(), 1);
    EXPECT_EQ(made[2]->BoundsRect(), Rect(4, 24, 396, 296));
}

// A graph drawn on a page that was never shown (a key updates it from another page)
// is there when the page is first shown: the black backing shape under the paint box
// does not paint over it.
TEST_F(PageControlTest, DrawingOnAPageNeverShownSurvivesItsFirstShow) {
    auto* panel = Place<TPanel>(0, 0, 280, 160, sheets[1]);
    panel->SetBevelOuter(bvNone);
    auto* backing = Place<TShape>(20, 10, 200, 100, panel);
    backing->Brush()->SetColor(clBlack);
    backing->Pen()->SetColor(clBlack);
    auto* graph = Place<TPaintBox>(20, 10, 200, 100, panel);
    graph->SetColor(clBlack);
    ShowForm();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    graph->Canvas()->Brush()->SetColor(clRed);
    graph->Canvas()->FillRect(Rect(40, 30, 60, 50));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    pages->SetActivePage(sheets[1]);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    FlushScreen();
    const QImage* surface = graph->Canvas()->Image();
    EXPECT_EQ(surface->pixel(20 + 50, 10 + 40), qRgb(255, 0, 0));
    EXPECT_EQ(surface->pixel(20 + 10, 10 + 10), qRgb(0, 0, 0)) << "the backing shape is painted";
}


// The control itself holds the focus for its row of tabs (the arrow keys turn the
// pages): while it has the focus the keyboard gave it, its active tab shows the focus,
// and only that tab changes.
TEST_F(PageControlTest, TheFocusedControlShowsTheFocusOnItsActiveTab) {
    auto* elsewhere = Place<TEdit>(10, 250, 200, 21);
    pages->SetActivePage(sheets[1]);
    ShowForm();
    QTabBar* bar = pages->TabBar();
    const auto picture = [bar] {
        QCoreApplication::processEvents();
        return bar->grab().toImage();
    };
    elsewhere->SetFocus();
    const QImage unfocused = picture();
    QTest::keyClick(elsewhere->Widget(), Qt::Key_Tab);  // by the keyboard, as the focus is shown
    ASSERT_TRUE(pages->Focused());
    const QImage focused = picture();
    ASSERT_EQ(focused.size(), unfocused.size());
    const QRect active = bar->tabRect(1);
    int changedInside = 0;
    int changedOutside = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != unfocused.pixel(x, y)) ++(active.contains(x, y) ? changedInside : changedOutside);
    EXPECT_GT(changedInside, 10);  // a frame round the caption
    EXPECT_EQ(changedOutside, 0);
    elsewhere->SetFocus();
    EXPECT_EQ(picture(), unfocused);
}

}  // namespace
