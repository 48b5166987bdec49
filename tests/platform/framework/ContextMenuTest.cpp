// Context menus asked for by the mouse and by the keys (the menu key, Shift+F10), on a
// control without a window of its own and on one with a window: which menu opens,
// where, what OnContextPopup hears and that a handler can keep the menu closed. An edit,
// a memo or a combo box's edit field without a popup menu shows its own (Undo, Cut,
// Copy, Paste) after a handler that leaves Handled false; a right click on a memo's text
// opens its popup menu. The OnTheXServer cases send real X events (xdotool), as a user's
// right click and keys.
#include <functional>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "platform/framework/ComboBox.h"
#include "platform/framework/ControlTestSupport.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Memo.h"
#include "platform/framework/Menus.h"
#include "platform/framework/PaintBox.h"

namespace {

// A menu is asked for, caught as it opens and closed again, and the tests compare which menu it
// was, where it stood and what OnContextPopup was told. Watch does the catching, and the tests
// hand it the action that should open a menu. Simple cases send keys straight to a widget through
// QTest; the others start xdotool and need a real X server, so they are skipped elsewhere. A
// second fixture adds controls without a popup menu, to tell the control's own menu from one the
// program assigned.
bool OnTheXServer() { return QGuiApplication::platformName() == "xcb"; }

// What opened: the menu (by its first item's caption) and where.
struct Opened {
    // Stays empty when no menu opened, which is how the tests recognise a request that was kept
    // quiet.
    std::string menu;
    QPoint at{-1, -1};
};

class ContextMenus : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        box = Place<TPaintBox>(200, 100, 150, 120);
        edit = Place<TEdit>(10, 10, 120, 21);
        edit->SetText("speed");
        // The two menus have different first captions, so the caption alone tells which control's
        // menu came up.
        box->SetPopupMenu(MenuWith("&Zoom"));
        edit->SetPopupMenu(MenuWith("&Copy"));
        ShowForm();
    }

    // Builds a menu with a single item. Its caption serves as the menu's name in Watch, so it
    // should differ from those of the other menus in a test.
    TPopupMenu* MenuWith(const char* caption) {
        auto* menu = new TPopupMenu(form.get());
        auto* item = new TMenuItem(form.get());
        item->SetCaption(caption);
        menu->Items()->Add(item);
        return menu;
    }

    // Runs ask and notes the menu that opens meanwhile, closing it again at once.
    Opened Watch(const std::function<void()>& ask, int waitMs = 0) {
        Opened opened;
        QTimer poll;
        // An open menu can run its own event loop, so ask may not return until the menu is closed.
        // A timer still fires inside that loop, which lets the menu be noted and closed from
        // there.
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Only the first menu seen is recorded; later ticks must not overwrite it.
            if (!shown || !opened.menu.empty()) return;
            // A menu without items is noted as "?", so that it is not mistaken for no menu at all.
            opened.menu = shown->actions().value(0) ? shown->actions().value(0)->text().toStdString() : "?";
            opened.at = shown->pos();
            shown->close();
        });
        poll.start();
        // Keys sent through QTest have been handled when this returns. Actions that only start
        // another process need waitMs, and the loop below then runs events until a menu was noted
        // or the time is up.
        ask();
        QElapsedTimer timer;
        timer.start();
        while (opened.menu.empty() && timer.elapsed() < waitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return opened;
    }

    // Turns a point inside a control into screen coordinates, the terms in which xdotool moves the
    // pointer and Opened reports the menu's place.
    static QPoint Screen(const TControl* c, int x, int y) {
        const TPoint p = c->ClientToScreen(Point(x, y));
        return {p.x, p.y};
    }

    TPaintBox* box = nullptr;
    TEdit* edit = nullptr;
};

TEST_F(ContextMenus, TheMenuKeyAndShiftF10OpenTheFocusedControlsMenuAtItsCaret) {
    edit->SetFocus();
    // The caret's place is read before any menu opens; the menu's top left corner is expected at
    // the caret's lower left.
    const QRect caret = edit->Widget()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QPoint expected = edit->Widget()->mapToGlobal(caret.bottomLeft());
    for (const auto& keys : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        const Qt::Key key = keys.first;
        const Qt::KeyboardModifier modifiers = keys.second;
        SCOPED_TRACE(key);
        // Starts at 0, 0 so that the -1, -1 checked below can only have come from the handler.
        TPoint heard{0, 0};
        edit->OnContextPopup = [&](TObject*, TPoint at, bool&) { heard = at; };
        const Opened opened = Watch([&] { QTest::keyClick(edit->Widget(), key, modifiers); });
        EXPECT_EQ(opened.menu, "&Copy");
        EXPECT_EQ(opened.at, expected);
        EXPECT_EQ(heard.x, -1) << "a key, not the mouse, asked";
        EXPECT_EQ(heard.y, -1);
    }
}

TEST_F(ContextMenus, AHandledRequestKeepsTheMenuClosedAndOtherKeysOpenNothing) {
    edit->SetFocus();
    bool asked = false;
    edit->OnContextPopup = [&](TObject*, TPoint, bool& handled) { asked = handled = true; };
    // The test expects nothing to happen, so it waits 300 ms, many times the 20 ms polling
    // interval, to give a late menu the chance to show up.
    EXPECT_EQ(Watch([&] { QTest::keyClick(edit->Widget(), Qt::Key_Menu); }, 300).menu, "");
    EXPECT_TRUE(asked);
    // The handler has to go first: with it in place a menu would stay closed anyway, and the F10
    // checks would prove nothing. Neither F10 alone nor Ctrl+F10 asks for a menu.
    edit->OnContextPopup = nullptr;
    EXPECT_EQ(Watch([&] { QTest::keyClick(edit->Widget(), Qt::Key_F10); }, 300).menu, "");
    EXPECT_EQ(Watch([&] { QTest::keyClick(edit->Widget(), Qt::Key_F10, Qt::ControlModifier); }, 300).menu, "");
}

TEST_F(ContextMenus, OnTheXServerRightClickAndKeysOpenTheMenuOfAControlWithAndWithoutAWindow) {
    if (!OnTheXServer()) GTEST_SKIP() << "needs the X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    const QPoint overBox = Screen(box, 60, 50);
    const QPoint overEdit = Screen(edit, 40, 10);
    const QRect caret = edit->Widget()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    struct Case {
        const char* what;
        QPoint pointer;
        bool focusEdit;
        QStringList user;
        std::string menu;
        bool atPointer;
    };
    // A click goes by the pointer and ignores the focus, so the first two cases put the focus on
    // the other control on purpose. A key goes to the focused control: in the edit its own menu
    // opens at the caret even with the pointer over the paint box, while on the form the control
    // under the pointer decides.
    const Case cases[] = {
        {"a right click on the paint box", overBox, true, {"click", "3"}, "&Zoom", true},
        {"a right click on the edit: its menu, not the edit's own", overEdit, false, {"click", "3"}, "&Copy", true},
        {"the menu key over the paint box on the focused window", overBox, false, {"key", "Menu"}, "&Zoom", true},
        {"Shift+F10 over the paint box on the focused window", overBox, false, {"key", "shift+F10"}, "&Zoom", true},
        {"the menu key in the focused edit", overBox, true, {"key", "Menu"}, "&Copy", false},
        {"Shift+F10 in the focused edit", overBox, true, {"key", "shift+F10"}, "&Copy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.focusEdit) edit->SetFocus();
        else form->Widget()->setFocus();
        // Lets the change of focus take effect before xdotool sends its keys.
        QCoreApplication::processEvents();
        QProcess user;
        const Opened opened = Watch(
            [&] {
                // The process is only started here and works while Watch handles events. The pause
                // of 0.3 seconds between moving and clicking gives the form time to notice where
                // the pointer is.
                user.start("xdotool", QStringList{"mousemove", QString::number(c.pointer.x()),
                                                  QString::number(c.pointer.y()), "sleep", "0.3"} + c.user);
            },
            5000);
        user.waitForFinished(2000);
        EXPECT_EQ(opened.menu, c.menu);
        const QPoint expected = c.atPointer ? c.pointer : edit->Widget()->mapToGlobal(caret.bottomLeft());
        // Compares the sum of the horizontal and vertical distance, so the menu may be off by two
        // pixels in all.
        EXPECT_LE((opened.at - expected).manhattanLength(), 2) << opened.at.x() << "," << opened.at.y();
    }
}

TEST_F(ContextMenus, OnTheXServerOnContextPopupHearsTheRightClickAndCanKeepTheMenuClosed) {
    if (!OnTheXServer()) GTEST_SKIP() << "needs the X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    // The start value lies outside anything the click can report, so a handler that did not run
    // would be noticed.
    TPoint heard{-5, -5};
    box->OnContextPopup = [&](TObject*, TPoint at, bool& handled) {
        heard = at;
        handled = true;
    };
    const QPoint over = Screen(box, 30, 40);
    QProcess user;
    // No menu is expected, so the full 1.5 seconds pass. They must cover the start of xdotool and
    // its 0.3 second pause, or the click would come after the watch has ended.
    const Opened opened = Watch(
        [&] {
            user.start("xdotool", {"mousemove", QString::number(over.x()), QString::number(over.y()), "sleep", "0.3",
                                   "click", "3"});
        },
        1500);
    user.waitForFinished(2000);
    EXPECT_EQ(opened.menu, "");
    // The handler gets the point relative to the control, the same 30, 40 that Screen turned into
    // screen coordinates above.
    EXPECT_EQ(heard.x, 30);
    EXPECT_EQ(heard.y, 40);
}

// Controls without a popup menu: an edit, a memo and a combo box's edit field, whose own
// menus open with Undo.
class OwnContextMenus : public ContextMenus {
protected:
    void SetUp() override {
        ContextMenus::SetUp();
        bare = Place<TEdit>(10, 60, 120, 21);
        bare->SetText("rpm");
        notes = Place<TMemo>(10, 100, 150, 80);
        field = Place<TComboBox>(10, 200, 150, 24);
        // These controls are added after the form is already shown, so pending events are handled
        // first to get them laid out and visible.
        QCoreApplication::processEvents();
    }
    // Tests only the beginning of the caption, because Qt may add the shortcut after a tab, as in
    // "&Undo" followed by Ctrl+Z.
    static bool IsOwnMenu(const std::string& menu) { return menu.rfind("&Undo", 0) == 0; }
    // OnContextPopup that notes the request and handles it when told to.
    static void Listen(TControl* c, bool handles, int& asked) {
        // handles is copied, but asked is held by reference, so the counter must live as long as
        // the handler can still be called.
        c->OnContextPopup = [handles, &asked](TObject*, TPoint, bool& handled) {
            ++asked;
            if (handles) handled = true;
        };
    }

    TEdit* bare = nullptr;
    TMemo* notes = nullptr;
    TComboBox* field = nullptr;
};

TEST_F(OwnContextMenus, AKeyOpensTheControlsOwnMenuUnlessTheHandlerHandledTheRequest) {
    for (TWinControl* c : {static_cast<TWinControl*>(bare), static_cast<TWinControl*>(notes)}) {
        c->SetFocus();
        for (const bool handles : {false, true}) {
            SCOPED_TRACE(std::string(c->ClassName().c_str()) + (handles ? " handled" : " not handled"));
            int asked = 0;
            Listen(c, handles, asked);
            const Opened opened = Watch([&] { QTest::keyClick(c->Widget(), Qt::Key_Menu); }, 300);
            EXPECT_EQ(asked, 1);
            // The two must be opposites: the control's own menu opens exactly when the handler
            // left the request alone.
            EXPECT_EQ(IsOwnMenu(opened.menu), !handles) << opened.menu;
        }
    }
}

TEST_F(OwnContextMenus, OnTheXServerARightClickOpensTheControlsOwnMenuUnlessTheHandlerHandledIt) {
    if (!OnTheXServer()) GTEST_SKIP() << "needs the X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    struct Case {
        const char* what;
        TWinControl* control;
        bool handles;
        QStringList user;
        bool atPointer;
    };
    // Each click case comes in both forms, handled and not, so a menu that stays closed can be put
    // down to the handler. The combo box matters because its edit field is a widget inside the
    // control, yet the request must reach the combo box's own handler.
    const Case cases[] = {
        {"a right click on the edit, handler leaves Handled false", bare, false, {"click", "3"}, true},
        {"a right click on the edit, handler sets Handled", bare, true, {"click", "3"}, true},
        {"a right click on the memo, handler leaves Handled false", notes, false, {"click", "3"}, true},
        {"a right click on the memo, handler sets Handled", notes, true, {"click", "3"}, true},
        {"a right click on a combo box's edit field, handler leaves Handled false", field, false, {"click", "3"}, true},
        {"a right click on a combo box's edit field, handler sets Handled", field, true, {"click", "3"}, true},
        {"the menu key in a combo box's edit field, handler leaves Handled false", field, false, {"key", "Menu"}, false},
        {"the menu key in the edit, handler leaves Handled false", bare, false, {"key", "Menu"}, false},
        {"the menu key in the edit, handler sets Handled", bare, true, {"key", "Menu"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.control->SetFocus();
        QCoreApplication::processEvents();
        int asked = 0;
        Listen(c.control, c.handles, asked);
        // A point near the top left, inside all three controls; the smallest is 21 pixels high.
        // Key cases move the pointer there too, but their requests follow the focus.
        const QPoint pointer = Screen(c.control, 30, 10);
        QProcess user;
        // Cases that should stay quiet always use up their whole wait, so it is kept at 1.5
        // seconds. The others stop as soon as a menu is seen and can afford 5.
        const Opened opened = Watch(
            [&] {
                user.start("xdotool", QStringList{"mousemove", QString::number(pointer.x()),
                                                  QString::number(pointer.y()), "sleep", "0.3"} + c.user);
            },
            c.handles ? 1500 : 5000);
        user.waitForFinished(2000);
        QCoreApplication::processEvents();
        // Exactly one call: a request passed on from an inner widget to the control must not be
        // reported twice.
        EXPECT_EQ(asked, 1);
        // Taken off before the next pass, since the handler refers to the counter of this one. It
        // also leaves the memo without a handler for the last part of the test.
        c.control->OnContextPopup = nullptr;
        if (c.handles) {
            EXPECT_EQ(opened.menu, "");
            continue;
        }
        EXPECT_TRUE(IsOwnMenu(opened.menu)) << opened.menu;
        // For the key cases only the menu itself is checked, not its place.
        if (c.atPointer) {
            EXPECT_LE((opened.at - pointer).manhattanLength(), 2) << opened.at.x() << "," << opened.at.y();
        }
    }
    // A memo's text lies on a part of its widget: a right click there opens its popup menu.
    notes->SetPopupMenu(MenuWith("&Notes"));
    const QPoint overNotes = Screen(notes, 40, 30);
    QProcess user;
    const Opened opened = Watch(
        [&] {
            user.start("xdotool", {"mousemove", QString::number(overNotes.x()), QString::number(overNotes.y()), "sleep",
                                   "0.3", "click", "3"});
        },
        5000);
    user.waitForFinished(2000);
    // The assigned menu takes the place of the memo's own one, which would have been reported with
    // a caption starting with "&Undo".
    EXPECT_EQ(opened.menu, "&Notes");
    EXPECT_LE((opened.at - overNotes).manhattanLength(), 2) << opened.at.x() << "," << opened.at.y();
}

}  // namespace
