#pragma once
// A rectangle kept as position and size; a change of any part is reported once.
#include "gauges/GvPersistent.h"
#include "platform/runtime/Types.h"

class TGvRect : public TGvPersistent {
public:
    int Left() const { return left_; }
    void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
    int Top() const { return top_; }
    void SetTop(int value) { SetBounds(left_, value, width_, height_); }
    int Width() const { return width_; }
    void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
    int Height() const { return height_; }
    void SetHeight(int value) { SetBounds(left_, top_, width_, value); }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    // (Left, Top, Left + Width, Top + Height).
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

    void Assign(TPersistent* Source) override;

private:
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
};
