#pragma once
// The runtime's shared uniform pseudo-random generator: a 32-bit linear
// congruential sequence. RandSeed starts at 0, so a run that never calls Randomize
// draws the same numbers every time (what tests and the simulated bench want).
#include <cstdint>

extern std::uint32_t RandSeed;

// A value in [0, 1).
double Random();
// An integer in [0, Range); 0 for a Range of 0 or below.
int Random(int Range);
// Seeds the generator from the clock.
void Randomize();
