/*
 * Runs a calculator on its display text: each operation reads the text back as a number and writes
 * its result as new text. CalcPanelKey sends one character to an entry or operator routine, and
 * ButtonAction turns buttons into such characters or works the memory itself. The status joins the
 * routines: csFirst means that the next digit starts a new number, csValid that one is being
 * entered, and csError blocks most actions until a clear.
 */
#include "widgets/CalcEngine.h"

#include <cmath>

#include "platform/framework/Clipboard.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/SysUtils.h"
#include "utilities/Beep.h"
#include "utilities/StrUtils.h"

namespace ux {

// The order is shared with TCalcBtnKind: ButtonAction reads entry Kind - 1, so cbSgn (11) finds
// '_' at index 10. Moving an entry here without moving its kind makes buttons send the wrong key.
const char kCalcKeys[22] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '_',
                            '.', '/', '*', '-', '+', 'Q', '%', 'R', '=', '\b', 'C'};

namespace {

constexpr char kBackspace = 8;
constexpr char kReturn = 13;
constexpr char kEscape = 27;
constexpr char kCtrlC = 3;
constexpr char kCtrlV = 22;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDecimalPoint(char c) { return c == '.' || c == ',' || c == DecimalSeparator; }

bool Contains(const AnsiString& s, char c) { return s.Pos(AnsiString(c)) > 0; }

}  // namespace

CalcEngine::CalcEngine() = default;

int CalcEngine::MaxDigits() const { return precision_ < 2 ? 2 : precision_; }

// --- Display ---

void CalcEngine::SetPanelText(const AnsiString& S) {
    if (S == text_) return;
    text_ = S;
    if (OnTextChange) OnTextChange();
}

// An unchanged text returns before either event, so recomputing the same result notifies nobody.
// Otherwise OnTextChange comes before OnDisplayChange.
void CalcEngine::SetDisplayValue(double R) {
    const AnsiString S = FloatToStrF(R, ffGeneral, MaxDigits(), 0);
    if (S == text_) return;
    SetPanelText(S);
    if (OnDisplayChange) OnDisplayChange();
}

std::optional<double> CalcEngine::ReadDisplay() const {
    if (status_ == csError) return std::nullopt;
    double value = 0;
    if (!TryStrToFloat(text_.Trim(), value)) return std::nullopt;
    return value;
}

double CalcEngine::GetDisplayValue() const { return ReadDisplay().value_or(0.0); }

// On failure the value is left untouched. ShowError is skipped when the error state already holds,
// so one failure does not sound or report twice.
bool CalcEngine::TakeDisplay(double& value) {
    const std::optional<double> read = ReadDisplay();
    if (read) {
        value = *read;
        return true;
    }
    if (status_ != csError) ShowError();
    return false;
}

// Acts in csFirst alone, where the old result gives way to "0" for the following key to build on;
// an entry under way is kept.
void CalcEngine::BeginEntry() {
    if (status_ != csFirst) return;
    status_ = csValid;
    SetPanelText("0");
}

void CalcEngine::Warn() {
    if (!beepOnError_) return;
    if (Beep) Beep();
    else MessageBeep();
}

void CalcEngine::ShowError() {
    status_ = csError;
    SetPanelText("Error");
    Warn();
    if (OnError) OnError();
}

void CalcEngine::ClearCalc() {
    status_ = csFirst;
    // The operand keeps its old value, which does no harm because '=' matches no case in
    // ApplyOperator. The memory register also survives a clear.
    SetDisplayValue(0);
    operator_ = '=';
}

void CalcEngine::CopyDisplay() {
    if (CopyText) CopyText(text_);
    else Clipboard()->SetAsText(text_);
}

void CalcEngine::PasteDisplay() {
    std::optional<AnsiString> pasted;
    if (PasteText) {
        pasted = PasteText();
    } else if (Clipboard()->HasFormat(CF_TEXT)) {
        pasted = Clipboard()->AsText();
    }
    if (!pasted) return;
    double value = 0;
    const AnsiString cleaned = ReplaceStr(*pasted, CurrencyString, "").Trim();
    if (TryStrToFloat(cleaned, value)) SetDisplayValue(value);
    else SetPanelText("0");
}

// --- Keys ---

int CalcEngine::KeyIndex(char Key) {
    if (IsDecimalPoint(Key)) Key = '.';
    else if (Key == kReturn) Key = '=';
    else if (Key == kEscape) Key = 'C';
    Key = Upper(Key);
    for (int i = 0; i < 22; ++i)
        if (kCalcKeys[i] == Key) return i;
    return -1;
}

void CalcEngine::CalcPanelKey(char Key) {
    Key = Upper(Key);
    // In the error state a key other than C becomes 0, and OnCalcKey still hears of it as 0.
    if (status_ == csError && Key != 'C') Key = 0;
    if (OnCalcKey) OnCalcKey(Key);
    if (Key == 0) return;
    if (IsDecimalPoint(Key)) {
        TypeDecimalPoint();
    } else if (Key >= '0' && Key <= '9') {
        TypeDigit(Key);
    } else if (Key == kBackspace) {
        Backspace();
    } else if (Key == 'C' || Key == kEscape) {
        ClearCalc();
    } else if (Key == '_') {
        double value = 0;
        if (TakeDisplay(value)) SetDisplayValue(-value);
    } else if (Key == 'Q') {
        SquareRoot();
    } else if (Key == 'R') {
        Reciprocal();
    } else if (Key == kCtrlC) {
        CopyDisplay();
    } else if (Key == kCtrlV) {
        PasteDisplay();
    } else if (Key == '+' || Key == '-' || Key == '*' || Key == '/' || Key == '=' || Key == '%' || Key == kReturn) {
        ApplyOperator(Key);
    }
}

void CalcEngine::TypeDecimalPoint() {
    BeginEntry();
    if (!Contains(text_, DecimalSeparator)) SetPanelText(text_ + AnsiString(DecimalSeparator));
}

void CalcEngine::TypeDigit(char Key) {
    BeginEntry();
    AnsiString text = text_;
    if (text == "0") text = "";
    if (Contains(text, 'E')) return;
    // A minus sign does not count towards the limit but a decimal point does: at precision 15, "-"
    // allows 16 characters in total.
    const int limit = MaxDigits() + (Contains(text, '-') ? 1 : 0);
    if (text.Length() < limit) SetPanelText(text + AnsiString(Key));
    else Warn();
}

void CalcEngine::Backspace() {
    BeginEntry();
    const int length = text_.Length();
    // Removing the last digit leaves "0" instead of an empty text or a lone minus: "-12" becomes
    // "-1", then "0".
    if (length == 1 || (length == 2 && text_[1] == '-')) {
        SetPanelText("0");
    } else {
        AnsiString text = text_;
        text.Delete(length, 1);
        SetPanelText(text);
    }
}

void CalcEngine::SquareRoot() {
    if (status_ == csError) return;
    // Set before the display is read, because TakeDisplay or ShowError may replace it with
    // csError, which must stand.
    status_ = csFirst;
    double value = 0;
    if (!TakeDisplay(value)) return;
    if (value < 0) ShowError();
    else SetDisplayValue(static_cast<double>(std::sqrt(static_cast<long double>(value))));
}

void CalcEngine::Reciprocal() {
    if (status_ == csError) return;
    status_ = csFirst;
    double value = 0;
    if (!TakeDisplay(value)) return;
    if (value == 0) ShowError();
    else SetDisplayValue(static_cast<double>(1.0L / value));
}

void CalcEngine::ApplyOperator(char Key) {
    if (status_ == csValid) {
        status_ = csFirst;
        double display = 0;
        if (!TakeDisplay(display)) return;
        long double R = display;
        // The percentage is resolved before the pending operator runs. For 200 + 10 % R becomes
        // 200 * 10 / 100 = 20 and the display 220; for 200 * 10 % R becomes 0.1 and the display
        // 20.
        if (Key == '%') {
            if (operator_ == '*' || operator_ == '/') R = R / 100;
            else if (operator_ == '+' || operator_ == '-') R = operand_ * R / 100;
        }
        switch (operator_) {
        case '*': SetDisplayValue(static_cast<double>(operand_ * R)); break;
        case '+': SetDisplayValue(static_cast<double>(operand_ + R)); break;
        case '-': SetDisplayValue(static_cast<double>(operand_ - R)); break;
        case '/':
            if (R == 0) ShowError();
            else SetDisplayValue(static_cast<double>(operand_ / R));
            break;
        default: break;
        }
    }
    operator_ = Key;
    if (status_ == csError) {
        operand_ = 0;
    } else {
        // A result beyond the reader's reach (an overflow's "INF") ends in the error state.
        double value = 0;
        // The operand comes from the display, not from R, so it carries the rounding shown. At
        // precision 2, 1 / 3 = leaves 0.33, and * 3 = then gives 0.99.
        operand_ = TakeDisplay(value) ? value : 0;
    }
    // Also reached after a division by zero, so a handler has to check the status before it uses
    // the result.
    if ((Key == '=' || Key == '%' || Key == kReturn) && OnResultClick) OnResultClick();
}

void CalcEngine::ButtonAction(TCalcBtnKind Kind) {
    if (Kind >= cbNum0 && Kind <= cbNum9) {
        CalcPanelKey(static_cast<char>('0' + (Kind - cbNum0)));
        return;
    }
    double value = 0;
    switch (Kind) {
    case cbDcm: CalcPanelKey(DecimalSeparator); break;
    case cbSgn: case cbDiv: case cbMul: case cbSub: case cbAdd: case cbSqr: case cbPcr: case cbRev:
    case cbEql: case cbBck: case cbClr:
        CalcPanelKey(kCalcKeys[Kind - 1]);
        break;
    case cbMP:
    case cbMS:
        if (status_ == csError) break;
        status_ = csFirst;
        if (!TakeDisplay(value)) break;
        memory_ = (Kind == cbMP) ? memory_ + value : value;
        if (OnMemoryChange) OnMemoryChange();
        break;
    case cbMR:
        if (status_ == csError) break;
        // BeginEntry only works from csFirst, and its csValid makes the recalled number count as
        // typed: with 3 in memory, 2 + MR = gives 5.
        status_ = csFirst;
        BeginEntry();
        SetDisplayValue(memory_);
        break;
    case cbMC:
        memory_ = 0;
        if (OnMemoryChange) OnMemoryChange();
        break;
    case cbOk:
        if (status_ == csError) {
            Warn();
            break;
        }
        if (!TakeDisplay(value)) break;
        // Writing the number back tidies the text before OnOkClick, for example "5." to "5".
        SetDisplayValue(value);
        if (OnOkClick) OnOkClick();
        break;
    case cbCancel:
        if (OnCancelClick) OnCancelClick();
        break;
    default: break;
    }
}

}  // namespace ux
