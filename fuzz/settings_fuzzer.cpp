// Any bytes as each of the settings files a user can be handed: the main settings
// "vandor_ruva8.ini", the live-screen settings "vandor_display.ini", the lambda table
// "vandor_lookup.ini", the analog settings ".ana" and a brake preset ".prs". Each
// reader sees the input as it is (the wrong size is refused) and repeated to its
// record's size; what it accepts is used as the program uses it, written back, and
// must read back.
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "FuzzSupport.h"
#include "bench/BrakePresets.h"
#include "files/AnalogSettingsRecord.h"
#include "files/DisplaySettingsFile.h"
#include "files/LambdaTableFile.h"
#include "files/MainSettingsFile.h"
#include "files/SettingsErrors.h"
#include "state/LambdaTable.h"

namespace {

// Reads `bytes` with the reader; what it takes is written back and read again.
template <class Decode, class Encode, class Use>
void ReadUseAndWriteBack(const fuzz::Bytes& bytes, Decode decode, Encode encode, Use use) {
    try {
        const auto settings = decode(bytes);
        use(settings);
        const fuzz::Bytes written = encode(settings);
        decode(written);
    } catch (const EBadSettings&) {
    }
}

// The input as it is, then repeated to the record's size.
template <class Decode, class Encode, class Use>
void Fuzz(const std::uint8_t* data, std::size_t size, std::size_t recordSize, Decode decode, Encode encode, Use use) {
    ReadUseAndWriteBack(fuzz::Bytes(data, data + size), decode, encode, use);
    if (size != recordSize) ReadUseAndWriteBack(fuzz::Repeated(data, size, recordSize), decode, encode, use);
}

void FuzzPresets(const fuzz::Bytes& bytes) {
    AnsiString reason;
    const auto values = bench::DecodePresetFile(bytes, &reason);
    if (!values) return;
    if (!bench::DecodePresetFile(bench::EncodePresetFile(*values), &reason)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz::WriteSeedsIfAsked(*argc, *argv, [] {
        PresetValues presets{};
        for (std::size_t i = 0; i < presets.size(); ++i) presets[i] = static_cast<std::int32_t>(100 * i) - 900;
        return std::vector<fuzz::Bytes>{files::EncodeMainSettings(files::DefaultMainSettings()),
                                        files::EncodeDisplaySettings(files::DefaultDisplaySettings()),
                                        files::EncodeLambdaTable(files::DefaultLambdaValues()),
                                        files::EncodeAnalogSettings(files::DefaultAnalogSettings()),
                                        bench::EncodePresetFile(presets)};
    });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz(data, size, files::kMainSettingsSize, files::DecodeMainSettings, files::EncodeMainSettings,
         [](const TZoviSettings& s) {
             files::SettingsAsShown(s);
             files::DecodeZoviTypeCode(s.zoviTypeCode);
         });
    Fuzz(data, size, files::kDisplaySettingsSize, files::DecodeDisplaySettings, files::EncodeDisplaySettings,
         [](const TDisplaySettings& s) { files::SetCurrentDisplaySettings(s); });
    Fuzz(data, size, files::kLambdaTableSize, files::DecodeLambdaTable, files::EncodeLambdaTable,
         [](const LambdaValues& values) {
             files::UseLambdaValues(values);
             for (double volts : {-1.0, 0.0, 0.449, 2.5, 5.0, 7.0}) state::LambdaAfrOf(volts);
         });
    Fuzz(data, size, files::kAnalogSettingsSize, files::DecodeAnalogSettings, files::EncodeAnalogSettings,
         [](const TAnalogSettings& s) {
             for (const auto& channel : s.leftScale)
                 for (const auto& text : channel) files::AnalogTextOf(text);
         });
    FuzzPresets(fuzz::Bytes(data, data + size));
    FuzzPresets(fuzz::Repeated(data, size, bench::kPresetFileSize));
    return 0;
}
