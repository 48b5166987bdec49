#pragma once
// The masked edit with a push button glued inside its right edge (TCustomComboEdit,
// published as TComboEdit), its button (TEditButton), and the base of the drop-down
// windows such an edit opens under itself (TPopupWindow).
//
// The button (or ClickKey, Alt+Down) runs OnButtonClick and then drops the popup down,
// or closes it with acceptance when it is open. The popup opens below the edit, lined
// up with its right edge (PopupAlign epaRight) or its left edge, above the edit when
// there is no room below, and always on the screen. Return in the popup accepts its
// value (it becomes the edit's text), Escape, a click elsewhere or the edit losing the
// focus closes it without. ReadOnly stops the button, the popup and typing; with
// DirectInput off the text can only come from the popup. While nobody types into it
// (no focus, or the popup shows) the edit paints its text itself (PaintComboEdit): grey
// when disabled, mirrored when it reads right to left.
#include <memory>

#include "platform/framework/MaskEdit.h"
#include "platform/runtime/Variants.h"
#include "widgets/SpeedButton.h"

class TCustomComboEdit;

enum TPopupAlign { epaRight, epaLeft };
enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };
using TCloseUpEvent = std::function<void(TObject* Sender, bool Accept)>;

class EComboEditError : public Exception {
public:
    using Exception::Exception;
};

// The screen point where a popup of PopupSize opens for an edit whose top-left corner
// is at EditOrigin on a screen of ScreenSize.
TPoint ComboPopupOrigin(TPoint EditOrigin, TPoint EditSize, TPoint PopupSize, TPoint ScreenSize, TPopupAlign Align);
// The picture of three dots for a button of that width (monochrome, black dots on white).
TBitmap* MakeEllipsisBitmap(int ButtonWidth);

// Where an edit's text starts inside it, frame included: x the left margin, y the top
// of the text line (as the edit lays its text out itself, so that the two paintings
// below put the text at the same place).
TPoint EditorTextMargins(TCustomComboEdit* Editor);
// The combo edit's own painting of its text on ACanvas, a surface of the edit's size:
// the text area (inside the frame) in the edit's colour, the text in the edit's font,
// grey (clGrayText) while the edit is disabled unless that is its colour, placed by
// AAlignment (mirrored for an edit aligned right to left) between the left margin and
// the button, or at the left margin while the popup shows; right-to-left reading
// where the edit reads so. With StandardPaint nothing is painted: the edit's window
// takes the reading order and alignment the edit wants and paints itself; false.
// True when the text was painted here.
bool PaintComboEdit(TCustomComboEdit* Editor, const AnsiString& AText, TAlignment AAlignment, bool StandardPaint,
                    TCanvas* ACanvas);

// A window that drops down under an edit; it never takes the focus from the edit.
class TPopupWindow : public TCustomControl {
public:
    explicit TPopupWindow(TComponent* AOwner);
    ~TPopupWindow() override;

    TWinControl* Editor() const { return editor_; }
    // Shows the window at the screen point, in front, without activating it.
    void Show(TPoint Origin);
    void Hide();
    virtual Variant GetValue() = 0;
    virtual void SetValue(const Variant& Value) = 0;
    // Tells the edit to close the popup, accepting its value or not.
    virtual void CloseUp(bool Accept);
    virtual AnsiString GetPopupText();
    // A key typed in the edit while the popup is shown (the focus stays in the edit);
    // a popup that takes it sets it to 0. Return and Escape it leaves close the popup.
    virtual void PopupKeyPress(char& Key);
    // Repaints the edit's text area at once.
    void InvalidateEditor();
    TCloseUpEvent OnCloseUp;

protected:
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TWinControl* editor_ = nullptr;
};

class TEditButton : public TUxSpeedButton {
public:
    explicit TEditButton(TComponent* AOwner);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Click() override;

private:
    bool noAction_ = false;
};

class TCustomComboEdit : public TCustomMaskEdit {
public:
    explicit TCustomComboEdit(TComponent* AOwner);
    ~TCustomComboEdit() override;

    TEditButton* Button() const { return button_; }
    TWinControl* ButtonPanel() const { return buttonPanel_; }
    int ButtonWidth() const { return button_->Width(); }
    // 0 or 1 hides the button; a width not below the client width is ignored.
    void SetButtonWidth(int Value);
    TBitmap* Glyph() const { return button_->Glyph(); }
    // Sets the picture and makes the kind gkCustom.
    void SetGlyph(TBitmap* Value);
    int NumGlyphs() const { return button_->NumGlyphs(); }
    void SetNumGlyphs(int Value);
    TGlyphKind GlyphKind() const { return glyphKind_; }
    void SetGlyphKind(TGlyphKind Value);
    TShortCut ClickKey() const { return clickKey_; }
    void SetClickKey(TShortCut Value) { clickKey_ = Value; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    bool DirectInput() const { return directInput_; }
    void SetDirectInput(bool Value);
    TPopupAlign PopupAlign() const { return popupAlign_; }
    void SetPopupAlign(TPopupAlign Value) { popupAlign_ = Value; }
    TPopupWindow* Popup() const { return popup_; }
    bool PopupVisible() const { return popup_ != nullptr && popupVisible_; }

    // Changing it re-applies the reading order (a right-to-left edit mirrors it).
    void SetAlignment(TAlignment Value);
    // Selects the whole text, only while DirectInput is on.
    void SelectAll();
    // Whether the edit paints its own text now: whenever it is not being typed into
    // (no focus, or the popup shows).
    bool PaintsOwnText() const;

    void DoClick();
    // The least height that shows the text whole.
    int GetMinHeight() const;
    int GetTextHeight() const;

    TNotifyEvent OnButtonClick;

protected:
    // Descendants make the popup and hand it over here (the edit closes it up).
    void SetPopup(TPopupWindow* Value);
    virtual TBitmap* GetDefaultBitmap(bool& DestroyNeeded);
    virtual void PopupDropDown(bool DisableEdit);
    virtual void PopupCloseUp(TObject* Sender, bool Accept);
    virtual void ShowPopup(TPoint Origin);
    virtual void HidePopup();
    virtual bool AcceptPopup(Variant& Value);
    virtual void AcceptValue(const Variant& Value);
    virtual void SetPopupValue(const Variant& Value);
    virtual Variant GetPopupValue();
    virtual void PopupChange();
    virtual void ButtonClick();
    bool EditCanModify() override;
    void Change() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoExit() override;
    void CMEnabledChanged() override;
    void CMBiDiModeChanged() override;
    void BoundsChanged(const TRect& old) override;
    void Loaded() override;
    void UpdateBtnBounds();
    void SetEditRect();
    void RecreateGlyph();
    void UpdatePopupVisible();

    // The glyph count the default picture has.
    int defaultNumGlyphs_ = 1;

private:
    friend class TEditButton;
    void EditButtonClick(TObject* Sender);
    void ApplyReadOnly();
    // The button's width (what ButtonWidth and a glyph kind set).
    void ResizeButton(int Value);

    TWinControl* buttonPanel_ = nullptr;
    TEditButton* button_ = nullptr;
    TShortCut clickKey_ = 0;
    bool readOnly_ = false;
    bool directInput_ = true;
    bool popupVisible_ = false;
    TPopupAlign popupAlign_ = epaRight;
    TGlyphKind glyphKind_ = gkCustom;
    bool widthGiven_ = false;  // ButtonWidth was set while loading
    TPopupWindow* popup_ = nullptr;
    std::unique_ptr<QObject> cancelWatch_;
    std::unique_ptr<QObject> ownPainting_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class TComboEdit : public TCustomComboEdit {
public:
    using TCustomComboEdit::TCustomComboEdit;
    using TCustomComboEdit::SetPopup;
    using TCustomComboEdit::PopupDropDown;
    using TCustomComboEdit::PopupCloseUp;
};
