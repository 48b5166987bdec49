// Dragging between controls and docking, driven by real X events (xdotool presses,
// moves and releases the mouse as a user does): the events in their order, the pointer
// the drag shows over a control that takes the drop and elsewhere, Escape, and
// controls that dock into a site, float in a window of their own and come back.
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "platform/framework/ControlTestSupport.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/Panel.h"
#include "platform/framework/Screen.h"

namespace {

// A press at from, moves to each of the points (a pause at each) and the release.
// Keys in between ("key:Escape") are typed where they stand.
void UserDrags(const std::vector<QPoint>& path, const QStringList& before = {}, const QStringList& keys = {}) {
    // The path needs at least one point, because path[0] is read without a check. The drag becomes
    // a single xdotool command line whose words run in turn, and the sleeps between them give the
    // program time to handle one step before the next arrives.
    QStringList args = before;
    args << "mousemove" << QString::number(path[0].x()) << QString::number(path[0].y()) << "sleep" << "0.3"
         << "mousedown" << "1" << "sleep" << "0.2";
    // Starts at 1 because path[0] was already used as the point of the press.
    for (std::size_t i = 1; i < path.size(); ++i)
        args << "mousemove" << QString::number(path[i].x()) << QString::number(path[i].y()) << "sleep" << "0.3";
    // The keys go in before mouseup, so they are typed while the button is still held. They are
    // passed on as ready xdotool words, such as key, Escape, sleep, 0.3.
    args << keys << "mouseup" << "1" << "sleep" << "0.3";
    // xdotool runs as a process of its own, beside this thread, which has to stay free to handle
    // the events it causes.
    QProcess user;
    user.start("xdotool", args);
    QElapsedTimer timer;
    timer.start();
    // Events are pumped here instead of blocking on the process; a plain wait would leave the
    // presses and moves unhandled until the mouse had been released. The limit is far above what a
    // drag takes: four points without keys sleep 0.3 + 0.2 + 3 * 0.3 + 0.3 = 1.7 seconds.
    while (user.state() != QProcess::NotRunning && timer.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Collects the finished process, and gives one that ran into the limit another second.
    user.waitForFinished(1000);
    // A last pass for events that arrived after the loop had seen the process end.
    QCoreApplication::processEvents();
}

// Base of both fixtures below. It skips the test unless Qt runs on X and xdotool is installed, and
// it holds the helpers that turn control points into screen points and objects into log words.
class XServerDrag : public ShownForm {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from this function alone. A derived SetUp carries on after the call,
        // so it has to ask IsSkipped() before it touches the form.
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
        // Runs after both checks, so a skipped test builds no form.
        ShownForm::SetUp();
    }
    // Turns a point in the client area of c into the absolute screen position that xdotool's
    // mousemove expects.
    static QPoint At(const TControl* c, int x, int y) {
        const TPoint p = c->ClientToScreen(Point(x, y));
        return {p.x, p.y};
    }
    // Gives the word the logs use for an object: "none" for null, the component's name if it has
    // one, and "?" for an object without a name. A "?" in a failed comparison therefore means that
    // some unnamed object was passed, not that none was.
    static std::string NameOf(TObject* o) {
        auto* c = dynamic_cast<TComponent*>(o);
        return !o ? "none" : c && !c->Name().IsEmpty() ? c->Name().c_str() : "?";
    }
};

// Two sources, one with a window of its own and one painted on its parent, and a target that
// accepts what is dragged over it. The handlers write the events to log in the order they come,
// while a timer notes which pointer is shown, so a test makes one drag and then compares both
// records.
class DraggingOnTheXServer : public XServerDrag {
protected:
    void SetUp() override {
        XServerDrag::SetUp();
        // Without this check the controls would be placed although the base has left before
        // setting up the form.
        if (IsSkipped()) return;
        panelSource = Place<TPanel>(10, 10, 100, 80);
        panelSource->SetName("PanelSource");
        boxSource = Place<TPaintBox>(10, 120, 100, 80);
        boxSource->SetName("BoxSource");
        target = Place<TPanel>(200, 10, 150, 120);
        target->SetName("Target");
        // The casts give the braced list one element type; a TPanel* and a TPaintBox* side by side
        // would not let the loop deduce it.
        for (TControl* source : {static_cast<TControl*>(panelSource), static_cast<TControl*>(boxSource)}) {
            source->SetDragMode(dmAutomatic);
            source->OnStartDrag = [this](TObject* s) { log.push_back("start " + NameOf(s)); };
            // The second argument is the control that took the drop, or null when there was none,
            // which is logged as "end none".
            source->OnEndDrag = [this](TObject*, TObject* t, int, int) { log.push_back("end " + NameOf(t)); };
        }
        // Entering and leaving are logged but plain moves are not, since their number depends on
        // how the X server delivers the motion. That keeps the expected logs exact.
        target->OnDragOver = [this](TObject*, TObject* s, int, int, TDragState state, bool& accept) {
            if (state == dsDragEnter) log.push_back("enter " + NameOf(s));
            if (state == dsDragLeave) log.push_back("leave");
            accept = true;
            ++moves;
        };
        // Keeps the position as the event reports it, so the test can compare it with the point in
        // the target where the mouse was released.
        target->OnDragDrop = [this](TObject*, TObject* s, int x, int y) {
            log.push_back("drop " + NameOf(s));
            dropAt = Point(x, y);
        };
        ShowForm();
        // The pointer the drag shows, as the mouse sits over the target and elsewhere.
        sampler.setInterval(30);
        // Samples from inside the event loop, so it also runs while UserDrags pumps events. With
        // 30 ms between samples and a pause of 0.3 seconds at each point, a resting place yields
        // about ten of them.
        QObject::connect(&sampler, &QTimer::timeout, [this] {
            const QCursor* shown = QApplication::overrideCursor();
            // No override cursor means that no drag is showing its pointer, so nothing is recorded
            // before and after a drag.
            if (!shown) return;
            // The mouse position is brought into the target's own coordinates, where rect() starts
            // at 0, 0.
            const bool overTarget = target->Widget()->rect().contains(target->Widget()->mapFromGlobal(QCursor::pos()));
            (overTarget ? overTargetShapes : elsewhereShapes).push_back(shown->shape());
        });
        sampler.start();
    }

    TPanel* panelSource = nullptr;
    TPaintBox* boxSource = nullptr;
    TPanel* target = nullptr;
    std::vector<std::string> log;
    int moves = 0;
    // Starts at a position outside the target's client area, so a drop that was not reported
    // cannot pass for a real one.
    TPoint dropAt{-1, -1};
    QTimer sampler;
    // Shapes in the order they were sampled. Tests clear them before a drag, so that front() and
    // back() belong to that drag.
    std::vector<Qt::CursorShape> overTargetShapes;
    std::vector<Qt::CursorShape> elsewhereShapes;
};

// Runs the same drag from both sources, since the control without a window gets its mouse events
// by way of its parent.
TEST_F(DraggingOnTheXServer, FromAControlWithOrWithoutAWindowOntoOneThatAcceptsIt) {
    for (TControl* source : {static_cast<TControl*>(panelSource), static_cast<TControl*>(boxSource)}) {
        const std::string name = NameOf(source);
        SCOPED_TRACE(name);
        log.clear();
        overTargetShapes.clear();
        elsewhereShapes.clear();
        const QPoint from = At(source, 30, 30);
        // The step of 20 pixels starts the drag while the mouse is still over the source, which
        // yields the samples for "elsewhere". The target is then entered at 40, 50 and the release
        // comes at 60, 70, so the drop position must be that of the last move and not that of the
        // entry.
        UserDrags({from, from + QPoint(20, 0), At(target, 40, 50), At(target, 60, 70)});
        // A drop ends the visit to the target without a "leave", and the source hears of the end
        // after the target has had the drop.
        EXPECT_EQ(log, (std::vector<std::string>{"start " + name, "enter " + name, "drop " + name, "end Target"}));
        EXPECT_EQ(dropAt.x, 60);
        EXPECT_EQ(dropAt.y, 70);
        EXPECT_FALSE(source->Dragging());
        // ASSERT, because back() and front() on an empty vector are undefined.
        ASSERT_FALSE(overTargetShapes.empty());
        ASSERT_FALSE(elsewhereShapes.empty());
        // The last sample is compared because an early one may fall between the mouse's arrival
        // and the handling of that move.
        EXPECT_EQ(overTargetShapes.back(), Qt::DragMoveCursor) << "the source's drag cursor over a control that takes it";
        EXPECT_EQ(elsewhereShapes.front(), Qt::ForbiddenCursor) << "the no-drop cursor elsewhere";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is the control's own again";
    }
}

// Two ways to end without a drop. In both the source still gets its OnEndDrag, with a null target,
// and is no longer dragging.
TEST_F(DraggingOnTheXServer, DroppedWhereNothingTakesItOrCancelledWithEscapeTheDragEndsWithoutATarget) {
    // A cursor other than the default shows that the shape over the target comes from the source's
    // property.
    panelSource->SetDragCursor(crHandPoint);
    struct Case {
        const char* what;
        std::vector<QPoint> path;
        QStringList keys;
        std::vector<std::string> log;
    };
    const QPoint from = At(panelSource, 30, 30);
    // The point 150, 250 on the form lies below the target, which ends at y = 130, and beside the
    // paint box, which ends at x = 110 and y = 200, so only the form is under the mouse. In the
    // Escape case the button is released after the key, and the log must not grow by a drop or a
    // second end.
    const Case cases[] = {
        {"released over the window", {from, from + QPoint(20, 0), At(target, 40, 50), At(form.get(), 150, 250)}, {},
         {"start PanelSource", "enter PanelSource", "leave", "end none"}},
        {"Escape over the target", {from, from + QPoint(20, 0), At(target, 40, 50)}, {"key", "Escape", "sleep", "0.3"},
         {"start PanelSource", "enter PanelSource", "end none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // Otherwise back() could return a shape left from the case before.
        overTargetShapes.clear();
        UserDrags(c.path, {}, c.keys);
        EXPECT_EQ(log, c.log);
        ASSERT_FALSE(overTargetShapes.empty());
        EXPECT_EQ(overTargetShapes.back(), Qt::PointingHandCursor) << "DragCursor over the target";
        EXPECT_FALSE(panelSource->Dragging());
    }
}

// In manual mode the press alone starts nothing; the drag begins because the OnMouseDown handler
// calls BeginDrag.
TEST_F(DraggingOnTheXServer, BeginDragStartsADragOfAManualControlAtOnce) {
    panelSource->SetDragMode(dmManual);
    panelSource->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { panelSource->BeginDrag(true); };
    // There is no short first move here, as the mouse goes from the press straight to the target.
    // The drag has already begun with the press.
    UserDrags({At(panelSource, 30, 30), At(target, 20, 20), At(target, 30, 30)});
    EXPECT_EQ(log, (std::vector<std::string>{"start PanelSource", "enter PanelSource", "drop PanelSource", "end Target"}));
}

// Docking: tools (a control with a window and one without) dragged onto a site that
// lays them out, out into windows of their own, and back.
class DockingOnTheXServer : public XServerDrag {
protected:
    // Puts the site and two dockable tools on the form. The site's handlers log what they are
    // asked and answer with acceptDocking and allowUndock, which a test sets before it drags.
    void SetUp() override {
        XServerDrag::SetUp();
        if (IsSkipped()) return;
        site = Place<TPanel>(150, 20, 240, 160);
        site->SetName("Site");
        site->SetBevelOuter(bvNone);  // the docked controls take the whole client area
        site->SetDockSite(true);
        site->SetUseDockManager(true);
        tool = Place<TPanel>(10, 20, 100, 60);
        tool->SetName("Tool");
        dial = Place<TPaintBox>(10, 200, 80, 80);
        dial->SetName("Dial");
        for (TControl* c : {static_cast<TControl*>(tool), static_cast<TControl*>(dial)}) {
            c->SetDragKind(dkDock);
            c->SetDragMode(dmAutomatic);
            // The dock object is passed by reference and already refers to the control that is
            // being dragged.
            c->OnStartDock = [this](TObject* s, TDragDockObject*& d) {
                log.push_back("start dock " + NameOf(s));
                EXPECT_EQ(d->Control(), s);
            };
            c->OnEndDock = [this](TObject* s, TObject* t, int, int) {
                // A floating window is told by its type and by not being the test's own form, so
                // the log does not depend on what that window is called.
                log.push_back("end dock " + NameOf(s) + " " + (dynamic_cast<TCustomForm*>(t) && t != form.get() ? "floating" : NameOf(t)));
            };
        }
        // Notes who asked and leaves the rectangle and the answer as they are. The number of
        // requests varies with the moves, so tests check merely that there were some.
        site->OnGetSiteInfo = [this](TObject*, TControl* c, TRect&, TPoint, bool&) { asked.push_back(NameOf(c)); };
        site->OnDockOver = [this](TObject*, TDragDockObject* d, int, int, TDragState state, bool& accept) {
            if (state == dsDragEnter) log.push_back("over " + NameOf(d->Control()));
            accept = acceptDocking;
        };
        site->OnDockDrop = [this](TObject*, TDragDockObject* d, int, int) { log.push_back("dock drop " + NameOf(d->Control())); };
        site->OnUnDock = [this](TObject*, TControl* c, TWinControl* to, bool& allow) {
            // A null destination is logged as "none"; that is what the site is told when its
            // control is about to float.
            log.push_back("undock " + NameOf(c) + " to " + NameOf(to));
            allow = allowUndock;
        };
        ShowForm();
    }

    // Drags c by a point of its own to a point of the screen.
    void DragTo(TControl* c, QPoint to) {
        // Takes c at 10, 10 and makes one more move of 3 pixels at the destination, so the release
        // comes at to + (3, 3). Tests that check where a window lands have to count this in.
        const QPoint from = At(c, 10, 10);
        UserDrags({from, from + QPoint(20, 0), to, to + QPoint(3, 3)});
    }

    TPanel* site = nullptr;
    TPanel* tool = nullptr;
    TPaintBox* dial = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> asked;
    bool acceptDocking = true;
    bool allowUndock = true;
};

// The first control fills the site; the second, dropped near the right edge, makes the two share
// it side by side.
TEST_F(DockingOnTheXServer, ControlsDroppedOnTheSiteAreReparentedAndShareIt) {
    DragTo(tool, At(site, 50, 50));
    EXPECT_EQ(log, (std::vector<std::string>{"start dock Tool", "over Tool", "dock drop Tool", "end dock Tool Site"}));
    EXPECT_FALSE(asked.empty());
    EXPECT_EQ(tool->Parent(), site);
    EXPECT_EQ(tool->BoundsRect(), site->ClientRect()) << "alone, it takes the whole site";

    log.clear();
    // 200 lies in the right part of a site 240 wide, so the dial gets the right half: the tool
    // spans 0 to 120 and the dial 120 to 240.
    DragTo(dial, At(site, 200, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"start dock Dial", "over Dial", "dock drop Dial", "end dock Dial Site"}));
    EXPECT_EQ(dial->Parent(), site);
    ASSERT_EQ(site->DockClientCount(), 2);
    const int half = site->ClientWidth() / 2;
    EXPECT_EQ(tool->BoundsRect(), Rect(0, 0, half, site->ClientHeight()));
    EXPECT_EQ(dial->BoundsRect(), Rect(half, 0, site->ClientWidth(), site->ClientHeight()));

    site->SetWidth(340);  // the site's layout follows its size
    // The right part is what remains after the halving, so an odd width loses no pixel: 341 would
    // give 170 on the left and 171 on the right. At 340 both get 170.
    EXPECT_EQ(dial->Width(), site->ClientWidth() - site->ClientWidth() / 2);
}

// A refusal does not cancel the dock drag. Released over the site, the tool still leaves its
// parent and gets a window of its own, which adds one to the screen's forms.
TEST_F(DockingOnTheXServer, ASiteThatTurnsTheControlDownLetsItFloat) {
    acceptDocking = false;
    const int forms = Screen->FormCount();
    DragTo(tool, At(site, 50, 50));
    EXPECT_NE(tool->Parent(), site);
    EXPECT_TRUE(tool->Floating());
    EXPECT_EQ(Screen->FormCount(), forms + 1);
}

TEST_F(DockingOnTheXServer, OutIntoAFloatingWindowAndBackIntoTheSite) {
    DragTo(tool, At(site, 50, 50));
    ASSERT_EQ(tool->Parent(), site);
    log.clear();
    const QPoint out = At(form.get(), 0, 0) + QPoint(600, 400);  // beyond the window, on the bare screen
    DragTo(tool, out);
    // "over Tool" comes first because the drag starts on the docked tool and therefore above the
    // site. The site is then asked to let it go, before the control hears of the end.
    EXPECT_EQ(log, (std::vector<std::string>{"start dock Tool", "over Tool", "undock Tool to none", "end dock Tool floating"}));
    ASSERT_TRUE(tool->Floating());
    TWinControl* window = tool->Parent();
    EXPECT_TRUE(window->Widget()->isWindow());
    EXPECT_TRUE(window->Widget()->isVisible());
    // The window takes the width the tool had before docking, 100, and not the width the site had
    // given it.
    EXPECT_EQ(window->ClientWidth(), 100);
    EXPECT_EQ(tool->BoundsRect(), window->ClientRect());
    EXPECT_EQ(site->DockClientCount(), 0);
    const QPoint released = out + QPoint(3, 3);
    // The tool was held at 10, 10, so its corner belongs 10 pixels left of and above the release
    // point. Two pixels of difference in all are allowed.
    EXPECT_LE((At(tool, 0, 0) - (released - QPoint(10, 10))).manhattanLength(), 2) << "it lands where it was dropped";

    log.clear();
    // Counted while the floating window still exists, hence one less at the end.
    const int forms = Screen->FormCount();
    DragTo(tool, At(site, 60, 60));
    // There is no "undock" this time, as the tool leaves its floating window and not the site.
    EXPECT_EQ(log, (std::vector<std::string>{"start dock Tool", "over Tool", "dock drop Tool", "end dock Tool Site"}));
    EXPECT_EQ(tool->Parent(), site);
    EXPECT_FALSE(tool->Floating());
    // processEvents does not carry out deferred deletions by itself, so they are sent explicitly
    // before the forms are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(Screen->FormCount(), forms - 1) << "the empty floating window is gone";
}

// The dial has no window of its own, so its visibility is tied to that of the form it floats in,
// in both directions.
TEST_F(DockingOnTheXServer, ClosingTheFloatingWindowHidesTheControlAndShowingItBringsTheWindowBack) {
    DragTo(dial, At(form.get(), 0, 0) + QPoint(600, 400));
    ASSERT_TRUE(dial->Floating());
    auto* window = dynamic_cast<TCustomForm*>(dial->Parent());
    ASSERT_NE(window, nullptr);
    window->Close();
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(dial->Visible());
    EXPECT_EQ(dial->Parent(), window) << "it stays in its window";
    dial->Show();
    EXPECT_TRUE(window->Visible());
}

TEST_F(DockingOnTheXServer, TheSiteCanKeepItsControlAndEscapeLeavesItWhereItWas) {
    DragTo(tool, At(site, 50, 50));
    ASSERT_EQ(tool->Parent(), site);
    // Set after the tool has docked; it matters when the site is asked to release its control.
    allowUndock = false;
    log.clear();
    DragTo(tool, At(form.get(), 0, 0) + QPoint(600, 400));
    // The site is asked and declines, so the drag ends with a null target and the tool keeps its
    // parent.
    EXPECT_EQ(log, (std::vector<std::string>{"start dock Tool", "over Tool", "undock Tool to none", "end dock Tool none"}));
    EXPECT_EQ(tool->Parent(), site);

    log.clear();
    const QPoint from = At(dial, 10, 10);
    UserDrags({from, from + QPoint(20, 0), At(site, 30, 30)}, {}, {"key", "Escape", "sleep", "0.3"});
    // The site had accepted the dial while it was over it, yet Escape prevents the drop. No
    // "undock" appears because the dial was still on the form.
    EXPECT_EQ(log, (std::vector<std::string>{"start dock Dial", "over Dial", "end dock Dial none"}));
    EXPECT_EQ(dial->Parent(), form.get());
}

}  // namespace
