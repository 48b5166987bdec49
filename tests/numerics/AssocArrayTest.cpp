// The associative array and the number scanner it reads texts with.
#include <gtest/gtest.h>

#include "numerics/AssocArray.h"
#include "numerics/NumberScanner.h"

namespace {

// Runs a table of texts through ScanFPNum, checking both the number and the place where scanning
// ended, and then takes TAssocArray through key case, removal, growth and typed lookup. Entries
// are reached by key through Resolve or by an index counted from 1 through GetKeys and GetValues.
// The last test joins the two halves: texts such as "12,5 kg" give the same number through
// ResolveAsNumber as in the scanner's table.
TEST(NumberScanner, TableOfTexts) {
    const struct {
        const char* text;
        bool allowExp;
        // Chooses the decimal sign: for "12,5" mode 1 stops at the comma and gives 12, while mode
        // 2 gives 12.5. Mode 3 accepts the point as well as the comma.
        int mode;
        double value;
        int endPos;  // where P ends
    } cases[] = {
        {"12.", true, 1, 12.0, 4},
        {"1.5.2", true, 1, 0.0, 4},
        {"1.5.2", true, 3, 0.0, 4},
        {"1..2", true, 1, 0.0, 3},
        {"1..2", false, 3, 0.0, 3},
        {"1.5x", true, 1, 1.5, 4},
        {"  -3.5E2", true, 1, -350.0, 9},
        {"1E99999", true, 1, 1.7e308, 8},
        {"-1E99999", true, 1, -1.7e308, 9},
        {"1E-99999", true, 1, 0.0, 9},
        {"12,5 kg", true, 3, 12.5, 5},
        {"12,5", true, 1, 12.0, 3},
        {"12,5", true, 2, 12.5, 5},
        {"3e2", false, 1, 3.0, 2},
        {"3e2", true, 1, 300.0, 4},
        {"+.5;", true, 3, 0.5, 4},
        {"abc", true, 3, 0.0, 1},
        {"", true, 3, 0.0, 1},
        {"- 5", true, 3, 0.0, 2},
        {"5E", true, 3, 0.0, 3},
        {"5E+", true, 3, 0.0, 4},
    };
    for (const auto& c : cases) {
        // Positions count from 1 and end on the first character not used: "1.5x" stops at 4, on
        // the x. A second point makes the value 0 and leaves the position on that point, 4 for
        // "1.5.2".
        int p = 1;
        EXPECT_EQ(zel::ScanFPNum(c.text, c.allowExp, c.mode, p), c.value) << c.text << " mode " << c.mode;
        EXPECT_EQ(p, c.endPos) << c.text << " mode " << c.mode;
    }
}

TEST(AssocArray, KeysFollowIgnoreCase) {
    TAssocArray a(nullptr);
    a.Add("Speed", 5);
    EXPECT_EQ(a.Resolve("SPEED").AsInteger(), 5);
    EXPECT_EQ(a.GetKeys(1), "speed");
    // The key differs only in case, so this replaces the value and adds no second entry.
    a.Add("SPEED", 6);
    EXPECT_EQ(a.NumEntries(), 1);
    EXPECT_EQ(a.Resolve("speed").AsInteger(), 6);
    TAssocArray exact(nullptr);
    exact.SetIgnoreCase(false);
    exact.Add("Speed", 5);
    EXPECT_TRUE(VarIsNull(exact.Resolve("speed")));
    EXPECT_EQ(exact.GetKeys(1), "Speed");
}

TEST(AssocArray, RemovalMovesTheLastEntryIntoTheGap) {
    TAssocArray a(nullptr);
    a.Add("one", 1);
    a.Add("two", 2);
    a.Add("three", 3);
    EXPECT_TRUE(a.Remove("ONE"));
    EXPECT_FALSE(a.Remove("one"));
    EXPECT_EQ(a.NumEntries(), 2);
    // Indexes do not survive a removal: 1 now names what was entry 3.
    EXPECT_EQ(a.GetKeys(1), "three");
    EXPECT_EQ(a.GetValues(1).AsInteger(), 3);
    // An index out of range gives an empty string, whereas Resolve gives Null for an absent key.
    EXPECT_EQ(a.GetValues(0).VarType(), varString);
    EXPECT_EQ(a.GetValues(0).AsString(), "");
    EXPECT_EQ(a.GetKeys(3), "");
    a.SetValues(5, 9);  // ignored
    a.SetKeys(2, "Renamed");
    EXPECT_EQ(a.GetKeys(2), "Renamed");
    EXPECT_EQ(a.Resolve("renamed").AsInteger(), 2);
}

TEST(AssocArray, GrowsByGranularityAndClearsBackToIt) {
    TAssocArray a(nullptr);
    a.SetGranularity(4);
    a.Clear();
    EXPECT_EQ(a.Capacity(), 4);
    for (int i = 0; i < 5; ++i) a.Add(AnsiString("k") + AnsiString(i), i);
    // The fifth entry does not fit into 4 places, and the capacity becomes 5 + 4 = 9.
    EXPECT_EQ(a.Capacity(), 9);
    EXPECT_EQ(a.Resolve("k4").AsInteger(), 4);
    a.Clear();
    EXPECT_EQ(a.NumEntries(), 0);
    EXPECT_EQ(a.Capacity(), 4);
    EXPECT_TRUE(VarIsNull(a.Resolve("k4")));
}

TEST(AssocArray, ResolveAsNumberAndAsStringByValueType) {
    TAssocArray a(nullptr);
    a.Add("int", 7);
    a.Add("dbl", 2.25);
    a.Add("byte", static_cast<unsigned char>(200));
    a.Add("text", "12,5 kg");
    a.Add("sci", "  -3.5E2");
    a.Add("huge", "1E99999");
    a.Add("words", "no digits");
    a.Add("flag", true);
    const struct {
        const char* key;
        double value;
    } cases[] = {{"int", 7}, {"dbl", 2.25}, {"byte", 200}, {"text", 12.5}, {"sci", -350},
                 {"huge", 1.7e308}, {"words", 0}, {"flag", 0}, {"absent", 0}};
    // Words without digits, a boolean and an absent key all give 0, so a result of 0 does not show
    // that the key exists.
    for (const auto& c : cases) EXPECT_EQ(a.ResolveAsNumber(c.key), c.value) << c.key;
    EXPECT_EQ(a.ResolveAsString("absent"), "");
    EXPECT_EQ(a.ResolveAsString("dbl"), "2.25");
    EXPECT_EQ(a.ResolveAsString("flag"), "True");
}

}  // namespace
