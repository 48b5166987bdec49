// The printed pages' arithmetic: the report's division tables (zero and tiny ranges
// included), the frame's pen width from the line-width text, the standard names, the
// owner footer and the analog printout's right labels; the path a curve is printed
// along, against the whole spline thinned point by point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "evaluation/core/GraphLayout.h"
#include "evaluation/core/PrintLayout.h"

namespace evaluation {
namespace {

TEST(PrintLayout, DivisionTablesOfTheReportAxes) {
    struct Case {
        const char* axis;
        int min, max;
        int count;
        double step;
    };
    const Case cases[] = {
        {"power", 0, 150, 15, 10},   {"power", 0, 300, 10, 30},  {"power", 0, 260, 10, 26},
        {"power", 0, 220, 11, 20},   {"power", 0, 180, 12, 15},  {"power", 0, 40, 8, 5},
        {"power", 0, 25, 12, 2},     {"power", 0, 7, 7, 1},      {"power", 0, 0, 1, 0},
        {"power", 50, 10, 1, -40},   {"rpm", 0, 15000, 15, 1000}, {"rpm", 1000, 6000, 10, 500},
        {"rpm", 0, 2000, 8, 250},    {"rpm", 0, 100, 1, 100},    {"rpm", 3000, 3000, 1, 0},
        {"speed", 0, 300, 12, 25},   {"speed", 0, 200, 10, 20},  {"speed", 0, 150, 15, 10},
        {"speed", 0, 5, 1, 5},       {"speed", 90, 90, 1, 0},
    };
    for (const Case& c : cases) {
        const std::string axis = c.axis;
        const double pixels = 1000;
        const ReportDivisions d = axis == "power" ? ReportPowerDivisions(c.min, c.max, pixels)
                                  : axis == "rpm" ? ReportRpmDivisions(c.min, c.max, pixels)
                                                  : ReportSpeedDivisions(c.min, c.max, pixels);
        EXPECT_EQ(d.count, c.count) << axis << " " << c.min << ".." << c.max;
        EXPECT_DOUBLE_EQ(d.step, c.step) << axis << " " << c.min << ".." << c.max;
        EXPECT_DOUBLE_EQ(d.size, pixels / c.count) << axis << " " << c.min << ".." << c.max;
    }
    EXPECT_DOUBLE_EQ(ReportRpmDivisions(0, 7000, 700).step, 7000.0 / 14) << "the rpm step keeps its fraction";
}

TEST(PrintLayout, FramePenWidthAndLeadingWholeNumbers) {
    const struct {
        const char* text;
        int whole, frame;
    } cases[] = {{"1", 1, 5}, {"", 0, 5}, {"4", 4, 8}, {"  3mm", 3, 6}, {"-2", -2, 5}, {"x7", 0, 5},
                 {"99999999999999", 2147483647, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(LeadingWhole(c.text), c.whole) << c.text;
        EXPECT_EQ(FramePenWidth(c.text), c.frame) << c.text;
    }
}

TEST(PrintLayout, FrameStandardsFooterAndRightLabels) {
    const PageFrame f = FrameOf(4800, 6680);
    EXPECT_DOUBLE_EQ(f.left, 400);
    EXPECT_DOUBLE_EQ(f.right, 4560);
    EXPECT_DOUBLE_EQ(f.top, 6680.0 / 6);
    EXPECT_DOUBLE_EQ(f.bottom, 3 * (6680.0 / 5));
    EXPECT_DOUBLE_EQ(f.unit, 40);

    const char* names[] = {"STP corr.f.", "SAE J1349 corr.f.", "DIN corr.f.", "ECE corr.f.", "ISO 1585 corr.f.",
                           "STP corr.f."};
    for (int word = 0; word < 6; ++word) EXPECT_STREQ(StandardName(word), names[word]);
    EXPECT_STREQ(StandardName(-1), "STP corr.f.");
    EXPECT_EQ(FooterText("Acme", "555", false), "Measured by Acme tel.555 on the Vandor Orvik zovi.");
    EXPECT_EQ(FooterText("Acme", "555", true), "Measured by Acme tel.555 on the Vandor Prenda zovi.");

    const auto texts = [](const std::vector<LevelText>& labels) {
        std::string all;
        for (const auto& l : labels) all += std::to_string(l.level).substr(0, 4) + ":" + l.text + " ";
        return all;
    };
    EXPECT_EQ(texts(AnalogPrintRightLabels(true, 150, false, false)),
              "10.0:150 8.00:120 6.00:90 4.00:60 2.00:30 0.00:0 5.00:Hp ");
    EXPECT_EQ(texts(AnalogPrintRightLabels(true, 152, true, false)),
              "10.0:152 8.00:122 6.00:92 4.00:62 2.00:32 0.00:0 5.00:Kw ");
    // The speed curve rises a tenth of the frame for 55 units of speed: each grid level
    // is labelled with the speed drawn at it.
    EXPECT_EQ(texts(AnalogPrintRightLabels(false, 150, false, true)),
              "10.0:550 9.00:495 8.00:440 7.00:385 6.00:330 5.00:275 4.00:220 3.00:165 2.00:110 1.00:55 0.00:0 "
              "4.50:Mph ");
    EXPECT_EQ(AnalogPrintRightLabels(true, 0, false, false).front().text, "0") << "no axis, no fault";
}


// The printed path worked out the long way: every point of the spline computed, held
// within the limits and thinned one by one.
std::vector<TPoint> ThinnedWholeSpline(const std::vector<SplinePoint>& controls, int segments, const TRect& limits,
                                       int coveredFrom) {
    std::vector<PixelPoint> pixels;
    for (const SplinePoint& c : controls) pixels.push_back({c.x, c.y});
    const std::vector<PixelPoint> spline = SplineCurve(pixels, segments);
    auto covered = [&](TPoint p) { return p.y >= coveredFrom; };
    auto withinAPixel = [](TPoint a, TPoint b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; };
    auto carriesOn = [](TPoint a, TPoint b, TPoint c) {
        const long long ux = 0LL + b.x - a.x, uy = 0LL + b.y - a.y, vx = 0LL + c.x - b.x, vy = 0LL + c.y - b.y;
        return ux * vy == uy * vx && ux * vx + uy * vy >= 0;
    };
    std::vector<TPoint> points;
    for (std::size_t k = 0; k < spline.size(); ++k) {
        const TPoint held{std::clamp(spline[k].x, limits.Left, limits.Right),
                          std::clamp(spline[k].y, limits.Top, limits.Bottom)};
        const bool last = k + 1 == spline.size();
        const std::size_t n = points.size();
        if (n >= 2 && covered(points[n - 2]) && covered(points[n - 1]) && covered(held)) {
            points.back() = held;
            continue;
        }
        if (n > 0 && !last && withinAPixel(points.back(), held)) continue;
        if (n >= 2 && carriesOn(points[n - 2], points.back(), held)) points.back() = held;
        else points.push_back(held);
    }
    return points;
}

// The controls of a printed curve: the samples and three repeats of the last.
std::vector<SplinePoint> ControlsOf(std::vector<SplinePoint> samples) {
    for (int k = 0; k < 3; ++k) samples.push_back(samples.back());
    return samples;
}

// A run on a 600 dpi page: power rising from the frame's bottom edge (row 7000) to a
// peak and falling back, then rolling out along the edge; x advancing about 2.5
// device pixels a sample, and `below` samples at the edge before and after it.
std::vector<SplinePoint> RunOnThePage(int below, double peak) {
    std::vector<SplinePoint> samples;
    int x = 500;
    for (int k = 0; k < below; ++k, x += 2) samples.push_back({x, 7000});
    for (int k = 0; k <= 900; ++k) {
        x += 2 + k % 2;
        const double t = k / 900.0;
        samples.push_back({x, static_cast<int>(7000 - peak * std::sin(3.14159 * t) * (0.6 + 0.4 * t))});
    }
    for (int k = 0; k < below; ++k, x -= 3) samples.push_back({x, 7000});
    return samples;
}

TEST(PrintLayout, ThePrintedPathIsTheWholeSplineThinnedPointByPoint) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> step(-40, 40);
    std::vector<SplinePoint> walk{{600, 6000}};
    for (int k = 0; k < 700; ++k) walk.push_back({walk.back().x + step(random), walk.back().y + step(random)});
    struct Case {
        const char* name;
        std::vector<SplinePoint> samples;
        TRect limits;
        int coveredFrom;
    };
    const TRect frame(400, 1400, 4700, 7000);
    const Case cases[] = {
        {"a run, the frame's pen no wider than the curve's", RunOnThePage(200, 3000), frame, 7001},
        {"a run rolling out under a wide frame edge", RunOnThePage(300, 3000), frame, 6998},
        {"the edge's rows equal to where cover begins", RunOnThePage(300, 3000), frame, 7000},
        {"a curve wholly below the axis", RunOnThePage(50, -500), frame, 6997},
        {"a curve beyond the frame's top and right", RunOnThePage(100, 9000), TRect(400, 1400, 2000, 7000), 6998},
        {"a random walk about the edge", walk, TRect(400, 5900, 4700, 6000), 5995},
        {"points far beyond the int range's middle",
         {{-1500000000, 7000}, {1500000000, 7000}, {2000000000, -2000000000}, {5, 5}, {6, 7000}}, frame, 6998},
        {"one sample", {{800, 6999}}, frame, 6998},
    };
    for (const Case& c : cases) {
        const std::vector<SplinePoint> controls = ControlsOf(c.samples);
        const int segments = static_cast<int>(c.samples.size());
        std::vector<TPoint> printed{{1, 2}, {3, 4}};  // a path left from another curve
        PrintedCurvePath(controls, segments, c.limits, c.coveredFrom, printed);
        const std::vector<TPoint> expected = ThinnedWholeSpline(controls, segments, c.limits, c.coveredFrom);
        ASSERT_EQ(printed.size(), expected.size()) << c.name;
        EXPECT_TRUE(std::equal(printed.begin(), printed.end(), expected.begin())) << c.name;
        EXPECT_LT(printed.size() * 4, static_cast<std::size_t>(segments) * 6 + 8) << c.name << ": thinned";
    }
    std::vector<TPoint> none{{1, 2}};
    PrintedCurvePath({}, 0, frame, 7001, none);
    EXPECT_TRUE(none.empty());
}


// A run's samples on the page: the x axis from 1000 to 7000 rpm (55 rpm per km/h), the
// power axis from 0 to 300 hp, on a 4800 x 6800 page; samples below the axis or left
// of it held to the frame's edges, the last one repeated three times.
TEST(PrintLayout, ControlPointsOfAPrintedCurve) {
    const ReportScales s = ReportScalesOf(4800, 6800, 0, 300, 1000, 7000, 5);
    EXPECT_DOUBLE_EQ(s.powerScale, s.frame.height / 300);
    EXPECT_DOUBLE_EQ(s.xScale, s.frame.width / 6000);
    const std::vector<double> power{-5, 0, 150, 300, 320};
    const std::vector<double> speed{10, 20, 60, 100, 120};
    std::vector<SplinePoint> controls(power.size() + 3, SplinePoint{-1, -1});
    ASSERT_EQ(PrintedCurveControls(power, speed, ShownSamples{0, 4}, 55.0, 0, s, controls.data()), 4);
    auto column = [&](double v) { return TruncToInt((55.0 * v - 1000) * s.xScale + s.frame.left); };
    auto row = [&](double hp) { return TruncToInt(s.frame.bottom - hp * s.powerScale); };
    EXPECT_EQ(controls[0].x, TruncToInt(s.frame.left)) << "550 rpm is left of the axis's start";
    EXPECT_EQ(controls[0].y, TruncToInt(s.frame.bottom)) << "below the axis";
    EXPECT_EQ(controls[1].x, column(20));
    EXPECT_EQ(controls[1].y, row(0));
    EXPECT_EQ(controls[2].x, column(60));
    EXPECT_EQ(controls[2].y, row(150));
    EXPECT_EQ(controls[3].y, row(300));
    for (int k = 4; k < 7; ++k) EXPECT_EQ(controls[k].x, controls[3].x) << k;
    for (int k = 4; k < 7; ++k) EXPECT_EQ(controls[k].y, controls[3].y) << k;
    ASSERT_EQ(PrintedCurveControls(power, speed, ShownSamples{3, 5}, 55.0, 0, s, controls.data()), 2);
    EXPECT_EQ(controls[1].y, row(320)) << "above the top: the path holds it";
    EXPECT_EQ(PrintedCurveControls(power, speed, ShownSamples{-1, 5}, 55.0, 0, s, controls.data()), 0);
    EXPECT_EQ(PrintedCurveControls(power, speed, ShownSamples{0, 40}, 55.0, 0, s, controls.data()), 5)
        << "no further than the samples there are";
    const ReportScales flat = ReportScalesOf(4800, 6800, 100, 100, 50, 50, 5);
    EXPECT_DOUBLE_EQ(flat.powerScale, flat.frame.height) << "a zero span counts as one unit";
}

}  // namespace
}  // namespace evaluation
