// The surface plot: its setters and guards, the rotation, the painter's order and
// colour coding of a frame (probed on the composed bitmap), the axis labels, the mouse
// and the cell under it, and frames of matrices that hold no usable values.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "HoverMove.h"
#include "platform/framework/Forms.h"
#include "platform/graphics/Canvas.h"
#include "charts/Plot3D.h"

namespace {

// Drives a TPlot3D of 650 x 500 pixels on a borderless form and checks it through its getters, its
// event handlers and the pixels of its frame bitmap. Fill loads the grid and causes one frame,
// OnDataRendered counts frames, and ScreenPoint gives the places to probe. Those places belong to
// the last frame, so a test changes view or data first and asks for points afterwards. The mouse
// tests use the same window and turn pixel distances into angles, zoom and shifts.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class Plot3DWindow : public ::testing::Test {
protected:
    // The size fixed here enters the expected numbers of the drag and centre tests, so changing it
    // means recomputing them. The form is passed as owner, and no test deletes the plot.
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 700, 560);
        form->Show();
        plot = new TPlot3D(form.get());
        plot->SetParent(form.get());
        plot->SetBounds(0, 0, 650, 500);
        plot->OnDataRendered = [this](TObject*, TCanvas*&) { ++frames; };
    }
    // A grid of cols x rows filled by f(column, row).
    template <typename F>
    void Fill(int cols, int rows, F f) {
        // Painting is held back while the grid is half filled; releasing it draws exactly one
        // frame, on which the tests that probe straight after Fill depend.
        plot->SetSuppressPaint(true);
        plot->GridMat()->Resize(cols, rows);
        // Columns and rows count from 1, as do the cells, whose index is that of their lowest
        // corner.
        for (int c = 1; c <= cols; ++c)
            for (int r = 1; r <= rows; ++r) plot->GridMat()->SetVal(c, r, f(c, r));
        plot->SetSuppressPaint(false);
    }
    // Reads the finished frame and causes no drawing, so a stale frame gives stale colours.
    TColor PixelAt(TPoint p) const { return plot->FrameBitmap()->Canvas()->Pixels(p.x, p.y); }
    // The middle of cell (i, j) on the last frame.
    TPoint CellMiddle(int i, int j) const {
        const TPoint a = plot->ScreenPoint(i, j), b = plot->ScreenPoint(i + 1, j), c = plot->ScreenPoint(i + 1, j + 1),
                     d = plot->ScreenPoint(i, j + 1);
        return TPoint{(a.x + b.x + c.x + d.x) / 4, (a.y + b.y + c.y + d.y) / 4};
    }
    // A point inside cell (i, j) off its middle (where a near cube edge may pass).
    TPoint InsideCell(int i, int j) const {
        // The mean of three corners is the centroid of one half of the cell, hence inside it but
        // away from the crossing of its diagonals.
        const TPoint a = plot->ScreenPoint(i, j), b = plot->ScreenPoint(i + 1, j), c = plot->ScreenPoint(i + 1, j + 1);
        return TPoint{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
    }
    // Records the cells in the order they are offered for drawing. The handler leaves its handled
    // flag alone, so the frame is drawn as usual.
    std::vector<std::pair<int, int>> CellOrder() {
        std::vector<std::pair<int, int>> order;
        plot->OnBeforeRenderPolygon = [&](TObject*, TCanvas*&, bool&, int i, int j, const TQuad&, TColor&) {
            order.emplace_back(i, j);
        };
        plot->Paint();
        // The handler refers to the local list and must be gone before the function returns.
        plot->OnBeforeRenderPolygon = nullptr;
        return order;
    }

    std::unique_ptr<TForm> form;
    TPlot3D* plot = nullptr;
    int frames = 0;
};

TEST_F(Plot3DWindow, ViewAnglesAreBroughtIntoOneTurnAndAnUnchangedAngleDrawsNothing) {
    struct Case { double in, stored; };
    for (const Case& c : {Case{235, 235}, Case{-30, 330}, Case{720, 0}, Case{360, 0}, Case{-360, 0}, Case{15.5, 15.5}}) {
        // Moves to another angle first, so that the next call is a real change even for 15.5, the
        // one case equal to the usual detour.
        plot->SetViewAngleZ(c.in == 15.5 ? 16 : 15.5);
        plot->SetViewAngleZ(c.in);
        EXPECT_DOUBLE_EQ(plot->ViewAngleZ(), c.stored) << c.in;
        plot->SetViewAngleX(c.in);
        EXPECT_DOUBLE_EQ(plot->ViewAngleX(), c.stored) << c.in;
    }
    plot->SetViewAngles(60, 15);
    const int before = frames;
    plot->SetViewAngleZ(15);
    plot->SetViewAngles(60, 15);
    EXPECT_EQ(frames, before);
    for (double bad : {kNaN, kInf, -kInf}) {
        plot->SetViewAngleZ(bad);
        // One bad angle refuses the whole call: the valid 40 must not be taken over for Z, which
        // stays at 15.
        plot->SetViewAngles(bad, 40);
    }
    EXPECT_DOUBLE_EQ(plot->ViewAngleZ(), 15);
    EXPECT_DOUBLE_EQ(plot->ViewAngleX(), 60);
    EXPECT_EQ(frames, before);
}

// Covers three reactions to a bad value: cutting to a limit, keeping the old value, and widening
// an empty range. NaN and infinity always lead to the second here, since no comparison with a
// limit could sort out NaN.
TEST_F(Plot3DWindow, SettersHoldTheirRangesAndRefuseValuesThatAreNotFinite) {
    plot->SetMagnify(1000);
    EXPECT_DOUBLE_EQ(plot->Magnification(), 100);
    plot->SetMagnify(0);
    EXPECT_DOUBLE_EQ(plot->Magnification(), 0.001);
    plot->SetMagnify(kNaN);
    EXPECT_DOUBLE_EQ(plot->Magnification(), 0.001);
    plot->SetNTicksX(1);
    EXPECT_EQ(plot->MinTickX(), 2);
    plot->SetNTicksX(50);
    EXPECT_EQ(plot->MinTickX(), 20);
    plot->SetCentX(-5000);
    // The limits follow the plot's size: -650 is minus its width, and 1000 below is twice its
    // height.
    EXPECT_EQ(plot->CentX(), -650);
    plot->SetCentY(5000);
    EXPECT_EQ(plot->CentY(), 1000);
    plot->SetDecPlaceZ(40);
    EXPECT_EQ(plot->DecPlaceZ(), 12);

    plot->SetColorScaleHigh(0);  // would give the scale no width
    EXPECT_DOUBLE_EQ(plot->ColorScaleHigh(), 100);
    plot->SetColorScaleLow(100);
    EXPECT_DOUBLE_EQ(plot->ColorScaleLow(), 0);
    plot->SetColorScaleHigh(kInf);
    EXPECT_DOUBLE_EQ(plot->ColorScaleHigh(), 100);

    // A low end equal to the high end would leave an axis of no length and is refused, whereas a
    // reversed range is accepted.
    plot->SetRangeLowZ(plot->RangeZHigh());
    EXPECT_DOUBLE_EQ(plot->RangeZLow(), 0.0);
    plot->SetRangeLowZ(5);  // above the high end: kept as it is
    EXPECT_DOUBLE_EQ(plot->RangeZLow(), 5);
    plot->SetRangeHighX(plot->RangeXLow());
    EXPECT_DOUBLE_EQ(plot->RangeXHigh(), 0.0);
    // SetRange widens an empty axis instead of refusing it: 2 to 2 becomes 1.5 to 2.5.
    plot->SetRange(2, 2, 0, 10, -1, 1);
    EXPECT_DOUBLE_EQ(plot->RangeXLow(), 1.5);
    EXPECT_DOUBLE_EQ(plot->RangeXHigh(), 2.5);
    // A single NaN discards all six limits, so Y still ends at 10 from the call before.
    plot->SetRange(0, 1, 0, kNaN, 0, 1);
    EXPECT_DOUBLE_EQ(plot->RangeYHigh(), 10);
    plot->SetRangeHighZ(kNaN);
    EXPECT_DOUBLE_EQ(plot->RangeZHigh(), 1);
    // Z runs from -1 to 1 at this point, and its ends map to 150 above and below the centre.
    EXPECT_DOUBLE_EQ(plot->CalcIntZ(1), 150);
    EXPECT_DOUBLE_EQ(plot->CalcIntZ(-1), -150);
}

TEST_F(Plot3DWindow, RotationMatrixOfTheDefaultAndTheResetView) {
    const double x = 60 * M_PI / 180, z = 15 * M_PI / 180;
    // This is the product of the X rotation and the Z rotation, so a point turns about Z first and
    // about X after that.
    const double expected[3][3] = {{std::cos(z), -std::sin(z), 0},
                                   {std::sin(z) * std::cos(x), std::cos(x) * std::cos(z), -std::sin(x)},
                                   {std::sin(z) * std::sin(x), std::sin(x) * std::cos(z), std::cos(x)}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(plot->GetRotMat(i, j), expected[i - 1][j - 1], 1e-12);
    // Indices run from 1 to 3; outside them the answer is 0, not an access beyond the matrix.
    EXPECT_EQ(plot->GetRotMat(0, 1), 0.0);
    EXPECT_EQ(plot->GetRotMat(1, 4), 0.0);
    plot->Reset();
    EXPECT_DOUBLE_EQ(plot->ViewAngleX(), 66);
    EXPECT_DOUBLE_EQ(plot->ViewAngleZ(), 135);
    EXPECT_NEAR(plot->GetRotMat(1, 1), std::cos(135 * M_PI / 180), 1e-12);
    plot->SetViewAngles(90, 0);
    // In floating point the cosine of 90 degrees is about 6e-17, so an exact comparison passes
    // only because of the cut.
    EXPECT_EQ(plot->GetRotMat(3, 3), 0.0);  // cos 90 is cut to 0
}

TEST_F(Plot3DWindow, CellsAreDrawnInPaintersOrderByTheViewAngles) {
    // Three points each way make 2 x 2 cells. Far cells must come first because later ones paint
    // over them; within a row the column runs fastest.
    Fill(3, 3, [](int c, int r) { return c + r; });
    using Order = std::vector<std::pair<int, int>>;
    plot->SetViewAngles(60, 15);
    EXPECT_EQ(CellOrder(), (Order{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    plot->SetViewAngles(60, 180);  // rows reversed, columns as they were
    EXPECT_EQ(CellOrder(), (Order{{1, 2}, {2, 2}, {1, 1}, {2, 1}}));
    plot->SetViewAngles(200, 15);  // from below: rows reversed, columns too
    EXPECT_EQ(CellOrder(), (Order{{2, 2}, {1, 2}, {2, 1}, {1, 1}}));
    // Both directions run forward again, so neither angle alone decides the order.
    plot->SetViewAngles(200, 235);
    EXPECT_EQ(CellOrder(), (Order{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
}

// Values are placed on the default scale of 0 to 100, those outside take the end colours and NaN
// takes the low one. With three colours the middle sits at 50, so 75 is halfway from mid to high:
// blue 127.5 rounds to 0x80, green is 100 or 0x64, red rounds to 0x80.
TEST_F(Plot3DWindow, ColourCodingOfCellValues) {
    plot->SetColorLow(static_cast<TColor>(0x000000));
    plot->SetColorHigh(static_cast<TColor>(0x00C8FF));
    plot->SetColorMid(static_cast<TColor>(0xFF0000));
    struct Case { TColorCodingMode mode; double value; TColor expected; };
    const Case cases[] = {
        {ccmTwoColors, 0, 0x000000},   {ccmTwoColors, 100, 0x00C8FF}, {ccmTwoColors, 250, 0x00C8FF},
        {ccmTwoColors, -5, 0x000000},  {ccmTwoColors, 25, 0x003240},  // 0.25 * 200 = 50, 0.25 * 255 = 63.75
        {ccmThreeColors, 50, 0xFF0000}, {ccmThreeColors, 25, 0x800000}, {ccmThreeColors, 75, 0x806480},
        {ccmTwoColors, kNaN, 0x000000},
    };
    for (const Case& c : cases) {
        plot->SetColorCodingMode(c.mode);
        EXPECT_EQ(plot->CalcColorCoding(c.value), c.expected) << c.value;
    }
}

// A 2 x 2 grid is one cell: its colour is that of its largest corner, or of the mean.
TEST_F(Plot3DWindow, OneCellTakesTheColourOfItsLargestCornerOrOfTheMeanOnTheBitmap) {
    plot->SetRange(-1, 1, -1, 1, 0, 100);
    plot->SetColorHigh(static_cast<TColor>(0x00FFFF));
    plot->SetColorLow(static_cast<TColor>(0x000080));
    plot->SetMeshVisible(false);
    plot->SetBoundBoxStyle(bbNone);  // its near edges would cross the one cell
    for (double angleZ : {15.0, 135.0, 235.0}) {
        plot->SetViewAngles(66, angleZ);
        // One corner is 100 and three are 0, so the largest is 100 while the mean is 100 / 4 = 25.
        Fill(2, 2, [](int c, int r) { return c == 2 && r == 2 ? 100.0 : 0.0; });
        EXPECT_EQ(PixelAt(InsideCell(1, 1)), 0x00FFFF) << angleZ;
        plot->SetColorCodeAvg(true);
        EXPECT_EQ(PixelAt(InsideCell(1, 1)), plot->CalcColorCoding(25)) << angleZ;
        // Makes sure the two modes can be told apart; with equal colours the check of the mean
        // would prove nothing.
        EXPECT_NE(plot->CalcColorCoding(25), 0x00FFFF);
        plot->SetColorCodeAvg(false);
    }
}

// A plane over a 5 x 4 grid whose value grows by column: each cell is probed in the
// middle for the colour of its larger column value, at the view angles the fuel maps use.
TEST_F(Plot3DWindow, SurfaceOfAKnownMatrixIsProbedCellByCell) {
    plot->SetRange(1, 5, 1, 4, 0, 40);
    plot->SetColorScaleLow(0);
    plot->SetColorScaleHigh(40);
    plot->SetColorLow(static_cast<TColor>(0x0000FF));
    plot->SetColorMid(static_cast<TColor>(0x00FF00));
    plot->SetColorHigh(static_cast<TColor>(0xFF0000));
    plot->SetMeshVisible(false);
    plot->SetMagnify(0.8);
    // Column c holds 10 * (c - 1), so the larger side of cell i, column i + 1, holds 10 * i. The
    // last cell, 4, reaches 40, the top of the scale.
    Fill(5, 4, [](int c, int) { return 10.0 * (c - 1); });
    for (TColorCodingMode mode : {ccmTwoColors, ccmThreeColors})
        for (auto [ax, az] : {std::pair{60.0, 15.0}, std::pair{66.0, 135.0}, std::pair{30.0, 235.0}}) {
            plot->SetColorCodingMode(mode);
            plot->SetViewAngles(ax, az);
            for (int i = 1; i <= 4; ++i)
                for (int j = 1; j <= 3; ++j)
                    EXPECT_EQ(PixelAt(CellMiddle(i, j)), plot->CalcColorCoding(10.0 * i))
                        << "mode " << int(mode) << " view " << ax << "/" << az << " cell " << i << "," << j;
        }
}

// Filling a 40 x 40 grid cell by cell is 1,600 changes of the grid: none draws a frame,
// each keeps the grid's smallest and largest value, and the one repaint after filling
// shows the values filled.
TEST_F(Plot3DWindow, FillingTheGridDrawsNoFrameUntilThePlotIsRepainted) {
    plot->SetRange(1, 40, 1, 40, 0, 100);
    plot->SetColorScaleLow(0);
    plot->SetColorScaleHigh(100);
    plot->SetMeshVisible(false);
    plot->SetViewAngles(60, 15);
    const int before = frames;
    TMatrix* grid = plot->GridMat();
    grid->Resize(40, 40);
    for (int c = 1; c <= 40; ++c)
        for (int r = 1; r <= 40; ++r) grid->SetVal(c, r, c <= 20 ? 10.0 : 90.0);
    EXPECT_EQ(frames, before);
    // Holds whatever Resize left in the grid: once each value is overwritten, the minimum must be
    // that of the present values.
    EXPECT_DOUBLE_EQ(plot->GridMin(), 10.0);
    EXPECT_DOUBLE_EQ(plot->GridMax(), 90.0);
    grid->SetVal(40, 40, 95.0);
    EXPECT_DOUBLE_EQ(plot->GridMax(), 95.0);
    EXPECT_EQ(frames, before);
    plot->Repaint();
    EXPECT_EQ(frames, before + 1);
    // Cells 10 and 30 lie well away from the step between columns 20 and 21, so all four corners
    // of each hold the same value.
    EXPECT_EQ(PixelAt(CellMiddle(10, 20)), plot->CalcColorCoding(10.0));
    EXPECT_EQ(PixelAt(CellMiddle(30, 20)), plot->CalcColorCoding(90.0));
}

TEST_F(Plot3DWindow, MeshKindsDrawTheirLinesInTheMeshColour) {
    plot->SetRange(1, 3, 1, 3, 0, 10);
    plot->SetColorMesh(static_cast<TColor>(0x00FF00));
    plot->SetViewAngles(0.0001, 0);  // straight from above: the grid is a screen rectangle
    plot->SetBoundBoxStyle(bbNone);
    Fill(3, 3, [](int, int) { return 5.0; });
    // From above, the edge from a to b runs along i and the edge from a to d along j. Their
    // middles avoid the grid points, where lines of both directions could meet.
    const TPoint a = plot->ScreenPoint(1, 1), b = plot->ScreenPoint(2, 1), d = plot->ScreenPoint(1, 2);
    const TPoint midBottom{(a.x + b.x) / 2, a.y}, midLeft{a.x, (a.y + d.y) / 2};
    // Each setter here must redraw by itself, because the pixels are read right after it.
    plot->SetMeshKind(mkWaterfallHorz);  // lines along j only
    EXPECT_EQ(PixelAt(midLeft), 0x00FF00);
    EXPECT_NE(PixelAt(midBottom), 0x00FF00);
    plot->SetMeshKind(mkWaterfallVert);  // lines along i only
    EXPECT_EQ(PixelAt(midBottom), 0x00FF00);
    EXPECT_NE(PixelAt(midLeft), 0x00FF00);
    plot->SetMeshKind(mkMesh);
    plot->SetMeshVisible(false);
    EXPECT_NE(PixelAt(midBottom), 0x00FF00);
}

TEST_F(Plot3DWindow, AHandledCellIsNotDrawnButItsPointsAreRecorded) {
    plot->SetRange(1, 3, 1, 3, 0, 10);
    plot->SetMeshVisible(false);
    Fill(3, 3, [](int, int) { return 10.0; });
    const TPoint middle = CellMiddle(2, 2);
    ASSERT_EQ(PixelAt(middle), plot->CalcColorCoding(10));
    plot->OnBeforeRenderPolygon = [](TObject*, TCanvas*&, bool& handled, int i, int j, const TQuad&, TColor&) {
        handled = i == 2 && j == 2;
    };
    // Setting a handler draws nothing, so the view is turned slightly to get a frame; the middles
    // are then taken anew for that view.
    plot->SetViewAngleZ(16);
    EXPECT_NE(PixelAt(CellMiddle(2, 2)), plot->CalcColorCoding(10));
    EXPECT_EQ(PixelAt(CellMiddle(1, 1)), plot->CalcColorCoding(10));
    // Point (3, 3) belongs to no cell but the handled one, so its number shows that the cell was
    // still recorded. Points count from 1 along the rows: two full rows of 3, two more points,
    // plus 1 gives 9.
    EXPECT_EQ(plot->DrawOrder(3, 3), 2 * 3 + 2 + 1);
    plot->OnBeforeRenderPolygon = [](TObject*, TCanvas*&, bool&, int, int, const TQuad&, TColor& colour) {
        // The colour is passed by reference, and what the handler stores is what the cell is
        // filled with.
        colour = static_cast<TColor>(0x123456);
    };
    plot->Paint();
    EXPECT_EQ(PixelAt(CellMiddle(2, 2)), 0x123456);
}

// Grids without a usable value: a frame is drawn (cube and axes), no cell, no hang.
TEST_F(Plot3DWindow, GridsWithoutUsableValuesDrawTheCubeAndNoCell) {
    struct Case { const char* name; int cols, rows; double value; int cellsDrawn; };
    // A single row or column has no cell, and cells with NaN or infinite corners are skipped.
    // Values of 1e300 are finite, so all four cells of the 3 x 3 grid are still offered, however
    // far they lie outside the range.
    const Case cases[] = {
        {"1 x 1", 1, 1, 5.0, 0},      {"1 x 5", 1, 5, 5.0, 0},     {"NaN", 3, 3, kNaN, 0},
        {"infinite", 3, 3, kInf, 0},  {"huge", 3, 3, 1e300, 4},    {"tiny", 3, 3, -1e300, 4},
    };
    for (const Case& c : cases) {
        int cells = 0;
        plot->OnBeforeRenderPolygon = [&](TObject*, TCanvas*&, bool&, int, int, const TQuad&, TColor&) { ++cells; };
        const int before = frames;
        Fill(c.cols, c.rows, [&](int, int) { return c.value; });
        // Exactly one frame, drawn when Fill releases painting, even if it has no cell to show.
        EXPECT_EQ(frames, before + 1) << c.name;
        EXPECT_EQ(cells, c.cellsDrawn) << c.name;
        // the cube's frame colour is somewhere on the picture
        bool cube = false;
        // Looks at each column but only at each third row, and stops at the first hit.
        for (int x = 0; x < 650 && !cube; x += 1)
            for (int y = 0; y < 500 && !cube; y += 3) cube = PixelAt({x, y}) == plot->ColorCubeFrame();
        EXPECT_TRUE(cube) << c.name;
    }
    plot->OnBeforeRenderPolygon = nullptr;
    Fill(3, 3, [](int c, int) { return c == 2 ? kNaN : 1.0; });  // every cell touches column 2
    plot->AutoScale();
    // With no cell to measure, automatic scaling must fall back to 1; the grid's maximum still
    // comes from the numbers beside the NaN column.
    EXPECT_DOUBLE_EQ(plot->ScaleFactZ(), 1.0);
    EXPECT_DOUBLE_EQ(plot->GridMax(), 1.0);
}

TEST_F(Plot3DWindow, AutomaticDecimalsOfTheZAxisLabels) {
    struct Case { double low, high; const char* expected; };
    const Case cases[] = {{0, 1000, "400"}, {0, 0.5, "0.20"}, {0, 1e7, "E+"}, {0, 1e-5, "E-"}};
    // A negative count of places selects automatic decimals, which follow the size of the range
    // and change to exponents for very large or small ones.
    plot->SetDecPlaceZ(-2);
    // Without the X and Y labels the handler receives only Z labels, which it also verifies.
    plot->SetVisibleXCoords(false);
    plot->SetVisibleYCoords(false);
    for (const Case& c : cases) {
        std::vector<std::string> labels;
        plot->OnBeforeDrawScaleLabel = [&](TObject*, TCanvas*&, TP3ScaleKind kind, AnsiString& label, int, int) {
            EXPECT_EQ(kind, p3skZ);
            labels.push_back(label.c_str());
        };
        // Changing the range draws a frame at once, so the labels are complete when the call
        // returns.
        plot->SetRange(-1, 1, -1, 1, c.low, c.high);
        ASSERT_GE(labels.size(), 2u) << c.low << ".." << c.high;
        ASSERT_LE(labels.size(), 21u);
        bool found = false;
        for (const auto& l : labels) found = found || l.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.high << ": " << labels[1];
        if (c.high == 1000) {
            EXPECT_EQ(labels[1].find('.'), std::string::npos);
        }
    }
}

class Plot3DMouse : public Plot3DWindow {
protected:
    QWidget* W() const { return plot->Widget(); }
    // The hover puts the pointer at the start before the press. The way is split into two moves,
    // so the result must not depend on how many events a drag consists of.
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
        HoverMove(W(), from);
        QTest::mousePress(W(), button, {}, from);
        QTest::mouseMove(W(), (from + to) / 2);
        QTest::mouseMove(W(), to);
        QTest::mouseRelease(W(), button, {}, to);
    }
};

TEST_F(Plot3DMouse, RotatingByDraggingTurnsAboutZAndX) {
    plot->SetViewAngles(60, 15);
    // 325 of 650 pixels are half a turn, so Z goes from 15 to 195.
    Drag(QPoint(600, 250), QPoint(275, 250));  // half the width to the left: +180 degrees
    EXPECT_NEAR(plot->ViewAngleZ(), 195, 0.01);
    EXPECT_DOUBLE_EQ(plot->ViewAngleX(), 60);
    Drag(QPoint(640, 100), QPoint(0, 100));  // almost the full width: wraps once
    // 640 pixels are about 354.46 degrees; 195 + 354.46 = 549.46, which wraps to about 189.46.
    EXPECT_NEAR(plot->ViewAngleZ(), std::fmod(195 + 640.0 * 360 / 650, 360), 0.01);
    Drag(QPoint(300, 300), QPoint(300, 250));
    // Upward movement adds to X in proportion to the height: 50 of 500 pixels are 36 degrees,
    // giving 96.
    EXPECT_NEAR(plot->ViewAngleX(), 60 + 50.0 * 360 / 500, 0.01);
    plot->SetRotationLimits(30, 90, 0, 360);
    // 300 pixels up would add 216 degrees, so the angle stops at the upper limit of 90.
    Drag(QPoint(300, 400), QPoint(300, 100));
    EXPECT_DOUBLE_EQ(plot->ViewAngleX(), 90);
}

TEST_F(Plot3DMouse, ZoomPanAndTheMouseActionHandler) {
    plot->SetMouseAction(maZoom);
    Drag(QPoint(300, 400), QPoint(300, 0));
    // The full height is worth half the zoom range: 400 of 500 pixels add 99.999 * 0.8 / 2, about
    // 40. The drag back down takes off about 49.9 and so ends at the lower limit.
    EXPECT_NEAR(plot->Magnification(), 1 + (100 - 0.001) * 400 / 500 / 2, 1e-6);
    Drag(QPoint(300, 0), QPoint(300, 499));
    EXPECT_DOUBLE_EQ(plot->Magnification(), 0.001);
    plot->SetMouseAction(maPan);
    const int cx = plot->CentX(), cy = plot->CentY();
    Drag(QPoint(100, 100), QPoint(130, 80));
    // Panning moves the centre pixel for pixel in both directions.
    EXPECT_EQ(plot->CentX(), cx + 30);
    EXPECT_EQ(plot->CentY(), cy - 20);
    plot->SetMouseAction(maRotZOnly);
    // The handler gets the new values by reference and has the last word: X becomes 10 although
    // the action turns Z only.
    plot->OnMouseAction = [](TObject*, int&, int&, double& ax, double& az, double&, TShiftState) { ax = 10, az = 20; };
    Drag(QPoint(300, 300), QPoint(200, 200));
    EXPECT_DOUBLE_EQ(plot->ViewAngleX(), 10);
    EXPECT_DOUBLE_EQ(plot->ViewAngleZ(), 20);
}

TEST_F(Plot3DMouse, TheCellUnderTheMouseIsReported) {
    plot->SetRange(1, 4, 1, 4, 0, 10);
    Fill(4, 4, [](int c, int r) { return c + r; });
    int col = -1, row = -1;
    bool over = false;
    plot->OnMouseMoveOverPlot = [&](TObject*, bool o, TShiftState, int c, int r) { over = o, col = c, row = r; };
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            const TPoint m = CellMiddle(i, j);
            // The event is delivered before the call returns, so the three variables already
            // describe this cell.
            HoverMove(W(), QPoint(m.x, m.y));
            EXPECT_TRUE(over);
            EXPECT_EQ(col, i);
            EXPECT_EQ(row, j);
        }
    // A corner of the window lies off the surface; column 0 means no cell, as real ones start at
    // 1.
    HoverMove(W(), QPoint(3, 3));
    EXPECT_FALSE(over);
    EXPECT_EQ(col, 0);
}

TEST_F(Plot3DWindow, DrawingOnAForeignCanvasGivesTheSamePicture) {
    Fill(4, 3, [](int c, int r) { return c * r / 12.0; });
    TBitmap other;
    other.SetSize(650, 500);
    plot->DrawOnForeignCanvas(other.Canvas());
    // Drawing elsewhere must leave painting switched on, or later changes would not show.
    EXPECT_FALSE(plot->SuppressPaint());
    // Both bitmaps are 650 x 500, so one point serves for the two pictures.
    const TPoint m = CellMiddle(2, 2);
    EXPECT_EQ(other.Canvas()->Pixels(m.x, m.y), PixelAt(m));
}

}  // namespace
