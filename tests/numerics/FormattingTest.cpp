// Number, angle and time texts by tables, including the field widths and values that
// once overran a buffer or never ended.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "numerics/NumberFormatting.h"
#include "numerics/StringFormatting.h"

namespace {

// Compares the texts that the number, angle and time functions return with tables of expected
// ones. Each table is a list of rows passed to ExpectTexts, and a row's text is computed while the
// list is built, before any comparison. A failing row is told by its description and does not stop
// the rows after it. Besides ordinary values the tables hold NaN, infinities, the smallest and
// largest int, and widths far beyond any real field.
struct TextCase {
    const char* what;
    AnsiString got;
    const char* expected;
};

// Some rows take c_str() of a temporary string. Those temporaries live until the call's full
// expression ends, so such a list must be written inside the call, not stored in a variable first.
void ExpectTexts(std::initializer_list<TextCase> cases) {
    for (const auto& c : cases) EXPECT_EQ(std::string(c.got.c_str()), c.expected) << c.what;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(Strff, FixedScientificAndZeroFilledFields) {
    // A negative width asks for zero filling; negative decimals choose the scientific form, -2
    // with a two-digit exponent and -1 with four digits. An exponent that does not fit fills the
    // field with asterisks. 1234.5 lies exactly between 1.234 and 1.235 and goes up.
    ExpectTexts({
        {"fixed in a wider field", strff(1234.5, 10, 2), "   1234.50"},
        {"zero-filled negative keeps its sign in front", strff(-1.5, -8, 2), "-0001.50"},
        {"zero-filled positive", strff(1.5, -6, 2), "001.50"},
        {"zero in a one-character field", strff(0, 1, 0), "0"},
        {"too narrow a field grows", strff(123456.789, 3, 1), "123456.8"},
        {"two-digit exponent in ten characters", strff(1234.5, 10, -2), " 1.235E+03"},
        {"negative, two-digit exponent", strff(-0.000125, 10, -2), "-1.250E-04"},
        {"three-digit exponent does not fit", strff(1e123, 10, -2), "**********"},
        {"four-digit exponent of a tiny value", strff(1e-300, 10, -2), "**********"},
        {"four-digit exponent form", strff(1234.5, 12, -1), " 1.235E+0003"},
        {"NaN is a word, not a loop", strff(kNaN, 6, 2), "   NAN"},
        {"infinity in the exponent form", strff(-kInf, 10, -2), "        -INF"},
        {"NaN zero-filled", strff(kNaN, -5, 1), "00NAN"},
    });
}

TEST(Strff, WidthsAreHeldWithoutOverrunningAnything) {
    EXPECT_EQ(strff(1.0, 100000, 2).Length(), 255);
    // The smallest int has no positive counterpart, so the width must be limited without simply
    // negating it.
    EXPECT_EQ(strff(1.0, std::numeric_limits<int>::min(), 2).Length(), 255);
    EXPECT_EQ(strff(1.0, std::numeric_limits<int>::max(), -2).Length(), 255);
    // 301 digits, the point and 18 decimals make 320: the limit of 255 holds for the padding, not
    // for the number.
    EXPECT_EQ(strff(1e300, 4, 18).Length(), 320);  // the number still prints in full
}

TEST(Strff, ForcedPlusSign) {
    // The sign takes the last blank or the first filling zero, so the width stays; only a text
    // without either grows by one character.
    ExpectTexts({
        {"blank before the number becomes +", strffForcePlus(1.5, 6, 2), " +1.50"},
        {"zero-filled keeps its width", strffForcePlus(1.5, -6, 2), "+01.50"},
        {"no room: + put in front", strffForcePlus(0.5, 1, 2), "+0.50"},
        {"negative unchanged", strffForcePlus(-0.5, 6, 2), " -0.50"},
    });
}

TEST(FormatData, FixedWhereNineDigitsShowTheValue) {
    // Scientific texts are six characters wider than asked: width 12 gives 18, width 4 gives 10.
    // 0.5 with 0 decimals goes that way because a fixed text would lose the value.
    ExpectTexts({
        {"largest with 0 decimals is fixed", FormatData(999999999, 12, 0), "   999999999"},
        {"1e9 is scientific in width + 6", FormatData(1000000000, 12, 0), " 1.00000000000E+09"},
        {"zero is fixed", FormatData(0, 8, 3), "   0.000"},
        {"0.5 with 0 decimals is scientific", FormatData(0.5, 4, 0), " 5.000E-01"},
        {"decimals outside 0..8 are scientific", FormatData(1.5, 4, 9), " 1.500E+00"},
    });
}

TEST(BoolAndTimeTexts, Tables) {
    ExpectTexts({
        {"mode 0", BoolToStr(true, 0), "TRUE"},   {"mode 1", BoolToStr(false, 1), "F"},
        {"mode 2", BoolToStr(true, 2), ".T."},    {"mode 3", BoolToStr(false, 3), "0"},
        {"mode 4", BoolToStr(true, 4), "-1"},     {"mode 5", BoolToStr(false, 5), "00"},
        {"mode 9", BoolToStr(false, 9), "FALSE"},
    });
    // 18429.25 seconds after midnight.
    const double t = 5 * 3600 + 7 * 60 + 9.25;
    // Only format 0 shows the fraction, and the others cut it off. An unknown format gives an
    // empty text, whereas an unknown BoolToStr mode above falls back to the words of mode 0. Hours
    // are held at 65535.
    ExpectTexts({
        {"format 0", TimeString(t, 0), "05:07:09.25"},
        {"format 1", TimeString(t, 1), "05:07:09"},
        {"format 2", TimeString(t, 2), " 5h07"},
        {"format 3", TimeString(t, 3), " 5h07'09\""},
        {"format 4", TimeString(t, 4), "05:07"},
        {"format 5", TimeString(t, 5), " 5:07a"},
        {"format 5 afternoon", TimeString(13 * 3600 + 60, 5), " 1:01p"},
        {"format 5 midnight", TimeString(60, 5), "12:01a"},
        {"format 6", TimeString(t, 6), ""},
        {"negative counts as 0", TimeString(-3, 1), "00:00:00"},
        {"100 hours print in full", TimeString(360000, 4), "100:00"},
        {"NaN counts as 0", TimeString(kNaN, 1), "00:00:00"},
        {"beyond the hour count: held", TimeString(1e300, 4), "65535:59"},
    });
}

TEST(NumberTexts, DigitsRadixAndRoman) {
    // The second argument counts digits without the sign. Too few keep the lowest digits, so 123
    // in 2 gives "23", and 0 still gives one digit: 8 is octal 10, hence "0". Filling stops at the
    // digits of a 32-bit value: 8 in hex, 32 in binary.
    ExpectTexts({
        {"Decimal(-42, 5)", Decimal(-42, 5), "-00042"},
        {"Decimal(123, 2)", Decimal(123, 2), "23"},
        {"Decimal(7, 0)", Decimal(7, 0), "7"},
        {"Decimal(INT_MIN, 10)", Decimal(std::numeric_limits<int>::min(), 10), "-2147483648"},
        {"Hex(255, 4)", Hex(255, 4), "00FF"},
        {"Hex(-1, 12)", Hex(-1, 12), "FFFFFFFF"},
        {"Octal(8, 0)", Octal(8, 0), "0"},
        {"Octal(-1, 11)", Octal(-1, 11), "37777777777"},
        {"Bin(5, 4)", Bin(5, 4), "0101"},
        {"Bin(-1, 40)", Bin(-1, 40), std::string(32, '1').c_str()},
        {"Roman(1994)", Roman(1994), "MCMXCIV"},
        {"Roman(4000)", Roman(4000), "MMMM"},
        {"Roman(0)", Roman(0), ""},
        {"Roman(30000)", Roman(30000), ""},
    });
}

TEST(NumberTexts, ScientificWithAMantissaBelowOne) {
    // The mantissa starts with "0.", so the exponent is one higher than usual: 1234.56 is 0.123456
    // times 10 to the 4th. A width too small for the digits asked is exceeded, as 8 is by three
    // digits.
    ExpectTexts({
        {"1234.56, 4 digits", MakeEFormat(1234.56, 12, 4), "  0.1235E+04"},
        {"-0.00123, 3 digits", MakeEFormat(-0.00123, 8, 3), "-0.123E-02"},
        {"zero", MakeEFormat(0, 8, 3), " 0.000E+00"},
        {"digits clamped to 2", MakeEFormat(5, 8, 0), " 0.50E+01"},
        {"an exponent beyond 99 keeps all its digits", MakeEFormat(2e123, 8, 3), " 0.200E+124"},
        {"NaN", MakeEFormat(kNaN, 8, 3), "     NAN"},
    });
    ExpectTexts({
        {"strf fixed", strf(3.14159, 6, 2), "  3.14"},
        {"strf two-digit exponent", strf(3.14159, 9, -2), " 3.14E+00"},
    });
}

TEST(NumberTexts, Angles) {
    // The degree sign is a single byte in the program's text, not the two bytes of UTF-8.
    const std::string deg(1, static_cast<char>(0xB0));
    // For -1.75 the minutes come from the size of the fraction, 0.75 * 60 = 45, and carry no sign
    // of their own. The numeric form holds the decimals to 8 although 20 are asked for.
    ExpectTexts({
        {"degrees", DegreeToStr(12.5, dfDeg, 2), ("12.50" + deg).c_str()},
        {"degrees and minutes", DegreeToStr(12.5, dfDegMin, 1), ("12" + deg + " 30.0'").c_str()},
        {"degrees, minutes, seconds", DegreeToStr(12.5, dfDegMinSec, 0), ("12" + deg + " 30'   0\"").c_str()},
        {"negative angle keeps the sign on the degrees", DegreeToStr(-1.75, dfDegMin, 0),
         ("-1" + deg + "  45'").c_str()},
        {"numeric", DegreeToStr(12.5, dfNumeric, 20), "12.50000000"},
        {"NaN", DegreeToStr(kNaN, dfDeg, 1), ("NAN" + deg).c_str()},
    });
}

}  // namespace
