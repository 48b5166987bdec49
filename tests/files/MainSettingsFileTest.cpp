// The main settings file against a file built from its layout: every field at its
// offset, the size and index checks, the zovi type code, and the built-in defaults.
#include <gtest/gtest.h>

#include "LayoutBuilder.h"
#include "files/MainSettingsFile.h"
#include "files/SettingsErrors.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/ModalAnswers.h"
#include "state/HardwareState.h"
#include "state/MainWindowControls.h"

using namespace filestest;

namespace {

// Every field with a value of its own, so that a field read from a wrong offset or
// into a wrong place shows.
LayoutBuilder SettingsFixture() {
    // The last field is the double at 194, so the layout ends at 194 + 8 = 202 bytes. Bytes not
    // set below stay zero, which also ends the texts shorter than their fields.
    LayoutBuilder f(202);
    f.I32(0, 20).I32(4, 280).I32(8, 10).I32(12, 190).I32(16, 1000).I32(20, 12000);
    f.I32(24, 62);
    f.Text(28, "Speedy Dyno Works").Text(48, "+45 1234 5678").Text(64, "/srv/dyno/tests");
    // The fields are packed without alignment padding: the first double starts at 108, straight
    // after the 4-byte integer at 104.
    f.I32(104, 1).F64(108, 251.5).F64(116, 252.25).F64(124, 253.75);
    f.I32(132, 0).I32(136, 1);
    // Flags hold distinct values here (the reader takes 1 for checked) so that no two
    // can trade places unseen.
    f.I16(140, 101).I16(142, 102).I16(144, 3).I16(146, 103).I16(148, 2).I16(150, 104).I16(152, 1);
    // The 16-bit word at 158 decides whether the stored count at 160 is used; the word at 168 does
    // the same for the count at 170.
    f.I16(154, 105).I16(156, 106).I16(158, 1).I32(160, 6800);
    f.I16(164, 5500).I16(166, 107).I16(168, 1).I32(170, 40000).I16(174, 4).I32(176, 13500);
    f.I16(180, 1).I16(182, 17).I16(184, 23).F64(186, 0.72).F64(194, 13.9);
    return f;
}

TEST(MainSettingsFile, FieldsComeFromTheirOffsetsAndGoBackThere) {
    const LayoutBuilder fixture = SettingsFixture();
    const TZoviSettings s = files::DecodeMainSettings(fixture.Bytes());
    EXPECT_EQ(s.graphSpeedMin, 20);
    EXPECT_EQ(s.graphSpeedMax, 280);
    EXPECT_EQ(s.graphHpMin, 10);
    EXPECT_EQ(s.graphHpMax, 190);
    EXPECT_EQ(s.graphRpmMin, 1000);
    EXPECT_EQ(s.graphRpmMax, 12000);
    EXPECT_EQ(s.zoviTypeCode, 62);
    EXPECT_STREQ(s.companyName, "Speedy Dyno Works");
    EXPECT_STREQ(s.companyPhone, "+45 1234 5678");
    // Compared by length, because a folder that fills its 40 bytes has no closing zero; the
    // fixture's text is 15 characters long.
    EXPECT_EQ(std::string(s.testFolder, 15), "/srv/dyno/tests");
    EXPECT_EQ(s.weatherStation, 1);
    EXPECT_EQ(s.humidityOffset, 251.5);
    EXPECT_EQ(s.pressureOffset, 252.25);
    EXPECT_EQ(s.temperatureOffset, 253.75);
    EXPECT_EQ(s.printOwner, 0);
    EXPECT_EQ(s.printHeader, 1);
    EXPECT_EQ(s.powerInKw, 101);
    EXPECT_EQ(s.weatherType2, 102);
    EXPECT_EQ(s.correctionStandard, 3);
    EXPECT_EQ(s.speedInMph, 103);
    EXPECT_EQ(s.torqueInFtLbs, 104);
    EXPECT_EQ(s.fahrenheit, 105);
    EXPECT_EQ(s.inchHg, 106);
    EXPECT_EQ(s.useOptDelay, 1);
    EXPECT_EQ(s.eddyBrakeEnabled, 107);
    EXPECT_EQ(s.useOptButtonDelay, 1);
    EXPECT_EQ(s.ioCardIndex, 2);
    EXPECT_EQ(s.zoviIoIndex, 1);
    EXPECT_EQ(s.delay17us, 6800);
    EXPECT_EQ(s.presetRpm, 5500);
    EXPECT_EQ(s.delay100us, 40000);
    EXPECT_EQ(s.printLineWidth, 4);
    EXPECT_EQ(s.rpmRedline, 13500);
    EXPECT_EQ(s.zoviSeriesIndex, 1);
    EXPECT_EQ(s.testScreenX, 17);
    EXPECT_EQ(s.testScreenY, 23);
    EXPECT_EQ(s.powerConstant, 0.72);
    EXPECT_EQ(s.weighingCellConstant, 13.9);
    // Encoding must give back all 202 bytes, so this also catches a field that is decoded but not
    // written, and stray bytes behind the short texts.
    EXPECT_EQ(files::EncodeMainSettings(s), fixture.Bytes());
}

TEST(MainSettingsFile, WrongLengthOrIndexOutsideItsChoicesIsRefused) {
    struct Case {
        const char* what;
        LayoutBuilder file;
        const char* named;
    };
    // The first three cases have a wrong length; each of the others spoils one field of an
    // otherwise valid file, so the error can come from that field alone. Port range 1 and series 1
    // pass in the fixture, which makes 2 the first refused value for both. The negative delay is
    // refused with the word at 158 set to 1.
    const Case cases[] = {
        {"short", LayoutBuilder(150), "150 bytes"},
        {"long", LayoutBuilder(203), "203 bytes"},
        {"empty", LayoutBuilder(0), "0 bytes"},
        {"card address", SettingsFixture().I16(148, 4), "converter card"},
        {"negative card address", SettingsFixture().I16(148, -1), "converter card"},
        {"zovi ports", SettingsFixture().I16(152, 2), "zovi port range"},
        {"correction standard", SettingsFixture().I16(144, 5), "correction standard"},
        {"zovi series", SettingsFixture().I16(180, 2), "zovi series"},
        {"negative delay in use", SettingsFixture().I32(160, -5), "17 us"},
    };
    for (const Case& c : cases) {
        try {
            files::DecodeMainSettings(c.file.Bytes());
            // Reached only when the decoder returns normally. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EBadSettings& error) {
            // Pos counts from 1 and gives 0 when the text is absent, so this asks that the message
            // names the faulty field.
            EXPECT_NE(error.Message.Pos(c.named), 0) << c.what << ": " << error.Message.c_str();
        }
    }
}

TEST(MainSettingsFile, ZoviTypeCodeSelectsSeriesRollerAndExtras) {
    struct Case {
        int code, series, roller, extras;
    };
    // In the codes from 0 to 39 the tens digit is the roller of series 0; from 50 to 89 it is the
    // roller of series 1 plus 5. The units digit gives the extras if it is 0 to 3, otherwise they
    // are -1. So 62 gives series 1, roller 6 - 5 = 1, extras 2. The odd ones out are 45, which
    // takes roller 0 of series 1, 95, which has no roller (-1), and -5, which falls back to roller
    // 0 of series 0.
    const Case cases[] = {
        {0, 0, 0, 0},   {3, 0, 0, 3},   {13, 0, 1, 3},  {22, 0, 2, 2},  {31, 0, 3, 1},  {45, 1, 0, -1},
        {52, 1, 0, 2},  {62, 1, 1, 2},  {73, 1, 2, 3},  {80, 1, 3, 0},  {89, 1, 3, -1}, {95, 0, -1, -1},
        {-5, 0, 0, -1}, {18, 0, 1, -1},
    };
    for (const Case& c : cases) {
        const files::ZoviTypeChoice choice = files::DecodeZoviTypeCode(c.code);
        EXPECT_EQ(choice.series, c.series) << c.code;
        EXPECT_EQ(choice.rollerType, c.roller) << c.code;
        EXPECT_EQ(choice.extras, c.extras) << c.code;
    }
}

// Runs read_ini_file on a program folder of its own and checks the global settings it leaves
// behind.
class ReadIniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reader has to work without the main window's controls.
        Form1Controls = nullptr;
        // These start values differ from the defaults (150, 0 and 0), so ExpectDefaults passes
        // only if the reader really wrote them.
        graph_hp_max = 999;
        zovi_type_code = 77;
        io_card_index = 3;
        // Stand for counts measured earlier; falling back to the defaults must leave them alone.
        delay_17us = 1234;
        delay_100us = 5678;
    }
    void ExpectDefaults() {
        EXPECT_EQ(graph_hp_min, 0);
        EXPECT_EQ(graph_hp_max, 150);
        EXPECT_EQ(graph_speed_max, 300);
        EXPECT_EQ(graph_rpm_max, 15000);
        EXPECT_EQ(zovi_type_code, 0);
        EXPECT_STREQ(settings_text20, "Your company");
        EXPECT_STREQ(settings_text16, "1234567890");
        // Despite its name, company_name receives the test folder, the text at offset 64. The
        // company's name goes to settings_text20 and its phone number to settings_text16.
        EXPECT_STREQ(company_name, "./tests/");
        EXPECT_EQ(weather_station, 0);
        EXPECT_EQ(weather_type2, 1);
        EXPECT_EQ(io_card_index, 0);
        EXPECT_EQ(zovi_io_index, 0);
        EXPECT_EQ(weather_offsets[0], 250.0);
        EXPECT_EQ(delay_17us, 1234);  // the measured counts stay
        EXPECT_EQ(delay_100us, 5678);
    }
    ProgramFolder folder_;
};

TEST_F(ReadIniFileTest, MissingFileGivesItsMessageAndTheDefaults) {
    // The answer is queued before the call because the box is shown, and has to be answered, while
    // read_ini_file runs.
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
    read_ini_file();
    EXPECT_EQ(fw::ShownBoxes().back().Text,
              "Cannot read ini file\nCannot open file \"" + AnsiString(folder_.Path(kMainSettingsFileName).c_str()) +
                  "\". No such file or directory.\n"
                  "The program is shipped with a set of settings files (share/defaults), which scripts/run.sh copies "
                  "into a new working folder.\n"
                  "The program starts with its built-in settings.");
    ExpectDefaults();
}

TEST_F(ReadIniFileTest, BadFileGivesAClearMessageAndTheDefaults) {
    // One byte short of 202, then a card choice out of range. After each case SetUp puts the
    // non-default values back; without that the second case would pass on the defaults left by the
    // first.
    ExpectEachRefused(folder_, kMainSettingsFileName,
                      {{"short", LayoutBuilder(201), "Cannot read ini file: vandor_ruva8.ini: the file holds 201 bytes"},
                       {"card address", SettingsFixture().I16(148, 9), "converter card address choice is 9"}},
                      read_ini_file, [this](const char*) {
                          ExpectDefaults();
                          SetUp();
                      });
}

TEST_F(ReadIniFileTest, StoredDelayCountsReplaceTheMeasuredOnesOnlyWhenChosen) {
    use_driver_toolkit = 0;
    // Only the first delay is switched off: delay_17us keeps the measured 1234 although the file
    // holds 6800, while delay_100us takes the file's 40000 because the word at 168 is still 1.
    folder_.Write(kMainSettingsFileName, SettingsFixture().I16(158, 0).Bytes());
    read_ini_file();
    EXPECT_TRUE(fw::ShownBoxes().empty());
    EXPECT_EQ(delay_17us, 1234);
    EXPECT_EQ(delay_100us, 40000);
    EXPECT_EQ(io_card_index, 2);
    // The file stores humidity, pressure, temperature in that order; the named indices show that
    // each offset reached its own place.
    EXPECT_EQ(weather_offsets[woTemperature], 253.75);
    EXPECT_EQ(weather_offsets[woHumidity], 251.5);
    EXPECT_EQ(weather_offsets[woPressure], 252.25);
    EXPECT_EQ(port_index[piStatus], 0x1F0);  // zovi range 1 on the virtual-device path
    EXPECT_EQ(port_index[piTimerBControl], 0x1FB);
}

TEST_F(ReadIniFileTest, FullWidthTextsAreBoundedByTheirFields) {
    use_driver_toolkit = 1;
    // A value the reader must replace, so that the check for 1 below means something.
    card_item = 5;
    // Each text fills its field and the next begins at once (28 + 20 = 48, 48 + 16 = 64), so a
    // read that runs past a field would pick up the neighbour's letters.
    folder_.Write(kMainSettingsFileName, SettingsFixture()
                                             .Text(28, std::string(20, 'n'))
                                             .Text(48, std::string(16, 'p'))
                                             .Text(64, std::string(40, 'f'))
                                             .Bytes());
    read_ini_file();
    // This buffer gives up its last character to the closing zero, so 19 of 20 remain; the other
    // two keep their full 16 and 40.
    EXPECT_EQ(std::string(settings_text20), std::string(19, 'n'));
    EXPECT_EQ(std::string(settings_text16), std::string(16, 'p'));
    EXPECT_EQ(std::string(company_name), std::string(40, 'f'));
    EXPECT_EQ(card_item, 1);  // zovi range 1 on the driver-toolkit path
    use_driver_toolkit = 0;
}

}  // namespace
