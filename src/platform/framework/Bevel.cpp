/*
 * Paints an unfilled frame or a pair of touching lines in the two button edge colours, light and
 * shadow, so that it looks sunken or raised. The shape and style setters only store a changed
 * value and ask for a repaint. Paint then turns the style into a first and a second colour and the
 * shape into lines measured from the current size, so nothing about the drawing is kept between
 * paints.
 */
#include "platform/framework/Bevel.h"

#include "platform/graphics/Canvas.h"

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetControlStyle(ControlStyle() << csReplicatable);
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape value) {
    if (shape_ == value) return;
    shape_ = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
    if (style_ == value) return;
    style_ = value;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas* c = Canvas();
    // Light falls from the top left: a sunken edge is dark there, a raised one light.
    const TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    const int w = Width();
    const int h = Height();
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    auto line = [c](TColor color, int x1, int y1, int x2, int y2) {
        c->Pen()->SetColor(color);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    // A rectangle's top and left edges in one colour, bottom and right in the other.
    auto frame = [&](int x1, int y1, int x2, int y2, TColor topLeft, TColor bottomRight) {
        // The end points are reckoned for a LineTo that stops short of its last pixel: each side
        // begins where the previous one stopped, and the last runs to x1 - 1 so that column x1 is
        // still drawn.
        line(topLeft, x1, y2 - 1, x1, y1);
        line(topLeft, x1, y1, x2 - 1, y1);
        line(bottomRight, x2 - 1, y1, x2 - 1, y2 - 1);
        line(bottomRight, x2 - 1, y2 - 1, x1 - 1, y2 - 1);
    };
    switch (shape_) {
        case bsBox: frame(0, 0, w, h, first, second); break;
        case bsFrame:
            // Two whole frames one pixel apart make a groove or a ridge. At 50 by 50 the first
            // takes rows 0 and 48, the second rows 1 and 49.
            frame(0, 0, w - 1, h - 1, first, first);
            frame(1, 1, w, h, second, second);
            break;
        case bsTopLine:
            line(first, 0, 0, w, 0);
            line(second, 0, 1, w, 1);
            break;
        case bsBottomLine:
            line(first, 0, h - 2, w, h - 2);
            line(second, 0, h - 1, w, h - 1);
            break;
        case bsLeftLine:
            line(first, 0, 0, 0, h);
            line(second, 1, 0, 1, h);
            break;
        case bsRightLine:
            line(first, w - 2, 0, w - 2, h);
            line(second, w - 1, 0, w - 1, h);
            break;
        case bsSpacer: break;
    }
}
