// A control's size limits and OnCanResize decide every change of its size: the
// program's, alignment's, the anchors' and, for a window, the user's; a sizeable window
// gives the window manager its limits.
#include <string>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "WindowManagerReport.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/Panel.h"
#include "platform/runtime/Published.h"

namespace {

// Holds a paint box, panels and whole windows to the limits of their TSizeConstraints and checks
// the bounds that come out. The limits are set and compared as one value, in which a maximum of 0
// means no maximum. Code, alignment, anchors and loading change sizes directly, so those results
// are checked at once; sizes that reach a window from outside, through Qt, xdotool or the window
// manager, arrive as events and have to be waited for. Where OnCanResize is asked, it sees the
// size before the limits do, and the limits have the last word.
struct Limits {
    int minWidth, minHeight, maxWidth, maxHeight;
};

// The order counts, because each setter may move the opposite limit along. Starting without
// limits, minimums followed by larger maximums arrive just as written.
void SetLimits(TSizeConstraints* c, const Limits& l) {
    c->SetMinWidth(l.minWidth);
    c->SetMinHeight(l.minHeight);
    c->SetMaxWidth(l.maxWidth);
    c->SetMaxHeight(l.maxHeight);
}

Limits LimitsOf(const TSizeConstraints* c) { return {c->MinWidth(), c->MinHeight(), c->MaxWidth(), c->MaxHeight()}; }

bool operator==(const Limits& a, const Limits& b) {
    return a.minWidth == b.minWidth && a.minHeight == b.minHeight && a.maxWidth == b.maxWidth &&
           a.maxHeight == b.maxHeight;
}

// googletest finds this through the argument's namespace and uses it when a comparison fails.
void PrintTo(const Limits& l, std::ostream* os) {
    *os << "min " << l.minWidth << " x " << l.minHeight << ", max " << l.maxWidth << " x " << l.maxHeight;
}

class SizeRules : public ShownForm {
protected:
    // A paint box at (10, 10, 200 x 100) that counts its OnResize.
    TPaintBox* Box() {
        auto* box = Place<TPaintBox>(10, 10, 200, 100);
        // Set once the box has its place, so that resized counts just the changes a test makes.
        box->OnResize = [this](TObject*) { ++resized; };
        return box;
    }
    int resized = 0;
};

TEST_F(SizeRules, ALimitPastTheOtherSidesMovesItAlongAndEachChangeIsOneOnChange) {
    TSizeConstraints* c = Box()->Constraints();
    int changes = 0;
    c->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, c);
        ++changes;
    };
    // Four values change from 0, each through its own setter, hence four runs of OnChange.
    SetLimits(c, {50, 20, 300, 150});
    EXPECT_EQ(changes, 4);
    c->SetMinWidth(400);
    EXPECT_EQ(LimitsOf(c), (Limits{400, 20, 400, 150})) << "a minimum above the maximum raises it";
    c->SetMaxHeight(10);
    EXPECT_EQ(LimitsOf(c), (Limits{400, 10, 400, 10})) << "a maximum below the minimum lowers it";
    c->SetMaxWidth(0);
    EXPECT_EQ(LimitsOf(c), (Limits{400, 10, 0, 10})) << "no maximum leaves the minimum alone";
    changes = 0;
    c->SetMaxWidth(0);
    EXPECT_EQ(changes, 0) << "the same value is no change";
    EXPECT_THROW(c->SetMinHeight(-1), ERangeError);
    EXPECT_EQ(LimitsOf(c), (Limits{400, 10, 0, 10}));

    TSizeConstraints other(nullptr);
    SetLimits(&other, {1, 2, 3, 4});
    // Assign changes all four limits but reports them once. The counter was still 0 here, so the
    // refused -1 above ran no OnChange either.
    c->Assign(&other);
    EXPECT_EQ(LimitsOf(c), (Limits{1, 2, 3, 4}));
    EXPECT_EQ(changes, 1);
    TFont font;
    EXPECT_THROW(c->Assign(&font), EConvertError);
}

// One size asked for by code under given limits. width and height are the size that must come out;
// left and top are expected as asked.
struct CodeCase {
    const char* name;
    Limits limits;
    TRect asked;  // bounds set by the program
    int width, height;
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class SizeRulesOnCode : public SizeRules, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(SizeRulesOnCode, TheBoundsTheProgramSetsHoldToTheLimits) {
    const CodeCase& c = GetParam();
    TPaintBox* box = Box();
    SetLimits(box->Constraints(), c.limits);
    // A case's limits must let the starting 200 x 100 through, or it fails here before its own
    // bounds are tried.
    EXPECT_EQ(box->BoundsRect(), Bounds(10, 10, 200, 100)) << "within the limits from the start";
    box->SetBoundsRect(c.asked);
    EXPECT_EQ(box->BoundsRect(), Bounds(c.asked.Left, c.asked.Top, c.width, c.height));
}

// WidthUpHeightDown has both kinds of limit act on one call: 10 is raised to 150 while 500 is cut
// to 120. NegativeIsNothing takes -50 as 0, after which the minimum raises the width to 20 and the
// height stays 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeRulesOnCode,
    ::testing::Values(CodeCase{"NoLimits", {0, 0, 0, 0}, Bounds(5, 6, 900, 0), 900, 0},
                      CodeCase{"Maximum", {0, 0, 250, 120}, Bounds(5, 6, 900, 700), 250, 120},
                      CodeCase{"Minimum", {150, 60, 0, 0}, Bounds(5, 6, 3, 4), 150, 60},
                      CodeCase{"WidthUpHeightDown", {150, 0, 0, 120}, Bounds(5, 6, 10, 500), 150, 120},
                      CodeCase{"NegativeIsNothing", {20, 0, 0, 0}, Bounds(5, 6, -50, -50), 20, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SizeRules, NewLimitsFitTheControlAtOnce) {
    TPaintBox* box = Box();
    box->Constraints()->SetMaxWidth(120);
    EXPECT_EQ(box->BoundsRect(), Bounds(10, 10, 120, 100));
    EXPECT_EQ(resized, 1);
    box->Constraints()->SetMinHeight(140);
    EXPECT_EQ(box->BoundsRect(), Bounds(10, 10, 120, 140));
    // This set has a minimum width and nothing else, so it also takes away the maximum of 120 and
    // the minimum height of 140. The width grows from 120 to 300, and the height does not fall
    // back to 100.
    TSizeConstraints wide(nullptr);
    wide.SetMinWidth(300);
    box->SetConstraints(&wide);
    EXPECT_EQ(box->Width(), 300);
    EXPECT_EQ(box->Height(), 140) << "a limit taken away leaves the size as it is";
}

TEST_F(SizeRules, AlignmentAndAnchorsStopAtTheLimits) {
    auto* client = Place<TPanel>(0, 0, 10, 10);
    client->Constraints()->SetMaxWidth(300);
    client->Constraints()->SetMaxHeight(200);
    client->SetAlign(alClient);
    auto* top = Place<TPanel>(0, 0, 10, 30);
    top->Constraints()->SetMinWidth(500);
    top->SetAlign(alTop);
    // The form's client area is 400 x 300. The top panel would get 400 but its minimum makes it
    // 500; the client panel is offered 400 x 270 below it and stops at 300 x 200.
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 500, 30));
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 30, 300, 200));

    form->SetBorderStyle(bsSizeable);
    client->SetAlign(alNone);
    client->SetBounds(20, 40, 200, 100);
    client->Constraints()->SetMinWidth(150);
    client->SetAnchors({akLeft, akTop, akRight});
    // In the 400 wide form the panel's right edge, at 220, lies 180 from the form's. A width of
    // 300 would leave the panel 100, so it stops at 150. Back at 400 it must be 200 and not 150 +
    // 100, which shows that the anchors reckon from the place given and not from the limited size.
    // At 800 they would give 600, cut to 300.
    form->SetClientWidth(300);
    EXPECT_EQ(client->Width(), 150) << "shrunk by 100 and stopped at the minimum";
    form->SetClientWidth(400);
    EXPECT_EQ(client->Width(), 200) << "back to the place it was given";
    form->SetClientWidth(800);
    EXPECT_EQ(client->Width(), 300) << "grown to the maximum";
}

TEST_F(SizeRules, OnCanResizeSeesTheAskedSizeFirstAndMayChangeOrRefuseIt) {
    TPaintBox* box = Box();
    box->Constraints()->SetMaxWidth(500);
    std::vector<std::pair<int, int>> asked;
    bool refuse = false;
    box->OnCanResize = [&](TObject* sender, int& width, int& height, bool& resize) {
        EXPECT_EQ(sender, box);
        // Recorded before the handler changes the width, so the list holds what was asked for.
        // 1234 leaves the handler as 1230 and is then cut to 500; 123 leaves it as 120.
        asked.emplace_back(width, height);
        width -= width % 10;  // whole tens only
        resize = !refuse;
    };
    box->SetWidth(1234);
    EXPECT_EQ(box->Width(), 500) << "the limits hold after the handler";
    box->SetBounds(10, 10, 123, 100);
    EXPECT_EQ(box->Width(), 120);
    box->SetLeft(30);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1234, 100}, {123, 100}})) << "a move alone asks nothing";
    refuse = true;
    box->SetBounds(40, 50, 300, 300);
    EXPECT_EQ(box->BoundsRect(), Bounds(40, 50, 120, 100)) << "refused: moved, the size kept";
    // The two are 200 to 500 and 500 to 120; neither the move nor the refused size runs OnResize.
    EXPECT_EQ(resized, 2);
}

TEST(SizeRulesWhileLoading, OnCanResizeIsNotAskedAndTheLimitsHoldOnceSet) {
    TForm form(nullptr);
    form.BeginLoading();
    auto* box = new TPaintBox(&form);
    box->SetParent(&form);
    int asked = 0;
    box->OnCanResize = [&](TObject*, int&, int&, bool&) { ++asked; };
    box->SetBounds(0, 0, 400, 50);
    // The limit comes after the bounds here, and the 400 already set must still shrink to 250
    // without the handler being asked.
    box->Constraints()->SetMaxWidth(250);
    form.EndLoading();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(box->Width(), 250);
}

TEST_F(SizeRules, ASizeableWindowGivesItsLimitsToTheWindowManager) {
    form->SetBorderStyle(bsSizeable);
    // Gives the window a second source of limits beside its Constraints, and the stricter value
    // wins on each side: minimum width 300 over 250, minimum height 250 over 200, maximum width
    // 700 under 800, maximum height 600 under 700.
    form->HookWindow(nullptr, [](TMessage& m, bool&) {
        if (m.Msg != WM_GETMINMAXINFO) return;
        auto* info = reinterpret_cast<TMinMaxInfo*>(m.LParam);
        info->ptMinTrackSize = Point(250, 250);
        info->ptMaxTrackSize = Point(700, 700);
    });
    SetLimits(form->Constraints(), {300, 200, 800, 600});
    ShowForm();
    EXPECT_EQ(form->Widget()->minimumSize(), QSize(300, 250)) << "the larger minimum of the two";
    EXPECT_EQ(form->Widget()->maximumSize(), QSize(700, 600)) << "the smaller maximum of the two";
    form->Constraints()->SetMaxWidth(350);
    EXPECT_EQ(form->Widget()->maximumSize(), QSize(350, 600));
    EXPECT_EQ(form->Width(), 350) << "the shown window shrinks to the new limit at once";
    EXPECT_EQ(form->Widget()->width(), 350);
}

// The user sizes the window (as the window system reports it): OnCanResize decides,
// and a size it refuses goes back to the window.
TEST_F(SizeRules, AWindowSizedByTheUserAsksOnCanResize) {
    form->SetBorderStyle(bsSizeable);
    auto* stretched = Place<TPanel>(10, 10, 380, 200);
    stretched->SetAnchors({akLeft, akTop, akRight});
    ShowForm();
    const QSize before = form->Widget()->size();
    bool refuse = true;
    std::vector<int> asked;
    form->OnCanResize = [&](TObject*, int& width, int&, bool& resize) {
        asked.push_back(width);
        resize = !refuse;
    };
    // Resizing the Qt widget goes past the form's own setters, so the form learns of the new size
    // from the window's event, as it does when the user drags the frame.
    form->Widget()->resize(before.width() + 100, before.height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); }, 2000));
    // The handler may have been asked before the old size is back in place, so whatever is still
    // queued runs before the checks.
    QApplication::processEvents();
    // Just the first question is pinned; putting the size back may lead to further ones.
    EXPECT_EQ(asked.front(), before.width() + 100);
    EXPECT_EQ(form->Widget()->size(), before) << "put back";
    EXPECT_EQ(form->Width(), before.width());
    EXPECT_EQ(stretched->Width(), 380);
    refuse = false;
    form->Widget()->resize(before.width() + 100, before.height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Width() == before.width() + 100; }, 2000));
    // Anchored left and right, the panel takes the whole 100 the window gained.
    EXPECT_EQ(stretched->Width(), 480);
}

// The window's size as the X server has it (xdotool's answer), 0 x 0 when none.
QSize ServerSize(const QString& window) {
    QProcess query;
    query.start("xdotool", {"getwindowgeometry", "--shell", window});
    query.waitForFinished(5000);
    QSize size;
    // With --shell the answer is one NAME=value per line; 6 and 7 are the lengths of the two
    // prefixes.
    for (const QByteArray& line : query.readAllStandardOutput().split('\n')) {
        if (line.startsWith("WIDTH=")) size.setWidth(line.mid(6).toInt());
        if (line.startsWith("HEIGHT=")) size.setHeight(line.mid(7).toInt());
    }
    return size;
}

// On the X server (run with QT_QPA_PLATFORM=xcb): another client sizes the window, as
// a window manager does while the user drags its frame. A window manager keeps to the
// limits the window gave it; without one the size reaches the window unchecked, and
// the form puts back the size it allows.
TEST_F(SizeRules, OnTheXServerAWindowSizedFromOutsideStopsAtItsLimitsAndItsControlsFollow) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    form->SetBorderStyle(bsSizeable);
    SetLimits(form->Constraints(), {300, 200, 600, 450});
    auto* stretched = Place<TPanel>(10, 10, 380, 200);  // 10 from the right, 90 from the bottom
    stretched->SetAnchors({akLeft, akTop, akRight, akBottom});
    auto* corner = Place<TPanel>(330, 260, 60, 30);
    corner->SetAnchors({akRight, akBottom});
    ShowForm();
    const QString window = QString::number(form->Widget()->winId());
    // asked is the size another client requests; taken is the size the form and the server must
    // both end at.
    struct Step {
        QSize asked;
        QSize taken;
    } steps[] = {{{500, 350}, {500, 350}},
                 {{900, 800}, {600, 450}},
                 {{1000, 900}, {600, 450}},  // at the limit already: no change, yet put back
                 {{100, 50}, {300, 200}},
                 {{50, 20}, {300, 200}}};
    // The steps share one window, each starting from the size the one before left. The last starts
    // at the minimum already, as the third does at the maximum.
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.asked.width()) + " x " + std::to_string(step.asked.height()));
        QProcess::execute("xdotool", {"windowsize", window, QString::number(step.asked.width()),
                                      QString::number(step.asked.height())});
        // xdotool has finished by now, but the window's events have not been handled. The wait
        // runs them until form and server agree, since either may reach the size first.
        const bool settled = QTest::qWaitFor(
            [&] {
                return QSize(form->Width(), form->Height()) == step.taken && ServerSize(window) == step.taken;
            },
            5000);
        EXPECT_TRUE(settled);
        EXPECT_EQ(QSize(form->Width(), form->Height()), step.taken);
        EXPECT_EQ(ServerSize(window), step.taken);
        // The distances to the anchored edges must stay as placed. At 600 x 450 the stretched
        // panel reaches from (10, 10) to (590, 360), a widget of 580 x 350, and the corner panel
        // stands at (530, 410) with its size of 60 x 30 unchanged.
        const int w = step.taken.width(), h = step.taken.height();
        EXPECT_EQ(stretched->BoundsRect(), Rect(10, 10, w - 10, h - 90));
        EXPECT_EQ(stretched->Widget()->geometry(), QRect(10, 10, w - 20, h - 100));
        EXPECT_EQ(corner->BoundsRect(), Bounds(w - 70, h - 40, 60, 30));
    }
}

std::string Shown(const TRect& r) {
    return std::to_string(r.Width()) + " x " + std::to_string(r.Height()) + " at " + std::to_string(r.Left) + ", " +
           std::to_string(r.Top);
}

// On the X server: a window whose message path answers a maximised size and place of
// its own takes them when maximised, from the program or the window manager (a user's
// double click on the title bar), and goes back to its own bounds when restored.
TEST_F(SizeRules, OnTheXServerAMaximisedWindowTakesTheSizeAndPlaceItsMessagePathAnswers) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    form->SetBorderStyle(bsSizeable);
    // Answers where and how large the window is to be when maximised; the limits for sizing by
    // hand are left alone.
    form->HookWindow(nullptr, [](TMessage& m, bool&) {
        if (m.Msg != WM_GETMINMAXINFO) return;
        auto* info = reinterpret_cast<TMinMaxInfo*>(m.LParam);
        info->ptMaxSize = Point(500, 300);
        info->ptMaxPosition = Point(200, 150);
    });
    form->SetBounds(40, 60, 350, 250);
    ShowForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    const QString window = QString::number(form->Widget()->winId());
    // Read once the window is exposed, so the bounds to return to are those the shown window
    // really has.
    const TRect normal = form->BoundsRect();
    // Waits until the form, its Qt widget and the X server agree on the size; the place is
    // compared in the form's own bounds.
    const auto settlesAt = [&](const TRect& bounds) {
        return QTest::qWaitFor(
            [&] {
                return form->BoundsRect() == bounds && form->Widget()->size() == QSize(bounds.Width(), bounds.Height()) &&
                       ServerSize(window) == QSize(bounds.Width(), bounds.Height());
            },
            5000);
    };
    // Both passes start and end at the normal bounds, so the second also relies on the first
    // having restored them fully. In the window manager's pass no code sets the state: the report
    // alone must make WindowState wsMaximized.
    for (const char* by : {"the program", "the window manager"}) {
        SCOPED_TRACE(by);
        if (std::string(by) == "the program") form->SetWindowState(wsMaximized);
        else ReportMaximisedByWindowManager(form->Widget());
        EXPECT_TRUE(settlesAt(Bounds(200, 150, 500, 300))) << Shown(form->BoundsRect());
        EXPECT_EQ(form->WindowState(), wsMaximized);
        form->SetWindowState(wsNormal);
        EXPECT_TRUE(settlesAt(normal)) << "restored: " << Shown(form->BoundsRect());
        EXPECT_EQ(form->WindowState(), wsNormal);
    }
}

TEST_F(SizeRules, PublishedAsAnObjectWhoseLimitsAreStoredWhenSet) {
    TPaintBox* box = Box();
    const TPropInfo* prop = GetPropInfo(box, "Constraints");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->PropType->Name, "TSizeConstraints");
    auto* constraints = dynamic_cast<TSizeConstraints*>(GetObjectProp(box, prop));
    // The property hands out the control's own object and not a copy, which is why the write by
    // name below reaches the box.
    ASSERT_EQ(constraints, box->Constraints());
    std::vector<std::string> names;
    for (const TPropInfo* p : GetPropList(constraints)) {
        names.push_back(p->Name.c_str());
        // None of the limits is set yet, so none counts as stored.
        EXPECT_FALSE(IsStoredProp(constraints, p)) << p->Name.c_str();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"MaxHeight", "MaxWidth", "MinHeight", "MinWidth"}));
    // Writing by name acts like the setter: the box shrinks from 200 to 90 at once, and the limit
    // now counts as stored.
    SetPropValue(constraints, "MaxWidth", 90);
    EXPECT_EQ(box->Width(), 90);
    EXPECT_TRUE(IsStoredProp(constraints, GetPropInfo(constraints, "MaxWidth")));
}

}  // namespace
