// A list box's lines and a memo's text lie on a part of their widget that takes the
// mouse itself: a user's real presses, releases and moves there (xdotool on the X
// server) still reach the control's OnMouseDown, OnMouseUp, OnMouseMove and
// OnMouseWheel, at the control's client coordinates, each once whether the part takes
// them or leaves them to the control; a click is one OnClick, and a right click opens
// the popup menu once.
#include <functional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "ControlTestSupport.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/Memo.h"
#include "platform/framework/Menus.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Strings.h"

namespace {

class ScrollAreaMouse : public ShownForm {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
        ShownForm::SetUp();
    }

    // What the control heard, a line per event.
    void Listen(TControl* c) {
        c->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
            heard.push_back("down " + Button(b) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        c->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
            heard.push_back("up " + Button(b) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        c->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { lastMove = Point(x, y); };
        c->OnClick = [this](TObject*) { ++clicks; };
        c->OnMouseWheel = [this](TObject*, TShiftState, int, TPoint, bool&) { ++wheelTurns; };
    }
    static std::string Button(TMouseButton b) { return b == mbLeft ? "left" : b == mbRight ? "right" : "middle"; }

    // A popup menu that counts its openings and closes again at once.
    TPopupMenu* CountingMenu() {
        auto* menu = new TPopupMenu(form.get());
        auto* item = new TMenuItem(form.get());
        item->SetCaption("&Zoom");
        menu->Items()->Add(item);
        menu->OnPopup = [this](TObject*) {
            ++menusOpened;
            QTimer::singleShot(50, [] {
                if (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) shown->close();
            });
        };
        return menu;
    }

    // The user's left click, a right click and the wheel turned twice, at a point of the
    // control's client area.
    void ClickAndTurnAt(const TControl* c, TPoint at) {
        const TPoint screen = c->ClientToScreen(at);
        const QString x = QString::number(screen.x), y = QString::number(screen.y);
        QProcess user;
        user.start("xdotool", {"mousemove", x, y, "sleep", "0.3", "click", "1", "sleep", "0.6", "click", "3",
                               "sleep", "0.6", "click", "5", "sleep", "0.3", "click", "5", "sleep", "0.3"});
        QElapsedTimer timer;
        timer.start();
        while (user.state() != QProcess::NotRunning && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(200);
    }

    std::vector<std::string> heard;
    TPoint lastMove{-1, -1};
    int clicks = 0;
    int wheelTurns = 0;
    int menusOpened = 0;
};

TEST_F(ScrollAreaMouse, OnTheXServerTheMouseOverTheLinesAndTextReachesTheControlOnce) {
    struct Case {
        const char* what;
        std::function<TWinControl*()> place;
    };
    const Case cases[] = {
        {"list box", [this] {
             auto* list = Place<TListBox>(20, 20, 200, 150);
             for (int i = 0; i < 30; ++i) list->Items()->Add("run" + IntToStr(i + 1) + ".z8p");
             return list;
         }},
        {"memo", [this] {
             auto* memo = Place<TMemo>(240, 20, 150, 150);
             memo->Lines()->Add("Remark: second gear, 70.52 hp");
             return memo;
         }},
    };
    ShowForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWinControl* control = c.place();
        control->SetPopupMenu(CountingMenu());
        Listen(control);
        heard.clear();
        clicks = wheelTurns = menusOpened = 0;
        QTest::qWait(200);
        const TPoint at = Point(41, 37);
        ClickAndTurnAt(control, at);
        EXPECT_EQ(heard, (std::vector<std::string>{"down left 41,37", "up left 41,37", "down right 41,37",
                                                   "up right 41,37"}));
        EXPECT_EQ(lastMove.x, at.x);
        EXPECT_EQ(lastMove.y, at.y);
        EXPECT_EQ(clicks, 1);  // the list's choice of a line, the memo's click
        EXPECT_EQ(menusOpened, 1);
        EXPECT_EQ(wheelTurns, 2);  // a list that scrolls, a memo that has nothing to scroll
        control->OnMouseDown = nullptr;
        control->OnMouseUp = nullptr;
        control->OnMouseMove = nullptr;
        control->OnClick = nullptr;
        control->OnMouseWheel = nullptr;
    }
}

}  // namespace
