// The reading of the numbers the operator types into the program's boxes: the whole
// text or a refusal naming the box.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/runtime/SysUtils.h"
#include "state/TextNumbers.h"

using namespace state;

namespace {

// The message of the refusal `read` raises, or "" when it reads.
template <typename Read>
std::string RefusalOf(Read read) {
    try {
        read();
    } catch (const EConvertError& error) {
        return error.Message.c_str();
    }
    return "";
}

// What the operator types into a box: the comma is a decimal mark as the point is,
// and a text that is not wholly a number is refused with a message naming the box
// and its text, never read in part.
TEST(FieldNumber, ReadsTheWholeTextWithEitherDecimalMarkOrNamesTheBox) {
    const struct {
        const char* text;
        double value;
    } read[] = {
        {"2,5", 2.5},     {"2.5", 2.5},     {"1e3", 1000.0},     {"  3 ", 3.0},
        {"-0,68", -0.68}, {"+14,3", 14.3},  {"1,5E-2", 0.015},   {"1e-400", 0.0},
    };
    for (const auto& c : read) EXPECT_DOUBLE_EQ(FieldNumber(c.text, "Factor of channel 1"), c.value) << c.text;
    const struct {
        const char* text;
        const char* said;
    } refused[] = {
        {"", "which is no number"},        {"   ", "which is no number"},     {"abc", "which is no number"},
        {"2,5,1", "which is no number"},   {"2.5.1", "which is no number"},   {"1.5 bar", "which is no number"},
        {"inf", "which is no number"},     {"nan", "which is no number"},     {"0x1A", "which is no number"},
        {"1e", "which is no number"},      {"1e400", "a number too large"},  {"-1e400", "a number too large"},
    };
    for (const auto& c : refused) {
        const std::string said = RefusalOf([&] { FieldNumber(c.text, "Factor of channel 1"); });
        EXPECT_EQ(said.rfind(std::string("Factor of channel 1 holds \"") + c.text + "\", ", 0), 0u) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    // A box that may stay empty reads 0 when blank, and refuses what is no number.
    EXPECT_EQ(FieldNumber("", "Pressure", Blank::IsZero), 0.0);
    EXPECT_EQ(FieldNumber(" \t", "Pressure", Blank::IsZero), 0.0);
    EXPECT_EQ(FieldNumber("1013,5", "Pressure", Blank::IsZero), 1013.5);
    EXPECT_THROW(FieldNumber("1013 mbar", "Pressure", Blank::IsZero), EConvertError);
}

TEST(FieldWholeNumber, TakesWholeNumbersInRangeAndRefusesFractions) {
    const struct {
        const char* text;
        std::int32_t value;
    } read[] = {{"150", 150}, {"150,0", 150}, {"1e3", 1000}, {" -20 ", -20}, {"0", 0}};
    for (const auto& c : read) EXPECT_EQ(FieldWholeNumber(c.text, "Rpm redline", -100, 30000), c.value) << c.text;
    const struct {
        const char* text;
        const char* said;
    } refused[] = {
        {"2,5", "which is no whole number"},  {"abc", "which is no whole number"},
        {"", "which is no whole number"},     {"12 rpm", "which is no whole number"},
        {"30001", "outside the range of -100 to 30000"}, {"-101", "outside the range of -100 to 30000"},
        {"1e400", "outside the range of -100 to 30000"},
    };
    for (const auto& c : refused) {
        const std::string said = RefusalOf([&] { FieldWholeNumber(c.text, "Rpm redline", -100, 30000); });
        EXPECT_EQ(said.rfind(std::string("Rpm redline holds \"") + c.text + "\", ", 0), 0u) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    EXPECT_EQ(FieldWholeNumber(" ", "Rpm redline", 0, 10, Blank::IsZero), 0);
}

}  // namespace
