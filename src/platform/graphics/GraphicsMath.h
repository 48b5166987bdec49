#pragma once
// Integer helpers of the drawing code.
#include <cstdint>
#include <cstdlib>

namespace fw::detail {

// a * b / c rounded half away from zero, with a 64-bit intermediate; -1 when c is 0.
inline int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = std::llabs(static_cast<long long>(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace fw::detail
