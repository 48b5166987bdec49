// Multi-document windows: children shown inside their MDI form's client, listed with
// the one in front first, activated, cascaded and tiled; moved and sized in the client;
// hidden, closed and destroyed in either order.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "ScreenGrab.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Panel.h"

namespace {

// An MDI form and the children a test makes for it. The children have no owner: the vector holds
// them, so a test can destroy one, or the form, at the moment it chooses.
class MdiFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = std::make_unique<TForm>(nullptr);
        parent->SetFormStyle(fsMDIForm);
        parent->SetBounds(10, 10, 700, 500);
        parent->Show();
    }
    // Children go before the form whose client holds them. The last test of this file covers the
    // reverse order.
    void TearDown() override {
        children.clear();
        parent.reset();
    }

    // Makes and shows a child, which thereby comes to the front. The style is set before Show, so
    // that the child goes into the client of parent instead of becoming a window of its own. The
    // returned pointer is only borrowed: it is good until its entry leaves children.
    TForm* Child(const char* caption, int left = 0, int top = 0, int width = 200, int height = 150) {
        auto child = std::make_unique<TForm>(nullptr);
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(caption);
        child->SetBounds(left, top, width, height);
        child->Show();
        children.push_back(std::move(child));
        return children.back().get();
    }
    // Index 0 is the child in front, so the captions read from front to back. Hidden children are
    // absent.
    std::vector<std::string> Listed() const {
        std::vector<std::string> captions;
        for (int i = 0; i < parent->MDIChildCount(); ++i) captions.push_back(parent->MDIChildren(i)->Caption().str());
        return captions;
    }
    // Valid only while parent is an MDI form: with another style ClientHandle is null and this
    // would dereference it.
    QMdiArea* Area() const { return static_cast<QMdiArea*>(parent->ClientHandle()->Widget()); }

    std::unique_ptr<TForm> parent;
    std::vector<std::unique_ptr<TForm>> children;
};

// The client gets what alignment leaves over: below a bar 30 high it starts at 30 and is 30 lower
// than the form's client area. A form that is not an MDI form has no client and counts no
// children.
TEST_F(MdiFormTest, TheClientFillsTheFormBesideItsAlignedControls) {
    auto plain = std::make_unique<TForm>(nullptr);
    EXPECT_EQ(plain->ClientHandle(), nullptr);
    EXPECT_EQ(plain->MDIChildCount(), 0);
    auto* bar = new TPanel(parent.get());
    bar->SetParent(parent.get());
    bar->SetHeight(30);
    bar->SetAlign(alTop);
    TWinControl* client = parent->ClientHandle();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->Top(), 30);
    EXPECT_EQ(client->Width(), parent->ClientWidth());
    EXPECT_EQ(client->Height(), parent->ClientHeight() - 30);
    parent->SetFormStyle(fsNormal);  // no MDI form any more: the client goes
    EXPECT_EQ(parent->ClientHandle(), nullptr);
}

TEST_F(MdiFormTest, ShownChildrenAreListedTheOneInFrontFirst) {
    TForm* first = Child("first");
    TForm* second = Child("second");
    TForm* third = Child("third");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_EQ(parent->ActiveMDIChild(), third);
    // The child inside the client's frame, the frame inside the client.
    EXPECT_EQ(first->Widget()->window(), parent->Widget());
    EXPECT_TRUE(first->Showing());

    // Only the focused child moves: it goes to index 0 and the other two keep their order, third
    // before second.
    first->SetFocus();  // to the front
    EXPECT_EQ(parent->ActiveMDIChild(), first);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"first", "third", "second"}));

    second->Close();  // closing hides it: it is no longer listed
    EXPECT_FALSE(second->Visible());
    EXPECT_EQ(Listed(), (std::vector<std::string>{"first", "third"}));
    // A child shown again comes in at the front, not at its former place. Three are then listed,
    // so index 3 is the first that raises.
    second->Show();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"second", "first", "third"}));
    EXPECT_THROW(parent->MDIChildren(3), EListError);
}

// The handlers are set after both children are shown, so the events of showing them are not
// recorded. The second child is in front at that point; it must hear that it is left before the
// first hears that it is entered.
TEST_F(MdiFormTest, ActivatingAChildRunsItsAndThePreviousOnesEvents) {
    TForm* first = Child("first");
    TForm* second = Child("second");
    std::vector<std::string> events;
    for (TForm* f : {first, second}) {
        f->OnActivate = [&events, f](TObject*) { events.push_back(f->Caption().str() + " on"); };
        f->OnDeactivate = [&events, f](TObject*) { events.push_back(f->Caption().str() + " off"); };
    }
    first->SetFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"second off", "first on"}));
    // The handlers hold a reference to the local events vector, and the children outlive this
    // function until TearDown. An event during their destruction would write into a vector that is
    // gone, so they are removed here.
    for (TForm* f : {first, second}) f->OnActivate = f->OnDeactivate = nullptr;
}

// The four bounds have two different bases: Left and Top are the frame's position in the client,
// while Width and Height are the size of the form without its frame. Anyone who compares a child's
// size with frame->size() will be off by the title bar and borders.
TEST_F(MdiFormTest, AChildsBoundsAreItsPlaceInTheClientAndItsSizeInsideTheFrame) {
    TForm* child = Child("child", 40, 30, 220, 160);
    auto* frame = qobject_cast<QMdiSubWindow*>(child->Widget()->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pos(), QPoint(40, 30));
    EXPECT_EQ(child->Widget()->size(), QSize(220, 160));
    child->SetBounds(100, 80, 250, 120);
    EXPECT_EQ(frame->pos(), QPoint(100, 80));
    EXPECT_EQ(child->Widget()->size(), QSize(250, 120));
    // The user moves and sizes the frame: the form follows.
    frame->move(15, 25);
    // Growing the frame by 30 and 10 grows the form by the same amounts, since the border stays as
    // it is: 250 becomes 280 and 120 becomes 130.
    frame->resize(frame->width() + 30, frame->height() + 10);
    EXPECT_EQ(child->Left(), 15);
    EXPECT_EQ(child->Top(), 25);
    EXPECT_EQ(child->Width(), 280);
    EXPECT_EQ(child->Height(), 130);
}

// The three children start at one and the same place, so whatever order and distance the checks
// find comes from Cascade and Tile.
TEST_F(MdiFormTest, CascadeStepsTheChildrenAndTileLaysThemSideBySide) {
    Child("a", 300, 300);
    Child("b", 300, 300);
    Child("c", 300, 300);
    parent->Cascade();
    std::vector<int> lefts, tops;
    for (int i = 0; i < 3; ++i) {
        lefts.push_back(parent->MDIChildren(i)->Left());
        tops.push_back(parent->MDIChildren(i)->Top());
    }
    // Index 2 is the child at the back and has the smallest offsets: the steps run from back to
    // front, so each title bar stays in sight.
    EXPECT_TRUE(lefts[2] < lefts[1] && lefts[1] < lefts[0]) << lefts[0] << " " << lefts[1] << " " << lefts[2];
    EXPECT_TRUE(tops[2] < tops[1] && tops[1] < tops[0]);
    parent->Tile();
    // Frame geometries are relative to the viewport, so the client's rectangle starts at 0, 0 here
    // and not at its place on the form.
    const QRect client(QPoint(0, 0), Area()->viewport()->size());
    std::vector<QRect> frames;
    for (QMdiSubWindow* frame : Area()->subWindowList()) frames.push_back(frame->geometry());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(client.contains(frames[i])) << i;
        for (std::size_t j = i + 1; j < frames.size(); ++j) EXPECT_FALSE(frames[i].intersects(frames[j])) << i << j;
    }
    // The grid fills the client (but for the pixels a division leaves over), and each
    // child has the size inside its frame.
    long covered = 0;
    for (const QRect& frame : frames) covered += static_cast<long>(frame.width()) * frame.height();
    // The allowance grows with the edges and not with the area: for a client of 690 by 460 it is
    // 2300 pixels, far less than one missing tile would leave open.
    const long slack = 2L * (client.width() + client.height());
    EXPECT_GE(covered, static_cast<long>(client.width()) * client.height() - slack);
    for (QMdiSubWindow* frame : Area()->subWindowList()) {
        // Looks up the form that sits in this frame. The first child is just a start value that
        // keeps the pointer from being null.
        const TCustomForm* child = children[0].get();
        for (const auto& c : children)
            if (c->Widget()->parentWidget() == frame) child = c.get();
        EXPECT_EQ(QSize(child->Width(), child->Height()), frame->contentsRect().size()) << child->Caption().str();
    }
}

TEST_F(MdiFormTest, CascadeRestoresAMaximisedChildAndLeavesAMinimisedOneInItsPlace) {
    TForm* minimised = Child("minimised", 20, 20);
    TForm* maximised = Child("maximised", 40, 40);
    TForm* plain = Child("plain", 60, 60);
    minimised->SetWindowState(wsMinimized);
    maximised->SetWindowState(wsMaximized);
    // A child's widget sits directly in its QMdiSubWindow, so the parent widget is the frame. The
    // cast gives null for a form that is outside the client.
    auto frameOf = [](const TForm* f) { return qobject_cast<QMdiSubWindow*>(f->Widget()->parentWidget()); };
    // Taken after the child was minimised and before the cascade: this is the place the icon must
    // keep.
    const QRect iconPlace = frameOf(minimised)->geometry();
    parent->Cascade();
    EXPECT_EQ(maximised->WindowState(), wsNormal);
    EXPECT_EQ(QSize(maximised->Width(), maximised->Height()), QSize(200, 150));
    EXPECT_EQ(parent->ActiveMDIChild(), maximised) << "it came to the front as it was maximised";
    // The plain child was shown last, but maximising the other one brought that to the front. The
    // cascade starts with the child at the back, so plain takes 0, 0 and maximised the next step,
    // equally far across and down. The icon takes no step.
    EXPECT_EQ(QPoint(plain->Left(), plain->Top()), QPoint(0, 0)) << "the first step, behind";
    EXPECT_GT(maximised->Left(), 0) << "the next step, in front";
    EXPECT_EQ(maximised->Left(), maximised->Top());
    EXPECT_EQ(minimised->WindowState(), wsMinimized);
    EXPECT_EQ(frameOf(minimised)->geometry(), iconPlace);
}

// A child minimised beside a maximised one, by the program or shown minimised, becomes
// an icon; the maximised one stays maximised, in front.
TEST_F(MdiFormTest, AChildMinimisedBesideAMaximisedOneBecomesAnIcon) {
    TForm* big = Child("big", 20, 20);
    TForm* small = Child("small", 40, 40);
    // Maximised before the other two are minimised, because the test is about what happens to them
    // while a maximised child is there.
    big->SetWindowState(wsMaximized);
    auto frameOf = [](const TForm* f) { return qobject_cast<QMdiSubWindow*>(f->Widget()->parentWidget()); };
    // This child takes the second way to an icon: its state is set while it is still hidden, and
    // Show has to honour it. It therefore cannot come from Child(), which shows at once.
    auto late = std::make_unique<TForm>(nullptr);
    late->SetFormStyle(fsMDIChild);
    late->SetWindowState(wsMinimized);
    small->SetWindowState(wsMinimized);
    late->Show();
    for (const TForm* icon : {small, late.get()}) {
        SCOPED_TRACE(icon == small ? "minimised by the program" : "shown minimised");
        EXPECT_EQ(icon->WindowState(), wsMinimized);
        EXPECT_TRUE(frameOf(icon)->isMinimized());
        // Qt keeps the states as flags that can be set together, so being minimised does not by
        // itself rule out that the frame is marked maximised as well.
        EXPECT_FALSE(frameOf(icon)->isMaximized());
    }
    EXPECT_EQ(big->WindowState(), wsMaximized);
    EXPECT_TRUE(frameOf(big)->isMaximized());
    EXPECT_EQ(parent->ActiveMDIChild(), big);
    // Handed over so that TearDown destroys it with the other children.
    children.push_back(std::move(late));
}

// Tiling and cascading lay the other children over the client above the row of the
// minimised children's icons, which stay where they are: the tiles fill that part of
// the client, the cascade's steps leave a child that fits at its own size.
TEST_F(MdiFormTest, TileAndCascadeLeaveTheIconsOfMinimisedChildrenUncovered) {
    auto frameOf = [](const TForm* f) { return qobject_cast<QMdiSubWindow*>(f->Widget()->parentWidget()); };
    for (const bool tile : {true, false}) {
        SCOPED_TRACE(tile ? "tiled" : "cascaded");
        // Each way of arranging starts with new children in the same form, so the cascade does not
        // inherit the sizes that tiling gave.
        children.clear();
        // Two children of 600 by 450 nearly fill a form of 700 by 500. Left at that size they
        // would reach into the icons' row, so the arrangement has to shrink them.
        Child("a", 0, 0, 600, 450);
        Child("b", 0, 0, 600, 450);
        TForm* fits = Child("fits", 0, 0, 200, 150);
        TForm* minimised = Child("minimised");
        minimised->SetWindowState(wsMinimized);
        const QRect icon = frameOf(minimised)->geometry();
        const QRect client(QPoint(0, 0), Area()->viewport()->size());
        // The checks below take icon.top() as the height of the free part of the client, which
        // makes sense only if the icon lies at the foot.
        ASSERT_GT(icon.top(), client.height() / 2) << "the icons' row lies at the client's foot";
        if (tile) parent->Tile();
        else parent->Cascade();
        EXPECT_EQ(frameOf(minimised)->geometry(), icon);
        EXPECT_EQ(minimised->WindowState(), wsMinimized);
        long covered = 0;
        for (const auto& child : children) {
            if (child.get() == minimised) continue;
            const QRect frame = frameOf(child.get())->geometry();
            EXPECT_FALSE(frame.intersects(icon)) << child->Caption().str();
            EXPECT_TRUE(client.contains(frame)) << child->Caption().str();
            covered += static_cast<long>(frame.width()) * frame.height();
        }
        // The sum of the areas tells something only for tiles, which do not overlap. Cascaded
        // frames do, so there the size of the small child is checked instead.
        if (tile)
            EXPECT_GE(covered, static_cast<long>(client.width()) * icon.top() - 2L * (client.width() + icon.top()))
                << "the tiles fill the client above the icons";
        else
            EXPECT_EQ(QSize(fits->Width(), fits->Height()), QSize(200, 150)) << "a child that fits keeps its size";
    }
}

// Minimising the maximised child in front brings the next child that is not minimised
// to the front; the icons stay icons.
TEST_F(MdiFormTest, MinimisingTheMaximisedChildActivatesTheNextChildNotAnIcon) {
    TForm* plain = Child("plain", 40, 40);
    // Shown after plain, so that an icon lies in front of it in the order. Simply taking the next
    // child would bring up the icon; it has to be passed over.
    TForm* icon = Child("icon", 20, 20);
    icon->SetWindowState(wsMinimized);
    TForm* big = Child("big", 60, 60);
    big->SetWindowState(wsMaximized);
    ASSERT_EQ(parent->ActiveMDIChild(), big);
    auto frameOf = [](const TForm* f) { return qobject_cast<QMdiSubWindow*>(f->Widget()->parentWidget()); };
    big->SetWindowState(wsMinimized);
    // Lets events that the change of state has posted run before the front child is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(parent->ActiveMDIChild(), plain);
    EXPECT_EQ(icon->WindowState(), wsMinimized);
    EXPECT_TRUE(frameOf(icon)->isMinimized());
    EXPECT_EQ(big->WindowState(), wsMinimized);
    EXPECT_TRUE(frameOf(big)->isMinimized());
    EXPECT_FALSE(frameOf(plain)->isMinimized());
}

// On the X server: the user minimises the child in front by the button on its title
// bar, maximised or not; the next child that is no icon comes to the front as it is.
TEST_F(MdiFormTest, OnTheXServerAChildMinimisedByItsButtonLeavesTheFrontToTheNextChildNotAnIcon) {
    // A real pointer is needed here, so the test is skipped on other platforms and where xdotool
    // is not installed.
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    auto frameOf = [](const TForm* f) { return qobject_cast<QMdiSubWindow*>(f->Widget()->parentWidget()); };
    // Finds the centre of the minimise button on the screen. The button is no widget of its own,
    // so the style is asked for its rectangle in the title bar, given the frame's flags and state.
    // The title bar is taken to span the frame's full width from its top, at the height the style
    // reports. The point is then mapped to the screen coordinates that xdotool works with.
    auto minimiseButton = [](QMdiSubWindow* frame) {
        QStyleOptionTitleBar title;
        title.initFrom(frame);
        title.subControls = QStyle::SC_All;
        title.titleBarFlags = frame->windowFlags();
        title.titleBarState = frame->windowState();
        title.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, frame));
        const QRect button = frame->style()->subControlRect(QStyle::CC_TitleBar, &title, QStyle::SC_TitleBarMinButton, frame);
        return frame->mapToGlobal(button.center());
    };
    for (const TWindowState state : {wsMaximized, wsNormal}) {
        SCOPED_TRACE(state == wsMaximized ? "maximised" : "normal");
        children.clear();
        TForm* next = Child("next", 40, 40, 300, 200);
        TForm* icon = Child("icon", 20, 20);
        icon->SetWindowState(wsMinimized);
        TForm* front = Child("front", 60, 60, 300, 200);
        front->SetWindowState(state);
        ASSERT_EQ(parent->ActiveMDIChild(), front);
        // The button's place on the screen means something only once the window is really shown
        // there.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(parent->Widget()));
        const QPoint button = minimiseButton(frameOf(front));
        QProcess user;
        user.start("xdotool", {"mousemove", QString::number(button.x()), QString::number(button.y()), "sleep", "0.3",
                               "click", "1"});
        ASSERT_TRUE(user.waitForFinished(5000));
        // The click may still be waiting in the queue when xdotool has ended. qWaitFor handles
        // events while it polls, so the state can change within the 5 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return front->WindowState() == wsMinimized; }, 5000)) << "the click took";
        EXPECT_TRUE(QTest::qWaitFor([&] { return parent->ActiveMDIChild() == next; }, 3000))
            << "in front: " << (parent->ActiveMDIChild() ? parent->ActiveMDIChild()->Caption().str() : "none");
        // The next child comes up in its own state: being in front after a maximised child must
        // not maximise it.
        EXPECT_EQ(next->WindowState(), wsNormal);
        EXPECT_TRUE(frameOf(front)->isMinimized());
        EXPECT_TRUE(frameOf(icon)->isMinimized());
        EXPECT_EQ(icon->WindowState(), wsMinimized);
    }
}

// On the X server (run with QT_QPA_PLATFORM=xcb): xdotool drags a child's left edge
// as a user does; the child grows to the left, its right edge stays.
TEST_F(MdiFormTest, OnTheXServerDraggingAChildsLeftEdgeSizesIt) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    TForm* child = Child("child", 200, 100, 250, 150);
    auto* frame = qobject_cast<QMdiSubWindow*>(child->Widget()->parentWidget());
    ASSERT_NE(frame, nullptr);
    QElapsedTimer waited;
    waited.start();
    while (!frame->isVisible() && waited.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Gives the frame time to settle at its place before its edge is measured.
    QTest::qWait(300);
    // The edge that must not move: 200 + 250 = 450.
    const int right = child->Left() + child->Width();
    // One pixel in from the left lies on the border that sizes the frame, and half the height
    // keeps clear of the corners, which would size it both ways.
    const QPoint edge = frame->mapToGlobal(QPoint(1, frame->height() / 2));
    QProcess user;
    // The pointer goes left in two steps, 30 and then 60 pixels from the start, with the button
    // held. Left should end at 200 - 60 = 140 and the width at 250 + 60 = 310.
    user.start("xdotool", {"mousemove", QString::number(edge.x()), QString::number(edge.y()), "sleep", "0.3",
                           "mousedown", "1", "sleep", "0.2", "mousemove", QString::number(edge.x() - 30),
                           QString::number(edge.y()), "sleep", "0.2", "mousemove", QString::number(edge.x() - 60),
                           QString::number(edge.y()), "sleep", "0.3", "mouseup", "1"});
    waited.restart();
    // The frame follows the drag only if this program handles its events meanwhile, so the loop
    // runs them instead of just blocking until xdotool ends.
    while (user.state() != QProcess::NotRunning && waited.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    user.waitForFinished(2000);
    // The drag's last moves reach a slow program after xdotool has ended.
    waited.restart();
    // Ends as soon as both values are reached, or after 5 seconds. Running out of time is not
    // reported here: the checks below fail then and show the values.
    while ((child->Left() != 140 || child->Width() != 310) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(child->Left(), 140);
    EXPECT_EQ(child->Width(), 310);
    EXPECT_EQ(child->Left() + child->Width(), right) << "the right edge stays";
    EXPECT_EQ(child->Widget()->width(), 310);
    EXPECT_EQ(frame->geometry().left(), 140);
}

// On the X server: what the screen shows of the children after the client tiles and
// cascades them, read back 2 s later as the operator would see it.
class MdiScreenTest : public MdiFormTest {
protected:
    // The child's background gets a colour of its own, so that pixels on the screen can be told
    // from those of its neighbours and of the client.
    TForm* Coloured(const char* caption, TColor colour, int left, int top, int width, int height) {
        TForm* child = Child(caption, left, top, width, height);
        child->SetColor(colour);
        return child;
    }
    // Waits while handling events. A plain sleep would hold back the repainting that the screen
    // tests look for.
    static void Settle(int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The share of the child's client on the screen that shows its own colour.
    static double ShareInItsColour(const TForm* child, const QRect& part) {
        // The part is given in the child's client coordinates, with 0, 0 at the upper left inside
        // the frame.
        const QImage shot = GrabScreen(child).copy(part);
        long same = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) same += shot.pixel(x, y) == Rgb(child->Color());
        // An empty grab counts as 0.0, which avoids a division by zero and fails a check for 1.0.
        return shot.isNull() ? 0.0 : static_cast<double>(same) / (static_cast<double>(shot.width()) * shot.height());
    }
    static QRect Whole(const TForm* child) { return QRect(0, 0, child->ClientWidth(), child->ClientHeight()); }
};

TEST_F(MdiScreenTest, OnTheXServerTiledChildrenShowTheirWholeFacesAtTheirNewSizes) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    // The widths are 220 at most, so a width above 220 after tiling shows for each of the three
    // that the tile set it.
    const std::vector<TForm*> shown = {Coloured("red", clRed, 10, 10, 200, 150),
                                       Coloured("green", clLime, 60, 60, 220, 130),
                                       Coloured("blue", clBlue, 110, 110, 180, 160)};
    Settle(500);
    parent->Tile();
    Settle(2000);
    for (const TForm* child : shown) {
        SCOPED_TRACE(child->Caption().str());
        EXPECT_GT(child->Width(), 220) << "the tiles share the client";
        // The share is exactly 1.0 only if all pixels match, so a single pixel left unpainted or
        // covered by another child fails the test.
        EXPECT_EQ(ShareInItsColour(child, Whole(child)), 1.0);
    }
}

TEST_F(MdiScreenTest, OnTheXServerCascadedChildrenKeepAUsableSizeAndShowTheirFaces) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    struct Case {
        const char* what;
        int width, height;  // of each child before the cascade
    } cases[] = {
        {"children that fit keep their size", 200, 150},
        {"children larger than the client fit it as the cascade steps down", 900, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The children of the case before are destroyed first, so they neither take a step in the
        // cascade nor cover the new ones.
        children.clear();
        const std::vector<TForm*> shown = {Coloured("red", clRed, 300, 200, c.width, c.height),
                                           Coloured("green", clLime, 300, 200, c.width, c.height),
                                           Coloured("blue", clBlue, 300, 200, c.width, c.height)};
        Settle(300);
        parent->Cascade();
        Settle(2000);
        const QRect client(QPoint(0, 0), Area()->viewport()->size());
        for (const TForm* child : shown) {
            SCOPED_TRACE(child->Caption().str());
            auto* frame = qobject_cast<QMdiSubWindow*>(child->Widget()->parentWidget());
            EXPECT_TRUE(client.contains(frame->geometry())) << "the whole frame in the client";
            EXPECT_EQ(QSize(child->Width(), child->Height()), child->Widget()->size());
            // Splits the two cases by the size asked for: 200 is below half of the client's width,
            // so the child must keep its size, while 900 cannot fit and has to be cut down, but
            // not below half the client each way.
            if (c.width < client.width() / 2) {
                EXPECT_EQ(QSize(child->Width(), child->Height()), QSize(c.width, c.height)) << "its own size";
            } else {
                EXPECT_GE(child->Width(), client.width() / 2) << "a usable size";
                EXPECT_GE(child->Height(), client.height() / 2) << "a usable size";
            }
        }
        // The one in front shows whole; the strips of the others that the cascade leaves
        // uncovered on the left show theirs.
        EXPECT_EQ(parent->MDIChildren(0)->Caption().str(), "blue");
        EXPECT_EQ(ShareInItsColour(shown[2], Whole(shown[2])), 1.0);
        for (const TForm* behind : {shown[0], shown[1]}) {
            // Three pixels at the left edge, because the step of the cascade leaves just a narrow
            // strip of the children behind uncovered. It starts at half the height and is a
            // quarter high, so for a client height of 150 it covers rows 75 to 111.
            const QRect strip(0, behind->ClientHeight() / 2, 3, behind->ClientHeight() / 4);
            EXPECT_EQ(ShareInItsColour(behind, strip), 1.0) << behind->Caption().str();
        }
    }
}

TEST_F(MdiFormTest, AChildWithoutAnMdiFormRaisesAndStaysHidden) {
    // With the only MDI form turned into a normal one, there is no client to take the child.
    parent->SetFormStyle(fsNormal);
    auto child = std::make_unique<TForm>(nullptr);
    child->SetFormStyle(fsMDIChild);
    EXPECT_THROW(child->Show(), EInvalidOperation);
    // Show must undo its work as it raises: a child still marked visible would claim to be shown
    // with no place to be in.
    EXPECT_FALSE(child->Visible());
    EXPECT_FALSE(child->Showing());
}

// Changing the style of a shown child moves it out at once: it leaves the form's list, its widget
// becomes a top-level window, and it stays shown without another Show.
TEST_F(MdiFormTest, AChildLeavesTheClientForAWindowOfItsOwn) {
    TForm* child = Child("child");
    child->SetFormStyle(fsNormal);
    EXPECT_EQ(parent->MDIChildCount(), 0);
    EXPECT_TRUE(child->Widget()->isWindow());
    EXPECT_TRUE(child->Showing());
}

TEST_F(MdiFormTest, ChildrenAndTheirFormGoAwayInEitherOrder) {
    TForm* first = Child("first");
    Child("second");
    // Destroys the first child while the form lives. The client must drop the frame too, or an
    // empty one would stay in the list of subwindows.
    children.erase(children.begin());  // a child goes before its form
    (void)first;
    EXPECT_EQ(Listed(), (std::vector<std::string>{"second"}));
    EXPECT_EQ(Area()->subWindowList().size(), 1);
    // The second child belongs to the vector, so the form may take down the frame around it but
    // not the child itself, which is still asked for its state on the next line.
    parent.reset();  // the form goes before its child
    EXPECT_FALSE(children.back()->Showing());
    // Destroys the child now that its form is gone, which is the order under test. TearDown then
    // finds an empty vector and a null pointer, and both of its calls do nothing.
    children.clear();
}

}  // namespace
