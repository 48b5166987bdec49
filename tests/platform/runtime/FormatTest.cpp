/*
 * Pins a Pascal-style Format function: which text each specifier gives, how width, precision and
 * argument indexes act on it, and which combinations raise EConvertError. The first three tests
 * cover integers, floats and text; the last collects the refusals in a table. Decimal and currency
 * signs come from global settings, which the fixture resets after each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/runtime/Format.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/SysUtils.h"

namespace {

class FormatTest : public ::testing::Test {
protected:
    void TearDown() override { ResetFormatSettings(); }
};

// An unscoped enum, used to show that %d takes an enumerator as its number.
enum TestMode { tmFirst, tmSecond };

}  // namespace

TEST_F(FormatTest, IntegerSpecifiers) {
    EXPECT_EQ(Format("%d", 42), "42");
    EXPECT_EQ(Format("%d", -42), "-42");
    EXPECT_EQ(Format("%5d|%-5d|", 42, 42), "   42|42   |");
    EXPECT_EQ(Format("%.3d", 7), "007");
    // Precision is the least number of digits, and the minus sign does not count as one.
    EXPECT_EQ(Format("%.3d", -7), "-007");
    EXPECT_EQ(Format("%.1d of %.1d", 1, 3), "1 of 3");
    EXPECT_EQ(Format("%*d", 4, 5), "   5");
    // A negative width taken from an argument means left alignment, the same as a '-' in the
    // format.
    EXPECT_EQ(Format("%*d", -4, 5), "5   ");
    // The widest field allowed; 100001 is refused in the last test.
    EXPECT_EQ(Format("%*d", 100000, 5).Length(), 100000);
    EXPECT_EQ(Format("%-*d|", -3, 5), "5  |");
    // A negative precision counts as none given.
    EXPECT_EQ(Format("%.*d", -3, 5), "5");
    EXPECT_EQ(Format("%u", -1), "4294967295");
    EXPECT_EQ(Format("%x", 255), "FF");
    EXPECT_EQ(Format("%.4x", 255), "00FF");
    EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
    EXPECT_EQ(Format("%d", static_cast<unsigned char>(200)), "200");
    EXPECT_EQ(Format("%d", tmSecond), "1");
    EXPECT_EQ(Format("%d", 9000000000LL), "9000000000");
}

TEST_F(FormatTest, FloatSpecifiers) {
    EXPECT_EQ(Format("%f", 1.0), "1.00");
    EXPECT_EQ(Format("%.2f", 3.14159), "3.14");
    EXPECT_EQ(Format("%5.1f", 3.14159), "  3.1");
    EXPECT_EQ(Format("%-6.1f|", -3.14159), "-3.1  |");
    EXPECT_EQ(Format("%.0f", 2.5), "3");
    EXPECT_EQ(Format("%.2f", 5), "5.00");    // an integer where a float is expected
    // Without a precision, %e shows 15 significant digits. The exponent has at least three digits.
    EXPECT_EQ(Format("%e", 1234.5), "1.23450000000000E+003");
    // Precision counts all significant digits here, not decimals, so 3 gives "1.23".
    EXPECT_EQ(Format("%.3e", -0.00012345), "-1.23E-004");
    EXPECT_EQ(Format("%g", 0.1), "0.1");
    EXPECT_EQ(Format("%g", 1e20), "1E20");
    EXPECT_EQ(Format("%.3g", 1234.5), "1.23E3");
    EXPECT_EQ(Format("%n", 1234567.891), "1,234,567.89");
    EXPECT_EQ(Format("%.0n", 1234567.891), "1,234,568");
    EXPECT_EQ(Format("%m", 12.5), "$12.50");
    DecimalSeparator = ',';
    EXPECT_EQ(Format("%.1f kW", 4.5), "4,5 kW");
}

TEST_F(FormatTest, TextSpecifiersAndIndexes) {
    const AnsiString company("Bench & Co");
    EXPECT_EQ(Format("Measured by %s tel.%s on the bench.", company, "555-1"),
              "Measured by Bench & Co tel.555-1 on the bench.");
    EXPECT_EQ(Format("%-6s|%6s|", "ab", std::string("cd")), "ab    |    cd|");
    // For text, precision is a maximum and cuts off the rest.
    EXPECT_EQ(Format("%.3s", "abcdef"), "abc");
    // A null character pointer formats as empty text.
    EXPECT_EQ(Format("%s%s", 'x', static_cast<const char*>(nullptr)), "x");
    EXPECT_EQ(Format("(%dx%d)", 1024, 768), "(1024x768)");
    // An index also moves the position for what follows: %1:s takes "b", %0:s takes "a", and the
    // plain %s goes on with argument 1, "b" again.
    EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b");
    EXPECT_EQ(Format("100%% %s", "load"), "100% load");
    EXPECT_EQ(Format("Item%d", 0), "Item0");
    EXPECT_EQ(Format("no specifiers"), "no specifiers");
    EXPECT_EQ(Format("%p", reinterpret_cast<const void*>(0xABC)), "00000ABC");
}

TEST_F(FormatTest, MismatchesAndMissingArgumentsRaise) {
    // A lambda without captures converts to a plain function pointer, so each call can sit in the
    // table and run inside EXPECT_THROW.
    struct Case { std::string name; void (*call)(); };
    // An integer is accepted for %f, but a float is not accepted for %d. The star numbers must be
    // checked at full width: (1LL << 32) + 5 cut to 32 bits would be a harmless 5, and 4294967295u
    // would turn into -1. INT_MIN has no positive counterpart in 32 bits, so it cannot simply be
    // negated for left alignment.
    const Case cases[] = {
        {"%d with a float", [] { Format("%d", 1.5); }},
        {"%d with text", [] { Format("%d", "12"); }},
        {"%s with a number", [] { Format("%s", 12); }},
        {"%f with text", [] { Format("%f", "1.5"); }},
        {"missing argument", [] { Format("%d %d", 1); }},
        {"unknown type", [] { Format("%k", 1); }},
        {"cut off", [] { Format("%5", 1); }},
        {"index beyond", [] { Format("%3:d", 1); }},
        {"star with text", [] { Format("%*d", "x", 1); }},
        // '*' numbers are held to the digit widths' limit, before anything is allocated.
        {"star width beyond the limit", [] { Format("%*d", 100001, 1); }},
        {"star width at INT_MAX", [] { Format("%*d", INT_MAX, 1); }},
        {"star width at INT_MIN", [] { Format("%*d", INT_MIN, 1); }},
        {"star width beyond 32 bits", [] { Format("%*d", (1LL << 32) + 5, 1); }},
        {"unsigned star width", [] { Format("%*d", 4294967295u, 1); }},
        {"star precision beyond the limit", [] { Format("%.*f", 2000000000, 1.5); }},
        {"star precision beyond 32 bits", [] { Format("%.*s", -(1LL << 40), "text"); }},
        {"digit width beyond the limit", [] { Format("%100001d", 1); }},
    };
    for (const Case& c : cases) EXPECT_THROW(c.call(), EConvertError) << c.name;
    try {
        Format("%d", "x");
        FAIL();
    } catch (const EConvertError& e) {
        // The message quotes the whole format string, which tells the caller which call went
        // wrong.
        EXPECT_EQ(e.Message, "Format '%d' invalid or incompatible with argument");
    }
}
