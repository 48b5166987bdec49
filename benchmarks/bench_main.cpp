// Entry of the benchmark program: canvases and windows need a (headless) QApplication.
#include <clocale>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "support/QtTestEnvironment.h"

int main(int argc, char** argv) {
    PrepareHeadlessQtEnvironment();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
