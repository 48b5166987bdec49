// Text building and number conversion as the live screens, reports and settings
// files do it many times a second.
#include <benchmark/benchmark.h>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"

// Each benchmark here changes its input from pass to pass, by stepping a number or taking the next
// text, and hands the result to DoNotOptimize, without which the compiler could drop the unused
// work.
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

static void BM_FormatFixed(benchmark::State& state) {
    const AnsiString unit("kW");
    double value = 123.456;
    for (auto _ : state) {
        // The string is constructed and destroyed within the pass, so both are timed along with
        // the formatting.
        AnsiString text = Format("%7.2f %s at %d rpm", value, unit, 5400);
        benchmark::DoNotOptimize(text);
        value += 0.01;
    }
}
BENCHMARK(BM_FormatFixed);

static void BM_FloatToStr(benchmark::State& state) {
    double value = 0.1;
    for (auto _ : state) {
        AnsiString text = FloatToStr(value);
        benchmark::DoNotOptimize(text);
        value += 0.37;
    }
}
BENCHMARK(BM_FloatToStr);

static void BM_StrToFloat(benchmark::State& state) {
    const AnsiString texts[] = {"4,5", "123.456", "-0.001", "1e5", " 98765.4321 "};
    std::size_t i = 0;
    for (auto _ : state) {
        // The 5 must equal the number of texts: pass six has i = 5 and reads index 0 again.
        benchmark::DoNotOptimize(StrToFloat(texts[i++ % 5]));
    }
}
BENCHMARK(BM_StrToFloat);
