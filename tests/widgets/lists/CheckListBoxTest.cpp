// The check list box: toggling by mouse and keys, radio mode, states travelling with
// their items, index errors, and the states kept in an ini file, the registry stand-in
// and through a form placement.
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/graphics/Canvas.h"
#include "platform/kernel/IniFiles.h"
#include "platform/kernel/Registry.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SysUtils.h"
#include "utilities/AppUtils.h"
#include "widgets/CheckListBox.h"
#include "utilities/Placement.h"

namespace {

// Drives one check list box on a shown form through clicks, keys and calls, and compares its
// states, events and stored copies with what is expected. Each test gets a fresh form and box from
// SetUp, and Make ties the box's two events to the shared changes and clickChecks, which a test
// reads after acting. States turns the whole list into numbers for one comparison. The storage
// tests write the states, overwrite them in the box and read them back, so the result can only
// come from the store. IniName must run before iniName is used, as it fills that field.
class CheckListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetName("BenchForm");
        form->SetBorderStyle(bsSingle);
        form->SetBounds(30, 30, 300, 240);
        box = Make("Channels");
        form->Show();
        // Keyboard focus in Qt needs an active window, so the tests that call SetFocus and send
        // keys depend on this.
        QApplication::setActiveWindow(form->Widget());
    }
    void TearDown() override {
        // The form goes before the file, so a placement it owns, which names this file, is gone
        // when the file is deleted. The name stays empty in tests that never called IniName, and
        // then nothing is deleted.
        form.reset();
        if (!iniName.IsEmpty()) DeleteFile(iniName);
    }
    // The form owns the box. The handlers capture the fixture, and a second box made here adds to
    // the same changes and clickChecks as the first.
    TUxCheckListBox* Make(const char* name) {
        auto* b = new TUxCheckListBox(form.get());
        b->SetName(name);
        b->SetParent(form.get());
        b->SetBounds(10, 10, 180, 150);
        b->OnStateChange = [this](TObject*, int index) { changes.push_back(index); };
        b->OnClickCheck = [this](TObject*) { ++clickChecks; };
        return b;
    }
    void Fill(TUxCheckListBox* b, std::initializer_list<const char*> items) {
        for (const char* item : items) b->Items()->Add(item);
    }
    // Clicks at half the item's height, dx pixels from its left edge, and on the fixture's own box
    // only. The cursor is moved too, so code that asks for the cursor position agrees with the
    // event.
    void ClickAt(int index, int dx) {
        const TRect r = box->ItemRect(index);
        const QPoint p(r.Left + dx, (r.Top + r.Bottom) / 2);
        QCursor::setPos(box->Widget()->mapToGlobal(p));
        QTest::mouseClick(box->Widget(), Qt::LeftButton, {}, p);
    }
    // The numbers are those of the state constants: 0 unchecked, 1 checked, 2 grayed.
    std::vector<int> States(TUxCheckListBox* b) {
        std::vector<int> out;
        for (int i = 0; i < b->Items()->Count(); ++i) out.push_back(b->State(i));
        return out;
    }
    AnsiString IniName() {
        // The process id keeps test processes running side by side out of each other's file.
        iniName = AnsiString(("/tmp/checklist-" + std::to_string(getpid()) + ".ini").c_str());
        return iniName;
    }

    std::unique_ptr<TForm> form;
    TUxCheckListBox* box = nullptr;
    std::vector<int> changes;
    int clickChecks = 0;
    AnsiString iniName;
};

TEST_F(CheckListBoxTest, ClicksOnThePictureToggleThroughTheStates) {
    Fill(box, {"Roller speed", "Brake force"});
    EXPECT_EQ(box->GetCheckWidth(), 18);
    struct Step {
        int dx;
        bool allowGrayed;
        int expected;
    };
    // A press within the 18-pixel picture strip toggles; at 18 it only selects.
    const Step steps[] = {{17, false, cbChecked}, {17, false, cbUnchecked}, {18, false, cbUnchecked},
                          {4, true, cbGrayed},    {4, true, cbChecked},     {4, true, cbUnchecked}};
    // Counts the clicks that changed the state: five of the six, as the one at dx 18 changes
    // nothing. OnClickCheck must have come exactly as often. With grays allowed the cycle is
    // unchecked, grayed, checked, unchecked.
    int toggles = 0;
    for (const Step& s : steps) {
        box->SetAllowGrayed(s.allowGrayed);
        const int before = box->State(0);
        ClickAt(0, s.dx);
        toggles += box->State(0) != before;
        EXPECT_EQ(box->State(0), s.expected) << "dx " << s.dx;
    }
    EXPECT_EQ(clickChecks, toggles);
    EXPECT_EQ(box->ItemIndex(), 0);
}

TEST_F(CheckListBoxTest, MirroredTheCheckStandsAtTheRightEdgeAndTakesTheClicks) {
    // The locale record is shared by the whole process, so the old value is put back at the end
    // for the tests that follow.
    const bool saved = SysLocale.MiddleEast;
    SysLocale.MiddleEast = true;
    Fill(box, {"Roller speed", "Brake force"});
    box->SetBiDiMode(bdRightToLeft);
    box->SetChecked(0, true);
    box->Repaint();
    const TRect r = box->ItemRect(0);
    const int w = box->GetCheckWidth();
    // The picture (a dark check mark in a box) lies in the strip at the right edge; the
    // strip at the left edge shows the background.
    const auto dark = [this](int x, int y) {
        const TColor c = ColorToRGB(box->Canvas()->Pixels(x, y));
        // Dark means the three colour channels add up to less than 300: black gives 0, while a
        // middle gray of 128 gives 384 and does not count.
        return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 100;
    };
    int darkRight = 0, darkLeft = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = 0; x < w; ++x) {
            darkRight += dark(r.Right - w + x, y);
            darkLeft += dark(r.Left + x, y);
        }
    EXPECT_GT(darkRight, 10);
    EXPECT_EQ(darkLeft, 0);
    // A press toggles only strictly inside the right strip: at D = x - (right - width)
    // from 1 to width - 1.
    struct Press {
        int fromRight;  // right edge minus x
        bool toggles;
    };
    // With w = 18 the first two presses give D = 17 and D = 1, both inside. The third gives D = 0,
    // just outside, and the last lies 3 pixels from the left edge, where an unmirrored box would
    // toggle.
    const Press presses[] = {{1, true}, {w - 1, true}, {w, false}, {r.Width() - 3, false}};
    for (const Press& p : presses) {
        const int before = box->State(1);
        ClickAt(1, r.Width() - p.fromRight);
        EXPECT_EQ(box->State(1) != before, p.toggles) << "x = right - " << p.fromRight;
    }
    SysLocale.MiddleEast = saved;
}

TEST_F(CheckListBoxTest, SpacePlusAndMinusLeaveDisabledItemsAlone) {
    Fill(box, {"Roller speed", "Brake force", "Lambda"});
    box->SetItemEnabled(1, false);
    box->SetFocus();
    // The current item is the disabled one, so Space has to leave both the state and the click
    // counter as they were.
    box->SetItemIndex(1);
    QTest::keyClick(box->Widget(), Qt::Key_Space);
    EXPECT_EQ(States(box), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(clickChecks, 0);
    QTest::keyClick(box->Widget(), '+');
    EXPECT_EQ(States(box), (std::vector<int>{1, 0, 1}));
    // Up moves from the disabled item 1 to item 0, which plus has just checked, so Space unchecks
    // it.
    QTest::keyClick(box->Widget(), Qt::Key_Up);
    QTest::keyClick(box->Widget(), Qt::Key_Space);
    EXPECT_EQ(States(box), (std::vector<int>{0, 0, 1}));
    // Code may check a disabled item. Minus then clears item 2 and passes over item 1.
    box->SetChecked(1, true);
    QTest::keyClick(box->Widget(), '-');
    EXPECT_EQ(States(box), (std::vector<int>{0, 1, 0}));
    // Plus, the Space on item 0 and minus count once each, though plus changed two items.
    // SetChecked from code does not count.
    EXPECT_EQ(clickChecks, 3);
}

TEST_F(CheckListBoxTest, RadioModeKeepsExactlyOneItemChecked) {
    // Kind and items are set while the form is loading. Nothing here checks an item, yet item 0
    // must be checked once loading has ended.
    form->BeginLoading();
    auto* modes = Make("Modes");
    modes->SetCheckKind(ckRadioButtons);
    Fill(modes, {"Constant speed", "Constant force", "Road simulation"});
    form->EndLoading();
    EXPECT_EQ(modes->CheckedIndex(), 0);
    // Drops what setting up the box may have reported, so the next comparison sees SetChecked
    // alone.
    changes.clear();
    modes->SetChecked(2, true);
    EXPECT_EQ(States(modes), (std::vector<int>{0, 0, 1}));
    // Only the newly checked item is reported, not item 0, which lost its check.
    EXPECT_EQ(changes, (std::vector<int>{2}));
    // Unchecking the checked item is refused without an event, since it would leave the group with
    // none.
    modes->SetChecked(2, false);
    EXPECT_EQ(modes->CheckedIndex(), 2);
    EXPECT_EQ(changes.size(), 1u);
    modes->SetAllowGrayed(true);
    EXPECT_FALSE(modes->AllowGrayed());
    modes->SetCheckedIndex(1);
    EXPECT_EQ(States(modes), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(box->CheckedIndex(), -1);  // not in radio mode
}

TEST_F(CheckListBoxTest, StatesFlagsAndObjectsTravelWithTheirItems) {
    Fill(box, {"c", "a", "b"});
    TObject data;
    box->SetState(0, cbGrayed);
    box->SetItemEnabled(1, false);
    box->Items()->SetObjects(2, &data);
    // The order goes from c, a, b to b, a, c here, to c, b, a after Move and to a, b, c after
    // sorting. The gray state belongs to c, the disabled flag to a and the object to b throughout.
    box->Items()->Exchange(0, 2);
    EXPECT_EQ(box->Items()->Strings(2).str(), "c");
    EXPECT_EQ(box->State(2), cbGrayed);
    EXPECT_EQ(box->Items()->Objects(0), &data);
    box->Items()->Move(2, 0);
    EXPECT_EQ(box->State(0), cbGrayed);
    EXPECT_FALSE(box->ItemEnabled(2));  // "a" went from 1 to 2
    box->SetSorted(true);
    EXPECT_EQ(box->Items()->Strings(0).str(), "a");
    EXPECT_FALSE(box->ItemEnabled(0));
    EXPECT_EQ(box->Items()->Objects(1), &data);
    EXPECT_EQ(box->State(2), cbGrayed);
}

TEST_F(CheckListBoxTest, PerItemAccessOutsideTheListRaisesTheListError) {
    Fill(box, {"a", "b"});
    // Two items make 0 and 1 valid: -1 is just below, 2 just past the end and 9 far past it.
    for (int index : {-1, 2, 9}) {
        EXPECT_THROW(box->State(index), EStringListError) << index;
        EXPECT_THROW(box->SetChecked(index, true), EStringListError) << index;
        EXPECT_THROW(box->SetItemEnabled(index, false), EStringListError) << index;
    }
    EXPECT_EQ(States(box), (std::vector<int>{0, 0}));
}

TEST_F(CheckListBoxTest, StatesRoundTripThroughIniFileAndRegistry) {
    Fill(box, {"a", "b", "c"});
    box->SetState(0, cbChecked);
    box->SetState(2, cbGrayed);
    {
        TIniFile ini(IniName());
        box->SaveStates(&ini);
        EXPECT_EQ(ini.ReadInteger(ux::GetDefaultSection(box), "Count", -1), 3);
    }
    box->ApplyState(cbUnchecked, false);
    {
        // A new object reads the file, so the states cannot come from the memory of the one that
        // saved them.
        TIniFile ini(iniName);
        box->RestoreStates(&ini);
    }
    EXPECT_EQ(States(box), (std::vector<int>{1, 0, 2}));

    // More entries than items, a missing one and a value that is no state.
    {
        // Item 0 was checked before this restore and ends unchecked: a missing entry counts as
        // unchecked and does not keep the old state. The 7 in Item1 is treated likewise, and
        // entries past the third item are ignored.
        TIniFile ini(iniName);
        ini.WriteInteger(ux::GetDefaultSection(box), "Count", 7);
        ini.DeleteKey(ux::GetDefaultSection(box), "Item0");
        ini.WriteInteger(ux::GetDefaultSection(box), "Item1", 7);
        box->RestoreStates(&ini);
    }
    EXPECT_EQ(States(box), (std::vector<int>{0, 0, 2}));

    const AnsiString key = AnsiString(("Software\\ChecklistTest" + std::to_string(getpid())).c_str());
    box->SetState(1, cbChecked);
    {
        TRegIniFile reg(key);
        box->SaveStatesReg(&reg);
    }
    box->ApplyState(cbUnchecked, false);
    {
        TRegIniFile reg(key);
        box->RestoreStatesReg(&reg);
        // Removes the stored section once it has been read, so the run leaves no states behind.
        reg.EraseSection(ux::GetDefaultSection(box));
    }
    EXPECT_EQ(States(box), (std::vector<int>{0, 1, 2}));
}

// Another program saves other states while the box restores its own: the box gets
// the states of one save, not the first of one and the rest of the other.
TEST_F(CheckListBoxTest, StatesRestoredWhileAnotherProgramSavesComeFromOneSave) {
    Fill(box, {"a", "b", "c"});
    box->SetState(0, cbChecked);
    box->SetState(2, cbGrayed);
    const AnsiString section = ux::GetDefaultSection(box);
    {
        TIniFile ini(IniName());
        box->SaveStates(&ini);
    }
    box->ApplyState(cbUnchecked, false);
    bool saved = false;
    // Restoring item 0 changes its state and so calls this handler in the middle of the restore.
    // The flag lets the other save happen once, although item 2 changes later too. A box reading
    // entry by entry would end with {1, 2, 2}.
    box->OnStateChange = [&](TObject*, int) {
        if (saved) return;
        saved = true;
        TIniFile other(iniName);  // another program's object over the same file
        other.ChangeAsOne([&] {
            for (int i = 0; i < 3; ++i) other.WriteInteger(section, "Item" + IntToStr(i), cbGrayed);
            other.WriteString(section, "SavedBy", "the other program");
        });
    };
    {
        TIniFile ini(iniName);
        box->RestoreStates(&ini);
    }
    // Without this check the test would also pass if the second save had never happened.
    EXPECT_TRUE(saved);
    EXPECT_EQ(States(box), (std::vector<int>{1, 0, 2}));
}

TEST_F(CheckListBoxTest, FormPlacementSavesAndRestoresTheStates) {
    Fill(box, {"a", "b", "c"});
    auto* placement = new TFormPlacement(form.get());
    placement->SetIniFileName(IniName());
    // This link makes the placement carry the box's states; the test itself never calls SaveStates
    // or RestoreStates.
    box->SetIniStorage(placement);
    placement->RestoreFormPlacement();  // as when the form is shown: nothing stored yet
    EXPECT_EQ(States(box), (std::vector<int>{0, 0, 0}));
    box->SetChecked(1, true);
    placement->SaveFormPlacement();
    // Undoes the check after saving, so the restore has something to bring back.
    box->SetChecked(1, false);
    placement->RestoreFormPlacement();
    EXPECT_EQ(States(box), (std::vector<int>{0, 1, 0}));
}

}  // namespace
