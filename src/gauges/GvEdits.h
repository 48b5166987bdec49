#pragma once
// The family's one-line edits: TGvCustomEdit (lime on black, alignment, mouse enter
// and leave events, select-all on entry), TGvStrEdit (takes only the keys of a set)
// and TGvNumEdit (a signed decimal number held to a range and shown with a fixed
// number of decimals; a malformed or out-of-range entry is reported through OnError,
// whose handler may keep the focus in the edit).
#include <functional>

#include "platform/framework/Edit.h"

using TaErrorEvent = std::function<void(TObject* Sender, bool& CanExit)>;

class TGvCustomEdit : public TCustomEdit {
public:
    explicit TGvCustomEdit(TComponent* AOwner);

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void DoEnter() override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;
};

class TGvStrEdit : public TGvCustomEdit {
public:
    using TGvCustomEdit::TGvCustomEdit;

    const AnsiString& ValidKeys() const { return validKeys_; }
    // At run time the text is cleared as well.
    void SetValidKeys(const AnsiString& value);

protected:
    void KeyPress(char& Key) override;

private:
    AnsiString validKeys_;
};

class TGvNumEdit : public TGvCustomEdit {
public:
    explicit TGvNumEdit(TComponent* AOwner);

    double MaxValue() const { return maxValue_; }
    // Ignored unless above MinValue (taken as given while loading).
    void SetMaxValue(double value);
    double MinValue() const { return minValue_; }
    // Ignored unless below MaxValue (taken as given while loading).
    void SetMinValue(double value);
    int Decimals() const { return decimals_; }
    void SetDecimals(int value);
    // The number in the text (MinValue for an empty text; EConvertError for a text
    // that is no number).
    double Value() const;
    void SetValue(double value);
    bool RestoreOnEsc() const { return restoreOnEsc_; }
    void SetRestoreOnEsc(bool value) { restoreOnEsc_ = value; }

    // A text within the range gets the fixed decimals; any other runs OnError.
    virtual void Validate();

    TaErrorEvent OnError;

protected:
    void Loaded() override;
    void KeyPress(char& Key) override;
    void DoEnter() override;
    void DoExit() override;

private:
    void ToggleSign();

    double minValue_ = 0.0;
    double maxValue_ = 9999.0;
    int decimals_ = 0;
    bool restoreOnEsc_ = false;
    AnsiString oldText_;
};
