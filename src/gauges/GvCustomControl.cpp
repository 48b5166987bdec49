/*
 * Composes the face off screen and copies it to the window in a single block, so half-drawn states
 * do not show.
 */
#include "gauges/GvCustomControl.h"

#include "gauges/GvUtils.h"
#include "platform/graphics/Canvas.h"

TGvCustomImageControl::TGvCustomImageControl(TComponent* AOwner)
    : TGvCustomControl(AOwner), bitmap_(std::make_unique<TBitmap>()) {}

TGvCustomImageControl::~TGvCustomImageControl() = default;

// The leading :: picks the free function; without it the name would find this method.
void TGvCustomImageControl::ClearBitmapCanvas() { ::ClearBitmapCanvas(ClientRect(), bitmap_.get(), Color()); }

void TGvCustomImageControl::Paint() {
    const TRect all = Rect(0, 0, Width(), Height());
    Canvas()->CopyRectRop(all, BitmapCanvas(), all, SRCCOPY);
    ++paintCount_;
}
