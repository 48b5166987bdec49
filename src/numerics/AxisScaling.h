#pragma once
// Tick arithmetic of axes and the small rounding helpers the chart and plot use.
//
// CalcScalePars lays out the ticks of an axis from Low to High: TickDist is the
// largest 1-2-5 step (1, 2 or 5 times a power of ten) not above |High - Low| / NumTicks
// (a quotient on 2 or 5 times a power of ten takes the smaller step), signed like the
// axis' direction; FirstTick is the first multiple of TickDist at or after Low in that
// direction (a multiple less than 0.1 % of a step before Low counts as on it);
// NumShortTicks is how many short intervals split one step (5 for steps of 1 and 5, 4
// for 2). Equal ends give TickDist 0, FirstTick Low, NumShortTicks 1. It always
// returns: ends that are not finite, a span that overflows and a NumTicks below 1
// are treated as "no ticks" (TickDist 0) or as 1 tick; a span too small to tell
// steps apart at the ends' magnitude leaves FirstTick at the nearest multiple.
#include <cstdint>
#include <utility>

#include "platform/runtime/AnsiString.h"

void CalcScalePars(int NumTicks, long double Low, long double High, long double& FirstTick, long double& TickDist,
                   std::uint16_t& NumShortTicks);

// x rounded onto the series ..., 0.5, 1, 2, 5, 10, ...: to the nearest member, toward
// plus infinity, toward minus infinity. 0 and values that are not finite stay as they are.
double Round125(double x);
double RoundPos125(double x);
double RoundNeg125(double x);

// Floor and ceiling as 32-bit integers; values beyond the range give its end, NaN the
// runtime's indefinite integer.
int IntNeg(double x);
int IntPos(double x);
// +1 for x >= 0 (0 included), -1 below 0 and for NaN.
int Signum(double x);

// Swaps two values in place (the suite's typed overloads are all one template here).
template <typename T>
void ExChange(T& a, T& b) {
    T t = std::move(a);
    a = std::move(b);
    b = std::move(t);
}
// Swaps Size bytes of two untyped buffers, front to back; Size 0 does nothing.
void ExChange(void* a, void* b, std::uint16_t Size);
