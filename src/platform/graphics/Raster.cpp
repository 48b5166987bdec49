#include "platform/graphics/Raster.h"

#include <algorithm>
#include <cmath>

namespace fw::detail {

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

}  // namespace

bool DashPattern::Step() {
    const bool on = OnAhead(0);
    Advance(1);
    return on;
}

bool DashPattern::OnAhead(std::int64_t ahead) const {
    if (!runs) return true;
    int total = 0;
    for (int i = 0; i < count; ++i) total += runs[i];
    int at = static_cast<int>((position % total + ahead % total) % total);
    for (int i = 0; i < count; ++i) {
        if (at < runs[i]) return i % 2 == 0;
        at -= runs[i];
    }
    return true;
}

void DashPattern::Advance(std::int64_t n) {
    if (!runs) return;
    int total = 0;
    for (int i = 0; i < count; ++i) total += runs[i];
    position = static_cast<int>((position % total + n % total) % total);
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

void AddPolygonFill(SpanSet& spans, const TPoint* points, int count, bool winding, const TRect& box) {
    if (count < 3) return;
    int yMin = points[0].y, yMax = points[0].y;
    for (int i = 1; i < count; ++i) {
        yMin = std::min(yMin, points[i].y);
        yMax = std::max(yMax, points[i].y);
    }
    // Only the rows and columns of the box: a polygon reaching far beyond it costs
    // no more than the box.
    yMin = std::max(yMin, box.Top);
    yMax = std::min(yMax, box.Bottom);
    const double xLo = box.Left;
    const double xHi = box.Right;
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
            const double x = top.x + (static_cast<double>(y) - top.y) *
                                         (static_cast<double>(bottom.x) - top.x) /
                                         (static_cast<double>(bottom.y) - top.y);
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
            const int x0 = static_cast<int>(std::clamp(std::ceil(crossings[k].x), xLo, xHi));
            const int x1 = static_cast<int>(std::clamp(std::ceil(crossings[k + 1].x), xLo, xHi));
            spans.Add(y, x0, x1);
        }
    }
}

}  // namespace fw::detail
