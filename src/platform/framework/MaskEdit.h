#pragma once
// An edit whose text follows an edit mask (platform/runtime/EditMask.h): literals stand
// in place, each typed character goes to the next position that takes it (others are
// refused with a beep), backspace and Delete blank positions, and a paste is fitted into
// the mask. Text reads the value (see EditMask::Value), EditText what is shown. Leaving
// an edit whose text misses a required character raises EDBEditError and keeps the
// focus; Escape puts back the text the edit had when it got the focus. Without a mask
// it is a plain edit.
#include "platform/framework/Edit.h"
#include "platform/runtime/EditMask.h"

class EDBEditError : public Exception {
public:
    using Exception::Exception;
};

class TCustomMaskEdit : public TCustomEdit {
public:
    explicit TCustomMaskEdit(TComponent* AOwner);

    const AnsiString& EditMask() const { return editMask_; }
    void SetEditMask(const AnsiString& Value);
    bool IsMasked() const { return !mask_.Empty(); }
    const fw::EditMask& Mask() const { return mask_; }
    // The text as shown, literals and blanks included.
    AnsiString EditText() const;
    void SetEditText(const AnsiString& Value);
    // Raises EDBEditError when a required position is empty (a wholly blank text passes).
    virtual void ValidateEdit();

protected:
    AnsiString GetText() const override;
    void CMTextChanged() override;
    void KeyPress(char& Key) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void DoEnter() override;
    void DoExit() override;
    void Change() override;
    // The text may be changed by typing (false while read-only).
    virtual bool EditCanModify();

private:
    void Place(int pos, char c);
    void ClearRange(int from, int to);
    void ShowMasked(const AnsiString& shown, int caret);

    AnsiString editMask_;
    fw::EditMask mask_;
    AnsiString enterText_;
    bool placing_ = false;
};

class TMaskEdit : public TCustomMaskEdit {
public:
    using TCustomMaskEdit::TCustomMaskEdit;
};
