#include "files/AnalogSettingsFile.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "files/AnalogSettingsControls.h"
#include "files/LambdaTableFile.h"
#include "files/SettingsFileAccess.h"
#include "platform/runtime/Format.h"

namespace files {
namespace {

// The analog channels as shipped: channels 1 and 6 carry narrow-band lambda sensors
// (0 - 1 V), the others 0 - 5 V inputs.
constexpr int kLambdaChannels[] = {0, 5};
// Converter counts over 7.445 come to about 550 pixels at 5 V; the lambda bar takes
// them 1.38 times, up to 760 pixels, from its left end at 120. With the factor 5 a
// lambda sensor's 0 - 1 V fill the bar and the graph.
constexpr float kLambdaFactor = 5.0f;
constexpr double kBarLeft = 120.0;
constexpr double kBarPixelsPerVolt = 4095.0 / 7.445 * 1.38 * kLambdaFactor / 5.0;
// The labels of the low-resolution screen sit on a bar 800/1024 as long.
constexpr double kLoResScale = 800.0 / 1024.0;
// The lambda bar is yellow (lean) below 0.45 V (14.7 air/fuel), green up to 0.8 V and
// blue (rich) above it.
constexpr double kYellowVolts = 0.45;
constexpr double kBlueVolts = 0.8;

// What the file held at start-up, until the windows are built.
std::optional<TAnalogSettings>& HeldAtStart() {
    static std::optional<TAnalogSettings> held;
    return held;
}

// The file's settings, or the shipped ones after the report of a file that cannot be read.
TAnalogSettings ReadAnalogSettingsFile() {
    std::optional<TAnalogSettings> read;
    ReadSettingsFile(
        kAnalogSettingsFileName, "Cannot read .ana file",
        [&read](const state::Bytes& bytes) { read = DecodeAnalogSettings(bytes); },
        "The analog channels keep the settings the program is shipped with.");
    return read ? *read : ShippedAnalogSettings();
}

int BarPosition(double volts) { return static_cast<int>(std::lround(kBarLeft + kBarPixelsPerVolt * volts)); }

void SetNumberText(AnalogText& field, long value) { SetAnalogText(field, Format("%d", value)); }

}  // namespace

TAnalogSettings ShippedAnalogSettings() {
    TAnalogSettings s = DefaultAnalogSettings();
    // Every 0 - 5 V input gets the design's volt scale of channel 1.
    for (auto& scale : s.leftScale) std::memcpy(scale, s.leftScale[0], sizeof scale);
    static const char* const kLambdaVolts[kLeftScaleTexts] = {"1",   "0,9", "0,8", "0,7", "0,6", "0,5",
                                                              "0,4", "0,3", "0,2", "0,1", "0",   "Volt"};
    for (int k : kLambdaChannels) {
        s.factor[k] = kLambdaFactor;
        for (int t = 0; t < kLeftScaleTexts; ++t) SetAnalogText(s.leftScale[k][t], kLambdaVolts[t]);
    }
    // One label every 0.1 V, the air/fuel value of the shipped lambda table there
    // (which holds one value every 0.05 V).
    const LambdaValues afr = DefaultLambdaValues();
    for (int row = 0; row < kLambdaScaleRows; ++row) {
        const AnsiString label = Format("%.1f", afr[static_cast<std::size_t>(2 * row)]);
        SetAnalogText(s.hiRes.values[row], label);
        SetAnalogText(s.loRes.values[row], label);
        const int position = BarPosition(row / 10.0);
        SetNumberText(s.hiRes.positions[row], position);
        SetNumberText(s.loRes.positions[row], std::lround(position * kLoResScale));
    }
    SetNumberText(s.hiRes.yellowSwitch, BarPosition(kYellowVolts));
    SetNumberText(s.hiRes.blueSwitch, BarPosition(kBlueVolts));
    SetNumberText(s.loRes.yellowSwitch, std::lround(BarPosition(kYellowVolts) * kLoResScale));
    SetNumberText(s.loRes.blueSwitch, std::lround(BarPosition(kBlueVolts) * kLoResScale));
    return s;
}

void ReadAnalogSettingsAtStart() { HeldAtStart() = ReadAnalogSettingsFile(); }

}  // namespace files

void save_ana_file() {
    TAnalogSettings settings;
    try {
        settings = files::AnalogSettingsFromControls();
    } catch (const EConvertError& error) {
        files::ShowFileError(Format("Cannot save .ana file: %s", error.Message));
        return;
    }
    files::WriteSettingsFile(kAnalogSettingsFileName, files::EncodeAnalogSettings(settings), "Cannot save .ana file");
}

void load_ana_file() {
    std::optional<TAnalogSettings>& held = files::HeldAtStart();
    const TAnalogSettings settings = held ? *held : files::ReadAnalogSettingsFile();
    held.reset();
    files::ShowAnalogSettings(settings);
}
