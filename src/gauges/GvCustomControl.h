#pragma once
// Bases of the widgets with a window of their own (power button): the update
// protocol of the family, and for TGvCustomImageControl an off-screen drawing
// bitmap that Paint copies to the window in one block.
#include <memory>

#include "gauges/GvControlBase.h"
#include "platform/graphics/Bitmap.h"

class TGvCustomControl : public gv::detail::GvControlBase<TCustomControl> {
public:
    explicit TGvCustomControl(TComponent* AOwner) : GvControlBase(AOwner) {}
};

class TGvCustomImageControl : public TGvCustomControl {
public:
    explicit TGvCustomImageControl(TComponent* AOwner);
    ~TGvCustomImageControl() override;

    // The canvas of the drawing bitmap the face is composed on.
    TCanvas* BitmapCanvas() const { return bitmap_->Canvas(); }
    TBitmap* DrawingBitmap() const { return bitmap_.get(); }
    // Block copies of the face to the window so far (one per paint).
    int PaintCount() const { return paintCount_; }

protected:
    // Copies the drawing bitmap to the window. Widgets compose their face first.
    void Paint() override;
    // Sizes the drawing bitmap to the control and fills it with Color.
    virtual void ClearBitmapCanvas();

private:
    std::unique_ptr<TBitmap> bitmap_;
    int paintCount_ = 0;
};
