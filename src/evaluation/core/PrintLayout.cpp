/*
 * Computes where things go on a printed page and reduces curves to short paths, without drawing.
 * FrameOf turns the page size into the graph frame, and ReportScalesOf adds the pixels per unit on
 * both axes. A curve then passes through two steps: PrintedCurveControls maps samples to pixel
 * control points, and PrintedCurvePath walks the spline through them, handing its points to
 * CurveThinning, which decides whether each one is added, extends the last line or is dropped.
 * CoveredFromRow supplies the row below which that thinning may flatten the curve. The axis
 * divisions, pen width and labels are independent calculations.
 */
#include "evaluation/core/PrintLayout.h"

#include <algorithm>
#include <cctype>

#include "evaluation/core/AnalogTrace.h"
#include "evaluation/core/GraphLayout.h"
#include "platform/runtime/Numbers.h"

namespace evaluation {
namespace {

// A zero or negative range still gives one division, so no axis divides by zero.
ReportDivisions Divide(long long range, long long count, double pixels, bool wholeStep) {
    // The count is settled first because both step and size divide by it. With wholeStep the
    // division is between integers and drops the remainder: a range of 160 in 10 divisions gives a
    // step of 16, and a range of 165 in 10 also gives 16.
    ReportDivisions d;
    d.count = static_cast<int>(std::clamp(count, 1LL, 1'000'000LL));
    d.step = wholeStep ? static_cast<double>(range / d.count) : static_cast<double>(range) / d.count;
    d.size = pixels / d.count;
    return d;
}

bool WithinAPixel(TPoint a, TPoint b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

// c carries on the line from a through b in the same direction (or repeats b).
bool CarriesOn(TPoint a, TPoint b, TPoint c) {
    // The differences are widened to 64 bits before they are multiplied, since products of pixel
    // distances can exceed an int. A zero cross product means the two moves are parallel, and a
    // dot product of at least zero rules out a turn back; a repeated point makes both zero and
    // passes.
    const long long ux = static_cast<long long>(b.x) - a.x, uy = static_cast<long long>(b.y) - a.y;
    const long long vx = static_cast<long long>(c.x) - b.x, vy = static_cast<long long>(c.y) - b.y;
    return ux * vy == uy * vx && ux * vx + uy * vy >= 0;
}

// The printed path taking the spline's points one by one.
class CurveThinning {
public:
    // std::clamp needs its lower bound not to exceed its upper one, so a rectangle with right
    // before left, or bottom above top, is collapsed onto its left or top edge. The path belongs
    // to the caller and must outlive this object.
    CurveThinning(const TRect& limits, int coveredFrom, std::vector<TPoint>& path)
        : left_(limits.Left), right_(std::max(limits.Left, limits.Right)), top_(limits.Top),
          bottom_(std::max(limits.Top, limits.Bottom)), coveredFrom_(coveredFrom), path_(path) {
        path_.clear();
    }

    // The tests run in order of how much they drop: a covered stretch only moves its end, a point
    // close to the last drawn one is held back, and the rest goes to Draw. Closeness is measured
    // from the last drawn point, not the last one received, so slow drift adds up: from x 10, 11
    // is left out and 12 is drawn.
    void Take(PixelPoint p) {
        const TPoint held{std::clamp(p.x, left_, right_), std::clamp(p.y, top_, bottom_)};
        // A held-back point matters only while it is the latest one; any point taken after it
        // makes it obsolete, and Finish draws it only if this flag is still set.
        lastLeftOut_ = false;
        if (drawn_ >= 2 && Covered(held) && UnderTheEdge()) {
            back_ = path_.back() = held;
        } else if (drawn_ > 0 && WithinAPixel(back_, held)) {
            leftOut_ = held;
            lastLeftOut_ = true;
        } else {
            Draw(held);
        }
    }

    // Whether a segment whose control points lie no higher than `topRow` only moves
    // the end of the stretch under the frame's edge that the path is on: the path's
    // last two points are covered (so the edge is within the limits), and so is every
    // point of the segment, a weighted mean of rows from topRow down (which may
    // truncate to the row above it).
    bool SegmentStaysUnder(int topRow) const { return drawn_ >= 2 && topRow > coveredFrom_ && UnderTheEdge(); }
    // Such a segment, by where it ends.
    void TakeSegmentEnd(PixelPoint end) {
        // Both last points were covered before this call and the new end is too, so the path stays
        // in its covered state and the next segment can be tested the same way.
        back_ = path_.back() = TPoint{std::clamp(end.x, left_, right_), std::clamp(end.y, top_, bottom_)};
        lastLeftOut_ = false;
    }

    // The curve's last point is drawn, however near the one before it.
    void Finish() {
        if (lastLeftOut_) Draw(leftOut_);
    }

private:
    bool Covered(TPoint p) const { return p.y >= coveredFrom_; }
    bool UnderTheEdge() const { return Covered(back_) && Covered(before_); }

    void Draw(TPoint held) {
        // Extending moves the end and leaves before_ at the start of the line, so (0,0), (5,0),
        // (10,0) stays two points. before_ is meaningful only from the second drawn point on,
        // which is why drawn_ is checked first.
        if (drawn_ >= 2 && CarriesOn(before_, back_, held)) {
            back_ = path_.back() = held;
            return;
        }
        path_.push_back(held);
        before_ = back_;
        back_ = held;
        ++drawn_;
    }

    const int left_, right_, top_, bottom_, coveredFrom_;
    std::vector<TPoint>& path_;
    std::size_t drawn_ = 0;
    TPoint before_{}, back_{};  // the path's last two points
    TPoint leftOut_{};
    bool lastLeftOut_ = false;
};

}  // namespace

ReportScales ReportScalesOf(double w, double h, int hpMin, int hpMax, int xMin, int xMax, int framePenWidth) {
    ReportScales s;
    s.frame = FrameOf(w, h);
    s.pageWidth = w;
    // The limits are subtracted as doubles, so extreme int values cannot overflow, and the floor
    // of 1.0 also catches a maximum below the minimum.
    s.powerScale = s.frame.height / std::max(1.0, static_cast<double>(hpMax) - hpMin);
    s.xScale = s.frame.width / std::max(1.0, static_cast<double>(xMax) - xMin);
    s.xMin = xMin;
    s.framePenWidth = framePenWidth;
    return s;
}

int PrintedCurveControls(std::span<const double> curve, std::span<const double> speed, ShownSamples shown,
                         double along, int hpMin, const ReportScales& scales, SplinePoint* controls) {
    // The shortest of the three lengths bounds the loop, so neither curve is read past its end.
    const int end = std::min({shown.end, static_cast<int>(curve.size()), static_cast<int>(speed.size())});
    if (shown.first < 0 || shown.first >= end) return 0;
    const PageFrame& f = scales.frame;
    const double yMin = hpMin, powerScale = scales.powerScale, xMin = scales.xMin, xScale = scales.xScale;
    const int lowest = TruncToInt(f.bottom), leftmost = TruncToInt(f.left);
    int n = 0;
    for (int i = shown.first; i < end; ++i, ++n) {
        const std::size_t k = static_cast<std::size_t>(i);
        // Rows grow downwards, so a larger value gives a smaller y: with the bottom at 600, a
        // minimum of 0 and 4 pixels per unit, a value of 50 lands on row 400. Only the bottom is
        // held here, and only the left edge for x; the top and right are held later by the limits
        // of PrintedCurvePath.
        const int y = std::min(TruncToInt(f.bottom - (curve[k] - yMin) * powerScale), lowest);
        const int x = std::max(TruncToInt((along * speed[k] - xMin) * xScale + f.left), leftmost);
        controls[n] = {x, y};
    }
    // The early return above guarantees at least one sample, so n - 1 is a valid index.
    for (int k = 0; k < 3; ++k) controls[n + k] = controls[n - 1];
    return n;
}

int CoveredFromRow(int bottom, int framePenWidth, int curvePenWidth) {
    // A curve pen of 0 or less counts as one pixel wide. With the bottom at 600, a frame pen of 10
    // and a curve pen of 3, the covered rows start at 600 - 7 / 2 = 597.
    const int curve = std::max(1, curvePenWidth);
    if (framePenWidth < curve) return bottom + 1;
    return bottom - (framePenWidth - curve) / 2;
}

void PrintedCurvePath(std::span<const SplinePoint> controls, int segments, const TRect& limits, int coveredFrom,
                      std::vector<TPoint>& path) {
    // Constructing the thinning clears the path, so it must come before the early return for the
    // path to be empty when there are no segments.
    CurveThinning thinning(limits, coveredFrom, path);
    if (controls.empty() || segments <= 0) return;
    SplineSegments<SplinePoint> walk(controls);
    thinning.Take(walk.Start());
    for (int i = 0; i < segments; ++i) {
        if (i > 0) walk.Advance();
        // Only the end of a wholly covered segment matters, so its points in between are never
        // computed.
        if (thinning.SegmentStaysUnder(walk.TopRow())) {
            thinning.TakeSegmentEnd(walk.At(walk.Steps() - 1));
            continue;
        }
        // Start has already supplied the curve's first point, so the first segment begins at step
        // 1 and the later ones at step 0.
        for (int step = i == 0 ? 1 : 0; step < walk.Steps(); ++step) thinning.Take(walk.At(step));
    }
    thinning.Finish();
}

PageFrame FrameOf(double w, double h) {
    // A page of 2400 by 3000 gives left 200, right 2280, top 500 and bottom 1800, so the frame is
    // 2080 wide and 1300 high.
    PageFrame f;
    f.left = w / 12;
    f.right = w - w / 20;
    f.top = h / 6;
    f.bottom = 3 * (h / 5);
    f.width = f.right - f.left;
    f.height = f.bottom - f.top;
    f.unit = h / 167;
    return f;
}

ReportDivisions ReportPowerDivisions(int min, int max, double frameHeight) {
    // Each band divides by its own target step to keep the count moderate. A span of 160 takes 160
    // / 15 = 10 divisions, and Divide then makes the step 16, so the final step can differ from
    // the target.
    const long long p = WideSpan(min, max);
    long long n;
    if (p >= 300) n = p / 30;
    else if (p >= 250) n = p / 25;
    else if (p >= 200) n = p / 20;
    else if (p >= 151) n = p / 15;
    else if (p >= 51) n = p / 10;
    else if (p >= 30) n = p / 5;
    else if (p >= 20) n = p / 2;
    else n = p;
    return Divide(p, n, frameHeight, true);
}

ReportDivisions ReportSpeedDivisions(int min, int max, double frameWidth) {
    const long long s = WideSpan(min, max);
    const long long n = s >= 250 ? s / 25 : s >= 200 ? s / 20 : s / 10;
    return Divide(s, n, frameWidth, true);
}

ReportDivisions ReportRpmDivisions(int min, int max, double frameWidth) {
    const long long q = WideSpan(min, max);
    // Finer steps are tried while there are too few divisions: a span of 6000 goes from 6 to 12
    // divisions of 500, and 2500 goes from 2 to 5 to 10 divisions of 250.
    long long n = q / 1000;
    if (n < 8) n = q / 500;
    if (n < 6) n = q / 250;
    return Divide(q, n, frameWidth, false);
}

int LeadingWhole(const std::string& text) {
    std::size_t k = 0;
    while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
    long long value = 0;
    // Digits stop being read once the value reaches 1'000'000'000, so it stays below ten thousand
    // million and fits a long long; the cap afterwards brings it into int range for either sign.
    // The unsigned char casts are needed because the ctype functions are undefined for negative
    // char values.
    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])) && value < 1'000'000'000)
        value = value * 10 + (text[k++] - '0');
    value = std::min<long long>(value, 2147483647LL);
    return static_cast<int>(negative ? -value : value);
}

int FramePenWidth(const std::string& lineWidthText) {
    // Doubling in 64 bits cannot overflow. A text of "4" gives 8, while "1" or a text without a
    // number gives the minimum of 5.
    const long long doubled = 2LL * LeadingWhole(lineWidthText);
    return static_cast<int>(std::clamp(doubled, 5LL, 1000LL));
}

const char* StandardName(int word) {
    switch (word) {
        case 1: return "SAE J1349 corr.f.";
        case 2: return "DIN corr.f.";
        case 3: return "ECE corr.f.";
        case 4: return "ISO 1585 corr.f.";
        default: return "STP corr.f.";
    }
}

std::string FooterText(const std::string& company, const std::string& telephone, bool prendaSeries) {
    return "Measured by " + company + " tel." + telephone + " on the Vandor " + (prendaSeries ? "Prenda" : "Orvik") +
           " zovi.";
}

std::vector<LevelText> AnalogPrintRightLabels(bool power, int hpMax, bool kw, bool mph) {
    std::vector<LevelText> labels;
    if (power) {
        // The fifth is a whole number, so the lowest step absorbs the remainder: 203 gives 203,
        // 163, 123, 83 and 43, then 0.
        const int s = hpMax / 5;
        for (int k = 0; k < 5; ++k) labels.push_back({10.0 - 2 * k, std::to_string(hpMax - k * s)});
        labels.push_back({0.0, "0"});
        labels.push_back({5.0, kw ? "Kw" : "Hp"});
    } else {
        for (int m = 10; m >= 0; --m) labels.push_back({static_cast<double>(m), std::to_string(m * kSpeedPerGridLevel)});
        // Half a row below the middle, where the speed unit stands (the left scale's
        // caption stands half a row above it).
        labels.push_back({4.5, mph ? "Mph" : "Kph"});
    }
    return labels;
}

}  // namespace evaluation
