// The vectors' text files: the written form, round trips, the load rules, and a
// table of damaged files that are refused without touching the vector.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/IntVector.h"
#include "numerics/Vector.h"

namespace vector_file_test {

// Googletest builds a new fixture object for each test, so each one works in its own temporary
// folder and no file passes from one test to another.
class VectorFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array;
        // `dir_` is taken from it only after the call has succeeded.
        char pattern[] = "/tmp/dyno_vecfile_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    AnsiString Path(const char* name) const { return AnsiString((dir_ / name).string()); }
    // Binary mode keeps the "\r\n" line ends visible to the comparisons. A file that cannot be
    // opened reads as an empty string.
    std::string Read(const AnsiString& path) const {
        std::ifstream in(path.str(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const AnsiString& path, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the next load. Earlier contents are replaced.
        std::ofstream(path.str(), std::ios::binary) << text;
    }

    std::filesystem::path dir_;
};

TEST_F(VectorFiles, WrittenFormAndPrecisions) {
    TVector v(nullptr);
    v.Resize(3);
    v.SetVal(1, 1.5);
    v.SetVal(2, -2);
    v.SetVal(3, 1.0 / 3);
    const AnsiString name = Path("v.txt");
    struct {
        int precision;
        std::string third;
    } const cases[] = {
        {3, "0.333"},
        {0, "0"},
        {-3, "0.33"},  // below -2 counts as 2
    };
    for (const auto& c : cases) {
        // The range 5 to 1 is reversed and reaches past the three elements; the header "1 3" shows
        // it ordered and clamped.
        ASSERT_TRUE(v.StoreOnFile(5, 1, c.precision, name));
        const std::string text = Read(name);
        EXPECT_EQ(text.substr(0, 5), "1 3\r\n");
        // The line ends on both sides force a match of the whole line, so "0" cannot be found
        // inside "0.333".
        EXPECT_NE(text.find("\r\n" + c.third + "\r\n"), std::string::npos) << c.precision << ": " << text;
    }
    ASSERT_TRUE(v.StoreOnFile(1, 3, 20, name));
    const std::string twenty = Read(name);
    ASSERT_TRUE(v.StoreOnFile(1, 3, 25, name));
    EXPECT_EQ(Read(name), twenty) << "above 20 counts as 20";
    ASSERT_TRUE(v.StoreOnFile(1, 3, 3, name));
    EXPECT_EQ(Read(name), "1 3\r\n1.500\r\n-2.000\r\n0.333\r\n");
    for (int p : {-1, -2}) {
        ASSERT_TRUE(v.StoreOnFile(2, 2, p, name));
        const std::string text = Read(name);
        // This cuts off the five characters of the header "2 2\r\n" and the closing "\r\n", seven
        // in total, which leaves the one number with its padding.
        const std::string line = text.substr(5, text.size() - 7);
        EXPECT_EQ(line.size(), p == -1 ? 13u : 26u) << line;
    }

    TIntVector n(nullptr);
    n.Resize(2);
    n.SetVal(1, 7);
    n.SetVal(2, -3);
    ASSERT_TRUE(n.StoreOnFile(1, 2, name));
    EXPECT_EQ(Read(name), "1 2\r\n7\r\n-3\r\n");
}

TEST_F(VectorFiles, RoundTripsKeepEveryValue) {
    TVector v(nullptr), back(nullptr);
    const std::vector<double> values{0.0, -1.25e-300, 6.02214076e23, 1.0 / 3, -7.5};
    v.Resize(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) v.SetVal(static_cast<int>(i + 1), values[i]);
    const AnsiString name = Path("round.txt");
    // Precision -2 matters here: written with fixed decimals, -1.25e-300 would come back as 0.
    ASSERT_TRUE(v.StoreOnFile(1, 5, -2, name));
    ASSERT_TRUE(back.LoadFromFile(name, true));
    ASSERT_EQ(back.NrOfElem(), 5);
    // The tolerance is relative to the value, so for the element 0.0 it is 0 and the match must be
    // exact.
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(back.GetVal(i), v.GetVal(i), std::abs(v.GetVal(i)) * 1e-15) << i;

    ASSERT_TRUE(v.StoreOnFile(2, 3, 20, name));
    back.Resize(5);
    back.Fill(9);
    ASSERT_TRUE(back.LoadFromFile(name, false));
    EXPECT_EQ(back.GetVal(1), 9) << "positions outside the file's range stay";
    EXPECT_EQ(back.GetVal(4), 9);
    // 1e9 looks wide, but against 6e23 it is a relative error of less than 2e-15.
    EXPECT_NEAR(back.GetVal(3), 6.02214076e23, 1e9);

    TIntVector n(nullptr);
    // 2.5 and 3.5 together tell the rounding rules apart: halves away from zero would give 3 and
    // 4, cutting off 2 and 3, ties to even 2 and 4.
    Write(name, "1 4\r\n2.5\r\n3.5\r\n-2.5\r\n1e3\r\n");
    ASSERT_TRUE(n.LoadFromFile(name, true));
    EXPECT_EQ(n.GetVal(1), 2) << "ties to even";
    EXPECT_EQ(n.GetVal(2), 4);
    EXPECT_EQ(n.GetVal(3), -2);
    EXPECT_EQ(n.GetVal(4), 1000);
}

// These failures are reported by a false result, unlike damaged contents, which throw
// EZelVectorError. The file written here also shows that bare "\n" line ends are accepted.
TEST_F(VectorFiles, LastBeyondTheVectorNeedsAdjustSize) {
    TVector v(nullptr);
    v.Resize(2);
    v.Fill(4);
    const AnsiString name = Path("long.txt");
    Write(name, "1 3\n1\n2\n3\n");
    int changes = 0;
    v.OnChange = [&](TObject*) { ++changes; };
    EXPECT_FALSE(v.LoadFromFile(name, false));
    EXPECT_EQ(v.NrOfElem(), 2);
    EXPECT_EQ(v.GetVal(1), 4);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(v.LoadFromFile(name, true));
    EXPECT_EQ(v.NrOfElem(), 3);
    EXPECT_EQ(v.GetVal(3), 3);
    EXPECT_FALSE(v.LoadFromFile(Path("missing.txt"), true));
    EXPECT_FALSE(v.LoadFromFile(AnsiString(dir_.string()), true)) << "a folder";
    // The failed loads allowed resizing, yet the size from the last good load must remain.
    EXPECT_EQ(v.NrOfElem(), 3);
    EXPECT_FALSE(v.StoreOnFile(1, 1, 2, Path("no/such/folder/v.txt")));
}

TEST_F(VectorFiles, DamagedFilesAreRefusedAndLeaveTheVectorAsItWas) {
    // Rows marked `intOnly` hold text that is valid for doubles, such as 3e10 or inf, so only the
    // integer vector has to refuse them. The row with 2147483647 announced elements and one
    // present must fail on the missing data; room for that many doubles would take about 16 GiB.
    struct {
        const char* what;
        std::string text;
        bool intOnly;
    } const cases[] = {
        {"empty file", "", false},
        {"one position only", "1\r\n", false},
        {"positions are no integers", "1.5 2\r\n1\r\n2\r\n", false},
        {"first position 0", "0 1\r\n1\r\n2\r\n", false},
        {"negative last", "1 -4\r\n", false},
        {"last before first", "3 2\r\n1\r\n", false},
        {"an element is text", "1 3\r\n1\r\nabc\r\n3\r\n", false},
        {"a number with trailing text", "1 2\r\n1\r\n2x\r\n", false},
        {"fewer elements than announced", "1 3\r\n1\r\n2\r\n", false},
        {"more text after the last", "1 2\r\n1\r\n2\r\n3\r\n", false},
        {"a huge count in a short file", "1 2147483647\r\n1\r\n", false},
        {"a count that overflows", "2147483647 2147483647\r\n", false},
        {"a position beyond the int range", "1 99999999999\r\n1\r\n", false},
        {"binary bytes", "1 2\r\n\x01\x02\x03\r\n\xff\r\n", false},
        {"an element beyond the integer range", "1 2\r\n1\r\n3e10\r\n", true},
        {"an infinite element", "1 1\r\ninf\r\n", true},
    };
    const AnsiString name = Path("bad.txt");
    for (const auto& c : cases) {
        Write(name, c.text);
        // New vectors for each row keep one row's outcome from influencing the next.
        TVector v(nullptr);
        TIntVector n(nullptr);
        v.SetName("V");
        v.Resize(4);
        v.Fill(8);
        n.Resize(4);
        n.Fill(8);
        int changes = 0;
        // The handlers are attached after Resize and Fill, whose own events would otherwise be
        // counted. Both vectors add to the same counter, so a single event from either one fails
        // the row.
        v.OnChange = n.OnChange = [&](TObject*) { ++changes; };
        if (!c.intOnly) {
            // A try block is used instead of EXPECT_THROW because the message is checked too:
            // rfind with start 0 tests for a prefix, and the text after it is left open.
            try {
                v.LoadFromFile(name, true);
                ADD_FAILURE() << c.what << ": accepted";
            } catch (const EZelVectorError& e) {
                EXPECT_EQ(std::string(e.what()).rfind("Component \"V\": damaged vector file", 0), 0u) << e.what();
            }
        }
        EXPECT_THROW(n.LoadFromFile(name, true), EZelVectorError) << c.what;
        EXPECT_EQ(v.NrOfElem(), 4) << c.what;
        EXPECT_EQ(n.NrOfElem(), 4) << c.what;
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(v.GetVal(i), 8) << c.what;
            EXPECT_EQ(n.GetVal(i), 8) << c.what;
        }
        EXPECT_EQ(changes, 0) << c.what;
    }
}

}  // namespace vector_file_test
