/*
 * Gathers the pixels of a figure as half-open row intervals, combines them and paints them through
 * an ink. Intervals arrive in any order, from Add or from AddPolygonFill, which cuts a polygon
 * into them row by row. Normalize then orders and merges them, which Subtract needs of the set it
 * removes and which an operation like XOR needs before Paint. The dash functions work apart from
 * the sets, keeping a position within a repeating pattern of on and off runs.
 */
#include "platform/graphics/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fw::detail {

void SpanSet::Add(int y, int x0, int x1) {
    // Every interval stored here therefore holds at least one pixel.
    if (x0 >= x1) return;
    spans_.push_back({y, x0, x1});
}

namespace {

bool InRowOrder(const SpanSet::Span& a, const SpanSet::Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; }

bool LeftToRight(const SpanSet::Span& a, const SpanSet::Span& b) { return a.x0 < b.x0; }

}  // namespace

// Spans come row by row (a figure) or as a few such runs (dots of a grid, the segments
// of a curve): counted into their rows first, each row then holds only a few to order.
void SpanSet::SortIntoRows() {
    std::vector<Span>& spans = spans_;
    // An empty set counts as sorted and leaves here, so low and high below always point at a span.
    if (std::is_sorted(spans.begin(), spans.end(), InRowOrder)) return;
    const auto [low, high] = std::minmax_element(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    // Widened first, since the distance between two int rows can overflow an int.
    const long long rows = static_cast<long long>(high->y) - low->y + 1;
    // Two spans a million rows apart would need a million counters; with two spans the limit is
    // 4104 rows.
    if (rows > 4 * static_cast<long long>(spans.size()) + 4096) {  // a few spans on rows far apart
        std::sort(spans.begin(), spans.end(), InRowOrder);
        return;
    }
    const int top = low->y;
    // Counts go one slot up, so the running sums give each row's first index. Rows 5, 5, 7 count
    // as 0, 2, 0, 1 and sum to 0, 2, 2, 3: row 7 starts at index 2.
    rowStart_.assign(static_cast<std::size_t>(rows) + 1, 0);
    for (const Span& s : spans) ++rowStart_[static_cast<std::size_t>(s.y - top) + 1];
    for (std::size_t r = 1; r < rowStart_.size(); ++r) rowStart_[r] += rowStart_[r - 1];
    scratch_.resize(spans.size());
    // A separate copy moves on as spans are placed; rowStart_ must stay intact to delimit the rows
    // sorted below.
    next_.assign(rowStart_.begin(), rowStart_.end() - 1);
    for (const Span& s : spans) scratch_[next_[static_cast<std::size_t>(s.y - top)]++] = s;
    for (std::size_t r = 0; r + 1 < rowStart_.size(); ++r) {
        const auto first = scratch_.begin() + rowStart_[r], last = scratch_.begin() + rowStart_[r + 1];
        if (!std::is_sorted(first, last, LeftToRight)) std::sort(first, last, LeftToRight);
    }
    spans.swap(scratch_);  // both blocks stay with the set
}

void SpanSet::Normalize() {
    if (spans_.size() < 2) return;
    SortIntoRows();
    std::size_t out = 0;
    for (std::size_t i = 1; i < spans_.size(); ++i) {
        Span& last = spans_[out];
        // Touching intervals merge too: [2, 5) and [5, 9) become [2, 9). The max keeps the longer
        // end when one lies inside the other.
        if (spans_[i].y == last.y && spans_[i].x0 <= last.x1) last.x1 = std::max(last.x1, spans_[i].x1);
        else spans_[++out] = spans_[i];
    }
    spans_.resize(out + 1);
}

void SpanSet::Subtract(const SpanSet& other) {
    if (spans_.empty() || other.spans_.empty()) return;
    SortIntoRows();  // a figure added row by row is in order already
    std::vector<Span>& kept = scratch_;
    kept.clear();
    kept.reserve(spans_.size());
    const std::vector<Span>& cuts = other.spans_;
    std::size_t rowStart = 0;  // the first cut of the piece's row or a later one
    // A copy, because its left end moves past each cut. Piece [0, 10) with cuts [2, 4) and [6, 8)
    // leaves [0, 2), [4, 6) and [8, 10).
    for (Span piece : spans_) {
        while (rowStart < cuts.size() && cuts[rowStart].y < piece.y) ++rowStart;
        // k runs ahead while rowStart stays, since the next piece of this row may meet the same
        // cuts.
        for (std::size_t k = rowStart; k < cuts.size() && cuts[k].y == piece.y; ++k) {
            const Span& c = cuts[k];
            if (c.x1 <= piece.x0) continue;
            if (c.x0 >= piece.x1) break;  // the cuts of a row lie left to right
            if (c.x0 > piece.x0) kept.push_back({piece.y, piece.x0, c.x0});
            piece.x0 = std::max(piece.x0, c.x1);
            if (piece.x0 >= piece.x1) break;
        }
        if (piece.x0 < piece.x1) kept.push_back(piece);
    }
    spans_.swap(kept);
}

void SpanSet::Paint(const PixelBuffer& buf, const Ink& ink) const {
    for (const Span& s : spans_) FillSpan(buf, s.y, s.x0, s.x1, ink);
}

TRect SpanSet::Bounds() const {
    if (spans_.empty()) return TRect{0, 0, 0, 0};
    TRect box{spans_[0].x0, spans_[0].y, spans_[0].x1, spans_[0].y + 1};
    for (const Span& s : spans_) {
        box.Left = std::min(box.Left, s.x0);
        box.Right = std::max(box.Right, s.x1);
        box.Top = std::min(box.Top, s.y);
        box.Bottom = std::max(box.Bottom, s.y + 1);
    }
    return box;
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
    // Each part is reduced before adding, so the sum stays small. With runs 9, 6, 3, 6, position
    // 20 and ahead 10 give 30 % 24 = 6, inside the first run: on.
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
        // The second value must equal the length of the run array, as OnAhead and Advance read
        // that many entries.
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
    // Left must not exceed Right, which std::clamp requires below.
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
            // A level edge has no single crossing and would divide by zero; its neighbours bound
            // the row.
            if (a.y == b.y) continue;
            const bool down = a.y < b.y;
            const TPoint top = down ? a : b;
            const TPoint bottom = down ? b : a;
            // A corner passed on the way down thus counts once, a topmost one twice and a lowest
            // one not at all, keeping the crossings of a row even in number.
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
            // Two nested outlines running the same way give 1, 2, 1 by winding, all filled; the
            // alternate rule counts 1, 2, 3 and leaves the middle open.
            inside += winding ? crossings[k].direction : 1;
            const bool filled = winding ? inside != 0 : (inside % 2) != 0;
            if (!filled) continue;
            // Pixel x is inside when left <= x < right.
            const int x0 = static_cast<int>(std::clamp(std::ceil(crossings[k].x), xLo, xHi));
            // Crossings at 2.3 and 5.0 give [3, 5). A pair wholly beyond one side clamps to the
            // same edge twice, and Add drops the empty interval.
            const int x1 = static_cast<int>(std::clamp(std::ceil(crossings[k + 1].x), xLo, xHi));
            spans.Add(y, x0, x1);
        }
    }
}

}  // namespace fw::detail
