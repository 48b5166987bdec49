// Figures that reach far beyond the surface (a scale gone wrong, a zoomed curve):
// what lies on the surface is drawn as for a figure of its size, and the cost stays
// that of the surface, not of the figure.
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

}  // namespace
