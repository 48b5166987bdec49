// Axis settings, coordinate transforms and extents of the chart, with the guards
// against empty, reversed and non-numeric ranges.
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "charts/XYChart.h"

namespace {

// One row of the setter table: the range stored beforehand, the single call under test and the
// range it must leave. `apply` is a plain function pointer, so the lambdas in the table cannot
// capture anything.
struct RangeCase {
    const char* name;
    double low, high;
    bool logarithmic;
    void (*apply)(TScaleProps&);
    double expectLow, expectHigh;
};

TEST(XYChartAxes, RangeSetterTable) {
    // When a setter makes both ends meet, the end that was not set gives way by 1e-10, so the
    // range never becomes empty. A minimum width of 2 on 0..1 keeps the centre 0.5 and puts the
    // ends 1 to either side, -0.5 and 1.5.
    const RangeCase cases[] = {
        {"high inside", 0, 1, false, [](TScaleProps& p) { p.SetRangeHigh(0.5); }, 0, 0.5},
        {"low onto high moves high", 0, 0.5, false, [](TScaleProps& p) { p.SetRangeLow(0.5); }, 0.5, 0.5 + 1e-10},
        {"high onto low moves low", 2, 5, false, [](TScaleProps& p) { p.SetRangeHigh(2); }, 2 - 1e-10, 2},
        {"wider minimum re-centres", 0, 1, false, [](TScaleProps& p) { p.SetMinRngDiff(2); }, -0.5, 1.5},
        {"tiny minimum ignored", 0, 1, false, [](TScaleProps& p) { p.SetMinRngDiff(1e-101); }, 0, 1},
        {"log axis ignores negative low", 1, 100, true, [](TScaleProps& p) { p.SetRangeLow(-5); }, 1, 100},
    };
    for (const auto& tc : cases) {
        TScalePropsHoriz p;
        // The range goes in before the logarithmic flag, because the flag is refused while the
        // range is not positive. Loading is switched off last, so only the call under test runs on
        // an axis in normal use.
        p.StoreRange(tc.low, tc.high);
        p.SetLogAx(tc.logarithmic);
        p.SetLoading(false);
        tc.apply(p);
        // The comparison allows 4 units in the last place, about 1e-15 near 2, so a missing 1e-10
        // step still fails the test.
        EXPECT_DOUBLE_EQ(p.RangeLow(), tc.expectLow) << tc.name;
        EXPECT_DOUBLE_EQ(p.RangeHigh(), tc.expectHigh) << tc.name;
    }
}

TEST(XYChartAxes, LogarithmicIsRefusedOnANonPositiveRange) {
    TScalePropsVert p;
    p.SetLoading(false);
    p.StoreRange(0, 100);
    p.SetLogAx(true);
    EXPECT_FALSE(p.Logarithmic());
    p.StoreRange(1, 100);
    p.SetLogAx(true);
    EXPECT_TRUE(p.Logarithmic());
    // Date-time labels and a logarithmic scale exclude each other: choosing the label type drops
    // the flag although the range 1..100 would allow it.
    p.SetLabelType(ftDateTime);
    EXPECT_FALSE(p.Logarithmic());
}

class ChartTransform : public ::testing::Test {
protected:
    void SetUp() override {
        chart = std::make_unique<TCustomXYChart>(nullptr);
        chart->SetBounds(0, 0, 300, 100);  // area 240 x 52 with margins 50/10/16/32
        // With 0..10 on both axes a world unit is 24 pixels wide (240 / 10) and 5.2 pixels high
        // (52 / 10). The pixel numbers in the tests below follow from these two factors.
        chart->SetRange(1, 0, 0, 10, 10);
    }
    std::pair<int, int> Px(double x, double y, int layer = 1) {
        int px = 0, py = 0;
        chart->R2M(layer, x, y, px, py);
        return {px, py};
    }
    std::unique_ptr<TCustomXYChart> chart;
};

// Pixel y grows downward from the area's lower edge at 100 - 32 = 68, so the middle is 50 + 5 * 24
// = 170 across and 68 - 5 * 5.2 = 42 down. At 1e13 the product no longer fits an int and is held
// at plus or minus 2147483647, with the sign turned round for y.
TEST_F(ChartTransform, WorldToPixelTable) {
    struct Case {
        const char* name;
        double x, y;
        int px, py;
    } cases[] = {
        {"low ends", 0, 0, 50, 68},
        {"high ends", 10, 10, 290, 16},
        {"middle", 5, 5, 170, 42},
        {"far beyond", 1e13, -1e13, 2147483647, 2147483647},
        {"far below", -1e13, 1e13, -2147483647, -2147483647},
        {"not a number lands on the low edge", std::nan(""), std::nan(""), 50, 68},
    };
    for (const auto& tc : cases) {
        const auto [px, py] = Px(tc.x, tc.y);
        EXPECT_EQ(px, tc.px) << tc.name;
        EXPECT_EQ(py, tc.py) << tc.name;
    }
}

TEST_F(ChartTransform, PixelToWorldInvertsWithinAPixel) {
    for (double v : {0.0, 1.3, 4.99, 7.25, 10.0}) {
        const auto [px, py] = Px(v, v);
        double x = 0, y = 0;
        chart->M2R(1, px, py, x, y);
        // R2M rounds to whole pixels, so the way back can be off by up to one pixel: 10 / 240,
        // about 0.04, in x and 10 / 52, about 0.19, in y.
        EXPECT_NEAR(x, v, 10.0 / 240) << v;
        EXPECT_NEAR(y, v, 10.0 / 52) << v;
    }
}

TEST_F(ChartTransform, LogarithmicAxisMapsDecadesEvenly) {
    // The fixture's range starts at 0, where a logarithmic axis is refused, so the low end has to
    // move to 1 before SetLogAx. The range 1..1000 then spans three decades of 80 pixels each,
    // which puts 10 at 50 + 80 = 130.
    chart->GetScalePropsX1()->SetRangeLow(1);
    chart->GetScalePropsX1()->SetRangeHigh(1000);
    chart->GetScalePropsX1()->SetLogAx(true);
    EXPECT_EQ(Px(1, 0).first, 50);
    EXPECT_EQ(Px(10, 0).first, 130);
    EXPECT_EQ(Px(1000, 0).first, 290);
    EXPECT_EQ(Px(0, 0).first, 0) << "no logarithm of 0: the edge of the control";
}

TEST_F(ChartTransform, AnEmptyOrUnusableRangeGivesZeroFactorsNotADivisionByZero) {
    // Written straight into the axis (as a form or a file could leave it).
    chart->GetScalePropsX1()->StoreRange(5, 5);
    chart->GetScalePropsY1()->StoreRange(std::nan(""), 3);
    // StoreRange only writes the axis here, so the chart is told to work out its factors again
    // before the transforms are used.
    chart->AdjustScaling();
    const auto [px, py] = Px(5, 1);
    EXPECT_EQ(px, 150) << "the middle of the control";
    EXPECT_EQ(py, 50);
    double x = 0, y = 0;
    chart->M2R(1, 100, 40, x, y);
    EXPECT_TRUE(std::isfinite(x));
    // On the empty range 5..5 a pixel cannot select a value, so M2R returns the low end, 5. Only x
    // is checked, since the low end of y is NaN.
    EXPECT_EQ(x, 5.0);
}

TEST_F(ChartTransform, LayerArgumentsAreHeldToTheTwoLayers) {
    // Layer 2 gets a range ten times as wide, so the same point falls elsewhere: (10, 10) is at x
    // = 290 in layer 1 and x = 74 in layer 2. With equal ranges the comparisons below could not
    // tell the layers apart.
    chart->SetRange(2, 0, 0, 100, 100);
    EXPECT_EQ(Px(10, 10, 7), Px(10, 10, 2)) << "layer 7 reads as layer 2";
    EXPECT_NE(Px(10, 10, 2), Px(10, 10, 1));
    EXPECT_EQ(Px(10, 10, -3), Px(10, 10, 1));
}

// Appends straight to the store, without a chart. Kinds with one point leave X2 and Y2 at 0; the
// "one point" row relies on these being ignored, as otherwise its minimum would be pulled down
// towards 0.
void Add(zel::ChartItemStore& s, TrcItem kind, double x1, double y1, double x2 = 0, double y2 = 0, int layer = 1) {
    TrcChartItem it;
    it.ElemType = kind, it.X1 = x1, it.Y1 = y1, it.X2 = x2, it.Y2 = y2, it.Layer = layer;
    s.Append(it, 10);
}

// A single point is widened by 1 each way, and a layer without items gives -1..1. A margin is a
// percentage of the width on each side: 10 % of 0..10 adds 1. On a logarithmic axis it counts in
// decades, so 100 % of 10..100 gives 1..1000, while the linear y range 0..1 becomes -1..2.
TEST(XYChartAxes, ExtentsTable) {
    struct Case {
        const char* name;
        void (*fill)(zel::ChartItemStore&);
        bool logX;
        double margin, minRange;
        zel::Extents expected;
    } cases[] = {
        {"one point", [](zel::ChartItemStore& s) { Add(s, tkMarkAt, 2, 3); }, false, 0, 0, {1, 2, 3, 4}},
        {"empty layer", [](zel::ChartItemStore& s) { Add(s, tkMarkAt, 7, 7, 0, 0, 2); }, false, 0, 0, {-1, -1, 1, 1}},
        {"ellipse half axes", [](zel::ChartItemStore& s) { Add(s, tkEllipse, 0, 0, 2, 1); }, false, 0, 0, {-2, -1, 2, 1}},
        {"margin 10 %", [](zel::ChartItemStore& s) { Add(s, tkLine, 0, 0, 10, 20); }, false, 10, 0, {-1, -2, 11, 22}},
        {"log margin a decade each way", [](zel::ChartItemStore& s) { Add(s, tkLine, 10, 0, 100, 1); }, true, 100, 0,
         {1, -1, 1000, 2}},
        {"pixel moves do not count",
         [](zel::ChartItemStore& s) { Add(s, tkMarkAt, 1, 1), Add(s, tkMarkAt, 3, 5), Add(s, tkMoveRelPix, 500, 500); },
         false, 0, 0, {1, 1, 3, 5}},
    };
    for (const auto& tc : cases) {
        zel::ChartItemStore s;
        tc.fill(s);
        const zel::Extents e = zel::CalcExtents(s, 1, tc.logX, false, tc.margin, tc.minRange);
        EXPECT_NEAR(e.minX, tc.expected.minX, 1e-9) << tc.name;
        EXPECT_NEAR(e.minY, tc.expected.minY, 1e-9) << tc.name;
        EXPECT_NEAR(e.maxX, tc.expected.maxX, 1e-9) << tc.name;
        EXPECT_NEAR(e.maxY, tc.expected.maxY, 1e-9) << tc.name;
    }
}

TEST(XYChartAxes, MinMaxCountsOnlyPointsStrictlyInsideTheWindow) {
    TCustomXYChart c(nullptr);
    c.MarkAt(0, 0, 1);
    c.MarkAt(2, 3, 1);
    c.Line(4, 1, 10, 10);
    double a = 0, b = 0, d = 0, e = 0;
    // The mark at (0, 0) lies on the border and is left out. Of the line only its start (4, 1) is
    // inside, so each end counts by itself: x runs from 2 to 4 and y from 1 to 3.
    c.FindMinMax(1, 0, 0, 5, 5, a, b, d, e);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(e, 3);
    c.FindMinMax(1, 100, 100, 200, 200, a, b, d, e);
    // With no point in the window the starting values come back, the minimum above the maximum,
    // and a caller can recognise the empty result by that.
    EXPECT_EQ(a, 1.7e308);
    EXPECT_EQ(d, -1.7e308);
}

TEST(XYChartAxes, JoiningLayersRefusesWithItsMessages) {
    TCustomXYChart c(nullptr);
    c.SetName("Chart1");
    TJointLayers* j = c.JointLayers();
    // Runs one call and turns its outcome into text, so refusals and successes are compared alike.
    // Both returns must have the type AnsiString, or the lambda's return type could not be
    // deduced.
    const auto message = [&](auto call) {
        try {
            call();
        } catch (const EZelXYChartError& e) {
            return e.Message;
        }
        return AnsiString("no error");
    };
    EXPECT_EQ(message([&] { j->SetControlledLayerX(1, 3); }),
              "Component \"Chart1\": Destination layer 3 is out of range");
    c.SetRange(1, 0, 0, 50, 1);
    j->SetControlledLayerX(2, 1);
    EXPECT_EQ(c.GetScalePropsX2()->RangeHigh(), 50) << "layer 2 takes layer 1's x range";
    EXPECT_EQ(message([&] { j->SetControlledLayerX(1, 2); }),
              "Component \"Chart1\": Destination layer 2 is already joined");
    // Joins in x and y are kept apart: layers 1 and 2 are already joined in x, yet the y join is
    // accepted. Only the reverse y join after it is refused.
    EXPECT_EQ(message([&] { j->SetControlledLayerY(1, 2); }), "no error");
    EXPECT_EQ(message([&] { j->SetControlledLayerY(2, 1); }),
              "Component \"Chart1\": Destination layer 1 is already joined");
}

struct TextCase {
    const char* name;
    AnsiString got, expect;
};

TEST(XYChartAxes, LabelTextHelpersTable) {
    const TextCase cases[] = {
        {"fixed, right-aligned", TCustomXYChart::RCSpecStrf(3, 5, 0), "    3"},
        {"fixed, rounded", TCustomXYChart::RCSpecStrf(-1.256, 8, 2), "   -1.26"},
        {"fixed, field grows", TCustomXYChart::RCSpecStrf(2.5, 1, 1), "2.5"},
        {"scientific keeps a two-digit exponent", TCustomXYChart::RCSpecStrf(1234.5, 8, -1), " 1.2E+03"},
        {"scientific, wider field, more digits", TCustomXYChart::RCSpecStrf(1234.5, 10, -1), " 1.235E+03"},
        {"scientific, negative exponent", TCustomXYChart::RCSpecStrf(-0.000137, 8, -1), "-1.4E-04"},
        {"exponent too long marks the field", TCustomXYChart::RCSpecStrf(1e123, 8, -1), "********"},
        {"first field", TCustomXYChart::ExtractUserText("a|bb|c", 1), "a"},
        {"middle field", TCustomXYChart::ExtractUserText("a|bb|c", 2), "bb"},
        {"last field", TCustomXYChart::ExtractUserText("a|bb|c", 3), "c"},
        {"beyond the fields gives the last", TCustomXYChart::ExtractUserText("a|bb|c", 5), "c"},
        {"field 0 is empty", TCustomXYChart::ExtractUserText("a|bb|c", 0), ""},
        {"negative field is empty", TCustomXYChart::ExtractUserText("a|bb|c", -2), ""},
        {"empty field between separators", TCustomXYChart::ExtractUserText("a||c", 2), ""},
        {"text without separators", TCustomXYChart::ExtractUserText("abc", 3), "abc"},
        {"value at the ampersand", TCustomXYChart::AddScaleInscription("5", "[&] s"), "[5] s"},
        {"only the first ampersand", TCustomXYChart::AddScaleInscription("5", "&&"), "5&"},
        {"without ampersand the template leads", TCustomXYChart::AddScaleInscription("5", "kW "), "kW 5"},
        {"empty value stays empty", TCustomXYChart::AddScaleInscription("", "kW"), ""},
        {"empty template leaves the value", TCustomXYChart::AddScaleInscription("12", ""), "12"},
    };
    for (const auto& tc : cases) EXPECT_EQ(std::string(tc.got.c_str()), std::string(tc.expect.c_str())) << tc.name;
}

}  // namespace
