// The operator's program's windows at start-up, against the simulated bench in a
// folder holding the shipped settings files: CreateProgramWindows as the program
// runs it (the main window with its "Test" page; its other pages and the other
// windows built later), the same followed by every other window (what a start-up that
// builds all fifteen costs), each also up to the main window's first paint, and the
// program's own start up to its main window finished after that paint; and a minimal
// Qt widgets window, shown and painted, as the reference. Each iteration builds the
// windows and takes them down again (the take-down is not timed).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "sim/BenchConnection.h"
#include "sim/SimulatedBench.h"
#include "state/InitialValues.h"
#include "state/WindowPointers.h"
#include "support/ProgramWindowsTakeDown.h"

namespace {

namespace fs = std::filesystem;

// The working folder of the runs: the shipped settings files, so that start-up asks
// nothing.
class ProgramFolder {
public:
    ProgramFolder() {
        folder_ = fs::temp_directory_path() / ("dyno-windows-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        for (const auto& entry : fs::directory_iterator(DYNO_SHIPPED_DEFAULTS))
            if (entry.path().extension() == ".ini" || entry.path().extension() == ".ana")
                fs::copy_file(entry.path(), folder_ / entry.path().filename(), fs::copy_options::overwrite_existing);
        previous_ = fs::current_path();
        fs::current_path(folder_);
    }
    ~ProgramFolder() {
        fs::current_path(previous_);
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

private:
    fs::path folder_;
    fs::path previous_;
};

// A free-running simulated bench whose operator does nothing.
class IdleBench {
public:
    IdleBench() {
        sim::ConnectSimulatedBench(std::make_shared<sim::SimulatedBench>(
            sim::ParseBenchConfig("", "benchmark"), sim::ParseOperatorScript("stop\n", "benchmark")));
    }
    ~IdleBench() { sim::DisconnectBench(); }
    IdleBench(const IdleBench&) = delete;
    IdleBench& operator=(const IdleBench&) = delete;
};

// Shows `window` and processes events until it has painted.
void ShowAndPaint(QWidget* window) {
    window->show();
    QApplication::processEvents();
    window->repaint();
}

enum class Windows { AsBuiltNow, AllAtOnce };
enum class Until { Built, FirstPaint, MainWindowFinished };

void StartProgram(benchmark::State& state, Windows windows, Until until) {
    ProgramFolder folder;
    IdleBench bench;
    for (auto _ : state) {
        state::RestoreInitialValues();
        app::CreateProgramWindows();
        if (windows == Windows::AllAtOnce) app::BuildAllProgramWindows();
        if (until != Until::Built) ShowAndPaint(Form1->Widget());
        if (until == Until::MainWindowFinished) app::FinishMainWindow();
        state.PauseTiming();
        TakeDownProgramWindows();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void CreateProgramWindowsOnly(benchmark::State& state) { StartProgram(state, Windows::AsBuiltNow, Until::Built); }
BENCHMARK(CreateProgramWindowsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void CreateProgramWindowsBuildingAll(benchmark::State& state) {
    StartProgram(state, Windows::AllAtOnce, Until::Built);
}
BENCHMARK(CreateProgramWindowsBuildingAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void ProgramToFirstPaint(benchmark::State& state) { StartProgram(state, Windows::AsBuiltNow, Until::FirstPaint); }
BENCHMARK(ProgramToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void ProgramToMainWindowFinished(benchmark::State& state) {
    StartProgram(state, Windows::AsBuiltNow, Until::MainWindowFinished);
}
BENCHMARK(ProgramToMainWindowFinished)->Unit(benchmark::kMillisecond)->UseRealTime();

void ProgramBuildingAllToFirstPaint(benchmark::State& state) {
    StartProgram(state, Windows::AllAtOnce, Until::FirstPaint);
}
BENCHMARK(ProgramBuildingAllToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: a window with a label, built, shown and painted.
void MinimalQtWindowToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(1016, 741);
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(new QLabel("zidaradide", window.get()));
        ShowAndPaint(window.get());
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(MinimalQtWindowToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
