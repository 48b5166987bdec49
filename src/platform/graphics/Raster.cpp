#include "platform/graphics/Raster.h"

#include <algorithm>
#include <cmath>

namespace fw::detail {

void FillSpan(const PixelBuffer& buf, int y, int x0, int x1, const Ink& ink) {
    if (y < buf.clip.Top || y >= buf.clip.Bottom) return;
    x0 = std::max(x0, buf.clip.Left);
    x1 = std::min(x1, buf.clip.Right);
    if (x0 >= x1) return;
    std::uint32_t* row = buf.Row(y);
    if (ink.Copies()) std::fill(row + x0, row + x1, ink.color);
    else PatternRow(ink.rop)(row + x0, x1 - x0, ink.color);
}

std::vector<SpanSet::Interval>* SpanSet::RowOf(int y) {
    if (rows_.empty()) {
        top_ = y;
        rows_.resize(1);
    } else if (y < top_) {
        rows_.insert(rows_.begin(), static_cast<std::size_t>(top_ - y), {});
        top_ = y;
    } else if (y >= top_ + static_cast<int>(rows_.size())) {
        rows_.resize(static_cast<std::size_t>(y - top_ + 1));
    }
    return &rows_[static_cast<std::size_t>(y - top_)];
}

const std::vector<SpanSet::Interval>* SpanSet::RowOf(int y) const {
    if (y < top_ || y >= top_ + static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<std::size_t>(y - top_)];
}

void SpanSet::Add(int y, int x0, int x1) {
    if (x0 >= x1) return;
    RowOf(y)->push_back({x0, x1});
}

void SpanSet::Normalize() {
    for (auto& row : rows_) {
        if (row.size() < 2) continue;
        std::sort(row.begin(), row.end(), [](const Interval& a, const Interval& b) { return a.x0 < b.x0; });
        std::size_t out = 0;
        for (std::size_t i = 1; i < row.size(); ++i) {
            if (row[i].x0 <= row[out].x1) row[out].x1 = std::max(row[out].x1, row[i].x1);
            else row[++out] = row[i];
        }
        row.resize(out + 1);
    }
}

void SpanSet::Subtract(const SpanSet& other) {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const auto* cut = other.RowOf(top_ + static_cast<int>(r));
        if (!cut || cut->empty()) continue;
        std::vector<Interval> kept;
        for (Interval piece : rows_[r]) {
            for (const Interval& c : *cut) {
                if (c.x1 <= piece.x0 || c.x0 >= piece.x1) continue;
                if (c.x0 > piece.x0) kept.push_back({piece.x0, c.x0});
                piece.x0 = std::max(piece.x0, c.x1);
                if (piece.x0 >= piece.x1) break;
            }
            if (piece.x0 < piece.x1) kept.push_back(piece);
        }
        rows_[r] = std::move(kept);
    }
}

void SpanSet::Paint(const PixelBuffer& buf, const Ink& ink) const {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        for (const Interval& s : rows_[r]) FillSpan(buf, top_ + static_cast<int>(r), s.x0, s.x1, ink);
}

TRect SpanSet::Bounds() const {
    TRect box{0, 0, 0, 0};
    bool any = false;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        for (const Interval& s : rows_[r]) {
            const int y = top_ + static_cast<int>(r);
            if (!any) {
                box = {s.x0, y, s.x1, y + 1};
                any = true;
            } else {
                box.Left = std::min(box.Left, s.x0);
                box.Right = std::max(box.Right, s.x1);
                box.Top = std::min(box.Top, y);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
        }
    }
    return box;
}

bool SpanSet::Contains(int x, int y) const {
    const auto* row = RowOf(y);
    if (!row) return false;
    return std::any_of(row->begin(), row->end(), [x](const Interval& s) { return x >= s.x0 && x < s.x1; });
}

namespace {

// On and off runs of the platform's cosmetic styled pens.
constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};
constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};

struct Range {
    double lo;
    double hi;
    bool Empty() const { return lo > hi; }
};

// x range of the disc of radius r around (cx, cy) on the row at height y.
Range DiscRow(double cx, double cy, double r, double y) {
    const double dy = y - cy;
    const double h2 = r * r - dy * dy;
    if (h2 < 0) return {1, 0};
    const double h = std::sqrt(h2);
    return {cx - h, cx + h};
}

// x range where a * x + b lies within [lo, hi].
Range LinearWithin(double a, double b, double lo, double hi) {
    if (std::fabs(a) < 1e-12) {
        if (b >= lo && b <= hi) return {-1e18, 1e18};
        return {1, 0};
    }
    double x0 = (lo - b) / a;
    double x1 = (hi - b) / a;
    if (x0 > x1) std::swap(x0, x1);
    return {x0, x1};
}

Range Intersect(Range a, Range b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

Range Hull(Range a, Range b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
}

}  // namespace

bool DashPattern::Step() {
    if (!runs) return true;
    int total = 0;
    for (int i = 0; i < count; ++i) total += runs[i];
    int at = position % total;
    position = (position + 1) % total;
    for (int i = 0; i < count; ++i) {
        if (at < runs[i]) return i % 2 == 0;
        at -= runs[i];
    }
    return true;
}

DashPattern DashPatternFor(int penStyle) {
    switch (penStyle) {
        case 1: return {kDash, 2, 0};
        case 2: return {kDot, 2, 0};
        case 3: return {kDashDot, 4, 0};
        case 4: return {kDashDotDot, 6, 0};
        default: return {};
    }
}

void AddWideSegment(SpanSet& spans, TPoint p0, TPoint p1, int width) {
    const double r = width / 2.0;
    // Pixel (x, y) is sampled at (x + off, y + off): for even widths that puts the
    // pixel centres half a pixel off the line, so exactly `width` rows or columns
    // fall within reach of a straight line.
    const double off = (width % 2 == 0) ? 0.5 : 0.0;
    const double ax = p0.x, ay = p0.y, bx = p1.x, by = p1.y;
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2);
    const int yTop = static_cast<int>(std::floor(std::min(ay, by) - r - off)) - 1;
    const int yBottom = static_cast<int>(std::ceil(std::max(ay, by) + r - off)) + 1;
    for (int y = yTop; y <= yBottom; ++y) {
        const double sy = y + off;
        Range row = Hull(DiscRow(ax, ay, r, sy), DiscRow(bx, by, r, sy));
        if (len2 > 0) {
            // Within the band |cross| <= r * len and 0 <= dot <= len2 along the segment.
            const Range band = LinearWithin(dy, -(sy - ay) * dx - ax * dy, -r * len, r * len);
            const Range along = LinearWithin(dx, (sy - ay) * dy - ax * dx, 0, len2);
            row = Hull(row, Intersect(band, along));
        }
        if (row.Empty()) continue;
        const int x0 = static_cast<int>(std::ceil(row.lo - off - 1e-9));
        const int x1 = static_cast<int>(std::floor(row.hi - off + 1e-9)) + 1;
        spans.Add(y, x0, x1);
    }
}

void AddPolygonFill(SpanSet& spans, const TPoint* points, int count, bool winding) {
    if (count < 3) return;
    int yMin = points[0].y, yMax = points[0].y;
    for (int i = 1; i < count; ++i) {
        yMin = std::min(yMin, points[i].y);
        yMax = std::max(yMax, points[i].y);
    }
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int y = yMin; y < yMax; ++y) {
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const TPoint a = points[i];
            const TPoint b = points[(i + 1) % count];
            if (a.y == b.y) continue;
            const bool down = a.y < b.y;
            const TPoint top = down ? a : b;
            const TPoint bottom = down ? b : a;
            if (y < top.y || y >= bottom.y) continue;  // top included, bottom excluded
            const double x = top.x + static_cast<double>(y - top.y) * (bottom.x - top.x) /
                                         static_cast<double>(bottom.y - top.y);
            crossings.push_back({x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int inside = 0;
        for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
            inside += winding ? crossings[k].direction : 1;
            const bool filled = winding ? inside != 0 : (inside % 2) != 0;
            if (!filled) continue;
            // Pixel x is inside when left <= x < right.
            const int x0 = static_cast<int>(std::ceil(crossings[k].x));
            const int x1 = static_cast<int>(std::ceil(crossings[k + 1].x));
            spans.Add(y, x0, x1);
        }
    }
}

}  // namespace fw::detail
