#pragma once
// The pocket calculator's working part without any window: the display text, the entry
// state, the pending operator and its left operand, the memory register, and the key
// machine fed one character at a time by the keyboard or by the calculator's buttons.
//
// Keys: digits, the decimal point ('.', ',' or the locale separator), '_' (change sign),
// backspace (8), 'C' or Escape (27, clear), 'Q' (square root), 'R' (reciprocal),
// '+', '-', '*', '/', '=', '%' and Return (13), Ctrl+C (3, copy) and Ctrl+V (22, paste).
// An operator applies the pending one to the operand and the display and becomes the
// pending one itself; a second operator before any new number just replaces the first.
// "%" turns the display into a percentage of the operand (after "+" or "-") or into a
// hundredth (after "*" or "/") before the pending operator applies.
//
// Division by zero, the square root of a negative and 1/0 put the calculator into its
// error state ("Error"); only C leaves it. A display the number reader cannot read back
// (an overflowed "INF", "NAN", or "1E" left after backspacing an exponent) also ends in
// the error state, instead of an exception out of a key.
#include <functional>
#include <optional>

#include "platform/runtime/AnsiString.h"

namespace ux {

enum TUxCalcState { csFirst, csValid, csError };

// The kinds of the calculator's buttons, in the order of the button table: 1 to 10 the
// digits 0 to 9, then the sign, the decimal point, the four operators, the square root,
// percent, reciprocal, equals, backspace, clear, the four memory keys, OK and Cancel.
enum TCalcBtnKind {
    cbNone, cbNum0, cbNum1, cbNum2, cbNum3, cbNum4, cbNum5, cbNum6, cbNum7, cbNum8, cbNum9,
    cbSgn, cbDcm, cbDiv, cbMul, cbSub, cbAdd, cbSqr, cbPcr, cbRev, cbEql, cbBck, cbClr,
    cbMP, cbMS, cbMR, cbMC, cbOk, cbCancel
};
constexpr int kCalcButtonKinds = 28;

// The key a button stands for, in the order of the kinds 1 to 22 (a button's Tag is its
// position here, kind - 1): digits, '_', '.', the operators, 'Q', '%', 'R', '=',
// backspace and 'C'.
extern const char kCalcKeys[22];

class CalcEngine {
public:
    CalcEngine();

    // --- State.
    const AnsiString& Text() const { return text_; }
    TUxCalcState Status() const { return status_; }
    void SetStatus(TUxCalcState value) { status_ = value; }
    char Operator() const { return operator_; }
    void SetOperator(char value) { operator_ = value; }
    double Operand() const { return operand_; }
    double Memory() const { return memory_; }
    void SetMemory(double value) { memory_ = value; }
    // Significant digits of results and longest typed number; below 2 acts as 2.
    int Precision() const { return precision_; }
    void SetPrecision(int value) { precision_ = value; }
    bool BeepOnError() const { return beepOnError_; }
    void SetBeepOnError(bool value) { beepOnError_ = value; }

    // --- Display.
    void SetPanelText(const AnsiString& S);
    // Shows R in the general format with the calculator's precision.
    void SetDisplayValue(double R);
    // The display read back: 0 in the error state or when the text is no number.
    double GetDisplayValue() const;
    // The display read back; nothing in the error state or when the text is no number.
    std::optional<double> ReadDisplay() const;
    void ClearCalc();
    void CopyDisplay();
    void PasteDisplay();

    // --- Keys.
    void CalcPanelKey(char Key);
    // What a button of that kind does when clicked.
    void ButtonAction(TCalcBtnKind Kind);
    // The position in kCalcKeys of the button a typed character stands for, or -1:
    // '.', ',' and the locale separator are the decimal point, Return is '=', Escape is
    // 'C', letters count in either case.
    static int KeyIndex(char Key);

    // --- What the engine reports. All may be empty.
    std::function<void()> OnTextChange;     // after every change of the display text
    std::function<void()> OnDisplayChange;  // after a computed value changed the display
    std::function<void()> OnError;          // after the error state was entered
    std::function<void()> OnResultClick;    // after "=", "%" or Return
    std::function<void()> OnOkClick;
    std::function<void()> OnCancelClick;
    std::function<void(char& Key)> OnCalcKey;  // each key before it acts; 0 drops it
    std::function<void()> OnMemoryChange;   // the memory register changed
    // The warning sound of an error or a refused key (the system's beep when empty).
    std::function<void()> Beep;
    // The clipboard's text, and whether it holds text (the system clipboard when empty).
    std::function<void(const AnsiString&)> CopyText;
    std::function<std::optional<AnsiString>()> PasteText;

private:
    int MaxDigits() const;
    void BeginEntry();
    void ShowError();
    void Warn();
    void TypeDigit(char Key);
    void TypeDecimalPoint();
    void Backspace();
    void ApplyOperator(char Key);
    void SquareRoot();
    void Reciprocal();
    // Reads the display for an operation; the error state when it cannot be read.
    bool TakeDisplay(double& value);

    AnsiString text_ = "0";
    TUxCalcState status_ = csFirst;
    char operator_ = 0;
    double operand_ = 0;
    double memory_ = 0;
    int precision_ = 15;
    bool beepOnError_ = true;
};

}  // namespace ux
