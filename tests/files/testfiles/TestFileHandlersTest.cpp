// The main window's test-file buttons as the operator uses them: the save buttons
// save slot 0, each load button loads the chosen file into its slot.
#include <gtest/gtest.h>

#include <QTest>

#include "GoldenTestFiles.h"
#include "TestFileWindow.h"
#include "files/TestFileHandlers.h"
#include "platform/framework/Button.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Memo.h"
#include "platform/framework/ModalAnswers.h"
#include "state/SharedBuffers.h"

namespace testfiles {
namespace {

// Fixture that gives the window's six test-file buttons real widgets and binds the handlers to
// them, so a test goes the operator's way, from mouse click to file and slot, and calls no save or
// load function itself.
class TestFileButtons : public TestFileWindow {
protected:
    void SetUp() override {
        TestFileWindow::SetUp();
        TButton** buttons[6] = {&c.save_filebutton, &c.save_from_remarks, &c.load_red,
                                &c.load_blue,       &c.load_green,        &c.load_lilla};
        // Steps of 64 with buttons 60 wide leave a gap of 4, so no button covers another and a
        // click reaches the one meant.
        int left = 0;
        for (TButton** button : buttons) {
            *button = new TButton(form.get());
            (*button)->SetParent(form.get());
            (*button)->SetBounds(left, 0, 60, 25);
            left += 64;
        }
        // Binding follows the loop because it works on the button pointers in c, which the loop
        // has just set.
        files::BindTestFileHandlers(c);
        form->Show();
    }
    static void Press(TButton* button) { QTest::mouseClick(button->Widget(), Qt::LeftButton); }
};

TEST_F(TestFileButtons, SaveButtonsSaveSlotZeroAndLoadButtonsFillTheirSlots) {
    for (TEdit* weather : {c.baroedit, c.tempedit, c.fugtedit}) weather->SetText("");  // none taken
    slot_speed_counts[0][0] = 12345;
    AnswerSave(FilePath("first"));
    Press(c.save_filebutton);
    slot_speed_counts[0][0] = 23456;
    c.remarklinebox1a->SetText("second");
    AnswerSave(FilePath("second"));
    Press(c.save_from_remarks);

    TButton* const loads[4] = {c.load_red, c.load_blue, c.load_green, c.load_lilla};
    // Slot 0 comes last: it still holds 23456 from the second save, so finding 12345 there proves
    // that its load replaced it.
    for (int slot = 3; slot >= 0; --slot) {
        Choose(FilePath(slot % 2 == 0 ? "first.z8p" : "second.z8p"));
        Press(loads[slot]);
        EXPECT_EQ(slot_speed_counts[slot][0], slot % 2 == 0 ? 12345u : 23456u) << slot;
    }
    EXPECT_EQ(c.remarklinebox2a->Text(), "second");
    EXPECT_EQ(c.readfilememo->Text(), "remarklinebox1a?");  // the list's preview of first.z8p
    EXPECT_EQ(fw::ShownBoxes().size(), 2u);  // the two save dialogs
}

}  // namespace
}  // namespace testfiles
