#pragma once
// The pocket calculator: its keys (TCalcButton), its key panel (TCalculatorPanel) in two
// layouts - the dialog's full keypad and a small keypad for a drop-down -, the dialog
// window built in code (TUxCalculatorForm) and the component that shows it modally
// (TUxCalculator), whose value and memory come back only when the user accepts.
//
// In the dialog every key typed anywhere goes to the calculator: digits, the operators,
// Return (=), Escape (C, it does not close the window), backspace, Q (square root),
// R (reciprocal), Ctrl+C and Ctrl+V; a key with a button shows that button pressed.
// OK accepts (refused with a beep while "Error" is shown), Cancel and closing the window
// change nothing.
#include <memory>

#include "platform/framework/Forms.h"
#include "platform/framework/Label.h"
#include "platform/framework/Menus.h"
#include "platform/framework/Panel.h"
#include "widgets/CalcEngine.h"
#include "widgets/ComboEdit.h"
#include "widgets/SpeedButton.h"

enum TCalcPanelLayout { clDialog, clPopup };

// Sets the calculator's font: the system's message font, bold.
void SetDefaultFont(TFont* AFont, TCalcPanelLayout Layout);

class TCalcButton : public TUxSpeedButton {
public:
    TCalcButton(TComponent* AOwner, ux::TCalcBtnKind AKind);
    ux::TCalcBtnKind Kind() const { return kind_; }

protected:
    // Follows the panel's font but keeps the key's own colour.
    void CMParentFontChanged() override;

private:
    ux::TCalcBtnKind kind_;
    bool fontChanging_ = false;
};

class TCalculatorPanel : public TPanel {
public:
    TCalculatorPanel(TComponent* AOwner, TCalcPanelLayout ALayout);
    ~TCalculatorPanel() override;

    TCalcPanelLayout Layout() const { return layout_; }
    ux::CalcEngine& Engine() { return engine_; }
    const AnsiString& Text() const { return engine_.Text(); }
    ux::TUxCalcState Status() const { return engine_.Status(); }
    double DisplayValue() const { return engine_.GetDisplayValue(); }
    void SetDisplayValue(double Value) { engine_.SetDisplayValue(Value); }
    double Memory() const { return engine_.Memory(); }
    void SetMemory(double Value);
    int Precision() const { return engine_.Precision(); }
    void SetPrecision(int Value) { engine_.SetPrecision(Value); }
    bool BeepOnError() const { return engine_.BeepOnError(); }
    void SetBeepOnError(bool Value) { engine_.SetBeepOnError(Value); }
    // A control whose caption shows the display text.
    TControl* DisplayControl() const { return displayControl_; }
    void SetDisplayControl(TControl* Value);
    TLabel* MemoryLabel() const { return memoryLabel_; }
    TPanel* MemoryPanel() const { return memoryPanel_; }

    // A typed character: through its button when there is one, else to the engine.
    void CalcKeyPress(char Key);
    // The button that stands for the character, or null.
    TCalcButton* FindButton(char Key) const;
    // The button of a kind, or null when the layout has none.
    TCalcButton* ButtonOfKind(ux::TCalcBtnKind Kind) const;
    void UpdateMemoryLabel();
    // After scaling for the screen: the keys and the memory label take the screen's
    // message font again (scaling enlarged the one they had from the start).
    void ApplyDefaultFont();

    TNotifyEvent OnError;
    TNotifyEvent OnOkClick;
    TNotifyEvent OnCancelClick;
    TNotifyEvent OnResultClick;
    TNotifyEvent OnTextChange;
    TNotifyEvent OnDisplayChange;
    TKeyPressEvent OnCalcKey;

protected:
    virtual void TextChanged();
    // The raised (3-D) or flat look of the keys and the memory box.
    void CMCtl3DChanged() override;

private:
    void BuildButtons();
    void ButtonClick(TObject* Sender);

    TCalcPanelLayout layout_;
    ux::CalcEngine engine_;
    TControl* displayControl_ = nullptr;
    TPanel* memoryPanel_ = nullptr;
    TLabel* memoryLabel_ = nullptr;
};

class TUxCalculator;

class TUxCalculatorForm : public TForm {
public:
    explicit TUxCalculatorForm(TComponent* AOwner);

    TCalculatorPanel* CalcPanel() const { return calcPanel_; }
    TLabel* DisplayLabel() const { return displayLabel_; }
    TPanel* DisplayPanel() const { return displayPanel_; }
    TPanel* MainPanel() const { return mainPanel_; }
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    TMenuItem* PasteItem() const { return pasteItem_; }

    void FormKeyPress(TObject* Sender, char& Key);
    void CopyItemClick(TObject* Sender);
    void PasteItemClick(TObject* Sender);
    void OkClick(TObject* Sender);
    void CancelClick(TObject* Sender);
    void CalcKey(TObject* Sender, char& Key);
    void DisplayChange(TObject* Sender);
    void PopupMenuPopup(TObject* Sender);

protected:
    // The panels' bevels follow the look; the calculator panel hears of it as a child.
    void CMCtl3DChanged() override;

private:
    TPanel* mainPanel_ = nullptr;
    TCalculatorPanel* calcPanel_ = nullptr;
    TPanel* displayPanel_ = nullptr;
    TLabel* displayLabel_ = nullptr;
    TPopupMenu* popupMenu_ = nullptr;
    TMenuItem* pasteItem_ = nullptr;
};

// The dialog, ready to show (scaled and centred on a screen that is not at 96 pixels per
// inch); with a help context the window gets the help icon.
TUxCalculatorForm* CreateCalculatorForm(TComponent* AOwner, int AHelpContext);

class TUxCalculator : public TComponent {
public:
    explicit TUxCalculator(TComponent* AOwner);
    ~TUxCalculator() override;

    bool BeepOnError() const { return beepOnError_; }
    void SetBeepOnError(bool Value) { beepOnError_ = Value; }
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool Value) { ctl3D_ = Value; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int Value) { helpContext_ = Value; }
    // Below 2 acts as 2.
    int Precision() const { return precision_; }
    void SetPrecision(int Value) { precision_ = Value; }
    const AnsiString& Title() const { return title_; }
    void SetTitle(const AnsiString& Value) { title_ = Value; }
    double Value() const { return value_; }
    void SetValue(double Value) { value_ = Value; }
    double Memory() const { return memory_; }
    void SetMemory(double Value) { memory_ = Value; }
    // The open dialog's display, else Value.
    double GetDisplay() const;
    // The dialog while Execute runs.
    TUxCalculatorForm* Dialog() const { return form_; }

    // Shows the calculator modally; true when the user accepted with OK.
    bool Execute();

    TKeyPressEvent OnCalcKey;
    TNotifyEvent OnChange;
    TNotifyEvent OnDisplayChange;

protected:
    virtual void Change();
    virtual void CalcKey(char& Key);
    virtual void DisplayChange();

private:
    friend class TUxCalculatorForm;

    bool beepOnError_ = true;
    bool ctl3D_ = true;
    int helpContext_ = 0;
    int precision_ = 15;
    AnsiString title_ = "Calculator";
    double value_ = 0;
    double memory_ = 0;
    TUxCalculatorForm* form_ = nullptr;
};

// The small keypad of a drop-down calculator: it never takes the focus from its edit,
// but its keys work.
class TLocCalculator : public TCalculatorPanel {
public:
    explicit TLocCalculator(TComponent* AOwner);
};

// The calculator that drops down under an edit with a button: Return, "=" or "%" puts
// the result into the edit and closes it (not while "Error" is shown); keys typed in
// the edit work it, also those without a button (Q, R, %).
class TPopupCalculator : public TPopupWindow {
public:
    explicit TPopupCalculator(TComponent* AOwner);

    TLocCalculator* Calculator() const { return calc_; }
    // The display as a number (0 with a beep while "Error" is shown).
    Variant GetValue() override;
    // Null, empty or a text that is no number show 0.
    void SetValue(const Variant& Value) override;
    AnsiString GetPopupText() override;
    void PopupKeyPress(char& Key) override;

private:
    void Accept();

    TLocCalculator* calc_ = nullptr;
};

TPopupCalculator* CreatePopupCalculator(TComponent* AOwner);
// The popup's precision (below 2 acts as 2) and beep.
void SetupPopupCalculator(TWinControl* PopupCalc, int APrecision, bool ABeepOnError);
