// Canvas drawing as the live test screens do it: needles erased and redrawn many
// thousand times a second, dots set one pixel at a time, labels, block copies of the
// background picture. The changed-area report (OnPainted) is kept as the window
// layer keeps it: the union of the reported rectangles. Text and masked copies run
// beside a plain painter doing the same work on the same image (the reference).
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasPrivate.h"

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

// A read-out label with a transparent background, as the live screens write values;
// and the same text in the same font through a painter opened for it.
void ReadOutFont(TCanvas& c) {
    c.Font()->SetName("BankGothic Md BT");
    c.Font()->SetSize(14);
    c.Font()->SetColor(clWhite);
    c.Brush()->SetStyle(bsClear);
}

// Arg 0: the same value again and again; arg 1: 1,000 different values in turn.
std::vector<std::string> ReadOuts(bool varied) {
    std::vector<std::string> texts;
    for (int k = 0; k < (varied ? 1000 : 1); ++k) texts.push_back(std::to_string(100 + k / 10) + "." + std::to_string(k % 10));
    if (!varied) texts[0] = "14.7";
    return texts;
}

void BM_TextOut(benchmark::State& state) {
    Screen screen;
    TCanvas& c = screen.canvas;
    ReadOutFont(c);
    std::vector<AnsiString> texts;
    for (const std::string& text : ReadOuts(state.range(0) != 0)) texts.emplace_back(text.c_str());
    std::size_t k = 0;
    for (auto _ : state) {
        c.TextOut(925, 648, texts[k]);
        if (++k == texts.size()) k = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextOut)->Arg(0)->Arg(1);

void BM_TextOutReference(benchmark::State& state) {
    Screen screen;
    ReadOutFont(screen.canvas);
    const QFont font = fw::detail::CanvasAccess::Font(screen.canvas);
    const double ascent = fw::detail::CanvasAccess::Metrics(screen.canvas).ascent();
    std::vector<QString> texts;
    for (const std::string& text : ReadOuts(state.range(0) != 0)) texts.push_back(QString::fromStdString(text));
    std::size_t k = 0;
    for (auto _ : state) {
        QPainter p(&screen.image);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QPointF(925, 648 + ascent), texts[k]);
        if (++k == texts.size()) k = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextOutReference)->Arg(0)->Arg(1);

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

// A hatched brush fills pixel by pixel: a graph background of 780 x 215 and the whole
// surface, whose cost must grow with the pixels and no faster.
void BM_HatchedFill(benchmark::State& state) {
    Screen screen;
    TCanvas& c = screen.canvas;
    c.Brush()->SetColor(clGreen);
    c.Brush()->SetStyle(bsDiagCross);
    const TRect area = Rect(0, 0, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) c.FillRect(area);
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_HatchedFill)->Args({780, 215})->Args({1024, 768})->Unit(benchmark::kMicrosecond);

// A masked sprite: mask with SRCAND, picture with SRCPAINT; and the same two copies
// through a painter with the same raster operations.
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

void BM_MaskedSpriteReference(benchmark::State& state) {
    Screen screen;
    QImage sheet(146, 50, QImage::Format_RGB32);
    sheet.fill(Qt::gray);
    for (auto _ : state) {
        QPainter p(&screen.image);
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawImage(QPoint(300, 100), sheet, QRect(73, 0, 73, 50));
        p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        p.drawImage(QPoint(300, 100), sheet, QRect(0, 0, 73, 50));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MaskedSpriteReference);

// A printed graph page as the graphic report draws it, on an A4 PDF at 600 dpi: 3,600
// grid dots (3 x 3 squares), 60 labels and eight curves of 9,000 points each, the
// document written to a file. Through the canvas with the curves as LineTo chains
// (arg 0) or as one polyline each (arg 1); and by a plain painter on the PDF writer.
struct PrintedPage {
    PrintedPage() : path((std::filesystem::temp_directory_path() / "dyno-printed-page-bench.pdf").string()) {
        for (int c = 0; c < 8; ++c) {
            std::vector<TPoint> curve;
            for (int i = 0; i < 9000; ++i) {
                const double x = 300 + i * 0.45;
                curve.push_back({static_cast<int>(x), static_cast<int>(3500 - 400 * c - 900 * std::sin(x / 700.0))});
            }
            curves.push_back(std::move(curve));
        }
    }
    ~PrintedPage() { std::filesystem::remove(path); }
    void Open(QPdfWriter& pdf) const {
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                      QPageLayout::Millimeter));
    }
    template <typename Dot, typename Label>
    void Grid(Dot dot, Label label) const {
        for (int row = 0; row < 15; ++row)
            for (int k = 0; k < 120; ++k) dot(300 + 33 * k, 600 + 250 * row);
        for (int column = 0; column < 12; ++column)
            for (int k = 0; k < 150; ++k) dot(300 + 330 * column, 600 + 25 * k);
        for (int k = 0; k < 60; ++k) label(200 + 60 * (k % 12), 4500 + 120 * (k / 12), std::to_string(10 * k));
    }
    std::string path;
    std::vector<std::vector<TPoint>> curves;
};

void BM_PrintedPage(benchmark::State& state) {
    const PrintedPage page;
    const bool polylines = state.range(0) != 0;
    for (auto _ : state) {
        QPdfWriter pdf(QString::fromStdString(page.path));
        page.Open(pdf);
        QPainter painter(&pdf);
        TCanvas c;
        c.AttachDevice(&painter, pdf.width(), pdf.height(), 600, 600, true);
        c.Font()->SetName("Arial");
        c.Font()->SetSize(10);
        c.Brush()->SetColor(clBlack);
        page.Grid([&](int x, int y) { c.FillRect({x - 1, y - 1, x + 2, y + 2}); },
                  [&](int x, int y, const std::string& text) { c.TextOut(x, y, text.c_str()); });
        c.Pen()->SetWidth(3);
        c.Pen()->SetColor(clRed);
        for (const auto& curve : page.curves) {
            if (polylines) {
                c.Polyline(curve);
                continue;
            }
            c.MoveTo(curve[0].x, curve[0].y);
            for (std::size_t k = 1; k < curve.size(); ++k) c.LineTo(curve[k].x, curve[k].y);
        }
        c.DetachDevice();
        painter.end();
    }
    state.SetLabel(polylines ? "curves as polylines" : "curves as LineTo chains");
}
BENCHMARK(BM_PrintedPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrintedPageReference(benchmark::State& state) {
    const PrintedPage page;
    TCanvas fontSource;
    fontSource.Font()->SetName("Arial");
    for (auto _ : state) {
        QPdfWriter pdf(QString::fromStdString(page.path));
        page.Open(pdf);
        QPainter painter(&pdf);
        QFont font = fw::detail::CanvasAccess::Font(fontSource);
        font.setPixelSize(10 * 600 / 72);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const double ascent = QFontMetricsF(font, &pdf).ascent();
        page.Grid([&](int x, int y) { painter.fillRect(QRect(x - 1, y - 1, 3, 3), Qt::black); },
                  [&](int x, int y, const std::string& text) {
                      painter.drawText(QPointF(x, y + ascent), QString::fromStdString(text));
                  });
        QPen pen(Qt::red, 3);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        for (const auto& curve : page.curves) {
            QPolygon polygon;
            for (const TPoint& p : curve) polygon << QPoint(p.x, p.y);
            painter.drawPolyline(polygon);
        }
        painter.end();
    }
}
BENCHMARK(BM_PrintedPageReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
