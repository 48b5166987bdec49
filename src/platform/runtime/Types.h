#pragma once
// Points and rectangles in device pixels. A rectangle covers Left..Right-1 and
// Top..Bottom-1: the right and bottom edges lie outside, as the drawing code expects.

// Both have constructors, so that TPoint(x, y) and TRect(l, t, r, b) are written alike
// for every compiler (parenthesised aggregate initialisation is not everywhere yet);
// brace initialisation works as before.
struct TPoint {
    int x = 0;
    int y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int x_, int y_) : x(x_), y(y_) {}
    constexpr bool operator==(const TPoint&) const = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int left, int top, int right, int bottom) : Left(left), Top(top), Right(right), Bottom(bottom) {}
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(TPoint p) const {
        return p.x >= Left && p.x < Right && p.y >= Top && p.y < Bottom;
    }
    constexpr bool operator==(const TRect&) const = default;
};

constexpr TPoint Point(int x, int y) { return {x, y}; }
constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
constexpr TRect Bounds(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}
// A rectangle's width and height as the component libraries name them.
constexpr int WidthOf(const TRect& R) { return R.Right - R.Left; }
constexpr int HeightOf(const TRect& R) { return R.Bottom - R.Top; }
