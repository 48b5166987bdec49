// Entry of the benchmark program: canvases and windows need a (headless) QApplication.
// The program exits with 1 when a benchmark failed (one that reports an error ends its
// run and gives no figures), so that a script running it sees the failure; with its
// report on the console, the default (another --benchmark_format keeps the library's
// own reporter, which counts nothing).
#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "support/QtTestEnvironment.h"

namespace {

// The console's report (in colour on a terminal), counting the benchmarks that failed.
class CountingFailures : public benchmark::ConsoleReporter {
public:
    CountingFailures() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) ++failed_;
        ConsoleReporter::ReportRuns(runs);
    }
    int Failed() const { return failed_; }

private:
    int failed_ = 0;
};

bool ReportOnTheConsole(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0) return std::strcmp(argv[i] + 19, "console") == 0;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareHeadlessQtEnvironment();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::benchmark::Initialize(&argc, argv);
    const bool console = ReportOnTheConsole(argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CountingFailures reporter;
    if (console) ::benchmark::RunSpecifiedBenchmarks(&reporter);
    else ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    if (reporter.Failed() > 0) {
        std::fprintf(stderr, "%d benchmark(s) failed (ERROR OCCURRED above)\n", reporter.Failed());
        return 1;
    }
    return 0;
}
