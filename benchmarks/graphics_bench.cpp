// Canvas drawing as the live test screens do it: needles erased and redrawn many
// thousand times a second, dots set one pixel at a time, labels, block copies of the
// background picture. The changed-area report (OnPainted) is kept as the window
// layer keeps it: the union of the reported rectangles.
#include <cmath>

#include <QImage>
#include <benchmark/benchmark.h>

#include "platform/graphics/Canvas.h"

namespace {

struct Screen {
    Screen() : image(1024, 768, QImage::Format_RGB32), canvas(&image) {
        image.fill(Qt::black);
        canvas.OnPainted = [this](const TRect& r) {
            if (pending.IsEmpty()) pending = r;
            else
                pending = {std::min(pending.Left, r.Left), std::min(pending.Top, r.Top),
                           std::max(pending.Right, r.Right), std::max(pending.Bottom, r.Bottom)};
        };
    }
    QImage image;
    TCanvas canvas;
    TRect pending;
};

// One frame of a dial: the old needle in the background colour, the new one in colour.
void BM_NeedleFrame(benchmark::State& state) {
    Screen screen;
    TCanvas& c = screen.canvas;
    c.Pen()->SetWidth(static_cast<int>(state.range(0)));
    const int cx = 512, cy = 384, length = 240;
    double angle = 0;
    TPoint old{cx + length, cy};
    unsigned frame = 0;
    for (auto _ : state) {
        c.Pen()->SetColor(clBlack);
        c.MoveTo(cx, cy);
        c.LineTo(old.x, old.y);
        angle += 0.013;
        old = {cx + static_cast<int>(length * std::cos(angle)), cy - static_cast<int>(length * std::sin(angle))};
        c.Pen()->SetColor(clYellow);
        c.MoveTo(cx, cy);
        c.LineTo(old.x, old.y);
        if ((++frame & 1023) == 0) screen.pending = {};  // as if flushed to the screen
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(screen.image.constBits());
}
BENCHMARK(BM_NeedleFrame)->Arg(1)->Arg(3);

// The graph page's dotted grid and curves: one pixel at a time.
void BM_PixelWrites(benchmark::State& state) {
    Screen screen;
    const bool report = state.range(0) != 0;
    if (!report) screen.canvas.OnPainted = nullptr;
    int x = 0, y = 0;
    for (auto _ : state) {
        screen.canvas.SetPixels(x, y, clWhite);
        if (++x == 900) {
            x = 0;
            if (++y == 550) y = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PixelWrites)->Arg(0)->Arg(1);

// A read-out label with a transparent background, as the live screens write values.
void BM_TextOut(benchmark::State& state) {
    Screen screen;
    TCanvas& c = screen.canvas;
    c.Font()->SetName("BankGothic Md BT");
    c.Font()->SetSize(14);
    c.Font()->SetColor(clWhite);
    c.Brush()->SetStyle(bsClear);
    for (auto _ : state) c.TextOut(925, 648, "14.7");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextOut);

// A new canvas measuring a line in its font, as every control that lays out or paints
// text first does: the font is built for the canvas (its family looked up).
void BM_NewCanvasTextHeight(benchmark::State& state) {
    static const char* const kFaces[] = {"MS Sans Serif", "Arial", "BankGothic Md BT", "No Such Face"};
    const char* face = kFaces[state.range(0)];
    for (auto _ : state) {
        TCanvas canvas;
        canvas.Font()->SetName(face);
        benchmark::DoNotOptimize(canvas.TextHeight("Rpm"));
    }
    state.SetLabel(face);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewCanvasTextHeight)->DenseRange(0, 3);

// The background picture copied onto the window (1024 x 768), and the race's road
// strip (780 x 215) copied from a work bitmap.
void BM_CopyRect(benchmark::State& state) {
    Screen screen;
    QImage source(1024, 768, QImage::Format_RGB32);
    source.fill(Qt::darkBlue);
    TCanvas from(&source);
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    for (auto _ : state) screen.canvas.CopyRect({0, 0, w, h}, &from, {0, 0, w, h});
    state.SetBytesProcessed(state.iterations() * w * h * 4);
}
BENCHMARK(BM_CopyRect)->Args({1024, 768})->Args({780, 215});

// A masked sprite: mask with SRCAND, picture with SRCPAINT.
void BM_MaskedSprite(benchmark::State& state) {
    Screen screen;
    QImage sheet(146, 50, QImage::Format_RGB32);
    sheet.fill(Qt::gray);
    TCanvas sprites(&sheet);
    TCanvas& c = screen.canvas;
    for (auto _ : state) {
        c.SetCopyMode(SRCAND);
        c.CopyRect({300, 100, 373, 150}, &sprites, {73, 0, 146, 50});
        c.SetCopyMode(SRCPAINT);
        c.CopyRect({300, 100, 373, 150}, &sprites, {0, 0, 73, 50});
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MaskedSprite);

}  // namespace
