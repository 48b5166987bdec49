// TBitBtn: the push button of TButton, painted by the control itself (from an event
// filter on the Qt button's paint events): the style's bevel and focus frame, then
// the glyph and the caption where Layout, Margin and Spacing put them.
#include "platform/framework/BitBtn.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include "platform/framework/QtBridge.h"
#include "platform/framework/WidgetStyle.h"
#include "platform/graphics/Bitmap.h"

using namespace fw::detail;

namespace {

// What choosing a kind gives a button: its caption, its modal result and the style's standard
// picture, which is shown while the button has no glyph of its own.
struct KindInfo {
    const char* caption;
    TModalResult result;
    QStyle::StandardPixmap picture;
};

const KindInfo& InfoOf(TBitBtnKind kind) {
    // Indexed by the kind's numeric value, so the rows must stay in the order of TBitBtnKind, and
    // a new kind needs its row at the same place.
    static const KindInfo table[] = {
        {"", mrNone, QStyle::SP_CustomBase},                     // bkCustom
        {"OK", mrOk, QStyle::SP_DialogOkButton},                  // bkOK
        {"Cancel", mrCancel, QStyle::SP_DialogCancelButton},      // bkCancel
        {"&Help", mrNone, QStyle::SP_DialogHelpButton},           // bkHelp
        {"&Yes", mrYes, QStyle::SP_DialogYesButton},              // bkYes
        {"&No", mrNo, QStyle::SP_DialogNoButton},                 // bkNo
        {"&Close", mrNone, QStyle::SP_DialogCloseButton},         // bkClose
        {"Abort", mrAbort, QStyle::SP_DialogAbortButton},         // bkAbort
        {"&Retry", mrRetry, QStyle::SP_DialogRetryButton},        // bkRetry
        {"&Ignore", mrIgnore, QStyle::SP_DialogIgnoreButton},     // bkIgnore
        {"&All", mrAll, QStyle::SP_DialogYesToAllButton},         // bkAll
    };
    return table[static_cast<int>(kind)];
}

bool DefaultOf(TBitBtnKind kind) { return kind == bkOK || kind == bkYes; }
bool CancelOf(TBitBtnKind kind) { return kind == bkCancel || kind == bkNo; }

// Picture index of the glyph bitmap (up, disabled, clicked, down) of a button state.
int GlyphIndex(bool enabled, bool down, int count) {
    // A state without a picture of its own falls back to the first one. Being disabled is tested
    // before being down, and the fourth picture is never asked for here.
    if (!enabled && count > 1) return 1;
    if (down && count > 2) return 2;
    return 0;
}

// One picture of the glyph bitmap, its bottom-left colour made transparent.
QImage GlyphPicture(const TBitmap& glyph, int count, int index) {
    const QImage* whole = glyph.Image();
    if (!whole || whole->isNull() || glyph.Empty()) return QImage();
    // The pictures stand side by side in equal widths: a bitmap 64 wide with 4 pictures gives 16
    // each, and index 2 is copied from x = 32.
    const int width = std::max(1, whole->width() / std::max(1, count));
    QImage picture = whole->copy(index * width, 0, width, whole->height()).convertToFormat(QImage::Format_ARGB32);
    // The colour is read once from the whole bitmap, so all its pictures share it. Alpha is forced
    // to full on both sides of the comparison, so only red, green and blue decide.
    const QRgb transparent = whole->pixel(0, whole->height() - 1) | 0xFF000000u;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((line[x] | 0xFF000000u) == transparent) line[x] = 0;
    }
    return picture;
}

}  // namespace

// Paints the button in place of Qt's own painting.
class BitBtnPainter : public QObject {
public:
    explicit BitBtnPainter(TBitBtn* button) : button_(button) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        button_->PaintButton();
        // Returning true ends the event here; otherwise Qt would paint its own button over this
        // one.
        return true;
    }

private:
    TBitBtn* button_;
};

TBitBtn::TBitBtn(TComponent* AOwner)
    : TButton(AOwner), glyph_(std::make_unique<TBitmap>()), painter_(std::make_unique<BitBtnPainter>(this)) {
    glyph_->OnChange = [this](TObject*) { GlyphChanged(); };
    Widget()->installEventFilter(painter_.get());
}

TBitBtn::~TBitBtn() {
    // The filter and the glyph are members and go before the TButton base does, so both ways back
    // into this object are cut first.
    Widget()->removeEventFilter(painter_.get());
    glyph_->OnChange = nullptr;
}

// The stored kind counts only while the button still behaves like it. A bkOK button whose modal
// result is changed to mrNone reads as bkCustom, and reads as bkOK again once mrOk is put back.
// The caption is not compared.
TBitBtnKind TBitBtn::Kind() const {
    if (kind_ == bkCustom) return bkCustom;
    if (Default() != DefaultOf(kind_) || Cancel() != CancelOf(kind_) || ModalResult() != InfoOf(kind_).result ||
        glyphModified_)
        return bkCustom;
    return kind_;
}

void TBitBtn::SetKind(TBitBtnKind value) {
    if (value == kind_) return;
    if (value != bkCustom) {
        SetDefault(DefaultOf(value));
        SetCancel(CancelOf(value));
        // While the button is being loaded, a caption it already has is kept; at other times the
        // kind's caption replaces it.
        if (!IsLoading() || Caption().IsEmpty()) SetCaption(InfoOf(value).caption);
        SetModalResult(InfoOf(value).result);
        // A fresh empty bitmap lets the kind's standard picture show. The new bitmap needs its own
        // handler, and the flag is cleared because this replacement is not a glyph chosen by the
        // program.
        glyph_->OnChange = nullptr;
        glyph_ = std::make_unique<TBitmap>();
        glyph_->OnChange = [this](TObject*) { GlyphChanged(); };
        glyphModified_ = false;
    }
    kind_ = value;
    Widget()->update();
}

void TBitBtn::SetGlyph(TBitmap* value) {
    if (value) glyph_->Assign(value);
    else glyph_->SetSize(0, 0);
    // Null empties the glyph yet still marks it as modified, so the button then shows no picture
    // at all, not even the kind's standard one.
    GlyphChanged();
}

void TBitBtn::GlyphChanged() {
    glyphModified_ = true;
    Widget()->update();
}

void TBitBtn::SetNumGlyphs(TNumGlyphs value) {
    numGlyphs_ = std::clamp(value, 1, 4);
    Widget()->update();
}

void TBitBtn::SetLayout(TButtonLayout value) {
    layout_ = value;
    Widget()->update();
}

void TBitBtn::SetMargin(int value) {
    // -1 means that the distance is worked out at paint time from the room left over; anything
    // lower is taken as -1.
    margin_ = std::max(-1, value);
    Widget()->update();
}

void TBitBtn::SetSpacing(int value) {
    spacing_ = std::max(-1, value);
    Widget()->update();
}

void TBitBtn::CMFontChanged() {
    TButton::CMFontChanged();
    Widget()->update();
}

void TBitBtn::Click() {
    // Asks Kind() and not the stored kind, so a close button whose result or glyph was changed
    // clicks like an ordinary one. When a form is closed here, TButton::Click is not run.
    if (Kind() == bkClose) {
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    }
    TButton::Click();
}

// Runs only from the event filter during a paint event, which is when Qt allows a QPainter on a
// widget. The order matters: bevel, focus frame, picture and caption each go over what was drawn
// before.
void TBitBtn::PaintButton() {
    auto* button = static_cast<QPushButton*>(Widget());
    QStyle* style = button->style();
    QPainter p(button);
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = button->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    option.state |= button->isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style->drawControl(QStyle::CE_PushButtonBevel, &option, &p, button);
    if (button->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(button);
        focus.rect = style->subElementRect(QStyle::SE_PushButtonFocusRect, &option, button);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, button);
    }

    // The picture: the glyph's, or the kind's standard one.
    QImage picture = GlyphPicture(*glyph_, numGlyphs_, GlyphIndex(button->isEnabled(), button->isDown(), numGlyphs_));
    // Uses the stored kind, so an OK button keeps its standard picture even after its modal result
    // was changed.
    if (picture.isNull() && kind_ != bkCustom && !glyphModified_) {
        const QIcon icon = style->standardIcon(InfoOf(kind_).picture, nullptr, button);
        picture = icon.pixmap(QSize(16, 16), button->isEnabled() ? QIcon::Normal : QIcon::Disabled).toImage();
    } else if (!picture.isNull() && !button->isEnabled() && numGlyphs_ < 2) {
        // A glyph with a single picture has none for the disabled state, so the style makes a
        // greyed one from it.
        picture = style->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(picture), &option).toImage();
    }
    const QString text = button->text();
    const QFontMetrics metrics(button->font());
    const QSize textSize = text.isEmpty() ? QSize() : metrics.size(Qt::TextShowMnemonic, text);
    const QSize glyphSize = picture.isNull() ? QSize() : picture.size();

    // Place picture and caption along the layout's axis.
    const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
    const QRect client = button->rect();
    const int length = across ? client.width() : client.height();
    const int glyphLength = across ? glyphSize.width() : glyphSize.height();
    const int textLength = across ? textSize.width() : textSize.height();
    int spacing = glyphLength == 0 || textLength == 0 ? 0 : spacing_;
    int margin = margin_;
    // With length 90, picture 16 and caption 40, both distances become (90 - 16 - 40) / 3 = 11:
    // the picture starts at 11 and the caption at 38.
    if (margin == -1 && spacing == -1) {
        spacing = (length - glyphLength - textLength) / 3;
        margin = spacing;
    } else if (margin == -1) {
        // Centres picture and caption as one block: with the same sizes and a spacing of 4 the
        // margin is (90 - 16 - 4 - 40) / 2 = 15.
        margin = (length - glyphLength - spacing - textLength) / 2;
    } else if (spacing == -1) {
        // The margin is fixed, so the caption is centred in what remains beside the picture: a
        // margin of 4 gives a spacing of (90 - 4 - 16 - 40) / 2 = 15.
        spacing = (length - margin - glyphLength - textLength) / 2;
    }
    // A button too small for its contents gives negative distances; at zero the contents overrun
    // the far edge instead of overlapping each other.
    spacing = std::max(0, spacing);
    margin = std::max(0, margin);
    const bool glyphFirst = layout_ == blGlyphLeft || layout_ == blGlyphTop;
    const int glyphAt = glyphFirst ? margin : length - margin - glyphLength;
    // For a picture on the right or at the bottom, the margin is measured from the far edge:
    // length 90, margin 15 and spacing 4 put the picture at 59 and the caption at 15.
    const int textAt = glyphFirst ? margin + glyphLength + spacing : length - margin - glyphLength - spacing - textLength;
    // Picture and caption move one pixel right and down together while the button is held down.
    const int push = button->isDown() ? 1 : 0;
    QPoint glyphPos, textPos;
    if (across) {
        glyphPos = QPoint(glyphAt, (client.height() - glyphSize.height()) / 2);
        textPos = QPoint(textAt, (client.height() - textSize.height()) / 2);
    } else {
        glyphPos = QPoint((client.width() - glyphSize.width()) / 2, glyphAt);
        textPos = QPoint((client.width() - textSize.width()) / 2, textAt);
    }
    if (!picture.isNull()) p.drawImage(glyphPos + QPoint(push, push), picture);
    if (!text.isEmpty()) {
        // Works on a copy, so the control's font colour applies to this caption only and the
        // widget's palette stays unchanged.
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, QColorOf(Font()->Color()));
        style->drawItemText(&p, QRect(textPos + QPoint(push, push), textSize), Qt::AlignCenter | Qt::TextShowMnemonic,
                            palette, button->isEnabled(), text, QPalette::ButtonText);
    }
}
