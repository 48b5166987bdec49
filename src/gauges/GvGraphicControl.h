#pragma once
// Bases of the widgets that have no window of their own (dial meter, level bar).
//
// TGvGraphicImageControl draws its whole face into an off-screen drawing bitmap
// (BitmapCanvas) and copies it to its place on the parent in one block, so the
// screen never shows a half-drawn face. A widget's Paint calls ClearBitmapCanvas,
// draws on BitmapCanvas and ends with the inherited Paint (the block copy).
//
// Transparent widgets draw over what their parent (and the controls beneath them)
// painted at their place: a paint that comes from outside (the parent repainted,
// the widget moved) captures that background from the parent's surface; a widget's
// own update reuses the captured copy and declares itself opaque meanwhile, so the
// parent is not repainted underneath and nothing flickers.
#include <memory>

#include "gauges/GvControlBase.h"
#include "platform/graphics/Bitmap.h"

class TGvGraphicControl : public gv::detail::GvControlBase<TGraphicControl> {
public:
    explicit TGvGraphicControl(TComponent* AOwner) : GvControlBase(AOwner) {}

    // With AutoSize (and an alignment other than alClient) lets SetBounds snap the
    // size (AdjustControlSize); otherwise asks for an update.
    virtual void UpdateControlBounds();
    // Re-applies the bounds so that the widget's SetBounds can snap them; asks for
    // an update when they stay as they were.
    virtual void AdjustControlSize();
    // Draws a dashed frame around the control at design time.
    void ShowDesignFrame(TCanvas* ACanvas);
};

class TGvGraphicImageControl : public TGvGraphicControl {
public:
    explicit TGvGraphicImageControl(TComponent* AOwner);
    ~TGvGraphicImageControl() override;

    // The canvas of the drawing bitmap the face is composed on.
    TCanvas* BitmapCanvas() const { return bitmap_->Canvas(); }
    TBitmap* DrawingBitmap() const { return bitmap_.get(); }

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);

    void UpdateControlCanvas() override;

    // Block copies of the face to the screen so far (one per paint).
    int PaintCount() const { return paintCount_; }
    // Times the background under a transparent widget was captured from the parent.
    int CaptureCount() const { return captureCount_; }

protected:
    // The block copy of the drawing bitmap to the control's place. Widgets override
    // Paint to compose their face and call this last.
    void Paint() override;
    // Lays the background on the drawing bitmap: Color, or the captured parent
    // background when transparent.
    virtual void ClearBitmapCanvas();
    // Captures what the parent painted under the control (the canvas's clip area).
    void CopyParentImage();
    // Lays the captured background on the drawing bitmap.
    void CopyOverlayImage();
    void BoundsChanged(const TRect& old) override;

private:
    void SizeDrawingBitmap();
    // Back to "capture at the next paint from outside".
    void ExpectOutsidePaint();

    std::unique_ptr<TBitmap> parentImage_;
    std::unique_ptr<TBitmap> bitmap_;
    bool recapture_ = true;
    bool captureComplete_ = false;  // the whole area under the control was captured
    bool transparent_ = false;
    int paintCount_ = 0;
    int captureCount_ = 0;
};
