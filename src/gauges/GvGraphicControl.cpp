/*
 * Composes a windowless control's face in an off-screen bitmap and, for a transparent control,
 * keeps a second bitmap of the background behind it. While the control is transparent, recapture_
 * and csOpaque are switched as a pair: UpdateControlCanvas announces the control's own paint by
 * clearing the one and setting the other, ClearBitmapCanvas reads recapture_ to choose between a
 * fresh capture and the kept copy, and the final block copy puts both back. captureComplete_ tells
 * whether the kept copy may be reused at all.
 */
#include "gauges/GvGraphicControl.h"

#include "gauges/GvUtils.h"
#include "platform/graphics/Canvas.h"

// --- TGvGraphicControl ---

void TGvGraphicControl::UpdateControlBounds() {
    if (AutoSize() && Align() != alClient) AdjustControlSize();
    else UpdateControlCanvas();
}

void TGvGraphicControl::AdjustControlSize() {
    const TRect before = BoundsRect();
    // While loading the bounds are left alone, so the comparison below finds no change and an
    // update is asked for.
    if (!Loading()) SetBounds(Left(), Top(), Width(), Height());
    // A changed size has invalidated the control already.
    if (CompareRect(BoundsRect(), before)) UpdateControlCanvas();
}

void TGvGraphicControl::ShowDesignFrame(TCanvas* ACanvas) {
    if (!Designing()) return;
    ACanvas->Pen()->SetStyle(psDash);
    ACanvas->Pen()->SetColor(clBlack);
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->Rectangle(0, 0, Width(), Height());
}

// --- TGvGraphicImageControl ---

TGvGraphicImageControl::TGvGraphicImageControl(TComponent* AOwner)
    : TGvGraphicControl(AOwner), parentImage_(std::make_unique<TBitmap>()), bitmap_(std::make_unique<TBitmap>()) {}

TGvGraphicImageControl::~TGvGraphicImageControl() = default;

void TGvGraphicImageControl::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    TControlStyle style = ControlStyle();
    if (value) {
        style >> csOpaque;
        parentImage_->SetSize(0, 0);  // whatever was captured before is out of date
        captureComplete_ = false;
        recapture_ = true;
    } else {
        style << csOpaque;
    }
    SetControlStyle(style);
    if (Designing()) Invalidate();
    else UpdateControlCanvas();
}

void TGvGraphicImageControl::UpdateControlCanvas() {
    if (!UpdatesAllowed()) return;
    // Reuse needs a whole capture: after a paint clipped to part of the control, the rest of
    // parentImage_ holds no background yet.
    if (!Designing() && transparent_ && captureComplete_ && Showing()) {
        // Our own change: the captured background is still good, and the parent need
        // not repaint under the control.
        recapture_ = false;
        SetControlStyle(ControlStyle() << csOpaque);
    }
    Repaint();
    // Were the paint skipped (nothing of the control visible), the next paint from
    // outside must still capture.
    if (transparent_) ExpectOutsidePaint();
}

void TGvGraphicImageControl::ExpectOutsidePaint() {
    recapture_ = true;
    SetControlStyle(ControlStyle() >> csOpaque);
}

void TGvGraphicImageControl::Paint() {
    TCanvas* screen = Canvas();
    TCanvas* face = BitmapCanvas();
    screen->Lock();
    face->Lock();
    // A failing copy must not leave either canvas locked, so both are released before the
    // exception travels on.
    try {
        const TRect all = Rect(0, 0, Width(), Height());
        screen->CopyRectRop(all, face, all, SRCCOPY);
    } catch (...) {
        face->Unlock();
        screen->Unlock();
        throw;
    }
    face->Unlock();
    screen->Unlock();
    ++paintCount_;
    if (transparent_) ExpectOutsidePaint();
}

void TGvGraphicImageControl::SizeDrawingBitmap() {
    if (bitmap_->Width() != Width() || bitmap_->Height() != Height()) bitmap_->SetSize(Width(), Height());
}

void TGvGraphicImageControl::ClearBitmapCanvas() {
    SizeDrawingBitmap();
    TCanvas* c = BitmapCanvas();
    c->Brush()->SetStyle(bsSolid);
    if (!transparent_) {
        c->Brush()->SetColor(Color());
        c->FillRect(Rect(0, 0, bitmap_->Width(), bitmap_->Height()));
        return;
    }
    // A copy of the wrong size cannot be laid under the face, so a resize forces a capture even
    // during the control's own update.
    const bool sizeChanged = parentImage_->Width() != Width() || parentImage_->Height() != Height();
    if (recapture_ || sizeChanged) CopyParentImage();
    CopyOverlayImage();
}

void TGvGraphicImageControl::CopyParentImage() {
    if (parentImage_->Width() != Width() || parentImage_->Height() != Height()) {
        parentImage_->SetSize(Width(), Height());
        captureComplete_ = false;
    }
    TCanvas* screen = Canvas();
    const TRect clip = screen->ClipRect();
    // The target point is the clip's own corner: a clip starting at (10, 5) is written at (10, 5),
    // matching its place under the control.
    gv::detail::CopyCanvasPixels(screen, clip, parentImage_.get(), Point(clip.Left, clip.Top));
    // A paint of part of the control captures that part; the widget's own updates
    // reuse the copy only once all of it was captured.
    if (clip.Left <= 0 && clip.Top <= 0 && clip.Right >= Width() && clip.Bottom >= Height()) captureComplete_ = true;
    ++captureCount_;
}

void TGvGraphicImageControl::CopyOverlayImage() {
    const TRect all = Rect(0, 0, bitmap_->Width(), bitmap_->Height());
    BitmapCanvas()->CopyRectRop(all, parentImage_->Canvas(), all, SRCCOPY);
}

void TGvGraphicImageControl::BoundsChanged(const TRect& old) {
    TGvGraphicControl::BoundsChanged(old);
    // Keeps the drawing bitmap at the control's size, which the block copy in Paint relies on.
    SizeDrawingBitmap();
}
