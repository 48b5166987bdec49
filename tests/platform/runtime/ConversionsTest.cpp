/*
 * Pins how numbers are read from text and written to it, mostly with tables of cases run through
 * one loop that prints the text of a failing case. Reading is checked three ways: the raising
 * functions, their variants with a default, and an extended reader that reports success as a bool.
 * Writing covers the general, fixed, currency, exponent, hexadecimal and Pascal forms. Separators
 * and currency symbols are global settings, so tests that change them rely on the fixture to put
 * them back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/ExtendedConversions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/SysUtils.h"
#include "support/NonFiniteDoubles.h"

namespace {

// Restores the layer's settings after a test changed them.
class ConversionsTest : public ::testing::Test {
protected:
    // The settings are shared by the whole process. Without the reset, the ';' separator or the
    // EUR symbol of one test would show up in the results of the next.
    void TearDown() override { ResetFormatSettings(); }
};

}  // namespace

TEST_F(ConversionsTest, StrToIntAcceptsDecimalAndHexadecimal) {
    struct Case { const char* text; int value; };
    // Hexadecimal digits are taken as a 32-bit pattern, so $FFFFFFFF is -1, and a sign is applied
    // afterwards, so -$10 is -16. Leading blanks and tabs are skipped.
    const Case good[] = {
        {"0", 0}, {"42", 42}, {"-17", -17}, {"+5", 5}, {"  12", 12}, {"\t7", 7},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"$FF", 255}, {"$ff", 255},
        {"0x1A", 26}, {"$FFFFFFFF", -1}, {"-$10", -16}, {"007", 7},
    };
    for (const Case& c : good) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;

    // A trailing blank is refused although a leading one is not. The two long decimal numbers lie
    // just one outside the 32-bit range, and $1FFFFFFFF needs 33 bits.
    const char* bad[] = {"", " ", "12 ", "12x", "x12", "1.5", "2147483648", "-2147483649",
                         "$", "$1FFFFFFFF", "0x", "--1", "+", "1e3", "4,5"};
    for (const char* text : bad) {
        EXPECT_THROW(StrToInt(text), EConvertError) << text;
        // None of the texts stands for -99, so getting it back proves that the default was used.
        EXPECT_EQ(StrToIntDef(text, -99), -99) << text;
    }
    try {
        StrToInt("12x");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'12x' is not a valid integer value");
    }
    // The digits of the smallest value do not fit as a positive number, so the sign must be
    // considered in the range check. The same digits without the minus are refused below.
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
}

TEST_F(ConversionsTest, StrToFloatAcceptsPointAndCommaAsDecimalMark) {
    struct Case { const char* text; double value; };
    // Unlike integers, floats may have blanks on both sides. A value too small for a double
    // becomes 0 (1e-400), whereas one too large is refused (1e999 below).
    const Case good[] = {
        {"4,5", 4.5}, {"4.5", 4.5}, {" 0,5 ", 0.5}, {"-1.25", -1.25}, {"+3", 3}, {"1e3", 1000},
        {"1,5E-2", 0.015}, {"2.E+2", 200}, {".5", 0.5}, {",25", 0.25}, {"7.", 7}, {"1e-400", 0},
        {"123456789012345678", 123456789012345678.0},
    };
    for (const Case& c : good) EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;

    // A second decimal mark is refused even if it is the other character, as in "1,2.3". The C
    // library's strtod would accept "nan", "inf" and "0x10", but here they are errors.
    const char* bad[] = {"", "   ", ".", "abc", "4,5,0", "4.5.0", "1,2.3", "1e", "1e+", "e5",
                         "4 5", "nan", "inf", "0x10", "1e999", "4.5kW", "--1"};
    for (const char* text : bad) {
        EXPECT_THROW(StrToFloat(text), EConvertError) << text;
        EXPECT_EQ(StrToFloatDef(text, -1.5), -1.5) << text;
    }
    try {
        StrToFloat("4.5kW");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'4.5kW' is not a valid floating point value");
    }
}

// The extended reading takes the same texts and refuses the same ones, but holds the
// range of an 80-bit extended: beyond a double is a value, beyond the extended is not.
TEST_F(ConversionsTest, TryStrToExtendedReadsTheExtendedRange) {
    struct Case { const char* text; long double value; };
    // 2E308 is above the largest double, about 1.8E308, but well inside the extended range. The
    // literals need a long double wider than a double.
    const Case good[] = {{"4,5", 4.5L}, {" -1.25 ", -1.25L}, {"2E308", 2e308L}, {"-1e4000", -1e4000L},
                         {"1e-5000", 0}, {"0.1", 0.1L}};
    for (const Case& c : good) {
        long double v = -7;
        EXPECT_TRUE(TryStrToExtended(c.text, v)) << c.text;
        // The comparison is exact, so 0.1 must not pass through a double on the way: 0.1 and 0.1L
        // are different values.
        EXPECT_EQ(v, c.value) << c.text;
    }
    for (const char* text : {"", "abc", "4.5kW", "nan", "inf", "1e5000", "-1e5000"}) {
        // A start value that no case yields, so an output the function did not write can be
        // recognised.
        long double v = -7;
        EXPECT_FALSE(TryStrToExtended(text, v)) << text;
        EXPECT_EQ(v, -7) << text << ": left as it was";
    }
}

TEST_F(ConversionsTest, StrToFloatFollowsTheLayerSeparator) {
    DecimalSeparator = ';';  // an odd separator shows it is read from the setting
    EXPECT_DOUBLE_EQ(StrToFloat("2;5"), 2.5);
    // The comma stays valid for reading whatever the setting says; writing uses the setting alone.
    EXPECT_DOUBLE_EQ(StrToFloat("2,5"), 2.5);
    EXPECT_EQ(FloatToStr(2.5), "2;5");
}

TEST_F(ConversionsTest, FloatToStrGeneralFormWith15Digits) {
    struct Case { double value; const char* text; };
    // Rounding to 15 significant digits hides binary noise: 0.1 + 0.2 is 0.30000000000000004 and
    // gives "0.3". A number with more than 15 integer digits turns to the exponent form, and so
    // does one below 0.0001. Minus zero loses its sign.
    const Case cases[] = {
        {4.5, "4.5"}, {0.1, "0.1"}, {1e20, "1E20"}, {-1e20, "-1E20"}, {0, "0"}, {-0.0, "0"},
        {100, "100"}, {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
        {0.0001, "0.0001"}, {0.00001, "1E-5"}, {0.000123, "0.000123"}, {1.5e-7, "1.5E-7"},
        {123456789012345.0, "123456789012345"}, {1234567890123456.0, "1.23456789012346E15"},
        {1e15, "1E15"}, {999999999999999.0, "999999999999999"}, {0.1 + 0.2, "0.3"},
        {1.005, "1.005"}, {-273.15, "-273.15"}, {9.9999999999999999, "10"},
        {kNaN, "NAN"}, {kInf, "INF"}, {-kInf, "-INF"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
}

TEST_F(ConversionsTest, FloatToStrFFormats) {
    struct Case { double value; TFloatFormat format; int precision; int digits; const char* text; };
    // Precision counts significant digits and is applied before the decimals: 1234.5678 with
    // precision 4 becomes 1235 and is then padded to "1235.00". For ffExponent and ffGeneral the
    // digits argument is the least number of exponent digits, so 1E20 with 3 gives "1E020".
    // ffGeneral uses an exponent once the integer part needs more digits than the precision
    // allows.
    const Case cases[] = {
        {3.14159, ffFixed, 15, 2, "3.14"},
        {0.125, ffFixed, 15, 2, "0.13"},         // halves go away from zero
        {-0.125, ffFixed, 15, 2, "-0.13"},
        {2.5, ffFixed, 15, 0, "3"},
        {-0.001, ffFixed, 15, 2, "0.00"},        // no sign on a rounded zero
        {0.006, ffFixed, 15, 2, "0.01"},
        {99.996, ffFixed, 15, 2, "100.00"},
        {1.5, ffFixed, 18, 4, "1.5000"},
        {0.1, ffFixed, 18, 3, "0.100"},
        {1234.5678, ffFixed, 4, 2, "1235.00"},   // precision limits the significant digits
        {1e20, ffFixed, 15, 2, "1E20"},          // too wide for the precision
        {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
        {-999.5, ffNumber, 15, 0, "-1,000"},
        {12.5, ffCurrency, 15, 2, "$12.50"},
        {-12.5, ffCurrency, 15, 2, "($12.50)"},
        {1234.5, ffExponent, 4, 2, "1.235E+03"},
        {0.000123, ffExponent, 3, 0, "1.23E-4"},
        {0, ffExponent, 3, 2, "0.00E+00"},
        {1234.5, ffGeneral, 3, 0, "1.23E3"},
        {1234.5, ffGeneral, 4, 0, "1235"},
        {0.5, ffGeneral, 2, 0, "0.5"},
        {1e20, ffGeneral, 15, 3, "1E020"},
        {kNaN, ffFixed, 15, 2, "NAN"},
        {-kInf, ffNumber, 15, 2, "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text) << c.text;
}

TEST_F(ConversionsTest, CurrencySettings) {
    CurrencyString = "EUR";
    // Format 3 puts the symbol after the amount with a space between. Negative format 8 does the
    // same and leads with a minus instead of using brackets.
    CurrencyFormat = 3;
    NegCurrFormat = 8;
    EXPECT_EQ(FloatToStrF(1500, ffCurrency, 15, 2), "1,500.00 EUR");
    EXPECT_EQ(FloatToStrF(-2, ffCurrency, 15, 1), "-2.0 EUR");
}

TEST_F(ConversionsTest, IntToStrAndIntToHex) {
    EXPECT_EQ(IntToStr(-5), "-5");
    // The cast comes before the shift, because shifting a 32-bit int by 40 is undefined.
    EXPECT_EQ(IntToStr(static_cast<std::int64_t>(1) << 40), "1099511627776");
    EXPECT_EQ(IntToStr(4000000000u), "4000000000");
    EXPECT_EQ(IntToHex(255, 1), "FF");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0, 0), "0");
    // The type of the argument decides how many digits a negative number has: 8 for 32 bits and 16
    // for 64. The second argument is only a minimum and never cuts digits off.
    EXPECT_EQ(IntToHex(-1, 1), "FFFFFFFF");
    EXPECT_EQ(IntToHex(static_cast<std::int64_t>(-1), 1), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(static_cast<std::int64_t>(0x1234567890), 2), "1234567890");
}

TEST_F(ConversionsTest, PascalStrFixedAndScientific) {
    struct Case { double x; int width; int decimals; const char* text; };
    // Decimals of -1 select the scientific form. The sign place, first digit, point and four-digit
    // exponent take 9 characters, so width 15 leaves 6 decimals. At least one decimal is kept, so
    // width 4 overflows to 10 characters. In the fixed form too, width only pads.
    const Case cases[] = {
        {3.14159, 8, 2, "    3.14"},
        {-3.14159, 1, 3, "-3.142"},
        {2.5, 3, 0, "  3"},
        {1234.5, 15, -1, " 1.234500E+0003"},      // width 15: 7 significant digits
        {-0.00012345, 13, -1, "-1.2345E-0004"},
        {2.0 / 3, 4, -1, " 6.7E-0001"},           // at least two significant digits
        {0, 10, -1, " 0.0E+0000"},
        {1e300, 14, -1, " 1.00000E+0300"},
    };
    for (const Case& c : cases) EXPECT_EQ(Str(c.x, c.width, c.decimals), c.text) << c.text;
    EXPECT_EQ(Str(42, 5), "   42");
    EXPECT_EQ(Str(-42, 1), "-42");
}
