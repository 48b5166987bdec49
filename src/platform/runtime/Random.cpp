/*
 * Steps one shared 32-bit state and scales it to a fraction or an integer range, without a lock.
 */
#include "platform/runtime/Random.h"

#include <ctime>

std::uint32_t RandSeed = 0;

namespace {

std::uint32_t NextSeed() {
    RandSeed = RandSeed * 134775813u + 1u;
    return RandSeed;
}

}  // namespace

double Random() { return NextSeed() / 4294967296.0; }

int Random(int Range) {
    // Drawn before the range check, so a refused Range still advances the sequence.
    const std::uint32_t seed = NextSeed();
    if (Range <= 0) return 0;
    // Takes the product's top 32 bits: seed 0x80000000 with Range 10 gives 5.
    return static_cast<int>((static_cast<std::uint64_t>(seed) * static_cast<std::uint32_t>(Range)) >> 32);
}

void Randomize() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    RandSeed = static_cast<std::uint32_t>(now.tv_sec) * 1000003u + static_cast<std::uint32_t>(now.tv_nsec);
}
