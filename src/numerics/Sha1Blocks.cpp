/*
 * Runs the 80 SHA-1 rounds over whole blocks and adds the outcome to the five state words.
 * Sha1Blocks tries the accelerated path first, which asks the processor once whether it has the
 * instructions; if it declines, the portable loop starts from the same untouched state. Both paths
 * read the message words as big-endian and must arrive at the same state.
 */
#include "numerics/Sha1Blocks.h"

#include <bit>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace zel::detail {
namespace {

inline std::uint32_t Sha1Word(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

#if defined(__x86_64__)
bool HasShaInstructions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    // Both flags are saved now because the second query overwrites c.
    const bool ssse3 = (c & (1u << 9)) != 0, sse41 = (c & (1u << 19)) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return ssse3 && sse41 && (b & (1u << 29)) != 0;
}

// The intrinsic needs its function number as a compile-time constant, hence one call per case.
// Five groups share a function: groups 0 to 4 are rounds 0 to 19, and group 7 gives case 1.
__attribute__((target("sha,ssse3,sse4.1"))) inline __m128i Rounds4(__m128i abcd, __m128i e, int group) {
    switch (group / 5) {
    case 0: return _mm_sha1rnds4_epu32(abcd, e, 0);
    case 1: return _mm_sha1rnds4_epu32(abcd, e, 1);
    case 2: return _mm_sha1rnds4_epu32(abcd, e, 2);
    default: return _mm_sha1rnds4_epu32(abcd, e, 3);
    }
}

// Twenty groups of four rounds. In group g the schedule word vector m[g % 4] is used;
// sha1msg2 finishes the one of group g + 1, the xor adds to that of g + 2 and
// sha1msg1 starts that of g + 3.
__attribute__((target("sha,ssse3,sse4.1"))) void ShaNiBlocks(std::uint32_t state[5], const std::uint8_t* data,
                                                              std::size_t blocks) {
    // Reverses all 16 bytes, which reads each word as big-endian and puts the first word in the
    // highest lane, where the SHA instructions expect it.
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    // 0x1B reverses the four lanes so that state[0] sits in the highest; the store after the loop
    // reverses them back.
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abcdSaved = abcd, eSaved = e0;
        __m128i m[4];
        __m128i e[2] = {e0, e0};
#pragma GCC unroll 20
        for (int g = 0; g < 20; ++g) {
            if (g < 4)
                m[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)), byteSwap);
            __m128i& cur = e[g % 2];
            // sha1nexte rotates the top lane of cur, the a of four rounds earlier, by 30 bits to
            // get the present e, and adds the schedule words. In group 0 the e is already at hand,
            // so a plain addition does.
            cur = g == 0 ? _mm_add_epi32(cur, m[0]) : _mm_sha1nexte_epu32(cur, m[g % 4]);
            // Keeps abcd before Rounds4 replaces it; the next group derives its e from this copy.
            e[(g + 1) % 2] = abcd;
            if (g >= 3 && g <= 18) m[(g + 1) % 4] = _mm_sha1msg2_epu32(m[(g + 1) % 4], m[g % 4]);
            abcd = Rounds4(abcd, cur, g);
            if (g >= 1 && g <= 16) m[(g + 3) % 4] = _mm_sha1msg1_epu32(m[(g + 3) % 4], m[g % 4]);
            if (g >= 2 && g <= 17) m[(g + 2) % 4] = _mm_xor_si128(m[(g + 2) % 4], m[g % 4]);
        }
        e0 = _mm_sha1nexte_epu32(e[0], eSaved);
        abcd = _mm_add_epi32(abcd, abcdSaved);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}
#endif

}  // namespace

void Sha1BlocksPortable(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks) {
    for (; blocks > 0; --blocks, data += 64) {
        std::uint32_t w[16];
        for (int t = 0; t < 16; ++t) w[t] = Sha1Word(data + 4 * t);
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        auto word = [&](int t) {
            if (t < 16) return w[t];
            // The 16 words form a ring: for t = 16 the slots are 13, 8, 2 and 0, which hold words
            // t - 3, t - 8, t - 14 and t - 16. The result replaces the oldest word, so word must
            // be called once for each t, in rising order.
            const std::uint32_t x = std::rotl(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
            w[t & 15] = x;
            return x;
        };
        auto step = [&](std::uint32_t f, std::uint32_t k, std::uint32_t wt) {
            const std::uint32_t temp = std::rotl(a, 5) + f + e + k + wt;
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = temp;
        };
#pragma GCC unroll 20
        // Takes the bit of c where b has a 1 and the bit of d where it has a 0.
        for (int t = 0; t < 20; ++t) step(d ^ (b & (c ^ d)), 0x5A827999u, word(t));
#pragma GCC unroll 20
        for (int t = 20; t < 40; ++t) step(b ^ c ^ d, 0x6ED9EBA1u, word(t));
#pragma GCC unroll 20
        for (int t = 40; t < 60; ++t) step((b & c) | (d & (b | c)), 0x8F1BBCDCu, word(t));
#pragma GCC unroll 20
        for (int t = 60; t < 80; ++t) step(b ^ c ^ d, 0xCA62C1D6u, word(t));
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
}

bool Sha1BlocksAccelerated(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks) {
#if defined(__x86_64__)
    static const bool available = HasShaInstructions();
    if (!available) return false;
    ShaNiBlocks(state, data, blocks);
    return true;
#else
    (void)state, (void)data, (void)blocks;
    return false;
#endif
}

void Sha1Blocks(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks) {
    if (!Sha1BlocksAccelerated(state, data, blocks)) Sha1BlocksPortable(state, data, blocks);
}

}  // namespace zel::detail
