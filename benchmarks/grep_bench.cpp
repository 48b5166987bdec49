// The regular-expression search over a test log: a pattern that first matches near
// the end of 1 MB of log lines, and one that never matches although an inner
// repetition starts on every line.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "numerics/Grep.h"

namespace {

// Searches 1 MB of test-log lines for the pattern; `ending` (when given) replaces
// text shortly before the end.
void GrepLog(benchmark::State& state, const char* pattern, const std::string& ending) {
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i)
        text += "run " + std::to_string(i % 97) + " speed 123.4 km/h force 2.5 kN ok\n";
    text.resize(1u << 20);
    if (!ending.empty()) text.replace(text.size() - 40, ending.size(), ending);
    TGrep grep(nullptr);
    grep.SetRegExp(pattern);
    const AnsiString subject(text);
    for (auto _ : state) {
        int pos = 0;
        benchmark::DoNotOptimize(grep.MatchString(subject, pos));
        benchmark::DoNotOptimize(pos);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// A pattern that first matches near the end: every start position is tried, with
// a set, an inner and a final repetition.
void BM_GrepSearchMegabyte(benchmark::State& state) { GrepLog(state, "ERROR E[0-9]+:.*hot", "ERROR E1234: brake hot"); }
BENCHMARK(BM_GrepSearchMegabyte)->Unit(benchmark::kMillisecond);

// The costly case for backtracking: an inner repetition starts on every line and
// the pattern's end never comes, so each start would run to the end of the text
// unless the search remembered where the rest of the pattern failed.
void BM_GrepNoMatchMegabyte(benchmark::State& state) { GrepLog(state, "k[mN].*ERROR", ""); }
BENCHMARK(BM_GrepNoMatchMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
