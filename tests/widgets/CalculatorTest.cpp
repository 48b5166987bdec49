// The calculator dialog as a user works it: keys typed on the window and buttons
// clicked with the mouse, OK and Cancel, what comes back to the component, and the
// keys of both layouts against their table.
#include <memory>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/framework/Clipboard.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/Forms.h"
#include "platform/runtime/FormatSettings.h"
#include "utilities/Beep.h"
#include "widgets/Calculator.h"

namespace calculator_test {

// Counts the beeps while it lives.
struct BeepCounter {
    int beeps = 0;
    BeepCounter() {
        // The handler is one global slot and captures this, so one counter may live at a time. The
        // destructor empties the slot, since a later beep would otherwise write to a dead object.
        ux::SetBeepHandler([this] { ++beeps; });
    }
    ~BeepCounter() { ux::SetBeepHandler(nullptr); }
};

// Gives null for any form that is not the calculator's dialog. The helpers below use the result
// unchecked, so they may be called with the calculator's form alone.
TUxCalculatorForm* Dialog(TCustomForm* form) { return dynamic_cast<TUxCalculatorForm*>(form); }

// Types text on the dialog's window, as a user on the keyboard.
void Type(TCustomForm* form, const char* text) { QTest::keyClicks(form->Widget(), text); }
// For keys without a printable character, such as Return, Escape and Backspace, which Type cannot
// send.
void Key(TCustomForm* form, Qt::Key key) { QTest::keyClick(form->Widget(), key); }
// Ctrl and a letter, with the control character the X server gives it as text.
void ControlKey(TCustomForm* form, Qt::Key key, char control) {
    // sendKeyEvent lets the event's text be given apart from its key code, so the window receives
    // character 22 along with Key_V. Click sends both the press and the release.
    QTest::sendKeyEvent(QTest::Click, form->Widget(), key, QString(QChar(control)), Qt::ControlModifier);
}

// Clicks the key of that kind with the mouse.
void ClickKey(TCustomForm* form, ux::TCalcBtnKind kind) {
    // The click is sent to the panel's widget at the button's centre, in the panel's coordinates.
    // OK at {47, 6, 83, 28} is hit at x 47 + 36/2 = 65 and y 6 + 22/2 = 17, so the panel's own way
    // of finding the button under the mouse is exercised as well.
    TCalculatorPanel* panel = Dialog(form)->CalcPanel();
    TCalcButton* button = panel->ButtonOfKind(kind);
    // A failed ASSERT returns from this helper alone. The calling test goes on without the click.
    ASSERT_NE(button, nullptr) << kind;
    const QPoint at(button->Left() + button->Width() / 2, button->Top() + button->Height() / 2);
    QTest::mouseClick(panel->Widget(), Qt::LeftButton, {}, at);
}

// Reads the label and not the engine, so the tests check what the user sees.
AnsiString Shown(TCustomForm* form) { return Dialog(form)->DisplayLabel()->Caption(); }

class CalculatorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = std::make_unique<TComponent>(nullptr);
        // The component belongs to owner, which frees it. The raw pointer is just for access and
        // must not be deleted.
        calculator = new TUxCalculator(owner.get());
        calculator->OnChange = [this](TObject*) { ++changes; };
    }
    std::unique_ptr<TComponent> owner;
    TUxCalculator* calculator = nullptr;
    int changes = 0;
};

TEST_F(CalculatorDialogTest, TypedSumAcceptedWithTheOkButton) {
    // The answer must be queued before Execute, which does not return until the dialog has ended.
    // The function then works on the open dialog. mrNone brings no result of its own, so a click
    // inside the function has to close the window.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [](TCustomForm* form) {
        EXPECT_EQ(form->Caption(), AnsiString("Calculator"));
        EXPECT_EQ(Shown(form), AnsiString("0"));
        // With csFirst the first digit replaces the number shown at the start instead of joining
        // it.
        EXPECT_EQ(Dialog(form)->CalcPanel()->Status(), ux::csFirst);
        Type(form, "12+30");
        Key(form, Qt::Key_Return);
        EXPECT_EQ(Shown(form), AnsiString("42")) << "Return evaluates";
        EXPECT_EQ(form->ModalResult(), mrNone) << "and keeps the window open";
        // MS stores the 42 in the dialog's memory. It reaches the component together with the
        // value once OK is accepted, as the check of Memory after Execute shows.
        ClickKey(form, ux::cbMS);
        EXPECT_EQ(Dialog(form)->CalcPanel()->MemoryLabel()->Caption(), AnsiString("M"));
        ClickKey(form, ux::cbOk);
    }));
    EXPECT_TRUE(calculator->Execute());
    EXPECT_EQ(calculator->Value(), 42.0);
    EXPECT_EQ(calculator->Memory(), 42.0);
    // One event for the whole acceptance, although both the value and the memory changed.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(calculator->Dialog(), nullptr) << "the dialog is gone after Execute";
}

TEST_F(CalculatorDialogTest, StartsWithTheValueThatADigitReplaces) {
    calculator->SetValue(12.5);
    calculator->SetMemory(3);
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [](TCustomForm* form) {
        EXPECT_EQ(Shown(form), AnsiString("12.5"));
        EXPECT_EQ(Dialog(form)->CalcPanel()->MemoryLabel()->Caption(), AnsiString("M"));
        Type(form, "7");
        EXPECT_EQ(Shown(form), AnsiString("7"));
        // Recall replaces the 7 that was typed. It leaves the entry open, which is why the 4
        // clicked next makes 34.
        ClickKey(form, ux::cbMR);
        EXPECT_EQ(Shown(form), AnsiString("3"));
        ClickKey(form, ux::cbNum4);  // digits join the recalled number
        ClickKey(form, ux::cbOk);
    }));
    EXPECT_TRUE(calculator->Execute());
    EXPECT_EQ(calculator->Value(), 34.0);
}

TEST_F(CalculatorDialogTest, AcceptingWithoutChangeFiresNoChange) {
    // The count must still be 0 at the end, so neither setting the value from code nor accepting
    // the same value again may fire OnChange.
    calculator->SetValue(5);
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [](TCustomForm* form) { ClickKey(form, ux::cbOk); }));
    EXPECT_TRUE(calculator->Execute());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(calculator->Value(), 5.0);
}

TEST_F(CalculatorDialogTest, CancelLeavesValueAndMemory) {
    calculator->SetValue(8);
    calculator->SetMemory(2);
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [](TCustomForm* form) {
        Type(form, "99");
        // This puts 99 in the dialog's memory. Cancel must discard it along with the typed value,
        // so the component keeps 8 and 2.
        ClickKey(form, ux::cbMS);
        ClickKey(form, ux::cbCancel);
    }));
    EXPECT_FALSE(calculator->Execute());
    EXPECT_EQ(calculator->Value(), 8.0);
    EXPECT_EQ(calculator->Memory(), 2.0);
    EXPECT_EQ(changes, 0);
    // Closing the window is a cancel too.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [](TCustomForm* form) {
        Type(form, "5");
        // No button is clicked here, so Execute must take the plain closing of the window as a
        // refusal and ignore the 5 on the display.
        form->Close();
    }));
    EXPECT_FALSE(calculator->Execute());
    EXPECT_EQ(calculator->Value(), 8.0);
}

TEST_F(CalculatorDialogTest, ErrorRefusesOkAndEscapeClearsWithoutClosing) {
    BeepCounter beeps;
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [&](TCustomForm* form) {
        Type(form, "1/0");
        Key(form, Qt::Key_Return);
        EXPECT_EQ(Shown(form), AnsiString("Error"));
        EXPECT_EQ(beeps.beeps, 1);
        ClickKey(form, ux::cbOk);
        EXPECT_EQ(beeps.beeps, 2) << "OK only beeps";
        EXPECT_EQ(form->ModalResult(), mrNone);
        Type(form, "5");
        EXPECT_EQ(Shown(form), AnsiString("Error"));
        // The engine alone ignores Escape in the error state, as CalcEngineTest shows. The window
        // hands the key to the C button instead, and that one does leave the error.
        Key(form, Qt::Key_Escape);
        EXPECT_EQ(Shown(form), AnsiString("0")) << "Escape is the C key";
        EXPECT_EQ(form->ModalResult(), mrNone) << "and does not close the window";
    }));
    // The window is still open: the user goes on working in it.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [](TCustomForm* form) {
        // Both queued answers serve the same Execute, one after the other, because the first
        // leaves the dialog open. Backspace turns the 6 into 0, the 7 replaces that zero, and the
        // 3 and = clicked with the mouse finish 7*3, so keyboard and mouse must act on one
        // calculation.
        Type(form, "6");
        Key(form, Qt::Key_Backspace);
        Type(form, "7*");
        ClickKey(form, ux::cbNum3);
        ClickKey(form, ux::cbEql);
        EXPECT_EQ(Shown(form), AnsiString("21"));
        ClickKey(form, ux::cbOk);
    }));
    EXPECT_TRUE(calculator->Execute());
    EXPECT_EQ(calculator->Value(), 21.0);
}

TEST_F(CalculatorDialogTest, PrecisionBelowTwoActsAsTwoAndBeepCanBeOff) {
    BeepCounter beeps;
    // The settings are made on the component before Execute, so they apply from the dialog's first
    // key.
    calculator->SetPrecision(0);
    calculator->SetBeepOnError(false);
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [](TCustomForm* form) {
        Type(form, "123");
        EXPECT_EQ(Shown(form), AnsiString("12"));
        // The refused third digit before this and the division by zero here would each beep. The
        // final count of 0 covers both.
        Type(form, "/0=");
        ClickKey(form, ux::cbCancel);
    }));
    EXPECT_FALSE(calculator->Execute());
    EXPECT_EQ(beeps.beeps, 0);
}

TEST_F(CalculatorDialogTest, KeysTypedOnTheWindowReachTheCalculatorsOwnerFirst) {
    int seen = 0;
    // The sender is the component, not the dialog's form. The key comes by reference, so turning 9
    // into 8 changes what is entered.
    calculator->OnCalcKey = [&](TObject* sender, char& key) {
        EXPECT_EQ(sender, calculator);
        ++seen;
        if (key == '9') key = '8';
    };
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [](TCustomForm* form) {
        Type(form, "9");
        ClickKey(form, ux::cbOk);
    }));
    EXPECT_TRUE(calculator->Execute());
    EXPECT_EQ(calculator->Value(), 8.0);
    // One call for one typed key: neither the replaced character nor the click on OK comes through
    // the event again.
    EXPECT_EQ(seen, 1);
}

TEST_F(CalculatorDialogTest, CopyAndPasteThroughTheClipboard) {
    // Some text that is no number: the Paste item must be enabled because text is there, whatever
    // it says, and pasting it then shows 0.
    Clipboard()->SetAsText("not a number");
    fw::QueueAnswer(fw::BoxAnswer::Form(mrNone, [](TCustomForm* form) {
        TUxCalculatorForm* dialog = Dialog(form);
        // The menu's handler is called directly, which brings the item's Enabled up to date
        // without opening a menu.
        dialog->PopupMenuPopup(dialog->PopupMenu());
        EXPECT_TRUE(dialog->PasteItem()->Enabled());
        Type(form, "4");
        ControlKey(form, Qt::Key_V, 22);
        EXPECT_EQ(Shown(form), AnsiString("0")) << "text that is no number";
        Type(form, "2.5*2=");
        ControlKey(form, Qt::Key_C, 3);
        // Cancel gives up the value but not the copy: the clipboard still holds the 5 afterwards.
        ClickKey(form, ux::cbCancel);
    }));
    calculator->Execute();
    EXPECT_EQ(Clipboard()->AsText(), AnsiString("5"));
    Clipboard()->Clear();
    // Here the queued answer is mrCancel, so the function just looks at the menu and needs no
    // click to end the dialog.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrCancel, [](TCustomForm* form) {
        TUxCalculatorForm* dialog = Dialog(form);
        dialog->PopupMenuPopup(dialog->PopupMenu());
        EXPECT_FALSE(dialog->PasteItem()->Enabled()) << "no text on the clipboard";
    }));
    calculator->Execute();
}

TEST(CalculatorPanelTest, KeysOfBothLayoutsFollowTheirTable) {
    // What is expected of one key in both layouts. The rectangles are left, top, right, bottom in
    // the panel's coordinates, and a Left of 0 marks a key the layout lacks, which works because
    // the keys listed here all start further right.
    struct Key {
        ux::TCalcBtnKind kind;
        const char* caption;  // "" where the dialog shows a picture
        // The index CalcEngine::KeyIndex gives for the key's character, or -1 for keys such as MC
        // and OK that have no character there.
        int tag;
        TRect dialog;  // Left 0: not in the dialog
        TRect popup;   // Left 0: not in the drop-down
        TColor color;
    };
    // A sample of the keys, enough to pin the grid. In the dialog the number keys are 36 by 22,
    // with columns 38 apart and rows 24 apart. In the drop-down they are 21 by 21 and 23 apart.
    // Edits to the layout have to keep to these steps or change the table.
    const Key keys[] = {
        {ux::cbNum0, "0", 0, {47, 104, 83, 126}, {6, 75, 27, 96}, clBtnText},
        {ux::cbNum5, "5", 5, {85, 56, 121, 78}, {29, 29, 50, 50}, clBtnText},
        {ux::cbNum9, "9", 9, {123, 32, 159, 54}, {52, 6, 73, 27}, clBtnText},
        {ux::cbSgn, "", 10, {85, 104, 121, 126}, {52, 75, 73, 96}, clBtnText},
        {ux::cbDcm, ".", 11, {123, 104, 159, 126}, {29, 75, 50, 96}, clBtnText},
        {ux::cbDiv, "/", 12, {161, 32, 197, 54}, {75, 6, 96, 27}, clPurple},
        {ux::cbMul, "", 13, {161, 56, 197, 78}, {75, 29, 96, 50}, clPurple},
        {ux::cbSqr, "sqrt", 16, {199, 32, 235, 54}, {0, 0, 0, 0}, clNavy},
        {ux::cbRev, "1/x", 18, {199, 80, 235, 102}, {0, 0, 0, 0}, clNavy},
        {ux::cbEql, "=", 19, {199, 104, 235, 126}, {52, 98, 96, 119}, clPurple},
        {ux::cbBck, "<-", 20, {145, 6, 189, 28}, {29, 98, 50, 119}, clMaroon},
        {ux::cbClr, "C", 21, {191, 6, 235, 28}, {6, 98, 27, 119}, clMaroon},
        {ux::cbMC, "MC", -1, {5, 32, 41, 54}, {0, 0, 0, 0}, clNavy},
        {ux::cbOk, "", -1, {47, 6, 83, 28}, {0, 0, 0, 0}, clBtnText},
        {ux::cbCancel, "", -1, {85, 6, 121, 28}, {0, 0, 0, 0}, clBtnText},
    };
    TForm form(nullptr);
    // Both panels belong to the form on the stack, which frees them at the end of the test.
    auto* dialog = new TCalculatorPanel(&form, clDialog);
    dialog->SetParent(&form);
    auto* popup = new TCalculatorPanel(&form, clPopup);
    popup->SetParent(&form);
    EXPECT_EQ(dialog->Width(), 240);
    EXPECT_EQ(dialog->Height(), 129);
    EXPECT_EQ(popup->Width(), 98);
    EXPECT_EQ(popup->Height(), 124);
    int dialogKeys = 0;
    int popupKeys = 0;
    // The cast picks out the keys among the panel's controls, and each comparison adds 1 or 0 to
    // the sum. The same count on the drop-down is 9 lower, as that layout leaves keys out.
    for (int i = 0; i < dialog->ControlCount(); ++i) dialogKeys += dynamic_cast<TCalcButton*>(dialog->Controls(i)) != nullptr;
    for (int i = 0; i < popup->ControlCount(); ++i) popupKeys += dynamic_cast<TCalcButton*>(popup->Controls(i)) != nullptr;
    EXPECT_EQ(dialogKeys, 28);
    EXPECT_EQ(popupKeys, 19);
    for (const Key& k : keys) {
        TCalcButton* d = dialog->ButtonOfKind(k.kind);
        ASSERT_NE(d, nullptr) << k.kind;
        EXPECT_EQ(d->Tag(), k.tag) << k.kind;
        EXPECT_EQ(d->BoundsRect(), k.dialog) << k.kind;
        EXPECT_EQ(d->Caption(), AnsiString(k.caption)) << k.kind;
        // Exactly one of the two must be there: a caption means an empty glyph, and no caption
        // means a picture.
        EXPECT_EQ(d->Glyph()->Empty(), k.caption[0] != '\0') << k.kind << ": a picture where there is no caption";
        EXPECT_EQ(d->Font()->Color(), k.color) << k.kind;
        EXPECT_TRUE(d->Font()->Style().Contains(fsBold)) << k.kind << " follows the panel's bold font";
        TCalcButton* p = popup->ButtonOfKind(k.kind);
        // An absent key must give a null button. The continue then keeps the checks below from
        // dereferencing it.
        if (k.popup.Left == 0) {
            EXPECT_EQ(p, nullptr) << k.kind;
            continue;
        }
        ASSERT_NE(p, nullptr) << k.kind;
        EXPECT_EQ(p->BoundsRect(), k.popup) << k.kind;
        EXPECT_TRUE(p->Glyph()->Empty()) << k.kind << ": the drop-down shows captions only";
    }
    // The sign key has a picture in the dialog but needs a caption here, the single byte B1, which
    // is the plus-minus sign in Latin-1.
    EXPECT_EQ(popup->ButtonOfKind(ux::cbSgn)->Caption(), AnsiString("\xB1"));
    // Typed keys find their buttons; keys without one go to the engine.
    EXPECT_EQ(dialog->FindButton(13), dialog->ButtonOfKind(ux::cbEql));
    EXPECT_EQ(dialog->FindButton(27), dialog->ButtonOfKind(ux::cbClr));
    EXPECT_EQ(dialog->FindButton(','), dialog->ButtonOfKind(ux::cbDcm));
    // The drop-down has no button for the root, yet the presses below show that its engine still
    // carries the key out.
    EXPECT_EQ(popup->FindButton('q'), nullptr);
    popup->CalcKeyPress('9');
    popup->CalcKeyPress('Q');
    EXPECT_EQ(popup->Text(), AnsiString("3")) << "square root without its button";
    // The reciprocal of 3 fills the 15 digits, and % with no operator pending leaves it as it is.
    popup->CalcKeyPress('R');
    popup->CalcKeyPress('%');
    EXPECT_EQ(popup->Text(), AnsiString("0.333333333333333"));
}

TEST(CalculatorPanelTest, KeysFollowThePanelsFontButKeepTheirColour) {
    TForm form(nullptr);
    auto* panel = new TCalculatorPanel(&form, clDialog);
    panel->SetParent(&form);
    // The size is changed after the keys were built, so it must reach them through the panel's
    // font. Their own colour has to survive that.
    panel->Font()->SetSize(12);
    TCalcButton* minus = panel->ButtonOfKind(ux::cbSub);
    EXPECT_EQ(minus->Font()->Size(), 12);
    EXPECT_EQ(minus->Font()->Color(), clPurple);
    // Giving a key its own colour must not cut it off from the panel's font, or later size changes
    // would pass it by.
    EXPECT_TRUE(minus->ParentFont());
}

}  // namespace calculator_test
