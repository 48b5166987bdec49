// Figures that reach far beyond the surface (a scale gone wrong, a zoomed curve):
// what lies on the surface is drawn as for a figure of its size, and the cost stays
// that of the surface, not of the figure.
#include <climits>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"

namespace {

constexpr int kFar = 1000000000;

TEST(FarFigure, FillRectReachingFarOutFillsTheSurfaceWithTheSameHatch) {
    for (TBrushStyle style : {bsSolid, bsDiagCross, bsHorizontal}) {
        SCOPED_TRACE(static_cast<int>(style));
        ImageCanvas far(40, 30);
        ImageCanvas near(40, 30);
        for (ImageCanvas* ic : {&far, &near}) {
            ic->canvas->Brush()->SetColor(clBlue);
            ic->canvas->Brush()->SetStyle(style);
        }
        far.canvas->FillRect({-kFar, -kFar, kFar, kFar});
        near.canvas->FillRect({0, 0, 40, 30});
        EXPECT_EQ(far.image, near.image);
        EXPECT_GT(far.Count(clBlue), 0);
    }
}

TEST(FarFigure, FillRectWithAClipFillsOnlyTheClip) {
    ImageCanvas ic(40, 30);
    ic.canvas->IntersectClipRect({5, 6, 15, 16});
    ic.canvas->Brush()->SetColor(clBlue);
    ic.canvas->FillRect({-kFar, -kFar, kFar, kFar});
    EXPECT_EQ(ic.Count(clBlue), 100);
    EXPECT_EQ(ic.Count(clBlue, {5, 6, 15, 16}), 100);
}

TEST(FarFigure, PieOfAHugeCircleCoversTheSurfaceInItsQuadrant) {
    // Centre at the surface's top-left corner; the quarter from the downward ray to
    // the rightward ray (counter-clockwise on the screen) holds the whole surface.
    ImageCanvas ic(40, 30);
    ic.canvas->Pen()->SetColor(clRed);
    ic.canvas->Brush()->SetColor(clBlue);
    const int r = 100000000;
    ic.canvas->Pie(-r, -r, r, r, 0, 100, 100, 0);
    EXPECT_EQ(ic.At(20, 15), clBlue);
    EXPECT_EQ(ic.At(39, 29), clBlue);
    EXPECT_EQ(ic.Count(clWhite), 0);
}

TEST(FarFigure, ArcOfAHugeCircleThatMissesTheSurfaceLeavesItAsItWas) {
    ImageCanvas ic(40, 30);
    ic.canvas->Pen()->SetColor(clRed);
    const int r = 100000000;
    ic.canvas->Arc(-r, -r, r, r, 100, 0, 100, 0);
    EXPECT_EQ(ic.Count(clWhite), 40 * 30);
}

TEST(FarFigure, LineFromFarOutsideShowsThePixelsOfTheWholeWalk) {
    struct Case {
        const char* name;
        TPoint from, to;     // the far line
        TPoint nearFrom;     // a start on the same line, just off the surface
    };
    const Case cases[] = {
        {"horizontal", {INT_MIN, 5}, {20, 5}, {-3, 5}},
        {"diagonal", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {-1, -1}},
        {"half slope", {-1000000000, -500000000}, {20, 10}, {-2, -1}},
        {"steep", {3, -2000000000}, {7, 40}, {3, -2000000000}},
        {"back to far", {30, 20}, {-2000000000, 20}, {30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCanvas far(40, 30);
        ImageCanvas near(40, 30);
        for (ImageCanvas* ic : {&far, &near}) ic->canvas->Pen()->SetColor(clRed);
        far.canvas->MoveTo(c.from.x, c.from.y);
        far.canvas->LineTo(c.to.x, c.to.y);
        EXPECT_EQ(far.canvas->PenPos(), c.to);
        if (c.nearFrom == c.from) {
            EXPECT_GT(far.Count(clRed), 0);
            continue;  // a walk from the same start: drawn, and done in reasonable time
        }
        near.canvas->MoveTo(c.nearFrom.x, c.nearFrom.y);
        near.canvas->LineTo(c.to.x, c.to.y);
        EXPECT_EQ(far.image, near.image);
        EXPECT_GT(far.Count(clRed), 0);
    }
}

TEST(FarFigure, DashesOfALineFromFarOutsideKeepTheirPlace) {
    // The dash pattern repeats every 24 pixels: a start 41667 patterns further out
    // lays the dashes where a start at the edge does; the next segment goes on with
    // the pattern where the line ended.
    ImageCanvas far(40, 30);
    ImageCanvas near(40, 30);
    for (ImageCanvas* ic : {&far, &near}) {
        ic->canvas->Pen()->SetColor(clRed);
        ic->canvas->Pen()->SetStyle(psDash);
    }
    far.canvas->Polyline({{-24 * 41667, 5}, {35, 5}, {35, 29}});
    near.canvas->Polyline({{0, 5}, {35, 5}, {35, 29}});
    EXPECT_EQ(far.image, near.image);
    EXPECT_GT(far.Count(clWhite, {0, 5, 35, 6}), 0);  // gaps were left
}

TEST(FarFigure, RectangleAndPolygonReachingFarOutShowTheirPartOnTheSurface) {
    // A bar whose top went out of range, and a polygon with a far corner: their
    // outline and fill on the surface are those of the same figure cut short.
    struct Case {
        const char* name;
        TPenStyle pen;
        TBrushStyle brush;
    };
    const Case cases[] = {{"solid", psSolid, bsSolid}, {"no pen", psClear, bsSolid},
                          {"dashed, hatched", psDot, bsDiagCross}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCanvas far(40, 30);
        ImageCanvas near(40, 30);
        for (ImageCanvas* ic : {&far, &near}) {
            ic->canvas->Pen()->SetColor(clRed);
            ic->canvas->Pen()->SetStyle(c.pen);
            ic->canvas->Brush()->SetColor(clBlue);
            ic->canvas->Brush()->SetStyle(c.brush);
        }
        far.canvas->Rectangle(5, INT_MIN, 15, 20);
        near.canvas->Rectangle(5, -30000, 15, 20);
        far.canvas->Polygon({{20, 25}, {2000000000, 25}, {20, -2000000000}});
        near.canvas->Polygon({{20, 25}, {2000000020, 25}, {20, -2000000000}});
        if (c.pen != psDot) {
            EXPECT_EQ(far.image, near.image);  // (dots depend on where the walk starts)
        }
        if (c.brush == bsSolid) {
            EXPECT_EQ(far.At(10, 10), clBlue);
            EXPECT_EQ(far.At(30, 20), clBlue);
        } else {
            EXPECT_GT(far.Count(clBlue, {6, 0, 14, 19}), 0);
        }
        // The bar's bottom edge: the pen's, or (without a pen) left out.
        EXPECT_EQ(far.Count(clRed, {6, 19, 14, 20}) > 0, c.pen != psClear);
        EXPECT_EQ(far.Count(clWhite, {5, 19, 15, 20}) == 10, c.pen == psClear);
    }
}

TEST(FarFigure, CurvesAndFramesOfTheWidestBoxesShowTheirPartOnTheSurface) {
    // Boxes from INT32_MIN to INT32_MAX: the surface lies near their middle, inside
    // the ellipse, the rounded rectangle and the pie's lower-right quarter.
    struct Case {
        const char* name;
        void (*draw)(TCanvas&);
        TColor middle;
    };
    const Case cases[] = {
        {"ellipse", [](TCanvas& c) { c.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, clBlue},
        {"round rect", [](TCanvas& c) { c.RoundRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 40, 40); }, clBlue},
        {"pie", [](TCanvas& c) { c.Pie(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 100, 100, 0); }, clBlue},
        {"arc", [](TCanvas& c) { c.Arc(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 100, 100, 0); }, clWhite},
        {"frame", [](TCanvas& c) { c.FrameRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}); }, clWhite},
        {"frame at the edge", [](TCanvas& c) { c.FrameRect({INT_MIN, 10, 20, INT_MAX}); }, clWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCanvas ic(40, 30);
        ic.canvas->Pen()->SetColor(clRed);
        ic.canvas->Brush()->SetColor(clBlue);
        c.draw(*ic.canvas);
        EXPECT_EQ(ic.At(30, 20), c.middle);
    }
    ImageCanvas edge(40, 30);
    edge.canvas->Brush()->SetColor(clBlue);
    edge.canvas->FrameRect({INT_MIN, 10, 20, INT_MAX});
    EXPECT_EQ(edge.Count(clBlue), 20 + 19);  // the top edge, and the right edge below it
    EXPECT_EQ(edge.At(19, 29), clBlue);
}

}  // namespace
