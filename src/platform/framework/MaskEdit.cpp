/*
 * Keeps the text of an edit in the shape of its mask by handling the keys itself and rewriting the
 * whole shown text. Typing and deleting go through Place and ClearRange, and these, like a new
 * mask or text, through ShowMasked, which sets the text and the caret and reports the change. Two
 * forms of the text are in play: the shown one with literals and blanks, and the value, which the
 * mask converts with Format and Value.
 */
#include "platform/framework/MaskEdit.h"

#include <QApplication>
#include <QLineEdit>

#include "platform/framework/QtBridge.h"

using namespace fw::detail;

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const AnsiString& Value) {
    if (Value == editMask_) return;
    // The value must be read before the mask is replaced, as GetText reads the shown text by the
    // current mask.
    const AnsiString value = GetText();
    editMask_ = Value;
    mask_ = fw::EditMask(Value);
    if (IsMasked()) ShowMasked(mask_.Format(value), 0);
    else LineEdit()->setText(QText(value));
}

AnsiString TCustomMaskEdit::EditText() const { return AnsiText(LineEdit()->text()); }

void TCustomMaskEdit::SetEditText(const AnsiString& Value) {
    if (IsMasked()) ShowMasked(Value, 0);
    else LineEdit()->setText(QText(Value));
}

AnsiString TCustomMaskEdit::GetText() const {
    return IsMasked() ? mask_.Value(EditText()) : TCustomEdit::GetText();
}

void TCustomMaskEdit::CMTextChanged() {
    if (IsMasked()) ShowMasked(mask_.Format(text_), 0);
    else TCustomEdit::CMTextChanged();
}

// The modified flag is saved because Qt's setText clears it; callers that act for the user set it
// afterwards. placing_ keeps Change from fitting the text in again while it is being set.
void TCustomMaskEdit::ShowMasked(const AnsiString& shown, int caret) {
    QLineEdit* edit = LineEdit();
    const bool modified = edit->isModified();
    placing_ = true;
    edit->setText(QText(shown));
    placing_ = false;
    edit->setCursorPosition(caret);
    edit->setModified(modified);
    Change();
}

bool TCustomMaskEdit::EditCanModify() { return !ReadOnly(); }

// Mask positions count from 0 and AnsiString from 1, so position 0 is shown[1]. The caret moves on
// to the next position that can be typed into.
void TCustomMaskEdit::Place(int pos, char c) {
    AnsiString shown = EditText();
    if (pos < 0 || pos >= shown.Length()) return;
    shown[pos + 1] = c;
    ShowMasked(shown, mask_.NextEditable(pos + 1));
    SetModified(true);
}

// Literals in the range stay, and the text keeps its length; the caret goes to the start of the
// range.
void TCustomMaskEdit::ClearRange(int from, int to) {
    AnsiString shown = EditText();
    for (int pos = from; pos < to && pos < shown.Length(); ++pos)
        if (!mask_.IsLiteral(pos)) shown[pos + 1] = mask_.Blank();
    ShowMasked(shown, from);
    SetModified(true);
}

void TCustomMaskEdit::KeyPress(char& Key) {
    TCustomEdit::KeyPress(Key);
    if (!IsMasked() || Key == 0) return;
    const unsigned char key = static_cast<unsigned char>(Key);
    // Only a modified edit uses up Escape; otherwise the key stays for others to handle.
    if (Key == 27) {
        if (Modified()) {
            ShowMasked(mask_.Format(enterText_), 0);
            SetModified(false);
            SelectAll();
            Key = 0;
        }
        return;
    }
    if (key < ' ' && Key != 8) return;  // copy, paste, Return ... as the edit does them
    // From here the key is used up, so that the edit does not insert or delete by itself; the copy
    // in key tells what was typed.
    Key = 0;
    if (!EditCanModify() || ReadOnly()) {
        QApplication::beep();
        return;
    }
    const int start = SelStart();
    const int length = SelLength();
    if (Key == 0 && key == 8) {
        if (length > 0) ClearRange(start, start + length);
        else if (const int prev = mask_.PreviousEditable(start); prev >= 0) ClearRange(prev, prev + 1);
        return;
    }
    if (length > 0) ClearRange(start, start + length);
    const int pos = mask_.NextEditable(start);
    const char placed = mask_.Accept(pos, static_cast<char>(key));
    if (placed) Place(pos, placed);
    else QApplication::beep();
}

// Delete arrives as a key down, not as a character. Without a selection it blanks the one position
// after the caret.
void TCustomMaskEdit::KeyDown(WORD& Key, TShiftState Shift) {
    TCustomEdit::KeyDown(Key, Shift);
    if (!IsMasked() || Key != VK_DELETE) return;
    Key = 0;
    if (!EditCanModify() || ReadOnly()) return;
    const int start = SelStart();
    const int length = SelLength();
    ClearRange(start, start + (length > 0 ? length : 1));
}

void TCustomMaskEdit::Change() {
    // A paste or a cut changes the shown text outside the mask: fit it in again.
    if (IsMasked() && !placing_ && EditText().Length() != mask_.Length()) {
        // The blanks are dropped and the remaining characters run through the mask afresh.
        const AnsiString raw = EditText();
        std::string typed;
        for (int i = 1; i <= raw.Length(); ++i)
            if (raw[i] != mask_.Blank()) typed += raw[i];
        ShowMasked(mask_.Format(AnsiString(typed)), 0);
        return;
    }
    TCustomEdit::Change();
}

void TCustomMaskEdit::DoEnter() {
    // Kept as the value, not as shown, which is why Escape runs it through Format.
    enterText_ = GetText();
    TCustomEdit::DoEnter();
}

void TCustomMaskEdit::ValidateEdit() {
    const AnsiString shown = EditText();
    if (!IsMasked() || mask_.IsBlank(shown) || mask_.Complete(shown)) return;
    throw EDBEditError("Invalid input value. Use escape key to abandon changes");
}

// On an invalid text the focus is taken back before the error goes on, and the base class's DoExit
// does not run.
void TCustomMaskEdit::DoExit() {
    try {
        ValidateEdit();
    } catch (const EDBEditError&) {
        SetFocus();
        throw;
    }
    TCustomEdit::DoExit();
}
