// Check boxes and radio buttons: what a click does, OnClick also for changes made in
// code, the grayed state, and radio buttons excluding their siblings.
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QTest>

#include "ControlTestSupport.h"
#include "platform/framework/Application.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/Panel.h"
#include "platform/framework/RadioButton.h"

namespace {

// The tests reach each control by two routes, real mouse and key events through QTest and setter
// calls from code, and then compare the control's own state, the Qt widget underneath and the
// events the handlers recorded. Both fixtures place their controls and attach handlers before
// ShowForm, so a test starts on a visible form with its log in place. Clicks go 8 pixels in from
// the left edge at half height, which keeps them inside the control however long the caption is.
// Two-state and three-state boxes come first, then errors and colours, then radio buttons in two
// separate groups.
void ClickWidget(TWinControl* control) {
    QWidget* w = control->Widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
}

class CheckBoxTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        box = Place<TCheckBox>(10, 10, 150, 17);
        box->SetCaption("Enable Eddy-brake");
        // The handler stores the state as it stands inside the event, so a comparison of states
        // also shows that the new state is set before OnClick runs.
        box->OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, box);
            states.push_back(box->State());
        };
        ShowForm();
    }

    TCheckBox* box = nullptr;
    std::vector<TCheckBoxState> states;
};

TEST_F(CheckBoxTest, AClickTogglesAndRunsOnClick) {
    ClickWidget(box);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(static_cast<QCheckBox*>(box->Widget())->checkState(), Qt::Checked);
    ClickWidget(box);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked}));
}

TEST_F(CheckBoxTest, SpaceTogglesTheFocusedBox) {
    box->SetFocus();
    QTest::keyClick(box->Widget(), Qt::Key_Space);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(CheckBoxTest, CheckedSetInCodeRunsOnClickOnlyWhenItChanges) {
    // A handler that ticks another box runs that box's handler too.
    auto* channel10 = Place<TCheckBox>(10, 40, 150, 17);
    int channel10Clicks = 0;
    channel10->OnClick = [&](TObject*) { ++channel10Clicks; };
    // This replaces the fixture's handler, so states stays empty here and channel10Clicks is the
    // only count.
    box->OnClick = [&](TObject*) { channel10->SetChecked(box->Checked()); };
    box->SetChecked(true);
    // Setting the value it already has is no change. The count goes 1 after the first true, stays
    // 1 here, and reaches 2 when false passes through both boxes.
    box->SetChecked(true);
    EXPECT_TRUE(channel10->Checked());
    EXPECT_EQ(channel10Clicks, 1);
    box->SetChecked(false);
    EXPECT_FALSE(channel10->Checked());
    EXPECT_EQ(channel10Clicks, 2);
}

TEST_F(CheckBoxTest, CheckedSetWhileLoadingRunsNoOnClick) {
    // Loading has to begin before the box is made and ticked. The handler is attached before
    // SetChecked so that an event fired then, or late from EndLoading, would be counted.
    form->BeginLoading();
    auto* loading = new TCheckBox(form.get());
    loading->SetParent(form.get());
    int clicks = 0;
    loading->OnClick = [&](TObject*) { ++clicks; };
    loading->SetChecked(true);
    form->EndLoading();
    EXPECT_TRUE(loading->Checked());
    EXPECT_TRUE(static_cast<QCheckBox*>(loading->Widget())->isChecked());
    EXPECT_EQ(clicks, 0);
}

TEST_F(CheckBoxTest, WithAllowGrayedClicksCycleThroughGrayed) {
    box->SetAllowGrayed(true);
    // From unchecked, four clicks give grayed, checked, unchecked and grayed again, so the loop
    // ends on the third state. Checked() is false there, because grayed does not count as ticked.
    for (int i = 0; i < 4; ++i) ClickWidget(box);
    EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked, cbGrayed}));
    EXPECT_EQ(static_cast<QCheckBox*>(box->Widget())->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(box->Checked());
}

TEST_F(CheckBoxTest, AnExceptionFromOnClickOfAClickIsShownNotPropagated) {
    box->OnClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
    // The answer has to be queued before the click, since the message box comes up while
    // ClickWidget is still running.
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
    ClickWidget(box);
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    // The shown text is the exception's message with a full stop added at the end.
    EXPECT_EQ(fw::ShownBoxes().back().Text, "'x' is not a valid integer value.");
    // The exception does not undo the click: the box was ticked before the handler threw.
    EXPECT_TRUE(box->Checked());
}

TEST_F(CheckBoxTest, TheBoxFillsItsRectangleWithItsOwnOrItsParentsColour) {
    // Takes a fresh picture on each call and samples two pixels in from the right edge, at half
    // height. The short caption does not reach that far, so the pixel is pure background.
    auto pixelRightOfTheText = [this] {
        const QImage shown = box->Widget()->grab().toImage();
        return shown.pixel(shown.width() - 2, shown.height() / 2);
    };
    form->SetColor(clAqua);
    EXPECT_TRUE(box->ParentColor());
    EXPECT_EQ(pixelRightOfTheText(), RgbOf(clAqua));
    // A colour of its own takes over from the parent's. The order matters: the aqua check needs
    // the box to be still following the form.
    box->SetColor(clYellow);
    EXPECT_EQ(pixelRightOfTheText(), RgbOf(clYellow));
    box->Font()->SetColor(clRed);
    EXPECT_EQ(box->Widget()->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// A disabled box (the analog channels without a weather station) still shows its
// caption: in the system's grey text, darkest where the glyphs are, as on the
// button face of the original system, not in a grey that vanishes into it.
TEST_F(CheckBoxTest, ADisabledBoxShowsItsCaptionInGreyText) {
    box->SetEnabled(false);
    const QImage shown = box->Widget()->grab().toImage();
    int darkest = 255;
    // Keeps the lowest grey level found. Columns left of 20 are skipped so that the dark lines of
    // the check square cannot pass for caption text.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 20; x < shown.width(); ++x) darkest = std::min(darkest, qGray(shown.pixel(x, y)));
    // Solid grey text has level 128; the limit of 136 leaves 8 levels for smoothed glyph edges. A
    // caption that faded into the background would stay well above it.
    EXPECT_LE(darkest, 136);
    EXPECT_EQ(box->Widget()->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(128, 128, 128));
}

class RadioButtonTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        // Three buttons on the form and two on a panel: two separate groups.
        panel = Place<TPanel>(200, 10, 180, 100);
        for (int i = 0; i < 3; ++i) {
            formButtons.push_back(Place<TRadioButton>(10, 10 + 25 * i, 150, 17));
            // The index is captured by value, so each button logs its own name, such as "form2",
            // and one log shows the order across both groups.
            formButtons.back()->OnClick = [this, i](TObject*) { clicks.push_back("form" + std::to_string(i)); };
        }
        for (int i = 0; i < 2; ++i) {
            panelButtons.push_back(Place<TRadioButton>(10, 10 + 25 * i, 150, 17, panel));
            panelButtons.back()->OnClick = [this, i](TObject*) { clicks.push_back("panel" + std::to_string(i)); };
        }
        ShowForm();
    }

    // Also checks for each button that the control and its Qt widget agree, so a test that calls
    // this covers both sides at once.
    std::vector<bool> CheckedOf(const std::vector<TRadioButton*>& buttons) {
        std::vector<bool> result;
        for (TRadioButton* b : buttons) {
            EXPECT_EQ(b->Checked(), static_cast<QAbstractButton*>(b->Widget())->isChecked());
            result.push_back(b->Checked());
        }
        return result;
    }

    TPanel* panel = nullptr;
    std::vector<TRadioButton*> formButtons;
    std::vector<TRadioButton*> panelButtons;
    std::vector<std::string> clicks;
};

TEST_F(RadioButtonTest, CheckingOneUnchecksItsSiblingsOnly) {
    panelButtons[1]->SetChecked(true);
    formButtons[0]->SetChecked(true);
    ClickWidget(formButtons[2]);
    EXPECT_EQ(CheckedOf(formButtons), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(CheckedOf(panelButtons), (std::vector<bool>{false, true}));
    // Three buttons were checked and three events ran. form0 lost its mark when form2 was clicked,
    // yet it adds no entry: being unchecked by a sibling is not a click.
    EXPECT_EQ(clicks, (std::vector<std::string>{"panel1", "form0", "form2"}));
}

TEST_F(RadioButtonTest, AClickOnTheCheckedButtonChangesNothing) {
    ClickWidget(formButtons[1]);
    ClickWidget(formButtons[1]);
    EXPECT_EQ(CheckedOf(formButtons), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"form1"}));
}

TEST_F(RadioButtonTest, UncheckingInCodeLeavesNoneCheckedAndRunsNoOnClick) {
    formButtons[1]->SetChecked(true);
    // Qt itself ignores an attempt to uncheck the checked button of an exclusive group, so
    // clearing the last mark from code is a case of its own.
    formButtons[1]->SetChecked(false);
    EXPECT_EQ(CheckedOf(formButtons), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"form1"}));
    // The group still works afterwards.
    ClickWidget(formButtons[0]);
    EXPECT_EQ(CheckedOf(formButtons), (std::vector<bool>{true, false, false}));
}

TEST_F(RadioButtonTest, OnlyTheCheckedButtonIsATabStop) {
    formButtons[2]->SetChecked(true);
    EXPECT_FALSE(formButtons[0]->TabStop());
    EXPECT_TRUE(formButtons[2]->TabStop());
    // The tab stop moves along with the mark, so the Tab key reaches the group at its checked
    // button.
    formButtons[0]->SetChecked(true);
    EXPECT_TRUE(formButtons[0]->TabStop());
    EXPECT_FALSE(formButtons[2]->TabStop());
}

}  // namespace
