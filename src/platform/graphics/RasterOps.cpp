/*
 * Combines pattern, source and destination pixels under any of the 256 ternary operations. The
 * templates are instantiated once per index at compile time and their addresses gathered in two
 * tables, so a caller looks up a row function once and the pixel loop never branches on the
 * operation. TernaryOp works out the same truth table bit by bit from a run-time index, without
 * forcing alpha. TernaryIndexOfBinary turns a pen code into an index that fits either route.
 */
#include "platform/graphics/RasterOps.h"

#include <array>
#include <utility>

namespace fw::detail {
namespace {

// The operations act on the alpha bits too: 0x66 of two opaque pixels gives alpha 0xFF ^ 0xFF = 0,
// so the row functions OR this in afterwards.
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Sum of the minterms whose bits are set in the index; the common operations get a
// direct form, the rest is folded by the compiler from the constant index.
template <std::uint8_t R>
inline std::uint32_t Apply(std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    if constexpr (R == 0x00) return 0;
    else if constexpr (R == 0xFF) return ~0u;
    else if constexpr (R == 0xCC) return s;
    else if constexpr (R == 0x33) return ~s;
    else if constexpr (R == 0x88) return s & d;
    else if constexpr (R == 0xEE) return s | d;
    else if constexpr (R == 0x66) return s ^ d;
    else if constexpr (R == 0x44) return s & ~d;
    else if constexpr (R == 0x11) return ~(s | d);
    else if constexpr (R == 0xBB) return ~s | d;
    else if constexpr (R == 0x55) return ~d;
    else if constexpr (R == 0xAA) return d;
    else if constexpr (R == 0xF0) return p;
    else if constexpr (R == 0x0F) return ~p;
    else if constexpr (R == 0x5A) return p ^ d;
    else if constexpr (R == 0xA0) return p & d;
    else if constexpr (R == 0xFA) return p | d;
    else if constexpr (R == 0xC0) return p & s;
    else if constexpr (R == 0xE2) return d ^ (s & (p ^ d));
    else if constexpr (R == 0xB8) return p ^ (s & (d ^ p));
    else {
        // Each term is 1 exactly where its own input combination holds, so the terms never
        // overlap. Index 0x96 has bits 1, 2, 4 and 7 set and yields p ^ s ^ d.
        std::uint32_t r = 0;
        if constexpr ((R & 0x01) != 0) r |= ~p & ~s & ~d;
        if constexpr ((R & 0x02) != 0) r |= ~p & ~s & d;
        if constexpr ((R & 0x04) != 0) r |= ~p & s & ~d;
        if constexpr ((R & 0x08) != 0) r |= ~p & s & d;
        if constexpr ((R & 0x10) != 0) r |= p & ~s & ~d;
        if constexpr ((R & 0x20) != 0) r |= p & ~s & d;
        if constexpr ((R & 0x40) != 0) r |= p & s & ~d;
        if constexpr ((R & 0x80) != 0) r |= p & s & d;
        return r;
    }
}

template <std::uint8_t R>
void PatternRowOf(std::uint32_t* dst, int count, std::uint32_t pattern) {
    // The source counts as 0 here, so an index that reads it uses only the S = 0 half of its
    // table; 0xCC would paint 0xFF000000.
    for (int i = 0; i < count; ++i) dst[i] = Apply<R>(pattern, 0, dst[i]) | kOpaque;
}

template <std::uint8_t R>
void SourceRowOf(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t pattern) {
    for (int i = 0; i < count; ++i) dst[i] = Apply<R>(pattern, src[i], dst[i]) | kOpaque;
}

template <std::size_t... I>
constexpr std::array<PatternRowFn, 256> MakePatternTable(std::index_sequence<I...>) {
    // The expansion keeps the order of I, so entry n holds operation n and an 8-bit index cannot
    // leave the table.
    return {&PatternRowOf<static_cast<std::uint8_t>(I)>...};
}

template <std::size_t... I>
constexpr std::array<SourceRowFn, 256> MakeSourceTable(std::index_sequence<I...>) {
    return {&SourceRowOf<static_cast<std::uint8_t>(I)>...};
}

constexpr auto kPatternRows = MakePatternTable(std::make_index_sequence<256>{});
constexpr auto kSourceRows = MakeSourceTable(std::make_index_sequence<256>{});

}  // namespace

std::uint32_t TernaryOp(std::uint8_t index, std::uint32_t pattern, std::uint32_t source,
                        std::uint32_t destination) {
    std::uint32_t result = 0;
    for (int bit = 0; bit < 32; ++bit) {
        const unsigned p = (pattern >> bit) & 1u;
        const unsigned s = (source >> bit) & 1u;
        const unsigned d = (destination >> bit) & 1u;
        // For index 0xE2 with p=1, s=0, d=1 the position is 5, and bit 5 of 0xE2 is 1.
        result |= static_cast<std::uint32_t>((index >> (p * 4 + s * 2 + d)) & 1u) << bit;
    }
    return result;
}

std::uint8_t TernaryIndexOfBinary(int r2) {
    if (r2 < 1 || r2 > 16) r2 = 13;  // anything unknown paints (R2_COPYPEN)
    const unsigned table = static_cast<unsigned>(r2 - 1);  // bit (P*2 + D)
    std::uint8_t index = 0;
    for (unsigned i = 0; i < 8; ++i) {
        const unsigned p = i >> 2;
        const unsigned d = i & 1u;
        // S is bit 1 of i and is ignored, so each table bit lands in two places and UsesSource is
        // false for the result. Code 13 gives table 12 (binary 1100), set where p is 1, hence
        // index 0xF0.
        if ((table >> (p * 2 + d)) & 1u) index = static_cast<std::uint8_t>(index | (1u << i));
    }
    return index;
}

PatternRowFn PatternRow(std::uint8_t index) { return kPatternRows[index]; }
SourceRowFn SourceRow(std::uint8_t index) { return kSourceRows[index]; }

}  // namespace fw::detail
