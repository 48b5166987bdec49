#pragma once
// Our own rasterisers for the screen images, with the platform's pixel rules:
// a line leaves out its end pixel, rectangles cover Left..Right-1, polygons fill the
// pixels whose centre (the integer point) lies inside, left edges included and right
// edges excluded. Everything writes 32-bit pixels through a raster operation and
// stays inside the clip rectangle.
#include <cstdint>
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

// Paints x0..x1-1 of row y, clipped.
void FillSpan(const PixelBuffer& buf, int y, int x0, int x1, const Ink& ink);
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
class SpanSet {
public:
    struct Interval {
        int x0;
        int x1;
    };
    void Add(int y, int x0, int x1);
    // Sorts and merges each row.
    void Normalize();
    // Removes the pixels of other (both normalised).
    void Subtract(const SpanSet& other);
    void Paint(const PixelBuffer& buf, const Ink& ink) const;
    // Bounding box of the pixels (empty rectangle when there are none).
    TRect Bounds() const;
    bool Contains(int x, int y) const;

private:
    std::vector<Interval>* RowOf(int y);
    const std::vector<Interval>* RowOf(int y) const;
    int top_ = 0;
    std::vector<std::vector<Interval>> rows_;
};

// Dash pattern of a 1-pixel pen: lengths of alternating on and off runs, and where
// the pattern stands (kept across connected segments).
struct DashPattern {
    const int* runs = nullptr;  // nullptr: solid
    int count = 0;
    int position = 0;
    // True when the next pixel is "on"; advances by one pixel.
    bool Step();
};
DashPattern DashPatternFor(int penStyle);  // TPenStyle value

// The pixels of a 1-pixel line from (x0, y0) towards (x1, y1), the end pixel left
// out, in drawing order. visit(x, y) is called for each.
template <typename Visit>
void WalkLine(int x0, int y0, int x1, int y1, Visit&& visit) {
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const int adx = dx < 0 ? -dx : dx;
    const int ady = dy < 0 ? -dy : dy;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    if (adx >= ady) {
        // x-major: one pixel per column; y rounds the exact line to the nearest row.
        std::int64_t err = adx;  // 2 * adx * (fraction + 1/2)
        int y = y0;
        for (int i = 0; i < adx; ++i) {
            visit(x0 + i * sx, y);
            err += 2 * static_cast<std::int64_t>(ady);
            while (err >= 2 * static_cast<std::int64_t>(adx) && ady != 0) {
                err -= 2 * static_cast<std::int64_t>(adx);
                y += sy;
            }
        }
    } else {
        std::int64_t err = ady;
        int x = x0;
        for (int i = 0; i < ady; ++i) {
            visit(x, y0 + i * sy);
            err += 2 * static_cast<std::int64_t>(adx);
            while (err >= 2 * static_cast<std::int64_t>(ady) && adx != 0) {
                err -= 2 * static_cast<std::int64_t>(ady);
                x += sx;
            }
        }
    }
}

// Adds the pixels of a wide line (round ends) of the given width from p0 to p1:
// every pixel whose centre lies within width/2 of the segment (for even widths the
// pixel grid is taken half a pixel off, so the line is exactly width pixels thick).
void AddWideSegment(SpanSet& spans, TPoint p0, TPoint p1, int width);

// Adds the interior pixels of a polygon by the alternate (even-odd) or winding rule.
void AddPolygonFill(SpanSet& spans, const TPoint* points, int count, bool winding);

}  // namespace fw::detail
