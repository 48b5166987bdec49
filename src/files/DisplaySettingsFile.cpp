/*
 * Converts the live-screen settings between their file bytes, a TDisplaySettings record and the
 * arrays in memory. Reading decodes and checks the whole record before the arrays are replaced, so
 * a rejected file changes nothing. Writing encodes the record it is given and leaves the arrays
 * alone; a caller that wants the saved values in use must also call SetCurrentDisplaySettings. The
 * encoder and decoder must visit the fields in the same order, since the file carries no field
 * names.
 */
#include "files/DisplaySettingsFile.h"

#include <cstdio>
#include <cstring>

#include "files/SettingsErrors.h"
#include "files/SettingsFileAccess.h"
#include "platform/runtime/Format.h"
#include "state/Settings.h"

namespace files {
state::Bytes EncodeDisplaySettings(const TDisplaySettings& settings) {
    state::FieldWriter w;
    for (std::int32_t value : settings.values) w.I32(value);
    // A name is its characters up to the first zero byte (at most 10), zero-padded.
    for (const auto& name : settings.names) w.Text(name, sizeof name);
    return w.Data();
}

TDisplaySettings DecodeDisplaySettings(const state::Bytes& bytes) {
    // Checked before any field is read: 76 * 4 + 8 * 10 = 384 bytes.
    if (bytes.size() != kDisplaySettingsSize)
        throw EBadSettings(Format("the file holds %u bytes, a display settings file holds %u",
                                  static_cast<unsigned>(bytes.size()), static_cast<unsigned>(kDisplaySettingsSize)));
    state::FieldReader r(bytes);
    TDisplaySettings settings;
    for (std::int32_t& value : settings.values) value = r.I32();
    for (auto& name : settings.names) r.Text(name, sizeof name);
    // Only the eight indicator choices are checked; ranges, labels and colour bands are taken as
    // they come. The message gives the channel number from kDisplayChannels, not the index k.
    for (int k = 0; k < 8; ++k) {
        const std::int32_t indicator = settings.values[kIndicatorsFirst + k];
        if (indicator != 0 && indicator != 1)
            throw EBadSettings(Format("the indicator of channel %d is %d, not 0 (dial) or 1 (column)",
                                      state::kDisplayChannels[k], indicator));
    }
    return settings;
}

TDisplaySettings DefaultDisplaySettings() {
    TDisplaySettings settings;
    for (int k = 0; k < 8; ++k) settings.values[kIndicatorsFirst + k] = k < 4 ? 0 : 1;
    for (int dial = 0; dial < 4; ++dial) {
        // Each dial has four integers: low end, high end, green percent and blue percent.
        std::int32_t* values = settings.values + kDialsFirst + 4 * dial;
        values[0] = 0;
        values[1] = 100;
        values[2] = 50;
        values[3] = dial == 0 ? 25 : 30;
    }
    for (int column = 0; column < 4; ++column) {
        // Each column has thirteen integers: eleven labels at 0 to 10, then green percent at 11
        // and blue percent at 12. With 8 indicators and 16 dial values, the four columns bring the
        // total to 76.
        std::int32_t* values = settings.values + kColumnsFirst + 13 * column;
        for (int i = 0; i < state::kColumnLabels; ++i) values[i] = state::DefaultColumnLabel(i);
        values[11] = 50;
        values[12] = 30;
    }
    for (int k = 0; k < 8; ++k)
        std::snprintf(settings.names[k], sizeof settings.names[k], "A/D%d", state::kDisplayChannels[k]);
    return settings;
}

TDisplaySettings CurrentDisplaySettings() {
    TDisplaySettings settings;
    // The sizes come from the record's arrays, so the arrays in memory must have the same element
    // type, order and at least the same length.
    std::memcpy(settings.values, display_settings, sizeof settings.values);
    std::memcpy(settings.names, display_channel_names, sizeof settings.names);
    return settings;
}

void SetCurrentDisplaySettings(const TDisplaySettings& settings) {
    std::memcpy(display_settings, settings.values, sizeof settings.values);
    std::memcpy(display_channel_names, settings.names, sizeof settings.names);
}

}  // namespace files

void read_display_file() {
    files::ReadSettingsFile(kDisplaySettingsFileName, "Cannot read vandor_display.ini file", [](const state::Bytes& bytes) {
        files::SetCurrentDisplaySettings(files::DecodeDisplaySettings(bytes));
    });
}

bool write_display_file(const TDisplaySettings& settings) {
    return files::WriteSettingsFile(kDisplaySettingsFileName, files::EncodeDisplaySettings(settings),
                                    "Cannot save ini file");
}
