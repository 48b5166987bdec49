// The display settings file and the lambda table file against files built from
// their layouts: offsets, names that fill their field, the size and value checks,
// and what the program keeps when a file is missing or bad.
#include <gtest/gtest.h>

#include <cmath>

#include "LayoutBuilder.h"
#include "files/DisplaySettingsFile.h"
#include "files/LambdaTableFile.h"
#include "files/SettingsErrors.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/ModalAnswers.h"
#include "state/LambdaTable.h"

using namespace filestest;

namespace {

// Value k of the record is 1000 + k, except the indicator choices (0/1).
LayoutBuilder DisplayFixture() {
    // The record is 76 four-byte values (304 bytes) followed by eight 10-byte names, which gives
    // the 384 bytes.
    LayoutBuilder f(384);
    for (int k = 0; k < 76; ++k) f.I32(4 * k, k < 8 ? k % 2 : 1000 + k);
    // This and the next two writes replace values set by the loop, so they must come after it. An
    // offset divided by 4 is the index in the loaded array: 76 is value 19, 300 is value 75, and
    // 148 + 20 is value 42.
    f.I32(76, -7);                              // dial 3 blue
    f.I32(300, 77);                             // column 4 blue
    f.I32(148 + 4 * 5, 555);                    // column 2, label 5
    f.Text(304, "Lambda");                      // channel 2
    f.Text(304 + 10 * 3, "Oil temp.");          // channel 5: 9 characters and a zero
    f.Text(304 + 10 * 7, "Exhaust T2");         // channel 10: fills its 10 bytes
    return f;
}

class DisplayFileTest : public ::testing::Test {
protected:
    ProgramFolder folder_;
};

TEST_F(DisplayFileTest, ValuesAndNamesComeFromTheirOffsets) {
    folder_.Write(kDisplaySettingsFileName, DisplayFixture().Bytes());
    read_display_file();
    EXPECT_TRUE(fw::ShownBoxes().empty());
    EXPECT_EQ(display_settings[0], 0);
    EXPECT_EQ(display_settings[7], 1);
    EXPECT_EQ(display_settings[19], -7);                 // offset 76
    EXPECT_EQ(display_settings[75], 77);                 // offset 300
    EXPECT_EQ(display_settings[(148 + 20) / 4], 555);
    EXPECT_EQ(display_settings[8], 1008);
    // Compared over an explicit length, so this says nothing about the bytes after the name.
    EXPECT_EQ(std::string(display_channel_names[0], 6), "Lambda");
    EXPECT_STREQ(display_channel_names[3], "Oil temp.");
    // All 10 bytes are text and no terminating zero fits, so the length must be given. A plain
    // C-string comparison would run past the field.
    EXPECT_EQ(std::string(display_channel_names[7], 10), "Exhaust T2");
    // Encoding the loaded globals again covers the values and names not checked one by one above.
    EXPECT_EQ(files::EncodeDisplaySettings(files::CurrentDisplaySettings()), DisplayFixture().Bytes());
}

TEST_F(DisplayFileTest, WrittenRecordIsTheFileByteForByte) {
    TDisplaySettings settings = files::DecodeDisplaySettings(DisplayFixture().Bytes());
    ASSERT_TRUE(write_display_file(settings));
    EXPECT_EQ(folder_.Read(kDisplaySettingsFileName), DisplayFixture().Bytes());
}

TEST_F(DisplayFileTest, MissingShortOrBadFileKeepsTheSettings) {
    // The globals start with the fixture's distinctive values, so a refused file that had
    // overwritten even one field would show in the byte comparison below. In the last case offset
    // 12 is value 3, which the message calls channel 5.
    files::SetCurrentDisplaySettings(files::DecodeDisplaySettings(DisplayFixture().Bytes()));
    ExpectEachRefused(
        folder_, kDisplaySettingsFileName,
        {{"missing", std::nullopt, "Cannot read vandor_display.ini file"},
         {"short", LayoutBuilder(380), "380 bytes"},
         {"indicator 2", DisplayFixture().I32(12, 2), "channel 5 is 2"}},
        read_display_file, [](const char* what) {
            EXPECT_EQ(files::EncodeDisplaySettings(files::CurrentDisplaySettings()), DisplayFixture().Bytes()) << what;
        });
}

TEST_F(DisplayFileTest, AFolderThatCannotBeWrittenIsReported) {
    // Points the program at a subfolder that was never created, so creating the file fails
    // whatever the record holds.
    std::snprintf(program_dir, sizeof program_dir, "%s", folder_.Path("missing/folder").c_str());
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
    EXPECT_FALSE(write_display_file(TDisplaySettings{}));
    EXPECT_EQ(fw::ShownBoxes().back().Text,
              "Cannot save ini file\nCannot create file \"" + AnsiString(folder_.Path("missing/folder").c_str()) + "/" +
                  kDisplaySettingsFileName + "\". No such file or directory.");
}

// File order: the value at 5.00 V first. Value N (at N x 0.05 V) is 10 + N / 10.
LayoutBuilder LambdaFixture() {
    LayoutBuilder f(808);
    // Position k in the file holds value 100 - k: k = 0 gives 20.0 (5.00 V) and k = 100 gives 10.0
    // (0 V).
    for (int k = 0; k < 101; ++k) f.F64(8 * k, 10.0 + (100 - k) / 10.0);
    return f;
}

class LambdaFileTest : public ::testing::Test {
protected:
    // The tables are globals that outlive a test, and the refusal test below expects zeros in
    // them, so each test starts from cleared tables.
    void SetUp() override { state::ClearLambdaTables(); }
    ProgramFolder folder_;
};

TEST_F(LambdaFileTest, FileIsReadReversedAndExpandsTo201Entries) {
    // Offset 800 is value 0 and offset 792 is value 1. Raising value 1 from 10.1 to 20.0 makes the
    // midpoint between them an easily recognised 15.0.
    folder_.Write(kLambdaTableFileName, LambdaFixture().I32(800, 0).F64(800, 10.0).F64(792, 20.0).Bytes());
    read_lookup_file();
    EXPECT_TRUE(fw::ShownBoxes().empty());
    EXPECT_EQ(lambda_file_values[0], 10.0);
    EXPECT_EQ(lambda_file_values[1], 20.0);
    EXPECT_EQ(lambda_file_values[100], 20.0);
    EXPECT_EQ(lambda_file_values[50], 15.0);
    EXPECT_EQ(lambda_afr[0], 10.0);
    // File value n lands at index 2n, and each odd index holds the mean of its neighbours: (10.0 +
    // 20.0) / 2 = 15.0. That halves the step from 0.05 V to 0.025 V and turns 101 values into 201.
    EXPECT_EQ(lambda_afr[1], 15.0);
    EXPECT_EQ(lambda_afr[2], 20.0);
    EXPECT_EQ(lambda_volts[1], 0.025);
    EXPECT_EQ(lambda_volts[2], 0.05);
    EXPECT_EQ(lambda_volts[200], 5.0);
    EXPECT_EQ(lambda_afr[200], 20.0);
    EXPECT_EQ(lambda_afr[199], (lambda_file_values[99] + lambda_file_values[100]) * 0.5);
    // Starts at 3 because index 1 is checked against a worked number above; the last pass, 199,
    // reads the final entry, 200.
    for (int i = 3; i < 201; i += 2) EXPECT_EQ(lambda_afr[i], (lambda_afr[i - 1] + lambda_afr[i + 1]) * 0.5) << i;
}

TEST_F(LambdaFileTest, MissingShortOrNonNumericFileLeavesTheTablesUnbuilt) {
    // The NaN sits at file position 60, which is value 100 - 60 = 40, and 40 x 0.05 V is the 2.00
    // V the message must name.
    ExpectEachRefused(folder_, kLambdaTableFileName,
                      {{"missing", std::nullopt, "Cannot read lookup.ini file"},
                       {"short", LayoutBuilder(800), "800 bytes"},
                       {"not a number", LambdaFixture().F64(8 * 60, std::nan("")), "2.00 V"}},
                      read_lookup_file, [](const char* what) {
                          EXPECT_EQ(lambda_volts[200], 0.0) << what;
                          EXPECT_EQ(lambda_afr[100], 0.0) << what;
                          // With the tables still all zero, a lookup of 1.0 V ends at the last
                          // index.
                          EXPECT_EQ(state::LambdaIndexOf(1.0), 200) << what;
                      });
}

TEST_F(LambdaFileTest, WrittenTableIsTheFileByteForByte) {
    LambdaValues values{};
    // Filled in rising voltage order, the opposite of the file, so the bytes match only if the
    // writer reverses them. The same arithmetic as in the fixture keeps the doubles bit-identical.
    for (int n = 0; n < 101; ++n) values[static_cast<std::size_t>(n)] = 10.0 + n / 10.0;
    ASSERT_TRUE(write_lookup_file(values));
    EXPECT_EQ(folder_.Read(kLambdaTableFileName), LambdaFixture().Bytes());
}

TEST(DefaultLambdaTable, NarrowBandSensorCurve) {
    const LambdaValues values = files::DefaultLambdaValues();
    EXPECT_EQ(values[0], 16.0);
    EXPECT_EQ(values[9], 14.7);   // 0.45 V
    EXPECT_EQ(values[20], 11.8);  // 1.00 V
    EXPECT_EQ(values[100], 11.8);
    // Equal neighbours are allowed because the curve has flat stretches: entries 20 and 100 are
    // both 11.8, so with no rise permitted everything between them is 11.8 too.
    for (int n = 1; n < 101; ++n) EXPECT_LE(values[static_cast<std::size_t>(n)], values[static_cast<std::size_t>(n - 1)]) << n;
}

}  // namespace
