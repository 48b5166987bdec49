#pragma once
// Raster operations on 32-bit pixels (0xFFRRGGBB in memory; the operations are
// bitwise, so the channel order does not matter).
//
// A ternary raster operation combines the pattern (brush colour) P, the source S and
// the destination D bit by bit; its index (bits 16..23 of the platform's code, e.g.
// 0xCC of SRCCOPY 0x00CC0020) is the truth table: bit (P*4 + S*2 + D) of the index is
// the result for those three input bits. A binary operation of the pen (R2_ codes
// 1..16) is the same with the source left out.
#include <cstdint>

namespace fw::detail {

// Result of the ternary operation with this index on one 32-bit value (slow path,
// also the reference the tests compare the fast row functions with).
std::uint32_t TernaryOp(std::uint8_t index, std::uint32_t pattern, std::uint32_t source,
                        std::uint32_t destination);

// The index of a ternary operation code (0x00CC0020 -> 0xCC).
constexpr std::uint8_t TernaryIndex(std::uint32_t rop) {
    return static_cast<std::uint8_t>((rop >> 16) & 0xFF);
}

// The ternary index that does what the binary pen operation R2_xxx (1..16) does.
std::uint8_t TernaryIndexOfBinary(int r2);

// Row functions: apply the operation to count pixels, keeping alpha at 0xFF.
using PatternRowFn = void (*)(std::uint32_t* dst, int count, std::uint32_t pattern);
using SourceRowFn = void (*)(std::uint32_t* dst, const std::uint32_t* src, int count,
                             std::uint32_t pattern);

PatternRowFn PatternRow(std::uint8_t index);
SourceRowFn SourceRow(std::uint8_t index);

// True when the operation reads the source (S matters) / the destination (D matters).
constexpr bool UsesSource(std::uint8_t index) {
    return ((index >> 2) & 0x33) != (index & 0x33);
}
constexpr bool UsesDestination(std::uint8_t index) {
    return ((index >> 1) & 0x55) != (index & 0x55);
}

}  // namespace fw::detail
