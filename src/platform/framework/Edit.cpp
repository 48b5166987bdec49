// TCustomEdit over QLineEdit. The widget holds the text; Text reads it back through
// the Windows-1252 table.
#include "platform/framework/Edit.h"

#include <algorithm>

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLineEdit>

#include "platform/framework/ProgramStyle.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/TypedText.h"
#include "platform/framework/TypingLimit.h"
#include "platform/framework/WidgetStyle.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/OemCodePage.h"
#include "platform/runtime/StringUtils.h"

using namespace fw::detail;

namespace {

// What the user types (keys, or the input method's text) as the edit takes it: as the
// program holds it, and converted through the OEM code page where the edit says so.
class EditWidget : public TakesProgramText<QLineEdit> {
public:
    explicit EditWidget(const TCustomEdit* edit) : edit_(edit) {}

    // The focus came or went (the selection's colours follow).
    std::function<void()> focusChanged;

protected:
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        const Qt::FocusReason reason = e->reason();
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                reason == Qt::ShortcutFocusReason;
        if (edit_->AutoSelect() && (byKeyboard || reason == Qt::OtherFocusReason)) selectAll();
        else if (!edit_->AutoSelect() && byKeyboard) deselect();
        if (focusChanged) focusChanged();
    }
    // Qt drops the selection when the focus leaves; the edit keeps it (and shows it
    // or not by HideSelection).
    void focusOutEvent(QFocusEvent* e) override {
        const int start = selectionStart();
        const int length = static_cast<int>(selectedText().size());
        const int caret = cursorPosition();
        QLineEdit::focusOutEvent(e);
        if (length > 0 && !hasSelectedText()) {
            // Selecting from the far end puts the caret back where it was.
            if (caret == start) setSelection(start + length, -length);
            else setSelection(start, length);
        }
        if (focusChanged) focusChanged();
    }

    // (The line edit's validator would take typed text as the program holds it as
    // well, but replacing its whole text would cost the user the undo steps before.)
    QString Typed(const QString& text) const override {
        const QString held = AsProgramText(text);
        if (!edit_->OEMConvert() || held.isEmpty() || !held[0].isPrint()) return held;
        return QText(OemToAnsiText(AnsiToOemText(AnsiText(held))));
    }

private:
    const TCustomEdit* edit_;
};

// The style of a password edit: the program's style with the edit's own password
// character.
class PasswordStyle : public ProgramStyle {
public:
    explicit PasswordStyle(char16_t character) : character_(character) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return character_;
        return ProgramStyle::styleHint(hint, option, widget, returnData);
    }

private:
    char16_t character_;
};

}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner, new EditWidget(this)) {
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight});
    QLineEdit* edit = LineEdit();
    LimitTyping(edit, maxLength_);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { TextChangedInWidget(); });
    static_cast<EditWidget*>(edit)->focusChanged = [this] { ApplySelectionShown(); };
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
    SetColor(clWindow);
    ApplyWidgetFont();
    TWinControl::SetAutoSize(true);
    autoHeight_ = AutoHeight();
    ApplySelectionShown();
}

// The widget outlives this part of the control (it goes with TWinControl), and may
// lose the focus meanwhile.
TCustomEdit::~TCustomEdit() { static_cast<EditWidget*>(LineEdit())->focusChanged = nullptr; }

QLineEdit* TCustomEdit::LineEdit() const { return static_cast<QLineEdit*>(Widget()); }

AnsiString TCustomEdit::GetText() const { return AnsiText(LineEdit()->text()); }

void TCustomEdit::CMTextChanged() {
    // text_ holds the text just set; the widget takes it (and reports the change).
    LineEdit()->setText(QText(text_));
}

void TCustomEdit::TextChangedInWidget() {
    if (converting_) return;
    if (charCase_ != ecNormal) {
        QLineEdit* edit = LineEdit();
        const AnsiString text = GetText();
        const AnsiString cased = charCase_ == ecUpperCase ? AnsiUpperCase(text) : AnsiLowerCase(text);
        if (cased != text) {
            const int caret = edit->cursorPosition();
            const bool modified = edit->isModified();
            converting_ = true;
            edit->setText(QText(cased));
            converting_ = false;
            edit->setCursorPosition(caret);
            edit->setModified(modified);
        }
    }
    if (IsLoading()) return;
    Guarded(this, [this] { Change(); });
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

void TCustomEdit::SetReadOnly(bool value) {
    readOnly_ = value;
    LineEdit()->setReadOnly(value);
    ApplyImeMode();  // the line edit sets its input method anew
}

void TCustomEdit::SetMaxLength(int value) {
    maxLength_ = value < 0 ? 0 : value;
    LimitTyping(LineEdit(), maxLength_);
}

void TCustomEdit::SetPasswordChar(char value) {
    if (passwordChar_ == value) return;
    passwordChar_ = value;
    QLineEdit* edit = LineEdit();
    QStyle* old = edit->style();
    if (value == '\0') {
        edit->setEchoMode(QLineEdit::Normal);
        edit->setStyle(nullptr);
    } else {
        auto* style = new PasswordStyle(static_cast<char16_t>(Cp1252ToCodePoint(static_cast<unsigned char>(value))));
        style->setParent(edit);
        edit->setStyle(style);
        edit->setEchoMode(QLineEdit::Password);
    }
    if (auto* proxy = dynamic_cast<PasswordStyle*>(old)) proxy->deleteLater();
    ApplyImeMode();
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
    if (charCase_ == value) return;
    charCase_ = value;
    TextChangedInWidget();
}

void TCustomEdit::SetAlignment(TAlignment value) {
    alignment_ = value;
    ApplyAlignment();
}

// Absolute alignment: the reading order mirrors it only where the control says so.
void TCustomEdit::ApplyAlignment() {
    const TAlignment shown = ShownAlignment(alignment_, UseRightToLeftAlignment());
    LineEdit()->setAlignment(AbsoluteAlignment(shown) | Qt::AlignVCenter);
}

void TCustomEdit::ApplyWidgetBiDiMode() {
    TWinControl::ApplyWidgetBiDiMode();
    ApplyAlignment();
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    LineEdit()->setFrame(value != bsNone);
    AdjustHeight();
}

void TCustomEdit::SetHideSelection(bool value) {
    if (hideSelection_ == value) return;
    hideSelection_ = value;
    ApplySelectionShown();
}

void TCustomEdit::ApplySelectionShown() {
    QLineEdit* edit = LineEdit();
    const bool shown = !hideSelection_ || edit->hasFocus();
    QPalette palette = edit->palette();
    const QPalette standard = QApplication::palette(edit);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor back = shown ? standard.color(group, QPalette::Highlight) : palette.color(group, QPalette::Base);
        const QColor text =
            shown ? standard.color(group, QPalette::HighlightedText) : palette.color(group, QPalette::Text);
        palette.setColor(group, QPalette::Highlight, back);
        palette.setColor(group, QPalette::HighlightedText, text);
    }
    edit->setPalette(palette);
}

void TCustomEdit::SetAutoSize(bool value) {
    if (AutoSize() == value) return;
    TWinControl::SetAutoSize(value);
    if (value) {
        autoHeight_ = 0;
        AdjustHeight();
    }
}

int TCustomEdit::AutoHeight() const {
    const int frame = borderStyle_ == bsNone ? 0 : Ctl3D() ? 2 : 1;
    return QFontMetrics(LineEdit()->font()).height() + 2 * frame + 4;
}

void TCustomEdit::AdjustHeight() {
    if (!AutoSize() || IsLoading()) return;
    const int height = AutoHeight();
    if (height == autoHeight_) return;
    autoHeight_ = height;
    SetHeight(height);
}

void TCustomEdit::CMFontChanged() {
    TWinControl::CMFontChanged();
    AdjustHeight();
}

void TCustomEdit::CMCtl3DChanged() {
    TWinControl::CMCtl3DChanged();
    AdjustHeight();
}

bool TCustomEdit::Modified() const { return LineEdit()->isModified(); }
void TCustomEdit::SetModified(bool value) { LineEdit()->setModified(value); }

int TCustomEdit::SelStart() const {
    const QLineEdit* edit = LineEdit();
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void TCustomEdit::SetSelStart(int value) { LineEdit()->setCursorPosition(std::max(0, value)); }

int TCustomEdit::SelLength() const { return static_cast<int>(LineEdit()->selectedText().size()); }

void TCustomEdit::SetSelLength(int value) {
    QLineEdit* edit = LineEdit();
    const int start = SelStart();
    const int end = std::clamp(start + value, 0, static_cast<int>(edit->text().size()));
    edit->setSelection(start, end - start);
}

AnsiString TCustomEdit::SelText() const { return AnsiText(LineEdit()->selectedText()); }

void TCustomEdit::SetSelText(const AnsiString& value) { LineEdit()->insert(QText(value)); }

void TCustomEdit::SelectAll() { LineEdit()->selectAll(); }
void TCustomEdit::ClearSelection() {
    if (LineEdit()->hasSelectedText()) LineEdit()->del();
}
void TCustomEdit::Clear() { SetText(AnsiString()); }
void TCustomEdit::CopyToClipboard() { LineEdit()->copy(); }
void TCustomEdit::CutToClipboard() { LineEdit()->cut(); }
void TCustomEdit::PasteFromClipboard() { LineEdit()->paste(); }

void TCustomEdit::ApplyWidgetFont() {
    TWinControl::ApplyWidgetFont();
    ApplyTextColor(Widget(), Font()->Color());
    ApplySelectionShown();
}

void TCustomEdit::ApplyWidgetColor() {
    ApplyBackground(Widget(), Color(), QPalette::Base);
    ApplySelectionShown();
}
