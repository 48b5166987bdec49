// The flush of immediate drawing: a needle loop on a 1024 x 768 window, as the live
// test screens draw it, with the throttled flush (at most one screen update per
// 16 ms), with a screen update after every frame (repaint of the changed area), and
// on a hidden window (drawing and bookkeeping alone).
#include <cmath>

#include <benchmark/benchmark.h>

#include "platform/framework/Flush.h"
#include "platform/framework/Forms.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/SurfaceWidget.h"
#include "platform/graphics/Canvas.h"

namespace {

class NeedleWindow {
public:
    explicit NeedleWindow(bool shown) : form_(nullptr) {
        form_.SetBorderStyle(bsNone);
        form_.SetBounds(0, 0, 1024, 768);
        form_.SetColor(clBlack);
        box_ = new TPaintBox(&form_);
        box_->SetParent(&form_);
        box_->SetBounds(0, 0, 1024, 768);
        if (shown) form_.Show();
        canvas_ = box_->Canvas();
        canvas_->Pen()->SetWidth(3);
    }

    // Erases the old needle in the background colour and draws the new one, 240 px long.
    void Frame(int frame) {
        const double angle = frame * 0.01;
        const int x = 512 + static_cast<int>(std::lround(240 * std::cos(angle)));
        const int y = 384 - static_cast<int>(std::lround(240 * std::sin(angle)));
        canvas_->Pen()->SetColor(clBlack);
        canvas_->MoveTo(512, 384);
        canvas_->LineTo(lastX_, lastY_);
        canvas_->Pen()->SetColor(clRed);
        canvas_->MoveTo(512, 384);
        canvas_->LineTo(x, y);
        lastX_ = x;
        lastY_ = y;
    }

private:
    TForm form_;
    TPaintBox* box_ = nullptr;
    TCanvas* canvas_ = nullptr;
    int lastX_ = 512;
    int lastY_ = 384;
};

void Report(benchmark::State& state, int frames, int flushesBefore) {
    state.SetItemsProcessed(frames);
    state.counters["screen_updates_per_s"] =
        benchmark::Counter(fw::detail::Flusher::FlushCount() - flushesBefore, benchmark::Counter::kIsRate);
}

void BM_NeedleLoopThrottledFlush(benchmark::State& state) {
    NeedleWindow window(true);
    const int before = fw::detail::Flusher::FlushCount();
    int frame = 0;
    for (auto _ : state) window.Frame(frame++);
    Report(state, frame, before);
    FlushScreen();
}
BENCHMARK(BM_NeedleLoopThrottledFlush)->UseRealTime()->MinTime(2.0);

void BM_NeedleLoopScreenUpdateEveryFrame(benchmark::State& state) {
    NeedleWindow window(true);
    const int before = fw::detail::Flusher::FlushCount();
    int frame = 0;
    for (auto _ : state) {
        window.Frame(frame++);
        FlushScreen();  // QWidget::repaint of the changed area, every frame
    }
    Report(state, frame, before);
}
BENCHMARK(BM_NeedleLoopScreenUpdateEveryFrame)->UseRealTime()->MinTime(2.0);

void BM_NeedleLoopHiddenWindow(benchmark::State& state) {
    NeedleWindow window(false);
    int frame = 0;
    for (auto _ : state) window.Frame(frame++);
    state.SetItemsProcessed(frame);
}
BENCHMARK(BM_NeedleLoopHiddenWindow)->UseRealTime()->MinTime(1.0);

}  // namespace
