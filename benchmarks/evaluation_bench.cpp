// The evaluation and the result graph: four slots of a recorded main test evaluated
// (the core alone, and through evaluate_slot into the shared curves), and a whole
// graph-page update drawing grid, scales, the four slots' curves and the max values
// on the paint boxes of a shown window.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "evaluation/GraphPageUpdate.h"
#include "evaluation/SlotEvaluation.h"
#include "evaluation/core/RunEvaluation.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Strings.h"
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

// The controls a graph-page update reads, on a shown window of their own.
class GraphWindow {
public:
    GraphWindow() : form_(std::make_unique<TForm>(nullptr)) {
        form_->SetClientWidth(1010);
        form_->SetClientHeight(720);
        c_.grafwin = Box("grafwin", 178, 0, 800, 550);
        c_.lodret = Box("lodret", 152, 0, 25, 561);
        c_.vandret = Box("vandret", 176, 555, 828, 19);
        c_.data1 = Box("data1", 1, 0, 148, 97);
        TRadioGroup** groups[4] = {&c_.test1group, &c_.test2group, &c_.test3group, &c_.test4group};
        TCheckBox** powers[4] = {&c_.test1hp, &c_.test2hp, &c_.test3hp, &c_.test4hp};
        TCheckBox** torques[4] = {&c_.test1tq, &c_.test2tq, &c_.test3tq, &c_.test4tq};
        for (int s = 0; s < 4; ++s) {
            auto* group = new TRadioGroup(form_.get());
            group->SetParent(form_.get());
            group->SetBounds(2 + s * 128, 580, 126, 40);
            for (const char* item : {" 1", " 2", " 3", " 4"}) group->Items()->Add(item);
            group->SetItemIndex(s);
            *groups[s] = group;
            *powers[s] = Check(true, 620);
            *torques[s] = Check(true, 640);
        }
        c_.scalegroup = new TRadioGroup(form_.get());
        c_.scalegroup->SetParent(form_.get());
        c_.scalegroup->SetBounds(600, 580, 100, 40);
        for (const char* item : {"Speed", "Rpm"}) c_.scalegroup->Items()->Add(item);
        c_.scalegroup->SetItemIndex(1);
        c_.smoothing = new TRadioGroup(form_.get());
        c_.smoothing->SetParent(form_.get());
        c_.smoothing->SetBounds(700, 580, 100, 40);
        for (const char* item : {"Standard", "Low"}) c_.smoothing->Items()->Add(item);
        c_.smoothing->SetItemIndex(0);
        const char* axes[6] = {"0", "300", "0", "150", "0", "15000"};
        TEdit** edits[6] = {&c_.startkmhedit, &c_.endkmhedit, &c_.starthpedit, &c_.endhpedit, &c_.startrpmedit,
                            &c_.endrpmedit};
        for (int k = 0; k < 6; ++k) {
            auto* edit = new TEdit(form_.get());
            edit->SetParent(form_.get());
            edit->SetBounds(820, 580 + k * 20, 60, 20);
            edit->SetText(axes[k]);
            *edits[k] = edit;
        }
        Form1Controls = &c_;
        form_->Show();
    }
    ~GraphWindow() {
        Form1Controls = nullptr;
        form_->Hide();
    }

private:
    TPaintBox* Box(const char* name, int left, int top, int width, int height) {
        auto* box = new TPaintBox(form_.get());
        box->SetParent(form_.get());
        box->SetName(name);
        box->SetBounds(left, top, width, height);
        return box;
    }
    TCheckBox* Check(bool checked, int top) {
        auto* box = new TCheckBox(form_.get());
        box->SetParent(form_.get());
        box->SetBounds(900, top, 40, 20);
        box->SetChecked(checked);
        return box;
    }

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

}  // namespace
