#include "ziplibs/FoldedCrc.h"

#include <cassert>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zipfmt::detail {

#if defined(__x86_64__)

namespace {

// Powers of x modulo the bit-reflected polynomial 0x1DB710641: folding across 512
// bits (k1, k2) and across 128 bits (k3, k4), the last 64-to-32-bit fold (k5), and
// the polynomial with its Barrett constant.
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

__attribute__((target("pclmul,sse2"))) std::uint32_t Folded(std::uint32_t crc, const unsigned char* p,
                                                            std::size_t length) {
    __m128i x1 = Load(p), x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
    p += 64;
    length -= 64;
    __m128i k = Load(kFold512);
    for (; length >= 64; p += 64, length -= 64) {
        x1 = Fold(x1, k, Load(p));
        x2 = Fold(x2, k, Load(p + 16));
        x3 = Fold(x3, k, Load(p + 32));
        x4 = Fold(x4, k, Load(p + 48));
    }
    k = Load(kFold128);
    x1 = Fold(x1, k, x2);
    x1 = Fold(x1, k, x3);
    x1 = Fold(x1, k, x4);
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
