// Items with extreme fields reach the renderer (through the primitives, SetChartItem
// or item scaling): every kind draws without overflowing its pixel arithmetic, and
// lines that leave the area far keep their slope where they show.
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "ChartWindowFixture.h"

namespace {

using ExtremeItems = ChartWindow;

// Each kind is combined with each extreme field, and the test passes when ShowGraf returns; no
// pixels are compared. The loop walks the enum's values from tkMarkAt to tkArrow, so a kind
// numbered outside that span would not be covered.
TEST_F(ExtremeItems, EveryKindWithExtremeFieldsDraws) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // The setters are std::function because the NaN and infinity rows capture their values, which
    // a plain function pointer could not hold.
    struct Field {
        const char* what;
        std::function<void(TrcChartItem&)> set;
    } const fields[] = {
        {"X1 1e300", [](TrcChartItem& i) { i.X1 = 1e300; }},
        {"Y1 -1e300", [](TrcChartItem& i) { i.Y1 = -1e300; }},
        {"X2 1e300", [](TrcChartItem& i) { i.X2 = 1e300; }},
        {"Y2 -1e300", [](TrcChartItem& i) { i.Y2 = -1e300; }},
        {"X1 NaN", [nan](TrcChartItem& i) { i.X1 = nan; }},
        {"Y2 NaN", [nan](TrcChartItem& i) { i.Y2 = nan; }},
        {"X2 inf", [inf](TrcChartItem& i) { i.X2 = inf; }},
        {"Y1 -inf", [inf](TrcChartItem& i) { i.Y1 = -inf; }},
        {"size INT_MAX", [](TrcChartItem& i) { i.Size = INT_MAX; }},
        {"size INT_MIN", [](TrcChartItem& i) { i.Size = INT_MIN; }},
        {"depth INT_MAX", [](TrcChartItem& i) { i.Depth = INT_MAX; }},
        {"depth INT_MIN", [](TrcChartItem& i) { i.Depth = INT_MIN; }},
        {"line width INT_MAX", [](TrcChartItem& i) { i.LineWidth = INT_MAX; }},
        {"line width INT_MIN", [](TrcChartItem& i) { i.LineWidth = INT_MIN; }},
    };
    for (int kind = tkMarkAt; kind <= tkArrow; ++kind) {
        for (const Field& f : fields) {
            // The list is rebuilt for each pair, so index 1 is the arrow again. It stands between
            // a MoveTo and a DrawTo, so the pen position passes into and out of the altered item.
            chart->ClearGraf();
            chart->MoveTo(10, 10);
            chart->Arrow(20, 20, 100, 100, 8);
            TrcChartItem item = chart->GetChartItem(1);
            item.ElemType = static_cast<TrcItem>(kind);
            zel::SetItemText(item, "text");
            // The extreme value is written last, over an item that otherwise keeps the arrow's
            // ordinary fields and a text, so a failure points to that one field.
            f.set(item);
            chart->SetChartItem(1, item);
            chart->DrawTo(50, 50);
            chart->ShowGraf();
            SUCCEED() << kind << " " << f.what;
        }
    }
}

TEST_F(ExtremeItems, ScalingItemsBeyondAnyRangeStillDraws) {
    chart->Line(0, 0, 100, 100);
    chart->Text(50, 50, 12, "far");
    chart->Arrow(10, 10, 20, 20, 8);
    chart->MoveTo(1, 1);
    chart->DrawTo(2, 2);
    chart->Bar3D(5, 5, 30, 30, 10, 45);
    chart->Ellipse(60, 60, 5, 5);
    // The first scaling leaves huge but finite numbers: x = 100 becomes 1e302, far beyond an int
    // yet below the double limit near 1.8e308. The second scaling goes past that limit, so
    // drawing, the nearest-item search and AutoRange meet both situations.
    chart->ScaleAllItems(1e300, 0, -1e300, 1e308);
    chart->ShowGraf();
    double dist = 0;
    chart->FindNearestItemScreen(10, 10, tkEverything, 255, dist);
    chart->AutoRange(1, 10);
    chart->ScaleAllItems(1e300, 0, 1e300, 0);  // now infinite, and NaN where 0 * inf
    chart->ShowGraf();
    chart->FindNearestItemScreen(10, 10, tkEverything, 255, dist);
    chart->AutoRange(0, 10);
    SUCCEED();
}

TEST_F(ExtremeItems, ALabelOnTheDataAfterADeepZoomDraws) {
    for (const TTxtLblAttachMode mode : {tlamBoth, tlamXOnly, tlamYOnly, tlamNone}) {
        const int n = chart->AddTextLabel(1e6, -1e6, clRed, "a label far out\non the data", 0);
        chart->GetFTextLabel(n)->SetTxtLblScreenPos(mode);
        chart->GetFTextLabel(n)->SetTxtLblMode(tlShadow);
    }
    for (const TTxtLblAttachMode mode : {tlamBoth, tlamNone}) {
        const int n = chart->AddTextLabel(1e300, -1e300, clRed, "a label beyond any pixel", 0);
        chart->GetFTextLabel(n)->SetTxtLblScreenPos(mode);
        chart->GetFTextLabel(n)->SetTxtLblAlignment(taLeftJustify);
    }
    chart->AddTextLabel(std::nan(""), std::nan(""), clRed, "odd", 0);
    // The zoom comes after the labels are placed, so their stored positions meet the new scale
    // only when drawing: 1e6 units times 2.4e8 pixels is 2.4e14, too large for a 32-bit pixel
    // coordinate.
    chart->SetRange(1, 0, 0, 1e-6, 1e-6);  // a world unit is now 2.4e8 pixels
    chart->ShowGraf();
    SUCCEED();
}

// Data-area pixels on the row of the world point (x, y) and its two neighbours.
bool RedNear(TXYChart* chart, int x, double y) {
    // Rows count down from the top of the 152 pixel high area, so y = 105 is row 47. This holds
    // only while one world unit is one pixel; the neighbouring rows absorb rounding.
    const int row = 152 - static_cast<int>(std::lround(y));
    for (int r = row - 1; r <= row + 1; ++r)
        if (chart->DataBitmap()->Canvas()->Pixels(x, r) == clRed) return true;
    return false;
}

TEST_F(ExtremeItems, LinesLeavingTheAreaFarKeepTheirSlope) {
    // From (10, 10) toward (100000, 50000): at x = 200 the line passes y = 105. Cut
    // apart on each axis at 30000 pixels it would leave the area near x = 150.
    const double slope = (50000.0 - 10) / (100000.0 - 10);
    // The slope is just under 0.5, so the line passes y = 55 at x = 100 and y = 105 at x = 200.
    // All the cases lie on this line within the area; the polyline's second part stays above y =
    // 50000 and never shows.
    const double yAt200 = 10 + 190 * slope, yAt100 = 10 + 90 * slope;
    struct Case {
        const char* what;
        std::function<void(TXYChart*)> draw;
    } const cases[] = {
        {"line", [](TXYChart* c) { c->Line(10, 10, 100000, 50000); }},
        {"line drawn from its far end", [](TXYChart* c) { c->Line(100000, 50000, 10, 10); }},
        {"polyline", [](TXYChart* c) { c->MoveTo(10, 10), c->DrawTo(100000, 50000), c->DrawTo(-1e6, 3e6); }},
        {"arrow", [](TXYChart* c) { c->Arrow(10, 10, 100000, 50000, 8); }},
        {"line with both ends far",
         [slope](TXYChart* c) { c->Line(10 - 1e6, 10 - 1e6 * slope, 1e7, 10 + (1e7 - 10) * slope); }},
    };
    for (const Case& k : cases) {
        chart->ClearGraf();
        // The colour is set before drawing because an item takes the current data colour when it
        // is created.
        chart->SetDataCol(clRed);
        k.draw(chart);
        chart->ShowGraf();
        // An end point clamped to (30000, 30000) would give slope 1: y = 100 at x = 100 and y =
        // 200, above the area, at x = 200. Neither is within a row of the expected values.
        EXPECT_TRUE(RedNear(chart, 200, yAt200)) << k.what << ": at x = 200";
        EXPECT_TRUE(RedNear(chart, 100, yAt100)) << k.what << ": at x = 100";
        EXPECT_FALSE(RedNear(chart, 200, 150)) << k.what << ": nothing where a cut-apart line would run";
    }
}

}  // namespace
