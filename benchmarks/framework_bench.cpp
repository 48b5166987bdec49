// The flush of immediate drawing: a needle loop on a 1024 x 768 window, as the live
// test screens draw it, with the throttled flush (at most one screen update per
// 16 ms), with a screen update after every frame (repaint of the changed area), and
// on a hidden window (drawing and bookkeeping alone). The building of a settings
// page: group boxes with auto-sized labels, each measuring its text in its font.
#include <cmath>

#include <benchmark/benchmark.h>

#include "platform/framework/Flush.h"
#include "platform/framework/Forms.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/Label.h"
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

// A page of four group boxes with eight auto-sized labels each, built as the
// program's windows are (in a loading bracket), in the faces the windows use.
void BM_BuildSettingsPage(benchmark::State& state) {
    static const char* const kFaces[] = {"MS Sans Serif", "Arial", "Tahoma", "Courier New"};
    int labels = 0;
    for (auto _ : state) {
        TForm page(nullptr);
        page.BeginLoading();
        page.SetBounds(0, 0, 800, 600);
        for (int b = 0; b < 4; ++b) {
            auto* box = new TGroupBox(&page);
            box->SetParent(&page);
            box->SetBounds(8 + 196 * b, 8, 188, 300);
            box->SetCaption("Parameters");
            box->Font()->SetName(kFaces[b]);
            for (int i = 0; i < 8; ++i) {
                auto* label = new TLabel(&page);
                label->SetParent(box);
                label->SetLeft(8);
                label->SetTop(20 + 24 * i);
                label->Font()->SetName(kFaces[(b + i) % 4]);
                label->SetCaption("Rpm step");
                ++labels;
            }
        }
        page.EndLoading();
    }
    state.SetItemsProcessed(labels);
}
BENCHMARK(BM_BuildSettingsPage)->Unit(benchmark::kMillisecond);

}  // namespace
