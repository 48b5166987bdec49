// Pixel rules of lines, rectangles, polygons and pixels on a screen image.
#include <cstdint>
#include <vector>

#include <QPainter>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"

namespace {

// Each test draws a few figures on a small surface and then reads the pixels back, by count, by
// bounding box, by text picture or by comparing whole images. Expected values are either worked
// out by hand from the coordinates or taken from a second surface where another call draws the
// same figure. Boxes are half open, so a right or bottom of 10 ends at pixel 9. Surfaces are not
// shared between tests, but tools, origin and clip stay set on a canvas from one figure to the
// next, so the order of calls within a test matters. The rows of this struct feed the
// parameterised line test, one run for each row.
struct LineCase {
    const char* name;
    TPoint from;
    TPoint to;
    // The longer of the two axis distances, as one pixel is drawn for each step and the end is
    // left out: (5,0) to (7,20) is 2 across and 20 down, so 20.
    int expectedPixels;
    // One step before the end along the longer axis. From (30,10) to (0,13) the line at x = 1 has
    // come down 29/30 of 3 rows, which rounds to y = 13.
    TPoint lastDrawn;
    // Equal to the line's end point in each row of the table; it has to stay white.
    TPoint endLeftOut;
};

class LineRule : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRule, LeavesOutTheEndPixel) {
    const LineCase& c = GetParam();
    ImageCanvas ic(40, 40);
    ic.canvas->Pen()->SetColor(clRed);
    ic.canvas->MoveTo(c.from.x, c.from.y);
    ic.canvas->LineTo(c.to.x, c.to.y);
    EXPECT_EQ(ic.Count(clRed), c.expectedPixels);
    EXPECT_EQ(ic.At(c.from.x, c.from.y), clRed);
    EXPECT_EQ(ic.At(c.lastDrawn.x, c.lastDrawn.y), clRed);
    EXPECT_EQ(ic.At(c.endLeftOut.x, c.endLeftOut.y), clWhite);
    // The pen stands on the end point although that pixel was not drawn, so a following LineTo
    // starts there and fills it in.
    EXPECT_EQ(ic.canvas->PenPos(), c.to);
}

// Keep the points of new rows within 0 to 39: pixels beyond the 40 x 40 surface cannot be counted.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineRule,
    ::testing::Values(LineCase{"right", {0, 0}, {10, 0}, 10, {9, 0}, {10, 0}},
                      LineCase{"left", {10, 5}, {0, 5}, 10, {1, 5}, {0, 5}},
                      LineCase{"down", {3, 2}, {3, 12}, 10, {3, 11}, {3, 12}},
                      LineCase{"diagonal", {0, 0}, {8, 8}, 8, {7, 7}, {8, 8}},
                      LineCase{"steep", {5, 0}, {7, 20}, 20, {7, 19}, {7, 20}},
                      LineCase{"shallow back", {30, 10}, {0, 13}, 30, {1, 13}, {0, 13}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "shallow
        // back" becomes "shallow_back". Two rows whose names end up the same would clash.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(CanvasLines, PolylineJoinsSegmentsAndKeepsThePenPosition) {
    ImageCanvas ic(20, 20);
    ic.canvas->Pen()->SetColor(clBlue);
    ic.canvas->MoveTo(15, 15);
    ic.canvas->Polyline({{0, 0}, {5, 0}, {5, 5}});
    // The first segment draws x = 0 to 4 of the top row, the second starts at the corner (5,0) and
    // draws y = 0 to 4. The last point (5,5) is left out as with a single line, which makes 10
    // pixels.
    EXPECT_EQ(ic.Picture(clBlue, {0, 0, 7, 7}),
              "######.\n"
              ".....#.\n"
              ".....#.\n"
              ".....#.\n"
              ".....#.\n"
              ".......\n"
              ".......\n");
    // Polyline starts from its own first point and neither uses nor moves the pen, which is still
    // where MoveTo put it.
    EXPECT_EQ(ic.canvas->PenPos(), (TPoint{15, 15}));
}

// A curve drawn as one polyline gives the pixels of a MoveTo and a LineTo to each of
// its points, on an image (thin and wide) and through a painter (the printer's way)
// with wide pens: the graph and report curves rely on it. (The painter's own hairline
// leaves out the end pixel of each separate line by its direction, which a paper's
// hairline does not show.)
TEST(CanvasLines, PolylineGivesThePixelsOfALineToChain) {
    // Steep, shallow, backwards, repeated and one-pixel steps, and a stretch off the surface.
    const std::vector<TPoint> curve = {{3, 50}, {9, 41}, {10, 40}, {10, 40}, {30, 38}, {31, 12}, {24, 9},
                                       {47, 9}, {48, 10}, {70, 55}, {95, 70}, {130, 65}, {71, 30}, {72, 31}};
    // Draws the curve on a fresh white image and returns it, so that two results differ only by
    // the way they were drawn.
    auto draw = [&](bool onPainter, int width, bool chain) {
        QImage image(100, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        TCanvas canvas;
        QPainter painter;
        if (onPainter) {
            painter.begin(&image);
            canvas.AttachDevice(&painter, image.width(), image.height(), 96, 96, true);
        } else {
            canvas.SetImage(&image);
        }
        canvas.Pen()->SetColor(clRed);
        canvas.Pen()->SetWidth(width);
        if (chain) {
            canvas.MoveTo(curve[0].x, curve[0].y);
            // Each LineTo goes on from where the one before ended. The repeated point (10,40)
            // gives a segment of length zero, which must not change the picture either.
            for (std::size_t k = 1; k < curve.size(); ++k) canvas.LineTo(curve[k].x, curve[k].y);
        } else {
            canvas.Polyline(curve);
        }
        if (onPainter) {
            // The canvas lets go of the painter before the painter ends, and the painter ends
            // before the image it draws on is handed back.
            canvas.DetachDevice();
            painter.end();
        }
        return image;
    };
    for (const bool onPainter : {false, true})
        for (const int width : {1, 2, 5}) {
            // Five comparisons are left: widths 1, 2 and 5 on the image, 2 and 5 through the
            // painter.
            if (onPainter && width == 1) continue;
            const QImage chain = draw(onPainter, width, true);
            const QImage polyline = draw(onPainter, width, false);
            // Counting the unequal pixels, not just comparing the images, makes a failure show how
            // far apart the two drawings are.
            int differing = 0;
            for (int y = 0; y < chain.height(); ++y)
                for (int x = 0; x < chain.width(); ++x) differing += chain.pixel(x, y) != polyline.pixel(x, y);
            EXPECT_EQ(differing, 0) << (onPainter ? "painter" : "image") << ", pen width " << width;
        }
}

TEST(CanvasLines, WidePenDrawsSolidWithRoundEnds) {
    ImageCanvas ic(40, 40);
    ic.canvas->Pen()->SetColor(clBlack);
    ic.canvas->Pen()->SetWidth(3);
    ic.canvas->MoveTo(10, 20);
    ic.canvas->LineTo(30, 20);
    // Three rows thick, reaching one pixel beyond each end.
    EXPECT_EQ(ic.InkBox(clWhite), (TRect{9, 19, 32, 22}));
    // Columns 10 to 30 are 21, times rows 19 to 21. Unlike with a thin pen, the column of the end
    // point is covered in full height.
    EXPECT_EQ(ic.Count(clBlack, {10, 19, 31, 22}), 21 * 3);
    // Round ends reach one pixel past both end points.
    EXPECT_EQ(ic.At(9, 20), clBlack);
    EXPECT_EQ(ic.At(31, 20), clBlack);

    // A width of 2 cannot lie evenly around column 5. Only the thickness is checked here, not the
    // side on which the extra column falls.
    ImageCanvas even(40, 40);
    even.canvas->Pen()->SetWidth(2);
    even.canvas->MoveTo(5, 10);
    even.canvas->LineTo(5, 30);
    const TRect box = even.InkBox(clWhite);
    EXPECT_EQ(box.Width(), 2);
}

TEST(CanvasLines, DashedPenFillsGapsWithTheBrushOnlyWhenSolid) {
    ImageCanvas ic(60, 4);
    ic.canvas->Brush()->SetColor(clYellow);
    ic.canvas->Pen()->SetStyle(psDash);
    ic.canvas->MoveTo(0, 1);
    ic.canvas->LineTo(48, 1);
    // 18 on, 6 off, twice.
    EXPECT_EQ(ic.Count(clBlack, {0, 1, 48, 2}), 36);
    EXPECT_EQ(ic.Count(clYellow, {0, 1, 48, 2}), 12);
    // The first dash covers x = 0 to 17, the gap 18 to 23, and the next dash starts at 24.
    EXPECT_EQ(ic.At(17, 1), clBlack);
    EXPECT_EQ(ic.At(18, 1), clYellow);
    EXPECT_EQ(ic.At(24, 1), clBlack);

    // With a clear brush the gaps leave the surface alone. The dots go on row 2, which the dashed
    // line on row 1 has not touched, so their gaps must still be white.
    ic.canvas->Brush()->SetStyle(bsClear);
    ic.canvas->Pen()->SetStyle(psDot);
    ic.canvas->MoveTo(0, 2);
    ic.canvas->LineTo(12, 2);
    EXPECT_EQ(ic.Picture(clBlack, {0, 2, 12, 3}), "###...###...\n");
    EXPECT_EQ(ic.Count(clWhite, {0, 2, 12, 3}), 6);
}

TEST(CanvasRectangles, RectangleCoversLeftToRightMinusOneWithItsFrame) {
    // On a black surface both the red frame and the lime inside stand out, so the box around them
    // is the whole rectangle.
    ImageCanvas ic(20, 20, clBlack);
    ic.canvas->Pen()->SetColor(clRed);
    ic.canvas->Brush()->SetColor(clLime);
    ic.canvas->Rectangle(0, 0, 10, 10);
    EXPECT_EQ(ic.InkBox(clBlack), (TRect{0, 0, 10, 10}));
    EXPECT_EQ(ic.Count(clRed), 36);   // the frame: 4 * 10 - 4
    EXPECT_EQ(ic.Count(clLime), 64);  // 8 x 8 inside
    EXPECT_EQ(ic.At(9, 9), clRed);
    EXPECT_EQ(ic.At(10, 10), clBlack);
}

TEST(CanvasRectangles, CornersInAnyOrderGiveTheSameRectangle) {
    ImageCanvas a(20, 20);
    ImageCanvas b(20, 20);
    a.canvas->Rectangle(2, 3, 12, 15);
    // The corners are sorted before drawing: right-bottom given first is the same figure as
    // left-top given first.
    b.canvas->Rectangle(12, 15, 2, 3);
    EXPECT_EQ(a.image, b.image);
}

TEST(CanvasRectangles, ClearPenFillsOnePixelLessAndClearBrushLeavesTheInside) {
    ImageCanvas ic(20, 20, clBlack);
    ic.canvas->Pen()->SetStyle(psClear);
    ic.canvas->Brush()->SetColor(clWhite);
    ic.canvas->Rectangle(0, 0, 10, 10);
    // Without a pen the fill takes over the left and top edges but not the last row and column:
    // pixels 0 to 8 are filled, while 9, where the frame would have run, stays black.
    EXPECT_EQ(ic.InkBox(clBlack), (TRect{0, 0, 9, 9}));

    ImageCanvas frame(20, 20, clBlack);
    frame.canvas->Pen()->SetColor(clRed);
    frame.canvas->Brush()->SetStyle(bsClear);
    frame.canvas->Rectangle(0, 0, 10, 10);
    EXPECT_EQ(frame.Count(clRed), 36);
    // The 8 x 8 pixels within the frame keep the colour of the surface.
    EXPECT_EQ(frame.Count(clBlack, {1, 1, 9, 9}), 64);
}

TEST(CanvasRectangles, WidePenFrameIsCentredOrInside) {
    ImageCanvas centred(40, 40);
    centred.canvas->Pen()->SetWidth(3);
    centred.canvas->Brush()->SetStyle(bsClear);
    centred.canvas->Rectangle(10, 10, 30, 30);
    // The frame's centre line runs through the edge pixels 10 and 29. Three wide, it covers 9 to
    // 11 and 28 to 30, so the box ends at 31 and the inside from 12 to 27 stays empty.
    EXPECT_EQ(centred.InkBox(clWhite), (TRect{9, 9, 31, 31}));
    EXPECT_EQ(centred.Count(clBlack, {12, 12, 28, 28}), 0);
    EXPECT_EQ(centred.At(11, 20), clBlack);
    EXPECT_EQ(centred.At(12, 20), clWhite);

    ImageCanvas inside(40, 40);
    inside.canvas->Pen()->SetWidth(3);
    // In this style the whole width moves inside the box: the sides cover 10 to 12 and 27 to 29,
    // and 13 is the first free column.
    inside.canvas->Pen()->SetStyle(psInsideFrame);
    inside.canvas->Brush()->SetStyle(bsClear);
    inside.canvas->Rectangle(10, 10, 30, 30);
    const TRect box = inside.InkBox(clWhite);
    EXPECT_GE(box.Left, 10);
    EXPECT_GE(box.Top, 10);
    EXPECT_LE(box.Right, 30);
    EXPECT_LE(box.Bottom, 30);
    EXPECT_EQ(inside.At(12, 20), clBlack);
    EXPECT_EQ(inside.At(27, 20), clBlack);
    EXPECT_EQ(inside.At(13, 20), clWhite);
}

// The frame of a rectangle is the closed outline through its four edge pixels, each
// pixel once (an XOR frame drawn twice leaves nothing), also when it is one or two
// pixels thin or reaches past the surface.
TEST(CanvasRectangles, ThinFrameIsTheOutlineThroughItsEdgePixels) {
    // Among these are a single column, a single row, a 2 x 2 box and a single pixel. {-5,-5,25,25}
    // has all four edges off the 20 x 20 surface, so there both pictures have to be empty.
    const TRect cases[] = {{3, 4, 17, 12}, {5, 5, 6, 15}, {2, 7, 16, 8}, {4, 4, 6, 6},
                           {-6, 3, 10, 30}, {8, -9, 40, 9}, {-5, -5, 25, 25}, {5, 5, 6, 6}};
    for (const TRect& r : cases) {
        SCOPED_TRACE(testing::Message() << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom);
        ImageCanvas frame(20, 20);
        frame.canvas->Pen()->SetColor(clRed);
        frame.canvas->Brush()->SetStyle(bsClear);
        frame.canvas->Rectangle(r);
        ImageCanvas outline(20, 20);
        outline.canvas->Pen()->SetColor(clRed);
        outline.canvas->Brush()->SetStyle(bsClear);
        // Rectangle leaves out its right and bottom, while a polygon's outline runs through its
        // points, hence the minus one: {3,4,17,12} has its far corner at (16,11). For {5,5,6,6}
        // all four corners are the same point.
        const TPoint corners[] = {
            {r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}};
        outline.canvas->Polygon(corners);
        EXPECT_EQ(frame.Picture(clRed, {0, 0, 20, 20}), outline.Picture(clRed, {0, 0, 20, 20}));

        ImageCanvas twice(20, 20);
        twice.canvas->Pen()->SetMode(pmXor);
        twice.canvas->Pen()->SetColor(clRed);
        twice.canvas->Brush()->SetStyle(bsClear);
        twice.canvas->Rectangle(r);
        twice.canvas->Rectangle(r);
        // XOR undoes itself, so the second frame has to bring back each pixel the first one
        // changed; 400 is the whole 20 x 20 surface.
        EXPECT_EQ(twice.Count(clWhite), 400);
    }
}

TEST(CanvasRectangles, FillRectAndFrameRectUseTheBrushOnly) {
    ImageCanvas ic(20, 20);
    ic.canvas->Brush()->SetColor(clNavy);
    ic.canvas->Pen()->SetMode(pmXor);  // ignored by both
    ic.canvas->FillRect({2, 2, 6, 5});
    // 4 columns by 3 rows.
    EXPECT_EQ(ic.Count(clNavy), 12);
    ic.canvas->Brush()->SetColor(clRed);
    ic.canvas->FrameRect({10, 10, 15, 14});
    // A box of 5 by 4 has a border of 2 * 5 + 2 * 4 - 4 = 14 pixels, the corners counted once.
    EXPECT_EQ(ic.Count(clRed), 14);
    EXPECT_EQ(ic.At(12, 12), clWhite);
    ic.canvas->FillRect({8, 8, 4, 4});  // inverted: nothing
    EXPECT_EQ(ic.Count(clNavy), 12);
}

// Rectangles filled in one pass give the pixels of each filled alone: overlapping,
// inverted, partly or wholly off the surface, moved by the origin and cut by the clip,
// in the brush's colour whatever the pen mode; on paper each as FillRect prints it.
TEST(CanvasRectangles, FillRectsGivesThePixelsOfEachFillRect) {
    const std::vector<TRect> rects = {{2, 2, 5, 5},   {4, 4, 7, 7},     {8, 8, 4, 4},   {-3, 10, 2, 13},
                                      {18, 18, 30, 30}, {40, 40, 45, 45}, {10, 1, 11, 2}};
    ImageCanvas one(20, 20), each(20, 20);
    for (ImageCanvas* ic : {&one, &each}) {
        ic->canvas->Brush()->SetColor(clNavy);
        ic->canvas->Pen()->SetMode(pmXor);
        ic->canvas->SetOrigin({1, 0});
        // The clip is given in coordinates already moved by the origin, so here it covers columns
        // 1 to 18 of the image.
        ic->canvas->SetClipRect({0, 0, 18, 19});
    }
    one.canvas->FillRects(rects);
    for (const TRect& r : rects) each.canvas->FillRect(r);
    EXPECT_EQ(one.Picture(clNavy, {0, 0, 20, 20}), each.Picture(clNavy, {0, 0, 20, 20}));
    const int filled = one.Count(clNavy);
    // 24 pixels are expected: 17 from the two squares that share (4,4), 6 from the rectangle at
    // the left, of which the clip leaves columns 0 and 1, and 1 from the last. The lower bound
    // keeps two empty pictures from passing as equal.
    EXPECT_GT(filled, 20);
    one.canvas->Brush()->SetStyle(bsClear);
    one.canvas->FillRects(std::vector<TRect>{{0, 0, 20, 20}});
    EXPECT_EQ(one.Count(clNavy), filled) << "a clear brush fills nothing";
}

// A five-pointed star drawn in one stroke crosses itself; the pentagon in its middle
// is enclosed twice.
const TPoint kStar[] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};

TEST(CanvasPolygons, AlternateRuleLeavesTheStarsCentreUnfilled) {
    ImageCanvas ic(100, 100);
    ic.canvas->Pen()->SetStyle(psClear);
    ic.canvas->Brush()->SetColor(clRed);
    // No fill mode has been set yet, so this shows the canvas's default: a point enclosed twice
    // counts as outside.
    ic.canvas->Polygon(kStar);
    EXPECT_EQ(ic.At(50, 55), clWhite);  // centre
    EXPECT_EQ(ic.At(50, 15), clRed);    // top spike
    EXPECT_EQ(ic.At(12, 42), clRed);    // left spike
    EXPECT_EQ(ic.At(5, 90), clWhite);   // outside

    // The same star over the first one: the outline winds twice around the centre in the same
    // direction, which is not zero, so the centre is filled now.
    ic.canvas->SetPolyFillMode(WINDING);
    ic.canvas->Polygon(kStar);
    EXPECT_EQ(ic.At(50, 55), clRed);
}

TEST(CanvasPolygons, FillCoversLeftEdgesAndLeavesRightEdgesAndOutlineClosesTheFigure) {
    ImageCanvas ic(20, 20);
    ic.canvas->Pen()->SetStyle(psClear);
    ic.canvas->Brush()->SetColor(clGreen);
    ic.canvas->Polygon({{2, 2}, {12, 2}, {12, 8}, {2, 8}});
    // The fill leaves out the right column 12 and the bottom row 8, so the box has the same
    // numbers as the points.
    EXPECT_EQ(ic.InkBox(clWhite), (TRect{2, 2, 12, 8}));

    ImageCanvas outlined(20, 20);
    outlined.canvas->Pen()->SetColor(clRed);
    outlined.canvas->Brush()->SetColor(clGreen);
    outlined.canvas->Polygon({{2, 2}, {12, 2}, {12, 8}, {2, 8}});
    // The outline does run through x = 12 and y = 8, so the figure is one pixel larger each way
    // than the fill alone.
    EXPECT_EQ(outlined.InkBox(clWhite), (TRect{2, 2, 13, 9}));
    // Sides of 10, 6, 10 and 6 pixels: each leaves out its end, which the next one draws, and the
    // last one closes at the start.
    EXPECT_EQ(outlined.Count(clRed), 32);
    // Inside the outline lie columns 3 to 11 and rows 3 to 7.
    EXPECT_EQ(outlined.Count(clGreen), 9 * 5);
}

TEST(CanvasPenModes, XorFiguresDrawnTwiceRestoreTheImage) {
    QImage image = Noise(120, 90, 7);
    // A copy with pixels of its own, as the canvas draws straight into the image.
    const QImage before = image.copy();
    TCanvas canvas(&image);
    canvas.Pen()->SetMode(pmXor);
    canvas.Pen()->SetColor(clWhite);
    canvas.Brush()->SetStyle(bsClear);
    // The whole sequence is repeated, not each figure in turn. Figures may cross, since XOR gives
    // the same result in any order; what matters is that both passes draw exactly the same pixels.
    for (int pass = 0; pass < 2; ++pass) {
        for (int width : {1, 3, 4}) {
            canvas.Pen()->SetWidth(width);
            canvas.MoveTo(5, 5);
            canvas.LineTo(110, 70);
            canvas.MoveTo(60, 85);
            canvas.LineTo(62, 3);
            canvas.Polyline({{10, 80}, {40, 20}, {70, 80}, {100, 20}});
            canvas.Rectangle(20, 30, 90, 60);
        }
        canvas.Pen()->SetWidth(1);
        canvas.Pen()->SetStyle(psDot);
        canvas.MoveTo(0, 45);
        canvas.LineTo(119, 44);
        // The style must be solid again before the second pass. Otherwise its lines would be
        // dotted where the first pass drew them solid, and the two would not cancel out.
        canvas.Pen()->SetStyle(psSolid);
    }
    EXPECT_EQ(image, before);
    canvas.Pen()->SetMode(pmNot);
    canvas.MoveTo(0, 0);
    canvas.LineTo(50, 50);
    // Shows that the first line did change the image; without it, a mode that draws nothing would
    // pass the check below.
    EXPECT_NE(image, before);
    canvas.MoveTo(0, 0);
    canvas.LineTo(50, 50);
    EXPECT_EQ(image, before);
}

TEST(CanvasPenModes, NotModeInvertsWhateverThePenColour) {
    ImageCanvas ic(10, 3, clRed);
    ic.canvas->Pen()->SetMode(pmNot);
    ic.canvas->Pen()->SetColor(clBlue);
    ic.canvas->MoveTo(0, 1);
    ic.canvas->LineTo(10, 1);
    // Inverting red (255,0,0) gives (0,255,255), which is aqua; the blue of the pen plays no part.
    EXPECT_EQ(ic.At(4, 1), clAqua);
    EXPECT_EQ(ic.At(4, 0), clRed);
}

TEST(CanvasPixels, SetAndReadWithinTheSurfaceAndClip) {
    ImageCanvas ic(10, 10);
    ic.canvas->SetPixels(3, 4, clPurple);
    EXPECT_EQ(ic.canvas->Pixels(3, 4), clPurple);
    EXPECT_EQ(ic.At(3, 4), clPurple);
    ic.canvas->SetPixels(-1, 4, clRed);  // outside: nothing, no error
    ic.canvas->SetPixels(10, 0, clRed);
    EXPECT_EQ(ic.Count(clRed), 0);
    // -1 is the answer for a pixel that cannot be read, here the first column past the surface.
    EXPECT_EQ(ic.canvas->Pixels(10, 0), -1);
    ic.canvas->SetClipRect({0, 0, 5, 5});
    ic.canvas->SetPixels(7, 7, clRed);
    EXPECT_EQ(ic.Count(clRed), 0);
    // (7,7) is on the surface but outside the clip, which ends at pixel 4: reading is bound by the
    // clip just as drawing is.
    EXPECT_EQ(ic.canvas->Pixels(7, 7), -1);
    ic.canvas->SetPixels(1, 1, clBtnFace);  // system colours become their RGB value
    EXPECT_EQ(ic.At(1, 1), ColorToRGB(clBtnFace));
}

TEST(CanvasGeometry, OriginMovesAndClipBoundsEveryFigure) {
    ImageCanvas ic(30, 30);
    ic.canvas->SetOrigin({10, 5});
    ic.canvas->SetClipRect({0, 0, 8, 8});
    EXPECT_EQ(ic.canvas->ClipRect(), (TRect{0, 0, 8, 8}));
    ic.canvas->Brush()->SetColor(clRed);
    ic.canvas->Pen()->SetColor(clRed);
    ic.canvas->Rectangle(-5, -5, 20, 20);
    // The clip moved by the origin: 0 + 10, 0 + 5, 8 + 10, 8 + 5. The rectangle reaches past it on
    // all sides, so the clip alone sets the bounds.
    EXPECT_EQ(ic.InkBox(clWhite), (TRect{10, 5, 18, 13}));
    ic.canvas->MoveTo(-20, 2);
    ic.canvas->LineTo(40, 2);
    // The line runs in image row 2 + 5 = 7, within the clip's rows, and its parts to the left and
    // right are cut off, so the box has not grown.
    EXPECT_EQ(ic.InkBox(clWhite), (TRect{10, 5, 18, 13}));

    const int saved = ic.canvas->SaveState();
    ic.canvas->SetOrigin({0, 0});
    ic.canvas->ResetClipRect();
    ic.canvas->SetPixels(0, 0, clBlue);
    EXPECT_EQ(ic.At(0, 0), clBlue);
    EXPECT_TRUE(ic.canvas->RestoreState(saved));
    EXPECT_EQ(ic.canvas->Origin(), (TPoint{10, 5}));
    EXPECT_EQ(ic.canvas->ClipRect(), (TRect{0, 0, 8, 8}));
    // A saved state can be restored once; the same number a second time is refused and reported by
    // the result, not by an exception.
    EXPECT_FALSE(ic.canvas->RestoreState(saved));
}

TEST(CanvasGeometry, DrawingWithoutASurfaceIsRefused) {
    TCanvas canvas;
    EXPECT_FALSE(canvas.HandleAllocated());
    EXPECT_THROW(canvas.LineTo(5, 5), Exception);
    EXPECT_THROW(canvas.TextOut(0, 0, "x"), Exception);
    // Drawing without a surface throws, but reading a pixel only answers -1, as it does outside
    // the surface.
    EXPECT_EQ(canvas.Pixels(0, 0), -1);
}

TEST(CanvasTools, ClearBrushTakesItsColourAsSolidAndDeviceStateFollowsTheTools) {
    ImageCanvas ic(10, 10);
    TBrush* brush = ic.canvas->Brush();
    brush->SetStyle(bsClear);
    EXPECT_EQ(ic.canvas->BkMode(), TRANSPARENT);
    // Choosing a colour turns the clear brush solid, and the canvas follows at once with an opaque
    // background in that colour.
    brush->SetColor(clRed);
    EXPECT_EQ(brush->Style(), bsSolid);
    EXPECT_EQ(ic.canvas->BkMode(), OPAQUE);
    EXPECT_EQ(ic.canvas->BkColor(), clRed);
    // Sets the device's background colour directly, over the red that came from the brush. The
    // text colour steps that follow must leave it alone, which the last check confirms.
    ic.canvas->SetBkColor(clWhite);
    ic.canvas->Font()->SetColor(clGreen);
    EXPECT_EQ(ic.canvas->TextColor(), clGreen);
    // The last setting wins: the font's colour reached the device before, and this call replaces
    // it there.
    ic.canvas->SetTextColor(clBlack);
    EXPECT_EQ(ic.canvas->TextColor(), clBlack);
    EXPECT_EQ(ic.canvas->BkColor(), clWhite);
}

// A paint between save and restore leaves the canvas as it found it: the tools too, so
// that the device colours and the tools agree afterwards.
TEST(CanvasTools, RestoredStateTakesBackTheToolsWithTheDeviceColours) {
    ImageCanvas ic(60, 30);
    TCanvas& c = *ic.canvas;
    c.Font()->SetName("Arial");
    c.Font()->SetHeight(-14);
    c.Brush()->SetColor(clYellow);
    c.Pen()->SetColor(clBlue);
    c.MoveTo(3, 4);
    const int saved = c.SaveState();
    c.Brush()->SetColor(clRed);
    c.Pen()->SetColor(clGreen);
    c.Font()->SetColor(clLime);
    // Moves the pen to (9,9), so that the check of (3,4) below shows the pen position is restored
    // too.
    c.LineTo(9, 9);
    ASSERT_TRUE(c.RestoreState(saved));
    EXPECT_EQ(c.Brush()->Color(), clYellow);
    EXPECT_EQ(c.BkColor(), clYellow);
    EXPECT_EQ(c.Pen()->Color(), clBlue);
    // The font's colour was not set before the save, so the tool and the device are checked
    // against each other, not against a fixed colour.
    EXPECT_EQ(c.Font()->Color(), c.TextColor());
    EXPECT_EQ(c.PenPos(), (TPoint{3, 4}));

    // A clear brush set inside and again after the restore: the text is drawn without
    // a background, not in the colour the restore put back.
    const int again = c.SaveState();
    c.Brush()->SetStyle(bsClear);
    ASSERT_TRUE(c.RestoreState(again));
    // The restore has to make the brush itself solid again. If only the device went back to
    // opaque, the brush would still be clear and this call could pass for no change.
    c.Brush()->SetStyle(bsClear);
    EXPECT_EQ(c.BkMode(), TRANSPARENT);
    c.TextOut(2, 2, "Wx");
    // Nothing else in this test paints yellow, so a single yellow pixel would be a background
    // drawn behind the text.
    EXPECT_EQ(ic.Count(clYellow), 0);
}

}  // namespace
