// TMemo over QPlainTextEdit. Qt keeps one block per line without the line break;
// the framework's text has CR LF between lines. Text and Lines convert at the
// boundary, through the Windows-1252 table.
#include "platform/framework/Memo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/framework/QtBridge.h"
#include "platform/framework/TypedText.h"
#include "platform/framework/WidgetStyle.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/Strings.h"

using namespace fw::detail;

namespace {

// Framework text (CR LF, LF or CR between lines) as Qt text (LF).
QString ToQtLines(const AnsiString& text) {
    QString s = QText(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Typed, pasted and dropped text enters as the program holds it.
class MemoWidget : public TakesProgramText<QPlainTextEdit> {
public:
    explicit MemoWidget(const TMemo* memo) : memo_(memo) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool isReturn = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (isReturn && !memo_->WantReturns() && !(e->modifiers() & Qt::ControlModifier)) {
            e->ignore();
            return;
        }
        TakesProgramText::keyPressEvent(e);
    }
    // A press inside the chosen text starts a new choice there, as anywhere else: Qt
    // would drag the chosen text away, and the press would end in no release.
    void mousePressEvent(QMouseEvent* e) override {
        QTextCursor chosen = textCursor();
        if (e->button() == Qt::LeftButton && !(e->modifiers() & Qt::ShiftModifier) && chosen.hasSelection()) {
            const int at = cursorForPosition(e->position().toPoint()).position();
            if (at >= chosen.selectionStart() && at <= chosen.selectionEnd()) {
                chosen.clearSelection();
                setTextCursor(chosen);
            }
        }
        TakesProgramText::mousePressEvent(e);
    }
    // The middle button pastes the window system's selection; with no program owning it
    // (after login, or once the program that selected text has quit) Qt hands the memo
    // a selection of no formats at all, which its own paste reads past (and crashes):
    // nothing is pasted where there is no text.
    void insertFromMimeData(const QMimeData* source) override {
        if (!source || !source->hasText()) return;
        const QString held = AsProgramText(source->text());
        if (held == source->text()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        QMimeData text;
        text.setText(held);
        QPlainTextEdit::insertFromMimeData(&text);
    }

private:
    const TMemo* memo_;
};

}  // namespace

// The memo's lines, read from and written into the widget's blocks.
class TMemo::TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(TMemo* memo) : memo_(memo) {}

    int GetCount() const override {
        const QTextDocument* doc = Document();
        int count = doc->blockCount();
        if (doc->lastBlock().text().isEmpty()) --count;  // no line after a final line break
        return count;
    }

    AnsiString Get(int Index) const override {
        CheckIndex(Index, GetCount() - 1);
        return AnsiText(Document()->findBlockByNumber(Index).text());
    }

    void Put(int Index, const AnsiString& S) override {
        CheckIndex(Index, GetCount() - 1);
        QTextCursor cursor(Document()->findBlockByNumber(Index));
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(ToQtLines(S));
        cursor.endEditBlock();
    }

    void Insert(int Index, const AnsiString& S) override {
        const int count = GetCount();
        CheckIndex(Index, count);
        QTextDocument* doc = Document();
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        if (Index < count) {
            cursor.setPosition(doc->findBlockByNumber(Index).position());
            cursor.insertText(ToQtLines(S) + QLatin1Char('\n'));
        } else {
            cursor.movePosition(QTextCursor::End);
            const bool endsWithBreak = doc->lastBlock().text().isEmpty();
            cursor.insertText(endsWithBreak ? ToQtLines(S) + QLatin1Char('\n') : QLatin1Char('\n') + ToQtLines(S));
        }
        cursor.endEditBlock();
    }

    void Delete(int Index) override {
        CheckIndex(Index, GetCount() - 1);
        QTextDocument* doc = Document();
        const QTextBlock block = doc->findBlockByNumber(Index);
        QTextCursor cursor(doc);
        const QTextBlock next = block.next();
        if (next.isValid()) {
            cursor.setPosition(block.position());
            cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
        } else {
            // The last line without a break after it: take the break before it too.
            cursor.setPosition(Index > 0 ? block.position() - 1 : block.position());
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
    }

    void Clear() override { memo_->SetText(AnsiString()); }

    void SetText(const AnsiString& Value) override { memo_->SetText(Value); }

protected:
    void SetUpdateState(bool Updating) override { memo_->Widget()->setUpdatesEnabled(!Updating); }

private:
    QTextDocument* Document() const { return memo_->TextEdit()->document(); }

    static void CheckIndex(int index, int last) {
        if (index < 0 || index > last) throw EStringListError(Format(SListIndexError, index));
    }

    TMemo* memo_;
};

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner, new MemoWidget(this)), lines_(std::make_unique<TMemoStrings>(this)) {
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
    QPlainTextEdit* edit = TextEdit();
    edit->setTabChangesFocus(true);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] {
        if (!IsLoading()) Guarded(this, [this] { Change(); });
    });
    SetTabStop(true);
    SetBounds(0, 0, 185, 89);
    SetColor(clWindow);
    ApplyWidgetFont();
    ApplyTextOption();
}

TMemo::~TMemo() = default;

QPlainTextEdit* TMemo::TextEdit() const { return static_cast<QPlainTextEdit*>(Widget()); }

TStrings* TMemo::Lines() const { return lines_.get(); }

void TMemo::SetLines(TStrings* value) { lines_->Assign(value); }

AnsiString TMemo::GetText() const {
    QString s = TextEdit()->document()->toRawText();
    s.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return AnsiText(s);
}

void TMemo::CMTextChanged() {
    // The widget reports the change (OnChange) itself.
    TextEdit()->setPlainText(ToQtLines(text_));
}

void TMemo::Change() {
    if (OnChange) OnChange(this);
}

void TMemo::SetReadOnly(bool value) {
    readOnly_ = value;
    TextEdit()->setReadOnly(value);
}

void TMemo::SetWordWrap(bool value) {
    wordWrap_ = value;
    TextEdit()->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle value) {
    scrollBars_ = value;
    const bool horizontal = value == ssHorizontal || value == ssBoth;
    const bool vertical = value == ssVertical || value == ssBoth;
    TextEdit()->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    TextEdit()->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetAlignment(TAlignment value) {
    alignment_ = value;
    ApplyTextOption();
}

// The lines in the reading order, aligned as set (mirrored where the control says so).
void TMemo::ApplyTextOption() {
    QTextDocument* doc = TextEdit()->document();
    QTextOption option = doc->defaultTextOption();
    option.setAlignment(AbsoluteAlignment(ShownAlignment(alignment_, UseRightToLeftAlignment())));
    option.setTextDirection(UseRightToLeftReading() ? Qt::RightToLeft : Qt::LeftToRight);
    doc->setDefaultTextOption(option);
}

// The widget's layout puts the scroll bar on the left (bdRightToLeft, bdRightToLeftNoAlign);
// the text reads in its own order.
void TMemo::ApplyWidgetBiDiMode() {
    TextEdit()->setLayoutDirection(UseRightToLeftScrollBar() ? Qt::RightToLeft : Qt::LeftToRight);
    ApplyTextOption();
}

void TMemo::SetWantTabs(bool value) {
    wantTabs_ = value;
    TextEdit()->setTabChangesFocus(!value);
}

bool TMemo::WantsKey(WORD Key, TShiftState Shift) const {
    return Key == VK_RETURN && (wantReturns_ || Shift.Contains(ssCtrl));
}

bool TMemo::Modified() const { return TextEdit()->document()->isModified(); }
void TMemo::SetModified(bool value) { TextEdit()->document()->setModified(value); }
void TMemo::Clear() { SetText(AnsiString()); }
void TMemo::SelectAll() { TextEdit()->selectAll(); }

void TMemo::ApplyWidgetFont() {
    TWinControl::ApplyWidgetFont();
    ApplyTextColor(Widget(), Font()->Color());
}

void TMemo::ApplyWidgetColor() { ApplyBackground(Widget(), Color(), QPalette::Base); }
