#pragma once
// Random numbers of the numerics, drawn from the runtime's shared uniform generator
// (BRandom, GRandom) or from a combined congruential generator of the suite's own
// (LongRand), which a non-zero seed restarts.

// True with probability p (always when p >= 1, without drawing).
bool BRandom(double p);
// A standard normal variate (polar method); every second call returns the value held
// from the call before.
double GRandom();
// The next value in [0, 1) of the suite's own sequence; a non-zero Seed restarts it.
double LongRand(int Seed);
