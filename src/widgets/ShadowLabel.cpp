// The shadowed label and its two-pass text drawing.
#include "widgets/ShadowLabel.h"

#include <algorithm>

#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Published.h"
#include "utilities/WindowUtils.h"

namespace {

TRect Offset(TRect r, int dx, int dy) { return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }

// The smallest rectangle enclosing both. An empty rectangle gets no special treatment, so its
// coordinates still stretch the result.
TRect Union(const TRect& a, const TRect& b) {
    return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
}

// The label's own properties in the order of its published list; the framework's
// come from the control.
const bool kShadowLabelPublished = fw::PublishOnFirstUse([] {
    using L = TUxLabel;
    // TUxLabel doesn't make SetAutoSize public, so the AutoSize setter goes through a TControl
    // reference. The call is virtual and still reaches the label's override, which resizes it.
    fw::Publish<L, TControl>("TUxLabel")
        .Enum("Alignment", AlignmentTypeInfo(), &L::Alignment, &L::SetAlignment, taLeftJustify)
        .Boolean("AutoSize", &L::AutoSize, [](TControl& c, bool v) { c.SetAutoSize(v); }, true)
        .String("Caption", &L::Caption, &L::SetCaption)
        .Object("FocusControl", MakeClassTypeInfo("TWinControl"), &L::FocusControl, &L::SetFocusControl)
        .Enum("Layout", MakeEnumTypeInfo("TTextLayout", {"tlTop", "tlCenter", "tlBottom"}), &L::Layout, &L::SetLayout,
              tlTop)
        .Integer("ShadowColor", &L::ShadowColor, &L::SetShadowColor)
        .Integer("ShadowSize", &L::ShadowSize, &L::SetShadowSize, 1)
        .Enum("ShadowPos",
              MakeEnumTypeInfo("TShadowPosition", {"spLeftTop", "spLeftBottom", "spRightBottom", "spRightTop"}),
              &L::ShadowPos, &L::SetShadowPos, spLeftTop)
        .Boolean("ShowAccelChar", &L::ShowAccelChar, &L::SetShowAccelChar, true)
        .Boolean("ShowFocus", &L::ShowFocus, &L::SetShowFocus, false)
        .Boolean("Transparent", &L::Transparent, &L::SetTransparent, false)
        .Boolean("WordWrap", &L::WordWrap, &L::SetWordWrap, false)
        .InOrder({"Align", "Alignment", "AutoSize", "Caption", "Color", "DragCursor", "DragMode", "Enabled",
                  "FocusControl", "Font", "Anchors", "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode",
                  "Layout", "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "ShadowColor", "ShadowSize",
                  "ShadowPos", "ShowAccelChar", "ShowFocus", "ShowHint", "Transparent", "Visible", "WordWrap"})
        .Creatable();
    return true;
});

}  // namespace

// Rect is both input and output. Measuring a 40 by 13 text from (1, 0) with a shadow of 1 at
// spRightBottom gives text (1, 0, 41, 13) and shadow (2, 1, 42, 14), so Rect becomes (1, 0, 42,
// 14) and the result is 14.
int DrawShadowText(HDC DC, const char* Str, int Count, TRect& Rect, unsigned Format, std::uint8_t ShadowSize,
                   COLORREF ShadowColor, TShadowPosition ShadowPos) {
    TRect textRect = Rect;
    const int s = ShadowSize;
    // Left positions move the shadow by -s and top ones by -s vertically; the others use +s.
    // spLeftBottom with size 2 gives dx = -2, dy = 2.
    const int dx = (ShadowPos == spLeftTop || ShadowPos == spLeftBottom) ? -s : s;
    const int dy = (ShadowPos == spLeftTop || ShadowPos == spRightTop) ? -s : s;
    TRect shadowRect = Offset(Rect, dx, dy);
    // The shadow goes first so that the text covers it where they overlap. The previous colour
    // must be back before the second pass, which draws with whatever colour the DC holds.
    const COLORREF previous = SetTextColor(DC, ShadowColor);
    int height = DrawText(DC, Str, Count, &shadowRect, Format);
    if (height > 0) height += s;
    SetTextColor(DC, previous);
    DrawText(DC, Str, Count, &textRect, Format);
    Rect = Union(textRect, shadowRect);
    return height;
}

TUxCustomLabel::TUxCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    TControlStyle style = ControlStyle();
    style << csOpaque;
    SetControlStyle(style);
    SetBounds(0, 0, 65, 17);
    // The qualified call sets the flag without the override's AdjustBounds, so the label keeps its
    // starting bounds until something else resizes it.
    TControl::SetAutoSize(true);
}

TColor TUxCustomLabel::GetDefaultFontColor() const { return Font()->Color(); }

// Paint and AdjustBounds both come through here, so drawing and measuring use the same text, font
// and shadow.
void TUxCustomLabel::DoDrawText(TCanvas* Canvas, TRect& Rect, unsigned Flags) {
    AnsiString text = GetLabelCaption();
    // An empty caption is measured as one space, which gives an auto-sized label the height of a
    // line. A lone "&" would be taken as a prefix and show nothing; the added space keeps it from
    // standing alone.
    if (((Flags & DT_CALCRECT) != 0 && text.IsEmpty()) || (showAccelChar_ && text == "&")) text += " ";
    if (!showAccelChar_) Flags |= DT_NOPREFIX;
    Canvas->Font()->Assign(Font());
    Canvas->Font()->SetColor(GetDefaultFontColor());
    TShadowPosition pos = shadowPos_;
    std::uint8_t size = shadowSize_;
    TColor shadow = shadowColor_;
    // A disabled label replaces both colours for the engraved look. It keeps its own shadow size
    // and position unless the size is 0, where the effect would have no highlight to show.
    if (!Enabled()) {
        if (size == 0) {
            pos = spRightBottom;
            size = 1;
        }
        Canvas->Font()->SetColor(clGrayText);
        shadow = clBtnHighlight;
    }
    // The shadow may be a system colour such as clBtnHighlight, which GDI can't take until
    // ColorToRGB resolves it.
    DrawShadowText(Canvas->Handle(), text.c_str(), text.Length(), Rect, Flags, size,
                   static_cast<COLORREF>(ColorToRGB(shadow)), pos);
}

void TUxCustomLabel::Paint() {
    // Disabling repaints the label, and a press still held then is forgotten here; otherwise it
    // would keep holding back CMMouseLeave.
    if (!Enabled()) leftHeld_ = false;
    TCanvas* c = Canvas();
    const TRect client = Rect(0, 0, Width(), Height());
    if (!Transparent()) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(client);
    }
    // A clear brush keeps the text passes from filling the background behind the characters.
    c->Brush()->SetStyle(bsClear);
    TRect r = Rect(client.Left + leftMargin_ + 1, client.Top, client.Right - rightMargin_ - 1, client.Bottom);
    unsigned flags = DT_EXPANDTABS;
    if (wordWrap_) flags |= DT_WORDBREAK;
    if (alignment_ == taRightJustify) flags |= DT_RIGHT;
    else if (alignment_ == taCenter) flags |= DT_CENTER;
    // DrawText has no vertical placement for wrapped text, so the text is measured first and the
    // rectangle moved. With a height of 40 and a measured bottom of 14, tlBottom shifts by 26 and
    // tlCenter by 13.
    if (layout_ != tlTop) {
        DoDrawText(c, r, flags | DT_CALCRECT);
        // Measuring shrinks r to the text, so the sides go back to the margins; otherwise right or
        // centred alignment would have no room to work in.
        r.Left = client.Left + leftMargin_;
        r.Right = client.Right - rightMargin_;
        const int shift = layout_ == tlBottom ? Height() - r.Bottom : (Height() - r.Bottom) / 2;
        r.Top += shift;
        r.Bottom += shift;
    }
    DoDrawText(c, r, flags);
    if (showFocus_ && focusControl_ && focused_ && !ComponentState().Contains(csDesigning)) {
        r.Left -= 1;
        r.Right += 1;
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->DrawFocusRect(r);
    }
}

// The free notification makes Notification run when the companion is destroyed, so the raw pointer
// doesn't outlive it. The old companion's registration is dropped only when it is really replaced.
void TUxCustomLabel::SetFocusControl(TWinControl* value) {
    if (focusControl_ && focusControl_ != value) focusControl_->RemoveFreeNotification(this);
    focusControl_ = value;
    if (value) value->FreeNotification(this);
    if (showFocus_) Invalidate();
}

void TUxCustomLabel::SetShowFocus(bool value) {
    if (value == showFocus_) return;
    showFocus_ = value;
    Invalidate();
}

void TUxCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_) {
        focusControl_ = nullptr;
        focused_ = false;
        if (showFocus_) Invalidate();
    }
}

void TUxCustomLabel::WndProc(TMessage& Message) {
    if (Message.Msg == CM_FOCUSCHANGED) {
        // LParam carries the control that now has the focus and is only compared, never
        // dereferenced. The message still goes on to the base class below.
        const bool focused = focusControl_ != nullptr && reinterpret_cast<TControl*>(Message.LParam) == focusControl_;
        if (focused != focused_) {
            focused_ = focused;
            if (showFocus_) Invalidate();
        }
    } else if (Message.Msg == CM_DIALOGCHAR && focusControl_ && Enabled() && showAccelChar_ &&
               IsAccel(static_cast<WORD>(Message.WParam), GetLabelCaption())) {
        // Result becomes 1 only when the focus could be given. A matching accelerator whose
        // companion can't take it stays unhandled, and in both cases the base class doesn't see
        // it.
        if (focusControl_->CanFocus()) {
            focusControl_->SetFocus();
            Message.Result = 1;
        }
        return;
    }
    TGraphicControl::WndProc(Message);
}

// Does nothing while loading, since properties arrive one by one; Loaded then measures once. With
// no margins, a measured r of (1, 0, 42, 14) becomes a label 43 wide and 14 high.
void TUxCustomLabel::AdjustBounds() {
    if (!AutoSize() || IsLoading()) return;
    TRect r = Rect(leftMargin_ + 1, 0, Width() - rightMargin_ - 1, Height());
    TCanvas measure;
    unsigned flags = DT_EXPANDTABS | DT_CALCRECT;
    if (wordWrap_) flags |= DT_WORDBREAK;
    DoDrawText(&measure, r, flags);
    r.Left -= leftMargin_ + 1;
    r.Right += rightMargin_ + 1;
    int left = Left();
    // Keeps the right edge in place: at Left 100, shrinking from 65 to 43 moves Left to 122, and
    // the edge stays at 165.
    if (alignment_ == taRightJustify) left += Width() - r.Right;
    SetBounds(left, Top(), r.Right, r.Bottom);
}

void TUxCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

// Alignment doesn't affect the measured size, so a repaint is enough; it decides which edge stays
// put at the next resize.
void TUxCustomLabel::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    Invalidate();
}

void TUxCustomLabel::SetLayout(TTextLayout value) {
    if (value == layout_) return;
    layout_ = value;
    Invalidate();
}

void TUxCustomLabel::SetShadowColor(TColor value) {
    if (value == shadowColor_) return;
    shadowColor_ = value;
    Invalidate();
}

void TUxCustomLabel::SetShadowSize(std::uint8_t value) {
    if (value == shadowSize_) return;
    shadowSize_ = value;
    AdjustBounds();
    Invalidate();
}

void TUxCustomLabel::SetShadowPos(TShadowPosition value) {
    if (value == shadowPos_) return;
    shadowPos_ = value;
    Invalidate();
}

void TUxCustomLabel::SetWordWrap(bool value) {
    if (value == wordWrap_) return;
    wordWrap_ = value;
    AdjustBounds();
    Invalidate();
}

void TUxCustomLabel::SetShowAccelChar(bool value) {
    if (value == showAccelChar_) return;
    showAccelChar_ = value;
    Invalidate();
}

void TUxCustomLabel::SetLeftMargin(int value) {
    // Clamping comes before the comparison, so a negative value on a margin of 0 counts as no
    // change.
    value = std::max(value, 0);
    if (value == leftMargin_) return;
    leftMargin_ = value;
    AdjustBounds();
    Invalidate();
}

void TUxCustomLabel::SetRightMargin(int value) {
    value = std::max(value, 0);
    if (value == rightMargin_) return;
    rightMargin_ = value;
    AdjustBounds();
    Invalidate();
}

// Transparency has no field of its own: it is the absence of csOpaque in the control style.
void TUxCustomLabel::SetTransparent(bool value) {
    if (value == Transparent()) return;
    TControlStyle style = ControlStyle();
    if (value) style >> csOpaque;
    else style << csOpaque;
    SetControlStyle(style);
    Invalidate();
}

void TUxCustomLabel::SetAutoSize(bool value) {
    if (value == AutoSize()) return;
    // The flag must be stored first because AdjustBounds tests it; switching it off therefore
    // leaves the bounds as they are.
    TControl::SetAutoSize(value);
    AdjustBounds();
}

void TUxCustomLabel::CMTextChanged() {
    TGraphicControl::CMTextChanged();
    Invalidate();
    AdjustBounds();
}

void TUxCustomLabel::CMFontChanged() {
    TGraphicControl::CMFontChanged();
    AdjustBounds();
}

void TUxCustomLabel::CMEnabledChanged() {
    TGraphicControl::CMEnabledChanged();
    Invalidate();
}

// The framework's own handling would fire the events a second time.
void TUxCustomLabel::CMMouseEnter() {
    // mouseInside_ pairs the events: a second enter without a leave between them fires nothing.
    if (!mouseInside_ && Enabled() && IsForegroundTask()) {
        mouseInside_ = true;
        MouseEnter();
    }
}

void TUxCustomLabel::CMMouseLeave() {
    // While the left button is held the leave is put off, and MouseUp settles it from the release
    // position.
    if (mouseInside_ && Enabled() && !leftHeld_) {
        mouseInside_ = false;
        MouseLeave();
    }
}

void TUxCustomLabel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && Enabled()) leftHeld_ = true;
}

void TUxCustomLabel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    leftHeld_ = false;
    // The right and bottom edges are outside: on a label 65 wide, X = 64 is inside and 65 is not.
    // An event fires only if this differs from the last reported state, such as after a drag off
    // the label.
    const bool inside = Enabled() && X >= 0 && Y >= 0 && X < Width() && Y < Height() && IsForegroundTask();
    if (inside == mouseInside_) return;
    mouseInside_ = inside;
    if (inside) MouseEnter();
    else MouseLeave();
}

void TUxCustomLabel::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TUxCustomLabel::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}
