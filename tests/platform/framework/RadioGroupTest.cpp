// The radio group: ItemIndex (-1 = none) against what its buttons show, OnClick,
// items that rebuild the buttons, the loading bracket and the column layout.
#include <vector>

#include <QRadioButton>
#include <QTest>

#include "ControlTestSupport.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Strings.h"

namespace {

// Drives a radio group of five items through code, mouse and keyboard, and compares its ItemIndex
// with the button that is really checked. The fixture fills the group and hooks OnClick before the
// form shows, and the handler logs the index it sees on each call, so a test can check which
// changes raised the event and in what order. Tests that edit the items fetch the buttons again
// afterwards, since an edit may replace them.
class RadioGroupTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        group = Place<TRadioGroup>(10, 10, 200, 120);
        group->SetCaption("Run nr.");
        for (const char* item : {" 0", " 1", " 2", " 3", " 4"}) group->Items()->Add(item);
        group->OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, group);
            clicks.push_back(group->ItemIndex());
        };
        ShowForm();
    }

    // Looks the buttons up on each call, so a list taken before an item edit should not be used
    // after it. The tests rely on the list following the order of the items.
    QList<QRadioButton*> Buttons() const { return group->Widget()->findChildren<QRadioButton*>(); }

    // The index of the one checked button, -1 when none is; fails when several are.
    int CheckedButton() const {
        int checked = -1;
        const QList<QRadioButton*> buttons = Buttons();
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked()) {
                // A second checked button finds the first one's index here and fails the test, so
                // a broken exclusion is not hidden by returning the last match.
                EXPECT_EQ(checked, -1) << "two buttons checked";
                checked = i;
            }
        return checked;
    }

    TRadioGroup* group = nullptr;
    std::vector<int> clicks;
};

TEST_F(RadioGroupTest, ItemIndexInCodeChecksOneButtonAndMinusOneClearsThemAll) {
    struct Step {
        int set;
        int expected;
    };
    // An index past the end is held to the last item, so 9 gives 4, and one below -1 gives -1.
    // OnClick logs 2, 4, then 4 again because -1 came between, then 0 once, as the second 0
    // changes nothing.
    const Step steps[] = {{2, 2}, {4, 4}, {-1, -1}, {9, 4}, {-7, -1}, {0, 0}, {0, 0}};
    for (const Step& s : steps) {
        group->SetItemIndex(s.set);
        EXPECT_EQ(group->ItemIndex(), s.expected) << s.set;
        EXPECT_EQ(CheckedButton(), s.expected) << s.set;
    }
    // OnClick for every button that became checked; none for -1 or an unchanged index.
    EXPECT_EQ(clicks, (std::vector<int>{2, 4, 4, 0}));
}

TEST_F(RadioGroupTest, AClickChecksTheButtonAndRunsOnClick) {
    // Clearing the selection raises no OnClick, so the log holds only what the mouse does.
    group->SetItemIndex(-1);
    // Index 3 is the fourth button, the one for item " 3".
    QRadioButton* third = Buttons()[3];
    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(6, third->height() / 2));
    EXPECT_EQ(group->ItemIndex(), 3);
    EXPECT_EQ(CheckedButton(), 3);
    // Clicking a button that is already checked neither unchecks it nor raises OnClick again, so
    // the log still holds a single 3.
    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(6, third->height() / 2));
    EXPECT_EQ(group->ItemIndex(), 3);
    EXPECT_EQ(clicks, std::vector<int>{3});
}

TEST_F(RadioGroupTest, ArrowKeysMoveTheCheck) {
    group->SetItemIndex(1);
    Buttons()[1]->setFocus();
    QTest::keyClick(Buttons()[1], Qt::Key_Down);
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(CheckedButton(), 2);
}

TEST_F(RadioGroupTest, EditingItemsRebuildsTheButtons) {
    group->SetItemIndex(4);
    // Deleting the selected last item moves the selection to the new last one, from 4 to 3,
    // instead of clearing it.
    group->Items()->Delete(4);
    EXPECT_EQ(Buttons().size(), 4);
    EXPECT_EQ(group->ItemIndex(), 3);
    EXPECT_EQ(CheckedButton(), 3);
    group->Items()->SetStrings(0, "None");
    EXPECT_EQ(Buttons()[0]->text(), "None");
    group->Items()->Clear();
    EXPECT_TRUE(Buttons().isEmpty());
    EXPECT_EQ(group->ItemIndex(), -1);
    // After Clear the index is -1, and adding an item does not select it.
    group->Items()->Add("Hp");
    EXPECT_EQ(CheckedButton(), -1);
}

TEST_F(RadioGroupTest, ItemIndexSetWhileLoadingIsCheckedInLoaded) {
    struct Case {
        int stored;
        int expected;
    };
    // With two items, a stored 1 is applied, but a stored 2 ends as -1; it is not held to the last
    // item as SetItemIndex does outside loading.
    for (const Case c : {Case{1, 1}, Case{2, -1}, Case{-1, -1}}) {
        form->BeginLoading();
        auto* loading = new TRadioGroup(form.get());
        loading->SetParent(form.get());
        int fired = 0;
        // Hooked before the index is set, so an event raised by the setter or by the end of
        // loading would be counted; none may be.
        loading->OnClick = [&](TObject*) { ++fired; };
        loading->SetItemIndex(c.stored);  // stored before the items, as a window's data holds them
        loading->Items()->Add("Multiply");
        loading->Items()->Add("Divide");
        form->EndLoading();
        EXPECT_EQ(loading->ItemIndex(), c.expected) << c.stored;
        const QList<QRadioButton*> buttons = loading->Widget()->findChildren<QRadioButton*>();
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons[0]->isChecked(), c.expected == 0);
        EXPECT_EQ(buttons[1]->isChecked(), c.expected == 1);
        EXPECT_EQ(fired, 0);
        delete loading;
    }
}

TEST_F(RadioGroupTest, ColumnsFillTopToBottomThenLeftToRight) {
    group->SetColumns(2);
    const QList<QRadioButton*> b = Buttons();
    // Five items in two columns: three in the first, two in the second.
    EXPECT_EQ(b[0]->x(), b[2]->x());
    EXPECT_LT(b[0]->y(), b[1]->y());
    EXPECT_LT(b[1]->y(), b[2]->y());
    EXPECT_EQ(b[3]->y(), b[0]->y());
    EXPECT_EQ(b[4]->y(), b[1]->y());
    // Two columns share a width of 200, about 100 each, so the second starts well over 80 pixels
    // to the right of the first.
    EXPECT_GT(b[3]->x(), b[0]->x() + 80);
    for (QRadioButton* button : b) EXPECT_TRUE(group->Widget()->rect().contains(button->geometry()));
    EXPECT_THROW(group->SetColumns(0), EInvalidOperation);
}

TEST_F(RadioGroupTest, FontColourReachesTheButtons) {
    group->Font()->SetColor(clRed);
    for (QRadioButton* b : Buttons()) EXPECT_EQ(b->palette().color(QPalette::WindowText), QColor(Qt::red));
    // A button made after the colour was set must take it too, not only those that existed at the
    // time.
    group->Items()->Add(" 5");
    EXPECT_EQ(Buttons().back()->palette().color(QPalette::WindowText), QColor(Qt::red));
}

}  // namespace
