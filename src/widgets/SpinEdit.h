#pragma once
// The numeric edit of the settings windows: a one-line edit with a step button at its
// right edge. It holds an integer, floating-point or hexadecimal value as its text.
//
// - Value reads the text (MinValue when the text is no number; no limits applied);
//   SetValue holds the value within MinValue..MaxValue (equal limits mean none) and
//   writes it: a float with Decimal places, an integer, or hexadecimal digits.
// - Typed keys are filtered by the value type; paste and cut work only while the
//   editor is enabled and the edit is not read-only.
// - The step button, the up and down arrow keys and the up-down step the value by
//   Increment; each step that changes the text fires OnChange exactly once, and
//   OnTopClick / OnBottomClick after it.
// - Leaving the edit rewrites an out-of-range value as the limit; other texts stay.
// - Return and Escape reach the form as dialog keys (default and cancel button);
//   Return inserts nothing.
//
// Stored forms set MinValue, MaxValue, Decimal and ValueType before Value; a Value
// set while loading comes back exactly whatever the order, as Loaded writes it again.
// A value type or decimals set while loading leave the text as given (a stored Text
// comes with the rules it was written by); Loaded writes it under the final rules.
#include <memory>
#include <optional>

#include "platform/framework/Edit.h"
#include "widgets/SpinValue.h"

class QObject;
class TUxSpinButton;
class TUxUpDown;

enum TSpinButtonKind { bkStandard, bkDiagonal };

class TUxSpinEdit : public TCustomEdit {
public:
    explicit TUxSpinEdit(TComponent* AOwner);
    ~TUxSpinEdit() override;

    bool ArrowKeys() const { return arrowKeys_; }
    void SetArrowKeys(bool value);
    TSpinButtonKind ButtonKind() const;
    void SetButtonKind(TSpinButtonKind value);
    int Decimal() const { return rules_.decimals; }
    void SetDecimal(int value);
    bool EditorEnabled() const { return editorEnabled_; }
    void SetEditorEnabled(bool value);
    long double Increment() const { return increment_; }
    void SetIncrement(long double value) { increment_ = value; }
    long double MaxValue() const { return rules_.maxValue; }
    void SetMaxValue(long double value) { rules_.maxValue = value; }
    long double MinValue() const { return rules_.minValue; }
    void SetMinValue(long double value) { rules_.minValue = value; }
    TValueType ValueType() const { return rules_.valueType; }
    void SetValueType(TValueType value);

    // The value the text shows (see above).
    long double GetValue() const;
    long double Value() const { return GetValue(); }
    void SetValue(long double NewValue);
    // Value truncated toward zero to 32 bits.
    std::int32_t AsInteger() const;
    void SetAsInteger(std::int32_t value) { SetValue(value); }
    // The value held within the limits (unchanged when MinValue = MaxValue).
    long double CheckValue(long double NewValue) const;

    // Paste and cut from code, refused like the user's while the editor is disabled
    // or the edit is read-only.
    void PasteFromClipboard();
    void CutToClipboard();

    // The step button and the up-down, whichever ButtonKind shows (for the framework
    // and for tests that click them); the other one is null.
    TUxSpinButton* SpinButton() const { return button_; }
    TUxUpDown* UpDown() const { return upDown_; }
    // The least height that shows the text of the edit's font.
    int MinHeight() const;

    TNotifyEvent OnTopClick;
    TNotifyEvent OnBottomClick;

    virtual void UpClick(TObject* Sender);
    virtual void DownClick(TObject* Sender);

protected:
    void Loaded() override;
    virtual bool IsValidChar(char Key) const;
    void Change() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void DoExit() override;
    void BoundsChanged(const TRect& old) override;
    void CMFontChanged() override;
    void CMEnabledChanged() override;

private:
    friend class SpinEditInputGuard;

    void Step(long double delta, const TNotifyEvent& after);
    void RecreateButton();
    void FreeButtons();
    void ResizeButton();
    void SetEditRect();
    int GetButtonWidth() const;
    void UpDownClick(TObject* Sender, bool next);
    // Paste and cut may change the text (editor enabled and not read-only).
    bool MayPasteOrCut() const;
    // Writes the text again after the value type or decimals changed.
    void Rewrite();

    ux::SpinNumberRules rules_;
    std::optional<long double> loadingValue_;  // the value given while loading
    AnsiString loadingText_;                   // and the text it was written as
    bool rulesChanged_ = false;                // the value type or decimals changed while loading
    long double increment_ = 1.0L;
    bool editorEnabled_ = true;
    bool arrowKeys_ = true;
    TSpinButtonKind buttonKind_ = bkDiagonal;
    bool changing_ = false;
    bool controlChord_ = false;  // the key being typed came with Ctrl (and not Alt)
    bool adjustingHeight_ = false;
    TWinControl* carrier_ = nullptr;
    TUxSpinButton* button_ = nullptr;
    TUxUpDown* upDown_ = nullptr;
    std::unique_ptr<QObject> inputGuard_;
    // False once the edit is destroyed: an OnChange handler may free the edit (a step
    // that closes its window), and the step must not go on with it then.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace ux {

// The value of a spin edit a window may not have built; 0 for a missing one.
double SpinValueOf(const TUxSpinEdit* edit);

}  // namespace ux
