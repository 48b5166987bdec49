#include "gauges/GvRect.h"

#include "platform/runtime/Published.h"

namespace {

// Beside the class's own out-of-line code (Assign), so that every program that makes one has its list.
const bool kRectPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TGvRect, TPersistent>("TGvRect")
        .Integer("Left", &TGvRect::Left, &TGvRect::SetLeft, 0)
        .Integer("Top", &TGvRect::Top, &TGvRect::SetTop, 0)
        .Integer("Width", &TGvRect::Width, &TGvRect::SetWidth, 0)
        .Integer("Height", &TGvRect::Height, &TGvRect::SetHeight, 0);
    return true;
});

}  // namespace

void TGvRect::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    Changed();
}

void TGvRect::Assign(TPersistent* Source) {
    AssignFrom<TGvRect>(Source, [this](TGvRect& s) { SetBounds(s.Left(), s.Top(), s.Width(), s.Height()); });
}
