#pragma once
// The rounds of a benchmark that runs a fixed number of them (pairs by turns, whole
// program starts): as many as given, or one in the short run (DYNO_BENCHMARK_SHORT set
// in the environment), where the test command runs every benchmark once to see that it
// runs to its end and fails none of its checks, not to take figures.
#include <cstdlib>

#include <benchmark/benchmark.h>

namespace benchstats {

inline bool ShortRun() {
    static const bool shortRun = std::getenv("DYNO_BENCHMARK_SHORT") != nullptr;
    return shortRun;
}

inline benchmark::IterationCount Rounds(benchmark::IterationCount rounds) { return ShortRun() ? 1 : rounds; }

}  // namespace benchstats
