#pragma once
// TGvShapeBtn: a button shaped by a bitmap. The pixels of the bitmap's transparent
// colour lie outside the button; the button takes the bitmap's size. From the shape
// it builds a raised image (up) and a sunken one (down), each with a two-pixel bevel
// that follows the shape's outline, and a mask for hit testing: only a press on the
// shape itself counts, and OnClick fires when it is released on the shape.
//
// The two bevelled images are stored with the form ("BitmapData": the up image, then
// the down image, each as a BMP stream), so that loading does not rebuild them.
#include <memory>

#include "gauges/GvAccelerator.h"
#include "gauges/GvGraphicControl.h"

class TStream;

class TGvShapeBtn : public TGvGraphicImageControl {
public:
    explicit TGvShapeBtn(TComponent* AOwner);
    ~TGvShapeBtn() override;

    // The shape.
    TBitmap* Bitmap() const { return bitmap_.get(); }
    void SetBitmap(TBitmap* Value) { bitmap_->Assign(Value); }
    TBitmap* BitmapUp() const { return bitmapUp_.get(); }
    TBitmap* BitmapDown() const { return bitmapDown_.get(); }
    TBitmap* MaskBitmap() const { return maskBitmap_.get(); }
    bool Down() const { return down_; }

    // Whether a point of the control lies on the shape (always, without a shape).
    bool PtInMask(int X, int Y) const;

    // The form's "BitmapData" property.
    virtual void ReadBitmapData(TStream* Stream);
    virtual void WriteBitmapData(TStream* Stream) const;

    void Loaded() override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    bool CMDialogChar(char CharCode);
    // The desktop's colours changed: the bevels are built anew.
    void CMSysColorChange() override;
    void SetParent(TWinControl* AParent) override;
    void Click() override {}

    // Fills Target with Shape bevelled for the up or the down state.
    static void Create3DBitmap(const TBitmap* Shape, bool Down, TBitmap* Target);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMTextChanged() override;
    void CMFontChanged() override;

private:
    void BitmapChanged();
    void CreateMaskBitmap();

    std::unique_ptr<TBitmap> bitmap_;
    std::unique_ptr<TBitmap> bitmapUp_;
    std::unique_ptr<TBitmap> bitmapDown_;
    std::unique_ptr<TBitmap> maskBitmap_;
    bool pressed_ = false;
    bool down_ = false;
    gv::detail::Accelerator accelerator_;
};
