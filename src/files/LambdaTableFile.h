#pragma once
// The lambda table file "vandor_lookup.ini": 101 little-endian doubles, the air/fuel
// value at 5.00 V first and at 0.00 V last (one every 0.05 V). At start-up the file is
// read into lambda_file_values and expanded into the 201-entry look-up tables.
#include <array>

#include "state/DataFiles.h"
#include "state/Dimensions.h"

inline constexpr const char* kLambdaTableFileName = "vandor_lookup.ini";

// Values by voltage: index N is the air/fuel value at N x 0.05 V.
using LambdaValues = std::array<double, state::kLambdaFileValues>;

// Reads the file and builds lambda_volts and lambda_afr. A missing or bad file is
// reported ("Cannot read lookup.ini file") and the tables stay as they were (all zero
// at start-up; the look-up stays within them).
void read_lookup_file();
// Writes the values to the file; false after reporting "Cannot save lookup.ini file",
// with the old file left whole.
bool write_lookup_file(const LambdaValues& values);

namespace files {

inline constexpr std::size_t kLambdaTableSize = 8 * state::kLambdaFileValues;  // 808

state::Bytes EncodeLambdaTable(const LambdaValues& values);
// Raises EBadSettings when the file is not 808 bytes long or holds a value that is not
// a finite number.
LambdaValues DecodeLambdaTable(const state::Bytes& bytes);

// Puts the values into lambda_file_values and rebuilds the look-up tables.
void UseLambdaValues(const LambdaValues& values);

// The table shipped with the program: a narrow-band oxygen sensor, rich (11.8) at
// 1 V and above, 14.7 near 0.45 V, lean (16.0) at 0 V, interpolated linearly between
// its points and rounded to two decimals.
LambdaValues DefaultLambdaValues();

}  // namespace files
