/*
 * Moves the lambda table between its file, an array indexed by voltage and the look-up tables in
 * memory, and computes the default curve. Reading decodes every value before any is put into use,
 * so a bad file leaves the tables untouched. Writing only stores the values; the caller puts them
 * into use with UseLambdaValues.
 */
#include "files/LambdaTableFile.h"

#include <cmath>

#include "files/SettingsErrors.h"
#include "files/SettingsFileAccess.h"
#include "platform/runtime/Format.h"
#include "state/LambdaTable.h"
#include "state/Settings.h"

namespace files {
state::Bytes EncodeLambdaTable(const LambdaValues& values) {
    state::FieldWriter w;
    // The file runs from high to low voltage: index 100 (5.00 V) fills the first eight bytes and
    // index 0 the last. The decoder counts down in the same way.
    for (int n = state::kLambdaFileValues - 1; n >= 0; --n) w.F64(values[static_cast<std::size_t>(n)]);
    return w.Data();
}

LambdaValues DecodeLambdaTable(const state::Bytes& bytes) {
    if (bytes.size() != kLambdaTableSize)
        throw EBadSettings(Format("the file holds %u bytes, a lambda table holds 101 values in %u",
                                  static_cast<unsigned>(bytes.size()), static_cast<unsigned>(kLambdaTableSize)));
    state::FieldReader r(bytes);
    LambdaValues values{};
    for (int n = state::kLambdaFileValues - 1; n >= 0; --n) {
        const double value = r.F64();
        if (!std::isfinite(value))
            throw EBadSettings(Format("the value at %.2f V is not a number", n * 0.05));
        values[static_cast<std::size_t>(n)] = value;
    }
    return values;
}

void UseLambdaValues(const LambdaValues& values) {
    for (int n = 0; n < state::kLambdaFileValues; ++n) lambda_file_values[n] = values[static_cast<std::size_t>(n)];
    // Takes no arguments, so it must follow the copy into lambda_file_values.
    state::BuildLambdaTables();
}

LambdaValues DefaultLambdaValues() {
    struct Point {
        double volts, afr;
    };
    constexpr Point kCurve[] = {{0.0, 16.0}, {0.1, 15.6}, {0.2, 15.2},  {0.3, 14.9}, {0.4, 14.75}, {0.45, 14.7},
                                {0.5, 14.6}, {0.6, 14.3}, {0.7, 13.8}, {0.8, 13.0}, {0.9, 12.3}, {1.0, 11.8}};
    LambdaValues values{};
    for (int n = 0; n < state::kLambdaFileValues; ++n) {
        const double volts = n * 0.05;
        // Voltages past the curve's last point match no segment and keep this value, 11.8.
        double afr = kCurve[std::size(kCurve) - 1].afr;
        for (std::size_t k = 1; k < std::size(kCurve); ++k)
            if (volts <= kCurve[k].volts + 1e-9) {
                const Point& a = kCurve[k - 1];
                const Point& b = kCurve[k];
                // At 0.75 V, halfway from 13.8 to 13.0, this gives 13.8 - 0.8 * 0.5 = 13.4.
                afr = a.afr + (b.afr - a.afr) * (volts - a.volts) / (b.volts - a.volts);
                break;
            }
        values[static_cast<std::size_t>(n)] = std::round(afr * 100.0) / 100.0;
    }
    return values;
}

}  // namespace files

void read_lookup_file() {
    files::ReadSettingsFile(kLambdaTableFileName, "Cannot read lookup.ini file", [](const state::Bytes& bytes) {
        files::UseLambdaValues(files::DecodeLambdaTable(bytes));
    });
}

bool write_lookup_file(const LambdaValues& values) {
    return files::WriteSettingsFile(kLambdaTableFileName, files::EncodeLambdaTable(values),
                                    "Cannot save lookup.ini file");
}
