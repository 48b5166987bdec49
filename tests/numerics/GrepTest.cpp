// The regular-expression component: compiling by tables of patterns, searching by
// tables of texts, random patterns checked against the standard library's engine,
// and patterns whose backtracking would never end.
#include <memory>
#include <random>
#include <regex>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/runtime/Published.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Variants.h"
#include "numerics/Grep.h"
#include "numerics/ZelError.h"

namespace {

// Exercises a regular-expression component in two stages: SetRegExp turns a pattern into tokens
// counted from 1, then MatchString searches a text and reports a 1-based start and an inclusive
// end. RunOf and GrepSetMark read a token's character buffer, which holds either a run starting at
// index 1 or a table with one mark per character. Compile errors are kept as codes while stopping
// on errors is off and thrown as EZelStringlError while it is on. The later tests compare random
// patterns with std::regex and limit backtracking through SetStepLimit.
std::string RunOf(const TGrepToken& t) { return std::string(t.Chars + 1, t.Count > 0 ? t.Count : 0); }
// A set's mark of a character: '*' member, ' ' not.
char GrepSetMark(const TGrepToken& t, unsigned char c) { return t.Chars[c]; }

// Stopping on errors is off, so Compile can hand back a code instead of throwing. The name set
// here appears in the message that the step limit test compares.
struct Grep {
    TGrep grep{nullptr};
    Grep() { grep.SetName("Grep1"); grep.SetStopOnError(false); }
    int Compile(const char* pattern) { grep.SetRegExp(pattern); return grep.CompileResult(); }
};

TEST(Grep, CompilesRunsRepetitionsAndSets) {
    Grep g;
    ASSERT_EQ(g.Compile("abc*"), 0);
    // A repetition binds to the last character only, so the run is split: "ab" stays a plain token
    // and "c" gets its own.
    ASSERT_EQ(g.grep.TokenCount(), 2);
    EXPECT_EQ(g.grep.GetRegExpToken(1).Act, taNormal);
    EXPECT_EQ(RunOf(g.grep.GetRegExpToken(1)), "ab");
    EXPECT_EQ(g.grep.GetRegExpToken(2).Act, taMult0);
    EXPECT_EQ(RunOf(g.grep.GetRegExpToken(2)), "c");

    ASSERT_EQ(g.Compile("(abc)*"), 0);
    // A group keeps its run together, so the repetition covers all three characters in one token.
    ASSERT_EQ(g.grep.TokenCount(), 1);
    EXPECT_EQ(g.grep.GetRegExpToken(1).Act, taMult0);
    EXPECT_EQ(RunOf(g.grep.GetRegExpToken(1)), "abc");

    ASSERT_EQ(g.Compile("[^a-c]+.?"), 0);
    const TGrepToken set = g.grep.GetRegExpToken(1);
    EXPECT_EQ(set.Act, taMult1);
    // Count -1 marks a token that holds a set, and the marks are then indexed by character. RunOf
    // treats such a count as an empty run.
    EXPECT_EQ(set.Count, -1);
    EXPECT_EQ(GrepSetMark(set, 'a'), ' ');
    EXPECT_EQ(GrepSetMark(set, 'c'), ' ');
    EXPECT_EQ(GrepSetMark(set, 'd'), '*');
    EXPECT_EQ(g.grep.GetRegExpToken(2).Act, taOpti);
    // Count 0 stands for any character, the "(anychar)" of the printed listing.
    EXPECT_EQ(g.grep.GetRegExpToken(2).Count, 0);
    EXPECT_EQ(g.grep.GetRegExpToken(99).Act, taOpti) << "the index is held to the tokens in use";

    // Without the C++ escapes the pattern is x\#41\\#41. The first \#41 becomes the character
    // 0x41, A; the doubled backslash becomes a plain one, so the #41 after it stays as text.
    ASSERT_EQ(g.Compile("x\\#41\\\\#41"), 0) << "a hex escape, and one whose backslash is quoted";
    EXPECT_EQ(RunOf(g.grep.GetRegExpToken(1)), "xA\\#41");
    ASSERT_EQ(g.Compile("[z-a\\]]"), 0) << "a reversed range and a quoted bracket";
    EXPECT_EQ(GrepSetMark(g.grep.GetRegExpToken(1), 'm'), '*');
    EXPECT_EQ(GrepSetMark(g.grep.GetRegExpToken(1), ']'), '*');
}

TEST(Grep, ReportsEachSyntaxErrorByCode) {
    // The codes group by kind: 2 for a ^ away from the start, 3 for a $ before the end, 4 for an
    // empty set, 5 for a ^ further inside a set, 6 for an unopened ], 7 for a misplaced -, 8 for
    // an unopened ) and 9 for a repetition with nothing to repeat.
    const struct {
        const char* pattern;
        int code;
    } cases[] = {
        {"*a", 1},  {"$", 1},    {"a^", 2},  {"(a^)", 2}, {"a$b", 3},   {"[]", 4},  {"[a^b]", 5},
        {"a]", 6},  {"[-a]", 7}, {"[a]-", 7}, {"a)", 8},  {")", 8},    {"a**", 9}, {"^*", 9},
        {"()*", 9}, {"[^-a]", 7},
    };
    // One object compiles all the patterns, so a code must not survive into the next compilation;
    // the 0 for "[abc" comes right after a 7.
    Grep g;
    for (const auto& c : cases) EXPECT_EQ(g.Compile(c.pattern), c.code) << c.pattern;
    EXPECT_EQ(g.Compile("[abc"), 0) << "a set left open keeps its members";
}

TEST(Grep, PatternsBeyondTheTokenArrayAreRefused) {
    Grep g;
    std::string many;
    // A letter and a dot cannot share a token, so 70 pairs would need 140 tokens where 64 fit.
    for (int i = 0; i < 70; ++i) many += "a.";
    EXPECT_EQ(g.Compile(many.c_str()), GrepErrorTooLong);
    EXPECT_EQ(g.grep.TokenCount(), 64);
    // A single run is limited too, whether plain or in a group: 255 characters compile, 256 do
    // not.
    EXPECT_EQ(g.Compile(std::string(256, 'x').c_str()), GrepErrorTooLong);
    EXPECT_EQ(g.Compile(("(" + std::string(300, 'x') + ")").c_str()), GrepErrorTooLong);
    EXPECT_EQ(g.Compile(std::string(255, 'x').c_str()), 0);
}

TEST(Grep, PublishedPropertiesCompileByName) {
    const TClassInfo* info = GetClass("TGrep");
    ASSERT_NE(info, nullptr);
    std::unique_ptr<TComponent> object(info->Create(nullptr));
    auto* grep = dynamic_cast<TGrep*>(object.get());
    ASSERT_NE(grep, nullptr);
    // The published default is to stop on errors, so the bad pattern below throws until the
    // property is switched off.
    EXPECT_TRUE(grep->StopOnError());
    EXPECT_EQ(grep->SearchStartPos(), 1);
    SetPropValue(grep, "RegExp", Variant(AnsiString("ab+")));
    EXPECT_EQ(grep->TokenCount(), 2);
    EXPECT_THROW(SetPropValue(grep, "RegExp", Variant(AnsiString("a]"))), EZelStringlError);
    SetPropValue(grep, "StopOnError", Variant(false));
    // The same pattern now passes through the property without an exception and leaves its code in
    // CompileResult.
    SetPropValue(grep, "RegExp", Variant(AnsiString("a]")));
    EXPECT_EQ(grep->CompileResult(), 6);
}

TEST(Grep, StopOnErrorRaisesTheCompileError) {
    TGrep grep(nullptr);
    grep.SetName("Grep1");
    try {
        grep.SetRegExp("a)");
        // FAIL returns from the test at once, so the part after the catch runs only if the error
        // was raised.
        FAIL() << "no error raised";
    } catch (const EZelStringlError& e) {
        EXPECT_EQ(e.Message.str(),
                  "Component \"Grep1\": error in regular expression - mismatch of group brackets");
    }
    grep.SetStopOnError(false);
    grep.SetRegExp("a)");
    EXPECT_EQ(grep.CompileResult(), 8);
}

// Positions count from 1 and end is inclusive, so an empty match has end = start - 1, such as 1
// and 0 for "a*" on an empty text. start and end are not compared when found is false.
struct MatchCase {
    const char* pattern;
    const char* text;
    int startPos;
    bool found;
    int start, end;
};

TEST(Grep, SearchesByTable) {
    // Some rows pin behaviour that differs from common engines. "x.*y" stops at the first y,
    // because a repetition with more behind it takes as little as it can. A lone "a*" covers the
    // whole of "bbb". "a?$" on "ab" finds the empty match behind the last character when started
    // at 2, but not when started at 1.
    const MatchCase cases[] = {
        {"[a-c]x", "zzbx", 1, true, 3, 4},
        {"[^a-c]", "abc", 1, false, 0, 0},
        {"^ab", "abc", 2, false, 0, 0},
        {"^ab", "abc", 1, true, 1, 2},
        {"ab$", "xab", 1, true, 2, 3},
        {"ab$", "abx", 1, false, 0, 0},
        {"a.*$", "abc", 1, true, 1, 3},
        {"a*", "", 1, true, 1, 0},
        {"a*", "bbb", 1, true, 1, 3},
        {"a*", "bbb", 9, false, 0, 0},
        {"x[0-9]*", "x123", 1, true, 1, 4},
        {"x.*y", "x1y2y", 1, true, 1, 3},
        {"x.+", "ax", 1, false, 0, 0},
        {"(ab)+c", "xababc", 1, true, 2, 6},
        {"ab?", "xab", 1, true, 2, 3},
        {"b", "abcb", 3, true, 4, 4},
        {"b*c?", "abc", 9, false, 0, 0},
        {"a?$", "ab", 2, true, 3, 2},
        {"a?$", "ab", 1, false, 0, 0},
    };
    for (const auto& c : cases) {
        // A new object for each row keeps the start position of one case out of the next.
        Grep g;
        ASSERT_EQ(g.Compile(c.pattern), 0) << c.pattern;
        g.grep.SetSearchStartPos(c.startPos);
        int pos = -1;
        EXPECT_EQ(g.grep.MatchString(c.text, pos), c.found) << c.pattern << " in " << c.text;
        if (c.found) {
            EXPECT_EQ(pos, c.start) << c.pattern << " in " << c.text;
            EXPECT_EQ(g.grep.MatchStart(), c.start) << c.pattern;
            EXPECT_EQ(g.grep.MatchEnd(), c.end) << c.pattern << " in " << c.text;
        }
    }
}

TEST(Grep, IgnoreCaseLowersPatternTextAndHexEscapes) {
    Grep g;
    g.grep.SetRegExp("ABC");
    // Set after the pattern, so the switch has to reach a pattern that was already given and not
    // just later ones.
    g.grep.SetIgnoreCase(true);
    int pos = 0;
    EXPECT_TRUE(g.grep.MatchString("xAbcx", pos));
    EXPECT_EQ(pos, 2);
    // The escape yields a capital B, so lowering has to happen after the escape is decoded,
    // otherwise "xbC" would not match.
    g.grep.SetRegExp("\\#42c");  // "Bc"
    EXPECT_TRUE(g.grep.MatchString("xbC", pos));
}

TEST(Grep, ListsTheTokens) {
    Grep g;
    g.Compile("ab*[xy].?");
    // The process id keeps parallel runs from sharing a file, and the umlaut checks that a name
    // beyond ASCII reaches the file system and back.
    const AnsiString file =
        AnsiString(::testing::TempDir().c_str()) + "grep-wörk-" + AnsiString(static_cast<int>(::getpid())) + ".txt";
    g.grep.PrintRegExp(file);
    // Reading the raw bytes keeps the CR LF line ends visible to the comparison.
    TMemoryStream m;
    m.LoadFromFile(file);
    // Token names are right-aligned to nine characters, and the last line gives the compile result
    // in words.
    EXPECT_EQ(std::string(static_cast<const char*>(m.Memory()), m.Size()),
              " taNormal: a\r\n  taMult0: (string) b\r\n    taSet: xy\r\n   taOpti: (anychar) \r\nno errors\r\n");
}

// ---- against the standard library's engine ----------------------------------

// A random pattern over the letters a, b, c in both spellings: ours, and
// ECMAScript's, where every repetition but the last token's is lazy.
struct RandomPattern {
    std::string ours, theirs;
};

RandomPattern MakePattern(std::mt19937& rng) {
    // Taking the remainder directly makes the choice depend on the generator alone; the output of
    // the standard distributions may differ between libraries.
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    struct Element {
        std::string ours, theirs;
        char rep;
    };
    std::vector<Element> elements;
    const int count = 1 + pick(5);
    for (int i = 0; i < count; ++i) {
        static const char* const atoms[][2] = {{"a", "a"},     {"b", "b"},         {"c", "c"},
                                               {".", "."},     {"[ab]", "[ab]"},   {"[^a]", "[^a]"},
                                               {"[a-b]", "[a-b]"}, {"(ab)", "(?:ab)"}, {"(ca)", "(?:ca)"}};
        const auto& a = atoms[pick(9)];
        // Two of the five entries are 0, so about 40 percent of the elements carry no repetition.
        const char reps[] = {0, 0, '*', '+', '?'};
        elements.push_back({a[0], a[1], reps[pick(5)]});
    }
    const bool bol = pick(4) == 0, eol = pick(4) == 0;
    if (!bol && elements[0].rep != 0) elements[0].rep = 0;  // a pattern may not start with one
    RandomPattern p;
    if (bol) p.ours = p.theirs = "^";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        p.ours += e.ours;
        p.theirs += e.theirs;
        if (e.rep != 0) {
            p.ours += e.rep;
            p.theirs += e.rep;
            // TGrep ends a repetition early when something follows it, a closing $ included, and
            // runs on only in last place. So a* before b is written a*?b for ECMAScript, while a
            // final a* stays greedy in both.
            if (i + 1 < elements.size() || eol) p.theirs += '?';
        }
    }
    if (eol) p.ours += "$", p.theirs += "$";
    return p;
}

TEST(Grep, AgreesWithTheStandardEngineOnRandomPatterns) {
    std::mt19937 rng(20261212);
    int compared = 0;
    for (int round = 0; round < 3000; ++round) {
        const RandomPattern p = MakePattern(rng);
        Grep g;
        ASSERT_EQ(g.Compile(p.ours.c_str()), 0) << p.ours;
        // Such a token takes the whole text even without a fitting letter, as "a*" on "bbb" does
        // in the table above, so std::regex could not agree.
        if (g.grep.TokenCount() == 1 && g.grep.GetRegExpToken(1).Act == taMult0) continue;  // matches all
        const std::regex oracle(p.theirs, std::regex::ECMAScript);
        for (int k = 0; k < 5; ++k) {
            std::string text;
            const int length = static_cast<int>(rng() % 10);
            for (int i = 0; i < length; ++i) text += "abc"[rng() % 3];
            std::smatch m;
            bool expected = std::regex_search(text, m, oracle);
            // The search starts at the text's characters and at the one after its
            // first start; a match that could only begin behind the last character
            // of a longer text is not looked for.
            if (expected && length >= 2 && m.position(0) == length) expected = false;
            int pos = 0;
            const bool found = g.grep.MatchString(text.c_str(), pos);
            ASSERT_EQ(found, expected) << p.ours << " (" << p.theirs << ") in \"" << text << '"';
            if (found) {
                EXPECT_EQ(pos, m.position(0) + 1) << p.ours << " in \"" << text << '"';
                // The shift to 1-based positions and the inclusive end cancel out: offset 2 with
                // length 3 covers characters 3 to 5, and 2 + 3 = 5.
                EXPECT_EQ(g.grep.MatchEnd(), m.position(0) + m.length(0)) << p.ours << " in \"" << text << '"';
            }
            ++compared;
        }
    }
    // Skipped rounds must not hollow out the test. At five texts a round, more than 10000
    // comparisons means that over 2000 of the 3000 rounds were compared.
    EXPECT_GT(compared, 10000);
}

// ---- backtracking that would never end ----------------------------------------------

TEST(Grep, PathologicalPatternsEndWithinABound) {
    // Without remembering failed positions these take longer than anyone waits.
    const char* const patterns[] = {"a*a*a*a*a*a*a*a*a*a*a*a*b", ".*.*.*.*.*.*.*.*x", "(aa)*(aa)*(aa)*(aa)*(aa)*(aa)*b",
                                    "a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?aaaaaaaaaaaaaaaaaaaaaaaaab",
                                    "c.*y"};
    for (const char* pattern : patterns) {
        Grep g;
        ASSERT_EQ(g.Compile(pattern), 0);
        // Going past the limit throws, which would fail the test. "c.*y" shows why one start at a
        // time is not enough: each of the 20000 c's would scan to the end, about 200 million steps
        // in total against 5 million allowed.
        g.grep.SetStepLimit(5'000'000);
        int pos = 0;
        EXPECT_FALSE(g.grep.MatchString(std::string(20000, 'a') + std::string(20000, 'c'), pos)) << pattern;
    }
    // A new object, so this long match runs under the default step limit.
    Grep g;
    g.Compile("a*b");
    int pos = 0;
    EXPECT_TRUE(g.grep.MatchString(std::string(100000, 'a') + "b", pos));
    EXPECT_EQ(pos, 1);
}

TEST(Grep, SearchBeyondTheStepLimitRaisesTheComponentsError) {
    Grep g;
    // The text holds no b and has three times as many characters as the limit has steps, so the
    // search cannot finish within it.
    ASSERT_EQ(g.Compile("a*a*b"), 0);
    g.grep.SetStepLimit(1000);
    int pos = 0;
    try {
        g.grep.MatchString(std::string(3000, 'a'), pos);
        ADD_FAILURE() << "ended without the error";
    } catch (const EZelStringlError& e) {
        EXPECT_EQ(e.Message.str(),
                  "Component \"Grep1\": regular expression needs too many steps of backtracking on this text");
    }
}

}  // namespace
