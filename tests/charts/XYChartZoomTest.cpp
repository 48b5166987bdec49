// Ranges of the chart's layers: setting, forcing, confinement, joined layers, the
// ring of zoom states and going back through it.
#include <array>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "charts/XYChart.h"

namespace {

// The fields follow the argument order of SetRange, low corner and then high corner, which is not
// the order of a zoom state entry.
struct Range {
    double xlo, ylo, xhi, yhi;
};

Range RangeOf(const TCustomXYChart& c, int layer) {
    return {c.GetScalePropsX(layer)->RangeLow(), c.GetScalePropsY(layer)->RangeLow(), c.GetScalePropsX(layer)->RangeHigh(),
            c.GetScalePropsY(layer)->RangeHigh()};
}

void ExpectRange(const TCustomXYChart& c, int layer, Range r, const char* what) {
    const Range got = RangeOf(c, layer);
    EXPECT_NEAR(got.xlo, r.xlo, 1e-9) << what;
    EXPECT_NEAR(got.ylo, r.ylo, 1e-9) << what;
    EXPECT_NEAR(got.xhi, r.xhi, 1e-9) << what;
    EXPECT_NEAR(got.yhi, r.yhi, 1e-9) << what;
}

// The zoom state `back` steps back of one layer.
std::array<double, 4> Entry(const TCustomXYChart& c, int layer, int back) {
    std::array<double, 4> e{};
    // The array starts as zeros and a refused lookup leaves it alone, so an entry that cannot be
    // read also comes back as four zeros.
    c.GetZoomStackEntry(layer, back, e);
    return e;
}

// Layer 0 stands for both layers, set one after the other. Each state records both layers, so the
// state pushed for layer 1 still holds the old 0..1 range of layer 2.
TEST(XYChartZoom, SetRangeOnBothLayersPushesOneStatePerLayer) {
    TCustomXYChart c(nullptr);
    c.SetRange(0, 0, 0, 10, 10);
    ExpectRange(c, 1, {0, 0, 10, 10}, "layer 1");
    ExpectRange(c, 2, {0, 0, 10, 10}, "layer 2");
    // Construction pushed one state, then each layer one (entries: x low, y high, x high, y low).
    EXPECT_EQ(Entry(c, 2, 0), (std::array<double, 4>{0, 10, 10, 0}));
    EXPECT_EQ(Entry(c, 2, -1), (std::array<double, 4>{0, 1, 1, 0})) << "layer 2 when layer 1 was set";
    EXPECT_EQ(Entry(c, 1, -1), (std::array<double, 4>{0, 10, 10, 0}));
    EXPECT_EQ(Entry(c, 1, -2), (std::array<double, 4>{0, 1, 1, 0})) << "the state at construction";
    EXPECT_EQ(Entry(c, 1, -3), (std::array<double, 4>{0, 0, 0, 0})) << "never written";
}

// Panning shifts the request back inside the limits and keeps its span: -10..40 becomes 0..50, and
// 90..120 becomes 70..100. Zooming cuts it instead, so -10..40 becomes 0..40. The mouse mode
// decides between the two.
TEST(XYChartZoom, ForcedRangeTable) {
    struct Case {
        const char* name;
        TMouseActMode mode;
        bool confine;
        Range request, expected;
    } cases[] = {
        {"pan keeps the width inside the limits", maPan, true, {-10, 20, 40, 30}, {0, 20, 50, 30}},
        {"zoom is cut at the limits", maZoom, true, {-10, 20, 40, 30}, {0, 20, 40, 30}},
        {"pan past the top", maPanVert, true, {10, 90, 20, 120}, {10, 70, 20, 100}},
        {"without confinement", maPan, false, {-10, 20, 40, 30}, {-10, 20, 40, 30}},
    };
    for (const auto& tc : cases) {
        TCustomXYChart c(nullptr);
        c.ConfineZoomRange(0, 0, 100, 100);
        c.SetMouseAction(tc.mode);
        c.ForceRange(1, tc.request.xlo, tc.request.ylo, tc.request.xhi, tc.request.yhi, false, tc.confine);
        ExpectRange(c, 1, tc.expected, tc.name);
    }
}

// The span of 0.2 is laid evenly round the common value, 5 - 0.1 to 5 + 0.1; the y range is wide
// enough and stays as given.
TEST(XYChartZoom, EqualEndsOpenToTheMinimumSpan) {
    TCustomXYChart c(nullptr);
    c.GetScalePropsX1()->SetMinRngDiff(0.2);
    c.SetRange(1, 5, 0, 5, 10);
    ExpectRange(c, 1, {4.9, 0, 5.1, 10}, "x opened around 5");
}

TEST(XYChartZoom, NonNumericOrEmptyRequestsLeaveAUsableRange) {
    TCustomXYChart c(nullptr);
    c.SetRange(1, 0, 0, 10, 10);
    const double nan = std::nan("");
    c.ForceRange(1, nan, 0, nan, 10, true, false);
    ExpectRange(c, 1, {0, 0, 10, 10}, "NaN ends are refused");
    c.ForceRange(1, 0, std::numeric_limits<double>::infinity(), 10, 1, true, false);
    ExpectRange(c, 1, {0, 0, 10, 10}, "infinite ends are refused");
    // This call writes a range without width, so the mapping below must avoid dividing by it; it
    // answers with the middle of the control, 280 / 2 = 140.
    c.ForceRange(1, 3, 0, 3, 10, true, false);  // zero span: written but no zoom state
    int px = 0, py = 0;
    c.R2M(1, 3, 5, px, py);
    EXPECT_EQ(px, c.Width() / 2) << "no division by the zero span";
}

// Seventeen pushes into sixteen places overwrite the state from construction. Entry 0 is then k =
// 16 and entry -15 is k = 1, while -16 is refused and leaves the caller's array untouched.
TEST(XYChartZoom, TheRingKeepsSixteenStates) {
    TCustomXYChart c(nullptr);
    for (int k = 1; k <= 16; ++k) c.SetRange(1, 0, 0, k, 1);  // 17 pushes with the one at construction
    EXPECT_EQ(Entry(c, 1, 0)[2], 16);
    EXPECT_EQ(Entry(c, 1, -15)[2], 1) << "the oldest state left is the second pushed";
    std::array<double, 4> untouched{7, 7, 7, 7};
    EXPECT_FALSE(c.GetZoomStackEntry(1, -16, untouched));
    EXPECT_EQ(untouched[0], 7);
}

// Steps count from the last state pushed, not from the one now in view. After -1, a step of -2
// therefore goes to the state at construction, and 0 returns to 2..4. This works only because
// going back pushes nothing.
TEST(XYChartZoom, HistoryGoesBackWithoutPushing) {
    TCustomXYChart c(nullptr);
    c.SetRange(1, 0, 0, 10, 10);
    c.SetRange(1, 2, 2, 4, 4);
    c.ZoomHistory(-1);
    ExpectRange(c, 1, {0, 0, 10, 10}, "one step back");
    c.ZoomHistory(-2);
    ExpectRange(c, 1, {0, 0, 1, 1}, "two steps back");
    c.ZoomHistory(0);
    ExpectRange(c, 1, {2, 2, 4, 4}, "the last state again");
    c.ZoomHistory(-16);
    c.ZoomHistory(1);
    ExpectRange(c, 1, {2, 2, 4, 4}, "outside -15..0 nothing happens");
}

// Only x is joined here. Setting layer 2 to 100..200 in both directions changes its y range, while
// its x range stays at layer 1's 0..1 and later moves with it to 10..20.
TEST(XYChartZoom, AJoinedLayerFollowsItsController) {
    TCustomXYChart c(nullptr);
    c.SetRange(2, 0, 0, 5, 5);
    c.JointLayers()->SetControlledLayerX(2, 1);
    c.SetRange(2, 100, 100, 200, 200);
    ExpectRange(c, 2, {0, 100, 1, 200}, "its own x range stays layer 1's");
    c.SetRange(1, 10, 0, 20, 1);
    EXPECT_EQ(RangeOf(c, 2).xlo, 10);
    EXPECT_EQ(RangeOf(c, 2).xhi, 20);
    EXPECT_EQ(RangeOf(c, 2).ylo, 100) << "its y range is its own";
}

// The marks span 10 in x and 20 in y, so 10 % adds 1 and 2 at each end: 1..13 and 1..25. The
// x-only call, with layer 0 for both and no margin, then leaves y as it was.
TEST(XYChartZoom, AutoRangeFitsTheItems) {
    TCustomXYChart c(nullptr);
    c.MarkAt(2, 3, 1);
    c.MarkAt(12, 23, 1);
    c.AutoRange(1, 10);
    ExpectRange(c, 1, {1, 1, 13, 25}, "10 % margin");
    c.AutoRangeXOnly(0, 0);
    ExpectRange(c, 1, {2, 1, 12, 25}, "x only");
}

// The area's sides come from the margins: 280 - 50 - 10 + 1 = 221 and 200 - 16 - 32 + 1 = 153. The
// axis that would be too short is widened round its middle. For the circle the y span of 4 needs
// an x span of 4 x 221 / 153, about 5.78, so x runs from -2.89 to 2.89.
TEST(XYChartZoom, IsometricAutoRangeKeepsEveryItemInViewRoundTheirMiddle) {
    // Data area of a fresh chart: 221 x 153 pixels, so one unit of x is 153/221 of y.
    const double perX = 153.0 / 221.0;
    struct Case {
        const char* what;
        double x, y, rx, ry;  // an ellipse: centre and half axes
        Range expected;
    } const cases[] = {
        {"a circle taller than the x span allows: x widened, y 1..5 whole", 0, 3, 2, 2,
         {-2 / perX, 1, 2 / perX, 5}},
        {"a flat ellipse: y centred on its middle", 50, 0.5, 50, 0.5, {0, 0.5 - 50 * perX, 100, 0.5 + 50 * perX}},
        {"far from zero", 1e9, 2e6, 2, 2, {1e9 - 2 / perX, 2e6 - 2, 1e9 + 2 / perX, 2e6 + 2}},
    };
    for (const Case& k : cases) {
        TCustomXYChart c(nullptr);
        c.SetIsoMetric(true);
        c.Ellipse(k.x, k.y, k.rx, k.ry);
        c.AutoRange(1, 0);
        const Range got = RangeOf(c, 1);
        // Rounding errors grow with the size of the coordinates, so the tolerance grows with the
        // centre. The two checks that the item is in view take no tolerance.
        const double tol = 1e-9 * std::max(1.0, std::fabs(k.x) + std::fabs(k.y));
        EXPECT_NEAR(got.xlo, k.expected.xlo, tol) << k.what;
        EXPECT_NEAR(got.xhi, k.expected.xhi, tol) << k.what;
        EXPECT_NEAR(got.ylo, k.expected.ylo, tol) << k.what;
        EXPECT_NEAR(got.yhi, k.expected.yhi, tol) << k.what;
        EXPECT_LE(got.ylo, k.y - k.ry) << k.what << ": bottom in view";
        EXPECT_GE(got.yhi, k.y + k.ry) << k.what << ": top in view";
        EXPECT_NEAR((got.yhi - got.ylo) / (got.xhi - got.xlo), perX, 1e-6) << k.what << ": still isometric";
    }
}

// Each setter is called through a member pointer on a fresh chart and must change nothing, neither
// the range nor the minimum span, which stays at 1e-10.
TEST(XYChartZoom, RangeEndsThatAreNotNumbersAreRefused) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        void (TScaleProps::*set)(double);
        double value;
    } const cases[] = {
        {"low NaN", &TScaleProps::SetRangeLow, nan},     {"high NaN", &TScaleProps::SetRangeHigh, nan},
        {"low -inf", &TScaleProps::SetRangeLow, -inf},   {"high +inf", &TScaleProps::SetRangeHigh, inf},
        {"minimum span NaN", &TScaleProps::SetMinRngDiff, nan}, {"minimum span +inf", &TScaleProps::SetMinRngDiff, inf},
    };
    for (const Case& k : cases) {
        TCustomXYChart c(nullptr);
        c.SetRange(1, 0, 2e6, 10, 2e6 + 5);
        (c.GetScalePropsY1()->*k.set)(k.value);
        ExpectRange(c, 1, {0, 2e6, 10, 2e6 + 5}, k.what);
        EXPECT_EQ(c.GetScalePropsY1()->MinRange(), 1e-10) << k.what;
    }
    TCustomXYChart c(nullptr);
    // The high end goes first: setting the low end to 1e12 - 3 while the high end was still 1
    // would turn the range round.
    c.GetScalePropsX1()->SetRangeHigh(1e12);
    c.GetScalePropsX1()->SetRangeLow(1e12 - 3);
    ExpectRange(c, 1, {1e12 - 3, 0, 1e12, 1}, "numbers far from zero are taken");
}

// The common range is the union: x 0..10 and -5..5 give -5..10, y 0..1 and 100..300 give 0..300.
// With one layer named, the union is that layer's own range, so nothing changes.
TEST(XYChartZoom, EqualRangesCommonToTheNamedLayers) {
    // Layer 1: x 0..10, y 0..1; layer 2: x reversed 5..-5, y 100..300. A reversed axis
    // takes part with its smaller end as low; an axis left out keeps its range as it was.
    struct Case {
        const char* what;
        void (TCustomXYChart::*equal)(bool, bool);
        bool layer1, layer2;
        Range one, two;
    } const cases[] = {
        {"both axes", &TCustomXYChart::SetEqualRange, true, true, {-5, 0, 10, 300}, {-5, 0, 10, 300}},
        {"x only", &TCustomXYChart::SetEqualRangeXOnly, true, true, {-5, 0, 10, 1}, {-5, 100, 10, 300}},
        {"y only", &TCustomXYChart::SetEqualRangeYOnly, true, true, {0, 0, 10, 300}, {5, 0, -5, 300}},
        {"y only of layer 2 alone", &TCustomXYChart::SetEqualRangeYOnly, false, true, {0, 0, 10, 1}, {5, 100, -5, 300}},
        {"no layer named", &TCustomXYChart::SetEqualRangeXOnly, false, false, {0, 0, 10, 1}, {5, 100, -5, 300}},
    };
    for (const Case& k : cases) {
        TCustomXYChart c(nullptr);
        c.SetRange(1, 0, 0, 10, 1);
        c.SetRange(2, 5, 100, -5, 300);
        // Taken after both ranges are set, so that any push by the call under test would show as a
        // different newest entry.
        const std::array<double, 4> before = Entry(c, 1, 0);
        (c.*k.equal)(k.layer1, k.layer2);
        ExpectRange(c, 1, k.one, k.what);
        ExpectRange(c, 2, k.two, k.what);
        if (!k.layer1 && !k.layer2) {
            EXPECT_EQ(Entry(c, 1, 0), before) << "no zoom state pushed";
        }
    }
}

// A step of -4 is replaced by 0 while -2 is kept, so some negative values are valid. The shadow
// width stops at 32, and the data area gives up those columns: 280 - 50 - 10 - 32 + 1 = 189.
TEST(XYChartZoom, LayoutSettersTable) {
    TCustomXYChart c(nullptr);
    c.SetGridDx(-4);
    EXPECT_EQ(c.GridDx(), 0);
    c.SetGridDx(-2);
    EXPECT_EQ(c.GridDx(), -2);
    c.SetF3DRim(40);
    EXPECT_EQ(c.ShadowWidth(), 32);
    EXPECT_EQ(c.DataBitmap()->Width(), 280 - 50 - 10 - 32 + 1);
}

// Form streams leave out properties that have their default value, so the constructor itself must
// set these margins, or a loaded chart would differ from the saved one. Choosing a layout with a
// right-hand axis then widens the right margin from 10 to 50 to make room for it.
TEST(XYChartZoom, ConstructorKeepsTheStreamDefaultsOfTheMarginsAndLaysOutTheAxes) {
    TCustomXYChart c(nullptr);
    EXPECT_EQ(c.LRim(), 50);
    EXPECT_EQ(c.RRim(), 10);
    EXPECT_EQ(c.TRim(), 16);
    EXPECT_EQ(c.BRim(), 32);
    EXPECT_EQ(c.CaptionPosY(), -15);
    EXPECT_TRUE(c.GetScalePropsX1()->Visible());
    EXPECT_TRUE(c.GetScalePropsY1()->Visible());
    EXPECT_FALSE(c.GetScalePropsX2()->Visible());
    c.SetStdLayout(rcl_X1Bottom_Y2Both);
    EXPECT_EQ(c.RRim(), 50);
    EXPECT_TRUE(c.GetScalePropsY2()->Visible());
    EXPECT_EQ(static_cast<TScalePropsVert*>(c.GetScalePropsY2())->ScaleLocation(), slRight);
}

// During loading the properties arrive one by one, so the log setting is accepted unchecked
// against a range that may not be final. EndLoading judges the two together and turns the
// logarithm off, because 0..1 includes 0.
TEST(XYChartLoading, AChartReadFromAFormKeepsTheOtherDefaultsAndRefusesALogAxisOnZero) {
    TForm form(nullptr);
    form.BeginLoading();
    TXYChart* chart = new TXYChart(&form);
    chart->SetLRim(70);
    chart->GetScalePropsY1()->SetLogAx(true);  // stored while loading, on the default range 0..1
    EXPECT_TRUE(chart->GetScalePropsY1()->Logarithmic());
    form.EndLoading();
    EXPECT_EQ(chart->LRim(), 70);
    EXPECT_EQ(chart->RRim(), 10);
    EXPECT_EQ(chart->TRim(), 16);
    EXPECT_EQ(chart->BRim(), 32);
    EXPECT_FALSE(chart->GetScalePropsY1()->Logarithmic()) << "no logarithm of 0";
    int px = 0, py = 0;
    chart->R2M(1, 0.5, 0.5, px, py);
    // The middle of the range falls halfway between the frame's rows, 16 and 200 - 32 = 168, which
    // is row 92.
    EXPECT_EQ(py, (200 - 32 + 16) / 2) << "a usable linear map";
}

}  // namespace
