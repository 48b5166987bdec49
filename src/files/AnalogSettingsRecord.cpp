/*
 * Turns a TAnalogSettings into the bytes of the settings file and back, and supplies the design's
 * default record. The file has no tags or lengths: a field is known by its position alone, so
 * EncodeAnalogSettings and DecodeAnalogSettings, with their paired Write and Read helpers, must go
 * through the fields in the same order. Texts have a fixed width, and SetAnalogText and
 * AnalogTextOf convert them from and to strings.
 */
#include "files/AnalogSettingsRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "files/SettingsErrors.h"
#include "platform/runtime/Format.h"

namespace files {
namespace {

void WriteTexts(state::FieldWriter& w, const AnalogText* fields, int count) {
    for (int k = 0; k < count; ++k) w.Text(fields[k], kAnalogTextWidth);
}

void ReadTexts(state::FieldReader& r, AnalogText* fields, int count) {
    for (int k = 0; k < count; ++k) r.Text(fields[k], kAnalogTextWidth);
}

void WriteScale(state::FieldWriter& w, const LambdaScale& scale) {
    WriteTexts(w, scale.values, kLambdaScaleRows);
    WriteTexts(w, scale.positions, kLambdaScaleRows);
    w.Text(scale.yellowSwitch, kAnalogTextWidth);
    w.Text(scale.blueSwitch, kAnalogTextWidth);
}

void ReadScale(state::FieldReader& r, LambdaScale& scale) {
    ReadTexts(r, scale.values, kLambdaScaleRows);
    ReadTexts(r, scale.positions, kLambdaScaleRows);
    r.Text(scale.yellowSwitch, kAnalogTextWidth);
    r.Text(scale.blueSwitch, kAnalogTextWidth);
}

// Any four bytes can be read as a float, so a damaged file may yield NaN or infinity; both are
// refused here.
void ReadNumbers(state::FieldReader& r, float (&values)[kAnalogChannels], const char* what) {
    for (int k = 0; k < kAnalogChannels; ++k) {
        values[k] = r.F32();
        if (!std::isfinite(values[k])) throw EBadSettings(Format("the %s of channel %d is not a number", what, k + 1));
    }
}

void ReadChoices(state::FieldReader& r, std::int16_t (&values)[kAnalogChannels], const char* what,
                 const char* choices) {
    for (int k = 0; k < kAnalogChannels; ++k) {
        values[k] = r.I16();
        if (values[k] != 0 && values[k] != 1)
            throw EBadSettings(Format("the %s of channel %d is %d, not %s", what, k + 1, values[k], choices));
    }
}

}  // namespace

// Ten channels give 120 bytes of floats and 60 of flags, and 120 left-scale texts of 5 bytes give
// 600. Each lambda scale has 11 + 11 + 2 texts, 120 bytes, which makes 1,020 in all.
state::Bytes EncodeAnalogSettings(const TAnalogSettings& s) {
    state::FieldWriter w;
    for (float value : s.factor) w.F32(value);
    for (float value : s.offset) w.F32(value);
    for (float value : s.delay) w.F32(value);
    for (std::int16_t value : s.factorUse) w.I16(value);
    for (std::int16_t value : s.offsetUse) w.I16(value);
    for (const auto& channel : s.leftScale) WriteTexts(w, channel, kLeftScaleTexts);
    for (std::int16_t value : s.invert) w.I16(value);
    WriteScale(w, s.hiRes);
    WriteScale(w, s.loRes);
    return w.Data();
}

TAnalogSettings DecodeAnalogSettings(const state::Bytes& bytes) {
    // Checked before any read, so that the fixed sequence below neither runs past the end nor
    // leaves bytes over.
    if (bytes.size() != kAnalogSettingsSize)
        throw EBadSettings(Format("the file holds %u bytes, an analog settings file holds %u",
                                  static_cast<unsigned>(bytes.size()), static_cast<unsigned>(kAnalogSettingsSize)));
    state::FieldReader r(bytes);
    TAnalogSettings s;
    ReadNumbers(r, s.factor, "factor");
    ReadNumbers(r, s.offset, "offset");
    ReadNumbers(r, s.delay, "time delay");
    ReadChoices(r, s.factorUse, "factor use", "0 (multiply) or 1 (divide)");
    ReadChoices(r, s.offsetUse, "offset use", "0 (add) or 1 (subtract)");
    for (auto& channel : s.leftScale) ReadTexts(r, channel, kLeftScaleTexts);
    // Taken without the 0 or 1 check of the use fields.
    for (std::int16_t& value : s.invert) value = r.I16();
    ReadScale(r, s.hiRes);
    ReadScale(r, s.loRes);
    return s;
}

// Clearing first removes the rest of a longer old text and pads the file with zeros. "1234567" is
// kept as "12345", which fills the field and leaves no ending zero.
void SetAnalogText(AnalogText& field, const AnsiString& text) {
    const std::size_t length = std::min(strnlen(text.c_str(), kAnalogTextWidth), kAnalogTextWidth);
    std::memset(field, 0, kAnalogTextWidth);
    std::memcpy(field, text.c_str(), length);
}

AnsiString AnalogTextOf(const AnalogText& field) { return AnsiString(field, strnlen(field, kAnalogTextWidth)); }

TAnalogSettings DefaultAnalogSettings() {
    static const char* const kVoltScale[kLeftScaleTexts] = {"5",   "4,5", "4",   "3,5", "3", "2,5",
                                                            "2",   "1,5", "1",   "0,5", "0", "Volt"};
    TAnalogSettings s;
    for (int k = 0; k < kAnalogChannels; ++k) {
        s.factor[k] = 1.0f;
        // Channels 1 and 6 to 10 get the full volt scale, channels 2 to 5 just the unit.
        // ShippedAnalogSettings copies channel 1's scale to the others, so that one must stay
        // complete.
        const bool scaled = k == 0 || k >= 5;
        for (int t = 0; t < kLeftScaleTexts; ++t)
            if (scaled || t == kLeftScaleUnit) SetAnalogText(s.leftScale[k][t], kVoltScale[t]);
    }
    for (LambdaScale* scale : {&s.hiRes, &s.loRes}) {
        SetAnalogText(scale->yellowSwitch, "200");
        SetAnalogText(scale->blueSwitch, "500");
    }
    return s;
}

}  // namespace files
