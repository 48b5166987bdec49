// The calculator's key machine by sequences of keys: arithmetic, percent, memory, the
// error state, the display's formatting and length limit, copy and paste, and the
// displays the number reader cannot read back.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/FormatSettings.h"
#include "widgets/CalcEngine.h"

namespace calc_engine_test {

using ux::CalcEngine;

// An engine whose beeps are counted and whose clipboard is a string of the test.
struct Calculator {
    CalcEngine engine;
    int beeps = 0;
    int errors = 0;
    int results = 0;
    // An empty optional means there is no text on the clipboard, which is not the same as holding
    // an empty string. The paste cases below expect different displays for the two.
    std::optional<AnsiString> clipboard;

    // The callbacks capture this, so a Calculator is built where it is used and not copied: a
    // copy's engine would go on counting in the first object and pasting from its clipboard.
    Calculator() {
        engine.Beep = [this] { ++beeps; };
        engine.OnError = [this] { ++errors; };
        engine.OnResultClick = [this] { ++results; };
        engine.CopyText = [this](const AnsiString& text) { clipboard = text; };
        engine.PasteText = [this] { return clipboard; };
    }

    // Keys as typed; a few letters stand for what has no character of its own:
    // s MS, r MR, p MP, m MC, o OK, x Cancel, b backspace, e Escape, n Return,
    // k Ctrl+C, v Ctrl+V.
    void Type(const std::string& keys) {
        // Keys go in one at a time and the engine keeps its state between calls, so a test may
        // type one half of a sequence, check, and type the rest on the same Calculator.
        for (char key : keys) {
            switch (key) {
            case 's': engine.ButtonAction(ux::cbMS); break;
            // Because r is taken for MR here, the reciprocal has to be typed as a capital R. The
            // letters q and c have no case of their own, so they reach the engine in both cases of
            // the letter.
            case 'r': engine.ButtonAction(ux::cbMR); break;
            case 'p': engine.ButtonAction(ux::cbMP); break;
            case 'm': engine.ButtonAction(ux::cbMC); break;
            case 'o': engine.ButtonAction(ux::cbOk); break;
            case 'x': engine.ButtonAction(ux::cbCancel); break;
            case 'b': engine.CalcPanelKey(8); break;
            case 'e': engine.CalcPanelKey(27); break;
            case 'n': engine.CalcPanelKey(13); break;
            // Control characters carry the letter's place in the alphabet: Ctrl+C is 3 and Ctrl+V,
            // the 22nd letter, is 22.
            case 'k': engine.CalcPanelKey(3); break;
            case 'v': engine.CalcPanelKey(22); break;
            default: engine.CalcPanelKey(key); break;
            }
        }
    }
};

// One sequence typed on a new calculator and the state it must end in. The keys use the letters of
// Calculator::Type, and what serves only to label a failure.
struct KeyCase {
    const char* what;
    const char* keys;
    const char* display;
    // In these tables csValid goes with a number still being entered, so the next digit joins it,
    // and csFirst with a display that the next digit replaces, as after a result or C.
    ux::TUxCalcState status;
};

// Each case gets its own Calculator, so no operator, memory or error carries over, and the EXPECT
// checks let the remaining cases run after a mismatch.
void RunCases(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        Calculator calc;
        calc.Type(c.keys);
        EXPECT_EQ(calc.engine.Text(), AnsiString(c.display)) << c.what << ": " << c.keys;
        EXPECT_EQ(calc.engine.Status(), c.status) << c.what << ": " << c.keys;
    }
}

// There is no operator precedence: in 2+3*4= the * first settles 2+3 to 5, and = then gives 5*4,
// 20. An operator typed straight after another takes its place, so 2+*3= is 2*3. The square of
// 99999999 is 9999999800000001, 16 digits long, which is one more than the display's 15, hence the
// exponent form with its trailing zeros dropped.
TEST(CalcEngineTest, Arithmetic) {
    RunCases({
        {"sum", "2+3=", "5", ux::csFirst},
        {"a second = keeps the result", "2+3==", "5", ux::csFirst},
        {"Return evaluates", "7*6n", "42", ux::csFirst},
        {"second operator replaces the first", "2+*3=", "6", ux::csFirst},
        {"chain evaluates left to right", "2+3*4=", "20", ux::csFirst},
        {"difference below zero", "3-5=", "-2", ux::csFirst},
        {"division", "1/4=", "0.25", ux::csFirst},
        {"thirds in 15 digits", "1/3=", "0.333333333333333", ux::csFirst},
        {"square root", "16Q", "4", ux::csFirst},
        {"reciprocal", "8R", "0.125", ux::csFirst},
        {"lower-case keys", "9q", "3", ux::csFirst},
        {"sign change", "12_", "-12", ux::csValid},
        {"sign of a result", "2+3=_", "-5", ux::csFirst},
        {"digit after a result starts anew", "2+3=7", "7", ux::csValid},
        {"result switches to exponent", "99999999*99999999=", "9.9999998E15", ux::csFirst},
        {"large result in exponent form", "1000000000*1000000000*100=", "1E20", ux::csFirst},
    });
}

// With + and - the percentage is taken of the first operand: 10% of 200 is 20, giving 220 or 180.
// With * and / it is a plain fraction, so 50*10% is 50*0.1 and 50/10% is 50/0.1. With no operator
// pending the number stays as typed.
TEST(CalcEngineTest, Percent) {
    RunCases({
        {"percent of the operand added", "200+10%", "220", ux::csFirst},
        {"percent of the operand taken off", "200-10%", "180", ux::csFirst},
        {"percent as a factor", "50*10%", "5", ux::csFirst},
        {"percent as a divisor", "50/10%", "500", ux::csFirst},
        {"percent without an operator", "50%", "50", ux::csFirst},
    });
}

// The error state holds until C: digits, operators and even Escape leave "Error" standing. In
// 5+3C4= the result 4 shows that C dropped the waiting 5+ as well, since otherwise = would have
// given 9.
TEST(CalcEngineTest, ErrorsAndClear) {
    RunCases({
        {"division by zero", "1/0=", "Error", ux::csError},
        {"a digit is ignored in the error", "1/0=5", "Error", ux::csError},
        {"an operator is ignored in the error", "1/0=+", "Error", ux::csError},
        {"C leaves the error", "1/0=C", "0", ux::csFirst},
        {"lower-case c too", "1/0=c", "0", ux::csFirst},
        {"Escape given to the engine is ignored in the error", "1/0=e", "Error", ux::csError},
        {"square root of a negative", "4_Q", "Error", ux::csError},
        {"reciprocal of zero", "0R", "Error", ux::csError},
        {"Escape clears outside the error", "12+3e", "0", ux::csFirst},
        {"C forgets the pending operator", "5+3C4=", "4", ux::csFirst},
    });
    // A result beyond a double's range cannot be read back as the next operand: the
    // calculator goes into its error state instead of throwing out of the key.
    Calculator calc;
    // 1e308 lies just under the largest double, about 1.8e308, so the product with 10 overflows.
    // Setting the memory directly supplies an operand that 15 typed digits could not spell.
    calc.engine.SetMemory(1e308);
    EXPECT_NO_THROW(calc.Type("r*10="));
    EXPECT_EQ(calc.engine.Text(), AnsiString("Error"));
    EXPECT_EQ(calc.engine.Status(), ux::csError);
    // One error event and one beep for the whole sequence: the recall and the typing of the second
    // operand must pass quietly, and the failure itself must be reported once.
    EXPECT_EQ(calc.errors, 1);
    EXPECT_EQ(calc.beeps, 1);
    // In the error state the value reads as 0, so a caller does not get an infinity from the
    // failed product.
    EXPECT_EQ(calc.engine.GetDisplayValue(), 0.0);
    // After C, 3= must show 3. A leftover multiplication by the huge operand would show up here as
    // another number or a new error.
    calc.Type("C3=");
    EXPECT_EQ(calc.engine.Text(), AnsiString("3"));
}

// The limit of 15 counts the decimal separator but not the minus. 1234567.8901234 is 7 digits, the
// point and 7 more, 15 places in all, whereas -123456789012345 has 15 digits besides its sign.
// Backspace on -7 must give 0, because a lone minus is no number.
TEST(CalcEngineTest, TypingAndItsLimits) {
    RunCases({
        {"zeros stay one zero", "000", "0", ux::csValid},
        {"decimal point after zero", ".5", "0.5", ux::csValid},
        {"comma is the decimal point too", ",5", "0.5", ux::csValid},
        {"second decimal point ignored", "1.2.3", "1.23", ux::csValid},
        {"backspace", "123b", "12", ux::csValid},
        {"backspace to zero", "7b", "0", ux::csValid},
        {"backspace on minus seven", "7_b", "0", ux::csValid},
        {"backspace after a result restarts", "2+3=b", "0", ux::csValid},
        {"15 digits", "123456789012345", "123456789012345", ux::csValid},
        {"the 16th digit refused", "1234567890123456", "123456789012345", ux::csValid},
        {"the separator counts", "1234567.8901234567", "1234567.8901234", ux::csValid},
        {"a leading minus does not", "1_23456789012345", "-123456789012345", ux::csValid},
    });
    Calculator calc;
    calc.Type("1234567890123456");
    // Sixteen digits were typed and one was refused, so there is one beep.
    EXPECT_EQ(calc.beeps, 1);
    calc.engine.SetBeepOnError(false);
    // The display is still full, so this digit is refused too. With the beep switched off the
    // count must stay at 1.
    calc.Type("7");
    EXPECT_EQ(calc.beeps, 1);
}

// Precision governs both entry and results. At two digits the 3 of 123 is refused, and 2/3 is
// rounded to 0.67. The zero before the point and the point itself do not count against a result's
// two digits.
TEST(CalcEngineTest, PrecisionBelowTwoActsAsTwo) {
    for (int precision : {0, 1, 2}) {
        Calculator calc;
        calc.engine.SetPrecision(precision);
        calc.Type("123");
        EXPECT_EQ(calc.engine.Text(), AnsiString("12")) << precision;
        calc.Type("C2/3=");
        EXPECT_EQ(calc.engine.Text(), AnsiString("0.67")) << precision;
    }
}

TEST(CalcEngineTest, LocaleDecimalSeparator) {
    // DecimalSeparator is a global that other tests in the process read too, so the old value is
    // kept here and put back at the end. The EXPECT checks do not leave the test, so a mismatch
    // still reaches that line.
    const char saved = DecimalSeparator;
    DecimalSeparator = ',';
    Calculator calc;
    calc.Type(".5");
    EXPECT_EQ(calc.engine.Text(), AnsiString("0,5"));
    // The display 0,5 has to be read back as a number with the same separator it was written with,
    // or the product could not be 1,5.
    calc.Type("*3=");
    EXPECT_EQ(calc.engine.Text(), AnsiString("1,5"));
    DecimalSeparator = saved;
}

// Storing ends the entry while recalling leaves it open. In 12s3pCr the 3 therefore starts a new
// number and MP adds it to 12, giving 15, whereas in 12sCr3 the 3 joins the recalled 12.
TEST(CalcEngineTest, Memory) {
    RunCases({
        {"store, clear, recall", "12sCr", "12", ux::csValid},
        {"digits join the recalled number", "12sCr3", "123", ux::csValid},
        {"memory plus", "12s3pCr", "15", ux::csValid},
        {"memory clear", "12smCr", "0", ux::csValid},
        {"recall ignored in the error", "12s1/0=r", "Error", ux::csError},
        {"store starts a new number", "12s5", "5", ux::csValid},
    });
    Calculator calc;
    calc.Type("4s1/0=");
    calc.Type("m");  // MC works in the error state
    EXPECT_EQ(calc.engine.Memory(), 0.0);
    // C puts 0 on the display and MP adds that 0, so the memory must still be 0. Neither the old 4
    // nor anything from the error may come back.
    calc.Type("Cp");
    EXPECT_EQ(calc.engine.Memory(), 0.0);
}

TEST(CalcEngineTest, OkAndCancel) {
    Calculator calc;
    int oks = 0;
    int cancels = 0;
    calc.engine.OnOkClick = [&] { ++oks; };
    calc.engine.OnCancelClick = [&] { ++cancels; };
    calc.Type("1.50o");
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(calc.engine.Text(), AnsiString("1.5"));  // OK normalises the display
    calc.Type("1/0=o");
    EXPECT_EQ(oks, 1);  // refused in the error state, with a beep
    // The first beep is the division by zero, the second the refused OK.
    EXPECT_EQ(calc.beeps, 2);
    // Cancel is accepted although the calculator still stands in its error state.
    calc.Type("x");
    EXPECT_EQ(cancels, 1);
}

TEST(CalcEngineTest, ResultEventsAfterEqualsPercentAndReturn) {
    Calculator calc;
    // Events come from =, % and the Return typed as n, one each. The + keys raise none, not even
    // the last one after the 6.
    calc.Type("1+2=3+4%5n6+");
    EXPECT_EQ(calc.results, 3);
}

TEST(CalcEngineTest, KeyEventMayChangeOrDropKeys) {
    Calculator calc;
    // The handler gets the key by reference before the engine acts on it. Setting it to 0 drops
    // the key, so 19 leaves just 1. The typed y matches 'Y', so keys arrive here already in upper
    // case, and the sequence becomes 1*3=.
    calc.engine.OnCalcKey = [](char& key) {
        if (key == '9') key = 0;
        if (key == 'Y') key = '*';
    };
    calc.Type("19y3=");
    EXPECT_EQ(calc.engine.Text(), AnsiString("3"));
}

TEST(CalcEngineTest, CopyAndPaste) {
    const AnsiString savedCurrency = CurrencyString;
    CurrencyString = "EUR";
    struct PasteCase {
        const char* what;
        // As with the test's clipboard, nullopt stands for no text at all: it leaves the 7 alone,
        // while an empty text is pasted as 0.
        std::optional<const char*> clipboard;
        const char* before;
        const char* display;
    };
    // Pasting strips blanks and the currency string from both ends. The long number keeps 15
    // digits besides its point, 16 characters in all, so a paste is cut by digits, unlike typing,
    // where the separator takes up a place.
    const PasteCase cases[] = {
        {"plain number", "42.5", "7", "42.5"},
        {"currency and blanks", "  EUR 1234.5 EUR ", "7", "1234.5"},
        {"text that is no number", "twelve", "7", "0"},
        {"empty text", "", "7", "0"},
        {"no text on the clipboard", std::nullopt, "7", "7"},
        {"a long number keeps 15 digits", "3.14159265358979323846", "7", "3.14159265358979"},
    };
    for (const PasteCase& c : cases) {
        Calculator calc;
        calc.Type(c.before);
        if (c.clipboard) calc.clipboard = AnsiString(*c.clipboard);
        else calc.clipboard.reset();
        calc.Type("v");
        EXPECT_EQ(calc.engine.Text(), AnsiString(c.display)) << c.what;
        EXPECT_EQ(calc.engine.Status(), ux::csValid) << c.what;  // unchanged
    }
    Calculator calc;
    calc.Type("2+3=k");
    // ASSERT rather than EXPECT, because the next line dereferences the optional, which is
    // undefined when it is empty.
    ASSERT_TRUE(calc.clipboard.has_value());
    EXPECT_EQ(*calc.clipboard, AnsiString("5"));
    CurrencyString = savedCurrency;
}

TEST(CalcEngineTest, ExponentTextsCannotEndTheProgram) {
    // A recalled exponent number takes no digits; two backspaces leave "1E".
    Calculator calc;
    calc.engine.SetMemory(1e20);
    calc.Type("r");
    EXPECT_EQ(calc.engine.Text(), AnsiString("1E20"));
    // Appending the digit would turn 1E20 into 1E205, another number altogether, so it must be
    // ignored.
    calc.Type("5");
    EXPECT_EQ(calc.engine.Text(), AnsiString("1E20"));
    calc.Type("bb");
    EXPECT_EQ(calc.engine.Text(), AnsiString("1E"));
    // An operator needs the display as a number, and "1E" is not one. The conversion's failure has
    // to end in the error state and not as an exception leaving the key.
    EXPECT_NO_THROW(calc.Type("+"));
    EXPECT_EQ(calc.engine.Status(), ux::csError);
    calc.Type("C2+2=");
    EXPECT_EQ(calc.engine.Text(), AnsiString("4"));
}

TEST(CalcEngineTest, KeysOfTheButtons) {
    struct Case {
        char key;
        int index;
    };
    // Several characters may share one index: the point and the comma give 11, = and Return give
    // 19, c and Escape give 21. A character without a key gives -1. CalculatorTest expects the
    // same numbers as the buttons' tags.
    const Case cases[] = {{'0', 0}, {'9', 9},  {'_', 10}, {'.', 11}, {',', 11}, {'/', 12}, {'*', 13},
                          {'-', 14}, {'+', 15}, {'q', 16}, {'Q', 16}, {'%', 17}, {'r', 18}, {'=', 19},
                          {13, 19},  {8, 20},   {'c', 21}, {27, 21},  {'x', -1}, {'M', -1}};
    // The cast to int prints control characters such as 13 and 27 as numbers in a failure message.
    for (const Case& c : cases) EXPECT_EQ(CalcEngine::KeyIndex(c.key), c.index) << int(c.key);
}

}  // namespace calc_engine_test
