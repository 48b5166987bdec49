// The live screens' gauges: dial meter value updates with the face kept (each one
// lays the face, draws the needle and copies the dial to the window), the same on a
// transparent dial over the window's background, a face rebuild for comparison, and
// level bar value updates. A live screen needs hundreds of updates per second.
#include <benchmark/benchmark.h>

#include "gauges/GvAngularMeter.h"
#include "gauges/GvLevelBar.h"
#include "platform/framework/Forms.h"

namespace {

class GaugeWindow {
public:
    GaugeWindow() : form_(nullptr) {
        form_.SetBorderStyle(bsNone);
        form_.SetBounds(0, 0, 1024, 768);
        form_.SetColor(clNavy);
        meter = new TGvAngularMeter(&form_);
        meter->SetParent(&form_);
        meter->SetBounds(20, 20, 310, 250);
        meter->SetCaption("Speed|km/h");
        bar = new TGvLevelBar(&form_);
        bar->SetParent(&form_);
        bar->SetBounds(400, 20, 20, 300);
        form_.Show();
        form_.Update();
    }

    TGvAngularMeter* meter = nullptr;
    TGvLevelBar* bar = nullptr;

private:
    TForm form_;
};

// Positions that sweep the scale back and forth, each one different from the last.
double Sweep(long i) { return static_cast<double>(i % 200 < 100 ? i % 200 : 200 - i % 200); }

void DialUpdates(benchmark::State& state, bool transparent) {
    GaugeWindow window;
    window.meter->SetTransparent(transparent);
    const int faces = window.meter->FaceBuildCount();
    long i = 0;
    for (auto _ : state) window.meter->SetPosition(Sweep(++i));
    state.SetItemsProcessed(i);
    if (window.meter->FaceBuildCount() != faces) state.SkipWithError("the face was rebuilt for a value change");
}

void BM_DialValueUpdate(benchmark::State& state) { DialUpdates(state, false); }
BENCHMARK(BM_DialValueUpdate)->Unit(benchmark::kMicrosecond);

void BM_DialValueUpdateTransparent(benchmark::State& state) { DialUpdates(state, true); }
BENCHMARK(BM_DialValueUpdateTransparent)->Unit(benchmark::kMicrosecond);

// What every value change would cost if the face were drawn anew each time.
void BM_DialFaceRebuild(benchmark::State& state) {
    GaugeWindow window;
    long i = 0;
    for (auto _ : state) window.meter->SetPercent1(50 + static_cast<int>(++i % 2));
    state.SetItemsProcessed(i);
}
BENCHMARK(BM_DialFaceRebuild)->Unit(benchmark::kMicrosecond);

void BM_LevelBarValueUpdate(benchmark::State& state) {
    GaugeWindow window;
    long i = 0;
    for (auto _ : state) window.bar->SetPosition(static_cast<int>(Sweep(++i)));
    state.SetItemsProcessed(i);
}
BENCHMARK(BM_LevelBarValueUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
