#pragma once
// The roller constant K of each zovi type code (roller extras 0..3 + 10 x roller type
// 0..3 + 50 for the second series) and the speed offset c of the power formula.
#include <optional>

namespace state {

struct RollerConstant {
    double k;
    int speedOffset;  // +11 without, -10 with an eddy brake
};

// The constant of a type code; none for codes outside the table (40..49, 90 and
// above, extras above 3, negative codes).
std::optional<RollerConstant> RollerConstantOf(int zoviTypeCode);

}  // namespace state
