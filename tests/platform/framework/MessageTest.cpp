// Messages as components use them: the order of hooks around the window procedure,
// swallowing, a replaced window procedure, the notifications sent as messages, the
// messages the framework makes up from what the window system reports (focus,
// activation, size, size limits, setting changes), and accelerator keys.
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>

#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/ControlTestSupport.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Label.h"
#include "platform/framework/Messages.h"

namespace {

using Log = std::vector<std::string>;

// A control that writes the messages its own window procedure gets into a log.
class Listener : public TCustomControl {
public:
    // The log is borrowed, not owned. The fixture's hooks write to the same one, so the order of
    // its entries is the order in which hooks and window procedure ran. An empty watched list
    // makes a control that logs nothing.
    Listener(TComponent* owner, Log* log, std::vector<UINT> watched)
        : TCustomControl(owner), log_(log), watched_(std::move(watched)) {}

protected:
    // Logs, answers and then passes every message on, so the control still behaves normally while
    // it is watched.
    void WndProc(TMessage& Message) override {
        // Numbers from CM_BASE up are logged as their distance from it, others as they are:
        // WM_USER reads "window 1024", and CM_BASE + 7 reads "window 7".
        for (UINT m : watched_)
            if (m == Message.Msg) log_->push_back("window " + std::to_string(Message.Msg - (Message.Msg >= CM_BASE ? CM_BASE : 0)));
        // Set before the inherited call, so the tests that expect 42 also show that the inherited
        // procedure leaves this result alone.
        if (Message.Msg == WM_USER) Message.Result = 42;
        TCustomControl::WndProc(Message);
    }

private:
    Log* log_;
    std::vector<UINT> watched_;
};

class Messages : public ShownForm {
protected:
    // Placing the control sends messages of its own, which land in the log if they are watched; a
    // test that compares the whole log may have to clear it afterwards.
    Listener* AddListener(std::vector<UINT> watched) {
        auto* l = new Listener(form.get(), &log, std::move(watched));
        l->SetParent(form.get());
        l->SetBounds(10, 10, 50, 50);
        return l;
    }
    // Attaches a pair around the window procedure that logs one message and ignores the rest. The
    // lambdas copy name, only and swallow, because they outlive this call, and reach the log
    // through this. The returned id removes both halves.
    THookId Hook(TControl* c, const std::string& name, UINT only, bool swallow = false) {
        return c->HookWindow(
            [=, this](TMessage& m, bool& handled) {
                if (m.Msg != only) return;
                log.push_back(name + " before");
                handled = swallow;
            },
            [=, this](TMessage& m, bool&) {
                if (m.Msg == only) log.push_back(name + " after " + std::to_string(m.Result));
            });
    }
    Log log;
};

TEST_F(Messages, HooksRunBeforeAndAfterTheWindowProcedureInTheOrderAttached) {
    Listener* l = AddListener({WM_USER});
    Hook(l, "A", WM_USER);
    const THookId b = Hook(l, "B", WM_USER);
    EXPECT_EQ(l->Perform(WM_USER, 1, 2), 42);
    // Both halves run in the order attached, not nested: A comes before B on the way out too. The
    // after hooks already see the 42 that the window procedure left.
    EXPECT_EQ(log, (Log{"A before", "B before", "window 1024", "A after 42", "B after 42"}));

    log.clear();
    l->UnhookWindow(b);
    Hook(l, "C", WM_USER, /*swallow=*/true);
    // The result is 0 because the window procedure, which would have set 42, was never reached. A
    // ran before C swallowed the message, and still gets no after call.
    EXPECT_EQ(l->Perform(WM_USER), 0);
    EXPECT_EQ(log, (Log{"A before", "C before"}));  // swallowed: no window, no after
}

TEST_F(Messages, AHookMayUnhookItselfWhileTheMessageTravels) {
    Listener* l = AddListener({WM_USER});
    // Declared first and captured by reference, because the id is known only once HookWindow has
    // returned, while the lambda needs it later.
    THookId self = 0;
    self = l->HookWindow([&](TMessage&, bool&) {
        log.push_back("once");
        l->UnhookWindow(self);
    });
    Hook(l, "B", WM_USER);
    l->Perform(WM_USER);
    l->Perform(WM_USER);
    // B runs for the first message too: a hook removed in the middle of a round must not make its
    // successor be skipped.
    EXPECT_EQ(log, (Log{"once", "B before", "window 1024", "B after 42", "B before", "window 1024", "B after 42"}));
}

TEST_F(Messages, AReplacedWindowProcedureSeesEverythingAndPassesTheRestOn) {
    Listener* l = AddListener({WM_USER});
    // The previous procedure has to be saved before the assignment, since the replacement is the
    // only one that can still call it. The lambda keeps a copy.
    TWndMethod old = l->WindowProc;
    l->WindowProc = [&, old](TMessage& m) {
        if (m.Msg == WM_USER + 1) {
            m.Result = 7;
            return;
        }
        // Everything not answered above goes on to the control. Without this call it would lose
        // its own handling, including the 42 checked below.
        if (old) old(m);
    };
    EXPECT_EQ(l->Perform(WM_USER + 1), 7);
    EXPECT_EQ(l->Perform(WM_USER), 42);
    l->SetCaption("still notified");  // the change notification passed on as well
    EXPECT_STREQ(l->Caption().c_str(), "still notified");
}

TEST_F(Messages, PropertyChangesArriveAsNotificationMessages) {
    struct Case {
        const char* what;
        UINT message;
        std::function<void(TControl*)> change;
    };
    const Case cases[] = {
        {"caption", CM_TEXTCHANGED, [](TControl* c) { c->SetCaption("x"); }},
        {"font", CM_FONTCHANGED, [](TControl* c) { c->Font()->SetSize(14); }},
        {"colour", CM_COLORCHANGED, [](TControl* c) { c->SetColor(clRed); }},
        {"enabled", CM_ENABLEDCHANGED, [](TControl* c) { c->SetEnabled(false); }},
        {"visible", CM_VISIBLECHANGED, [](TControl* c) { c->SetVisible(false); }},
        {"parent's font", CM_PARENTFONTCHANGED, [](TControl* c) { c->Parent()->Font()->SetSize(15); }},
        {"size", WM_SIZE, [](TControl* c) { c->SetWidth(77); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // A fresh listener for each row, watching just that row's message, so side effects of a
        // change that send other messages do not disturb the comparison.
        Listener* l = AddListener({c.message});
        log.clear();  // placing it sent notifications of its own
        c.change(l);
        // Exactly one entry is expected: a change that notifies twice fails as surely as one that
        // stays silent.
        EXPECT_EQ(log, Log{"window " + std::to_string(c.message - (c.message >= CM_BASE ? CM_BASE : 0))});
        // Takes the control off the form, so the next row again works with a single listener.
        delete l;
    }
    Listener* sized = AddListener({});
    LPARAM size = 0;
    // The null first argument leaves out the before hook; only the after hook is wanted.
    sized->HookWindow(nullptr, [&](TMessage& m, bool&) {
        if (m.Msg == WM_SIZE) size = m.LParam;
    });
    sized->SetBounds(0, 0, 120, 30);
    // WM_SIZE packs both measures into LParam, width in the low word and height in the high word:
    // 30 * 65536 + 120 = 1966200 splits back into 120 and 30.
    EXPECT_EQ(LOWORD(size), 120);
    EXPECT_EQ(HIWORD(size), 30);
}

TEST_F(Messages, FocusMovesAnnounceThemselvesToBothControlsAndTheWindowsControls) {
    auto* first = Place<TEdit>(10, 100, 80, 21);
    auto* second = Place<TEdit>(10, 130, 80, 21);
    Listener* watcher = AddListener({CM_FOCUSCHANGED});
    ShowForm();
    first->SetFocus();
    // Lets the first focus change finish, so that its messages are gone from the log before the
    // one under test begins.
    QApplication::processEvents();
    log.clear();
    TControl* announced = nullptr;
    const THookId hook = watcher->HookWindow([&](TMessage& m, bool&) {
        // LParam carries the newly focused control as a pointer.
        if (m.Msg == CM_FOCUSCHANGED) announced = reinterpret_cast<TControl*>(m.LParam);
    });
    Hook(first, "first", WM_KILLFOCUS);
    Hook(second, "second", WM_SETFOCUS);
    second->SetFocus();
    QApplication::processEvents();
    // The old control hears of its loss before the new one hears of its gain, and the announcement
    // to the form's other controls, CM_BASE + 7, comes last. The watcher took no part in the move
    // and is told all the same.
    EXPECT_EQ(log, (Log{"first before", "first after 0", "second before", "second after 0", "window 7"}));
    EXPECT_EQ(announced, second);
    watcher->UnhookWindow(hook);  // it refers to this test's locals
}

TEST_F(Messages, ActivationArrivesAsMessagesAndAHookCanKeepItFromTheWindow) {
    int activations = 0;
    form->OnActivate = [&](TObject*) { ++activations; };
    Log seen;
    bool swallow = false;
    // Only WM_ACTIVATE can be swallowed here; WM_NCACTIVATE is noted and passes on in either case.
    // WParam is 1 when the window becomes active and 0 when it stops being so.
    const THookId hook = form->HookWindow([&](TMessage& m, bool& handled) {
        if (m.Msg == WM_NCACTIVATE) seen.push_back("ncactivate " + std::to_string(m.WParam));
        if (m.Msg == WM_ACTIVATE) {
            seen.push_back("activate " + std::to_string(m.WParam));
            handled = swallow;
        }
    });
    ShowForm();
    QApplication::processEvents();
    EXPECT_EQ(seen, (Log{"ncactivate 1", "activate 1"}));
    EXPECT_EQ(activations, 1);

    TForm other(nullptr);
    other.SetBounds(600, 100, 100, 100);
    other.Show();
    QApplication::setActiveWindow(other.Widget());
    QApplication::processEvents();
    // Switched on only after the form has lost its activation, so that just the return to it is
    // held back.
    swallow = true;
    QApplication::setActiveWindow(form->Widget());
    QApplication::processEvents();
    // The last activation is listed although it was swallowed, because the hook writes its note
    // before it sets handled.
    EXPECT_EQ(seen, (Log{"ncactivate 1", "activate 1", "ncactivate 0", "activate 0", "ncactivate 1", "activate 1"}));
    EXPECT_EQ(activations, 1);  // the swallowed activation never reached OnActivate
    // The hook and the handler refer to locals of this test, while the form lives on until the
    // fixture is taken down.
    form->UnhookWindow(hook);
    form->OnActivate = nullptr;
}

TEST_F(Messages, TheSizeLimitsAnswerBoundsASizeableWindow) {
    form->SetBorderStyle(bsSizeable);
    // An after hook, so it has the last word over whatever the window procedure filled in. LParam
    // points to the structure, which is changed in place.
    form->HookWindow(nullptr, [](TMessage& m, bool&) {
        if (m.Msg != WM_GETMINMAXINFO) return;
        auto* info = reinterpret_cast<TMinMaxInfo*>(m.LParam);
        info->ptMinTrackSize = Point(300, 200);
        info->ptMaxTrackSize = Point(500, 400);
        m.Result = 1;
    });
    ShowForm();
    EXPECT_EQ(form->Widget()->minimumSize(), QSize(300, 200));
    EXPECT_EQ(form->Widget()->maximumSize(), QSize(500, 400));
    form->SetBounds(20, 20, 900, 900);
    // The limits hold for code as well as for the user: 900 by 900 is cut to the maximum of 500 by
    // 400.
    EXPECT_EQ(form->Widget()->size(), QSize(500, 400));
}

TEST_F(Messages, SettingChangesReachTheMainWindowsHooksAndThenEveryControl) {
    Listener* l = AddListener({CM_WININICHANGE});
    Log hooks;
    bool firstHandles = false;
    // These hooks answer with their return value instead of a handled flag: true ends the round,
    // false lets the next hook and then the controls have it.
    const THookId a = Application->HookMainWindow([&](TMessage& m) {
        if (m.Msg == WM_WININICHANGE) hooks.push_back("a");
        return firstHandles;
    });
    const THookId b = Application->HookMainWindow([&](TMessage& m) {
        if (m.Msg == WM_WININICHANGE) hooks.push_back("b");
        return false;
    });
    QEvent change(QEvent::LocaleChange);  // the system's locale changed
    // Sent straight to the application object, so it has been handled in full when this call
    // returns and no event loop is needed.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(hooks, (Log{"a", "b"}));
    // The hooks got WM_WININICHANGE, while the control gets the framework's own CM_WININICHANGE,
    // logged as 37 above CM_BASE.
    EXPECT_EQ(log, Log{"window 37"});

    firstHandles = true;
    Application->MainWindowPerform(WM_WININICHANGE, 0, 0);
    // Only one more "a": its true kept the message from the second hook as well as from the
    // controls.
    EXPECT_EQ(hooks, (Log{"a", "b", "a"}));
    EXPECT_EQ(log, Log{"window 37"});  // handled by the hook: the controls hear nothing
    Application->UnhookMainWindow(a);
    Application->UnhookMainWindow(b);
    Application->MainWindowPerform(WM_WININICHANGE, 0, 0);
    // Three entries as before, so neither hook ran after it was removed.
    EXPECT_EQ(hooks.size(), 3u);
    (void)l;
}

TEST_F(Messages, ADialogKeySentToTheWindowClicksItsDefaultOrCancelButton) {
    struct Case {
        WORD key;
        const char* clicked;
    };
    const Case cases[] = {{VK_RETURN, "ok"}, {VK_ESCAPE, "cancel"}, {VK_SPACE, ""}};
    auto* ok = Place<TButton>(10, 100, 80, 25);
    ok->SetDefault(true);
    auto* cancel = Place<TButton>(100, 100, 80, 25);
    cancel->SetCancel(true);
    auto* edit = Place<TEdit>(10, 140, 80, 21);
    std::string clicked;
    ok->OnClick = [&](TObject*) { clicked = "ok"; };
    cancel->OnClick = [&](TObject*) { clicked = "cancel"; };
    ShowForm();
    // Puts the focus on neither button, so a click can only come from their default and cancel
    // roles.
    form->FocusControl(edit);
    EXPECT_EQ(form->ActiveControl(), edit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        clicked.clear();
        const LRESULT result = form->Perform(CM_DIALOGKEY, c.key);  // as an edit passes Return on
        EXPECT_EQ(clicked, c.clicked);
        // The result tells the sender whether the key was used. The expression looks at the first
        // character of the name: "ok" and "cancel" give 1, the empty one for the space key gives
        // 0.
        EXPECT_EQ(result, *c.clicked ? 1 : 0);
    }
}

TEST_F(Messages, AControlThatWantsAllKeysKeepsReturnFromTheDefaultButton) {
    auto* ok = Place<TButton>(10, 100, 80, 25);
    ok->SetDefault(true);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    Listener* grid = AddListener({});
    grid->SetTabStop(true);
    bool wantsAll = false;
    // Answers in the control's place and sets handled, so the window procedure cannot overwrite
    // the result. The flag is read on each question, which lets one hook serve both halves of the
    // test.
    const THookId hook = grid->HookWindow([&](TMessage& m, bool& handled) {
        if (m.Msg != WM_GETDLGCODE) return;
        m.Result = wantsAll ? DLGC_WANTALLKEYS | DLGC_WANTARROWS : DLGC_WANTARROWS;
        handled = true;
    });
    WORD got = 0;
    grid->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { got = key; };
    ShowForm();
    grid->SetFocus();
    QTest::keyClick(grid->Widget(), Qt::Key_Return);
    // With only the arrows claimed, Return goes to the default button even though the grid has the
    // focus.
    EXPECT_EQ(clicks, 1);
    wantsAll = true;
    QTest::keyClick(grid->Widget(), Qt::Key_Return);
    // Still the one click from before: the key now goes to the grid's OnKeyDown instead, as got
    // shows.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(got, VK_RETURN);
    // Both lambdas refer to locals here, and the grid outlives them because the form owns it.
    grid->OnKeyDown = nullptr;
    grid->UnhookWindow(hook);
}

TEST(Accelerators, ACaptionMarksItsKeyWithASingleAmpersand) {
    struct Case {
        char key;
        const char* caption;
        bool accel;
    };
    // A doubled ampersand stands for the character itself, so "R&&D" has no key and the search
    // goes on to "&also". One at the very end marks nothing. The last row holds a small and a
    // capital A umlaut in Windows-1252, so ignoring case must reach beyond ASCII.
    const Case cases[] = {
        {'S', "&Start", true},   {'s', "&Start", true},    {'T', "&Start", false},
        {'a', "Save &as", true}, {'A', "R&&D &also", true}, {'D', "R&&D", false},
        {'X', "", false},        {'X', "Trailing&", false}, {'\xE4', "&\xC4nderung", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Where char is signed, \xE4 is negative; the cast keeps it at 228 instead of letting it
        // widen to a huge or negative key code.
        EXPECT_EQ(IsAccel(static_cast<unsigned char>(c.key), c.caption), c.accel);
    }
}

TEST_F(Messages, AcceleratorKeysClickButtonsAndFocusTheLabelsControl) {
    auto* start = Place<TButton>(10, 100, 80, 25);
    start->SetCaption("&Start");
    int clicks = 0;
    start->OnClick = [&](TObject*) { ++clicks; };
    auto* name = Place<TEdit>(100, 130, 80, 21);
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetBounds(10, 133, 80, 15);
    label->SetCaption("&Name");
    // The label cannot take the focus itself, so its key has to lead to the control named in the
    // next line.
    label->SetFocusControl(name);
    auto* other = Place<TEdit>(100, 160, 80, 21);
    ShowForm();

    start->SetFocus();
    QTest::keyClick(start->Widget(), Qt::Key_S);  // a button takes no text: 's' is its key
    EXPECT_EQ(clicks, 1);

    other->SetFocus();
    QTest::keyClick(other->Widget(), Qt::Key_N);  // typed into the edit, no accelerator
    EXPECT_STREQ(other->Text().c_str(), "n");
    EXPECT_TRUE(other->Focused());
    QTest::keyClick(other->Widget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(name->Focused());
    // Alt+N moved the focus and typed nothing: the edit still holds the single "n" from the plain
    // key.
    EXPECT_STREQ(other->Text().c_str(), "n");
    EXPECT_EQ(clicks, 1);
}

}  // namespace
