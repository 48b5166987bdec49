/*
 * Keeps the brush's colour and style and calls Changed after each change taken, so that its owner
 * can follow.
 */
#include "platform/graphics/Brush.h"

void TBrush::SetColor(TColor value) {
    // The same colour still goes through on a clear brush, which has to turn solid.
    if (value == color_ && style_ != bsClear) return;
    color_ = value;
    if (style_ == bsClear) style_ = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
    if (value == style_) return;
    style_ = value;
    Changed();
}

void TBrush::Assign(TPersistent* Source) {
    if (auto* brush = dynamic_cast<TBrush*>(Source)) {
        color_ = brush->color_;
        style_ = brush->style_;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}
