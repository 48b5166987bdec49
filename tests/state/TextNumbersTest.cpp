// The lenient number reading of the program's boxes: the leading number of a text,
// whatever follows it, 0 for a text without one, and limits for numbers too large.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>

#include "state/TextNumbers.h"

using namespace state;

namespace {

TEST(LeadingFloat, TakesOnlyTheLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double value;
    } const cases[] = {
        {"1013", 1013.0},       {"  -12.5 mbar", -12.5}, {"+3.", 3.0},         {".5", 0.5},
        {"2.5e3x", 2500.0},     {"7e", 7.0},             {"7e+", 7.0},         {"1,5", 1.0},
        {"", 0.0},              {"abc", 0.0},            {"-", 0.0},           {".", 0.0},
        // words and other notations are no decimal number
        {"inf", 0.0},           {"-infinity", 0.0},      {"nan", 0.0},         {"0x1A", 0.0},
        {"1e400", DBL_MAX},     {"-1e400", -DBL_MAX},    {"1e-400", 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(LeadingFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeadingInt, StopsAtTheFirstOtherCharacterAndHoldsTheLimits) {
    struct Case {
        const char* text;
        std::int32_t value;
    } const cases[] = {
        {" 42 rpm", 42}, {"-17", -17}, {"+8", 8}, {"x9", 0}, {"", 0}, {"0x1A", 0},
        {"99999999999999999999", INT32_MAX}, {"-99999999999999999999", INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(LeadingInt(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
