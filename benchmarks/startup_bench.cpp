// Start-up of the operator's program, and of windows of its shape built from the
// framework alone, against a minimal Qt widgets program, each run as a program of its
// own (probes/): the time from starting the process to its first
// window's first paint, the memory it holds then and once it has built what it builds
// after that paint and idled for a second (resident set), and the first show of each
// further window. The program starts in a working folder holding the default
// settings files, against the simulated bench, on the X server when there is one.
// The start-up goal's reference is a plain Qt window showing the controls the program's
// first page shows (their kinds, places, texts and fonts, listed by the program's probe).
// Seen from outside, the operator's program itself and that reference are started
// by turns under a watcher of the X server's damage reports (probes/DamageWatch):
// from the start of the process until half of its window has been drawn.
#include <algorithm>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Medians.h"
#include "Rounds.h"

namespace {

struct ProbeRun {
    double startSeconds = 0;
    double residentMiB = 0;      // at the first paint
    double proportionalMiB = 0;  // shared pages counted by the share of each process
    double finishedResidentMiB = 0;  // later pages built, a second idle
    double finishedProportionalMiB = 0;
    std::vector<double> showSeconds;      // to each window's first paint
    std::vector<double> onScreenSeconds;  // until its picture is on the screen
};

QString WorkingFolder() {
    static QTemporaryDir folder;
    static bool filled = false;
    if (!filled) {
        const QDir defaults(DYNO_DEFAULTS_DIR);
        for (const QString& name : defaults.entryList({"*.ini", "*.ana", "*.bmp"}, QDir::Files))
            QFile::copy(defaults.filePath(name), folder.filePath(name));
        filled = true;
    }
    return folder.path();
}

// A size in KiB the system's file of the process gives after key, in MiB (0 when
// the file or the key is missing).
double MiBOf(qint64 pid, const char* file, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/" + file);
    std::string word;
    while (status >> word) {
        if (word == key) {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

double ResidentMiB(qint64 pid) { return MiBOf(pid, "status", "VmRSS:"); }
double ProportionalMiB(qint64 pid) { return MiBOf(pid, "smaps_rollup", "Pss:"); }

// The environment of every program the benchmark starts. The benchmarks' own Qt runs
// off screen; with an X server at hand the probes start on it, as the operator's program
// does. Where no session bus is named or listening at the user's place, the program
// tells the bus library there is none rather than have one launched; every program
// started here is told the same, so that none pays for a launch the others skip.
QProcessEnvironment ProbeEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.value("DISPLAY").isEmpty()) environment.remove("QT_QPA_PLATFORM");
    const QString runtime = environment.value("XDG_RUNTIME_DIR");
    if (environment.value("DBUS_SESSION_BUS_ADDRESS").isEmpty() &&
        (runtime.isEmpty() || !QFile::exists(runtime + "/bus")))
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return environment;
}

// The controls the operator's program shows at its first paint, listed once by its
// probe (probes/ControlList.h) into the working folder: the file's path, or "" when
// the probe listed none.
QString FirstPageControls() {
    static const QString path = [] {
        const QString file = WorkingFolder() + "/first-page.controls";
        QProcess describer;
        describer.setWorkingDirectory(WorkingFolder());
        describer.setProcessEnvironment(ProbeEnvironment());
        describer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        describer.setStandardOutputFile(file);
        describer.start(DYNO_PROBE_PROGRAM, {"describe"});
        const bool listed = describer.waitForFinished(60000) && describer.exitCode() == 0 && QFile(file).size() > 0;
        if (!listed) describer.kill();
        return listed ? file : QString();
    }();
    return path;
}

// The arguments that make the Qt reference show the program's first page.
QStringList SameControls() { return {"controls", FirstPageControls()}; }

QString ReadLine(QProcess& process) {
    while (!process.canReadLine())
        if (!process.waitForReadyRead(10000)) return {};
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

// With idle, the probe idles a second once finished before the memory is read again.
ProbeRun RunProbe(const char* path, benchmark::State& state, const QStringList& arguments = {},
                  bool idle = false) {
    ProbeRun run;
    QProcess process;
    process.setWorkingDirectory(WorkingFolder());
    process.setProcessEnvironment(ProbeEnvironment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer started;
    started.start();
    process.start(path, arguments);
    if (ReadLine(process) != "painted") {
        state.SkipWithError("the probe did not report its first paint");
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.startSeconds = static_cast<double>(started.nsecsElapsed()) * 1e-9;
    run.residentMiB = ResidentMiB(process.processId());
    run.proportionalMiB = ProportionalMiB(process.processId());
    process.write(idle ? "go 1000\n" : "go\n");
    if (ReadLine(process) != "finished") {
        state.SkipWithError("the probe did not report its end of building");
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.finishedResidentMiB = ResidentMiB(process.processId());
    run.finishedProportionalMiB = ProportionalMiB(process.processId());
    process.write("go\n");
    for (QString line = ReadLine(process); line.startsWith("show "); line = ReadLine(process)) {
        const QStringList times = line.mid(5).split(' ');
        run.showSeconds.push_back(times.value(0).toDouble());
        run.onScreenSeconds.push_back(times.value(1).toDouble());
    }
    if (!process.waitForFinished(10000)) process.kill();
    return run;
}

using benchstats::Median;

void StartUpToFirstPaint(benchmark::State& state, const char* probe) {
    for (auto _ : state) state.SetIterationTime(RunProbe(probe, state).startSeconds);
}

// The program and the reference started by turns, so that the machine's drifting speed
// weighs on both alike. Iteration time: the program's start-up; counters: the
// reference's mean and the median of the ratios of each turn.
// The reference is given its arguments.
void StartUpAgainstReference(benchmark::State& state, const char* probe, const char* reference,
                             const QStringList& referenceArguments = {}) {
    std::vector<double> ratios;
    double referenceSeconds = 0;
    for (auto _ : state) {
        const double program = RunProbe(probe, state).startSeconds;
        const double other = RunProbe(reference, state, referenceArguments).startSeconds;
        state.SetIterationTime(program);
        if (program <= 0 || other <= 0) continue;
        ratios.push_back(program / other);
        referenceSeconds += other;
    }
    if (ratios.empty()) return;
    state.counters["reference_ms"] = referenceSeconds / static_cast<double>(ratios.size()) * 1e3;
    state.counters["ratio"] = Median(ratios);
}

// The program against a plain Qt window showing the same controls at the same places,
// with the same texts and fonts, as the program's first page (the start-up goal's
// reference).
void StartUpAgainstSameControls(benchmark::State& state) {
    if (FirstPageControls().isEmpty()) {
        state.SkipWithError("the program's probe listed no controls");
        return;
    }
    StartUpAgainstReference(state, DYNO_PROBE_PROGRAM, DYNO_PROBE_QT, SameControls());
}

// One start watched from outside by the X server's damage reports (probes/DamageWatch):
// the time from starting the program to the moment half of its window has been
// drawn, and the processor time the program had spent by then (zeros when the
// watcher saw no such window).
struct WatchedStart {
    double milliseconds = 0;
    double processorMilliseconds = 0;
};

WatchedStart WatchStart(const char* program, const QStringList& arguments) {
    QProcess watcher;
    watcher.setWorkingDirectory(WorkingFolder());
    watcher.setProcessEnvironment(ProbeEnvironment());
    watcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    watcher.start(DYNO_DAMAGE_WATCH, QStringList{program} + arguments);
    if (!watcher.waitForFinished(30000)) {
        watcher.kill();
        watcher.waitForFinished();
        return {};
    }
    const QStringList fields = QString::fromLocal8Bit(watcher.readAllStandardOutput()).split(' ');
    if (watcher.exitCode() != 0 || fields.size() < 2) return {};
    return {fields[0].toDouble(), fields[1].toDouble()};
}

// The operator's program itself (its own main, on its own event loop) against the Qt
// reference showing the same controls as its first page, started by turns and watched
// by the X server's damage reports: from the start of the process until half of the
// window has been drawn. Iteration time: the program's start; counters: the medians
// of the ratios of each turn, of the time and of the processor time spent by then,
// and the medians of both starts. Needs an X server with the damage extension.
void StartUpSeenByTheXServer(benchmark::State& state) {
    if (qgetenv("DISPLAY").isEmpty()) {
        state.SkipWithError("no X server");
        return;
    }
    if (FirstPageControls().isEmpty()) {
        state.SkipWithError("the program's probe listed no controls");
        return;
    }
    std::vector<double> program, reference, ratios, processorRatios;
    for (auto _ : state) {
        const WatchedStart run = WatchStart(DYNO_PROGRAM, {});
        const WatchedStart base = WatchStart(DYNO_PROBE_QT, SameControls());
        if (run.milliseconds <= 0 || base.milliseconds <= 0) {
            state.SkipWithError("the watcher saw no window drawn");
            break;
        }
        state.SetIterationTime(run.milliseconds * 1e-3);
        program.push_back(run.milliseconds);
        reference.push_back(base.milliseconds);
        ratios.push_back(run.milliseconds / base.milliseconds);
        if (run.processorMilliseconds > 0 && base.processorMilliseconds > 0)
            processorRatios.push_back(run.processorMilliseconds / base.processorMilliseconds);
    }
    if (ratios.empty()) return;
    state.counters["program_ms"] = Median(program);
    state.counters["reference_ms"] = Median(reference);
    state.counters["ratio"] = Median(ratios);
    state.counters["processor_ratio"] = Median(processorRatios);
}

void MemoryAfterStartUp(benchmark::State& state, const char* probe) {
    double mib = 0;
    for (auto _ : state) {
        const ProbeRun run = RunProbe(probe, state);
        state.SetIterationTime(run.startSeconds);
        mib = std::max(mib, run.residentMiB);
    }
    state.counters["resident_MiB"] = mib;
}

// The memory the program holds against the reference's, started by turns: once it has
// built what it builds after its first paint (the main window's later pages) and idled
// for a second, as while the operator works; and at its first paint. Iteration time:
// the program's start-up; counters: the program's and the reference's resident sizes
// (medians) and the medians of the ratios of each turn, resident and proportional
// (shared pages counted by share), finished and at the first paint.
void MemoryAgainstReference(benchmark::State& state, const char* probe, const char* reference,
                            const QStringList& referenceArguments = {}) {
    std::vector<double> program, other, ratios, proportionalRatios, firstPaintRatios;
    for (auto _ : state) {
        const ProbeRun run = RunProbe(probe, state, {}, true);
        const ProbeRun base = RunProbe(reference, state, referenceArguments, true);
        state.SetIterationTime(run.startSeconds);
        if (run.finishedResidentMiB <= 0 || base.finishedResidentMiB <= 0) continue;
        program.push_back(run.finishedResidentMiB);
        other.push_back(base.finishedResidentMiB);
        ratios.push_back(run.finishedResidentMiB / base.finishedResidentMiB);
        if (run.finishedProportionalMiB > 0 && base.finishedProportionalMiB > 0)
            proportionalRatios.push_back(run.finishedProportionalMiB / base.finishedProportionalMiB);
        if (run.residentMiB > 0 && base.residentMiB > 0) firstPaintRatios.push_back(run.residentMiB / base.residentMiB);
    }
    if (ratios.empty()) return;
    state.counters["resident_MiB"] = Median(program);
    state.counters["reference_MiB"] = Median(other);
    state.counters["ratio"] = Median(ratios);
    state.counters["proportional_ratio"] = Median(proportionalRatios);
    state.counters["first_paint_ratio"] = Median(firstPaintRatios);
}

double Mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// Iteration time: the mean first show of a window, to its first paint; counters: the
// slowest, and the mean until the picture is on the screen (on the X server the server
// may still be taking a picture when the program has painted it). The reference shows
// its windows at the size given, or small.
void FirstShow(benchmark::State& state, const char* probe, const char* windowSize = nullptr) {
    double slowest = 0;
    double onScreen = 0;
    int runs = 0;
    for (auto _ : state) {
        const ProbeRun run = RunProbe(probe, state, windowSize ? QStringList{windowSize} : QStringList{});
        if (run.showSeconds.empty()) {
            state.SkipWithError("the probe showed no further window");
            break;
        }
        slowest = std::max(slowest, *std::max_element(run.showSeconds.begin(), run.showSeconds.end()));
        state.SetIterationTime(Mean(run.showSeconds));
        onScreen += Mean(run.onScreenSeconds);
        ++runs;
    }
    state.counters["slowest_ms"] = slowest * 1e3;
    if (runs > 0) state.counters["on_screen_ms"] = onScreen / runs * 1e3;
}

BENCHMARK_CAPTURE(StartUpToFirstPaint, program, DYNO_PROBE_PROGRAM)->UseManualTime()->Iterations(benchstats::Rounds(5))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartUpToFirstPaint, framework_windows, DYNO_PROBE_FRAMEWORK)->UseManualTime()->Iterations(benchstats::Rounds(5))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartUpToFirstPaint, qt_reference, DYNO_PROBE_QT)->UseManualTime()->Iterations(benchstats::Rounds(5))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartUpAgainstReference, program_by_turns_with_qt_reference, DYNO_PROBE_PROGRAM, DYNO_PROBE_QT)
    ->UseManualTime()
    ->Iterations(benchstats::Rounds(11))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpAgainstSameControls)->UseManualTime()->Iterations(benchstats::Rounds(21))->Unit(benchmark::kMillisecond);
// Against an empty QWidget of the main window's size: what any widgets program pays.
BENCHMARK_CAPTURE(StartUpAgainstReference, program_by_turns_with_empty_widget, DYNO_PROBE_PROGRAM, DYNO_PROBE_QT,
                  QStringList{"empty"})
    ->UseManualTime()
    ->Iterations(benchstats::Rounds(11))
    ->Unit(benchmark::kMillisecond);
// The floor for a window that shows text at all: the Qt reference (a menu bar, five
// controls, a status bar) against the same empty QWidget. The reference's extra time is
// what the first text costs (the font system's start and the faces), besides the
// window's few controls.
BENCHMARK_CAPTURE(StartUpAgainstReference, qt_reference_by_turns_with_empty_widget, DYNO_PROBE_QT, DYNO_PROBE_QT,
                  QStringList{"empty"})
    ->UseManualTime()
    ->Iterations(benchstats::Rounds(11))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpSeenByTheXServer)->UseManualTime()->Iterations(benchstats::Rounds(21))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MemoryAfterStartUp, program, DYNO_PROBE_PROGRAM)->UseManualTime()->Iterations(benchstats::Rounds(3))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MemoryAfterStartUp, framework_windows, DYNO_PROBE_FRAMEWORK)->UseManualTime()->Iterations(benchstats::Rounds(3))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MemoryAfterStartUp, qt_reference, DYNO_PROBE_QT)->UseManualTime()->Iterations(benchstats::Rounds(3))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MemoryAgainstReference, program_by_turns_with_qt_reference, DYNO_PROBE_PROGRAM, DYNO_PROBE_QT)
    ->UseManualTime()
    ->Iterations(benchstats::Rounds(5))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MemoryAgainstReference, program_by_turns_with_empty_widget, DYNO_PROBE_PROGRAM, DYNO_PROBE_QT,
                  QStringList{"empty"})
    ->UseManualTime()
    ->Iterations(benchstats::Rounds(5))
    ->Unit(benchmark::kMillisecond);
// The floor: what a window with a menu bar, five controls and a status bar holds
// against the empty QWidget.
BENCHMARK_CAPTURE(MemoryAgainstReference, qt_reference_by_turns_with_empty_widget, DYNO_PROBE_QT, DYNO_PROBE_QT,
                  QStringList{"empty"})
    ->UseManualTime()
    ->Iterations(benchstats::Rounds(5))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstShow, program, DYNO_PROBE_PROGRAM)->UseManualTime()->Iterations(benchstats::Rounds(3))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstShow, framework_windows, DYNO_PROBE_FRAMEWORK)->UseManualTime()->Iterations(benchstats::Rounds(3))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstShow, qt_reference, DYNO_PROBE_QT)->UseManualTime()->Iterations(benchstats::Rounds(3))->Unit(benchmark::kMillisecond);
// The reference's windows at the mean size of the program's windows.
BENCHMARK_CAPTURE(FirstShow, qt_reference_810x520, DYNO_PROBE_QT, "810x520")
    ->UseManualTime()
    ->Iterations(benchstats::Rounds(3))
    ->Unit(benchmark::kMillisecond);

}  // namespace
