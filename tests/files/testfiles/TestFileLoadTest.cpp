// Loading test files into the slots: golden files of the three layouts land in the
// chosen slot with every field where it belongs and in the slot's boxes, what the
// slot held before is gone, and damaged files leave the slot and the boxes alone.
#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <map>
#include <string>

#include "GoldenTestFiles.h"
#include "TestFileWindow.h"
#include "files/TestFileLoad.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Edit.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/RadioGroup.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/SlotTexts.h"
#include "state/TestControl.h"

namespace testfiles {
namespace {

using files::TestFileLayout;
namespace pattern = golden::pattern;

// One golden load: the file name, whose extension picks the layout, the function that builds the
// record, and the slot it goes to.
struct GoldenCase {
    const char* file;
    TestFileLayout layout;
    std::string (*build)();
    int slot;
};

// Each layout is loaded once into slot 0 and once into another slot, because a load into slot 0
// fills more boxes, as ExpectedBoxes spells out.
const GoldenCase kGoldenCases[] = {
    {"roller.z8p", TestFileLayout::Z8p, golden::BuildZ8pMember, 2},
    {"roller.z8p", TestFileLayout::Z8p, golden::BuildZ8pMember, 0},
    {"eddy.z8e", TestFileLayout::Z8e, golden::BuildZ8eMember, 0},
    {"eddy.z8e", TestFileLayout::Z8e, golden::BuildZ8eMember, 3},
    {"older.z6p", TestFileLayout::Z6p, golden::BuildZ6pMember, 0},
    {"older.z6p", TestFileLayout::Z6p, golden::BuildZ6pMember, 1},
};

// The .z8p and .z6p layouts both hold a main test and share one set of checks; .z8e holds a brake
// test.
bool IsRoller(TestFileLayout layout) { return layout != TestFileLayout::Z8e; }

// The boxes a load into the slot fills, with the texts they must show.
std::map<std::string, std::string> ExpectedBoxes(const GoldenCase& g) {
    // Holds just the boxes a load may change. The caller lays them over the texts read before the
    // load, so a change in a box not named here fails the comparison too.
    std::map<std::string, std::string> boxes;
    // Box names count from 1 and slots from 0: slot 2 gives "3", and "remarklinebox%a" becomes
    // "remarklinebox3a".
    const std::string n = std::to_string(g.slot + 1);
    const char* header[6] = {"remarklinebox%a", "remarklinebox%b", "remarklinebox%c", "makebox%", "modelbox%", "ownerbox%"};
    for (int f = 0; f < 6; ++f) {
        std::string name = header[f];
        name.replace(name.find('%'), 1, n);
        boxes[name] = golden::kHeaderTexts[f].text;
    }
    // A .z6p load into slot 0 is expected to change the six header boxes and nothing more, not
    // even the weather boxes, which the same file does fill for slot 1.
    if (g.slot == 0 && g.layout == TestFileLayout::Z6p) return boxes;
    boxes["barobox" + n] = "1013";
    boxes["tempbox" + n] = "22";
    boxes["fugtbox" + n] = "47";
    // The edit boxes, engine boxes and correction choice below belong to slot 0; a load into slots
    // 1 to 3 must leave them as they are.
    if (g.slot != 0) return boxes;
    boxes["baroedit"] = "1013";
    boxes["tempedit"] = "22";
    boxes["fugtedit"] = "47";
    // The names stand in the order of golden::kEngineTexts, since the loop below pairs them by
    // index; moving one here alone would expect its text in the wrong box.
    const char* engine[19] = {"cyl_box1",   "bore_box1",   "stroke_box1", "crbox1",      "cylheadbox1",
                              "maxrpmbox1", "intakebox1",  "exhaustbox1", "ivdbox1",     "evdbox1",
                              "ivliftbox1", "evliftbox1",  "icenterbox1", "ecenterbox1", "ivobox1",
                              "evobox1",    "ivcbox1",     "evcbox1",     "additionalbox1"};
    for (int f = 0; f < 19; ++f) boxes[engine[f]] = golden::kEngineTexts[f].text;
    boxes["corrchoice"] = "3";
    if (g.layout == TestFileLayout::Z8p) {
        boxes["correctionedit"] = "1.042";
        // The rpm ratios 10.25, 20.5, 30.75, 41 as the rpm at 100 km/h, as a test shows them.
        boxes["rpm100kmtedit"] = "1025";
        boxes["rpm100kmtedit2"] = "2050";
        boxes["rpm100kmtedit3"] = "3075";
        boxes["rpm100kmtedit4"] = "4100";
    } else {
        boxes["correctionedit"] = "1.000";  // the layout has no factor: the slot's is back at 1
        boxes["rpm100kmtedit"] = "1025";    // brake header value 0 x 100
    }
    return boxes;
}

// Checks that slot s holds the golden main test and that the brake test there is gone. A failing
// ASSERT leaves this function but not its caller, so the caller's later checks still run.
void ExpectRollerTest(int s, TestFileLayout layout) {
    for (int k = 0; k < state::kSlotSamples; ++k) {
        ASSERT_EQ(slot_speed_counts[s][k], pattern::SpeedCount(k)) << k;
        ASSERT_EQ(slot_rpm_counts[s][k], pattern::RpmCount(k)) << k;
    }
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(slot_header_words[s][j], pattern::HeaderWord(j)) << j;
        // The older layout's values are moved down by one; the last keeps its value.
        const int from = layout == TestFileLayout::Z6p && j == 9 ? 8 : j;
        // For .z6p both value 8 and value 9 must therefore equal HeaderValue(8); for .z8p value 9
        // is HeaderValue(9).
        EXPECT_EQ(slot_header_values[s][j], pattern::HeaderValue(from)) << j;
    }
    EXPECT_EQ(corr_factor[s], pattern::kCorrection);
    // Elements 0 to 799 of each run carry the pattern, and those from 800 on must be zero, so
    // samples left there by an earlier test are caught.
    for (int c = 0; c < 10; ++c)
        for (int run = 0; run < 4; ++run)
            for (int i = 0; i < state::kRunSamples; ++i)
                ASSERT_EQ(slot_analog[c][s][run][i], i < 800 ? pattern::RunAnalog(c, run, i) : 0)
                    << "channel " << c + 1 << " run " << run << " element " << i;
    // A slot shows one kind of test at a time: loading a main test has to clear the brake arrays,
    // or old brake samples would stay beside the new runs.
    for (int k = 0; k < state::kBrakeSamples; ++k) {
        ASSERT_EQ(brake_speed_raw[s][k], 0.0);
        ASSERT_EQ(brake_sample_flags[s][k], 0);
        ASSERT_EQ(brake_analog[9][s][k], 0);
    }
}

// The counterpart of ExpectRollerTest for a .z8e file: the brake arrays hold the golden record and
// the main test's counts and analog samples are cleared.
void ExpectBrakeTest(int s) {
    for (int k = 0; k < state::kBrakeSamples; ++k) {
        // Speed, force and set point are expected for samples 0 to 4999 and as zero from 5000 on.
        // Flags and analog channels are compared with their patterns over the whole array instead.
        const bool stored = k < 5000;
        ASSERT_EQ(brake_speed_raw[s][k], stored ? pattern::BrakeSpeed(k) : 0.0) << k;
        ASSERT_EQ(brake_torque_raw[s][k], stored ? pattern::BrakeForce(k) : 0.0) << k;
        ASSERT_EQ(brake_third_values[s][k], stored ? pattern::BrakeSetPoint(k) : 0.0) << k;
        ASSERT_EQ(brake_sample_flags[s][k], pattern::BrakeFlag(k)) << k;
        for (int c = 0; c < 10; ++c) ASSERT_EQ(brake_analog[c][s][k], pattern::BrakeAnalog(c, k)) << c << " " << k;
    }
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(brake_header_words[s][j], pattern::HeaderWord(j));
        EXPECT_EQ(brake_header_values[s][j], pattern::HeaderValue(j));
    }
    // The slot held another test before, so a factor other than 1 here would be that test's and
    // would scale the brake test wrongly.
    EXPECT_EQ(corr_factor[s], 1.0);
    for (int k = 0; k < state::kSlotSamples; ++k) ASSERT_EQ(slot_speed_counts[s][k], 0u);
    for (int i = 0; i < state::kRunSamples; ++i) ASSERT_EQ(slot_analog[0][s][0][i], 0);
}

// Compares the slot's stored texts, not the boxes. The casts rely on the enum order: the six
// header fields come first, and the 19 engine fields follow stCylinders without a gap, both in the
// order of the golden tables.
void ExpectTexts(int s, TestFileLayout layout) {
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(state::GetSlotText(static_cast<SlotTextField>(f), s), golden::kHeaderTexts[f].text) << f;
    for (int f = 0; f < 19; ++f) {
        const auto field = static_cast<SlotTextField>(stCylinders + f);
        // A .z6p load must leave the engine texts empty, so that those of the slot's former test
        // do not pass for the new one's.
        const char* expected = layout == TestFileLayout::Z6p ? "" : golden::kEngineTexts[f].text;
        EXPECT_EQ(state::GetSlotText(field, s), expected) << "engine text " << f;
    }
}

class TestFileLoad : public TestFileWindow {};

TEST_F(TestFileLoad, GoldenFilesFillTheChosenSlotAndItsBoxes) {
    for (const GoldenCase& g : kGoldenCases) {
        SCOPED_TRACE(std::string(g.file) + " into slot " + std::to_string(g.slot));
        PackMember(FilePath(g.file), g.build());
        // All four slots start with an old test: in the target slot leftovers then show up as
        // wrong values, and in the other three a stray write shows up as a changed byte.
        for (int s = 0; s < 4; ++s) FillSlotWithOldTest(s);
        std::vector<unsigned char> others[4];
        for (int s = 0; s < 4; ++s) others[s] = SlotBytes(s);
        std::map<std::string, std::string> boxes = BoxTexts();
        Choose(FilePath(g.file));

        load_testfile(g.slot);

        EXPECT_TRUE(fw::ShownBoxes().empty()) << LastBoxText();
        // The enum value doubles as the format number kept in loaded_file_format: 1 for .z6p, 2
        // for .z8p and 3 for .z8e.
        EXPECT_EQ(loaded_file_format, static_cast<int>(g.layout));
        if (IsRoller(g.layout)) {
            ExpectRollerTest(g.slot, g.layout);
        } else {
            ExpectBrakeTest(g.slot);
        }
        EXPECT_EQ(slot_pressure[g.slot], pattern::kPressure);
        EXPECT_EQ(slot_temperature[g.slot], pattern::kTemperature);
        EXPECT_EQ(slot_humidity[g.slot], pattern::kHumidity);
        // Throttle element 1599 of the last run must be zero whichever layout was loaded, so an
        // old test's throttle trace may not survive at the far end.
        EXPECT_EQ(slot_throttle_pct[g.slot][3][1599], 0);
        ExpectTexts(g.slot, g.layout);
        // The expected texts overwrite their entries in the earlier snapshot, and the rest of the
        // snapshot stands for the boxes that must not change.
        for (const auto& [name, text] : ExpectedBoxes(g)) boxes[name] = text;
        EXPECT_EQ(BoxTexts(), boxes);
        // The target slot is left out of the comparison since it is meant to change; the other
        // three must match their bytes from before the load.
        for (int s = 0; s < 4; ++s) EXPECT_TRUE(s == g.slot || SlotBytes(s) == others[s]) << "slot " << s << " changed";
        // The next case may pack a file of the same name, as roller.z8p and the others each come
        // twice, so it starts without the old archive.
        ziptest::fs::remove(FilePath(g.file));
    }
}

// With the unit boxes checked the weather shows in inches of mercury and Fahrenheit.
TEST_F(TestFileLoad, WeatherShowsInTheChosenUnits) {
    // Only the three weather values are set, as doubles 8 bytes apart: pressure, temperature and
    // humidity.
    golden::MemberBuilder member(golden::kZ8pSize);
    member.F64(golden::kZ8pWeather, 1000.0);
    member.F64(golden::kZ8pWeather + 8, 25.0);
    member.F64(golden::kZ8pWeather + 16, 63.4);
    PackMember(FilePath("units.z8p"), member.Bytes());
    c.inchhgcheck->SetChecked(true);
    c.fahrenheitcheck->SetChecked(true);
    Choose(FilePath("units.z8p"));
    load_testfile(1);
    EXPECT_EQ(c.barobox2->Text(), "29.44");
    // 25 degrees Celsius is 25 x 9 / 5 + 32 = 77 Fahrenheit. Humidity has no unit to choose, and
    // its 63.4 shows without decimals as 63.
    EXPECT_EQ(c.tempbox2->Text(), "77");
    EXPECT_EQ(c.fugtbox2->Text(), "63");
    // The file went into slot 1, so the edit box that belongs to slot 0 keeps the text it started
    // with.
    EXPECT_EQ(c.baroedit->Text(), "baroedit?");
}

// A correction standard the group does not offer leaves the group's choice.
TEST_F(TestFileLoad, UnknownCorrectionStandardLeavesTheChoice) {
    golden::MemberBuilder member(golden::kZ8pSize);
    // Header words take 2 bytes each, so word 5, the correction standard, lies 10 bytes after the
    // first.
    member.U16(golden::kZ8pWords + 2 * 5, 7);
    PackMember(FilePath("odd.z8p"), member.Bytes());
    Choose(FilePath("odd.z8p"));
    load_testfile(0);
    // The slot keeps the 7 as the file gave it; it is the radio group alone that does not follow
    // and stays at index 1.
    EXPECT_EQ(slot_header_words[0][5], 7);
    EXPECT_EQ(c.corrchoice->ItemIndex(), 1);
}

// One unusable file and what its load must report. The make functions are plain pointers, so the
// lambdas capture nothing and get the fixture as an argument; the string they return is not used.
struct DamagedCase {
    const char* name;
    const char* file;
    std::string (*make)(TestFileLoad& test, const std::string& path);  // writes the file
    const char* message;                                              // the box's text begins so
    int format;                                                       // loaded_file_format after
};

// A zip archive keeps its central directory at the end, so the first half still begins like an
// archive but has lost the list of its members.
std::string TruncatedArchive(TestFileLoad& t, const std::string& path) {
    t.PackMember(path, golden::BuildZ8pMember());
    const std::string whole = ziptest::ReadFile(path);
    ziptest::WriteFile(path, whole.substr(0, whole.size() / 2));
    return "";
}

// Writes an archive with a single member of a chosen name. It returns an empty string so that a
// case's lambda can pass the result straight on.
std::string StoredArchive(const std::string& path, const std::string& name, const std::string& member) {
    ziptest::ArchiveBuilder b;
    b.Add(name, member);
    ziptest::WriteFile(path, b.Build());
    return "";
}

}  // namespace

// A file the program cannot use gives a "File error" box and leaves the slot and
// every box as they were; nothing is left in the temporary folder.
TEST_F(TestFileLoad, DamagedFilesLeaveTheSlotAndTheBoxes) {
    const std::string z8p = golden::BuildZ8pMember();
    // The last number of a case follows from the file's extension and not from its content: a
    // damaged .z8p file still sets format 2, while run.zip, with no known extension, gives 0
    // although its record is sound.
    const DamagedCase cases[] = {
        {"not a zip archive", "junk.z8p",
         [](TestFileLoad&, const std::string& p) {
             ziptest::WriteFile(p, "Operator's notes, not an archive.");
             return std::string();
         },
         "Cannot read zipfile: The end of the central directory was not found", 2},
        {"archive cut in half", "cut.z8p", TruncatedArchive, "Cannot read zipfile: ", 2},
        {"member one byte short", "short.z8p",
         [](TestFileLoad& t, const std::string& p) {
             // One byte short of 180064 makes 180063, the number the message must name; the size
             // has to match exactly.
             t.PackMember(p, golden::BuildZ8pMember().substr(0, golden::kZ8pSize - 1));
             return std::string();
         },
         "Cannot read zipfile: the test record has 180063 bytes, a .z8p record has 180064 bytes", 2},
        {"empty member", "empty.z8e",
         [](TestFileLoad& t, const std::string& p) {
             t.PackMember(p, "");
             return std::string();
         },
         "Cannot read zipfile: the test record has 0 bytes, a .z8e record has 340856 bytes", 3},
        {"brake record under a .z8p name", "eddy.z8p",
         [](TestFileLoad& t, const std::string& p) {
             // The 340856 bytes are the exact size of a .z8e record, which is what lets the
             // message add which kind of file this really is.
             t.PackMember(p, golden::BuildZ8eMember());
             return std::string();
         },
         "Cannot read zipfile: the test record has 340856 bytes, a .z8p record has 180064 bytes (it is the record "
         "of a .z8e file under a .z8p name)",
         2},
        {"a run's rpm ratio of 1e300", "far.z8p",
         [](TestFileLoad& t, const std::string& p) {
             std::string member = golden::BuildZ8pMember();
             const double ratio = 1e300;
             // The ratios are doubles, so 8 bytes past the first lies that of run 2. The record
             // keeps its right size, and the load has to refuse it for the value itself.
             std::memcpy(member.data() + golden::kZ8pValues + 8, &ratio, sizeof ratio);
             t.PackMember(p, member);
             return std::string();
         },
         "Cannot read zipfile: the rpm ratio of run 2 is 1E300 rpm per km/h, beyond 0 to 1000", 2},
        {"archive without the record", "other.z6p",
         [](TestFileLoad&, const std::string& p) { return StoredArchive(p, "readme.txt", "no test in here"); },
         "Cannot read zipfile: other.z6p holds no test record (no member vandorzip.diz)", 1},
        {"directory claims the right size", "liar.z8p",
         [](TestFileLoad&, const std::string& p) {
             ziptest::ArchiveBuilder b;
             b.Add("vandorzip.diz", std::string(1000, 'x'));
             // The entry holds 1000 bytes but claims 180064, so a check of the listed size passes
             // and the load must still fail once the data is unpacked.
             b.entries[0].header.uncompressedSize = golden::kZ8pSize;
             ziptest::WriteFile(p, b.Build());
             return std::string();
         },
         "Cannot read zipfile: ", 2},
        {"damaged data", "crc.z8p",
         [](TestFileLoad&, const std::string& p) {
             std::string bytes;
             ziptest::ArchiveBuilder b;
             b.Add("vandorzip.diz", golden::BuildZ8pMember());
             bytes = b.Build();
             // The member's data starts after the local header and the 13 characters of its name.
             // Flipping one bit 5000 bytes into it leaves all sizes right and damages the content
             // alone.
             bytes[zipfmt::kLocalHeaderSize + 13 + 5000] ^= 0x10;
             ziptest::WriteFile(p, bytes);
             return std::string();
         },
         "Cannot read zipfile: ", 2},
        {"no test-file extension", "run.zip",
         [](TestFileLoad& t, const std::string& p) {
             // The archive and its record are good here, so the refusal can come from the file
             // name alone.
             t.PackMember(p, golden::BuildZ8pMember());
             return std::string();
         },
         "File is not 8/6.xx format (*.z8/6p)", 0},
    };
    for (const DamagedCase& d : cases) {
        SCOPED_TRACE(d.name);
        const std::string path = FilePath(d.file);
        d.make(*this, path);
        // With an old test in the slot, a load that cleared or half filled it before finding the
        // damage would change these bytes.
        FillSlotWithOldTest(1);
        const std::vector<unsigned char> before = SlotBytes(1);
        const std::map<std::string, std::string> boxes = BoxTexts();
        Choose(path);
        // Drops the box of the case before, and whatever choosing the file may have shown, so that
        // the count of one below is the load's own.
        fw::ClearShownBoxes();
        AnswerFileError();
        load_testfile(1);
        // An ASSERT, because the next line reads the first box, which must exist.
        ASSERT_EQ(fw::ShownBoxes().size(), 1u);
        EXPECT_EQ(fw::ShownBoxes()[0].Caption, "File error");
        // Searching backwards from position 0 can match at the very start only, so this tests that
        // the text begins with the message. Some cases give just the common beginning and leave
        // the detail after it open.
        EXPECT_EQ(LastBoxText().rfind(d.message, 0), 0u) << LastBoxText();
        EXPECT_EQ(loaded_file_format, d.format);
        EXPECT_TRUE(SlotBytes(1) == before) << "the slot changed";
        EXPECT_EQ(BoxTexts(), boxes);
        EXPECT_TRUE(ziptest::fs::is_empty(Temp())) << "scratch left in the temporary folder";
        ziptest::fs::remove(path);
    }
}

// An archive that lists the record twice: only the first entry, the one whose size
// was checked, is inflated; the other copy is neither read into the slot nor
// written anywhere.
TEST_F(TestFileLoad, ArchiveListingTheRecordTwiceGivesTheCheckedCopyOnly) {
    const std::string first = golden::BuildZ8pMember();
    std::string second = first;
    // "SECOND COPY" has 11 characters and replaces 11, so both records are equally long and no
    // size check can tell them apart. It lands at the start of the first remark, where the checks
    // below look.
    second.replace(0, 11, "SECOND COPY");
    ziptest::ArchiveBuilder b;
    b.Add("vandorzip.diz", first);
    b.Add("vandorzip.diz", second);
    ziptest::WriteFile(FilePath("twice.z8p"), b.Build());
    Choose(FilePath("twice.z8p"));
    load_testfile(1);
    EXPECT_TRUE(fw::ShownBoxes().empty()) << LastBoxText();
    const std::string remark = state::GetSlotText(stRemark1, 1).str();
    EXPECT_EQ(remark.rfind("Baseline run after rebuild", 0), 0u) << remark;
    // Pos counts from 1 and gives 0 when the text is not found.
    EXPECT_EQ(c.remarklinebox2a->Text().Pos("SECOND"), 0);
    EXPECT_TRUE(ziptest::fs::is_empty(Temp()));
    EXPECT_TRUE(ziptest::fs::is_empty(Work()));
}

// A load clears the slot's other test however little of it is left: one byte set at its
// start, at either side of a page's edge or at its very end is found and cleared.
TEST_F(TestFileLoad, SingleByteLeftInTheOtherTestIsCleared) {
    PackMember(FilePath("roller.z8p"), golden::BuildZ8pMember());
    PackMember(FilePath("eddy.z8e"), golden::BuildZ8eMember());
    // A file to load and a block of slot 1 that belongs to the other kind of test, which that load
    // has to clear.
    struct Leftover {
        const char* file;
        unsigned char* block;
        std::size_t size;
    };
    // The main test's file is paired with brake arrays, and the brake file with the main test's
    // arrays. Indexing with [1] inside sizeof gives the bytes of slot 1, not of the whole array.
    const Leftover leftovers[] = {
        {"roller.z8p", reinterpret_cast<unsigned char*>(brake_torque_raw[1]), sizeof brake_torque_raw[1]},
        {"roller.z8p", reinterpret_cast<unsigned char*>(brake_analog[9][1]), sizeof brake_analog[9][1]},
        {"eddy.z8e", reinterpret_cast<unsigned char*>(slot_rpm_counts[1]), sizeof slot_rpm_counts[1]},
        {"eddy.z8e", reinterpret_cast<unsigned char*>(slot_throttle_pct[1]), sizeof slot_throttle_pct[1]},
    };
    for (const Leftover& l : leftovers) {
        // Byte 4095 ends the first 4096 bytes of the block and byte 4096 starts the next, so each
        // block listed must be longer than that. The last offset depends on the block's size.
        for (const std::size_t at : {std::size_t{0}, std::size_t{4095}, std::size_t{4096}, l.size - 1}) {
            SCOPED_TRACE(std::string(l.file) + ", byte " + std::to_string(at) + " of " + std::to_string(l.size));
            l.block[at] = 0x40;
            Choose(FilePath(l.file));
            load_testfile(1);
            EXPECT_TRUE(fw::ShownBoxes().empty()) << LastBoxText();
            EXPECT_EQ(l.block[at], 0);
        }
    }
}

// Only the file's own name tells its layout, not the folders it lies in.
TEST_F(TestFileLoad, FolderNamesDoNotChooseTheLayout) {
    // The folder's name ends like a .z6p file while the file is a .z8p one: format 2 below shows
    // that the folder was not taken for the layout, where 1 would show that it was.
    ziptest::fs::create_directories(FilePath("bench.z6p"));
    PackMember(FilePath("bench.z6p/roller.z8p"), golden::BuildZ8pMember());
    Choose(FilePath("bench.z6p/roller.z8p"));
    load_testfile(2);
    EXPECT_TRUE(fw::ShownBoxes().empty()) << LastBoxText();
    EXPECT_EQ(loaded_file_format, 2);
    EXPECT_EQ(slot_speed_counts[2][6399], pattern::SpeedCount(6399));

    // The reverse case: ".z8p" stands in the middle of the path and the file has an unknown
    // extension. A search through the whole path would accept it; the load must refuse it.
    ziptest::fs::create_directories(FilePath("old.z8p_runs"));
    PackMember(FilePath("old.z8p_runs/run.zzz"), golden::BuildZ8pMember());
    Choose(FilePath("old.z8p_runs/run.zzz"));
    AnswerFileError();
    load_testfile(3);
    EXPECT_EQ(LastBoxText(), "File is not 8/6.xx format (*.z8/6p)");
    EXPECT_EQ(loaded_file_format, 0);
}

// The record passes through a private folder: a file of the member's name in the
// working folder stays as it is.
TEST_F(TestFileLoad, OperatorsOwnScratchNamedFileIsLeftAlone) {
    ziptest::WriteFile(Work() + "/vandorzip.diz", "the operator's own file");
    PackMember(FilePath("roller.z8p"), golden::BuildZ8pMember());
    Choose(FilePath("roller.z8p"));
    load_testfile(0);
    EXPECT_EQ(ziptest::ReadFile(Work() + "/vandorzip.diz"), "the operator's own file");
    EXPECT_TRUE(ziptest::fs::is_empty(Temp()));
}

// Runs recorded and not saved lie in slot 0 (a main test's, a brake test's, or both).
// A load into slot 0 replaces both tests there, so it asks first, naming what it
// replaces: No keeps the slot and what is unsaved; Yes loads the file, and slot 0 then
// holds saved runs of the file's kind, which "Eddy Test File" follows. A load into
// another slot asks nothing and leaves the runs of slot 0 unsaved.
TEST_F(TestFileLoad, ALoadOverRunsNotSavedAsksFirstAndTheUnsavedStateFollowsTheSlots) {
    // The state before a load, the load itself and the answer given. The text in named begins
    // after "replaces" and runs into the question, because the wording changes with one or two
    // tests at stake.
    struct Case {
        bool mainUnsaved, brakeUnsaved;
        const char* file;
        int slot;
        int answer;          // IDYES or IDNO; 0 where nothing is asked
        const char* named;   // what the question says it replaces, and its question
    };
    const Case cases[] = {
        {true, false, "roller.z8p", 0, IDNO, "the main test's runs, recorded and not saved.\nDiscard them"},
        {true, false, "roller.z8p", 0, IDYES, "the main test's runs, recorded and not saved.\nDiscard them"},
        {false, true, "eddy.z8e", 0, IDNO, "the brake test's run, recorded and not saved.\nDiscard it"},
        // A roller test's file replaces the brake test of the slot as well.
        {false, true, "roller.z8p", 0, IDYES, "the brake test's run, recorded and not saved.\nDiscard it"},
        {true, true, "eddy.z8e", 0, IDYES,
         "the main test's runs and the brake test's run, recorded and not saved.\nDiscard them"},
        {true, true, "eddy.z8e", 2, 0, ""},
        {false, false, "roller.z8p", 0, 0, ""},
    };
    PackMember(FilePath("roller.z8p"), golden::BuildZ8pMember());
    PackMember(FilePath("eddy.z8e"), golden::BuildZ8eMember());
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.file) + " into slot " + std::to_string(t.slot) + ", answer " +
                     std::to_string(t.answer));
        const bool brakeFile = std::string(t.file).ends_with(".z8e");
        // Slot 0 is filled in each case, since the unsaved runs lie there; the second call matters
        // for the case that loads into slot 2.
        FillSlotWithOldTest(0);
        FillSlotWithOldTest(t.slot);
        main_runs_unsaved = t.mainUnsaved;
        brake_run_unsaved = t.brakeUnsaved;
        // Where both tests are unsaved, slot 0 counts as showing the brake test.
        slot_zero_test = t.brakeUnsaved ? SlotZeroTest::Brake : SlotZeroTest::Main;
        const SlotZeroTest testBefore = slot_zero_test;
        // The box starts opposite to the file's kind, so a load that sets it is seen to change it,
        // and one that must leave it alone is seen to do so.
        c.save_eddy_check->SetChecked(!brakeFile);
        const std::vector<unsigned char> before = SlotBytes(t.slot);
        Choose(FilePath(t.file));
        fw::ClearShownBoxes();
        // An answer is queued just where a question is due. None left pending afterwards proves
        // that it was asked, and the count of boxes proves that nothing else was.
        if (t.answer != 0) fw::QueueAnswer(fw::BoxAnswer::Button(t.answer, "Into Session 1"));

        load_testfile(t.slot);

        EXPECT_EQ(fw::PendingAnswers(), 0);
        ASSERT_EQ(fw::ShownBoxes().size(), t.answer != 0 ? 1u : 0u) << LastBoxText();
        if (t.answer != 0) {
            // For the first case the whole text reads: "Into Session 1" replaces the main test's
            // runs, recorded and not saved. Discard them and load roller.z8p? The line break
            // follows "saved."
            EXPECT_EQ(LastBoxText(), "\"Into Session 1\" replaces " + std::string(t.named) + " and load " + t.file + "?");
        }
        // After No the slot, both flags, the kind of test and the box must be as set above; the
        // checks for a finished load are then skipped.
        if (t.answer == IDNO) {
            EXPECT_TRUE(SlotBytes(t.slot) == before) << "the slot changed";
            EXPECT_EQ(main_runs_unsaved, t.mainUnsaved);
            EXPECT_EQ(brake_run_unsaved, t.brakeUnsaved);
            EXPECT_EQ(slot_zero_test, testBefore);
            EXPECT_EQ(c.save_eddy_check->Checked(), !brakeFile);
            continue;
        }
        if (brakeFile) ExpectBrakeTest(t.slot);
        else ExpectRollerTest(t.slot, TestFileLayout::Z8p);
        if (t.slot == 0) {
            // Both flags go down whichever was set, because the load replaced both tests and
            // nothing unsaved is left in slot 0.
            EXPECT_FALSE(main_runs_unsaved);
            EXPECT_FALSE(brake_run_unsaved);
            EXPECT_EQ(slot_zero_test, brakeFile ? SlotZeroTest::Brake : SlotZeroTest::Main);
            EXPECT_EQ(c.save_eddy_check->Checked(), brakeFile) << "the box follows the test loaded";
        } else {
            // The load went to slot 2, so the runs in slot 0 are still there and still unsaved;
            // clearing a flag here would let a later load discard them without asking.
            EXPECT_EQ(main_runs_unsaved, t.mainUnsaved);
            EXPECT_EQ(brake_run_unsaved, t.brakeUnsaved);
            EXPECT_EQ(slot_zero_test, testBefore);
            EXPECT_EQ(c.save_eddy_check->Checked(), !brakeFile);
        }
    }
}

// A slot outside the four, or slots already released at the window's close.
TEST_F(TestFileLoad, LoadNeedsASlotToLoadInto) {
    // No file has been chosen yet, so these two calls fail for the slot number alone.
    EXPECT_THROW(load_testfile(4), ERangeError);
    EXPECT_THROW(load_testfile(-1), ERangeError);
    PackMember(FilePath("roller.z8p"), golden::BuildZ8pMember());
    Choose(FilePath("roller.z8p"));
    // Releasing comes last because it takes the slots from the rest of the test. The chosen file
    // is a good one, so the exception below can only be about the missing slots.
    state::ReleaseSharedBuffers();
    EXPECT_THROW(load_testfile(0), Exception);
}

}  // namespace testfiles
