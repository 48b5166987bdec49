// Pixels of a chart on a window: frame, background, grid, items, text labels and
// cross-hairs, and the guards that keep odd coordinates and huge lists drawable.
#include <functional>
#include <initializer_list>
#include <memory>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "ChartWindowFixture.h"
#include "platform/framework/PageControl.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace {

// Fixture for pixel checks at one pixel per world unit. The data area is 241 x 153 pixels, so the
// world point (x, y) lies at column x and row 152 - y of the data bitmap. The frame starts at
// control pixel (50, 16), so data pixel (120, 76) is shown at (170, 92). The expected positions in
// the tests follow from these two steps.
class ChartOnForm : public ChartWindow {
protected:
    void SetUp() override {
        // The base has to run first, because the next line already uses the chart. Navy differs
        // from the white area and the black frame, so a pixel tells which part painted it.
        ChartWindow::SetUp();
        chart->SetWindCol(clNavy);
    }
    // Data-area pixel (x, y) of the world point, top left of the area being (0, 0).
    TColor Data(int x, int y) const { return chart->DataBitmap()->Canvas()->Pixels(x, y); }
    // Pixel of the control as the screen shows it.
    TColor Shown(int x, int y) const { return chart->Canvas()->Pixels(x, y); }
};

// The frame runs along columns 50 and 290 and rows 16 and 168, so (20, 5) and (295, 100) lie in
// the margins and take the window colour.
TEST_F(ChartOnForm, FrameBackgroundAndWindow) {
    chart->ShowGraf();
    EXPECT_EQ(Shown(50, 100), clBlack) << "left frame";
    EXPECT_EQ(Shown(290, 100), clBlack) << "right frame";
    EXPECT_EQ(Shown(120, 168), clBlack) << "bottom frame";
    EXPECT_EQ(Shown(120, 16), clBlack) << "top frame";
    EXPECT_EQ(Shown(120, 100), clWhite) << "chart area";
    EXPECT_EQ(Shown(20, 5), clNavy) << "window colour outside the area";
    EXPECT_EQ(Shown(295, 100), clNavy);
}

// A chart built and laid out on a page not shown, as a window builds its later pages
// (while it loads, so nothing is painted meanwhile); the window is shown.
class ChartOnAHiddenPage : public ::testing::Test {
protected:
    // The front page is made active before the form is shown, so the back page, which gets the
    // chart, starts hidden. Without a border the whole 400 x 300 is client area for the page
    // control to fill.
    void SetUp() override {
        form.SetBorderStyle(bsNone);
        form.SetBounds(0, 0, 400, 300);
        pages = new TPageControl(&form);
        pages->SetParent(&form);
        pages->SetAlign(alClient);
        auto* front = new TTabSheet(&form);
        front->SetPageControl(pages);
        back = new TTabSheet(&form);
        back->SetPageControl(pages);
        pages->SetActivePage(front);
        form.Show();
    }
    // The chart at each of the bounds given in turn, then the layout step.
    TXYChart* BuildChart(std::initializer_list<TRect> bounds, const std::function<void(TXYChart*)>& layout) {
        // Parent, bounds and layout step all fall between BeginLoading and EndLoading, so the
        // chart has its final size and settings before it may paint. The form owns the chart, so
        // the caller must not delete the returned pointer.
        form.BeginLoading();
        auto* chart = new TXYChart(&form);
        chart->SetParent(back);
        for (const TRect& r : bounds) chart->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        layout(chart);
        form.EndLoading();
        return chart;
    }

    TForm form{nullptr};
    TPageControl* pages = nullptr;
    TTabSheet* back = nullptr;
};

// It is painted when its page is shown, with its frame, its area and its window colour.
TEST_F(ChartOnAHiddenPage, IsPaintedWhenItsPageIsShown) {
    // A 300 x 200 chart with this range has one pixel per unit, which puts the frame and margins
    // at the same pixels as in ChartOnForm.
    TXYChart* chart = BuildChart({Bounds(10, 10, 300, 200)}, [](TXYChart* c) {
        c->SetWindCol(clNavy);
        c->SetRange(1, 0, 0, 240, 152);
    });
    // The paint that follows from showing the page may still be pending, so Update has to run
    // before the pixels are read.
    pages->SetActivePage(back);
    chart->Update();
    EXPECT_EQ(chart->Canvas()->Pixels(50, 100), clBlack) << "left frame";
    EXPECT_EQ(chart->Canvas()->Pixels(120, 100), clWhite) << "chart area";
    EXPECT_EQ(chart->Canvas()->Pixels(20, 5), clNavy) << "window colour outside the area";
}

// Its data area's picture takes the size of the area as last laid out, whatever comes
// first: items drawn while the page is still hidden (live drawing only adds the new
// ones), or the picture asked for.
TEST_F(ChartOnAHiddenPage, ItemsDrawnBeforeItsPageShowsLandInAPictureOfTheAreasSize) {
    // The second bounds and the left margin of 60 both come after a first layout at 300 x 200. A
    // bitmap sized too early would keep the old measures and fail the size checks.
    TXYChart* chart = BuildChart({Bounds(10, 10, 300, 200), Bounds(10, 10, 320, 230)}, [](TXYChart* c) { c->SetLRim(60); });
    chart->SetDataCol(clBlue);
    for (double y : {0.25, 0.5}) chart->Line(0, y, 1, y);
    chart->ShowGrafNewOnly();
    TBitmap* data = chart->DataBitmap();
    // Both frame columns belong to the picture, hence the + 1: with a right margin of 10 and no
    // shadow the width is 320 - 60 - 10 + 1 = 251.
    ASSERT_EQ(data->Width(), 320 - 60 - chart->RRim() - chart->ShadowWidth() + 1);
    ASSERT_EQ(data->Height(), 230 - chart->TRim() - chart->BRim() - chart->ShadowWidth() + 1);
    int blue = 0;
    for (int y = 0; y < data->Height(); ++y)
        for (int x = 0; x < data->Width(); ++x) blue += data->Canvas()->Pixels(x, y) == clBlue;
    // One horizontal line gives about one blue pixel per column, so a count above the width needs
    // both lines across most of the area.
    EXPECT_GT(blue, data->Width());
}

// Each line is checked together with its neighbour pixel, which shows that it is one pixel wide
// and exactly at its step. World y = 50 is row 152 - 50 = 102, and x = 80 is the second step of
// 40.
TEST_F(ChartOnForm, GridLinesAtTheirSteps) {
    chart->SetGridCol(clRed);
    chart->SetGridDx(40);
    chart->SetGridDy(50);
    chart->SetGridStyle(gsLines);
    chart->ShowGraf();
    EXPECT_EQ(Data(40, 100), clRed) << "vertical line at x = 40";
    EXPECT_EQ(Data(80, 30), clRed);
    EXPECT_EQ(Data(41, 100), clWhite);
    EXPECT_EQ(Data(100, 152 - 50), clRed) << "horizontal line at y = 50";
    EXPECT_EQ(Data(100, 152 - 51), clWhite);
    chart->SetGridStyle(gsVertLines);
    chart->ShowGraf();
    EXPECT_EQ(Data(100, 152 - 50), clWhite) << "only the vertical family";
}

// At a step of 1e-9 the x range of 240 alone would hold 2.4e11 grid positions, so a loop over them
// would hang. Reaching the end is the whole test, for the points and for the dotted lines.
TEST_F(ChartOnForm, AGridOfTinyStepsIsCappedNotEndless) {
    chart->SetGridDx(1e-9);
    chart->SetGridDy(1e-9);
    chart->SetGridStyle(gsPoints);
    chart->ShowGraf();  // must return: at most 1000 points
    chart->SetGridStyle(gsDotLines);
    chart->ShowGraf();
    SUCCEED();
}

// Ranges near the limits of double. At 1e15 neighbouring doubles are 0.125 apart, so a span of 1
// holds only eight steps, and ticks can fall together or fail to advance.
TEST_F(ChartOnForm, OddRangesStillPaintWithGridAndAxes) {
    struct Case {
        const char* name;
        double lo, hi;
        bool logarithmic;
    } cases[] = {
        {"huge span", -1e300, 1e300, false},
        {"tiny span", 0, 1e-290, false},
        {"far from zero", 1e15, 1e15 + 1, false},
        {"reversed", 10, -10, false},
        {"log over 200 decades", 1e-100, 1e100, true},
    };
    chart->SetGridStyle(gsLines);
    chart->MarkAt(1, 1, 1);
    // The ends are finite, but their difference of 2e308 is beyond the largest double, so clipping
    // that subtracts them meets an infinity.
    chart->Line(-1e308, 0, 1e308, 1);
    for (const auto& tc : cases) {
        // The range is set while the axes are still linear and the logarithm is switched on
        // afterwards, so the log case already has positive ends when it takes effect. Both axes go
        // back to linear at the end of each pass, ready for the next range.
        chart->SetRange(1, tc.lo, tc.lo, tc.hi, tc.hi);
        chart->GetScalePropsX1()->SetLogAx(tc.logarithmic);
        chart->GetScalePropsY1()->SetLogAx(tc.logarithmic);
        chart->Paint();
        // LRim is read after Paint, because painting may have widened the margin and moved the
        // frame with it.
        EXPECT_EQ(Shown(chart->LRim(), 100), clBlack) << tc.name << ": the frame is drawn (the margin may widen for the labels)";
        EXPECT_LE(chart->XScale(1)->NumTicks(), 250) << tc.name;
        chart->GetScalePropsX1()->SetLogAx(false);
        chart->GetScalePropsY1()->SetLogAx(false);
    }
}

// World y 130 and 120 become rows 22 and 32. The far corner (30, 32) still carries the outline and
// the pixels just beyond it are white, so both corners count as part of the shape.
TEST_F(ChartOnForm, RectangleCoversBothCorners) {
    chart->SetDataCol(clBlue);
    chart->SetFillCol(clYellow);
    chart->Rectangle(20, 152 - 22, 30, 152 - 32);
    chart->ShowGraf();
    EXPECT_EQ(Data(20, 22), clBlue);
    EXPECT_EQ(Data(30, 32), clBlue) << "right and bottom edges included: 11 x 11";
    EXPECT_EQ(Data(31, 32), clWhite);
    EXPECT_EQ(Data(30, 33), clWhite);
    EXPECT_EQ(Data(25, 27), clYellow);
}

// Zero width, zero radii and zero length must neither vanish nor spread. World y = 100 is row 52,
// and the pixels to the right and below have to stay white.
TEST_F(ChartOnForm, DegenerateShapesSetOnePixel) {
    chart->SetDataCol(clBlue);
    chart->Rectangle(50, 100, 50, 100);
    chart->Ellipse(100, 100, 0, 0);
    chart->Arrow(150, 100, 150, 100, 8);
    chart->ShowGraf();
    for (int x : {50, 100, 150}) {
        EXPECT_EQ(Data(x, 52), clBlue) << x;
        EXPECT_EQ(Data(x + 1, 52), clWhite) << x;
        EXPECT_EQ(Data(x, 53), clWhite) << x;
    }
}

// The points advance half a pixel each, so 450 of them reach x = 224.5 and every column up to 223
// should be hit. The y value alternates between 40 and 41, so either of the rows 112 and 111
// counts.
TEST_F(ChartOnForm, APolylineOf450PointsHasNoGapsWhereItsBatchesJoin) {
    chart->SetDataCol(clRed);
    chart->MoveTo(0, 40);
    for (int i = 0; i < 450; ++i) chart->DrawTo(i * 0.5, 40 + (i % 2));
    chart->ShowGraf();
    for (int x = 1; x < 224; ++x) {  // column 0 is the frame
        const bool hit = Data(x, 152 - 40) == clRed || Data(x, 152 - 41) == clRed;
        ASSERT_TRUE(hit) << "column " << x;
    }
}

// A far end must be limited without bending the line: both probes lie on row 76, one in the middle
// and one close to the right frame. The NaN start point only has to leave the redraw working, as
// its own line is not probed.
TEST_F(ChartOnForm, FarAndNonNumericPointsStillDraw) {
    chart->SetDataCol(clRed);
    chart->Line(0, 76, 1e12, 76);
    chart->MoveTo(std::nan(""), std::nan(""));
    chart->DrawTo(10, 10);
    chart->ShowGraf();
    EXPECT_EQ(Data(120, 76), clRed) << "drawn as if it ended at 30000 pixels";
    EXPECT_EQ(Data(238, 76), clRed);
}

// The first rectangle is on layer 1 in class 5, the second on layer 2 in class 0, so each is
// hidden by one switch alone. Layer 2 gets the same range as layer 1, which puts both top edges on
// row 12.
TEST_F(ChartOnForm, HiddenClassesAndLayersDrawNothing) {
    chart->SetDataCol(clRed);
    chart->SetClassDefault(5);
    chart->Rectangle(10, 140, 20, 130);
    chart->SetActiveLayer(2);
    chart->SetRange(2, 0, 0, 240, 152);
    chart->SetClassDefault(0);
    chart->Rectangle(60, 140, 70, 130);
    chart->SetClassVisib(5, false);
    chart->SetLayerVisib(2, false);
    chart->ShowGraf();
    EXPECT_EQ(Data(10, 12), clWhite);
    EXPECT_EQ(Data(60, 12), clWhite);
    // No ShowGraf follows here: with automatic redraw on, the visibility setters repaint the chart
    // themselves.
    chart->SetClassVisib(5, true);
    chart->SetLayerVisib(2, true);
    EXPECT_EQ(Data(10, 12), clRed);
    EXPECT_EQ(Data(60, 12), clRed);
}

// Label numbers start at 1, and the number returned is the one GetFTextLabel takes.
TEST_F(ChartOnForm, TextLabelWithItsBox) {
    const int n = chart->AddTextLabel(120, 76, clRed, "Label", 0);
    ASSERT_EQ(n, 1);
    TTextLabel* label = chart->GetFTextLabel(n);
    label->SetTxtLblMode(tlBox);
    label->SetTxtLblColorBkg(clYellow);
    chart->ShowGraf();
    TCanvas* c = chart->DataBitmap()->Canvas();
    // The canvas must have the label's own font before measuring, or the width and height would
    // belong to another font and the probes would miss the box.
    c->SetFont(label->Font());
    const int w = c->TextWidth("Label"), h = c->TextHeight("Label");
    const int x = 120 - w / 2, y = 76;  // anchor at the bottom centre of the text
    EXPECT_EQ(Data(x - 4, y - h / 2), clBlack) << "box border";
    EXPECT_EQ(Data(x - 2, y - h / 2), clYellow) << "box filling";
    int red = 0;
    for (int px = x; px < x + w; ++px)
        for (int py = y - h; py < y; ++py) {
            const TColor p = Data(px, py);  // text edges are smoothed: reddish, not only pure red
            // A TColor holds red in its low byte, then green, then blue. A pixel counts when red
            // is above half and the other two are below, which keeps out the yellow filling, whose
            // green is high.
            red += (p & 0xFF) > 0x80 && ((p >> 8) & 0xFF) < 0x80 && ((p >> 16) & 0xFF) < 0x80;
        }
    EXPECT_GT(red, 5) << "the caption in the label's colour";
}

// The lines are laid over the copy that goes to the screen. Moving one therefore needs no redraw
// of the items: the untouched data bitmap supplies what was underneath.
TEST_F(ChartOnForm, CrossHairsAreDrawnOnTheWayToTheScreenOnly) {
    chart->ShowGraf();
    chart->CrossHairSetup(1, clLime, chBoth, psSolid, 1);
    chart->CrossHairSetPos(1, 120, 76);  // control pixel (170, 92)
    EXPECT_EQ(Shown(100, 92), clLime) << "horizontal line";
    EXPECT_EQ(Shown(170, 40), clLime) << "vertical line";
    EXPECT_EQ(Data(120, 76), clWhite) << "the data bitmap keeps no cross-hair";
    chart->CrossHairSetPos(1, 200, 76);
    EXPECT_EQ(Shown(170, 40), clWhite) << "moved: the old line is gone";
    EXPECT_EQ(Shown(250, 40), clLime);
    // World x = 0 is control column 50, the left frame. The frame has to stay black there, and the
    // column beside it shows that the line was not shifted inwards.
    chart->CrossHairSetPos(1, 0, 76);  // on the border: no vertical line
    EXPECT_EQ(Shown(51, 40), clWhite);
    EXPECT_EQ(Shown(50, 40), clBlack);
}

// Each setter changes one coordinate and must repaint both the old and the new place. x = 200 is
// control column 250, and y = 100 is data row 52, thus control row 68.
TEST_F(ChartOnForm, OneCoordinateOfACrossHairMovesItsLineAlone) {
    chart->ShowGraf();
    chart->CrossHairSetup(1, clLime, chBoth, psSolid, 1);
    chart->CrossHairSetPos(1, 120, 76);  // control pixel (170, 92)
    chart->SetCHPosX(1, 200);
    EXPECT_EQ(chart->GetCHPosX(1), 200);
    EXPECT_EQ(chart->GetCHPosY(1), 76) << "y kept";
    EXPECT_EQ(Shown(170, 40), clWhite) << "the old vertical line is gone";
    EXPECT_EQ(Shown(250, 40), clLime);
    chart->SetCHPosY(1, 100);  // control row 68
    EXPECT_EQ(chart->GetCHPosX(1), 200) << "x kept";
    EXPECT_EQ(Shown(100, 92), clWhite);
    EXPECT_EQ(Shown(100, 68), clLime);
    // A cross-hair that is off takes the position but draws nothing; other numbers do nothing.
    chart->SetCHPosX(3, 60);
    EXPECT_EQ(chart->GetCHPosX(3), 60);
    EXPECT_EQ(Shown(110, 40), clWhite);
    // Numbers outside the valid ones must not index past the stored cross-hairs, and reading them
    // gives 0 rather than the 10 just passed in.
    for (int n : {0, 5, -1}) {
        chart->SetCHPosX(n, 10);
        chart->SetCHPosY(n, 10);
        EXPECT_EQ(chart->GetCHPosX(n), 0.0) << n;
    }
}

// The folder is cut when the name is stored, not when it is read, so switching IncludePath on
// later cannot restore it. The byte above 127 in the second path has to come back unchanged.
TEST(BackgroundPicture, TheNameKeepsItsFolderOnlyWithIncludePath) {
    TBakGndImg img;
    int changes = 0;
    img.OnChange = [&changes](TObject*) { ++changes; };
    img.SetName("/home/bench/pictures/road.bmp");
    EXPECT_EQ(img.Name(), "road.bmp") << "only the file name by default";
    img.SetIncludePath(true);
    EXPECT_EQ(img.Name(), "road.bmp") << "switching on brings no folder back";
    img.SetName("/home/bench/w\xf6rk/road.bmp");
    EXPECT_EQ(img.Name(), "/home/bench/w\xf6rk/road.bmp");
    img.SetIncludePath(false);
    EXPECT_EQ(img.Name(), "road.bmp") << "switching off cuts the stored name";
    EXPECT_FALSE(img.IncludePath());
    img.SetName("");
    EXPECT_EQ(img.Name(), "");
    // Three SetName and two SetIncludePath calls make five, including the switching on that left
    // the name as it was.
    EXPECT_EQ(changes, 5) << "every setter notifies";
}

TEST_F(ChartOnForm, WideAxisLabelsWidenTheirMarginInsteadOfBeingCut) {
    struct Case {
        const char* what;
        TScalePropsVert* axis;
        double low, high;
        int column;  // the control's outer column on the axis's side
    } const cases[] = {
        {"left axis far from zero", chart->GetScalePropsY1(), 123456789, 123456799, 0},
        {"left axis, narrow span near 1e6", chart->GetScalePropsY1(), 1e6, 1e6 + 0.001, 0},
        {"right axis", chart->GetScalePropsY2(), 1e9, 1e9 + 7, 299},
    };
    for (const Case& k : cases) {
        SetUp();
        chart->SetWindCol(clNavy);
        if (k.axis == chart->GetScalePropsY2()) {
            k.axis->SetScaleLocation(slRight);
            k.axis->SetVisible(true);
            chart->SetRange(2, 0, k.low, 1, k.high);
        } else {
            chart->SetRange(1, 0, k.low, 240, k.high);
        }
        chart->Paint();
        int text = 0;
        // Navy is the background, so any other colour in the outermost columns is a label reaching
        // the edge. The bounds test on x drops the column that falls outside the control, -1 or
        // 300.
        for (int y = 10; y < 180; ++y)
            for (int x = k.column - 1; x <= k.column + 1; ++x) text += x >= 0 && x < 300 && Shown(x, y) != clNavy;
        EXPECT_EQ(text, 0) << k.what << ": no label runs off the control";
        int dark = 0;
        const int from = k.column == 0 ? 2 : chart->Width() - chart->RRim(), to = k.column == 0 ? chart->LRim() : 298;
        for (int y = 10; y < 180; ++y)
            for (int x = from; x < to; ++x) dark += Shown(x, y) != clNavy;
        EXPECT_GT(dark, 100) << k.what << ": the labels are there";
        // The margin may grow for the labels, but it must leave a usable data area.
        EXPECT_GE(chart->DataBitmap()->Width(), 80) << k.what;
    }
}

// World y 130 and 110 are rows 22 and 42, so (20, 30) is on the left edge and (30, 30) inside. The
// colours are replaced only while drawing to the given canvas; the items keep their own.
TEST_F(ChartOnForm, BlackAndWhiteDrawsOutlinesBlackAndFillsSilver) {
    chart->SetDataCol(clRed);
    chart->SetFillCol(clYellow);
    chart->Rectangle(20, 130, 40, 110);
    TBitmap print;
    // 241 x 153 is the size of the data area at one pixel per unit, so the print has the same
    // pixel positions as the screen.
    print.SetSize(241, 153);
    chart->InitGraf(print.Canvas(), 0, 0);
    chart->ConstructDataBmp(print.Canvas(), 0, 0, true, 0);
    EXPECT_EQ(print.Canvas()->Pixels(20, 30), clBlack);
    EXPECT_EQ(print.Canvas()->Pixels(30, 30), TColor(0xC0C0C0));
    chart->ShowGraf();
    EXPECT_EQ(Data(20, 30), clRed) << "the screen keeps the colours";
}

// The font height in pixels is points x dpi / 72, so it must follow the device drawn on: 83 at 600
// dpi and 13 at 96 dpi. Absolute values are compared because the sign of a font height is not a
// matter of size.
TEST_F(ChartOnForm, TextKeepsItsPointSizeOnAPrinter) {
    chart->Text(100, 100, 10, "Paper");
    QImage page(2000, 1300, QImage::Format_RGB32);
    QPainter painter(&page);
    TCanvas printer;
    printer.AttachDevice(&painter, 2000, 1300, 600, 600, true);
    chart->ConstructDataBmp(&printer, 0, 0, false, 0);
    EXPECT_NEAR(std::abs(printer.Font()->Height()), 10 * 600 / 72, 2) << "10 points at 600 dpi";
    // The canvas lets go of the painter before the screen is drawn. The declaration order matters
    // too: the painter has to end before the page it paints on is destroyed.
    printer.DetachDevice();
    chart->ShowGraf();
    EXPECT_NEAR(std::abs(chart->DataBitmap()->Canvas()->Font()->Height()), 10 * 96 / 72, 1) << "on the screen";
}

// A depth of 10 at 135 degrees shifts the back by 10 x cos 135, about -7 pixels, so the side face
// covers columns 93 to 100 and includes 97. At 45 degrees the shift is +7 and the face covers 200
// to 207. Row 70 lies between the bars' rows 52 and 92.
TEST_F(ChartOnForm, ABarLeaningPast90DegreesHasItsSideFaceOnTheLeft) {
    chart->SetFillCol(clYellow);
    chart->Bar3D(100, 100, 120, 60, 10, 135);
    chart->Bar3D(180, 100, 200, 60, 10, 45);
    chart->ShowGraf();
    EXPECT_EQ(Data(97, 70), clYellow) << "side face left of the 135 degree bar";
    EXPECT_EQ(Data(123, 70), clWhite);
    EXPECT_EQ(Data(203, 70), clYellow) << "side face right of the 45 degree bar";
    EXPECT_EQ(Data(177, 70), clWhite);
}

// The ends 100 and 50 are given in falling order and must be sorted before filling: column 75 lies
// between them, column 120 outside.
TEST_F(ChartOnForm, AreaBandWithSwappedEndsFillsTheSameStripe) {
    chart->BackGroundImg()->SetAreaMode(bamVStripe);
    chart->BackGroundImg()->SetArea(100, 50, 0, 0);
    chart->ShowGraf();
    EXPECT_EQ(Data(75, 70), TColor(0xDDDDDD));
    EXPECT_EQ(Data(120, 70), clWhite);
}

// The name is cleared when loading fails, so later redraws do not try the same file again, and the
// area keeps its plain colour.
TEST_F(ChartOnForm, AMissingBackgroundPictureIsDroppedWithoutAnError) {
    chart->BackGroundImg()->SetName("/nonexistent/picture.bmp");
    EXPECT_NO_THROW(chart->ShowGraf());
    EXPECT_TRUE(chart->BackGroundImg()->Name().IsEmpty());
    EXPECT_EQ(Data(120, 70), clWhite);
}

// With a width of 5 the bands take columns 295 to 299 and rows 195 to 199, and the corner at the
// top right takes the second colour. The setters repaint without a ShowGraf.
TEST_F(ChartOnForm, ShadowBandsOnlyWithAShadowWidth) {
    chart->SetShadowColor(clMaroon);
    chart->SetShadowBakColor(clTeal);
    EXPECT_EQ(Shown(297, 1), clNavy) << "no shadow at width 0";
    chart->SetF3DRim(5);
    EXPECT_EQ(Shown(297, 1), clTeal) << "corner square";
    EXPECT_EQ(Shown(150, 197), clMaroon) << "bottom band";
    EXPECT_EQ(Shown(297, 100), clMaroon) << "right band";
    EXPECT_EQ(Shown(295, 50), clBlack) << "frame round the chart";
}

// Drawing new items only must not repaint the grid: column 40 keeps the red of the first full
// drawing although the grid colour is green by now. The line at y = 100 is row 52, read at column
// 60, away from the grid lines.
TEST_F(ChartOnForm, NewItemsOnlyAddsToThePictureWithoutTheGrid) {
    chart->SetGridStyle(gsLines);
    chart->SetGridCol(clRed);
    chart->SetGridDx(40);
    chart->ShowGraf();
    chart->AutoRedraw = false;  // the next colour takes effect only on a full redraw
    chart->SetGridCol(clGreen);
    chart->SetDataCol(clBlue);
    chart->Line(0, 100, 240, 100);
    chart->ShowGrafNewOnly();
    EXPECT_EQ(Data(40, 100), clRed) << "the grid stays as it was";
    EXPECT_EQ(Data(60, 52), clBlue);
    // Item indexes start at 0, so 0 means that the first and only item has been shown.
    EXPECT_EQ(chart->LastShownItem(), 0);
}

// Without a parent there is no window to paint on, so the chart holds back painting until it gets
// one.
TEST_F(ChartOnForm, TheChartPaintsOnlyOnceItHasAParent) {
    TXYChart loose(nullptr);
    EXPECT_TRUE(loose.SuppressPaint());
    EXPECT_FALSE(chart->SuppressPaint());
}

// The count is the MoveTo plus 100000 DrawTo items, so nothing is merged or dropped. Row 76 is
// sampled at 24 columns and more than 10 must be red, which shows that the drawing covers the
// area.
TEST_F(ChartOnForm, AHundredThousandLinesRedraw) {
    chart->SetDataCol(clRed);
    chart->MoveTo(0, 0);
    for (int i = 0; i < 100000; ++i) chart->DrawTo(i % 240, (i * 7) % 152);
    chart->ShowGraf();
    EXPECT_EQ(chart->ItemCount(), 100001);
    int red = 0;
    for (int x = 0; x < 240; x += 10) red += Data(x, 76) == clRed;
    EXPECT_GT(red, 10);
}

}  // namespace
