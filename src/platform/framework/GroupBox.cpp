/*
 * Keeps aligned children and the painted frame in step with the caption's font. AlignControls
 * shrinks the client area by the measured caption height before the inherited layout runs, while
 * Paint measures the same sample text on its own canvas to place the frame. A font change
 * therefore has to run the layout again, whereas a text change only needs a repaint.
 */
#include "platform/framework/GroupBox.h"

#include "platform/graphics/Canvas.h"

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                  csDoubleClicks, csReplicatable});
    SetBounds(0, 0, 185, 105);
}

TGroupBox::~TGroupBox() = default;

// Measured apart from the surface, which a box laid out while hidden does not yet have.
int TGroupBox::CaptionHeight() {
    TCanvas measure;
    measure.Font()->Assign(Font());
    return measure.TextHeight("0");
}

void TGroupBox::AlignControls(TControl* AControl, TRect& Rect) {
    // With a caption height of 13, children start at 15.
    Rect.Top += CaptionHeight() + 2;
    Rect.Left += 2;
    Rect.Right -= 2;
    Rect.Bottom -= 2;
    TCustomControl::AlignControls(AControl, Rect);
}

void TGroupBox::Paint() {
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    const int h = c->TextHeight("0");
    // The top line runs through the middle of the caption: a height of 13 puts it at 5.
    const int top = h / 2 - 1;
    // Etched frame: a shadow line with a light line inside and below it.
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetColor(clBtnHighlight);
    c->Rectangle(1, top + 1, Width(), Height());
    c->Pen()->SetColor(clBtnShadow);
    c->Rectangle(0, top, Width() - 1, Height() - 1);
    if (Caption().IsEmpty()) return;
    TRect r = Rect(0, 0, 0, h);
    c->DrawText(Caption(), r, DT_SINGLELINE | DT_CALCRECT);
    r = Rect(8, 0, 8 + r.Width(), h);
    c->Brush()->SetColor(Color());
    // The solid brush fills behind the letters, which breaks the frame line where the caption
    // crosses it.
    c->Brush()->SetStyle(bsSolid);
    c->DrawText(Caption(), r, DT_SINGLELINE);
}

void TGroupBox::CMTextChanged() { Invalidate(); }

void TGroupBox::CMFontChanged() {
    TCustomControl::CMFontChanged();
    if (!IsLoading()) Realign();
}
