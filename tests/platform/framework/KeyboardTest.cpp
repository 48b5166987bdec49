// The keyboard as a user works a window with it, real keys on the X server (run with
// QT_QPA_PLATFORM=xcb, with xdotool): Tab through the controls in their TabOrder,
// panels and grids included; the pages of a page control turned by keys, its active tab
// showing the focus; a held key repeating its press and coming up once.
#include <string>
#include <vector>

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "ControlTestSupport.h"
#include "ScreenGrab.h"
#include "platform/framework/Button.h"
#include "platform/framework/Edit.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/Panel.h"
#include "platform/framework/Screen.h"
#include "platform/framework/StringGrid.h"
#include "support/HeldKeys.h"
#include "support/UserKeys.h"

namespace {

class Keyboard : public ShownForm {
protected:
    void SetUp() override {
        if (!userkeys::CanRun()) GTEST_SKIP() << "needs the X server and xdotool";
        ShownForm::SetUp();
    }
    void ShowAndWait() {
        ShowForm();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    }
    // The name of the control that has the focus ("" when none of the window's has).
    static std::string Focused() {
        TWinControl* c = Screen->ActiveControl();
        return c ? c->Name().str() : std::string();
    }
    template <class T>
    T* Named(const char* name, int left, int top, int width, int height, TWinControl* parent = nullptr) {
        T* c = Place<T>(left, top, width, height, parent);
        c->SetName(name);
        return c;
    }
};

// Made in another order than their TabOrder: Tab visits the form's controls in TabOrder,
// a panel's controls at the panel's place, a grid among them; Shift+Tab goes back.
TEST_F(Keyboard, OnTheXServerTabVisitsTheControlsInTabOrderPanelsInPlace) {
    auto* last = Named<TEdit>("last", 10, 250, 100, 24);
    auto* panel = Named<TPanel>("panel", 10, 60, 380, 170);
    auto* grid = Named<TStringGrid>("grid", 10, 50, 300, 100, panel);
    auto* inner = Named<TEdit>("inner", 10, 10, 100, 24, panel);
    auto* first = Named<TEdit>("first", 10, 10, 100, 24);
    first->SetTabOrder(0);
    panel->SetTabOrder(1);
    last->SetTabOrder(2);
    inner->SetTabOrder(0);
    grid->SetTabOrder(1);
    ShowAndWait();
    first->SetFocus();
    ASSERT_TRUE(userkeys::WaitFor([] { return Focused() == "first"; }));

    std::vector<std::string> visited;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(userkeys::Press({"key", "Tab"}));
        visited.push_back(Focused());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"inner", "grid", "last", "first"}));
    visited.clear();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(userkeys::Press({"key", "shift+Tab"}));
        visited.push_back(Focused());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"last", "grid", "inner", "first"}));
}

// Tab brings the focus to a page control, whose active tab then shows it on the screen;
// the arrow keys carry the mark to the tab they turn to, and Tab takes it away again.
TEST_F(Keyboard, OnTheXServerTheFocusedPageControlShowsItOnTheActiveTab) {
    auto* before = Named<TEdit>("before", 10, 265, 100, 24);
    auto* pages = Named<TPageControl>("pages", 10, 10, 380, 250);
    for (const char* caption : {"Test", "Graphs"}) {
        auto* sheet = new TTabSheet(form.get());
        sheet->SetPageControl(pages);
        sheet->SetCaption(caption);
    }
    before->SetTabOrder(0);
    pages->SetTabOrder(1);
    ShowAndWait();
    before->SetFocus();
    ASSERT_TRUE(userkeys::WaitFor([] { return Focused() == "before"; }));
    QTabBar* bar = pages->TabBar();
    const auto tabOnScreen = [bar](int tab) {
        const QRect r = bar->tabRect(tab);
        return GrabScreen(QRect(bar->mapToGlobal(r.topLeft()), r.size()));
    };
    const QImage plain = tabOnScreen(0);  // the active tab, the focus elsewhere
    const QImage inactive = tabOnScreen(1);
    const auto differs = [](const QImage& other) { return [&other](const QImage& shot) { return shot != other; }; };

    ASSERT_TRUE(userkeys::Press({"key", "Tab"}));
    ASSERT_EQ(Focused(), "pages");
    EXPECT_NE(ScreenOnceItShows([&] { return tabOnScreen(0); }, differs(plain)), plain) << "no focus shown";
    ASSERT_TRUE(userkeys::Press({"key", "Right"}));
    ASSERT_EQ(pages->ActivePageIndex(), 1);
    // The mark moved to the second tab...
    const QImage marked = ScreenOnceItShows([&] { return tabOnScreen(1); }, differs(inactive));
    ASSERT_TRUE(userkeys::Press({"key", "Tab"}));
    ASSERT_EQ(Focused(), "before");
    // ...and the second, still the active one, loses it with the focus.
    EXPECT_NE(ScreenOnceItShows([&] { return tabOnScreen(1); }, differs(marked)), marked)
        << "the mark did not follow the active tab";
    pages->SetActivePageIndex(0);
    EXPECT_EQ(ScreenOnceItShows([&] { return tabOnScreen(0); }, [&](const QImage& shot) { return shot == plain; }), plain);
}

// The keys that turn the pages, from a control on a page and on the page control itself.
// The focus goes with the page: from a control on the page that goes into the new page,
// else it stays on the page control; never to the control after it in the window (where
// a dialog's OK button would take the next Space).
struct PageKey {
    const char* keys;     // as xdotool names them
    bool onTheControl;    // pressed with the page control focused, not an edit on a page
    int from;
    int to;
};

TEST_F(Keyboard, OnTheXServerKeysTurnThePagesOfAPageControl) {
    auto* pages = Named<TPageControl>("pages", 10, 10, 380, 250);
    std::vector<TEdit*> edits;
    for (const char* caption : {"Test", "Graphs", "Remarks"}) {
        auto* sheet = new TTabSheet(form.get());
        sheet->SetPageControl(pages);
        sheet->SetCaption(caption);
        edits.push_back(Named<TEdit>(caption, 10, 10, 100, 24, sheet));
    }
    Named<TEdit>("after", 10, 265, 100, 24)->SetTabOrder(1);
    int changes = 0;
    bool allow = true;
    pages->OnChanging = [&](TObject*, bool& allowChange) { allowChange = allow; };
    pages->OnChange = [&](TObject*) { ++changes; };
    ShowAndWait();

    const PageKey cases[] = {
        {"ctrl+Tab", false, 0, 1},       {"ctrl+Tab", false, 2, 0},       {"ctrl+shift+Tab", false, 1, 0},
        {"ctrl+shift+Tab", false, 0, 2}, {"ctrl+Next", false, 1, 2},      {"ctrl+Prior", false, 1, 0},
        {"ctrl+Tab", true, 0, 1},        {"Right", true, 0, 1},           {"Down", true, 1, 2},
        {"Left", true, 2, 1},            {"Up", true, 1, 0},              {"Left", true, 0, 0},
        {"Right", true, 2, 2},
    };
    for (const PageKey& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.onTheControl ? " on the page control" : " on a page") + " from " +
                     std::to_string(c.from));
        pages->SetActivePageIndex(c.from);
        TWinControl* focus = c.onTheControl ? static_cast<TWinControl*>(pages) : edits[static_cast<std::size_t>(c.from)];
        focus->SetFocus();
        ASSERT_TRUE(userkeys::WaitFor([&] { return Screen->ActiveControl() == focus; }));
        changes = 0;
        ASSERT_TRUE(userkeys::Press({"key", c.keys}));
        EXPECT_EQ(pages->ActivePageIndex(), c.to);
        EXPECT_EQ(changes, c.from == c.to ? 0 : 1) << "OnChange";
        EXPECT_EQ(Focused(), c.onTheControl ? "pages" : edits[static_cast<std::size_t>(c.to)]->Name().str());
    }

    // A page without a control to take the focus leaves it on the page control.
    auto* empty = new TTabSheet(form.get());
    empty->SetPageControl(pages);
    empty->SetCaption("Notes");
    for (const char* keys : {"ctrl+Tab", "ctrl+Next"}) {
        SCOPED_TRACE(std::string(keys) + " to a page without controls");
        pages->SetActivePageIndex(2);
        edits[2]->SetFocus();
        ASSERT_TRUE(userkeys::WaitFor([&] { return Screen->ActiveControl() == edits[2]; }));
        ASSERT_TRUE(userkeys::Press({"key", keys}));
        EXPECT_EQ(pages->ActivePage(), empty);
        EXPECT_EQ(Focused(), "pages");
    }

    allow = false;  // OnChanging refuses: the page stays
    pages->SetActivePageIndex(0);
    edits[0]->SetFocus();
    ASSERT_TRUE(userkeys::WaitFor([&] { return Screen->ActiveControl() == edits[0]; }));
    changes = 0;
    ASSERT_TRUE(userkeys::Press({"key", "ctrl+Tab"}));
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    EXPECT_EQ(changes, 0);
}

// A window shown modally from a button that a key clicks (Space, as it comes up) takes
// the keys that reach it: its controls' handlers run.
TEST_F(Keyboard, OnTheXServerAModalWindowOpenedByAKeyRunsTheKeyHandlersOfItsControls) {
    auto* open = Named<TButton>("open", 10, 10, 100, 28);
    bool focused = false;
    std::vector<WORD> keys;
    open->OnClick = [&](TObject*) {
        TForm box(nullptr);
        box.SetBounds(60, 60, 300, 200);
        auto* edit = new TEdit(&box);
        edit->SetParent(&box);
        edit->SetBounds(10, 10, 100, 24);
        edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
        QTimer::singleShot(0, [&] {
            focused = userkeys::WaitFor([&] { return Screen->ActiveControl() == edit; });
            if (focused) userkeys::Press({"key", "x"});
            box.SetModalResult(mrOk);
        });
        box.ShowModal();
    };
    fw::SetModalMode(fw::ModalMode::Interactive);  // the window shows and runs its loop
    ShowAndWait();
    open->SetFocus();
    ASSERT_TRUE(userkeys::WaitFor([&] { return Screen->ActiveControl() == open; }));
    EXPECT_TRUE(userkeys::Press({"key", "space"}));
    fw::SetModalMode(fw::ModalMode::Scripted);
    EXPECT_TRUE(focused) << "the modal window's edit took the focus";
    EXPECT_EQ(keys, std::vector<WORD>{'X'});
}

// A held key runs OnKeyDown and OnKeyPress for each of the server's repeats, and
// OnKeyUp once, when the user lets it go.
TEST_F(Keyboard, OnTheXServerAHeldKeyRepeatsItsPressAndComesUpOnce) {
    ASSERT_TRUE(testsupport::TurnKeyRepeatOn());
    auto* edit = Named<TEdit>("edit", 10, 10, 200, 24);
    edit->SetText("");
    int downs = 0, presses = 0, ups = 0;
    edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { downs += key == 'A'; };
    edit->OnKeyPress = [&](TObject*, char& key) { presses += key == 'a'; };
    edit->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { ups += key == 'A'; };
    ShowAndWait();
    edit->SetFocus();
    ASSERT_TRUE(userkeys::WaitFor([&] { return Screen->ActiveControl() == edit; }));

    ASSERT_TRUE(userkeys::Press({"keydown", "a", "sleep", "1.2", "keyup", "a"}));
    EXPECT_GT(downs, 3) << "the server repeated the held key";
    EXPECT_EQ(presses, downs);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(edit->Text(), AnsiString(std::string(static_cast<std::size_t>(downs), 'a')));
}

}  // namespace
