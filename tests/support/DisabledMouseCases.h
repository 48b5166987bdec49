#pragma once
// The mouse of a user on the X server (xdotool) against controls that are disabled,
// and the same controls enabled again: a family's tests list their controls in a table
// of cases, each with what a user would change with the mouse, and run
// ExpectTheMouseOnlyWorksWhileEnabled on each. Needs QT_QPA_PLATFORM=xcb and xdotool.
//
// The user's gestures: a left click, a drag with the left button held, a right click
// and the wheel turned down and up, at one point of the control. While the control (or a
// parent of it) is disabled, none of it changes what the case watches, and none of the
// control's mouse events runs (OnMouseDown, OnMouseUp, OnClick, OnDblClick, OnMouseMove,
// OnMouseWheel), the right click asks no OnContextPopup and opens no popup menu; the
// pointer's coming and going is still told (OnMouseEnter), as for a disabled button.
// Enabled again, the same gestures change what the case watches.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/framework/Menus.h"
#include "support/XUserMouse.h"

namespace disabledmouse {

// What a case builds on the window: the control the user points at, the control that
// is disabled (the same one, or a parent), where the user points (client coordinates
// of the control pointed at), and a text of what the user's gestures change.
struct Built {
    TControl* pointed = nullptr;
    TControl* disabled = nullptr;
    TPoint at;
    std::function<std::string()> state;
};

struct Case {
    const char* name;
    std::function<Built(TForm* form)> build;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A control of type T on the window, owned by it, on parent.
template <class T>
T* Place(TForm* form, TWinControl* parent, int left, int top, int width, int height) {
    auto* c = new T(form);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// A count of a control's clicks, as the state the user changes.
inline std::function<std::string()> CountsClicks(TControl* c) {
    auto clicks = std::make_shared<int>(0);
    c->OnClick = [clicks](TObject*) { ++*clicks; };
    return [clicks] { return std::to_string(*clicks); };
}

inline bool CanRun() { return xuser::CanPlay(); }

// Runs the user's gestures at a screen point, then puts the pointer to rest at another
// point of the program's window and waits until everything has arrived.
inline void Gestures(TPoint at, TPoint rest) {
    const QString x = QString::number(at.x), y = QString::number(at.y);
    // Each gesture apart from the one before by more than the double-click time.
    xuser::Play({"mousemove", x, y, "sleep", "0.3", "click", "1", "sleep", "0.6",
                 "mousedown", "1", "mousemove_relative", "--", "-12", "-9", "sleep", "0.1",
                 "mousemove_relative", "--", "-12", "-9", "mouseup", "1", "sleep", "0.6",
                 "mousemove", x, y, "click", "3", "sleep", "0.6",
                 "click", "5", "sleep", "0.2", "click", "5", "sleep", "0.2", "click", "4", "sleep", "0.3"},
                rest);
}

// Puts note before a control's own handler of an event (a case may count its clicks).
template <class Event, class Note>
void Before(Event& event, Note note) {
    event = [own = event, note](auto&&... args) {
        note();
        if (own) own(std::forward<decltype(args)>(args)...);
    };
}

// The events of the pointed control and of the disabled one, as a log.
inline void Listen(TControl* c, std::vector<std::string>& log, int& entered) {
    Before(c->OnMouseDown, [&log] { log.push_back("down"); });
    Before(c->OnMouseUp, [&log] { log.push_back("up"); });
    Before(c->OnMouseMove, [&log] { log.push_back("move"); });
    Before(c->OnClick, [&log] { log.push_back("click"); });
    Before(c->OnDblClick, [&log] { log.push_back("double click"); });
    Before(c->OnMouseWheel, [&log] { log.push_back("wheel"); });
    Before(c->OnMouseEnter, [&entered] { ++entered; });
}

// A popup menu that notes each opening in the log and closes again at once.
inline TPopupMenu* NotingMenu(TForm* form, std::vector<std::string>& log) {
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("&Zoom");
    menu->Items()->Add(item);
    menu->OnPopup = [&log](TObject*) {
        log.push_back("menu");
        QTimer::singleShot(0, [] {
            if (QWidget* shown = QApplication::activePopupWidget()) shown->close();
        });
    };
    return menu;
}

inline void ExpectTheMouseOnlyWorksWhileEnabled(TForm* form, const Case& c) {
    const Built built = c.build(form);
    ASSERT_NE(built.pointed, nullptr);
    std::vector<std::string> log;
    int entered = 0;
    Listen(built.pointed, log, entered);
    if (built.disabled != built.pointed) Listen(built.disabled, log, entered);
    form->Show();
    form->SetFocus();
    if (!QTest::qWaitForWindowExposed(form->Widget())) ADD_FAILURE() << "the window never showed";
    QTest::qWait(200);
    const TPoint at = built.pointed->ClientToScreen(built.at);
    const TPoint rest = form->ClientToScreen(Point(2, 2));

    // While disabled, the right click neither asks OnContextPopup nor opens a popup menu.
    const TContextPopupEvent ownPopupHandler = built.pointed->OnContextPopup;
    TPopupMenu* ownMenu = built.pointed->PopupMenu();
    Before(built.pointed->OnContextPopup, [&log] { log.push_back("context popup"); });
    if (!ownMenu) built.pointed->SetPopupMenu(NotingMenu(form, log));

    built.disabled->SetEnabled(false);
    const std::string before = built.state();
    Gestures(at, rest);
    built.pointed->OnContextPopup = ownPopupHandler;
    built.pointed->SetPopupMenu(ownMenu);
    EXPECT_EQ(built.state(), before) << "changed by the mouse while disabled";
    std::string heard;
    for (const std::string& event : log) heard += event + " ";
    EXPECT_EQ(heard, "") << "events heard while disabled";
    EXPECT_GT(entered, 0) << "a disabled control still hears the pointer come";

    log.clear();
    entered = 0;
    built.disabled->SetEnabled(true);
    Gestures(at, rest);
    EXPECT_NE(built.state(), before) << "the mouse changes nothing once enabled again";
    EXPECT_GT(entered, 0);
}

// A borderless window for each case; the test runs ExpectTheMouseOnlyWorksWhileEnabled.
class OnForm : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!CanRun()) GTEST_SKIP() << "needs the X server and xdotool";
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(40, 40, 400, 300);
    }
    void TearDown() override { form.reset(); }
    void Run() { ExpectTheMouseOnlyWorksWhileEnabled(form.get(), GetParam()); }

    std::unique_ptr<TForm> form;
};

}  // namespace disabledmouse
