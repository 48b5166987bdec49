// The number and string edits: the key filters (by a table of text, caret and key),
// the validation when the focus leaves, the range and decimals setters, the value.
#include <string>

#include <QLineEdit>
#include <QTest>

#include "GvTestSupport.h"
#include "gauges/GvEdits.h"
#include "platform/runtime/SysUtils.h"

namespace {

// Drives a number edit with real key events and focus changes, next to a string edit that serves
// as the place for the focus to go. Typed keys pass the edit's filter, while SetText can put in
// text that the filter would refuse; moving the focus to the other edit starts the validation. Two
// tables cover the filter and the validation, and single tests cover Escape, the range setters and
// the string edit's key set.
class NumEditTest : public gvtest::ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        edit = Place<TGvNumEdit>(10, 10);
        edit->SetBounds(10, 10, 120, 21);
        other = Place<TGvStrEdit>(10, 40);
        other->SetBounds(10, 40, 120, 21);
        // The number edit starts with the focus, so a test can make it validate just by focusing
        // the other one.
        edit->SetFocus();
    }
    void Type(const char* keys) { QTest::keyClicks(edit->Widget(), keys); }

    TGvNumEdit* edit = nullptr;
    TGvStrEdit* other = nullptr;
};

TEST_F(NumEditTest, LooksLikeTheFamilyAndStartsWithItsDefaults) {
    EXPECT_EQ(edit->Color(), clBlack);
    EXPECT_EQ(edit->Font()->Color(), clLime);
    EXPECT_DOUBLE_EQ(edit->MinValue(), 0);
    EXPECT_DOUBLE_EQ(edit->MaxValue(), 9999);
    EXPECT_EQ(edit->Decimals(), 0);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_DOUBLE_EQ(edit->Value(), 0);  // empty: the minimum
}

struct KeyCase {
    const char* text;
    int caret;
    int decimals;
    const char* keys;
    const char* after;
    int caretAfter;
};

// Inherits the fixture as well as the parameter, so each row gets a fresh form and edits.
class NumEditKeys : public NumEditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NumEditKeys, FilterAndSignToggle) {
    const KeyCase& c = GetParam();
    edit->SetDecimals(c.decimals);
    edit->SetText(c.text);
    // The caret goes in after the text it indexes, and the selection is emptied so that a typed
    // key inserts instead of replacing.
    edit->SetSelStart(c.caret);
    edit->SetSelLength(0);
    Type(c.keys);
    EXPECT_EQ(edit->Text(), c.after);
    EXPECT_EQ(edit->SelStart(), c.caretAfter);
}

// A minus typed anywhere toggles the leading sign, and the caret stays by its digit: in "12" it
// moves from 2 to 3, and back again when the sign goes. At 0 in "-12" it has nowhere lower to go
// and stays. A point needs decimals and may occur once, so ".2" after "1.5" adds just the 2.
INSTANTIATE_TEST_SUITE_P(
    Table, NumEditKeys,
    ::testing::Values(KeyCase{"12", 2, 0, "-", "-12", 3}, KeyCase{"-12", 3, 0, "-", "12", 2},
                      KeyCase{"12", 0, 0, "-", "-12", 1}, KeyCase{"-12", 0, 0, "-", "12", 0},
                      KeyCase{"12-3", 4, 0, "-", "123", 3},  // a pasted sign inside goes, not the first digit
                      KeyCase{"", 0, 0, "4a5b", "45", 2}, KeyCase{"1", 1, 0, ".5", "15", 2},
                      KeyCase{"1", 1, 2, ".5", "1.5", 3}, KeyCase{"1.5", 3, 2, ".2", "1.52", 4},
                      KeyCase{"12", 2, 0, "+e ", "12", 2}));

TEST_F(NumEditTest, BackspacePassesAndEscapeRestoresTheTextOfTheEntry) {
    edit->SetText("250");
    // The trip to the other edit and back makes "250" the text that Escape returns to.
    other->SetFocus();
    edit->SetFocus();  // the entry text is now "250"
    edit->SetSelStart(3);
    edit->SetSelLength(0);
    QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "25");
    QTest::keyClick(edit->Widget(), Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), "25") << "RestoreOnEsc is off";
    edit->SetRestoreOnEsc(true);
    QTest::keyClick(edit->Widget(), Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), "250");
}

struct ValidateCase {
    const char* typed;
    int decimals;
    const char* shown;
    bool error;
};

class NumEditValidate : public NumEditTest, public ::testing::WithParamInterface<ValidateCase> {};

TEST_P(NumEditValidate, LeavingTheEditFormatsOrReports) {
    const ValidateCase& c = GetParam();
    // With the default minimum of 0, valid values run from 0 to 100, both ends included.
    edit->SetMaxValue(100);
    edit->SetDecimals(c.decimals);
    int errors = 0;
    edit->OnError = [&](TObject* sender, bool&) {
        EXPECT_EQ(sender, edit);
        ++errors;
    };
    edit->SetText(c.typed);
    // Clears anything counted during SetText, so that only leaving the edit is measured.
    errors = 0;
    other->SetFocus();
    EXPECT_EQ(edit->Text(), c.shown);
    EXPECT_EQ(errors, c.error ? 1 : 0);
}

// Good values are rounded and padded to the decimals; bad ones are reported and stay as typed.
// Decimals out of range are held to a limit: -3 acts as 0, and 40 shows far fewer places.
INSTANTIATE_TEST_SUITE_P(Table, NumEditValidate,
                         ::testing::Values(ValidateCase{"3", 2, "3.00", false}, ValidateCase{"3.456", 1, "3.5", false},
                                           ValidateCase{"100", 0, "100", false}, ValidateCase{"0", 3, "0.000", false},
                                           ValidateCase{"150", 0, "150", true}, ValidateCase{"-1", 0, "-1", true},
                                           ValidateCase{"1.2.3", 0, "1.2.3", true},
                                           ValidateCase{"   ", 2, "   ", false},  // empty: not validated
                                           ValidateCase{"7", -3, "7", false}, ValidateCase{"7", 40, "7.000000000000000000", false}));

TEST_F(NumEditTest, AnErrorHandlerCanKeepTheFocus) {
    edit->SetMaxValue(100);
    // Clearing canExit brings the focus back to the edit, with the wrong text still there to
    // correct.
    edit->OnError = [](TObject*, bool& canExit) { canExit = false; };
    edit->SetText("150");
    other->SetFocus();
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->Text(), "150");
}

TEST_F(NumEditTest, RangeSettersRefuseAnInversionAndValueReadsTheText) {
    edit->SetMaxValue(100);
    edit->SetMinValue(200);
    EXPECT_DOUBLE_EQ(edit->MinValue(), 0);
    edit->SetMaxValue(-5);
    EXPECT_DOUBLE_EQ(edit->MaxValue(), 100);
    // Every ordering comparison with NaN is false, so a plain "minimum above maximum" test would
    // let it in.
    edit->SetMinValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(edit->MinValue(), 0);
    edit->SetMinValue(10);
    // The text is still empty, so the value is the new minimum.
    EXPECT_DOUBLE_EQ(edit->Value(), 10);

    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetDecimals(1);
    // 42.25 is exact in binary, so this is a true tie, and it must round up to 42.3, not to the
    // even 42.2. Value() then reads the rounded text.
    edit->SetValue(42.25);
    EXPECT_EQ(edit->Text(), "42.3");  // validated: one decimal
    EXPECT_DOUBLE_EQ(edit->Value(), 42.3);
    EXPECT_GE(changes, 1);
    // SetText goes round the key filter; text that is no number throws, unlike empty text.
    edit->SetText("x");
    EXPECT_THROW(edit->Value(), EConvertError);
}

TEST_F(NumEditTest, StringEditTakesOnlyItsKeysAndClearsWhenTheSetChanges) {
    other->SetText("old");
    other->SetValidKeys("ABC");
    EXPECT_EQ(other->Text(), "");
    other->SetFocus();
    QTest::keyClicks(other->Widget(), "AxBdC");
    EXPECT_EQ(other->Text(), "ABC");
    // Backspace works although it is not among the valid keys.
    QTest::keyClick(other->Widget(), Qt::Key_Backspace);
    EXPECT_EQ(other->Text(), "AB");
    other->SetValidKeys("");
    QTest::keyClicks(other->Widget(), "xyz");
    EXPECT_EQ(other->Text(), "xyz");
}

}  // namespace
