// The Smith chart: impedance and reflection conversions, the diagram's lines where
// they belong, labels by the diagram's size, figures drawn as outlines, and
// re-centring.
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Published.h"
#include "charts/SmithChart.h"

namespace {

using namespace zel;

// Checks the Smith chart from its formulas up to its pixels. The first tests call the conversion
// functions alone; the rest use a fixture that puts a chart on a shown form, sizes it so that the
// diagram gets a known width, and then reads ranges, label lists or the data bitmap. Pixel checks
// work from data coordinates: a point on a circle is computed, mapped to the bitmap and compared
// with a colour. Figures have to be added before ShowGraf for those checks to see them.
TEST(SmithConversions, KnownLoads) {
    // The reflection is (z - 1) / (z + 1). For z = 3 that is 2 / 4 = 0.5; for z = 1 - j1 it is -j
    // / (2 - j) = (1 - 2j) / 5, hence 0.2 and -0.4.
    struct Case {
        const char* what;
        double got, expected;
    } const cases[] = {
        {"matched load, real", CalcReflectionReal(1, 0), 0},
        {"matched load, imaginary", CalcReflectionImag(1, 0), 0},
        {"short circuit", CalcReflectionReal(0, 0), -1},
        {"r = 3", CalcReflectionReal(3, 0), 0.5},
        {"j1, real", CalcReflectionReal(0, 1), 0},
        {"j1, imaginary", CalcReflectionImag(0, 1), 1},
        {"1 - j1, real", CalcReflectionReal(1, -1), 0.2},
        {"1 - j1, imaginary", CalcReflectionImag(1, -1), -0.4},
        {"centre is r = 1", CalcResistance(0, 0), 1},
        {"centre has no reactance", CalcReactance(0, 0), 0},
        {"open circuit resistance", CalcResistance(1, 0), 1.7e38},
        {"open circuit reactance", CalcReactance(1, 0), 1.7e38},
        {"top of the circle", CalcReactance(0, 1), 1},
        {"short circuit resistance", CalcResistance(-1, 0), 0},
    };
    // At 1.7e38 neighbouring doubles lie far more than 1e-12 apart, so for the open circuit this
    // amounts to exact equality.
    for (const Case& k : cases) EXPECT_NEAR(k.got, k.expected, 1e-12) << k.what;
}

// A resistance of zero or more must land inside the unit circle or on it. The way back divides by
// the squared distance from (1, 0), which is 4 / |z + 1|², so rounding errors grow with large
// loads and the tolerance grows with r² + x².
TEST(SmithConversions, ImpedanceSurvivesTheRoundTrip) {
    for (double r = 0; r <= 20; r += 0.37) {
        for (double x = -15; x <= 15; x += 0.71) {
            const double u = CalcReflectionReal(r, x), v = CalcReflectionImag(r, x);
            ASSERT_LE(std::hypot(u, v), 1 + 1e-12) << r << " " << x;
            EXPECT_NEAR(CalcResistance(u, v), r, 1e-9 * (1 + r * r + x * x)) << r << " " << x;
            EXPECT_NEAR(CalcReactance(u, v), x, 1e-9 * (1 + r * r + x * x)) << r << " " << x;
        }
    }
}

TEST(SmithConversions, LabelDensityStepsAtItsSizes) {
    // Upper limits belong to the lower level: 300 still gives 1 and 301 gives 2. The pairs pin
    // both sides of the first three steps; the last step lies somewhere above 900 and not beyond
    // 950.
    const std::pair<double, int> cases[] = {{0, 1},   {250, 1}, {300, 1}, {301, 2}, {500, 2},
                                            {501, 3}, {750, 3}, {751, 4}, {900, 4}, {950, 5}};
    for (const auto& [d, level] : cases) EXPECT_EQ(SmithLabelDensity(d), level) << d;
}

class SmithOnForm : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 1300, 1300);
        form->Show();
        // The form is passed as the owner and the fixture keeps a plain pointer that it doesn't
        // delete.
        chart = new TSmithChart(form.get());
        chart->SetParent(form.get());
    }
    // Data-area width w; the diagram is then w / 1.2 pixels across.
    void Size(int w) { chart->SetBounds(0, 0, w + chart->LRim() + chart->RRim(), w + chart->TRim() + chart->BRim()); }
    // A set drops repeated texts, so the sizes compared below count distinct texts, not labels.
    std::set<std::string> Texts(bool onAxis) {
        std::set<std::string> texts;
        for (const SmithLabel& l : chart->DiagramLabels())
            if (l.onAxis == onAxis) texts.insert(l.text.str());
        return texts;
    }
    // Whether a pixel within one of (x, y) in the data area has colour c.
    bool Near(double x, double y, TColor c) {
        int px = 0, py = 0;
        // R2M counts pixels from the chart's corner, while the data bitmap begins inside the rims.
        // That is why the left and top rims are taken off before a pixel is read.
        chart->R2M(x, y, px, py);
        // The 3 by 3 square absorbs rounding in the mapping. It also means that a negative check
        // needs a point more than a pixel away from any line of that colour.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (chart->DataBitmap()->Canvas()->Pixels(px - chart->LRim() + dx, py - chart->TRim() + dy) == c)
                    return true;
        return false;
    }
    // Angles are in degrees, counter-clockwise from the positive x axis, in data coordinates where
    // y points up.
    double ArcX(double cx, double cy, double r, double deg) { return cx + r * std::cos(deg * M_PI / 180); }
    double ArcY(double cx, double cy, double r, double deg) { return cy + r * std::sin(deg * M_PI / 180); }

    std::unique_ptr<TForm> form;
    TSmithChart* chart = nullptr;
};

TEST_F(SmithOnForm, ANewChartShowsTheDiagramIsometricWithoutScales) {
    // The range of -1.2 to 1.2 spans 2.4 and the unit circle 2, so 300 pixels of data area give a
    // diagram of 300 / 1.2 = 250.
    Size(300);
    EXPECT_DOUBLE_EQ(chart->RangeXLow(), -1.2);
    EXPECT_DOUBLE_EQ(chart->RangeXHigh(), 1.2);
    EXPECT_DOUBLE_EQ(chart->RangeYLow(), -1.2);
    EXPECT_NEAR(chart->RangeYHigh(), 1.2, 0.01);
    EXPECT_TRUE(chart->Isometric());
    for (int l = 1; l <= 2; ++l) {
        EXPECT_FALSE(chart->GetScalePropsX(l)->Visible());
        EXPECT_FALSE(chart->GetScalePropsY(l)->Visible());
    }
}

TEST_F(SmithOnForm, ASmallDiagramLabelsOnlyTheMainValuesAndALargeOneAll) {
    Size(300);  // 250 pixels across
    EXPECT_EQ(Texts(true), (std::set<std::string>{"0", "0.2", "0.5", "1", "2", "5", "10"}));
    // Zero has no pair of reactance arcs, so the seven axis texts leave six values, each with both
    // signs: twelve.
    EXPECT_EQ(Texts(false), (std::set<std::string>{"0.2", "-0.2", "0.5", "-0.5", "1", "-1", "2", "-2", "5", "-5",
                                                   "10", "-10"}));
    Size(1140);  // 950 pixels across
    EXPECT_EQ(Texts(true).size(), 20u);
    // The same rule as at the small size: twenty axis texts less the zero, times two signs, are
    // 38.
    EXPECT_EQ(Texts(false).size(), 38u);
    EXPECT_EQ(Texts(false).count("-0.6"), 1u);
    EXPECT_EQ(Texts(true).count("7"), 1u);
}

TEST_F(SmithOnForm, LabelsSitOnTheAxisAndJustOutsideTheCircle) {
    Size(540);
    int cx = 0, cy = 0, ox = 0, oy = 0;
    chart->R2M(0, 0, cx, cy);
    chart->R2M(0, 1, ox, oy);  // where the arcs of +1 meet the circle: straight up
    for (const SmithLabel& l : chart->DiagramLabels()) {
        if (l.onAxis) {
            // Label positions are relative to the data area, R2M results to the whole chart, so
            // the rim is added before comparing.
            EXPECT_NEAR(l.at.y + chart->TRim(), cy, 1) << l.text.str();
        }
        if (!l.onAxis && l.text == "1") {
            EXPECT_EQ(l.at.x + chart->LRim(), ox);
            // Pixel rows grow downwards, so ten pixels above the circle is a subtraction.
            EXPECT_EQ(l.at.y + chart->TRim(), oy - 10);
        }
        if (!l.onAxis && l.text == "-1") {
            // cy - oy is the circle's radius in pixels. Adding it to cy gives the bottom of the
            // circle, and the label sits ten pixels below that.
            EXPECT_EQ(l.at.y + chart->TRim(), cy + (cy - oy) + 10);
        }
    }
}

TEST_F(SmithOnForm, GridLinesRunWhereTheyBelongAndLeaveTheirGaps) {
    Size(1140);  // large enough to keep the lines near (1, 0) apart
    // The colour checks read the data bitmap, so the chart is drawn at its new size first.
    chart->ShowGraf();
    const TColor dark = chart->GridColorDark(), disc = chart->DiagramColor();
    // Inside the disc, away from every line: the diagram's colour; outside: the chart's.
    EXPECT_TRUE(Near(-0.45, 0.45, disc));
    EXPECT_TRUE(Near(-1.1, 1.1, clWhite));
    // The unit circle, and the r = 0.2 circle on its drawn side.
    EXPECT_TRUE(Near(ArcX(0, 0, 1, 135), ArcY(0, 0, 1, 135), dark));
    // A circle of constant r has its centre at r / (1 + r) and the radius 1 / (1 + r); for r = 0.2
    // these are 1/6 and 5/6.
    EXPECT_TRUE(Near(ArcX(1 / 6.0, 0, 5 / 6.0, 115), ArcY(1 / 6.0, 0, 5 / 6.0, 115), dark));
    // ... and not within its cut-off angle next to (1, 0).
    EXPECT_FALSE(Near(ArcX(1 / 6.0, 0, 5 / 6.0, 23), ArcY(1 / 6.0, 0, 5 / 6.0, 23), dark));
    // The reactance arcs of +2 and -2 on their drawn part and past their end.
    for (const double s : {1.0, -1.0}) {
        // The arc of reactance x has its centre at (1, 1/x) and the radius 1/|x|, so ±2 gives (1,
        // ±0.5) and 0.5. The factor s mirrors the angle too: 200 degrees for +2, 160 for -2.
        EXPECT_TRUE(Near(ArcX(1, 0.5 * s, 0.5, 180 + s * 20), ArcY(1, 0.5 * s, 0.5, 180 + s * 20), dark)) << s;
        // At 245 and 115 degrees the point has moved on towards (1, 0), where the arcs meet, and
        // lies beyond the drawn part.
        EXPECT_FALSE(Near(ArcX(1, 0.5 * s, 0.5, 180 + s * 65), ArcY(1, 0.5 * s, 0.5, 180 + s * 65), dark)) << s;
    }
    // There is no ShowGraf after this call: the setter itself has to bring the new colour into the
    // bitmap.
    chart->SetDiagramColor(0x00E0FFE0);
    EXPECT_TRUE(Near(-0.45, 0.45, 0x00E0FFE0));
}

// A filled figure covers the diagram; with TransparentItems only its outline is
// drawn and the diagram shows inside it.
TEST_F(SmithOnForm, TransparentItemsDrawFiguresAsOutlinesOverTheDiagram) {
    Size(600);
    const TColor fill = 0x000080FF, disc = chart->DiagramColor();
    chart->SetFillCol(fill);
    chart->Rectangle(-0.6, 0.3, -0.3, 0.6);
    // The flag counts when a figure is added. The rectangle placed before it stays filled although
    // ShowGraf runs later; the ellipse and the second rectangle become outlines.
    chart->SetTransparentItems(true);
    chart->Ellipse(-0.45, -0.45, 0.15, 0.15);
    chart->Rectangle(0.3, 0.3, 0.6, 0.6);
    chart->ShowGraf();
    EXPECT_TRUE(Near(-0.45, 0.45, fill));
    // These are the centres of the two outlined figures, for the rectangle (0.3 + 0.6) / 2 = 0.45.
    // Both points must also be clear of grid lines, or the disc's colour would not be found.
    for (const auto& [x, y] : {std::pair{-0.45, -0.45}, std::pair{0.45, 0.45}}) {
        EXPECT_FALSE(Near(x, y, fill)) << x << "," << y;
        EXPECT_TRUE(Near(x, y, disc)) << x << "," << y;
    }
    EXPECT_TRUE(chart->TransparentItems());
    EXPECT_TRUE(GetOrdProp(chart, GetPropInfo(chart, "TransparentItems")) != 0);
}

TEST_F(SmithOnForm, CenterChartCentresTheViewAndKeepsTheSpans) {
    Size(300);
    // The arguments are low x, low y, high x, high y: a view 2.4 wide around (1.5, 0.7), well away
    // from the origin.
    chart->SetRange(0.3, -0.5, 2.7, 1.9);
    // The spans are read back from the chart instead of being taken from the arguments, so the
    // test holds for whatever limits the chart settled on.
    const double dx = chart->RangeXHigh() - chart->RangeXLow(), dy = chart->RangeYHigh() - chart->RangeYLow();
    chart->CenterChart();
    EXPECT_NEAR(chart->RangeXLow(), -dx / 2, 1e-9);
    EXPECT_NEAR(chart->RangeXHigh(), dx / 2, 1e-9);
    EXPECT_NEAR(chart->RangeYHigh() - chart->RangeYLow(), dy, 1e-6);
    EXPECT_NEAR(chart->RangeYHigh() + chart->RangeYLow(), 0, 1e-6);
}

}  // namespace
