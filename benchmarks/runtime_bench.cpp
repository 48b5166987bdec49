// Text building as the live screens and reports do it many times a second.
#include <benchmark/benchmark.h>

#include "platform/runtime/AnsiString.h"

static void BM_AnsiStringSprintf(benchmark::State& state) {
    AnsiString text;
    double value = 123.456;
    for (auto _ : state) {
        text.sprintf("%7.2f kW", value);
        benchmark::DoNotOptimize(text);
        value += 0.01;
    }
}
BENCHMARK(BM_AnsiStringSprintf);
