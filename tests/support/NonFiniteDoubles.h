#pragma once
// Infinity and NaN, which the number and conversion tests feed in.
#include <limits>

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
