#pragma once
// Our own rasterisers for the screen images, with the platform's pixel rules:
// a line leaves out its end pixel, rectangles cover Left..Right-1, polygons fill the
// pixels whose centre (the integer point) lies inside, left edges included and right
// edges excluded. Everything writes 32-bit pixels through a raster operation and
// stays inside the clip rectangle.
#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graphics/RasterOps.h"
#include "platform/runtime/Types.h"

namespace fw::detail {

// A view on the pixels of an RGB32 image with the clip rectangle (device pixels,
// already inside the image).
struct PixelBuffer {
    std::uint32_t* bits = nullptr;
    int stride = 0;  // pixels per row
    int width = 0;
    int height = 0;
    TRect clip;

    std::uint32_t* Row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * stride; }
};

// How pixels are painted: a colour and the operation with the destination.
struct Ink {
    std::uint32_t color = 0xFF000000u;
    std::uint8_t rop = 0xF0;  // ternary index; 0xF0 = paint the colour
    bool Copies() const { return rop == 0xF0; }
};

// Sets `count` pixels to the colour, four to a store: a plain loop stores one pixel
// at a time, and a picture's background has hundreds of thousands.
inline void FillPixels(std::uint32_t* pixels, int count, std::uint32_t color) {
    const std::uint32_t four[4] = {color, color, color, color};
    int i = 0;
    for (; i + 4 <= count; i += 4) std::memcpy(pixels + i, four, sizeof four);
    for (; i < count; ++i) pixels[i] = color;
}

// Paints x0..x1-1 of row y, clipped.
inline void FillSpan(const PixelBuffer& buf, int y, int x0, int x1, const Ink& ink) {
    if (y < buf.clip.Top || y >= buf.clip.Bottom) return;
    x0 = std::max(x0, buf.clip.Left);
    x1 = std::min(x1, buf.clip.Right);
    if (x0 >= x1) return;
    std::uint32_t* row = buf.Row(y);
    if (ink.Copies()) FillPixels(row + x0, x1 - x0, ink.color);
    else PatternRow(ink.rop)(row + x0, x1 - x0, ink.color);
}

// Paints one pixel, clipped.
inline void Plot(const PixelBuffer& buf, int x, int y, const Ink& ink) {
    if (x < buf.clip.Left || x >= buf.clip.Right || y < buf.clip.Top || y >= buf.clip.Bottom)
        return;
    std::uint32_t* px = buf.Row(y) + x;
    if (ink.Copies()) *px = ink.color;
    else PatternRow(ink.rop)(px, 1, ink.color);
}

// Rows of pixel intervals [x0, x1) that make up a figure; adding overlapping
// intervals and then normalising paints every pixel once (which matters for XOR).
// The intervals of all rows share one list, ordered by row and then x once normalised.
class SpanSet {
public:
    struct Span {
        int y;
        int x0;
        int x1;
    };
    void Add(int y, int x0, int x1);
    // Empties the set; it keeps its blocks, so a set used again and again allocates
    // only when it holds more than ever before.
    void Clear() { spans_.clear(); }
    // Adds the pixel (x, y); a pixel next to the last one added on its row widens it.
    void AddPixel(int y, int x) {
        if (!spans_.empty()) {
            Span& last = spans_.back();
            if (last.y == y && x == last.x1) {
                ++last.x1;
                return;
            }
            if (last.y == y && x + 1 == last.x0) {
                last.x0 = x;
                return;
            }
        }
        spans_.push_back({y, x, x + 1});
    }
    // Sorts and merges each row.
    void Normalize();
    // Removes the pixels of other (both normalised).
    void Subtract(const SpanSet& other);
    void Paint(const PixelBuffer& buf, const Ink& ink) const;
    // Bounding box of the pixels (empty rectangle when there are none).
    TRect Bounds() const;
    // Calls visit(y, x0, x1) for each interval, row by row once normalised.
    template <class Visit>
    void ForEachSpan(Visit visit) const {
        for (const Span& s : spans_) visit(s.y, s.x0, s.x1);
    }

private:
    // Sorts the spans row by row, left to right within a row.
    void SortIntoRows();

    std::vector<Span> spans_;
    // Work space of the sort and the subtraction, kept with the set.
    std::vector<Span> scratch_;
    std::vector<std::uint32_t> rowStart_;
    std::vector<std::uint32_t> next_;
};

// Dash pattern of a 1-pixel pen: lengths of alternating on and off runs, and where
// the pattern stands (kept across connected segments).
struct DashPattern {
    const int* runs = nullptr;  // nullptr: solid
    int count = 0;
    int position = 0;
    // True when the next pixel is "on"; advances by one pixel.
    bool Step();
    // True when the pixel `ahead` pixels after the next one is "on"; moves nothing.
    bool OnAhead(std::int64_t ahead) const;
    // Moves on by n pixels.
    void Advance(std::int64_t n);
};
DashPattern DashPatternFor(int penStyle);  // TPenStyle value

// The pixels of a 1-pixel line from (x0, y0) towards (x1, y1), the end pixel left
// out, in drawing order. visit(x, y, i) is called for each pixel that lies within
// box, i being the pixel's place along the line (0 for the first). Only the columns
// (or rows) of the box are walked, so a line reaching far beyond it costs no more
// than one across it; the pixels are those of a walk from the start.
template <typename Visit>
void WalkLine(int x0, int y0, int x1, int y1, const TRect& box, Visit&& visit) {
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Along the major axis one pixel per step; the minor coordinate rounds the exact
    // line to the nearest pixel.
    const std::int64_t major0 = xMajor ? x0 : y0;
    const std::int64_t minor0 = xMajor ? y0 : x0;
    const std::int64_t dMajor = xMajor ? dx : dy;
    const std::int64_t dMinor = xMajor ? dy : dx;
    const std::int64_t aMajor = dMajor < 0 ? -dMajor : dMajor;
    const std::int64_t aMinor = dMinor < 0 ? -dMinor : dMinor;
    const int sMajor = dMajor < 0 ? -1 : 1;
    const int sMinor = dMinor < 0 ? -1 : 1;
    const std::int64_t lo = xMajor ? box.Left : box.Top;
    const std::int64_t hi = xMajor ? box.Right : box.Bottom;  // exclusive
    const std::int64_t minorLo = xMajor ? box.Top : box.Left;
    const std::int64_t minorHi = xMajor ? box.Bottom : box.Right;
    // Steps whose major coordinate lies within [lo, hi).
    std::int64_t first = sMajor > 0 ? lo - major0 : major0 - hi + 1;
    std::int64_t last = sMajor > 0 ? hi - major0 : major0 - lo + 1;  // exclusive
    if (first < 0) first = 0;
    if (last > aMajor) last = aMajor;
    if (first >= last) return;
    // err = aMajor + 2 * aMinor * i, less the whole steps of 2 * aMajor already taken.
    // (A line starting on the box, the common case, has taken none.)
    std::int64_t taken = 0, err = aMajor;
    if (first > 0) {
        const __int128 total = static_cast<__int128>(aMajor) + static_cast<__int128>(2 * aMinor) * first;
        taken = static_cast<std::int64_t>(total / (2 * aMajor));
        err = static_cast<std::int64_t>(total - static_cast<__int128>(taken) * (2 * aMajor));
    }
    std::int64_t minor = minor0 + sMinor * taken;
    for (std::int64_t i = first; i < last; ++i) {
        if (minor >= minorLo && minor < minorHi) {
            const int major = static_cast<int>(major0 + sMajor * i);
            if (xMajor) visit(major, static_cast<int>(minor), i);
            else visit(static_cast<int>(minor), major, i);
        }
        err += 2 * aMinor;
        while (err >= 2 * aMajor && aMinor != 0) {
            err -= 2 * aMajor;
            minor += sMinor;
        }
    }
}

// How far beyond the box a wide line is followed before it is cut: far enough that
// lines of ordinary figures are never cut, near enough for exact doubles.
constexpr double kWideLineReach = 16384.0;

// Cuts the segment a-b to the part within box grown by margin (Liang-Barsky, in
// doubles); false when no part of it lies there.
inline bool CutSegment(double& ax, double& ay, double& bx, double& by, const TRect& box, double margin) {
    const double dx = bx - ax, dy = by - ay;
    double t0 = 0, t1 = 1;
    const auto edge = [&](double p, double q) {  // p * t <= q
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!edge(-dx, ax - (box.Left - margin)) || !edge(dx, (box.Right + margin) - ax) ||
        !edge(-dy, ay - (box.Top - margin)) || !edge(dy, (box.Bottom + margin) - ay))
        return false;
    const double x0 = ax, y0 = ay;
    if (t1 < 1) bx = x0 + t1 * dx, by = y0 + t1 * dy;
    if (t0 > 0) ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    return true;
}

// The pixels of a wide line (round ends) of the given width from p0 to p1 within
// box, one interval [x0, x1) per row, top to bottom: every pixel whose centre lies
// within width/2 of the segment (for even widths the pixel grid is taken half a pixel
// off, so the line is exactly width pixels thick). row(y, x0, x1) is called for each
// row of the box the line crosses; x0 and x1 lie at most a pixel or two outside the
// box. A line reaching far beyond the box is cut first (its cut ends lie too far out
// for their caps to reach the box), so its cost is that of the box.
template <typename Row>
void WideSegmentRows(TPoint p0, TPoint p1, int width, const TRect& box, Row&& row) {
    const double r = width / 2.0;
    const double r2 = r * r;
    // Pixel (x, y) is sampled at (x + off, y + off): for even widths that puts the
    // pixel centres half a pixel off the line, so exactly `width` rows or columns
    // fall within reach of a straight line.
    const double off = (width % 2 == 0) ? 0.5 : 0.0;
    double ax = p0.x, ay = p0.y, bx = p1.x, by = p1.y;
    const double margin = r + kWideLineReach;
    const auto within = [&](double x, double y) {
        return x >= box.Left - margin && x <= box.Right + margin && y >= box.Top - margin && y <= box.Bottom + margin;
    };
    if (!(within(ax, ay) && within(bx, by)) && !CutSegment(ax, ay, bx, by, box, margin)) return;
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2);
    // Along the row at height sy, the band |cross| <= r * len is dy * x in
    // [crossLo, crossHi] + (sy - ay) * dx, and 0 <= dot <= len2 is dx * x in
    // [ax * dx - (sy - ay) * dy, ... + len2]: two linear ranges in x.
    const bool vertical = std::fabs(dy) < 1e-12;  // the band does not depend on x
    const bool flat = std::fabs(dx) < 1e-12;      // the segment's extent does not
    const double invDy = vertical ? 0 : 1 / dy;
    const double invDx = flat ? 0 : 1 / dx;
    const double rowsFrom = std::floor(std::min(ay, by) - r - off) - 1;
    const double rowsTo = std::ceil(std::max(ay, by) + r - off) + 1;
    const int yTop = static_cast<int>(std::max(rowsFrom, static_cast<double>(box.Top)));
    const int yBottom = static_cast<int>(std::min(rowsTo, static_cast<double>(box.Bottom) - 1));
    // Columns are held to just outside the box (they are painted clipped).
    const double xLo = box.Left - 2.0, xHi = box.Right + 2.0;
    for (int y = yTop; y <= yBottom; ++y) {
        const double sy = y + off;
        double lo = 1e18, hi = -1e18;
        // The round ends: discs of radius r round both end points.
        const auto disc = [&](double cx, double cy) {
            const double h2 = r2 - (sy - cy) * (sy - cy);
            if (h2 < 0) return;
            const double h = std::sqrt(h2);
            lo = std::min(lo, cx - h);
            hi = std::max(hi, cx + h);
        };
        disc(ax, ay);
        disc(bx, by);
        if (len2 > 0) {
            double bandLo = -1e18, bandHi = 1e18;
            const double base = (sy - ay) * dx;  // cross = dy * (x - ax) - base
            if (vertical) {
                if (std::fabs(base) > r * len) bandLo = 1e18, bandHi = -1e18;
            } else {
                double a = ax + (base - r * len) * invDy;
                double b = ax + (base + r * len) * invDy;
                if (a > b) std::swap(a, b);
                bandLo = a;
                bandHi = b;
            }
            double alongLo = -1e18, alongHi = 1e18;
            const double shift = (sy - ay) * dy;  // dot = dx * (x - ax) + shift
            if (flat) {
                if (shift < 0 || shift > len2) alongLo = 1e18, alongHi = -1e18;
            } else {
                double a = ax - shift * invDx;
                double b = ax + (len2 - shift) * invDx;
                if (a > b) std::swap(a, b);
                alongLo = a;
                alongHi = b;
            }
            const double sLo = std::max(bandLo, alongLo);
            const double sHi = std::min(bandHi, alongHi);
            if (sLo <= sHi) {
                lo = std::min(lo, sLo);
                hi = std::max(hi, sHi);
            }
        }
        if (lo > hi || hi < xLo || lo > xHi) continue;
        const int x0 = static_cast<int>(std::ceil(std::max(lo, xLo) - off - 1e-9));
        const int x1 = static_cast<int>(std::floor(std::min(hi, xHi) - off + 1e-9)) + 1;
        if (x0 < x1) row(y, x0, x1);
    }
}

inline void AddWideSegment(SpanSet& spans, TPoint p0, TPoint p1, int width, const TRect& box) {
    WideSegmentRows(p0, p1, width, box, [&](int y, int x0, int x1) { spans.Add(y, x0, x1); });
}

// Adds the interior pixels of a polygon by the alternate (even-odd) or winding rule
// that lie within box.
void AddPolygonFill(SpanSet& spans, const TPoint* points, int count, bool winding, const TRect& box);

}  // namespace fw::detail
