#pragma once
// The main settings file "vandor_ruva8.ini" in the program's folder: the start-up
// axes of the result graph, the zovi type, the company texts and the test folder,
// the weather-station calibration, the unit and print choices, the measured delay
// counts and a few test parameters. One record of 202 bytes, 38 fields,
// little-endian, no header.
//
// read_ini_file puts a file into the settings globals and the main window's controls
// (built-in defaults when it is missing, short, or holds an index outside its
// choices); save_ini_file (the main window's "saveinifile" button) writes it from the
// controls of the main window and of the "Advanced setup" window.
#include <cstdint>

#include "platform/runtime/AnsiString.h"
#include "state/DataFiles.h"

struct TForm1Controls;

struct TZoviSettings {
    std::int32_t graphSpeedMin = 0, graphSpeedMax = 300;
    std::int32_t graphHpMin = 0, graphHpMax = 150;
    std::int32_t graphRpmMin = 0, graphRpmMax = 15000;
    std::int32_t zoviTypeCode = 0;
    char companyName[20] = {};   // at most 19 characters and a zero
    char companyPhone[16] = {};  // at most 15 characters and a zero
    char testFolder[40] = {};    // up to 40 characters, no zero when full
    std::int32_t weatherStation = 0;
    double humidityOffset = 250.0, pressureOffset = 250.0, temperatureOffset = 250.0;
    std::int32_t printOwner = 1, printHeader = 1;
    std::int16_t powerInKw = 0, weatherType2 = 1, correctionStandard = 0, speedInMph = 0;
    std::int16_t ioCardIndex = 0, torqueInFtLbs = 0, zoviIoIndex = 0, fahrenheit = 0, inchHg = 0;
    std::int16_t useOptDelay = 0;
    std::int32_t delay17us = 0;
    std::int16_t presetRpm = 5000, eddyBrakeEnabled = 0, useOptButtonDelay = 0;
    std::int32_t delay100us = 0;
    std::int16_t printLineWidth = 3;
    std::int32_t rpmRedline = 14000;
    std::int16_t zoviSeriesIndex = 1, testScreenX = 0, testScreenY = 0;
    double powerConstant = 0.68, weighingCellConstant = 14.3;
};

inline constexpr const char* kMainSettingsFileName = "vandor_ruva8.ini";

// Reads the file at start-up (see above).
void read_ini_file();
// Writes the file from the windows' controls; reports the result in a message box.
void save_ini_file();

namespace files {

// The test folder a new installation stores: "tests" inside the working folder (the
// program's folder), written relative to it so that it moves with the program.
inline constexpr const char* kDefaultTestFolder = "./tests/";

// Before a test file is saved: makes the stored test folder where it is missing and
// the folder holding it exists (the default one at the first save), and turns the
// save dialog and the file lists to it.
void MakeMissingTestFolder(const TForm1Controls& c);

inline constexpr std::size_t kMainSettingsSize = 202;

state::Bytes EncodeMainSettings(const TZoviSettings& settings);
// The record of a file; raises EBadSettings naming what is wrong when the file is not
// 202 bytes long or holds an index outside its choices.
TZoviSettings DecodeMainSettings(const state::Bytes& bytes);

// The record the program uses when no settings file can be read: the built-in
// defaults and the main window's design texts.
TZoviSettings DefaultMainSettings();

// The record as the main window stores it back after showing it: the zovi series is
// the one the type code names (the code's decoding wins over the stored series).
TZoviSettings SettingsAsShown(const TZoviSettings& settings);

// Zovi type code = roller extras (0..3) + 10 x roller type (0..3) + 50 x series (0, 1).
struct ZoviTypeChoice {
    int series = 0;       // 0 or 1
    int rollerType = -1;  // 0..3; -1: leave the radio group as it is
    int extras = -1;      // 0..3; -1: change no extras button
};
ZoviTypeChoice DecodeZoviTypeCode(std::int32_t code);

// What read_ini_file put into the globals and the controls: the record and whether it
// came from the file (the brake constants are shown only then).
struct ShownMainSettings {
    TZoviSettings settings;
    bool fromFile = false;
};
// read_ini_file's work (a file that cannot be read reported once), returning what it
// showed.
ShownMainSettings ReadMainSettings();
// Shows it once more in the main window's controls, for controls built since (the
// same writes; the globals are left as they are).
void ShowMainSettings(const ShownMainSettings& shown);

}  // namespace files
