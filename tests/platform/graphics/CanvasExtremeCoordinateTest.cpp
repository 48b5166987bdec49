// Every drawing call of the canvas with coordinates at the ends of the int range (a
// NaN or infinite reading turns into INT32_MIN on its way to pixels, an overflowing
// scale into a huge int), with and without a canvas origin, thin and wide pens: no
// overflow (the sanitizer build reports it), no hang (a CTest timeout), and what lies
// on the surface is the same figure with its far parts cut short.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <QPainter>
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "platform/graphics/Bitmap.h"

namespace {

constexpr int kW = 40;
constexpr int kH = 30;

const TRect kBoxes[] = {
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {INT_MIN, 5, 20, INT_MAX},
    {5, INT_MIN, INT_MAX, 20},           {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
    {-1000000000, -1000000000, 1000000000, 1000000000}, {INT_MAX - 1, 3, INT_MAX, 9}, {INT_MIN, 3, INT_MIN + 1, 9},
    {INT_MIN, INT_MIN, 10, 10},          {8, 6, 30, 25},
};

const TPoint kOrigins[] = {{0, 0}, {7, -5}, {1000000000, -1000000000}, {INT_MAX, INT_MIN}};

using Call = std::function<void(TCanvas&, const TRect&)>;

struct NamedCall {
    const char* name;
    Call draw;
};

std::vector<NamedCall> AllCalls(TBitmap& picture) {
    return {
        {"MoveTo/LineTo", [](TCanvas& c, const TRect& r) { c.MoveTo(r.Left, r.Top); c.LineTo(r.Right, r.Bottom); c.LineTo(r.Left, r.Bottom); }},
        {"Polyline", [](TCanvas& c, const TRect& r) { c.Polyline({{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, 12}}); }},
        {"Polygon", [](TCanvas& c, const TRect& r) { c.Polygon({{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {12, r.Bottom}}); }},
        {"Rectangle", [](TCanvas& c, const TRect& r) { c.Rectangle(r.Left, r.Top, r.Right, r.Bottom); }},
        {"FillRect", [](TCanvas& c, const TRect& r) { c.FillRect(r); }},
        {"FrameRect", [](TCanvas& c, const TRect& r) { c.FrameRect(r); }},
        {"DrawFocusRect", [](TCanvas& c, const TRect& r) { c.DrawFocusRect(r); }},
        {"RoundRect", [](TCanvas& c, const TRect& r) { c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, r.Right, r.Left); }},
        {"Ellipse", [](TCanvas& c, const TRect& r) { c.Ellipse(r.Left, r.Top, r.Right, r.Bottom); }},
        {"Arc", [](TCanvas& c, const TRect& r) { c.Arc(r.Left, r.Top, r.Right, r.Bottom, r.Right, r.Top, r.Left, r.Bottom); }},
        {"Pie", [](TCanvas& c, const TRect& r) { c.Pie(r.Left, r.Top, r.Right, r.Bottom, r.Left, r.Top, 0, 0); }},
        {"Chord", [](TCanvas& c, const TRect& r) { c.Chord(r.Left, r.Top, r.Right, r.Bottom, r.Right, r.Bottom, r.Left, 0); }},
        {"Pixels", [](TCanvas& c, const TRect& r) { c.SetPixels(r.Left, r.Top, clRed); (void)c.Pixels(r.Right, r.Bottom); }},
        {"TextOut", [](TCanvas& c, const TRect& r) { c.TextOut(r.Left, r.Top, "Power 88 kW"); c.TextOut(r.Right, r.Bottom, "x"); }},
        {"TextOut at the pen", [](TCanvas& c, const TRect& r) {
             c.MoveTo(r.Right, r.Bottom);
             c.SetTextAlign(TA_UPDATECP);
             c.TextOut(0, 0, "rpm");
             c.TextOut(0, 0, "rpm");
             c.SetTextAlign(TA_TOP | TA_LEFT);
         }},
        {"TextRect", [](TCanvas& c, const TRect& r) { c.TextRect(r, r.Left, r.Top, "Torque"); c.TextRect(r, 3, 4, "Nm"); }},
        {"DrawText", [](TCanvas& c, const TRect& r) {
             for (unsigned flags : {0u, unsigned(DT_CENTER | DT_VCENTER | DT_SINGLELINE), unsigned(DT_RIGHT | DT_BOTTOM | DT_SINGLELINE),
                                    unsigned(DT_WORDBREAK | DT_END_ELLIPSIS), unsigned(DT_CALCRECT)}) {
                 TRect box = r;
                 c.DrawText("Wheel power\nat 50 km/h", box, flags);
             }
         }},
        {"Draw", [&picture](TCanvas& c, const TRect& r) { c.Draw(r.Left, r.Top, &picture); c.Draw(r.Right, r.Bottom, &picture); }},
        {"StretchDraw", [&picture](TCanvas& c, const TRect& r) { c.StretchDraw(r, &picture); }},
        {"CopyRect", [&picture](TCanvas& c, const TRect& r) {
             c.CopyRect(r, picture.Canvas(), {0, 0, 4, 4});
             c.CopyRect({0, 0, 10, 10}, picture.Canvas(), r);
             c.CopyRect(r, picture.Canvas(), r);
         }},
        {"CopyRectRop", [&picture](TCanvas& c, const TRect& r) {
             c.CopyRectRop(r, picture.Canvas(), {4, 4, 0, 0}, cmSrcInvert);
             c.CopyRectRop(r, nullptr, {}, cmPatInvert);
         }},
        {"BrushCopy", [&picture](TCanvas& c, const TRect& r) {
             c.BrushCopy(r, &picture, {0, 0, 4, 4}, clWhite);
             c.BrushCopy({0, 0, 10, 10}, &picture, r, clWhite);
         }},
        {"PatternBlt", [](TCanvas& c, const TRect& r) { c.PatternBlt(r, cmPatCopy); }},
        {"clip", [](TCanvas& c, const TRect& r) {
             const int saved = c.SaveState();
             c.IntersectClipRect(r);
             (void)c.ClipRect();
             c.FillRect({2, 2, 20, 20});
             c.SetClipRect(r);
             c.Rectangle(r);
             c.RestoreState(saved);
         }},
    };
}

TBitmap& Picture() {
    static TBitmap* picture = [] {
        auto* b = new TBitmap;
        b->SetSize(4, 4);
        b->Canvas()->Brush()->SetColor(clGreen);
        b->Canvas()->FillRect({0, 0, 4, 4});
        b->Canvas()->SetPixels(1, 1, clYellow);
        return b;
    }();
    return *picture;
}

void PrepareTools(TCanvas& c, int penWidth, TPenStyle style) {
    c.Pen()->SetColor(clRed);
    c.Pen()->SetWidth(penWidth);
    c.Pen()->SetStyle(style);
    c.Brush()->SetColor(clBlue);
    c.Brush()->SetStyle(bsSolid);
}

// Draws every call with every far box; the sanitizer and the test timeout judge.
void DrawEverything(TCanvas& canvas, const std::function<void()>& afterEach) {
    const std::vector<NamedCall> calls = AllCalls(Picture());
    for (const TPoint origin : kOrigins) {
        // Styles the thin pen draws itself (solid, dashed) and the wide pen's own one.
        const std::pair<int, TPenStyle> pens[] = {{1, psSolid}, {1, psDash}, {3, psInsideFrame}};
        for (const auto& [width, style] : pens) {
            {
                PrepareTools(canvas, width, style);
                canvas.SetOrigin(origin);
                for (const NamedCall& call : calls) {
                    for (const TRect& box : kBoxes) {
                        SCOPED_TRACE(std::string(call.name) + " origin " + std::to_string(origin.x) + "," +
                                     std::to_string(origin.y) + " width " + std::to_string(width) + " box " +
                                     std::to_string(box.Left) + "," + std::to_string(box.Top) + "," +
                                     std::to_string(box.Right) + "," + std::to_string(box.Bottom));
                        call.draw(canvas, box);
                        afterEach();
                    }
                }
            }
        }
    }
}


TEST(ExtremeCoordinates, EveryCallOnAPainterDeviceStaysInRangeAndFinishes) {
    // The paper's path: figures go through the painter (on an image here).
    QImage page(kW, kH, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    TCanvas canvas;
    canvas.AttachDevice(&painter, kW, kH, 96, 96, true);
    DrawEverything(canvas, [] {});
    canvas.DetachDevice();
}

TEST(ExtremeCoordinates, EveryCallOnAnImageStaysInRangeFinishesAndReportsAreasOnTheSurface) {
    ImageCanvas ic(kW, kH);
    int reports = 0;
    ic.canvas->OnPainted = [&](const TRect& r) {
        ++reports;
        EXPECT_FALSE(r.IsEmpty());
        EXPECT_GE(r.Left, 0);
        EXPECT_GE(r.Top, 0);
        EXPECT_LE(r.Right, kW);
        EXPECT_LE(r.Bottom, kH);
    };
    DrawEverything(*ic.canvas, [] {});
    EXPECT_GT(reports, 0);
}

// ------------------------------------------------ far figures against cut ones

// A device coordinate held to a few pixels around the surface: the same figure cut
// just outside it.
int Cut(std::int64_t v, int size) { return static_cast<int>(std::clamp<std::int64_t>(v, -12, size + 12)); }

TRect CutDevice(const TRect& logical, TPoint origin) {
    return {Cut(std::int64_t(logical.Left) + origin.x, kW), Cut(std::int64_t(logical.Top) + origin.y, kH),
            Cut(std::int64_t(logical.Right) + origin.x, kW), Cut(std::int64_t(logical.Bottom) + origin.y, kH)};
}

struct CutCase {
    const char* name;
    int penWidth;
    TPenStyle style;
    Call draw;
};

TEST(ExtremeCoordinates, FarFiguresMatchTheSameFiguresCutJustOutsideTheSurface) {
    // Axis-parallel figures: cutting a far edge changes nothing on the surface.
    const auto rectangle = [](TCanvas& c, const TRect& r) { c.Rectangle(r); };
    const auto hLine = [](TCanvas& c, const TRect& r) { c.MoveTo(r.Left, r.Top); c.LineTo(r.Right, r.Top); };
    const auto vLine = [](TCanvas& c, const TRect& r) { c.MoveTo(r.Left, r.Top); c.LineTo(r.Left, r.Bottom); };
    const auto bar = [](TCanvas& c, const TRect& r) { c.Polygon({{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}}); };
    const auto corner = [](TCanvas& c, const TRect& r) { c.Polyline({{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}}); };
    const CutCase cases[] = {
        {"rectangle, thin", 1, psSolid, rectangle},
        {"rectangle, wide", 3, psSolid, rectangle},
        {"rectangle, wide inside frame", 4, psInsideFrame, rectangle},
        {"rectangle, no pen", 1, psClear, rectangle},
        {"fill", 1, psSolid, [](TCanvas& c, const TRect& r) { c.FillRect(r); }},
        {"frame", 1, psSolid, [](TCanvas& c, const TRect& r) { c.FrameRect(r); }},
        {"pattern", 1, psSolid, [](TCanvas& c, const TRect& r) { c.PatternBlt(r, cmPatInvert); }},
        {"focus", 1, psSolid, [](TCanvas& c, const TRect& r) { c.DrawFocusRect(r); }},
        {"horizontal line, thin", 1, psSolid, hLine},
        {"horizontal line, wide", 3, psSolid, hLine},
        {"vertical line, wide", 5, psSolid, vLine},
        {"bar polygon, wide", 3, psSolid, bar},
        {"bar polygon, thin", 1, psSolid, bar},
        {"corner polyline, wide", 4, psSolid, corner},
    };
    const TRect boxes[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, 5, 20, INT_MAX}, {5, INT_MIN, INT_MAX, 20},
                           {-1000000000, 4, 25, 1000000000}, {3, 4, 25, 20},
                           // on the surface with the far origins (1e9, -1e9) and (INT_MAX, INT_MIN)
                           {INT_MIN, 1000000000 + 5, -1000000000 + 20, INT_MAX},
                           {INT_MIN, INT_MAX - 5, -INT_MAX + 20, INT_MAX}};
    int shown = 0;
    for (const TPoint origin : kOrigins) {
        for (const CutCase& c : cases) {
            for (const TRect& box : boxes) {
                SCOPED_TRACE(std::string(c.name) + " origin " + std::to_string(origin.x) + " box " +
                             std::to_string(box.Left) + "," + std::to_string(box.Top) + "," +
                             std::to_string(box.Right) + "," + std::to_string(box.Bottom));
                ImageCanvas far(kW, kH);
                ImageCanvas near(kW, kH);
                PrepareTools(*far.canvas, c.penWidth, c.style);
                PrepareTools(*near.canvas, c.penWidth, c.style);
                far.canvas->SetOrigin(origin);
                c.draw(*far.canvas, box);
                c.draw(*near.canvas, CutDevice(box, origin));
                EXPECT_EQ(far.image, near.image);
                if (far.Count(clWhite) < kW * kH) ++shown;
            }
        }
    }
    EXPECT_GT(shown, 100);  // most comparisons have something on the surface
}

TEST(ExtremeCoordinates, CopyStretchedOverTheWholeRangeFillsTheSurfaceWithTheSourcePixel) {
    // One green source pixel stretched from INT32_MIN to INT32_MAX covers the surface.
    for (const TPoint origin : kOrigins) {
        SCOPED_TRACE(std::to_string(origin.x) + "," + std::to_string(origin.y));
        ImageCanvas ic(kW, kH);
        ic.canvas->SetOrigin(origin);
        ic.canvas->CopyRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Picture().Canvas(), {0, 0, 1, 1});
        // (Moved by (INT_MAX, INT_MIN) the box ends above the surface.)
        const bool covers = std::int64_t{INT_MAX} + origin.y > kH;
        EXPECT_EQ(ic.Count(clGreen), covers ? kW * kH : 0);
    }
}

TEST(ExtremeCoordinates, CopyOfAFarSourceAreaTakesItsPixelsFromTheCutSource) {
    // The 4 x 4 picture mapped 1:1 from a source rectangle reaching far to the left
    // and up: the destination shows the picture where the source rectangle has it.
    ImageCanvas far(kW, kH);
    ImageCanvas near(kW, kH);
    far.canvas->CopyRect({-1000000000 + 10, -1000000000 + 10, 20, 20}, Picture().Canvas(),
                         {-1000000000, -1000000000, 10, 10});
    near.canvas->CopyRect({10, 10, 20, 20}, Picture().Canvas(), {0, 0, 10, 10});
    EXPECT_EQ(far.image, near.image);
    EXPECT_EQ(far.At(11, 11), clYellow);
}

TEST(ExtremeCoordinates, FarTextLeavesTheSurfaceAloneAndMovesThePenNoFurtherThanTheRange) {
    ImageCanvas ic(kW, kH);
    const QImage before = ic.image;
    ic.canvas->SetOrigin({1000000000, 0});
    ic.canvas->TextOut(INT_MAX - 2, 5, "Power");
    EXPECT_EQ(ic.image, before);
    EXPECT_EQ(ic.canvas->PenPos().y, 5);
    EXPECT_GE(ic.canvas->PenPos().x, INT_MAX - 2);  // moved on, held at the end of the range
    ic.canvas->TextOut(INT_MIN, INT_MIN, "Power");
    ic.canvas->TextRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, INT_MAX, INT_MAX, "Power");
    EXPECT_EQ(ic.image, before);
}

TEST(ExtremeCoordinates, TextRectOverTheWholeRangeFillsTheSurfaceAndShowsItsText) {
    // The opaque background of a text box as large as the range covers the surface;
    // text near the surface is drawn as in a box of the surface's size.
    ImageCanvas far(kW, kH);
    ImageCanvas near(kW, kH);
    for (ImageCanvas* ic : {&far, &near}) {
        ic->canvas->Brush()->SetColor(clYellow);
        ic->canvas->Font()->SetColor(clBlack);
    }
    far.canvas->TextRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 2, 3, "kW");
    near.canvas->TextRect({-12, -12, kW + 12, kH + 12}, 2, 3, "kW");
    EXPECT_EQ(far.image, near.image);
    EXPECT_GT(far.Count(clBlack), 0);
}

}  // namespace
