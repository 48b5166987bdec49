/*
 * Reloads the canvas font and brush colour before each OnPaint, so what a handler changed there
 * does not carry over.
 */
#include "platform/framework/PaintBox.h"

#include "platform/graphics/Canvas.h"

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetControlStyle(ControlStyle() << csReplicatable);
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetColor(Color());
    if (OnPaint) OnPaint(this);
}
