// Curved figures, and the changed-area report every drawing operation gives the
// control that shows the image (OnPainted).
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"

namespace {

// A one pixel black outline is expected without any pen setup, so the red brush shows only inside
// it.
TEST(CanvasCurves, EllipseFitsItsBoxLikeARectangle) {
    ImageCanvas ic(60, 40);
    ic.canvas->Brush()->SetColor(clRed);
    ic.canvas->Ellipse(10, 10, 50, 30);
    // Right and bottom are exclusive. The last inked column is 49 and the last inked row 29, and
    // InkBox adds one to each.
    EXPECT_EQ(ic.InkBox(clWhite), (TRect{10, 10, 50, 30}));
    EXPECT_EQ(ic.At(30, 20), clRed);
    EXPECT_EQ(ic.At(10, 20), clBlack);  // outline at the left edge, middle row
    EXPECT_EQ(ic.At(10, 10), clWhite);  // the box's corner lies outside
}

TEST(CanvasCurves, PieArcAndChordRunCounterClockwiseFromStartToEnd) {
    // From the ray to the right (3 o'clock) to the ray upward (12 o'clock).
    ImageCanvas pie(41, 41);
    pie.canvas->Brush()->SetColor(clRed);
    // The last four numbers are two points that only give directions from the centre. The 41 pixel
    // box has its middle pixel at (20, 20), so (40, 20) points right and (20, 0) points up.
    pie.canvas->Pie(0, 0, 41, 41, 40, 20, 20, 0);
    EXPECT_EQ(pie.At(30, 10), clRed);    // top right quarter
    EXPECT_EQ(pie.At(10, 10), clWhite);  // top left
    EXPECT_EQ(pie.At(30, 30), clWhite);  // bottom right
    EXPECT_EQ(pie.At(10, 30), clWhite);

    // Swapping the rays takes the other three quarters.
    ImageCanvas rest(41, 41);
    rest.canvas->Brush()->SetColor(clRed);
    // The same two points in the other order: the sweep now starts upward and goes over the left
    // and the bottom to the right.
    rest.canvas->Pie(0, 0, 41, 41, 20, 0, 40, 20);
    EXPECT_EQ(rest.At(30, 10), clWhite);
    EXPECT_EQ(rest.At(10, 10), clRed);
    EXPECT_EQ(rest.At(30, 30), clRed);

    ImageCanvas arc(41, 41);
    arc.canvas->Arc(0, 0, 41, 41, 40, 20, 0, 20);  // the upper half
    EXPECT_EQ(arc.InkBox(clWhite).Top, 0);
    // The ends of the arc lie on the middle row 20, which gives an exclusive bottom of 21. The
    // limit leaves one more row for rounding.
    EXPECT_LE(arc.InkBox(clWhite).Bottom, 22);
    EXPECT_EQ(arc.Count(clBlack, {0, 25, 41, 41}), 0);

    ImageCanvas chord(41, 41);
    chord.canvas->Brush()->SetColor(clBlue);
    // The ends are those of the arc above, but a chord closes them with a straight line and fills
    // the part between, so (20, 10) is blue and (20, 30) below the line stays white.
    chord.canvas->Chord(0, 0, 41, 41, 40, 20, 0, 20);
    EXPECT_EQ(chord.At(20, 10), clBlue);
    EXPECT_EQ(chord.At(20, 30), clWhite);
}

TEST(CanvasCurves, RoundRectLeavesTheCornersAndXorEllipseTwiceRestores) {
    ImageCanvas ic(40, 40);
    ic.canvas->Brush()->SetColor(clRed);
    // The corner ellipse is 16 by 16, so each corner is rounded over 8 pixels. The straight parts
    // of the sides still reach all four edges of the box.
    ic.canvas->RoundRect(0, 0, 40, 40, 16, 16);
    EXPECT_EQ(ic.InkBox(clWhite), (TRect{0, 0, 40, 40}));
    EXPECT_EQ(ic.At(0, 0), clWhite);
    EXPECT_EQ(ic.At(20, 0), clBlack);
    EXPECT_EQ(ic.At(20, 20), clRed);

    // A background of mixed colours shows that the XOR pen restores whatever lies beneath it, not
    // just one plain colour.
    QImage noise(50, 50, QImage::Format_RGB32);
    // The fixed seed gives the same picture in every run.
    std::mt19937 random(3);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) noise.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFF));
    const QImage before = noise.copy();
    TCanvas canvas(&noise);
    // XOR with white flips every colour bit: 0x123456 becomes 0xEDCBA9, and the second pass flips
    // it back. The clear brush keeps the inside out of it.
    canvas.Pen()->SetMode(pmXor);
    canvas.Pen()->SetColor(clWhite);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Ellipse(5, 5, 45, 40);
    // Without this check an ellipse that draws nothing would also pass the comparison at the end.
    EXPECT_NE(noise, before);
    canvas.Ellipse(5, 5, 45, 40);
    EXPECT_EQ(noise, before);
}

// What each drawing operation changes must lie inside what it reports.
struct PaintedCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Gets the canvas under test and a green 30 by 20 bitmap, which the copying cases use as their
    // source.
    std::function<void(TCanvas&, TBitmap&)> draw;
};

class PaintedArea : public ::testing::TestWithParam<PaintedCase> {};

// Takes a copy of the image, runs one operation while joining its reports into one bounding box,
// then compares the image with the copy pixel by pixel.
TEST_P(PaintedArea, CoversEveryChangedPixelAndStaysInTheImage) {
    ImageCanvas ic(120, 80);
    TBitmap picture;
    picture.SetSize(30, 20);
    picture.Canvas()->Brush()->SetColor(clGreen);
    picture.Canvas()->FillRect({0, 0, 30, 20});
    // The copy has to be deep and made before drawing, as the canvas paints straight into
    // ic.image.
    const QImage before = ic.image.copy();
    TRect reported;
    int calls = 0;
    bool inside = true;
    ic.canvas->OnPainted = [&](const TRect& r) {
        ++calls;
        // One bad report keeps the flag false for good. The edges are exclusive, so 120 and 80 are
        // still allowed.
        inside = inside && r.Left >= 0 && r.Top >= 0 && r.Right <= 120 && r.Bottom <= 80 && !r.IsEmpty();
        // An empty box means that no report has come yet. Joining the first report with it would
        // stretch the result to the corner (0, 0) and hide areas reported too small.
        if (reported.IsEmpty()) reported = r;
        else
            reported = {std::min(reported.Left, r.Left), std::min(reported.Top, r.Top), std::max(reported.Right, r.Right),
                        std::max(reported.Bottom, r.Bottom)};
    };
    // A known face and height for the text cases; some of them change only the style or the
    // orientation.
    ic.canvas->Font()->SetName("Arial");
    ic.canvas->Font()->SetHeight(-16);
    GetParam().draw(*ic.canvas, picture);
    EXPECT_TRUE(inside);
    int changed = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            if (ic.image.pixel(x, y) != before.pixel(x, y)) {
                ++changed;
                // ASSERT ends the test at the first pixel outside the box, which saves thousands
                // of equal messages.
                ASSERT_TRUE(reported.Contains({x, y})) << GetParam().name << " changed " << x << "," << y;
            }
    // A case that changes no pixel would pass the loop without testing anything.
    EXPECT_GT(changed, 0) << GetParam().name;
    EXPECT_GE(calls, 1);
}

// Many cases cross an edge on purpose, so that the report has to be cut to the image. The pixel at
// (119, 79) is the very last one, and its report may end at 120 and 80 but no further.
INSTANTIATE_TEST_SUITE_P(
    Operations, PaintedArea,
    ::testing::Values(
        PaintedCase{"LineTo", [](TCanvas& c, TBitmap&) { c.MoveTo(-50, 10); c.LineTo(200, 60); }},
        PaintedCase{"WideLine", [](TCanvas& c, TBitmap&) { c.Pen()->SetWidth(7); c.MoveTo(10, 70); c.LineTo(110, 5); }},
        PaintedCase{"Rectangle", [](TCanvas& c, TBitmap&) { c.Brush()->SetColor(clRed); c.Rectangle(100, 60, 140, 100); }},
        PaintedCase{"Polygon", [](TCanvas& c, TBitmap&) { c.Polygon({{5, 5}, {60, 70}, {100, 2}}); }},
        PaintedCase{"Pixel", [](TCanvas& c, TBitmap&) { c.SetPixels(119, 79, clRed); }},
        PaintedCase{"TextOut", [](TCanvas& c, TBitmap&) { c.Brush()->SetStyle(bsClear); c.TextOut(90, 70, "Wyg"); }},
        PaintedCase{"Italic", [](TCanvas& c, TBitmap&) { c.Font()->SetStyle({fsItalic}); c.Brush()->SetStyle(bsClear); c.TextOut(2, 2, "fff"); }},
        PaintedCase{"Rotated", [](TCanvas& c, TBitmap&) { c.Font()->SetOrientation(300); c.TextOut(20, 60, "Needle"); }},
        // Tall accented capitals and leaning tails reaching out of the cell on every side.
        PaintedCase{"LargeItalicSerif", [](TCanvas& c, TBitmap&) {
            c.Font()->SetName("Times New Roman");
            c.Font()->SetHeight(-44);
            c.Font()->SetStyle({fsItalic});
            c.Brush()->SetStyle(bsClear);
            // The literal is split because f is a hex digit: written in one piece, the last escape
            // would be read as \xC9f.
            c.TextOut(12, 14, "f\xC5j\xC9" "f");
        }},
        PaintedCase{"WidePolyline", [](TCanvas& c, TBitmap&) { c.Pen()->SetWidth(5); c.Polyline({{-9, 40}, {30, 2}, {60, 77}, {130, 50}}); }},
        PaintedCase{"MaskedCopyPastTheEdge", [](TCanvas& c, TBitmap& b) { c.SetCopyMode(SRCAND); c.CopyRect({-12, 66, 18, 86}, b.Canvas(), {0, 0, 30, 20}); }},
        PaintedCase{"DrawText", [](TCanvas& c, TBitmap&) { TRect r{10, 10, 110, 70}; c.DrawText("Centred", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE); }},
        PaintedCase{"Ellipse", [](TCanvas& c, TBitmap&) { c.Pen()->SetWidth(4); c.Ellipse(80, 40, 130, 90); }},
        PaintedCase{"CopyRect", [](TCanvas& c, TBitmap& b) { c.CopyRect({100, 70, 130, 90}, b.Canvas(), {0, 0, 30, 20}); }},
        PaintedCase{"StretchDraw", [](TCanvas& c, TBitmap& b) { c.StretchDraw({-10, -10, 50, 30}, &b); }},
        PaintedCase{"FillRect", [](TCanvas& c, TBitmap&) { c.Brush()->SetColor(clRed); c.FillRect({-5, -5, 3, 3}); }},
        PaintedCase{"Origin", [](TCanvas& c, TBitmap&) { c.SetOrigin({50, 30}); c.Rectangle(0, 0, 10, 10); }},
        PaintedCase{"TextOutAtOrigin", [](TCanvas& c, TBitmap&) { c.SetOrigin({50, 30}); c.TextOut(2, 2, "12.5   "); }},
        PaintedCase{"DrawTextAtOrigin", [](TCanvas& c, TBitmap&) {
            c.SetOrigin({40, 20});
            // The rectangle counts from the origin, so it lands on (40, 20) to (110, 60) of the
            // image.
            TRect r{0, 0, 70, 40};
            c.DrawText("Left", r, DT_LEFT | DT_SINGLELINE);
        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaintedAreaRules, NothingIsReportedForDrawingOutsideTheImage) {
    ImageCanvas ic(20, 20);
    int calls = 0;
    ic.canvas->OnPainted = [&](const TRect&) { ++calls; };
    ic.canvas->MoveTo(30, 30);
    ic.canvas->LineTo(60, 40);
    ic.canvas->SetPixels(-1, 5, clRed);
    // The rows overlap the image, but the columns start at 25, beyond its width of 20.
    ic.canvas->Rectangle(25, 0, 40, 10);
    EXPECT_EQ(calls, 0);
    int changes = 0;
    ic.canvas->OnChange = [&](TObject*) { ++changes; };
    // A pixel inside gives exactly one report and one change, which also proves that the zero
    // above did not come from a callback that is never called.
    ic.canvas->SetPixels(1, 1, clRed);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(changes, 1);
}

TEST(PaintedAreaRules, RetargetingToANewImageDrawsThere) {
    QImage first(10, 10, QImage::Format_RGB32);
    first.fill(Qt::white);
    TCanvas canvas(&first);
    // Drawing once before the switch makes sure the canvas has already worked with the first
    // image.
    canvas.SetPixels(1, 1, clRed);
    QImage second(30, 30, QImage::Format_RGB32);
    second.fill(Qt::white);
    canvas.SetImage(&second);
    // This point lies outside the first image's 10 by 10 pixels, so it would be lost if the canvas
    // kept the old bounds.
    canvas.SetPixels(20, 20, clRed);
    // The mask drops the alpha byte. QRgb holds red in the highest of the three colour bytes,
    // unlike TColor.
    EXPECT_EQ(second.pixel(20, 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 30, 30}));
}

}  // namespace
