#include "ziplibs/FoldedCrc.h"

#include <cassert>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zipfmt::detail {

#if defined(__x86_64__)

namespace {

// Powers of x modulo the bit-reflected polynomial 0x1DB710641 (x^(d+32) and
// x^(d-32), reflected, for a fold across d bits): folding across 2048 bits, across
// 512 bits (k1, k2) and across 128 bits (k3, k4), the last 64-to-32-bit fold (k5), and
// the polynomial with its Barrett constant.
constexpr std::uint64_t kFold2048[2] = {0x011542778a, 0x01322d1430};
constexpr std::uint64_t kFold512[2] = {0x0154442bd4, 0x01c6e41596};
constexpr std::uint64_t kFold128[2] = {0x01751997d0, 0x00ccaa009e};
constexpr std::uint64_t kFold64[2] = {0x0163cd6124, 0x0000000000};
constexpr std::uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};

__attribute__((target("pclmul,sse2"))) __m128i Load(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

// The 128-bit remainder `x` carried across one more 128 bits with the constants in k.
__attribute__((target("pclmul,sse2"))) __m128i Fold(__m128i x, __m128i k, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// The first 64 bytes or more (p and length move on), folded four 128-bit lanes at a
// time, down to one 128-bit remainder.
__attribute__((target("pclmul,sse2"))) __m128i FoldLanes(std::uint32_t crc, const unsigned char*& p,
                                                         std::size_t& length) {
    __m128i x1 = Load(p), x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
    p += 64;
    length -= 64;
    const __m128i k = Load(kFold512);
    for (; length >= 64; p += 64, length -= 64) {
        x1 = Fold(x1, k, Load(p));
        x2 = Fold(x2, k, Load(p + 16));
        x3 = Fold(x3, k, Load(p + 32));
        x4 = Fold(x4, k, Load(p + 48));
    }
    const __m128i k128 = Load(kFold128);
    x1 = Fold(x1, k128, x2);
    x1 = Fold(x1, k128, x3);
    return Fold(x1, k128, x4);
}

#define DYNO_WIDE_CLMUL __attribute__((target("avx512f,vpclmulqdq,pclmul,sse2")))

DYNO_WIDE_CLMUL __m512i LoadWide(const unsigned char* p) { return _mm512_loadu_si512(static_cast<const void*>(p)); }

// The two constants in each 128-bit lane.
DYNO_WIDE_CLMUL __m512i Broadcast(const std::uint64_t (&k)[2]) {
    const auto lo = static_cast<long long>(k[0]), hi = static_cast<long long>(k[1]);
    return _mm512_set_epi64(hi, lo, hi, lo, hi, lo, hi, lo);
}

DYNO_WIDE_CLMUL __m512i FoldWide(__m512i x, __m512i k, __m512i next) {
    const __m512i low = _mm512_clmulepi64_epi128(x, k, 0x00);
    const __m512i high = _mm512_clmulepi64_epi128(x, k, 0x11);
    return _mm512_ternarylogic_epi64(low, high, next, 0x96);  // low ^ high ^ next
}

// The same for 256 bytes or more with 512-bit registers: sixteen 128-bit lanes at a
// time, four times the lanes of FoldLanes per instruction.
DYNO_WIDE_CLMUL __m128i FoldWideLanes(std::uint32_t crc, const unsigned char*& p, std::size_t& length) {
    __m512i z0 = LoadWide(p), z1 = LoadWide(p + 64), z2 = LoadWide(p + 128), z3 = LoadWide(p + 192);
    z0 = _mm512_xor_si512(z0, _mm512_castsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc))));
    p += 256;
    length -= 256;
    const __m512i k2048 = Broadcast(kFold2048);
    for (; length >= 256; p += 256, length -= 256) {
        z0 = FoldWide(z0, k2048, LoadWide(p));
        z1 = FoldWide(z1, k2048, LoadWide(p + 64));
        z2 = FoldWide(z2, k2048, LoadWide(p + 128));
        z3 = FoldWide(z3, k2048, LoadWide(p + 192));
    }
    const __m512i k512 = Broadcast(kFold512);
    z1 = FoldWide(z0, k512, z1);
    z2 = FoldWide(z1, k512, z2);
    z3 = FoldWide(z2, k512, z3);
    unsigned char lanes[64];
    _mm512_storeu_si512(static_cast<void*>(lanes), z3);
    const __m128i k128 = Load(kFold128);
    __m128i x = Fold(Load(lanes), k128, Load(lanes + 16));
    x = Fold(x, k128, Load(lanes + 32));
    return Fold(x, k128, Load(lanes + 48));
}

bool WideFoldAvailable() {
    static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq");
    return available;
}

__attribute__((target("pclmul,sse2"))) std::uint32_t Folded(std::uint32_t crc, const unsigned char* p,
                                                            std::size_t length) {
    __m128i x1 = length >= 256 && WideFoldAvailable() ? FoldWideLanes(crc, p, length) : FoldLanes(crc, p, length);
    const __m128i k = Load(kFold128);
    for (; length >= 16; p += 16, length -= 16) x1 = Fold(x1, k, Load(p));
    // 128 bits to 64.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x = _mm_xor_si128(_mm_clmulepi64_si128(x1, k, 0x10), _mm_srli_si128(x1, 8));
    const __m128i shifted = _mm_srli_si128(x, 4);
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), Load(kFold64), 0x00), shifted);
    // Barrett reduction to 32 bits.
    const __m128i poly = Load(kBarrett);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
    x = _mm_xor_si128(x, t);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x, 4)));
}

}  // namespace

bool FoldedCrcAvailable() {
    static const bool available = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return available;
}

std::uint32_t FoldedCrc32(std::uint32_t crc, const unsigned char* data, std::size_t length) {
    assert(length >= kFoldedCrcMinimum && length % kFoldedCrcStep == 0 && FoldedCrcAvailable());
    return ~Folded(~crc, data, length);
}

#else

bool FoldedCrcAvailable() { return false; }

std::uint32_t FoldedCrc32(std::uint32_t crc, const unsigned char*, std::size_t) { return crc; }

#endif

}  // namespace zipfmt::detail
