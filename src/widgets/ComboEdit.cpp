/*
 * Implements an edit with a button at its right end that can drop down a popup window, together
 * with that popup, the button and the painting of the text. The button, the click key and DoClick
 * meet in EditButtonClick, and ButtonClick then opens or closes the popup. PopupDropDown hands the
 * edit's text to the popup and starts a watch for presses elsewhere; PopupCloseUp takes the value
 * back, hides the popup and stores the value only if it is accepted. The flag popupVisible_ links
 * these steps: it also decides where text changes are reported and who paints the text. While the
 * edit is unfocused or its popup is open, an event filter draws the text through PaintComboEdit
 * instead of the line edit.
 */
#include "widgets/ComboEdit.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QStyle>
#include <QWidget>

#include "platform/framework/Menus.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/Screen.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "images/BitmapUtils.h"

namespace {

constexpr int kDefaultButtonWidth = 21;

// While a popup is shown: a press of the mouse anywhere but on the popup or on the edit
// (its button included) closes it without accepting, as the platform's cancel mode does.
class CancelWatch : public QObject {
public:
    CancelWatch(std::function<void()> cancel, QWidget* edit, QWidget* popup)
        : cancel_(std::move(cancel)), edit_(edit), popup_(popup) {
        // Installed on the application, the filter sees presses meant for windows other than the
        // edit's own.
        qApp->installEventFilter(this);
    }
    ~CancelWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow()) return false;  // each press once, at its window
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // Presses on the edit or its button are left to TCustomComboEdit::MouseDown and
        // TEditButton::MouseDown, which close the popup in different ways. The screen position is
        // compared because the popup is a separate window.
        for (QWidget* own : {edit_, popup_})
            if (own && own->isVisible() && own->rect().contains(own->mapFromGlobal(global))) return false;
        cancel_();
        // The press is not consumed, so the same click that closes the popup still reaches its
        // target.
        return false;
    }

private:
    std::function<void()> cancel_;
    QWidget* edit_;
    QWidget* popup_;
};

QStyleOptionFrame FrameOption(QLineEdit* line) {
    QStyleOptionFrame frame;
    frame.initFrom(line);
    frame.rect = line->rect();
    // A line edit without a frame gets width 0, so both the drawn panel and the text area computed
    // from this option reach its edge.
    frame.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, line) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    frame.features = QStyleOptionFrame::None;
    return frame;
}

// The text area inside the frame, less the margins the edit keeps (the button's room).
QRect TextArea(QLineEdit* line) {
    const QStyleOptionFrame frame = FrameOption(line);
    return line->style()->subElementRect(QStyle::SE_LineEditContents, &frame, line);
}

// The alignment style an edit's window takes (left, right, centre as the table of
// reading orders gives it).
Qt::Alignment WindowAlignment(TAlignment alignment) {
    switch (alignment) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    case taLeftJustify: break;
    }
    return Qt::AlignLeft;
}

// Swaps left and right for right-to-left layout; centred text stays centred.
TAlignment Mirrored(TAlignment alignment) {
    if (alignment == taLeftJustify) return taRightJustify;
    if (alignment == taRightJustify) return taLeftJustify;
    return alignment;
}

// Paints the combo edit's text itself while it asks for it (PaintComboEdit); the frame
// and background come from the style, as the edit's own painting would draw them.
class OwnPainting : public QObject {
public:
    explicit OwnPainting(TCustomComboEdit* edit) : edit_(edit) { edit->LineEdit()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QLineEdit* line = edit_->LineEdit();
        // With the focus and no popup the line edit must paint itself, since the picture made here
        // has no caret or selection.
        if (watched != line || event->type() != QEvent::Paint || !edit_->PaintsOwnText()) return false;
        // The frame and text are composed in an image of the edit's size and then copied to it in
        // one step.
        QImage image(line->size(), QImage::Format_RGB32);
        {
            QPainter painter(&image);
            QStyleOptionFrame frame = FrameOption(line);
            painter.fillRect(image.rect(), line->palette().color(QPalette::Window));
            line->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, line);
        }
        // The painter above ends with its block, because Qt allows only one active painter on an
        // image at a time.
        TCanvas canvas(&image);
        bool painted = false;
        fw::detail::Guarded(edit_, [&] {
            painted = PaintComboEdit(edit_, edit_->Text(), edit_->Alignment(), false, &canvas);
        });
        // If the text was not painted, the event goes on and the line edit paints itself as usual.
        if (!painted) return false;
        QPainter(line).drawImage(0, 0, image);
        return true;
    }

private:
    TCustomComboEdit* edit_;
};

}  // namespace

// Gives the point, in the line edit's coordinates, where its text starts. The text margins are
// added here because TextArea only takes off the frame. Vertically the text is centred with the
// odd pixel above it: an area 17 high and a font 14 high give (17 - 14 + 1) / 2 = 2.
TPoint EditorTextMargins(TCustomComboEdit* Editor) {
    QLineEdit* line = Editor->LineEdit();
    constexpr int kLineEditHorizontalMargin = 2;  // the edit's own gap before its text
    const QRect area = TextArea(line);
    const QMargins margins = line->textMargins();
    const int height = area.height() - margins.top() - margins.bottom();
    const int fontHeight = QFontMetrics(line->font()).height();
    return {area.left() + margins.left() + kLineEditHorizontalMargin,
            area.top() + margins.top() + (height - fontHeight + 1) / 2};
}

// Works in two ways. With StandardPaint it only sets the line edit's direction and alignment and
// returns false, and ACanvas may be null. Otherwise it paints background and text on ACanvas and
// returns true, which tells OwnPainting to replace the line edit's painting.
bool PaintComboEdit(TCustomComboEdit* Editor, const AnsiString& AText, TAlignment AAlignment, bool StandardPaint,
                    TCanvas* ACanvas) {
    if (Editor->UseRightToLeftAlignment()) AAlignment = Mirrored(AAlignment);
    QLineEdit* line = Editor->LineEdit();
    if (StandardPaint) {
        line->setLayoutDirection(Editor->UseRightToLeftReading() ? Qt::RightToLeft : Qt::LeftToRight);
        // The sides were already swapped by Mirrored, so AlignAbsolute stops Qt from swapping them
        // again in a right-to-left layout.
        line->setAlignment(Qt::AlignAbsolute | WindowAlignment(AAlignment) | Qt::AlignVCenter);
        return false;
    }
    ACanvas->Font()->Assign(Editor->Font());
    // Grey text on a clGrayText background would be invisible, so there the font keeps its colour.
    if (!Editor->Enabled() && Editor->Color() != clGrayText) ACanvas->Font()->SetColor(clGrayText);
    const QRect area = TextArea(line);
    // QRect's right and bottom are the last pixels inside, while TRect's lie one beyond, hence the
    // + 1.
    const TRect r = Rect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    ACanvas->Brush()->SetColor(Editor->Color());
    ACanvas->FillRect(r);
    const TPoint margins = EditorTextMargins(Editor);
    int textWidth = ACanvas->TextWidth(AText);
    int left = margins.x;
    // Alignment counts only while the popup is closed; with it open the text starts at the left
    // margin. For a client width of 121, a button of 21, a text of 40 and a margin of 4, right
    // alignment gives 121 - 21 - 41 - 4 - 2 = 53 and centring gives (121 - 21 - 41) / 2 = 29.
    if (!Editor->PopupVisible()) {
        if (Editor->ButtonWidth() > 0) ++textWidth;
        const int width = Editor->ClientWidth();
        if (AAlignment == taRightJustify) left = width - Editor->ButtonWidth() - textWidth - margins.x - 2;
        else if (AAlignment == taCenter) left = (width - Editor->ButtonWidth() - textWidth) / 2;
    }
    ACanvas->Brush()->SetStyle(bsClear);
    if (Editor->UseRightToLeftReading()) {
        // The start is kept inside the text area, since a text wider than the room would give a
        // left beyond its edge.
        TRect at = Rect(std::max(left, r.Left), margins.y, r.Right, r.Bottom);
        ACanvas->DrawText(AText, at, DT_SINGLELINE | DT_NOPREFIX | DT_RTLREADING);
    } else {
        ACanvas->TextRect(r, left, margins.y, AText);
    }
    ACanvas->Brush()->SetStyle(bsSolid);
    return true;
}

// Puts the popup below the edit, or above it where it would pass the screen's bottom. With an edit
// at y 700, 21 high, a popup 150 high and a screen of 768, 721 + 150 is too low, so y becomes 550.
// All points are in screen coordinates.
TPoint ComboPopupOrigin(TPoint EditOrigin, TPoint EditSize, TPoint PopupSize, TPoint ScreenSize, TPopupAlign Align) {
    TPoint p = EditOrigin;
    int y = p.y + EditSize.y;
    if (ScreenSize.y < y + PopupSize.y) y = p.y - PopupSize.y;
    // A popup taller than the room above and below stays on the screen.
    if (y < 0) y = 0;
    if (Align == epaRight) {
        // Lines up the right edges, and goes back to the left edges if that would leave the screen
        // on the left.
        p.x -= PopupSize.x - EditSize.x;
        if (p.x < 0) p.x += PopupSize.x - EditSize.x;
    } else if (ScreenSize.x < p.x + PopupSize.x) {
        // Lines up the right edges instead: an edit 100 wide at x 900 with a popup 200 wide on a
        // screen of 1000 moves the popup to 800.
        p.x += EditSize.x - PopupSize.x;
    }
    if (p.x < 0) p.x = 0;
    else if (ScreenSize.x < p.x + PopupSize.x) p.x = ScreenSize.x - PopupSize.x;
    return {p.x, y};
}

// Draws three dots of 2 x 2 pixels, spaced to suit the button; the caller owns the bitmap. A
// button of 21 gives a width of 15, a gap S of 3 and a start X of 1, so the dots begin at 1, 6 and
// 11.
TBitmap* MakeEllipsisBitmap(int ButtonWidth) {
    auto bitmap = std::make_unique<TBitmap>();
    const int width = std::max(1, ButtonWidth - 6);
    bitmap->SetSize(width, 4);
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect({0, 0, width, 4});
    constexpr int W = 2;
    const int S = std::clamp((width - 3 * W) / 2, 1, 3);
    const int X = (width - 3 * W - 2 * S) / 2;
    c->Brush()->SetColor(clBlack);
    for (int k = 0; k < 3; ++k) c->FillRect({X + k * (S + W), 1, X + k * (S + W) + W, 1 + W});
    c->Brush()->SetColor(clWhite);  // the background colour stays white in the monochrome picture
    bitmap->SetMonochrome(true);
    return bitmap.release();
}

// --- TPopupWindow ---

TPopupWindow::TPopupWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(ControlStyle() << csAcceptsControls << csNoDesignVisible << csReplicatable);
    SetVisible(false);
    // Stays null when the owner is not a windowed control, which InvalidateEditor allows for.
    editor_ = dynamic_cast<TWinControl*>(AOwner);
    QWidget* w = Widget();
    // Without a parent the widget is a window of its own: it can reach beyond the form and is
    // placed in screen coordinates. The flags below keep it from taking the focus, so that keys
    // still go to the edit.
    w->setParent(nullptr);
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->hide();
}

TPopupWindow::~TPopupWindow() = default;

void TPopupWindow::Show(TPoint Origin) {
    SetBounds(Origin.x, Origin.y, Width(), Height());
    QWidget* w = Widget();
    w->setGeometry(Origin.x, Origin.y, Width(), Height());
    SetVisible(true);
    w->show();
    w->raise();
    Repaint();  // whole at once, before the first key reaches it
}

void TPopupWindow::Hide() {
    Widget()->hide();
    SetVisible(false);
}

// Only reports the wish to close. The hiding is done by the editor's PopupCloseUp, which SetPopup
// connects to this event.
void TPopupWindow::CloseUp(bool Accept) {
    if (OnCloseUp) OnCloseUp(this, Accept);
}

AnsiString TPopupWindow::GetPopupText() { return AnsiString(); }

// Gets each character before the edit does. Setting the character to 0 uses it up, and
// TCustomComboEdit::KeyPress then stops.
void TPopupWindow::PopupKeyPress(char&) {}

void TPopupWindow::InvalidateEditor() {
    if (editor_) editor_->Repaint();
}

void TPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // Releasing the left button inside the popup accepts its value; releasing it outside closes
    // without accepting.
    if (Button == mbLeft) CloseUp(X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight());
}

// --- TEditButton ---

TEditButton::TEditButton(TComponent* AOwner) : TUxSpeedButton(AOwner) {
    SetControlStyle(ControlStyle() << csReplicatable);
    SetParentShowHint(true);
}

void TEditButton::Paint() {
    TUxSpeedButton::Paint();
    // A pressed button keeps the inherited drawing; otherwise the left edge is redrawn as a
    // face-coloured line with a highlight beside it.
    if (FState() == rbsDown) return;
    TCanvas* c = Canvas();
    c->Pen()->SetColor(clBtnFace);
    c->MoveTo(0, 0);
    c->LineTo(0, Height() - 1);
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(1, 1);
    c->LineTo(1, Height() - 2);
}

void TEditButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        if (auto* edit = dynamic_cast<TCustomComboEdit*>(Owner())) {
            // Noted before the popup closes, as PopupCloseUp clears the visible state. The press
            // closes an open popup, and without this flag the click that follows would open it
            // again at once.
            noAction_ = edit->Popup() != nullptr && edit->PopupVisible();
            if (edit->PopupVisible()) edit->PopupCloseUp(edit->Popup(), true);
            else if (edit->TabStop() && edit->CanFocus() && !edit->Focused()) edit->SetFocus();
        }
    }
    TUxSpeedButton::MouseDown(Button, Shift, X, Y);
}

void TEditButton::Click() {
    if (noAction_) {
        // Swallows one click only; the next press sets the flag anew.
        noAction_ = false;
        return;
    }
    TUxSpeedButton::Click();
}

// --- TCustomComboEdit ---

namespace {

const TTypeInfo* GlyphKindTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo("TGlyphKind", {"gkCustom", "gkDefault", "gkDropDown", "gkEllipsis"});
    return info;
}

// What every published combo edit (the plain one, the file, directory and date
// edits) publishes; its own ReadOnly replaces the edit's.
const bool kComboEditPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TCustomComboEdit, TCustomEdit>("TCustomComboEdit")
        .String("ButtonHint", [](TCustomComboEdit& e) { return e.Button()->Hint(); },
                [](TCustomComboEdit& e, const AnsiString& hint) { e.Button()->SetHint(hint); })
        .Integer("ClickKey", &TCustomComboEdit::ClickKey, &TCustomComboEdit::SetClickKey)
        .Boolean("DirectInput", &TCustomComboEdit::DirectInput, &TCustomComboEdit::SetDirectInput, true)
        .Enum("GlyphKind", GlyphKindTypeInfo(), &TCustomComboEdit::GlyphKind, &TCustomComboEdit::SetGlyphKind)
        .Object("Glyph", BitmapClassInfo(), &TCustomComboEdit::Glyph, &TCustomComboEdit::SetGlyph)
        .Integer("ButtonWidth", &TCustomComboEdit::ButtonWidth, &TCustomComboEdit::SetButtonWidth)
        .Integer("NumGlyphs", &TCustomComboEdit::NumGlyphs, &TCustomComboEdit::SetNumGlyphs)
        .Boolean("ReadOnly", &TCustomComboEdit::ReadOnly, &TCustomComboEdit::SetReadOnly, false);
    fw::Publish<TComboEdit, TCustomComboEdit>("TComboEdit")
        .Enum("Alignment", AlignmentTypeInfo(), &TComboEdit::Alignment, &TComboEdit::SetAlignment)
        .String("EditMask", &TComboEdit::EditMask, &TComboEdit::SetEditMask)
        .InOrder({"Alignment", "AutoSelect", "BorderStyle", "ButtonHint", "CharCase", "ClickKey", "Color", "Ctl3D",
                  "DirectInput", "DragCursor", "DragMode", "EditMask", "Enabled", "Font", "GlyphKind", "Glyph",
                  "ButtonWidth", "HideSelection", "Anchors", "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode",
                  "ImeMode", "ImeName", "MaxLength", "NumGlyphs", "OEMConvert", "ParentColor", "ParentCtl3D",
                  "ParentFont", "ParentShowHint", "PopupMenu", "ReadOnly", "ShowHint", "TabOrder", "TabStop", "Text",
                  "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TCustomComboEdit::TCustomComboEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
    SetControlStyle(ControlStyle() << csCaptureMouse);
    clickKey_ = ShortCut(VK_DOWN, TShiftState{ssAlt});
    // The button sits in a panel that is a child of the edit, but both are owned by the edit.
    // TEditButton finds the edit through its owner, so that must stay the edit.
    buttonPanel_ = new TWinControl(this);
    buttonPanel_->SetControlStyle(buttonPanel_->ControlStyle() << csReplicatable);
    buttonPanel_->SetBounds(0, 0, kDefaultButtonWidth, 17);
    buttonPanel_->SetParent(this);
    button_ = new TEditButton(this);
    button_->SetBounds(0, 0, buttonPanel_->Width(), buttonPanel_->Height());
    button_->SetParent(buttonPanel_);
    button_->OnClick = [this](TObject* Sender) { EditButtonClick(Sender); };
    SetHeight(21);
    UpdateBtnBounds();
    // Starts last, since its constructor installs a filter on the line edit and its painting asks
    // the edit for its button width.
    ownPainting_ = std::make_unique<OwnPainting>(this);
}

TCustomComboEdit::~TCustomComboEdit() {
    *alive_ = false;
    // The watch's callback and the button's handler both hold this pointer, so they are cut off
    // before the rest of the edit is destroyed.
    cancelWatch_.reset();
    button_->OnClick = nullptr;
}

// --- Layout ---

int TCustomComboEdit::GetTextHeight() const {
    const QFontMetrics own(LineEdit()->font());
    const QFontMetrics system(QApplication::font());
    // The smaller of the two heights is taken, so a font larger than the system's does not force
    // the edit to grow: 20 and 15 give 15, and a minimum height of 20.
    return std::min(own.height(), system.height());
}

int TCustomComboEdit::GetMinHeight() const { return GetTextHeight() + 4 * 1 + 1; }

// Places the panel at the right end and makes the button fill its height. The button's width is
// the one that counts. A bordered edit of 121 x 21 with a button of 21 puts the panel at x 98, y
// 2, with a height of 17.
void TCustomComboEdit::UpdateBtnBounds() {
    if (!buttonPanel_) return;
    const int w = button_->Width();
    // The edit's frame is part of its client area here: the panel sits inside it.
    if (BorderStyle() == bsSingle) buttonPanel_->SetBounds(Width() - w - 2, 2, w, std::max(0, Height() - 4));
    else buttonPanel_->SetBounds(Width() - w, 0, w, Height());
    button_->SetHeight(buttonPanel_->Height());
    SetEditRect();
}

void TCustomComboEdit::SetEditRect() {
    // Keeps the text from running under the button; a hidden panel gives the room back to the
    // text.
    const int right = buttonPanel_->Visible() ? buttonPanel_->Width() + 2 : 0;
    LineEdit()->setTextMargins(0, 0, right, 0);
}

void TCustomComboEdit::BoundsChanged(const TRect& old) {
    TCustomMaskEdit::BoundsChanged(old);
    // While loading, sizes may still change, so the layout waits for Loaded.
    if (IsLoading() || !buttonPanel_) return;
    const int minimum = GetMinHeight();
    if (Height() < minimum) {
        // The corrected height brings a bounds change of its own, which does the layout, so this
        // call stops here.
        SetHeight(minimum);
        return;
    }
    UpdateBtnBounds();
}

// Bounds set while a window is being built are laid out once it is complete.
void TCustomComboEdit::Loaded() {
    TCustomMaskEdit::Loaded();
    // The stored width only has to outlast loading; from now on a new glyph kind may resize the
    // button.
    widthGiven_ = false;
    UpdateBtnBounds();
}

void TCustomComboEdit::SetButtonWidth(int Value) {
    // Only a width given from outside during loading is noted. SetGlyphKind calls ResizeButton
    // directly, so its own widths do not count as given.
    if (IsLoading()) widthGiven_ = true;
    ResizeButton(Value);
}

void TCustomComboEdit::ResizeButton(int Value) {
    if (Value == button_->Width()) return;
    // A width of 0 or 1 hides the button altogether.
    buttonPanel_->SetVisible(Value > 1);
    // A button as wide as the edit would leave no room for text and is refused. During loading the
    // edit's own width may not be final, so the check is left out.
    if (Value >= ClientWidth() && !IsLoading()) return;
    button_->SetWidth(Value);
    buttonPanel_->SetWidth(Value);
    // The ellipsis picture is drawn to the button's width, so it has to be made again.
    RecreateGlyph();
    UpdateBtnBounds();
}

// --- Pictures ---

void TCustomComboEdit::SetGlyph(TBitmap* Value) {
    button_->SetGlyph(Value);
    // Marks the picture as the user's own, so RecreateGlyph leaves it alone.
    glyphKind_ = gkCustom;
}

// Only a custom glyph takes the given count; the built-in kinds keep their own whatever is asked.
void TCustomComboEdit::SetNumGlyphs(int Value) {
    if (glyphKind_ == gkDropDown || glyphKind_ == gkEllipsis) button_->SetNumGlyphs(1);
    else if (glyphKind_ == gkDefault) button_->SetNumGlyphs(defaultNumGlyphs_);
    else button_->SetNumGlyphs(Value);
}

// Supplies the picture for gkDefault, none here. DestroyNeeded tells RecreateGlyph whether it has
// to delete the bitmap afterwards.
TBitmap* TCustomComboEdit::GetDefaultBitmap(bool& DestroyNeeded) {
    DestroyNeeded = false;
    return nullptr;
}

// Sets the picture on the button itself and not through this class's SetGlyph, which would turn
// the kind into gkCustom.
void TCustomComboEdit::RecreateGlyph() {
    switch (glyphKind_) {
    case gkDefault: {
        bool destroy = false;
        TBitmap* bitmap = GetDefaultBitmap(destroy);
        button_->SetGlyph(bitmap);
        SetNumGlyphs(defaultNumGlyphs_);
        if (destroy) delete bitmap;
        break;
    }
    case gkDropDown: {
        std::unique_ptr<TBitmap> arrow(MakeModuleBitmap(nullptr, MAKEINTRESOURCE(OBM_COMBO)));
        button_->SetGlyph(arrow.get());
        SetNumGlyphs(1);
        break;
    }
    case gkEllipsis: {
        std::unique_ptr<TBitmap> dots(MakeEllipsisBitmap(button_->Width()));
        button_->SetGlyph(dots.get());
        SetNumGlyphs(1);
        break;
    }
    case gkCustom: break;
    }
}

void TCustomComboEdit::SetGlyphKind(TGlyphKind Value) {
    if (glyphKind_ == Value) return;
    glyphKind_ = Value;
    if (Value == gkCustom && IsLoading()) button_->SetGlyph(nullptr);
    RecreateGlyph();
    // A width a stored form gave while loading is kept whatever the order of the two.
    if (widthGiven_) return;
    if (Value == gkDefault && !button_->Glyph()->Empty()) {
        // Leaves 6 pixels around one picture and never narrows the button: a bitmap 32 wide
        // holding 2 pictures gives 16 + 6 = 22, which replaces a width of 21.
        ResizeButton(std::max(button_->Glyph()->Width() / button_->NumGlyphs() + 6, button_->Width()));
    } else if (Value == gkDropDown) {
        ResizeButton(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
}

// --- Read-only and direct input ---

void TCustomComboEdit::ApplyReadOnly() { TCustomEdit::SetReadOnly(readOnly_ || !directInput_); }

void TCustomComboEdit::SetReadOnly(bool Value) {
    if (readOnly_ == Value) return;
    readOnly_ = Value;
    ApplyReadOnly();
}

// Without direct input the line edit refuses typing, but readOnly_ stays as it was, so the button
// and popup can still change the text.
void TCustomComboEdit::SetDirectInput(bool Value) {
    directInput_ = Value;
    ApplyReadOnly();
}

// Looks at readOnly_ alone, so a popup's value is accepted even when typing is off.
bool TCustomComboEdit::EditCanModify() { return !readOnly_; }

void TCustomComboEdit::SelectAll() {
    // Without direct input the text cannot be typed over, so no selection is made.
    if (directInput_) TCustomMaskEdit::SelectAll();
}

void TCustomComboEdit::CMEnabledChanged() {
    TCustomMaskEdit::CMEnabledChanged();
    button_->SetEnabled(Enabled());
}

void TCustomComboEdit::CMBiDiModeChanged() {
    TCustomMaskEdit::CMBiDiModeChanged();
    if (popup_) popup_->SetBiDiMode(BiDiMode());
    // Only passes the new direction and alignment on to the line edit; no canvas is needed for
    // that.
    PaintComboEdit(this, Text(), Alignment(), true, nullptr);
}

void TCustomComboEdit::SetAlignment(TAlignment Value) {
    TCustomMaskEdit::SetAlignment(Value);
    PaintComboEdit(this, Text(), Alignment(), true, nullptr);
    Invalidate();
}

// OwnPainting asks this on each paint event of the line edit.
bool TCustomComboEdit::PaintsOwnText() const { return !Focused() || PopupVisible(); }

// --- Button and popup ---

void TCustomComboEdit::DoClick() { EditButtonClick(this); }

void TCustomComboEdit::EditButtonClick(TObject*) {
    // A read-only edit ignores its button and its click key alike, including OnButtonClick.
    if (!readOnly_) ButtonClick();
}

void TCustomComboEdit::ButtonClick() {
    // The handler may destroy the edit. This copy of the shared flag outlives it, so the test
    // after the call reads no member of a destroyed object.
    const std::shared_ptr<bool> alive = alive_;
    if (OnButtonClick) OnButtonClick(this);
    if (!*alive || !popup_) return;
    if (PopupVisible()) PopupCloseUp(popup_, true);
    else PopupDropDown(true);
}

void TCustomComboEdit::SetPopup(TPopupWindow* Value) {
    popup_ = Value;
    if (popup_) popup_->OnCloseUp = [this](TObject* Sender, bool Accept) { PopupCloseUp(Sender, Accept); };
}

void TCustomComboEdit::UpdatePopupVisible() { popupVisible_ = popup_ != nullptr && popup_->Visible(); }

// Relies on popup_ being set, as HidePopup does; PopupDropDown and PopupCloseUp test it first.
void TCustomComboEdit::ShowPopup(TPoint Origin) { popup_->Show(Origin); }

void TCustomComboEdit::HidePopup() { popup_->Hide(); }

// The value comes by reference, so a change made here is what AcceptValue receives; returning
// false drops the value.
bool TCustomComboEdit::AcceptPopup(Variant&) { return true; }

void TCustomComboEdit::AcceptValue(const Variant& Value) {
    const AnsiString text = VarToStr(Value);
    // Accepting the text already shown does not mark the edit as modified.
    if (Text() == text) return;
    SetText(text);
    SetModified(true);
    UpdatePopupVisible();
}

void TCustomComboEdit::SetPopupValue(const Variant& Value) {
    if (popup_) popup_->SetValue(Value);
}

Variant TCustomComboEdit::GetPopupValue() { return popup_ ? popup_->GetValue() : Variant(AnsiString()); }

void TCustomComboEdit::PopupChange() {}

void TCustomComboEdit::Change() {
    // While the popup is open, changes go to PopupChange and the inherited Change does not run.
    if (PopupVisible()) PopupChange();
    else TCustomMaskEdit::Change();
}

// Does nothing without a popup, when read-only or when already open. DisableEdit blocks typing
// until PopupCloseUp restores the state through ApplyReadOnly.
void TCustomComboEdit::PopupDropDown(bool DisableEdit) {
    if (!popup_ || readOnly_ || PopupVisible()) return;
    const TPoint origin = ClientToScreen({0, 0});
    const TPoint at = ComboPopupOrigin(origin, {Width(), Height()}, {popup_->Width(), popup_->Height()},
                                       {Screen->Width(), Screen->Height()}, popupAlign_);
    // An empty text is passed as Null, not as an empty string, before the popup is shown.
    if (Text().Length() > 0) SetPopupValue(Variant(Text()));
    else SetPopupValue(Null());
    if (CanFocus()) SetFocus();
    ShowPopup(at);
    popupVisible_ = true;
    // Where the window system made the popup the active window, the edit's window takes
    // that back: the focus stays in the edit.
    if (!Focused()) {
        Widget()->window()->activateWindow();
        if (CanFocus()) SetFocus();
    }
    if (DisableEdit) TCustomEdit::SetReadOnly(true);
    cancelWatch_ = std::make_unique<CancelWatch>(
        [this] {
            if (PopupVisible()) PopupCloseUp(popup_, false);
        },
        Widget(), popup_->Widget());
}

// Closes the popup and, if Accept is true, takes over its value. The watch ends first, and the
// value is read before the popup is hidden.
void TCustomComboEdit::PopupCloseUp(TObject*, bool Accept) {
    if (!popup_ || !PopupVisible()) return;
    cancelWatch_.reset();
    Variant value = GetPopupValue();
    HidePopup();
    // Clears popupVisible_ on leaving by any path, even when accepting the value raises an
    // exception; otherwise the edit would go on believing its popup is open.
    struct Closed {
        bool& visible;
        ~Closed() { visible = false; }
    } closed{popupVisible_};
    try {
        if (CanFocus()) SetFocus();
    } catch (const Exception&) {
    }
    ApplyReadOnly();
    Invalidate();
    // The order matters: AcceptPopup is not asked when the popup was cancelled.
    if (Accept && AcceptPopup(value) && EditCanModify()) {
        // Cleared before the text is set, so that Change takes its normal path instead of going to
        // PopupChange.
        popupVisible_ = false;
        AcceptValue(value);
        if (Focused()) SelectAll();
    }
}

// --- Keys and mouse ---

void TCustomComboEdit::KeyDown(WORD& Key, TShiftState Shift) {
    TCustomMaskEdit::KeyDown(Key, Shift);
    // The inherited handling comes first and may use up the key. A button of width 0 also switches
    // the click key off.
    if (Key != 0 && ShortCut(Key, Shift) == clickKey_ && button_->Width() > 0) {
        EditButtonClick(this);
        Key = 0;
    }
}

void TCustomComboEdit::KeyPress(char& Key) {
    // The popup sees the character first and may set it to 0 to keep it from the edit.
    if (PopupVisible()) popup_->PopupKeyPress(Key);
    if (Key == 0) return;
    if (Key == 13 || Key == 27) {
        if (PopupVisible()) {
            // Return accepts the popup's value and Escape cancels. The key is used up, so it does
            // not reach the form's buttons as well.
            PopupCloseUp(popup_, Key == 13);
            Key = 0;
            return;
        }
        // The form's default and cancel buttons take Return and Escape.
        if (TCustomForm* form = GetParentForm(this)) {
            // Return ends here whether or not the form used it; Escape goes on to the inherited
            // handling if the form did not take it.
            if (form->Perform(CM_DIALOGKEY, Key == 13 ? VK_RETURN : VK_ESCAPE) != 0 || Key == 13) {
                Key = 0;
                return;
            }
        }
    }
    TCustomMaskEdit::KeyPress(Key);
}

void TCustomComboEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (popup_ && Button == mbLeft) {
        if (CanFocus()) SetFocus();
        // If the focus could not be taken, the press is dropped.
        if (!Focused()) return;
        // A press in the text cancels the popup, while one on the button accepts its value.
        if (PopupVisible()) PopupCloseUp(popup_, false);
    }
    TCustomMaskEdit::MouseDown(Button, Shift, X, Y);
}

void TCustomComboEdit::DoExit() {
    // Leaving the edit cancels the popup, and does so before the inherited exit handling runs.
    if (PopupVisible()) PopupCloseUp(popup_, false);
    TCustomMaskEdit::DoExit();
}
