// The numbers of a spin edit: format, parse, limits and the key filter, by tables.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/runtime/FormatSettings.h"
#include "widgets/SpinValue.h"

namespace {

using ux::SpinNumberRules;

// The default limits are equal, 0 and 0, which means no limits; a table row names its limits only
// where they matter.
SpinNumberRules Rules(TValueType type, int decimals = 2, long double min = 0, long double max = 0) {
    SpinNumberRules r;
    r.valueType = type;
    r.decimals = decimals;
    r.minValue = min;
    r.maxValue = max;
    return r;
}

// In long double like the values under test, so that nothing passes through a double on the way.
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInf = std::numeric_limits<long double>::infinity();

// what describes the row and is printed when it fails.
struct FormatCase {
    const char* what;
    SpinNumberRules rules;
    long double value;
    const char* text;
};

TEST(SpinValueTest, FormatsByTypeAndLimits) {
    // The two kinds round differently: whole numbers go to the even neighbour (2.5 to 2), while
    // 2.25 with one decimal becomes 2.3. Limits apply before formatting, so infinity becomes 400
    // under a maximum of 400, but shows MinValue when there are no limits to hold it.
    const FormatCase cases[] = {
        {"no limits by default", Rules(vtInt), -5, "-5"},
        {"above the limit", Rules(vtInt, 2, 50, 400), 1000, "400"},
        {"below the limit", Rules(vtInt, 2, 50, 400), 10, "50"},
        {"ties to even down", Rules(vtInt), 2.5L, "2"},
        {"ties to even up", Rules(vtInt), 3.5L, "4"},
        {"negative tie", Rules(vtInt), -2.5L, "-2"},
        {"float with two places", Rules(vtFloat, 2), 1, "1.00"},
        {"float with no places", Rules(vtFloat, 0), 1, "1"},
        {"float rounds its places", Rules(vtFloat, 1), 2.25L, "2.3"},
        {"float held within limits", Rules(vtFloat, 2, 0.5L, 1.5L), 7, "1.50"},
        {"hexadecimal", Rules(vtHex), 255, "FF"},
        {"hexadecimal zero", Rules(vtHex), 0, "0"},
        {"beyond 32 bits", Rules(vtInt), 5000000000.0L, "5000000000"},
        {"negative hexadecimal in 64 bits", Rules(vtHex), -5, "FFFFFFFFFFFFFFFB"},
        {"beyond 64 bits holds at the top", Rules(vtInt), 1e30L, "9223372036854775807"},
        {"beyond 64 bits holds at the bottom", Rules(vtInt), -1e30L, "-9223372036854775808"},
        {"NaN shows MinValue", Rules(vtInt, 2, 50, 400), kNaN, "50"},
        {"NaN without limits", Rules(vtFloat, 2), kNaN, "0.00"},
        {"infinity held by the limit", Rules(vtInt, 2, 50, 400), kInf, "400"},
        {"infinity without limits shows MinValue", Rules(vtHex), -kInf, "0"},
        {"equal limits are no limits", Rules(vtInt, 2, 7, 7), 1000, "1000"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(ux::FormatSpinValue(c.rules, c.value), c.text) << c.what;
}

TEST(SpinValueTest, FloatUsesTheDecimalSeparator) {
    // A global setting, put back at the end of the test. The EXPECT checks do not leave the test
    // when they fail, so the reset is still reached.
    DecimalSeparator = ',';
    EXPECT_EQ(ux::FormatSpinValue(Rules(vtFloat, 2), 1), "1,00");
    EXPECT_EQ(ux::ParseSpinValue(Rules(vtFloat), "2,5"), 2.5L);
    ResetFormatSettings();
}

struct ParseCase {
    const char* what;
    SpinNumberRules rules;
    const char* text;
    long double value;
};

TEST(SpinValueTest, ParsesByTypeWithMinValueForBadText) {
    // Bad text gives MinValue, cut toward zero for the whole-number types (2.7 to 2, -2.7 to -2)
    // and kept whole for floats. Sixteen hexadecimal digits are read as a signed 64-bit pattern,
    // so FFFFFFFFFFFFFFFB is -5, while a written sign makes the text bad.
    const ParseCase cases[] = {
        {"integer", Rules(vtInt), "-17", -17},
        {"empty text", Rules(vtInt, 2, 50, 400), "", 50},
        {"letters", Rules(vtInt, 2, 50, 400), "abc", 50},
        {"integer truncates MinValue", Rules(vtInt, 2, 2.7L, 10), "x", 2},
        {"negative MinValue toward zero", Rules(vtHex, 2, -2.7L, 10), "x", -2},
        {"decimal text in an integer edit", Rules(vtInt, 2, 3, 9), "1.5", 3},
        {"no limits on reading", Rules(vtInt, 2, 50, 400), "1000", 1000},
        {"hexadecimal lower case", Rules(vtHex), "ff", 255},
        {"hexadecimal 64-bit pattern", Rules(vtHex), "FFFFFFFFFFFFFFFB", -5},
        {"hexadecimal beyond 32 bits", Rules(vtHex), "100000000", 4294967296.0L},
        {"hexadecimal with a sign", Rules(vtHex, 2, 1, 9), "-1", 1},
        {"integer beyond 32 bits", Rules(vtInt), "5000000000", 5000000000.0L},
        {"integer beyond 64 bits", Rules(vtInt, 2, -1, 1), "99999999999999999999", -1},
        {"float", Rules(vtFloat), "1.25", 1.25L},
        {"float exponent", Rules(vtFloat), "1e3", 1000},
        {"float keeps MinValue's fraction", Rules(vtFloat, 2, 2.7L, 5), "?", 2.7L},
        {"float NaN text", Rules(vtFloat, 2, 1, 5), "NAN", 1},
        // The value is an 80-bit extended: texts beyond a double read as themselves.
        {"float beyond a double", Rules(vtFloat), "2E308", 2e308L},
        {"float far beyond a double", Rules(vtFloat, 2, 1, 5), "-1E4000", -1e4000L},
        {"float beyond the extended range", Rules(vtFloat, 2, 1, 5), "1E5000", 1},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(ux::ParseSpinValue(c.rules, c.text), c.value) << c.what;
}

TEST(SpinValueTest, EveryShownValueReadsBack) {
    // One set of rules for each type, and one with limits that most of the larger values exceed.
    const SpinNumberRules kinds[] = {Rules(vtInt), Rules(vtHex), Rules(vtFloat, 3), Rules(vtInt, 2, -100, 100)};
    const long double values[] = {0, 1, -1, 2.5L, -7.125L, 255, -255, 2147483648.0L, -2147483649.0L,
                                  5e12L, -4e15L, 9.2e18L, -9.2e18L, 1e30L, -1e30L, 2e308L, -1e4000L, kNaN, kInf};
    for (const SpinNumberRules& rules : kinds)
        for (long double v : values) {
            const AnsiString shown = ux::FormatSpinValue(rules, v);
            const long double read = ux::ParseSpinValue(rules, shown);
            // Compares texts, since showing a value may already have changed it: 1e30 as an
            // integer is shown as 9223372036854775807, and that text must come back unchanged.
            EXPECT_EQ(ux::FormatSpinValue(rules, read), shown) << "type " << rules.valueType << ", value " << v;
            // Floats are left out because their decimals round the value. The bound of 9e18 stays
            // below the end of the 64-bit range, about 9.22e18, where values are held instead of
            // rounded.
            if (rules.valueType != vtFloat && std::isfinite(v) && std::fabs(v) < 9e18L) {
                // The expected number is the value after the limits, rounded with ties to even:
                // 2.5 reads back as 2, and 255 under limits of -100 and 100 as 100.
                EXPECT_EQ(read, std::nearbyintl(ux::CheckSpinValue(rules, v))) << shown;
            }
        }
}

// Callers that work in doubles get a value beyond a double held at its ends.
TEST(SpinValueTest, AsADoubleHoldsAtTheEndsOfItsRange) {
    constexpr double kMax = std::numeric_limits<double>::max();
    const struct {
        long double value;
        // Too large a value stops at the largest double with its sign kept, and one too small for
        // a double becomes 0.
        double asDouble;
    } cases[] = {{2e308L, kMax}, {-1e4000L, -kMax}, {-2.5L, -2.5}, {1e-4000L, 0}, {kInf, kMax}};
    for (const auto& c : cases) EXPECT_EQ(ux::SpinValueAsDouble(c.value), c.asDouble) << c.asDouble;
    // NaN is unequal even to itself, so it cannot be a row in the table above.
    EXPECT_TRUE(std::isnan(ux::SpinValueAsDouble(kNaN)));
}

TEST(SpinValueTest, RoundingAndIncrements) {
    EXPECT_EQ(ux::RoundToInt64(kNaN), 0);
    EXPECT_EQ(ux::RoundToInt64(kInf), INT64_MAX);
    EXPECT_EQ(ux::RoundToInt64(-kInf), INT64_MIN);
    EXPECT_EQ(ux::RoundToInt64(0.5L), 0);
    EXPECT_EQ(ux::RoundToInt64(1.5L), 2);
    // This is 2^53 + 1; a detour through double would give 9007199254740992.
    EXPECT_EQ(ux::RoundToInt64(9007199254740993.0L), 9007199254740993LL) << "beyond double precision";
    // An increment that rounds to 0 would make steps that go nowhere, so it becomes 1.
    EXPECT_EQ(ux::IntegerIncrement(0.1L), 1);
    EXPECT_EQ(ux::IntegerIncrement(0.5L), 1) << "rounds to 0, so 1";
    EXPECT_EQ(ux::IntegerIncrement(2.5L), 2);
    EXPECT_EQ(ux::IntegerIncrement(250), 250);
    // A negative increment keeps its sign and is rounded like the others.
    EXPECT_EQ(ux::IntegerIncrement(-3.7L), -4);
}

// text is what the edit already holds when the key arrives; it matters for the separator and the
// exponent, of which a float takes one each.
struct KeyCase {
    TValueType type;
    bool editorEnabled;
    const char* text;
    char key;
    bool valid;
};

TEST(SpinValueTest, KeyFilter) {
    // With the editor disabled, Backspace is refused because it would edit the text, while Return
    // and Ctrl+V (0x16) pass the filter as control keys.
    const KeyCase cases[] = {
        {vtInt, true, "", '7', true},
        {vtInt, true, "12", '-', true},  // signs anywhere: keys are judged one by one
        {vtInt, true, "12", '+', true},
        {vtInt, true, "1", 'a', false},
        {vtInt, true, "1", '.', false},
        {vtInt, true, "1", 'E', false},
        {vtInt, true, "1", ' ', false},
        {vtInt, true, "1", '\b', true},
        {vtInt, true, "1", '\r', true},
        {vtInt, true, "1", '\xE9', false},
        {vtFloat, true, "1", '.', true},
        {vtFloat, true, "1.5", '.', false},  // a second separator
        {vtFloat, true, "1.5", 'e', true},
        {vtFloat, true, "1e5", 'E', false},  // a second exponent
        {vtFloat, true, "1E5", 'e', false},
        {vtFloat, true, "1", ',', false},   // not the separator of this locale
        {vtHex, true, "", 'F', true},
        {vtHex, true, "", 'a', true},
        {vtHex, true, "", 'g', false},
        {vtHex, true, "", '.', false},
        {vtInt, false, "1", '5', false},     // editor disabled: nothing printable
        {vtInt, false, "1", '\b', false},    // nor backspace
        {vtInt, false, "1", '\r', true},     // other control keys pass
        {vtInt, false, "1", '\x16', true},
    };
    // char may be signed, so the key goes through unsigned char to be printed as its code: 0xE9
    // appears as 233 and not as a negative number.
    for (const KeyCase& c : cases)
        EXPECT_EQ(ux::IsValidSpinChar(c.type, c.editorEnabled, c.text, c.key), c.valid)
            << "type " << c.type << ", text '" << c.text << "', key " << int(static_cast<unsigned char>(c.key));
}

TEST(SpinValueTest, KeyFilterFollowsTheLocaleSeparator) {
    DecimalSeparator = ',';
    // Only the current separator counts: with a comma set, the first comma is taken, a second is
    // refused, and the point is refused as any other wrong character.
    EXPECT_TRUE(ux::IsValidSpinChar(vtFloat, true, "1", ','));
    EXPECT_FALSE(ux::IsValidSpinChar(vtFloat, true, "1,5", ','));
    EXPECT_FALSE(ux::IsValidSpinChar(vtFloat, true, "1", '.'));
    ResetFormatSettings();
}

}  // namespace
