#pragma once
// The live-screen layout as one record, in the order of display_settings and of the
// display settings file: eight indicator choices (channels 2, 3, 4, 5, 7, 8, 9, 10;
// 0 dial, 1 column), four dials of (min, max, green %, blue %), four columns of
// (eleven scale labels top to bottom, green %, blue %), then the eight 10-byte names.
#include <cstdint>

#include "state/Dimensions.h"

struct TDisplaySettings {
    std::int32_t values[state::kDisplayValues] = {};
    char names[state::kDisplayNames][state::kDisplayNameLength] = {};
};

namespace state {

// Offsets of the groups among the 76 values.
inline constexpr int kIndicatorsFirst = 0;  // 8 indicator choices: 0 dial, 1 column
inline constexpr int kDialsFirst = 8;       // 4 dials x (min, max, green %, blue %)
inline constexpr int kColumnsFirst = 24;    // 4 columns x (11 labels top to bottom, green %, blue %)
inline constexpr int kDialValues = 4;
inline constexpr int kColumnValues = 13;
inline constexpr int kColumnLabels = 11;
// The default scale label `i` (0 at the top) of a column: its travel in percent, 100 at
// the top down to 0, as the dials' default range 0 .. 100.
constexpr std::int32_t DefaultColumnLabel(int i) { return 100 - 100 * i / (kColumnLabels - 1); }
// The channels of the indicator choices and of the names, in record order.
inline constexpr int kDisplayChannels[kDisplayNames] = {2, 3, 4, 5, 7, 8, 9, 10};

}  // namespace state
