// The evaluation and the result graph: four slots of a recorded main test evaluated
// (the core alone, and through evaluate_slot into the shared curves), and a whole
// graph-page update drawing grid, scales, the four slots' curves and the max values
// on the paint boxes of a shown window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "BenchProgram.h"
#include "evaluation/GraphControls.h"
#include "evaluation/GraphicReport.h"
#include "evaluation/PrintSettingsWindow.h"
#include "evaluation/RaceWindow.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/graphics/Printer.h"
#include "state/WindowPointers.h"
#include "evaluation/GraphPageUpdate.h"
#include "evaluation/SlotEvaluation.h"
#include "evaluation/core/RunEvaluation.h"
#include "platform/framework/Forms.h"
#include "sim/BenchConnection.h"
#include "sim/SimulatedBench.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

namespace {

// A recorded four-run main test in slot 0, copied into slots 1 to 3, with the
// ignition pick-up's ratio of 55 rpm per km/h.
void RecordTestIntoAllSlots() {
    auto bench = std::make_shared<sim::SimulatedBench>(sim::BenchConfig{}, sim::LoadScenario("main-test", "/none"));
    sim::ConnectSimulatedBench(bench);
    {
        benchtest::ProgramPorts ports(benchtest::AccessPath::VirtualDevice);
        benchtest::RunMainTest(ports, {});
    }
    sim::DisconnectBench();
    for (int s = 0; s < 4; ++s) {
        std::copy(std::begin(slot_speed_counts[0]), std::end(slot_speed_counts[0]), slot_speed_counts[s]);
        slot_header_words[s][0] = 0;
        for (int r = 0; r < 4; ++r) slot_header_values[s][r] = 55.0;
        corr_factor[s] = 1.0;
    }
}

void EvaluateFourSlotsCore(benchmark::State& state) {
    state::AllocateSharedBuffers();
    RecordTestIntoAllSlots();
    evaluation::EvaluationSettings settings;
    settings.ratio = 55.0;
    settings.showTorque = true;
    for (auto _ : state)
        for (int s = 0; s < 4; ++s)
            benchmark::DoNotOptimize(evaluation::EvaluateRun(
                std::span<const std::uint32_t>(&slot_speed_counts[s][s * 1600], 1600), settings));
    state::ReleaseSharedBuffers();
}
BENCHMARK(EvaluateFourSlotsCore)->Unit(benchmark::kMicrosecond);

// The Graphs page's controls on a shown window of their own, each slot showing
// another run on the rpm axis.
class GraphWindow {
public:
    GraphWindow() : form_(std::make_unique<TForm>(nullptr)) {
        form_->SetClientWidth(1010);
        form_->SetClientHeight(720);
        graphtest::BuildGraphControls(form_.get(), c_, true);
        Form1Controls = &c_;
        form_->Show();
    }
    ~GraphWindow() {
        Form1Controls = nullptr;
        form_->Hide();
    }

private:
    std::unique_ptr<TForm> form_;
    TForm1Controls c_;
};

void GraphPageRedraw(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    GraphWindow window;
    for (auto _ : state) update_graph_page();
    state::ReleaseSharedBuffers();
}
BENCHMARK(GraphPageRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole graphic report of the four slots, power and torque on the rpm axis, printed
// to a PDF file (print dialog answered, file written and renamed into place).
void GraphicReportToPdf(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    GraphWindow window;
    update_graph_page();
    for (int s = 0; s < 4; ++s) show_slot_tq[s] = 1;
    auto* settings = new TForm5(nullptr);
    Form5 = settings;
    const std::string pdf = (std::filesystem::temp_directory_path() / "dyno-report-bench.pdf").string();
    Printer()->SetOutputFileName(pdf.c_str());
    fw::SetModalMode(fw::ModalMode::Scripted);
    for (auto _ : state) {
        fw::QueueAnswer(fw::BoxAnswer::Print());
        print_graphic_report();
    }
    fw::ClearShownBoxes();
    Printer()->SetOutputFileName("");
    std::filesystem::remove(pdf);
    Form5 = nullptr;
    delete settings;
    state::ReleaseSharedBuffers();
}
BENCHMARK(GraphicReportToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the race on a shown race window, four slots racing: the runs up to the
// clock, the road's two strips, eight texts and four masked bikes drawn off screen and
// the whole picture copied to the window (without the 50 ms wait between frames). A
// race that ends is started again outside the timing.
void RaceFrame(benchmark::State& state) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    RecordTestIntoAllSlots();
    for (int s = 0; s < 4; ++s) {
        slot_run_index[s] = s;
        slot_evaluated[s] = 1;
        evaluate_slot(s, s);
    }
    auto* window = new TForm4(nullptr);
    window->Show();
    window->StartRace(40.0, 1000.0);
    for (auto _ : state) {
        if (!window->RaceFrame()) {
            state.PauseTiming();
            window->StartRace(40.0, 1000.0);
            state.ResumeTiming();
        }
    }
    window->Hide();
    delete window;
    for (int s = 0; s < 4; ++s) slot_evaluated[s] = 0;
    state::ReleaseSharedBuffers();
}
BENCHMARK(RaceFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
