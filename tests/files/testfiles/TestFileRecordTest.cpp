// The record codec against golden members built from the record tables, the
// refusal of members of the wrong size, and the names and stamps around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/runtime/SysFiles.h"
#include "GoldenTestFiles.h"
#include "files/TestFileLoad.h"
#include "files/TestFileNames.h"
#include "files/TestFileRecord.h"

using namespace files;

namespace {

std::string Text(const state::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
state::Bytes BytesOf(const std::string& text) { return state::Bytes(text.begin(), text.end()); }

// The record the golden member of the layout stands for, filled field by field from
// the pattern.
std::unique_ptr<TestFileRecord> PatternRecord(TestFileLayout layout) {
    auto r = NewTestRecord();
    for (int f = 0; f < 6; ++f) std::strncpy(r->texts[f], golden::kHeaderTexts[f].text, golden::kHeaderTexts[f].width);
    if (layout != TestFileLayout::Z6p)
        for (int f = 0; f < 19; ++f)
            std::strncpy(r->texts[6 + f], golden::kEngineTexts[f].text, golden::kEngineTexts[f].width);
    for (int j = 0; j < 10; ++j) {
        r->headerWords[j] = golden::pattern::HeaderWord(j);
        r->headerValues[j] = golden::pattern::HeaderValue(j == 9 && layout == TestFileLayout::Z6p ? 8 : j);
    }
    r->pressure = golden::pattern::kPressure;
    r->temperature = golden::pattern::kTemperature;
    r->humidity = golden::pattern::kHumidity;
    if (layout == TestFileLayout::Z8e) {
        for (int k = 0; k < kStoredBrakeValues; ++k) {
            r->brakeSpeed[k] = golden::pattern::BrakeSpeed(k);
            r->brakeForce[k] = golden::pattern::BrakeForce(k);
            r->brakeSetPoint[k] = golden::pattern::BrakeSetPoint(k);
        }
        for (int k = 0; k < state::kBrakeSamples; ++k) {
            r->brakeFlags[k] = golden::pattern::BrakeFlag(k);
            for (int ch = 0; ch < 10; ++ch) r->brakeAnalog[ch][k] = golden::pattern::BrakeAnalog(ch, k);
        }
        return r;
    }
    r->correctionFactor = golden::pattern::kCorrection;
    for (int k = 0; k < state::kSlotSamples; ++k) {
        r->speedCounts[k] = golden::pattern::SpeedCount(k);
        r->rpmCounts[k] = golden::pattern::RpmCount(k);
    }
    for (int ch = 0; ch < 10; ++ch)
        for (int run = 0; run < 4; ++run)
            for (int i = 0; i < kStoredRunElements; ++i) r->runAnalog[ch][run][i] = golden::pattern::RunAnalog(ch, run, i);
    return r;
}

struct LayoutCase {
    TestFileLayout layout;
    std::string (*build)();
};

const LayoutCase kLayouts[] = {
    {TestFileLayout::Z8p, golden::BuildZ8pMember},
    {TestFileLayout::Z8e, golden::BuildZ8eMember},
    {TestFileLayout::Z6p, golden::BuildZ6pMember},
};

// Where a layout's first rpm ratio (run 1's) lies in its member.
std::size_t FirstRatioAt(TestFileLayout layout) {
    switch (layout) {
        case TestFileLayout::Z8e: return golden::kZ8eValues;
        case TestFileLayout::Z6p: return golden::kZ8pValues + 8;  // one element further on
        default: return golden::kZ8pValues;
    }
}

// The number of rpm ratios a layout holds: one per roller run, one of the brake test.
int RatioCount(TestFileLayout layout) { return layout == TestFileLayout::Z8e ? 1 : 4; }

void PutRatio(state::Bytes& member, TestFileLayout layout, int run, double ratio) {
    std::memcpy(member.data() + FirstRatioAt(layout) + 8 * static_cast<std::size_t>(run), &ratio, sizeof ratio);
}

TEST(TestFileRecord, GoldenMembersDecodeIntoEveryField) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(TestFileExtension(c.layout));
        auto decoded = NewTestRecord();
        DecodeTestRecord(BytesOf(c.build()), c.layout, *decoded);
        auto expected = PatternRecord(c.layout);
        EXPECT_EQ(std::memcmp(decoded.get(), expected.get(), sizeof(TestFileRecord)), 0);
        // Texts that fill their fields come back whole and stop at the field's end.
        EXPECT_EQ(RecordText(*decoded, stRemark1).Length(), 68);
        EXPECT_EQ(RecordText(*decoded, stOwner), golden::kHeaderTexts[stOwner].text);
        EXPECT_EQ(RecordText(*decoded, stRemark2), "Main jet 142, needle clip 3, fuel 98 oct, \xE6\xF8\xE5");
        if (c.layout != TestFileLayout::Z6p) {
            EXPECT_EQ(RecordText(*decoded, stIntake), "Twin 34 mm carbs, 110 mm stack");
            EXPECT_EQ(RecordText(*decoded, stInletValve), "26.5 mm inlet valves");
        }
    }
}

// The writer lays out the record byte for byte as the tables give it.
TEST(TestFileRecord, EncodedMembersAreTheGoldenBytes) {
    for (const LayoutCase& c : kLayouts) {
        if (c.layout == TestFileLayout::Z6p) continue;
        SCOPED_TRACE(TestFileExtension(c.layout));
        const std::string written = Text(EncodeTestRecord(*PatternRecord(c.layout), c.layout));
        const std::string golden = c.build();
        ASSERT_EQ(written.size(), golden.size());
        EXPECT_EQ(written.size(), TestRecordSize(c.layout));
        const auto differ = std::mismatch(written.begin(), written.end(), golden.begin());
        EXPECT_EQ(differ.first, written.end()) << "first differing byte at offset " << (differ.first - written.begin());
    }
}

// Any member decodes the same over any former record: the fields its layout does not
// carry come out as in a fresh record. A member of a written layout reads back to its
// own bytes through the writer (bytes without a zero, so no text ends early; the run
// blocks' odd words zero, as they carry nothing).
TEST(TestFileRecord, AnyMemberReadsBackToItsBytesOverAnyFormerRecord) {
    std::mt19937 random(46);
    std::uniform_int_distribution<int> nonZero(1, 255);
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(TestFileExtension(c.layout));
        state::Bytes member(TestRecordSize(c.layout));
        for (std::uint8_t& byte : member) byte = static_cast<std::uint8_t>(nonZero(random));
        if (c.layout == TestFileLayout::Z8p)
            for (std::size_t at = golden::kZ8pAnalog + 2; at < golden::kZ8pEngine; at += 4) member[at] = member[at + 1] = 0;
        for (int run = 0; run < RatioCount(c.layout); ++run) PutRatio(member, c.layout, run, 95.5 + run);  // else refused
        auto fresh = NewTestRecord();
        DecodeTestRecord(member, c.layout, *fresh);
        auto former = NewTestRecord();
        std::memset(static_cast<void*>(former.get()), 0x5A, sizeof(TestFileRecord));
        DecodeTestRecord(member, c.layout, *former);
        EXPECT_EQ(std::memcmp(former.get(), fresh.get(), sizeof(TestFileRecord)), 0);
        // Decoding the layout's fields alone gives them and the texts the same, and
        // leaves a field outside the layout as it was.
        auto partly = NewTestRecord();
        std::memset(static_cast<void*>(partly.get()), 0x5A, sizeof(TestFileRecord));
        DecodeLayoutFields(member, c.layout, *partly);
        EXPECT_EQ(std::memcmp(partly->texts, fresh->texts, sizeof fresh->texts), 0);
        EXPECT_EQ(std::memcmp(partly->headerValues, fresh->headerValues, sizeof fresh->headerValues), 0);
        const bool brake = c.layout == TestFileLayout::Z8e;
        const auto* kept = reinterpret_cast<const unsigned char*>(brake ? static_cast<void*>(partly->runAnalog)
                                                                        : static_cast<void*>(partly->brakeAnalog));
        EXPECT_EQ(kept[0], 0x5A);
        if (c.layout == TestFileLayout::Z6p) continue;  // read only
        EXPECT_EQ(EncodeTestRecord(*partly, c.layout), EncodeTestRecord(*fresh, c.layout));
        const state::Bytes written = EncodeTestRecord(*former, c.layout);
        ASSERT_EQ(written.size(), member.size());
        const auto differ = std::mismatch(written.begin(), written.end(), member.begin());
        EXPECT_EQ(differ.first, written.end()) << "first differing byte at offset " << (differ.first - written.begin());
    }
}

// Memory elements a0, a0, a1, a1, ... are stored as a0, 0, a0, 0, a1, 0, a1, 0, ...
// up to element 799; element 800 on is not in the file.
TEST(TestFileRecord, RunElementsAreStoredWithAZeroWordAfterEach) {
    auto r = NewTestRecord();
    for (int i = 0; i < kStoredRunElements; ++i) r->runAnalog[2][1][i] = static_cast<std::uint16_t>(100 + i / 2);
    const std::string bytes = Text(EncodeTestRecord(*r, TestFileLayout::Z8p));
    const std::size_t block = golden::kZ8pAnalog + (1 * 10 + 2) * 3200;
    const std::uint16_t expected[8] = {100, 0, 100, 0, 101, 0, 101, 0};
    for (int w = 0; w < 8; ++w) EXPECT_EQ(golden::ReadU16(bytes, block + 2 * w), expected[w]) << "word " << w;
    EXPECT_EQ(golden::ReadU16(bytes, block + 4 * 799), 100 + 799 / 2);
    EXPECT_EQ(golden::ReadU16(bytes, block + 3200), 0);  // the next block (run 1, channel 4)
}

TEST(TestFileRecord, OnlyTheWrittenLayoutsAreEncoded) {
    auto r = NewTestRecord();
    EXPECT_THROW(EncodeTestRecord(*r, TestFileLayout::Z6p), ETestFileError);
    EXPECT_THROW(EncodeTestRecord(*r, TestFileLayout::None), ETestFileError);
}

// A member of another size is refused with both sizes named, and the record keeps
// what it held.
TEST(TestFileRecord, MembersOfAnotherSizeAreRefusedAndLeaveTheRecord) {
    struct Case {
        const char* name;
        TestFileLayout layout;
        std::size_t size;
        const char* message;
    };
    const Case cases[] = {
        {"empty", TestFileLayout::Z8p, 0, "the test record has 0 bytes, a .z8p record has 180064 bytes"},
        {"short by one", TestFileLayout::Z8p, 180063, "the test record has 180063 bytes, a .z8p record has 180064 bytes"},
        {"one too many", TestFileLayout::Z8e, 340857, "the test record has 340857 bytes, a .z8e record has 340856 bytes"},
        {"brake record under a .z8p name", TestFileLayout::Z8p, 340856,
         "the test record has 340856 bytes, a .z8p record has 180064 bytes (it is the record of a .z8e file under "
         "a .z8p name)"},
        {"roller record under a .z6p name", TestFileLayout::Z6p, 180064,
         "the test record has 180064 bytes, a .z6p record has 211604 bytes (it is the record of a .z8p file under "
         "a .z6p name)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = PatternRecord(TestFileLayout::Z8p);
        const state::Bytes member(c.size, 0x5A);
        try {
            DecodeTestRecord(member, c.layout, *record);
            ADD_FAILURE() << "accepted";
        } catch (const ETestFileError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
        auto untouched = PatternRecord(TestFileLayout::Z8p);
        EXPECT_EQ(std::memcmp(record.get(), untouched.get(), sizeof(TestFileRecord)), 0);
    }
}

// A member whose rpm ratio is no number or beyond what an engine turns is refused,
// naming the run, and the record keeps what it held; the ends of the range are taken.
TEST(TestFileRecord, RpmRatiosOfNoNumberOrBeyondTheRangeAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double ratio;
        const char* refusal;  // nullptr: taken
    } cases[] = {
        {0.0, nullptr},
        {kMaxRpmRatio, nullptr},
        {1e300, "is 1E300 rpm per km/h, beyond 0 to 1000"},
        {kMaxRpmRatio * 1.001, "is 1001 rpm per km/h, beyond 0 to 1000"},
        {-0.5, "is -0.5 rpm per km/h, beyond 0 to 1000"},
        {nan, "is not a number"},
        {inf, "is not a number"},
        {-inf, "is not a number"},
    };
    for (const LayoutCase& layout : kLayouts)
        for (const auto& c : cases) {
            const int run = RatioCount(layout.layout) - 1;  // the last ratio the layout holds
            SCOPED_TRACE(std::string(TestFileExtension(layout.layout)) + " " + std::to_string(c.ratio));
            state::Bytes member = BytesOf(layout.build());
            PutRatio(member, layout.layout, run, c.ratio);
            auto record = PatternRecord(TestFileLayout::Z8p);
            for (bool alone : {false, true}) {
                try {
                    if (alone) DecodeLayoutFields(member, layout.layout, *record);
                    else DecodeTestRecord(member, layout.layout, *record);
                    EXPECT_EQ(c.refusal, nullptr) << "accepted";
                    if (c.refusal == nullptr) {
                        EXPECT_EQ(record->headerValues[run], c.ratio);
                    }
                } catch (const ETestFileError& e) {
                    ASSERT_NE(c.refusal, nullptr) << e.Message.c_str();
                    EXPECT_EQ(e.Message, AnsiString("the rpm ratio of run ") + AnsiString(run + 1) + " " + c.refusal);
                    auto untouched = PatternRecord(TestFileLayout::Z8p);
                    EXPECT_EQ(std::memcmp(record.get(), untouched.get(), sizeof(TestFileRecord)), 0);
                }
            }
        }
}

// A text is cut by bytes at its count (stopping at a zero byte), and the field is
// zero-padded behind it.
TEST(TestFileRecord, TextsAreCutAtTheirCountAndPadded) {
    auto r = NewTestRecord();
    std::memset(r->texts[stMake], 'x', sizeof r->texts[stMake]);
    SetRecordText(*r, stMake, "A make name of twenty-five", 20);
    EXPECT_EQ(std::string(r->texts[stMake], 22), std::string("A make name of twent") + std::string(2, '\0'));
    SetRecordText(*r, stMake, AnsiString("ab\0cd", 5), 20);
    EXPECT_EQ(RecordText(*r, stMake), "ab");
    EXPECT_EQ(r->texts[stMake][3], '\0');
    SetRecordText(*r, stAdditional, std::string(70, 'y').c_str(), 60);
    EXPECT_EQ(RecordText(*r, stAdditional), std::string(60, 'y').c_str());
}

TEST(TestFileNames, LayoutComesFromTheFileNamePartOnly) {
    struct Case {
        const char* path;
        TestFileLayout layout;
    };
    const Case cases[] = {
        {"/runs/red.z8p", TestFileLayout::Z8p},
        {"/runs/eddy.z8e", TestFileLayout::Z8e},
        {"/runs/old.z6p", TestFileLayout::Z6p},
        {"/runs/run.z6p.z8p", TestFileLayout::Z6p},  // .z6p is looked for first
        {"/runs/run.z8p.z8e", TestFileLayout::Z8p},
        {"/runs/backup.z8p.old", TestFileLayout::Z8p},
        {"/runs/A.Z8P", TestFileLayout::None},
        {"/runs/a.zip", TestFileLayout::None},
        {"/data/x.z6p/run.z8e", TestFileLayout::Z8e},
        {"/data/old.z8p_runs/notes.txt", TestFileLayout::None},
        {"C:\\tests\\x.z8p\\notes.txt", TestFileLayout::None},
        {"", TestFileLayout::None},
    };
    for (const Case& c : cases) EXPECT_EQ(LayoutOfTestFileName(c.path), c.layout) << c.path;
}

TEST(TestFileNames, SaveNameIsCutAtTheExtensionInTheNameAndGetsIt) {
    struct Case {
        const char* chosen;
        TestFileLayout layout;
        const char* archive;
    };
    const Case cases[] = {
        {"/t/a", TestFileLayout::Z8p, "/t/a.z8p"},
        {"/t/a.z8p", TestFileLayout::Z8p, "/t/a.z8p"},
        {"/t/a.z8p.old", TestFileLayout::Z8p, "/t/a.z8p"},
        {"/t/a.z8pz8p", TestFileLayout::Z8p, "/t/a.z8p"},
        {"/t/a.Z8P", TestFileLayout::Z8p, "/t/a.Z8P.z8p"},
        {"/t/a.z8e", TestFileLayout::Z8p, "/t/a.z8e.z8p"},
        {"/t/b", TestFileLayout::Z8e, "/t/b.z8e"},
        {"/t/b.z8e", TestFileLayout::Z8e, "/t/b.z8e"},
        {"/d/x.z8p_dir/run", TestFileLayout::Z8p, "/d/x.z8p_dir/run.z8p"},
        {"/d/x.z8e/run.z8e", TestFileLayout::Z8e, "/d/x.z8e/run.z8e"},
    };
    for (const Case& c : cases) EXPECT_EQ(TestFileSaveName(c.chosen, c.layout), c.archive) << c.chosen;
    EXPECT_EQ(ExtractFilePath("/d/x.z8p_dir/run.z8p"), "/d/x.z8p_dir/");
    EXPECT_EQ(ExtractFilePath("run.z8p"), "");
}

TEST(TestFilePreviewTexts, DosStampsShowWithoutLeadingZeros) {
    const std::uint16_t time = (13 << 11) | (7 << 5) | (58 / 2);
    const std::uint16_t date = ((2008 - 1980) << 9) | (3 << 5) | 5;
    EXPECT_EQ(DosTimeText(time), "13:7:58");
    EXPECT_EQ(DosDateText(date), "3/5/2008");
    EXPECT_EQ(DosTimeText(0), "0:0:0");
    EXPECT_EQ(DosDateText((127 << 9) | (12 << 5) | 31), "12/31/2107");
}

}  // namespace
