// TCustomEdit over QLineEdit. The widget holds the text; Text reads it back through
// the Windows-1252 table.
#include "platform/framework/Edit.h"

#include <algorithm>

#include <QFocusEvent>
#include <QLineEdit>

#include "platform/framework/ProgramStyle.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/TypingLimit.h"
#include "platform/framework/WidgetStyle.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/StringUtils.h"

using namespace fw::detail;

namespace {

class EditWidget : public QLineEdit {
public:
    explicit EditWidget(const TCustomEdit* edit) : edit_(edit) {}

protected:
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        const Qt::FocusReason reason = e->reason();
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                reason == Qt::ShortcutFocusReason;
        if (edit_->AutoSelect() && (byKeyboard || reason == Qt::OtherFocusReason)) selectAll();
        else if (!edit_->AutoSelect() && byKeyboard) deselect();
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
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
    SetColor(clWindow);
    ApplyWidgetFont();
}

TCustomEdit::~TCustomEdit() = default;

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
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
    if (charCase_ == value) return;
    charCase_ = value;
    TextChangedInWidget();
}

void TCustomEdit::SetAlignment(TAlignment value) {
    alignment_ = value;
    Qt::Alignment a = Qt::AlignLeft;
    if (value == taRightJustify) a = Qt::AlignRight;
    else if (value == taCenter) a = Qt::AlignHCenter;
    LineEdit()->setAlignment(a | Qt::AlignVCenter);
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    LineEdit()->setFrame(value != bsNone);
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
}

void TCustomEdit::ApplyWidgetColor() { ApplyBackground(Widget(), Color(), QPalette::Base); }
