/*
 * Turns uniform draws into yes/no events and normal variates, and runs a separate sequence from
 * three small congruential generators. Two pieces of state live between calls: the normal variate
 * held for the next GRandom and the three residues behind LongRand.
 */
#include "numerics/RandomNumbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/runtime/Numbers.h"
#include "platform/runtime/Random.h"

namespace {

struct LongRandState {
    std::int32_t s1 = 0, s2 = 0, s3 = 0;
    bool seeded = false;
};

// The first call draws from the shared generator even when LongRand gets a seed, so it moves that
// sequence on by three.
LongRandState& State() {
    static LongRandState state;
    if (!state.seeded) {
        // first use: three draws of the shared generator
        state.s1 = RoundToInt(Random() * 990000);
        state.s2 = RoundToInt(Random() * 990000);
        state.s3 = RoundToInt(Random() * 990000);
        state.seeded = true;
    }
    return state;
}

bool gHeld = false;
double gHeldValue = 0;

}  // namespace

bool BRandom(double p) {
    if (p >= 1.0) return true;
    return Random() < p;
}

double GRandom() {
    if (gHeld) {
        gHeld = false;
        return gHeldValue;
    }
    double u, v, s;
    // Points are redrawn until one lies inside the unit circle; s = 0 is refused because the
    // logarithm and the division below need s above 0.
    do {
        u = 2 * Random() - 1;
        v = 2 * Random() - 1;
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2 * std::log(s) / s);
    gHeld = true;
    gHeldValue = u * f;
    return v * f;
}

double LongRand(int Seed) {
    LongRandState& st = State();
    if (Seed != 0) {
        // 32-bit signed arithmetic: the shifts wrap as the processor's do
        const std::int32_t r = Seed % 990923;
        const auto wrap = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
        st.s1 = std::abs(r);
        // Seed 1 gives r = 1 and the residues 1, 257 and 65537.
        const std::int32_t r8 = wrap(static_cast<std::uint32_t>(r) << 8) ^ r;
        const std::int32_t r16 = wrap(static_cast<std::uint32_t>(r) << 16) ^ r;
        // The 64-bit absolute value also holds the magnitude of the most negative 32-bit number.
        st.s2 = static_cast<std::int32_t>(std::llabs(r8) % 990923);
        st.s3 = static_cast<std::int32_t>(std::llabs(r16) % 990923);
    }
    st.s1 = static_cast<std::int32_t>((static_cast<std::int64_t>(st.s1) * 1187) % 1000491);
    st.s2 = static_cast<std::int32_t>((static_cast<std::int64_t>(st.s2) * 983) % 990923);
    st.s3 = static_cast<std::int32_t>((static_cast<std::int64_t>(st.s3) * 1283) % 1400423);
    // Each term is below 1, so the sum can reach nearly 3 and only its fraction is kept.
    // LongRand(1) returns about 0.29797.
    const double x = st.s1 / 1001003.0 + st.s2 / 990923.0 + st.s3 / 1400423.0;
    return x - std::trunc(x);
}
