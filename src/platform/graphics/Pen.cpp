/*
 * Pen properties whose setters report through Changed when the value really differs, so setting
 * the same value again triggers no notification.
 */
#include "platform/graphics/Pen.h"

void TPen::SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    Changed();
}

void TPen::SetWidth(int value) {
    if (value == width_) return;
    width_ = value;
    Changed();
}

void TPen::SetStyle(TPenStyle value) {
    if (value == style_) return;
    style_ = value;
    Changed();
}

void TPen::SetMode(TPenMode value) {
    if (value == mode_) return;
    mode_ = value;
    Changed();
}

void TPen::Assign(TPersistent* Source) {
    if (auto* pen = dynamic_cast<TPen*>(Source)) {
        color_ = pen->color_;
        width_ = pen->width_;
        style_ = pen->style_;
        mode_ = pen->mode_;
        // One notice after all four fields are copied, sent even if nothing differed.
        Changed();
        return;
    }
    // Reached for null as well, since the cast then yields null.
    TGraphicsObject::Assign(Source);
}
