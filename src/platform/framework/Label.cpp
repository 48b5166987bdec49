// TLabel: a graphic control that draws its caption with the canvas's formatted text
// (DrawText), so that line breaks, wrapping and '&' prefixes follow one set of rules.
#include "platform/framework/Label.h"

#include "platform/graphics/Canvas.h"

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetControlStyle(ControlStyle() << csOpaque << csReplicatable);
    SetBounds(0, 0, 65, 17);
    // The base call sets the option without the AdjustBounds in this class's override.
    TControl::SetAutoSize(true);
}

TLabel::~TLabel() = default;

void TLabel::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout value) {
    if (layout_ == value) return;
    layout_ = value;
    Invalidate();
}

void TLabel::SetWordWrap(bool value) {
    if (wordWrap_ == value) return;
    wordWrap_ = value;
    // Wrapping changes the measured height, and also whether the width is kept or follows the
    // text.
    AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    TControlStyle style = ControlStyle();
    // A transparent label does not fill its background, so it must not claim to cover what lies
    // behind it.
    if (value) style >> csOpaque;
    else style << csOpaque;
    SetControlStyle(style);
    Invalidate();
}

void TLabel::SetShowAccelChar(bool value) {
    if (showAccelChar_ == value) return;
    showAccelChar_ = value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetFocusControl(TWinControl* value) {
    if (focusControl_ == value) return;
    if (focusControl_) focusControl_->RemoveFreeNotification(this);
    focusControl_ = value;
    // Asks to be told when the control is destroyed; Notification then clears the pointer, which
    // WndProc would otherwise still use.
    if (value) value->FreeNotification(this);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TLabel::SetAutoSize(bool value) {
    if (AutoSize() == value) return;
    TControl::SetAutoSize(value);
    AdjustBounds();
}

// Shared by TextExtent and Paint, so that text is measured under the same rules it is drawn with.
unsigned TLabel::DrawFlags() const {
    unsigned flags = DT_EXPANDTABS;
    if (wordWrap_) flags |= DT_WORDBREAK;
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    // Mirrored alignment swaps the sides; right-to-left reading orders the text so.
    const TAlignment shown = ShownAlignment(alignment_, UseRightToLeftAlignment());
    if (shown == taCenter) flags |= DT_CENTER;
    else if (shown == taRightJustify) flags |= DT_RIGHT;
    if (UseRightToLeftReading()) flags |= DT_RTLREADING;
    return flags;
}

// Measures on a separate canvas, because the label's own Canvas throws while there is no parent.
// The present width goes in as the limit for wrapping.
TRect TLabel::TextExtent() const {
    TCanvas measure;
    measure.Font()->Assign(Font());
    AnsiString text = Caption();
    // An empty caption (or a lone prefix) still takes one line.
    if (text.IsEmpty() || (showAccelChar_ && text == "&")) text += " ";
    TRect r = Rect(0, 0, Width(), Height());
    measure.DrawText(text, r, DrawFlags() | DT_CALCRECT);
    return r;
}

void TLabel::AdjustBounds() {
    if (!AutoSize() || IsLoading()) return;
    const TRect r = TextExtent();
    int left = Left();
    // Keeps the right edge in place: a label at 100 with width 65 whose text needs 40 moves to
    // 125, and its edge stays at 165.
    if (alignment_ == taRightJustify && !wordWrap_) left += Width() - r.Right;
    SetBounds(left, Top(), wordWrap_ ? Width() : r.Right, r.Bottom);
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    // AdjustBounds does nothing during loading, so the size is settled once here, with all
    // properties read.
    AdjustBounds();
}

void TLabel::CMTextChanged() {
    AdjustBounds();
    TGraphicControl::CMTextChanged();
}

void TLabel::CMFontChanged() {
    TGraphicControl::CMFontChanged();
    AdjustBounds();
}

void TLabel::CMEnabledChanged() { Invalidate(); }

void TLabel::Paint() {
    TCanvas* c = Canvas();
    const TRect client = Rect(0, 0, Width(), Height());
    if (!transparent_) {
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(client);
    }
    c->Brush()->SetStyle(bsClear);
    // Also undoes the text colour that painting a disabled label leaves on the canvas.
    c->Font()->Assign(Font());
    TRect r = client;
    if (layout_ != tlTop) {
        const int textHeight = TextExtent().Bottom;
        // With a height of 40 and text of 16, free is 24: bottom layout moves the text down 24,
        // centred layout 12. Text taller than the label makes it negative and shifts the text up.
        const int free = Height() - textHeight;
        const int down = layout_ == tlBottom ? free : free / 2;
        r = Rect(client.Left, client.Top + down, client.Right, client.Bottom + down);
    }
    const unsigned flags = DrawFlags();
    if (Enabled()) {
        c->DrawText(Caption(), r, flags);
        return;
    }
    // Disabled: an engraved text, a light copy one pixel down and right under a shadow.
    TRect light = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    // The light copy goes first so the shadow text lies over it.
    c->Font()->SetColor(clBtnHighlight);
    c->DrawText(Caption(), light, flags);
    c->Font()->SetColor(clBtnShadow);
    c->DrawText(Caption(), r, flags);
}

void TLabel::WndProc(TMessage& Message) {
    if (Message.Msg == CM_DIALOGCHAR && focusControl_ && Enabled() && showAccelChar_ &&
        IsAccel(static_cast<WORD>(Message.WParam), Caption())) {
        // A matching key stops here even if the control cannot take the focus; Result is then left
        // as it was, so only a real focus change is reported as handled.
        if (focusControl_->CanFocus()) {
            focusControl_->SetFocus();
            Message.Result = 1;
        }
        return;
    }
    TGraphicControl::WndProc(Message);
}
