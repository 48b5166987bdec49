/*
 * Draws one of six figures inside the control's bounds, and repaints whenever the pen, the brush
 * or the kind of figure changes. The pen and brush report their changes through OnChange to the
 * same handler that SetShape uses.
 */
#include "platform/framework/Shape.h"

#include <algorithm>

#include "platform/graphics/Canvas.h"

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()) {
    SetControlStyle(ControlStyle() << csReplicatable);
    SetBounds(0, 0, 65, 65);
    pen_->OnChange = [this](TObject*) { StyleChanged(); };
    brush_->OnChange = [this](TObject*) { StyleChanged(); };
}

TShape::~TShape() = default;

// The control keeps its own pen object and only takes over the settings of the one passed in.
void TShape::SetPen(TPen* value) { pen_->Assign(value); }
void TShape::SetBrush(TBrush* value) { brush_->Assign(value); }

void TShape::SetShape(TShapeType value) {
    if (shape_ == value) return;
    shape_ = value;
    StyleChanged();
}

void TShape::StyleChanged() { Invalidate(); }

void TShape::Paint() {
    TCanvas* c = Canvas();
    c->SetPen(pen_.get());
    c->SetBrush(brush_.get());
    // The figure lies inside the control with the pen's full width.
    const int penWidth = pen_->Width();
    // A pen of width 3 on a 65 pixel control gives x = 1 and w = 63. Width 0 comes out like width
    // 1, with x = 0 and w = 65.
    int x = penWidth / 2;
    int y = x;
    int w = Width() - penWidth + 1;
    int h = Height() - penWidth + 1;
    if (penWidth == 0) {
        --w;
        --h;
    }
    const int side = std::min(w, h);
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = side;
        h = side;
    }
    switch (shape_) {
        case stRectangle:
        case stSquare: c->Rectangle(x, y, x + w, y + h); break;
        case stRoundRect:
        case stRoundSquare: c->RoundRect(x, y, x + w, y + h, side / 4, side / 4); break;
        case stEllipse:
        case stCircle: c->Ellipse(x, y, x + w, y + h); break;
    }
}
