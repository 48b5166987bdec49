// The spin edit as the operator uses it: typing, arrow keys, the step button, leaving
// the edit, Return, paste, a right click on the buttons; and as the windows' code uses
// it: Value, limits, types.
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "ManualTimers.h"
#include "platform/framework/Button.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Menus.h"
#include "support/XUserMouse.h"
#include "utilities/Beep.h"
#include "widgets/SpinButton.h"
#include "widgets/SpinEdit.h"
#include "widgets/SpinUpDown.h"

namespace {

// Puts a spin edit and a plain edit on one form; the plain edit is there to take the focus away.
// The handlers log the text at each OnChange and count clicks and beeps, so tests can compare
// whole sequences of events and not just the final text.
class SpinEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler is global and captures this fixture, so TearDown has to take it back.
        ux::SetBeepHandler([this] { ++beeps; });
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsSingle);
        form->SetBounds(20, 20, 300, 200);
        spin = new TUxSpinEdit(form.get());
        spin->SetParent(form.get());
        spin->SetBounds(10, 10, 121, 21);
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(10, 60, 121, 21);
        spin->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, spin);
            changes.push_back(spin->Text().str());
        };
        spin->OnTopClick = [this](TObject* sender) {
            EXPECT_EQ(sender, spin);
            ++topClicks;
        };
        spin->OnBottomClick = [this](TObject*) { ++bottomClicks; };
        form->Show();
        // Qt gives a widget the keyboard focus only in the active window, so the form is activated
        // before SetFocus.
        QApplication::setActiveWindow(form->Widget());
        spin->SetFocus();
    }
    // The order matters: the release needs the button's widget, which goes with the form, and the
    // beep handler is removed only when no control is left that could beep.
    void TearDown() override {
        if (QApplication::mouseButtons() & Qt::LeftButton) QTest::mouseRelease(ButtonWidget(), Qt::LeftButton);
        form.reset();
        ux::SetBeepHandler(nullptr);
    }

    QWidget* EditWidget() const { return spin->Widget(); }
    // The widget belongs to the button's parent inside the edit. The button fills that parent from
    // (0, 0), so mouse points can be given in the button's own coordinates. Valid only for the
    // diagonal kind, as SpinButton() is null for the standard one.
    QWidget* ButtonWidget() const { return spin->SpinButton()->Parent()->Widget(); }
    void Type(const char* keys) { QTest::keyClicks(EditWidget(), keys); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(EditWidget(), key, modifiers);
    }
    // Replaces the text as the windows' code would, and forgets that change.
    void Show(const char* text) {
        // SetText fires OnChange, hence the clearing afterwards. The counts of clicks and beeps
        // are kept, so they run on through a test.
        spin->SetText(text);
        changes.clear();
    }

    // Declared before the form, so that it outlives the repeat timers of the form's controls.
    ManualClock clock;
    std::unique_ptr<TForm> form;
    TUxSpinEdit* spin = nullptr;
    TEdit* other = nullptr;
    std::vector<std::string> changes;
    int topClicks = 0;
    int bottomClicks = 0;
    int beeps = 0;
};

using Texts = std::vector<std::string>;

TEST_F(SpinEditTest, DefaultsHoldNoLimits) {
    EXPECT_EQ(spin->Text(), "0");
    EXPECT_EQ(spin->Value(), 0);
    EXPECT_EQ(spin->MinValue(), 0);
    EXPECT_EQ(spin->MaxValue(), 0);
    EXPECT_EQ(spin->Increment(), 1);
    EXPECT_EQ(spin->Decimal(), 2);
    EXPECT_EQ(spin->ValueType(), vtInt);
    EXPECT_EQ(spin->ButtonKind(), bkDiagonal);
    // Both limits are 0 here, and equal limits mean none; otherwise -5 would be held at 0.
    spin->SetValue(-5);
    EXPECT_EQ(spin->Text(), "-5");
    // The second call leaves the text as it is and must add no entry to the log.
    spin->SetValue(-5);
    EXPECT_EQ(changes, Texts{"-5"}) << "one OnChange per change of the text";
}

TEST_F(SpinEditTest, ValueIsHeldWithinTheLimitsAndBadTextReadsAsMinValue) {
    spin->SetMinValue(50);
    spin->SetMaxValue(400);
    spin->SetValue(1000);
    EXPECT_EQ(spin->Text(), "400");
    spin->SetValue(10);
    EXPECT_EQ(spin->Text(), "50");
    Show("");
    EXPECT_EQ(spin->Value(), 50);
    Show("abc");
    EXPECT_EQ(spin->Value(), 50);
    // Limits apply when a value is set, not when the text is read: SetValue(1000) gave 400 above,
    // while the text "1000" reads as 1000.
    Show("1000");
    EXPECT_EQ(spin->Value(), 1000) << "reading applies no limits";
    EXPECT_EQ(spin->AsInteger(), 1000);
    // "abc" reads as MinValue, 50, and the step adds the increment of 1.
    Show("abc");
    Key(Qt::Key_Up);
    EXPECT_EQ(spin->Text(), "51") << "a step starts from what the text reads as";
}

TEST_F(SpinEditTest, TypingIsFilteredByTheValueType) {
    Show("");
    // The refused "a" beeps and leaves the text alone, so three changes are logged for four keys.
    Type("12a3");
    EXPECT_EQ(spin->Text(), "123");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(changes, (Texts{"1", "12", "123"}));
    EXPECT_EQ(spin->Value(), 123);

    spin->SetValueType(vtFloat);
    Show("");
    // The second "." and the last "e" are refused, which leaves "1.52e3", or 1520. Beeps add up
    // over the whole test: one from before plus these two makes three.
    Type("1.5.2e3e");
    EXPECT_EQ(spin->Text(), "1.52e3");
    EXPECT_EQ(spin->Value(), 1520);
    EXPECT_EQ(beeps, 3) << "a second separator and a second exponent";

    spin->SetValueType(vtHex);
    Show("");
    // Letter case is kept as typed, and "fF" reads as 255; only "g" beeps.
    Type("fFg");
    EXPECT_EQ(spin->Text(), "fF");
    EXPECT_EQ(spin->Value(), 255);
    EXPECT_EQ(beeps, 4);
}

TEST_F(SpinEditTest, ArrowKeysStepByIncrementWithOneOnChangeEach) {
    spin->SetIncrement(250);
    Show("5000");
    Key(Qt::Key_Up);
    EXPECT_EQ(spin->Text(), "5250");
    EXPECT_EQ(changes, Texts{"5250"});
    EXPECT_EQ(topClicks, 1);
    // A step counts as the user's edit, although the control itself writes the text.
    EXPECT_TRUE(spin->Modified());
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(spin->Text(), "4750");
    EXPECT_EQ(changes, (Texts{"5250", "5000", "4750"}));
    EXPECT_EQ(bottomClicks, 2);
}

TEST_F(SpinEditTest, AtTheLimitAStepChangesNothingButStillReportsTheClick) {
    spin->SetIncrement(250);
    spin->SetMinValue(0);
    spin->SetMaxValue(5100);
    Show("5000");
    // 5000 + 250 would be 5250, so the step stops short at 5100.
    Key(Qt::Key_Up);
    EXPECT_EQ(spin->Text(), "5100");
    Key(Qt::Key_Up);
    EXPECT_EQ(spin->Text(), "5100");
    EXPECT_EQ(changes, Texts{"5100"}) << "no OnChange when the text stays";
    EXPECT_EQ(topClicks, 2);
    spin->SetValueType(vtHex);
    spin->SetMaxValue(255);
    // "ff" is already 255, the maximum. The step rewrites it as "FF", the same number in the
    // edit's own spelling, and that must not count as a change.
    Show("ff");
    Key(Qt::Key_Up);
    EXPECT_EQ(spin->Text(), "FF");
    EXPECT_TRUE(changes.empty()) << "a change of letter case only is no change";
}

TEST_F(SpinEditTest, ArrowKeysCanBeTurnedOff) {
    spin->SetArrowKeys(false);
    // With arrow keys off the key neither steps nor reports a click.
    Key(Qt::Key_Up);
    EXPECT_EQ(spin->Text(), "0");
    EXPECT_EQ(topClicks, 0);
}

TEST_F(SpinEditTest, TheStepButtonStepsAndRepeatsWhileHeld) {
    spin->SetIncrement(10);
    spin->SetMaxValue(40);
    spin->SetMinValue(-100);
    // The button is square, so (h - 3, h - 3) lies in the lower half and (3, 3) in the upper one.
    const int h = spin->SpinButton()->Height();
    QTest::mousePress(ButtonWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(changes, Texts{"10"});
    clock.Advance(400);
    EXPECT_EQ(changes, (Texts{"10", "20"}));
    // Repeats at 500 and 600 ms take the value from 20 to 40, the maximum.
    clock.Advance(200);
    EXPECT_EQ(changes, (Texts{"10", "20", "30", "40"}));
    // Three more repeats change nothing but are reported: 1 press + 1 + 2 + 3 repeats = 7 clicks.
    clock.Advance(300);
    EXPECT_EQ(changes.size(), 4u) << "held at MaxValue";
    EXPECT_EQ(topClicks, 7) << "every repeat still reports its click";
    QTest::mouseRelease(ButtonWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(ButtonWidget(), Qt::LeftButton, {}, QPoint(h - 3, h - 3));
    EXPECT_EQ(spin->Text(), "30");
    EXPECT_EQ(bottomClicks, 1);
    EXPECT_TRUE(spin->Focused()) << "the button gives the edit the focus";
}

TEST_F(SpinEditTest, ReadOnlyStepsOnlyBeep) {
    // Unlike a step at the limit, a step in a read-only edit is refused as a whole: one beep for
    // the key, one for the mouse, and no click reported.
    spin->SetReadOnly(true);
    Key(Qt::Key_Up);
    QTest::mouseClick(ButtonWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(spin->Text(), "0");
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(topClicks, 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SpinEditTest, WithTheEditorDisabledOnlyStepsChangeTheText) {
    spin->SetEditorEnabled(false);
    // The character and the Backspace are each refused with a beep, and the arrow key below still
    // steps.
    Type("5");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(spin->Text(), "0");
    EXPECT_EQ(beeps, 2);
    Key(Qt::Key_Up);
    EXPECT_EQ(spin->Text(), "1");
}

TEST_F(SpinEditTest, PasteWorksOnlyWhileTheEditorIsEnabled) {
    QApplication::clipboard()->setText("77");
    spin->SetEditorEnabled(false);
    // With all of the text selected, a paste or a cut that got through would show in the text at
    // once.
    spin->SelectAll();
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    // The third way in, after the two shortcuts: the call made by code is held back as well.
    spin->PasteFromClipboard();
    EXPECT_EQ(spin->Text(), "0");
    spin->SelectAll();
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(spin->Text(), "0") << "no cut either";
    EXPECT_EQ(beeps, 0) << "the shortcuts are no refused characters";

    spin->SetEditorEnabled(true);
    // Read-only blocks the paste on its own, with the editor enabled again.
    spin->SetReadOnly(true);
    spin->PasteFromClipboard();
    EXPECT_EQ(spin->Text(), "0");
    spin->SetReadOnly(false);
    spin->SelectAll();
    // Typing "x" would be refused, but pasted text goes in whole; it is no integer, so Value falls
    // back to MinValue, 0.
    QApplication::clipboard()->setText("x9");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spin->Text(), "x9") << "paste is not filtered";
    EXPECT_EQ(spin->Value(), 0) << "and reads as MinValue";
}

// The items of the edit's context menu that can be chosen, the menu closed again.
std::vector<std::string> ContextMenuChoices(QLineEdit* edit) {
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    std::vector<std::string> choices;
    // Without a menu the list is empty, so the caller's comparison fails instead of a null pointer
    // being used.
    if (!menu) return choices;
    // Qt puts the shortcut after a tab in the item's text. Cutting there turns "&Copy\tCtrl+C"
    // into "&Copy", so the expected lists hold names alone.
    for (QAction* action : menu->actions())
        if (action->isEnabled() && !action->isSeparator()) choices.push_back(action->text().section('\t', 0, 0).toStdString());
    menu->close();
    return choices;
}

TEST_F(SpinEditTest, TheContextMenuOffersNoPasteOrCutWhileTheEditorIsDisabled) {
    QApplication::clipboard()->setText("77");
    // The selection makes Cut, Copy and Delete available, and the text on the clipboard makes
    // Paste available, so the first list shows all that the disabled editor must take away.
    spin->SelectAll();
    EXPECT_EQ(ContextMenuChoices(spin->LineEdit()), (Texts{"Cu&t", "&Copy", "&Paste", "Delete"}));
    spin->SetEditorEnabled(false);
    EXPECT_EQ(ContextMenuChoices(spin->LineEdit()), (Texts{"&Copy"}));
    // Shows that the items are not withheld by making the Qt edit read-only.
    EXPECT_FALSE(spin->LineEdit()->isReadOnly()) << "the edit itself stays as it was";
}

// Drops text on the edit as a drag from another program would.
void DropText(QLineEdit* edit, const char* text) {
    // Both events only point to this data; it stays alive because sendEvent returns after the
    // event has been handled.
    QMimeData data;
    data.setText(text);
    // An enter event comes before the drop, as in a real drag, since a widget may accept or refuse
    // the drag at that point.
    QDragEnterEvent enter(QPoint(2, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDropEvent drop(QPointF(2, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
}

TEST_F(SpinEditTest, DroppedTextArrivesOnlyWhileTheEditorIsEnabled) {
    Show("");
    spin->SetEditorEnabled(false);
    DropText(spin->LineEdit(), "42");
    EXPECT_EQ(spin->Text(), "");
    spin->SetEditorEnabled(true);
    // The same drop now arrives, which shows that the first one was stopped by the disabled editor
    // and not by the way the events were made.
    DropText(spin->LineEdit(), "42");
    EXPECT_EQ(spin->Text(), "42");
}

TEST_F(SpinEditTest, LeavingRewritesOnlyAnOutOfRangeValue) {
    spin->SetMinValue(50);
    spin->SetMaxValue(400);
    // typed is the text before the focus leaves, left the text that must stand there afterwards.
    struct Case {
        TValueType type;
        const char* typed;
        const char* left;
    };
    // 1.5e3 is 1500, so it is replaced by 400 with two decimals. "99.5" lies within the limits and
    // is not even reformatted to "99.50". "abc" reads as 50, which is within the limits too, so
    // the bad text stays.
    const Case cases[] = {
        {vtInt, "1000", "400"}, {vtInt, "7", "50"}, {vtInt, "abc", "abc"}, {vtInt, "120", "120"},
        {vtFloat, "1.5e3", "400.00"}, {vtFloat, "99.5", "99.5"},
    };
    for (const Case& c : cases) {
        // Changing the type rewrites the text, so it has to come before Show. The focus has to
        // come back as well, because the previous case left it on the other edit.
        spin->SetValueType(c.type);
        spin->SetFocus();
        Show(c.typed);
        other->SetFocus();
        EXPECT_EQ(spin->Text(), c.left) << c.typed;
    }
}

TEST_F(SpinEditTest, ReturnReachesTheFormAndInsertsNothing) {
    auto* ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetBounds(150, 100, 75, 25);
    ok->SetDefault(true);
    auto* cancel = new TButton(form.get());
    cancel->SetParent(form.get());
    cancel->SetBounds(150, 130, 75, 25);
    cancel->SetCancel(true);
    int oks = 0, cancels = 0;
    ok->OnClick = [&](TObject*) { ++oks; };
    cancel->OnClick = [&](TObject*) { ++cancels; };
    spin->SetFocus();
    Show("12");
    // The caret stands at the end, where a Return taken as text would add a character.
    spin->SetSelStart(2);
    // Return must reach the default button and Escape the cancel button, with neither refused by
    // the key filter, which would beep.
    Key(Qt::Key_Return);
    Key(Qt::Key_Escape);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(spin->Text(), "12");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(beeps, 0);
}

TEST_F(SpinEditTest, ChangingTheTypeOrDecimalsRewritesTheText) {
    spin->SetValueType(vtFloat);
    spin->SetIncrement(0.1L);
    spin->SetValue(1.5L);
    EXPECT_EQ(spin->Text(), "1.50");
    // The value lives in the text alone: with no decimals 1.5 becomes "2", and asking for three
    // decimals afterwards gives "2.000", the fraction being lost.
    spin->SetDecimal(0);
    EXPECT_EQ(spin->Text(), "2");
    spin->SetDecimal(3);
    EXPECT_EQ(spin->Text(), "2.000");
    Show("1.50");
    // The type change also turns the increment of 0.1 into 1, the smallest step for whole numbers.
    spin->SetValueType(vtInt);
    EXPECT_EQ(spin->Text(), "0") << "\"1.50\" is no integer: MinValue";
    EXPECT_EQ(spin->Increment(), 1);
    spin->SetValue(255);
    // The digits stay and their meaning changes: "255" read as hexadecimal is 597, not 255.
    spin->SetValueType(vtHex);
    EXPECT_EQ(spin->Value(), 0x255) << "the text is read again by the new type";
    EXPECT_EQ(spin->Text(), "255");
}

TEST_F(SpinEditTest, IntegerValuesTieToEvenAndWideValuesReadBack) {
    // 2.5 and 3.5 lie halfway between whole numbers and go to the even one, 2 and 4.
    spin->SetValue(2.5L);
    EXPECT_EQ(spin->Text(), "2");
    spin->SetValue(3.5L);
    EXPECT_EQ(spin->Text(), "4");
    spin->SetValue(5000000000.0L);
    EXPECT_EQ(spin->Value(), 5000000000.0L);
    spin->SetValueType(vtHex);
    // Negative numbers are shown in hexadecimal as a 64-bit pattern, FFFFFFFFFFFFFFFB for -5, and
    // must read back with their sign.
    spin->SetValue(-5);
    EXPECT_EQ(spin->Value(), -5);
    spin->SetAsInteger(-7);
    EXPECT_EQ(spin->AsInteger(), -7);
}

// What the edit shows is what Value reads, also beyond the range of a double; the
// windows' double view holds such a value at the end of its range.
TEST_F(SpinEditTest, FloatTextBeyondADoubleReadsAsShown) {
    spin->SetValueType(vtFloat);
    for (const char* text : {"1E4000", "2E308"}) {
        Show(text);
        // Compared with strtold, since a double could not hold the expected number.
        EXPECT_EQ(spin->Value(), std::strtold(text, nullptr)) << text;
        EXPECT_EQ(ux::SpinValueOf(spin), std::numeric_limits<double>::max()) << text;
        EXPECT_EQ(spin->AsInteger(), INT32_MIN) << text << ": out of range, as every truncation beyond int";
    }
    spin->SetValue(-3e400L);
    // Compared with the shown text read again, not with -3e400 itself, because the text may have
    // rounded the number.
    EXPECT_EQ(spin->Value(), ux::ParseSpinValue({vtFloat, 2, 0, 0}, spin->Text()));
    EXPECT_LT(spin->Value(), -1e400L) << spin->Text().str();
}

TEST_F(SpinEditTest, StoredPropertiesTakeEffectInOrderWithoutOnChange) {
    form->BeginLoading();
    auto* loaded = new TUxSpinEdit(form.get());
    loaded->SetParent(form.get());
    int fired = 0;
    // Attached before the properties are set, so that an OnChange from any of them would be
    // counted.
    loaded->OnChange = [&](TObject*) { ++fired; };
    // The properties come in stored order, with both limits set while the type is still the
    // default one. The value comes last and is held at 400, shown with the one decimal set first.
    loaded->SetDecimal(1);
    loaded->SetMaxValue(400);
    loaded->SetMinValue(50);
    loaded->SetValueType(vtFloat);
    loaded->SetValue(1000);
    form->EndLoading();
    EXPECT_EQ(loaded->Text(), "400.0");
    EXPECT_EQ(fired, 0);
}

TEST_F(SpinEditTest, TheButtonSitsAtTheRightEdgeAndATallerFontRaisesTheHeight) {
    const TControl* carrier = spin->SpinButton()->Parent();
    // The button's parent starts at width - 21 + 1 = 101 and is 3 less than the edit's height of
    // 21, so 18 x 18.
    EXPECT_EQ(carrier->BoundsRect(), Bounds(121 - 21 + 1, 1, 18, 18));
    EXPECT_EQ(spin->SpinButton()->BoundsRect(), Rect(0, 0, 18, 18));
    spin->SetWidth(200);
    EXPECT_EQ(carrier->Left(), 200 - 21 + 1);
    EXPECT_GE(spin->LineEdit()->textMargins().right(), 18) << "the text keeps clear of the button";

    // Asks for less than the text needs; the edit takes its minimum height instead.
    spin->SetHeight(5);
    EXPECT_EQ(spin->Height(), spin->MinHeight()) << "never lower than the text";
    const int before = spin->MinHeight();
    spin->Font()->SetSize(24);
    EXPECT_GT(spin->MinHeight(), before);
    // The edit's AutoSize gives the taller font its own height, at least the spin edit's.
    EXPECT_GE(spin->Height(), spin->MinHeight());
    // The button has to follow a height that came from the font and not from SetBounds.
    EXPECT_EQ(carrier->Height(), spin->Height() - 3);
    spin->SetAutoSize(false);
    spin->Font()->SetSize(30);
    EXPECT_EQ(spin->Height(), spin->MinHeight()) << "without AutoSize the text still fits";
    EXPECT_EQ(carrier->Height(), spin->Height() - 3);
}

TEST_F(SpinEditTest, TheStandardKindStepsThroughAnUpDown) {
    spin->SetIncrement(5);
    spin->SetButtonKind(bkStandard);
    ASSERT_NE(spin->UpDown(), nullptr);
    // The edit has one kind of button at a time, and the accessor of the other kind returns null.
    // Pointers to the old button must not be used after the switch.
    EXPECT_EQ(spin->SpinButton(), nullptr);
    TUxUpDown* upDown = spin->UpDown();
    EXPECT_EQ(upDown->Left() + upDown->Width(), spin->Width() - 2) << "at the right edge, inside the frame";
    QTest::mouseClick(upDown->ArrowButton(btNext), Qt::LeftButton);
    QTest::mouseClick(upDown->ArrowButton(btNext), Qt::LeftButton);
    QTest::mouseClick(upDown->ArrowButton(btPrev), Qt::LeftButton);
    EXPECT_EQ(changes, (Texts{"5", "10", "5"}));
    EXPECT_EQ(topClicks, 2);
    EXPECT_EQ(bottomClicks, 1);
    // The up-down keeps no number of its own; the value stays in the edit's text.
    EXPECT_EQ(upDown->Position(), 0);
    spin->SetButtonKind(bkDiagonal);
    EXPECT_EQ(spin->UpDown(), nullptr);
    ASSERT_NE(spin->SpinButton(), nullptr);
    // The text "5" and the increment of 5 outlast both switches, so this click gives 10.
    QTest::mouseClick(ButtonWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(spin->Text(), "10");
}

// A step whose OnChange closes the window frees the edit, its button or up-down and
// the repeat timer inside the step; nothing may touch them afterwards (ASan reports it
// otherwise).
class SpinEditFreedByItsStep : public SpinEditTest {
protected:
    // changeThatFrees counts from 1: with 2, the first change is logged and the second frees the
    // edit.
    void FreeOnChange(int changeThatFrees) {
        spin->OnChange = [this, changeThatFrees](TObject*) {
            changes.push_back("step");
            if (static_cast<int>(changes.size()) < changeThatFrees) return;
            // The member is cleared first and the delete comes last, because the edit's OnChange
            // holds this lambda and its captures go with the edit.
            TUxSpinEdit* gone = spin;
            spin = nullptr;
            delete gone;
        };
    }
    // The base class would release through ButtonWidget(), which needs the edit, and that may be
    // gone. Releasing on the form first leaves the base class no held button to deal with.
    void TearDown() override {
        if (QApplication::mouseButtons() & Qt::LeftButton) QTest::mouseRelease(form->Widget(), Qt::LeftButton);
        SpinEditTest::TearDown();
    }
};

TEST_F(SpinEditFreedByItsStep, FromTheStepButtonsRepeat) {
    FreeOnChange(2);
    QTest::mousePress(ButtonWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    // The press made change 1 and its click. The repeat at 400 ms makes change 2, which frees the
    // edit before OnTopClick would follow, so the count stays at 1.
    clock.Advance(400);
    EXPECT_EQ(spin, nullptr);
    EXPECT_EQ(topClicks, 1) << "no OnTopClick from the freed edit";
    clock.Advance(1000);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(SpinEditFreedByItsStep, FromTheUpDown) {
    spin->SetButtonKind(bkStandard);
    // Set after the switch of kind, so that the first arrow click is the change that frees the
    // edit.
    FreeOnChange(1);
    QTest::mouseClick(spin->UpDown()->ArrowButton(btNext), Qt::LeftButton);
    EXPECT_EQ(spin, nullptr);
    EXPECT_EQ(topClicks, 0);
}

TEST_F(SpinEditFreedByItsStep, FromAnArrowKey) {
    FreeOnChange(1);
    QTest::keyClick(spin->Widget(), Qt::Key_Down);
    EXPECT_EQ(spin, nullptr);
    // OnBottomClick follows OnChange, and by then the edit no longer exists.
    EXPECT_EQ(bottomClicks, 0);
}

TEST(SpinUpDownTest, EveryStepIsOneClickAndThePositionReturnsToZero) {
    TForm form(nullptr);
    form.SetBounds(20, 20, 200, 100);
    auto* upDown = new TUxUpDown(&form);
    upDown->SetParent(&form);
    std::vector<TUDBtnType> clicks;
    upDown->OnClick = [&](TObject* sender, TUDBtnType button) {
        EXPECT_EQ(sender, upDown);
        clicks.push_back(button);
    };
    form.Show();
    // The range leaves one step either way from 0. If the position did not return to 0 after each
    // click, the second btNext would already be at Max and have nowhere to go.
    EXPECT_EQ(upDown->Min(), -1);
    EXPECT_EQ(upDown->Max(), 1);
    for (int i = 0; i < 3; ++i) QTest::mouseClick(upDown->ArrowButton(btNext), Qt::LeftButton);
    QTest::mouseClick(upDown->ArrowButton(btPrev), Qt::LeftButton);
    EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btNext, btNext, btPrev}));
    EXPECT_EQ(upDown->Position(), 0);
    // The height is taken as asked, but the width of 40 is not: it stays at the default button
    // width.
    upDown->SetBounds(10, 10, 40, 30);
    EXPECT_EQ(upDown->Width(), DefBtnWidth());
    EXPECT_LE(upDown->Width(), 15);
    EXPECT_EQ(upDown->Height(), 30);
}

}  // namespace

namespace {

// A right click on either kind of button (a user's, on the X server) asks the spin
// edit's OnContextPopup at the edit's client point before its popup menu opens, and a
// handler that sets Handled keeps the menu closed.
TEST_F(SpinEditTest, OnTheXServerARightClickOnTheButtonsAsksOnContextPopupBeforeTheMenu) {
    // The click is a real one played through the X server, so elsewhere the test is skipped rather
    // than failed.
    if (!xuser::CanPlay()) GTEST_SKIP() << "needs the X server and xdotool";
    std::vector<std::string> heard;
    auto* menu = new TPopupMenu(form.get());
    auto* item = new TMenuItem(form.get());
    item->SetCaption("&Reset");
    menu->Items()->Add(item);
    menu->OnPopup = [&](TObject*) {
        heard.push_back("menu");
        // Runs from the event loop once the menu is open, and closes it so that it does not hold
        // up the rest of the test.
        QTimer::singleShot(0, [] {
            if (QWidget* shown = QApplication::activePopupWidget()) shown->close();
        });
    };
    spin->SetPopupMenu(menu);
    if (!QTest::qWaitForWindowExposed(form->Widget())) ADD_FAILURE() << "the window never showed";
    for (const TSpinButtonKind kind : {bkDiagonal, bkStandard}) {
        for (const bool handles : {false, true}) {
            SCOPED_TRACE(std::string(kind == bkDiagonal ? "diagonal" : "standard") + (handles ? ", handled" : ""));
            // Switching the kind replaces the button, so its pointer and position are fetched
            // afresh in every round.
            spin->SetButtonKind(kind);
            const TControl* button = kind == bkDiagonal ? static_cast<TControl*>(spin->SpinButton())
                                                        : static_cast<TControl*>(spin->UpDown());
            const TPoint over = button->ClientToScreen(Point(button->Width() / 2, button->Height() / 4));
            // The same screen point in the edit's client coordinates, which the handler must be
            // given whichever button was hit.
            const TPoint at = spin->ScreenToClient(over);
            // handles is captured by value for this round, while heard is shared with the menu's
            // OnPopup so that the order of the two shows.
            spin->OnContextPopup = [&heard, handles](TObject*, TPoint mousePos, bool& handled) {
                heard.push_back("asked " + std::to_string(mousePos.x) + "," + std::to_string(mousePos.y));
                handled = handles;
            };
            heard.clear();
            xuser::Play(xuser::MoveTo(over) + QStringList{"sleep", "0.2", "click", "3", "sleep", "0.3"},
                        form->ClientToScreen(Point(250, 150)));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); })) << "the menu stays open";
            std::vector<std::string> expected{"asked " + std::to_string(at.x) + "," + std::to_string(at.y)};
            // When the handler leaves the request unhandled, the menu's entry must come after the
            // question; when it handles it, the question stands alone.
            if (!handles) expected.push_back("menu");
            EXPECT_EQ(heard, expected);
        }
    }
}

}  // namespace
