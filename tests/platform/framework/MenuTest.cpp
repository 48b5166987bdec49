// Menus as the user meets them: a right click opens a control's popup menu, keys
// move through it and choose; shortcuts click items without opening anything; check
// marks and radio groups; menus and items that go away.
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "platform/framework/ControlTestSupport.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Menus.h"
#include "platform/framework/Panel.h"

namespace {

// Acts in the popup menu once it is shown (the menu runs its own event loop).
void InOpenMenu(std::function<void(QMenu*)> act) {
    // A zero timer fires the next time an event loop runs, which is the menu's own loop once it
    // opens. InOpenMenu must therefore be called before the click that opens the menu. The lambda
    // holds a copy of act, since this function has returned by then.
    QTimer::singleShot(0, [act] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // ASSERT_NE leaves only this lambda when it fails, so act never gets a null menu, but the
        // test itself carries on.
        ASSERT_NE(menu, nullptr) << "no menu opened";
        act(menu);
    });
}

// The panel carries a menu of Copy, a separator and Paste, at indexes 0, 1 and 2, and holds an
// edit that has no menu of its own. Each chosen item adds its caption to clicked, so the tests
// compare both which items ran and in what order.
class PopupMenus : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        panel = Place<TPanel>(10, 10, 200, 150);
        edit = Place<TEdit>(10, 10, 120, 21, panel);
        menu = new TPopupMenu(form.get());
        copy = AddItem("&Copy", ShortCut(VK_INSERT, TShiftState{ssCtrl}));
        AddItem("-", scNone);
        paste = AddItem("&Paste", ShortCut(VK_INSERT, TShiftState{ssShift}));
        panel->SetPopupMenu(menu);
        ShowForm();
    }

    TMenuItem* AddItem(const char* caption, TShortCut shortCut) {
        auto* item = new TMenuItem(form.get());
        item->SetCaption(caption);
        item->SetShortCut(shortCut);
        // The caption is captured as a pointer, which works because the callers pass string
        // literals. Besides recording the click, the handler checks on every run that the menu has
        // already closed and that the sender is the item itself.
        item->OnClick = [this, caption](TObject* sender) {
            clicked.push_back(caption);
            EXPECT_EQ(menu->Showing(), false) << "clicked while the menu is still open";
            EXPECT_EQ(sender, static_cast<TObject*>(FindItem(caption)));
        };
        menu->Items()->Add(item);
        return item;
    }
    // Gives the first item with this caption, or null if there is none; the comparison includes
    // the ampersand.
    TMenuItem* FindItem(const std::string& caption) {
        for (int i = 0; i < menu->Items()->Count(); ++i)
            if (menu->Items()->Items(i)->Caption() == caption.c_str()) return menu->Items()->Items(i);
        return nullptr;
    }
    // The point (150, 100) is clear of the edit, which covers 10 to 130 across and 10 to 31 down,
    // so the panel itself gets the click. When a menu opens, this call returns only after the menu
    // has closed.
    void RightClickPanel() { QTest::mouseClick(panel->Widget(), Qt::RightButton, {}, QPoint(150, 100)); }

    TPanel* panel = nullptr;
    TEdit* edit = nullptr;
    TPopupMenu* menu = nullptr;
    TMenuItem* copy = nullptr;
    TMenuItem* paste = nullptr;
    std::vector<std::string> clicked;
};

TEST_F(PopupMenus, ARightClickOpensTheMenuWhereTheMouseIsAndKeysChooseAnItem) {
    struct Case {
        const char* what;
        std::vector<Qt::Key> keys;
        std::vector<std::string> clicked;
    };
    // Two Downs lead from Copy straight to Paste, because the separator is not a stop. Escape has
    // an empty list: closing the menu must not click whatever was highlighted.
    const Case cases[] = {
        {"Down, Return: the first item", {Qt::Key_Down, Qt::Key_Return}, {"&Copy"}},
        {"Down past the separator", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, {"&Paste"}},
        {"the underlined letter", {Qt::Key_P}, {"&Paste"}},
        {"Escape closes without a choice", {Qt::Key_Escape}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicked.clear();
        QPoint shownAt;
        // Capturing locals by reference is fine here, since the lambda runs inside
        // RightClickPanel, before this round of the loop ends.
        InOpenMenu([&](QMenu* m) {
            shownAt = m->pos();
            for (Qt::Key k : c.keys) QTest::keyClick(m, k);
        });
        RightClickPanel();
        EXPECT_EQ(clicked, c.clicked);
        const TPoint expected = panel->ClientToScreen(Point(150, 100));
        EXPECT_EQ(shownAt, QPoint(expected.x, expected.y));
        // Still set after the menu has closed, so a click handler can ask which control the menu
        // was opened for.
        EXPECT_EQ(menu->PopupComponent(), panel);
    }
}

TEST_F(PopupMenus, OnPopupRunsFirstAndADisabledItemCannotBeChosen) {
    menu->OnPopup = [this](TObject*) { paste->SetEnabled(false); };  // the clipboard holds no text
    // P on a disabled item leaves the menu open, so Escape has to follow; without it the menu's
    // loop would never end and the test would hang.
    InOpenMenu([](QMenu* m) { QTest::keyClick(m, Qt::Key_P); QTest::keyClick(m, Qt::Key_Escape); });
    RightClickPanel();
    EXPECT_TRUE(clicked.empty());
}

TEST_F(PopupMenus, AChildWithoutAMenuOpensItsParentsAndOnContextPopupCanKeepItClosed) {
    InOpenMenu([](QMenu* m) { QTest::keyClick(m, Qt::Key_C); });
    QTest::mouseClick(edit->Widget(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked, std::vector<std::string>{"&Copy"});
    // The click was on the edit, but the component reported is the panel, whose menu it is.
    EXPECT_EQ(menu->PopupComponent(), panel);

    bool asked = false;
    // The position arrives in the panel's own coordinates, not the screen's. Setting handled tells
    // the framework that the request is dealt with, so no menu opens.
    panel->OnContextPopup = [&](TObject*, TPoint at, bool& handled) {
        asked = true;
        EXPECT_EQ(at.x, 150);
        EXPECT_EQ(at.y, 100);
        handled = true;
    };
    RightClickPanel();  // would block in the menu's loop if it opened
    EXPECT_TRUE(asked);
}

TEST_F(PopupMenus, ShortcutsOfTheFocusedControlsMenusClickWithoutOpeningThem) {
    edit->SetFocus();
    WORD keyDown = 0;
    edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        if (key != VK_SHIFT && key != VK_CONTROL) keyDown = key;  // the modifiers go down first
    };
    QTest::keyClick(edit->Widget(), Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(edit->Widget(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clicked, (std::vector<std::string>{"&Paste", "&Copy"}));
    // The edit has no menu, so both shortcuts were found in its parent's. They are looked up
    // before OnKeyDown runs, which is why no Insert was recorded.
    EXPECT_EQ(keyDown, 0) << "the control saw a key its menu took";
    QTest::keyClick(edit->Widget(), Qt::Key_Insert);  // no item has plain Insert
    EXPECT_EQ(keyDown, VK_INSERT);
}

TEST_F(PopupMenus, TheMainMenusShortcutsWorkAnywhereOnItsWindow) {
    auto* mainMenu = new TMainMenu(form.get());
    auto* file = new TMenuItem(form.get());
    file->SetCaption("&File");
    auto* save = new TMenuItem(form.get());
    save->SetCaption("&Save");
    save->SetShortCut(TextToShortCut("Ctrl+S"));
    int saves = 0;
    save->OnClick = [&](TObject*) { ++saves; };
    mainMenu->Items()->Add(file);
    file->Add(save);
    form->SetMenu(mainMenu);
    // The edit has no tie to the main menu except that they share a window, and Save sits one
    // level down, under File; the shortcut still has to be found.
    edit->SetFocus();
    QTest::keyClick(edit->Widget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);
    // Save was added to File, not to the menu itself, so the answer has to come from going up
    // through the parents.
    EXPECT_EQ(save->GetParentMenu(), mainMenu);
    delete mainMenu;  // the window lets go of it
    EXPECT_EQ(form->Menu(), nullptr);
}

TEST_F(PopupMenus, ItemsShowTheirShortcutsAndChecks) {
    copy->SetChecked(true);
    // The tab parts the caption from the shortcut; Qt's menus draw what follows it in a column of
    // its own.
    EXPECT_EQ(copy->Action()->text(), QString("&Copy\tCtrl+Ins"));
    EXPECT_TRUE(copy->Action()->isChecked());
    EXPECT_TRUE(menu->Items()->Items(1)->Action()->isSeparator());
    paste->SetVisible(false);
    EXPECT_FALSE(paste->Action()->isVisible());
}

TEST(MenuItems, AutoCheckTogglesAndRadioItemsOfAGroupExcludeEachOther) {
    TPopupMenu menu(nullptr);
    std::vector<TMenuItem*> items;
    // Items 0 and 1 are radio items of group 1, and item 2 is a radio item of group 2. Item 3
    // shares group 2 but is no radio item, so it can be switched on and off freely.
    for (int i = 0; i < 4; ++i) {
        auto* item = new TMenuItem(&menu);
        item->SetRadioItem(i < 3);
        item->SetGroupIndex(i < 2 ? 1 : 2);
        menu.Items()->Add(item);
        items.push_back(item);
    }
    items[0]->SetChecked(true);
    items[2]->SetChecked(true);  // another group
    items[1]->SetChecked(true);  // same group as item 0
    EXPECT_FALSE(items[0]->Checked());
    EXPECT_TRUE(items[1]->Checked());
    EXPECT_TRUE(items[2]->Checked());
    items[3]->SetAutoCheck(true);
    bool checkedInClick = false;
    // The mark flips before OnClick runs, so a handler reads the new state and not the one the
    // user clicked on.
    items[3]->OnClick = [&](TObject*) { checkedInClick = items[3]->Checked(); };
    items[3]->Click();
    EXPECT_TRUE(checkedInClick);
    items[3]->Click();
    EXPECT_FALSE(items[3]->Checked());
}

TEST(MenuItems, AFreedItemLeavesItsMenuAndAFreedMenuLeavesItsControl) {
    TForm form(nullptr);
    auto* menu = new TPopupMenu(&form);
    auto* parent = new TMenuItem(&form);
    auto* child = new TMenuItem(&form);
    menu->Items()->Add(parent);
    parent->Add(child);
    // The child already sits under parent. Adding it a second time is refused, as one item would
    // otherwise be in two lists.
    EXPECT_THROW(menu->Items()->Add(child), EMenuError);
    delete child;
    EXPECT_EQ(parent->Count(), 0);
    delete parent;  // its owner forgets it too
    EXPECT_EQ(menu->Items()->Count(), 0);
    form.SetPopupMenu(menu);
    delete menu;
    // The control must drop its pointer when the menu is freed, or the next right click would use
    // a dead object.
    EXPECT_EQ(form.PopupMenu(), nullptr);
}

TEST(MenuItems, ShortcutsReadAndWriteAsText) {
    struct Case {
        TShortCut shortCut;
        const char* text;
    };
    // Each row is checked in both directions, so the text is also the one canonical spelling:
    // Shift comes before Ctrl. The function keys have consecutive codes, so VK_F1 + 3 is F4.
    const Case cases[] = {
        {static_cast<TShortCut>(scCtrl | VK_INSERT), "Ctrl+Ins"},
        {static_cast<TShortCut>(scShift | VK_INSERT), "Shift+Ins"},
        {static_cast<TShortCut>(scShift | scCtrl | 'S'), "Shift+Ctrl+S"},
        {static_cast<TShortCut>(scAlt | (VK_F1 + 3)), "Alt+F4"},
        {static_cast<TShortCut>(VK_DELETE), "Del"},
        {scNone, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(ShortCutToText(c.shortCut).c_str(), c.text);
        EXPECT_EQ(TextToShortCut(c.text), c.shortCut);
    }
    // Reading ignores case, though writing always gives the spelling in the table.
    EXPECT_EQ(TextToShortCut("ctrl+s"), static_cast<TShortCut>(scCtrl | 'S'));
    // An unknown key name voids the whole text; the Ctrl that was understood is not returned
    // alone.
    EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), scNone);
    EXPECT_EQ(ShortCut(VK_F1, TShiftState{ssShift, ssCtrl}), static_cast<TShortCut>(scShift | scCtrl | VK_F1));
}

TEST(MenuItems, AMenuFreedWhileItIsShownIsLeftAlone) {
    TForm form(nullptr);
    form.SetBounds(10, 10, 200, 200);
    form.Show();
    // Without an owner, because the test deletes the menu itself. The item belongs to the menu and
    // goes with it.
    auto* menu = new TPopupMenu(nullptr);
    auto* item = new TMenuItem(menu);
    item->SetCaption("&Stop");
    bool clicked = false;
    item->OnClick = [&](TObject*) { clicked = true; };
    menu->Items()->Add(item);
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(shown, nullptr);
        // Highlights the item first, so the menu is freed with a candidate at hand that must still
        // not be clicked.
        QTest::keyClick(shown, Qt::Key_Down);
        delete menu;  // e.g. a timer frees the window that carried it
    });
    // Blocks in the menu's loop, in which the timer deletes the very object whose method is
    // running. Popup has to return without touching its members again.
    menu->Popup(50, 50);
    EXPECT_FALSE(clicked);
}

// On the X server (run with QT_QPA_PLATFORM=xcb): xdotool clicks and types as a user.
TEST_F(PopupMenus, OnTheXServerARightClickOpensTheMenuAndKeysChoose) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    bool popped = false;
    menu->OnPopup = [&](TObject*) { popped = true; };
    const TPoint at = panel->ClientToScreen(Point(150, 100));
    // xdotool runs as a process of its own, so its pauses pass while this one handles events.
    // Button 3 is the right one, and two Downs skip the separator to reach Paste.
    QProcess user;
    user.start("xdotool", {"mousemove", QString::number(at.x), QString::number(at.y), "sleep", "0.3",
                           "click", "3", "sleep", "0.8", "key", "Down", "Down", "Return"});
    // Waits until a click arrives, but no longer than about eight seconds, so a menu that never
    // opens fails the checks below instead of waiting forever.
    QElapsedTimer timer;
    timer.start();
    while (clicked.empty() && timer.elapsed() < 8000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    user.waitForFinished(2000);
    EXPECT_TRUE(popped);
    EXPECT_EQ(clicked, std::vector<std::string>{"&Paste"});
}

}  // namespace
