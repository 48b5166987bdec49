#pragma once
// A one-line text box (a Qt line edit underneath).
//
// - OnChange runs after every change of the text: each typed or deleted character,
//   a paste, and Text set in code (but not while the window is loading, and not when
//   the text set is the one it already holds).
// - Keys pass OnKeyDown and OnKeyPress first; a handler may change the key or
//   swallow it (Key = 0), and the edit then types the changed key or nothing.
// - CharCase turns every text the edit holds into upper or lower case.
// - PasswordChar, when not '\0', is shown for every character.
// - MaxLength (0 = no limit) limits what the user types or pastes; a text set in
//   code may be longer.
// - AutoSelect selects the whole text when the edit gets the focus by keyboard or
//   from code (not by a mouse click).
// - Modified is set by the user's edits and cleared when code sets Text.
// - OEMConvert passes what the user types (not what is pasted or set in code) through
//   the OEM code page (850) and back:
//   a character that code page cannot hold becomes what it makes of it (a typographic
//   quote a plain one, the euro sign an E).
// - The selection stays when the edit loses the focus; HideSelection (the default)
//   shows it only while the edit has the focus.
// - AutoSize (the default): a change of the font or of the border that changes the
//   height the text needs gives the edit that height (the text's line, the border and
//   two pixels above and below); a height set in code stands until then.
// - Reading right to left mirrors the alignment (bdRightToLeft) or keeps it
//   (bdRightToLeftNoAlign, bdRightToLeftReadingOnly).
// Positions (SelStart) count characters from 0.
#include "platform/framework/ControlTypes.h"
#include "platform/framework/Forms.h"

class QLineEdit;

class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char value);
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase value);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // A single-line frame (bsSingle, the default) or none (bsNone).
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    bool OEMConvert() const { return oemConvert_; }
    void SetOEMConvert(bool value) { oemConvert_ = value; }
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    void SetAutoSize(bool value) override;

    bool Modified() const;
    void SetModified(bool value);

    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int value);
    AnsiString SelText() const;
    // Replaces the selection (or inserts at the caret).
    void SetSelText(const AnsiString& value);
    void SelectAll();
    void ClearSelection();
    void Clear();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    TNotifyEvent OnChange;

    // The Qt line edit (for the framework and for tests that type into it).
    QLineEdit* LineEdit() const;

protected:
    AnsiString GetText() const override;
    void CMTextChanged() override;
    void ApplyWidgetFont() override;
    void ApplyWidgetColor() override;
    void ApplyWidgetBiDiMode() override;
    void CMFontChanged() override;
    void CMCtl3DChanged() override;
    // Runs OnChange.
    virtual void Change();

private:
    void TextChangedInWidget();
    void ApplyAlignment();
    // Shows the selection's colours while the edit has the focus or HideSelection is off.
    void ApplySelectionShown();
    // The height the font and the border need, and the edit at that height when it changed.
    int AutoHeight() const;
    void AdjustHeight();

    bool readOnly_ = false;
    int maxLength_ = 0;
    char passwordChar_ = '\0';
    TEditCharCase charCase_ = ecNormal;
    bool autoSelect_ = true;
    TAlignment alignment_ = taLeftJustify;
    TBorderStyle borderStyle_ = bsSingle;
    bool converting_ = false;
    bool oemConvert_ = false;
    bool hideSelection_ = true;
    int autoHeight_ = 0;  // the height AutoSize gave last
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};
