/*
 * Paints a panel by shrinking one rectangle from the outside in: Frame3D draws each ring of the
 * edge and leaves the rectangle inside it, then the rest is filled and captioned. EdgeWidth adds
 * up the same rings for AlignControls, so it must change together with Paint, or aligned controls
 * would cover the edge or leave a gap. Setters that alter the edge end in EdgeChanged, which
 * realigns the children and repaints.
 */
#include "platform/framework/Panel.h"

#include <algorithm>

#include "platform/graphics/Canvas.h"

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
    TPen* pen = Canvas->Pen();
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    // Stops early once the rectangle is used up, so an edge wider than a small panel is cut short.
    // Width 3 on (0, 0, 10, 10) leaves (3, 3, 7, 7).
    for (int i = 0; i < Width && !Rect.IsEmpty(); ++i) {
        const int right = Rect.Right - 1;
        const int bottom = Rect.Bottom - 1;
        pen->SetColor(TopColor);
        Canvas->Polyline({Point(Rect.Left, bottom), Point(Rect.Left, Rect.Top), Point(right, Rect.Top)});
        pen->SetColor(BottomColor);
        // The end point lies one pixel past the left edge, so the bottom-left corner takes
        // BottomColor even where a polyline leaves out its last point.
        Canvas->Polyline({Point(right, Rect.Top), Point(right, bottom), Point(Rect.Left - 1, bottom)});
        Rect = ::Rect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
    }
}

namespace {

void BevelColors(TPanelBevel bevel, TColor face, TColor& top, TColor& bottom) {
    switch (bevel) {
        case bvLowered: top = clBtnShadow; bottom = clBtnHighlight; break;
        case bvRaised: top = clBtnHighlight; bottom = clBtnShadow; break;
        // bvSpace lands here: it takes up the bevel's width but shows only the panel's own colour.
        default: top = bottom = face; break;
    }
}

}  // namespace

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                  csReplicatable});
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

TPanel::~TPanel() = default;

void TPanel::SetBevelInner(TPanelBevel value) {
    if (bevelInner_ == value) return;
    bevelInner_ = value;
    EdgeChanged();
}

void TPanel::SetBevelOuter(TPanelBevel value) {
    if (bevelOuter_ == value) return;
    bevelOuter_ = value;
    EdgeChanged();
}

void TPanel::SetBevelWidth(TBevelWidth value) {
    // Clamped before the comparison, so asking for 0 when the width is already 1 changes nothing.
    value = std::max(1, value);
    if (bevelWidth_ == value) return;
    bevelWidth_ = value;
    EdgeChanged();
}

void TPanel::SetBorderWidth(int value) {
    value = std::max(0, value);
    if (borderWidth_ == value) return;
    borderWidth_ = value;
    EdgeChanged();
}

void TPanel::SetBorderStyle(TBorderStyle value) {
    // The enum also has window styles such as bsSizeable; on a panel they count as no border.
    if (value != bsSingle) value = bsNone;
    if (borderStyle_ == value) return;
    borderStyle_ = value;
    EdgeChanged();
}

void TPanel::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    // Alignment moves only the caption, so the children need no realigning.
    Invalidate();
}

void TPanel::EdgeChanged() {
    if (!IsLoading()) Realign();
    Invalidate();
}

// With BorderWidth 3, a 3-D border and two bevels of width 1 this gives 3 + 2 + 1 + 1 = 7.
int TPanel::EdgeWidth() const {
    int edge = borderWidth_ + (borderStyle_ == bsSingle ? BorderLineWidth() : 0);
    if (bevelOuter_ != bvNone) edge += bevelWidth_;
    if (bevelInner_ != bvNone) edge += bevelWidth_;
    return edge;
}

// The border: the sunken 3-D edge, or a single line without the 3-D look.
int TPanel::BorderLineWidth() const { return Ctl3D() ? 2 : 1; }

void TPanel::CMCtl3DChanged() {
    TCustomControl::CMCtl3DChanged();
    // The border changes between two pixels and one, which moves the aligned children too.
    if (borderStyle_ == bsSingle) EdgeChanged();
}

void TPanel::CMBiDiModeChanged() {
    TCustomControl::CMBiDiModeChanged();
    Invalidate();
}

void TPanel::AlignControls(TControl* AControl, TRect& Rect) {
    const int edge = EdgeWidth();
    // Shrunk before the base class lays out the children: (0, 0, 185, 41) with an edge of 1
    // becomes (1, 1, 184, 40).
    Rect = ::Rect(Rect.Left + edge, Rect.Top + edge, Rect.Right - edge, Rect.Bottom - edge);
    TCustomControl::AlignControls(AControl, Rect);
}

void TPanel::CMTextChanged() { Invalidate(); }

void TPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = Rect(0, 0, Width(), Height());
    TColor top, bottom;
    if (borderStyle_ == bsSingle && Ctl3D()) {
        // These two one-pixel frames make up the 2 that BorderLineWidth reports.
        Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
        Frame3D(c, r, cl3DDkShadow, cl3DLight, 1);
    } else if (borderStyle_ == bsSingle) {
        Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
    }
    if (bevelOuter_ != bvNone) {
        BevelColors(bevelOuter_, Color(), top, bottom);
        Frame3D(c, r, top, bottom, bevelWidth_);
    }
    Frame3D(c, r, Color(), Color(), borderWidth_);
    if (bevelInner_ != bvNone) {
        BevelColors(bevelInner_, Color(), top, bottom);
        Frame3D(c, r, top, bottom, bevelWidth_);
    }
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
    if (Caption().IsEmpty()) return;
    // A clear brush keeps the text from painting a background over the fill.
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(Font());
    unsigned flags = DT_SINGLELINE | DT_VCENTER;
    const TAlignment shown = ShownAlignment(alignment_, UseRightToLeftAlignment());
    if (shown == taCenter) flags |= DT_CENTER;
    else if (shown == taRightJustify) flags |= DT_RIGHT;
    if (UseRightToLeftReading()) flags |= DT_RTLREADING;
    c->DrawText(Caption(), r, flags);
}
