/*
 * Puts the calculator engine on screen, as a dialog run by a component and as a drop-down for an
 * editor. Both use TCalculatorPanel, which builds its keys from one table, hands clicks and typed
 * characters to the engine and passes the engine's reports on to its own events. The dialog form
 * forwards some of these to the TUxCalculator that owns it, and Execute moves value and memory in
 * and out around the modal run. The drop-down takes its value through SetValue and closes itself
 * when a result is asked for.
 */
#include "widgets/Calculator.h"

#include <memory>

#include "platform/framework/Clipboard.h"
#include "platform/framework/Screen.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Published.h"
#include "images/BitmapUtils.h"

using ux::TCalcBtnKind;

namespace {

// One key of the calculator: where it sits in each layout (a left of 0: not in that
// layout), its picture in the dialog (a cell of "CALCBTNS", -1: its caption) and colour.
struct KeyPlace {
    const char* caption;
    // Left and top in the 240 by 129 dialog panel. Dialog keys are 36 by 22, so the rightmost
    // column ends at 199 + 36 = 235 and the lowest row at 104 + 22 = 126.
    int dialogLeft, dialogTop;
    // Left and top in the 98 by 124 drop-down panel. Keys there are 21 by 21, so the last column
    // ends at 75 + 21 = 96 and the bottom row at 98 + 21 = 119.
    int popupLeft, popupTop;
    int glyphCell;
    TColor color;
};

// By kind, 1 to 28 (entry 0 unused).
const KeyPlace kKeys[ux::kCalcButtonKinds + 1] = {
    {"", 0, 0, 0, 0, -1, clBtnText},
    {"0", 47, 104, 6, 75, -1, clBtnText},
    {"1", 47, 80, 6, 52, -1, clBtnText},
    {"2", 85, 80, 29, 52, -1, clBtnText},
    {"3", 123, 80, 52, 52, -1, clBtnText},
    {"4", 47, 56, 6, 29, -1, clBtnText},
    {"5", 85, 56, 29, 29, -1, clBtnText},
    {"6", 123, 56, 52, 29, -1, clBtnText},
    {"7", 47, 32, 6, 6, -1, clBtnText},
    {"8", 85, 32, 29, 6, -1, clBtnText},
    {"9", 123, 32, 52, 6, -1, clBtnText},
    {"\xB1", 85, 104, 52, 75, 2, clBtnText},
    {".", 123, 104, 29, 75, -1, clBtnText},
    {"/", 161, 32, 75, 6, -1, clPurple},
    {"*", 161, 56, 75, 29, 3, clPurple},
    {"-", 161, 80, 75, 52, 4, clPurple},
    {"+", 161, 104, 75, 75, 5, clPurple},
    {"sqrt", 199, 32, 0, 0, -1, clNavy},
    {"%", 199, 56, 0, 0, -1, clNavy},
    {"1/x", 199, 80, 0, 0, -1, clNavy},
    {"=", 199, 104, 52, 98, -1, clPurple},
    {"<-", 145, 6, 29, 98, -1, clMaroon},
    {"C", 191, 6, 6, 98, -1, clMaroon},
    {"MP", 5, 104, 0, 0, -1, clNavy},
    {"MS", 5, 80, 0, 0, -1, clNavy},
    {"MR", 5, 56, 0, 0, -1, clNavy},
    {"MC", 5, 32, 0, 0, -1, clNavy},
    {"", 47, 6, 0, 0, 1, clBtnText},
    {"", 85, 6, 0, 0, 0, clBtnText},
};

// Must agree with the number of cells in the "CALCBTNS" strip, since each picture is cut out as
// one of this many equal parts; the table uses cells 0 to 5.
constexpr int kGlyphCells = 6;

}  // namespace

// The layout makes no difference to the font: both get the message font in bold.
void SetDefaultFont(TFont* AFont, TCalcPanelLayout) {
    AssignMessageFont(AFont);
    AFont->SetStyle(TFontStyles{fsBold});
}

// --- TCalcButton ---

TCalcButton::TCalcButton(TComponent* AOwner, TCalcBtnKind AKind) : TUxSpeedButton(AOwner), kind_(AKind) {
    SetControlStyle(ControlStyle() << csReplicatable);
    // The tag is the key's position in kCalcKeys, which FindButton compares with KeyIndex. Memory
    // keys, OK and Cancel stand for no character and get -1, which FindButton does not search for.
    SetTag(AKind >= ux::cbNum0 && AKind <= ux::cbClr ? AKind - 1 : -1);
}

// Lets the button follow its parent's font but keep the colour from the key table. Setting the
// colour and ParentFont can bring this message back, so the flag makes a nested call do nothing;
// otherwise it would recurse or take the parent's colour again.
void TCalcButton::CMParentFontChanged() {
    if (!fontChanging_) TUxSpeedButton::CMParentFontChanged();
    if (ParentFont() && !fontChanging_) {
        fontChanging_ = true;
        Font()->SetColor(kKeys[kind_].color);
        SetParentFont(true);
        fontChanging_ = false;
    }
}

// --- TCalculatorPanel ---

TCalculatorPanel::TCalculatorPanel(TComponent* AOwner, TCalcPanelLayout ALayout) : TPanel(AOwner), layout_(ALayout) {
    if (layout_ == clPopup) SetControlStyle(ControlStyle() << csReplicatable);
    SetColor(clBtnFace);
    if (layout_ == clDialog) SetBounds(0, 0, 240, 129);
    else SetBounds(0, 0, 98, 124);
    SetDefaultFont(Font(), layout_);
    SetParentFont(false);
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetParentColor(true);
    // The engine knows nothing of controls, so its reports are wired here to the panel's events,
    // with the panel as sender. The handlers are looked up at the moment of the call and may
    // therefore be assigned or replaced later.
    engine_.OnTextChange = [this] { TextChanged(); };
    engine_.OnDisplayChange = [this] {
        if (OnDisplayChange) OnDisplayChange(this);
    };
    engine_.OnError = [this] {
        if (OnError) OnError(this);
    };
    engine_.OnResultClick = [this] {
        if (OnResultClick) OnResultClick(this);
    };
    engine_.OnOkClick = [this] {
        if (OnOkClick) OnOkClick(this);
    };
    engine_.OnCancelClick = [this] {
        if (OnCancelClick) OnCancelClick(this);
    };
    // The key is passed on by reference, so a handler of the panel can change it, or set it to 0
    // to drop it, before the engine acts.
    engine_.OnCalcKey = [this](char& key) {
        if (OnCalcKey) OnCalcKey(this, key);
    };
    engine_.OnMemoryChange = [this] { UpdateMemoryLabel(); };
    BuildButtons();
}

TCalculatorPanel::~TCalculatorPanel() {
    // Cut before the children go, so that a late change in the engine cannot reach the display
    // control or the memory label.
    engine_.OnTextChange = nullptr;
    engine_.OnMemoryChange = nullptr;
}

void TCalculatorPanel::BuildButtons() {
    std::unique_ptr<TBitmap> glyphs;
    if (layout_ == clDialog) glyphs.reset(MakeBitmap("CALCBTNS"));
    for (int k = ux::cbNum0; k <= ux::cbCancel; ++k) {
        const KeyPlace& key = kKeys[k];
        const int left = layout_ == clDialog ? key.dialogLeft : key.popupLeft;
        const int top = layout_ == clDialog ? key.dialogTop : key.popupTop;
        // A left of 0 leaves the key out. The drop-down thus has no square root, percent,
        // reciprocal, memory, OK or Cancel button.
        if (left <= 0) continue;
        auto* button = new TCalcButton(this, static_cast<TCalcBtnKind>(k));
        // The table's "." is only a placeholder here; the key shows the separator of the current
        // locale, which is also the character its click sends.
        if (k == ux::cbDcm) button->SetCaption(AnsiString(DecimalSeparator));
        else button->SetCaption(key.caption);
        int width = layout_ == clDialog ? 36 : 21;
        const int height = layout_ == clDialog ? 22 : 21;
        if (layout_ == clDialog && (k == ux::cbBck || k == ux::cbClr)) width = 44;
        if (layout_ == clPopup && k == ux::cbEql) width = 44;
        button->SetBounds(left, top, width, height);
        button->SetStyle(bsNew);
        button->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
        button->SetParentFont(true);
        button->SetParent(this);
        // Sent once the parent is set, so that CMParentFontChanged runs with a parent font to
        // follow and gives the key its own colour.
        button->Perform(CM_PARENTFONTCHANGED);
        if (layout_ == clDialog && glyphs && key.glyphCell >= 0) {
            // The picture takes the place of the caption. The strip is loaded for the dialog
            // alone, and without it the keys keep their captions.
            TBitmap cell;
            AssignBitmapCell(glyphs.get(), &cell, kGlyphCells, 1, key.glyphCell);
            button->SetCaption("");
            button->SetGlyph(&cell);
        }
    }
    // Only the dialog shows whether memory is in use. In the drop-down both pointers stay unset,
    // which is why later code tests them first.
    if (layout_ == clDialog) {
        memoryPanel_ = new TPanel(this);
        memoryPanel_->SetBounds(6, 7, 34, 20);
        memoryPanel_->SetBevelInner(bvLowered);
        memoryPanel_->SetBevelOuter(bvNone);
        memoryPanel_->SetParentColor(true);
        memoryPanel_->SetParent(this);
        memoryLabel_ = new TLabel(this);
        memoryLabel_->SetAutoSize(false);
        memoryLabel_->SetBounds(3, 3, 26, 14);
        memoryLabel_->SetAlignment(taCenter);
        memoryLabel_->SetParent(memoryPanel_);
        memoryLabel_->Font()->SetStyle(TFontStyles{});
        memoryLabel_->SetCaption("");
    }
}

void TCalculatorPanel::ButtonClick(TObject* Sender) {
    auto* button = dynamic_cast<TCalcButton*>(Sender);
    if (button) engine_.ButtonAction(button->Kind());
}

// Needed after scaling. The memory label has a font of its own that does not follow the panel's,
// so it is assigned separately and then freed of the bold style.
void TCalculatorPanel::ApplyDefaultFont() {
    SetDefaultFont(Font(), layout_);
    if (memoryLabel_) {
        memoryLabel_->Font()->Assign(Font());
        memoryLabel_->Font()->SetStyle(TFontStyles{});
    }
}

// The engine's setter raises no OnMemoryChange, so the label is brought up to date here.
void TCalculatorPanel::SetMemory(double Value) {
    engine_.SetMemory(Value);
    UpdateMemoryLabel();
}

void TCalculatorPanel::UpdateMemoryLabel() {
    if (memoryLabel_) memoryLabel_->SetCaption(engine_.Memory() != 0 ? "M" : "");
}

// The control gets the current text at once, as TextChanged would otherwise fill it only at the
// next change.
void TCalculatorPanel::SetDisplayControl(TControl* Value) {
    displayControl_ = Value;
    if (Value) Value->SetCaption(engine_.Text());
}

void TCalculatorPanel::TextChanged() {
    if (displayControl_) displayControl_->SetCaption(engine_.Text());
    if (OnTextChange) OnTextChange(this);
}

TCalcButton* TCalculatorPanel::FindButton(char Key) const {
    const int index = ux::CalcEngine::KeyIndex(Key);
    if (index < 0) return nullptr;
    // Children that are not calculator keys, such as the memory panel, fail the cast and are
    // passed over.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<TCalcButton*>(Controls(i)); button && button->Tag() == index) return button;
    return nullptr;
}

TCalcButton* TCalculatorPanel::ButtonOfKind(TCalcBtnKind Kind) const {
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<TCalcButton*>(Controls(i)); button && button->Kind() == Kind) return button;
    return nullptr;
}

// A typed character presses its button when there is one: '5' has index 5, finds the button with
// tag 5, and its click brings '5' to the engine. Others go straight there, such as Ctrl+C, or 'Q'
// in the drop-down. Escape presses C, so it also clears an error, although the engine itself drops
// a bare Escape in that state.
void TCalculatorPanel::CalcKeyPress(char Key) {
    if (TCalcButton* button = FindButton(Key)) button->ButtonClick();
    else engine_.CalcPanelKey(Key);
}

void TCalculatorPanel::CMCtl3DChanged() {
    TPanel::CMCtl3DChanged();
    const bool Value = Ctl3D();
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<TUxSpeedButton*>(Controls(i))) button->SetStyle(Value ? bsNew : bsWin31);
    if (memoryPanel_) {
        memoryPanel_->SetBevelInner(Value ? bvLowered : bvNone);
        memoryPanel_->SetBorderStyle(Value ? bsNone : bsSingle);
    }
}

// --- TUxCalculatorForm ---

TUxCalculatorForm::TUxCalculatorForm(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    SetName("UxCalculatorForm");
    SetBorderIcons({biSystemMenu});
    SetBorderStyle(bsDialog);
    SetCaption("Calculator");
    SetClientWidth(242);
    SetClientHeight(159);
    SetDefaultFont(Font(), clDialog);
    // The form sees keys before the focused control does, so typing works wherever the focus is.
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    OnKeyPress = [this](TObject* Sender, char& Key) { FormKeyPress(Sender, Key); };

    popupMenu_ = new TPopupMenu(this);
    popupMenu_->SetName("PopupMenu");
    auto* copyItem = new TMenuItem(this);
    copyItem->SetCaption("&Copy");
    // Ctrl+Ins and Shift+Ins belong to the menu. Ctrl+C and Ctrl+V arrive as characters 3 and 22
    // through FormKeyPress and end in the same two engine methods.
    copyItem->SetShortCut(ShortCut(VK_INSERT, TShiftState{ssCtrl}));
    copyItem->OnClick = [this](TObject* Sender) { CopyItemClick(Sender); };
    popupMenu_->Items()->Add(copyItem);
    pasteItem_ = new TMenuItem(this);
    pasteItem_->SetCaption("&Paste");
    pasteItem_->SetShortCut(ShortCut(VK_INSERT, TShiftState{ssShift}));
    pasteItem_->OnClick = [this](TObject* Sender) { PasteItemClick(Sender); };
    popupMenu_->Items()->Add(pasteItem_);
    popupMenu_->OnPopup = [this](TObject* Sender) { PopupMenuPopup(Sender); };

    mainPanel_ = new TPanel(this);
    mainPanel_->SetAlign(alClient);
    mainPanel_->SetBevelOuter(bvLowered);
    mainPanel_->SetParentColor(true);
    mainPanel_->SetPopupMenu(popupMenu_);
    mainPanel_->SetParent(this);

    displayPanel_ = new TPanel(this);
    displayPanel_->SetBounds(6, 6, 230, 23);
    displayPanel_->SetBevelOuter(bvLowered);
    displayPanel_->SetColor(clWindow);
    displayPanel_->SetCtl3D(false);
    displayPanel_->SetParent(mainPanel_);

    auto* inner = new TPanel(this);
    inner->SetBounds(1, 1, 228, 21);
    inner->SetAlign(alClient);
    inner->SetBevelOuter(bvNone);
    inner->SetBorderStyle(bsSingle);
    inner->SetCtl3D(false);
    inner->SetParentColor(true);
    inner->SetParent(displayPanel_);

    displayLabel_ = new TLabel(this);
    displayLabel_->SetAutoSize(false);
    displayLabel_->SetBounds(5, 2, 217, 15);
    displayLabel_->SetAlignment(taRightJustify);
    displayLabel_->SetCaption("0");
    displayLabel_->SetParent(inner);

    calcPanel_ = new TCalculatorPanel(this, clDialog);
    calcPanel_->SetAlign(alBottom);
    calcPanel_->SetParent(mainPanel_);
    calcPanel_->OnOkClick = [this](TObject* Sender) { OkClick(Sender); };
    calcPanel_->OnCancelClick = [this](TObject* Sender) { CancelClick(Sender); };
    calcPanel_->OnCalcKey = [this](TObject* Sender, char& Key) { CalcKey(Sender, Key); };
    calcPanel_->OnDisplayChange = [this](TObject* Sender) { DisplayChange(Sender); };
    // Connected last, when the label exists; from here on each change of the engine's text goes
    // into it.
    calcPanel_->SetDisplayControl(displayLabel_);
    EndLoading();
}

void TUxCalculatorForm::FormKeyPress(TObject*, char& Key) {
    calcPanel_->CalcKeyPress(Key);
    // Consumes the key, Escape and Return included, so that the focused control does not act on it
    // a second time.
    Key = 0;
}

void TUxCalculatorForm::CopyItemClick(TObject*) { calcPanel_->Engine().CopyDisplay(); }

void TUxCalculatorForm::PasteItemClick(TObject*) { calcPanel_->Engine().PasteDisplay(); }

void TUxCalculatorForm::OkClick(TObject*) { SetModalResult(mrOk); }

void TUxCalculatorForm::CancelClick(TObject*) { SetModalResult(mrCancel); }

void TUxCalculatorForm::CalcKey(TObject*, char& Key) {
    // The form may be made with another kind of owner, or none; its keys then simply go
    // unreported.
    if (auto* calculator = dynamic_cast<TUxCalculator*>(Owner())) calculator->CalcKey(Key);
}

void TUxCalculatorForm::DisplayChange(TObject*) {
    if (auto* calculator = dynamic_cast<TUxCalculator*>(Owner())) calculator->DisplayChange();
}

void TUxCalculatorForm::PopupMenuPopup(TObject*) { pasteItem_->SetEnabled(Clipboard()->HasFormat(CF_TEXT)); }

void TUxCalculatorForm::CMCtl3DChanged() {
    TForm::CMCtl3DChanged();
    const bool Value = Ctl3D();
    displayPanel_->SetBevelOuter(Value ? bvLowered : bvNone);
    mainPanel_->SetBevelOuter(Value ? bvLowered : bvNone);
}

// Makes the dialog ready to show and hands it to the caller; until the release an exception frees
// it. When scaling took place, the fonts are set again, with the panel's own font separately, and
// the form is centred anew because its size has changed.
TUxCalculatorForm* CreateCalculatorForm(TComponent* AOwner, int AHelpContext) {
    auto form = std::make_unique<TUxCalculatorForm>(AOwner);
    if (AHelpContext != 0) form->SetBorderIcons(form->BorderIcons() << biHelp);
    if (ScaleForScreen(form.get())) {
        SetDefaultFont(form->Font(), clDialog);
        form->CalcPanel()->ApplyDefaultFont();
        CentreOnScreen(form.get());
    }
    return form.release();
}

// --- TUxCalculator ---

namespace {

// The constant exists for its initialiser, which registers the published properties; its value
// carries no information.
const bool kCalculatorPublished = fw::PublishOnFirstUse([] {
    using C = TUxCalculator;
    fw::Publish<C, TComponent>("TUxCalculator")
        .Boolean("BeepOnError", &C::BeepOnError, &C::SetBeepOnError, true)
        .Boolean("Ctl3D", &C::Ctl3D, &C::SetCtl3D, true)
        .Integer("HelpContext", &C::HelpContext, &C::SetHelpContext, 0)
        .Integer("Precision", &C::Precision, &C::SetPrecision, 15)
        .String("Title", &C::Title, &C::SetTitle)
        .Float("Value", ftDouble, &C::Value, &C::SetValue)
        .InOrder({"BeepOnError", "Ctl3D", "HelpContext", "Precision", "Title", "Value"})
        .Creatable();
    return true;
});

}  // namespace

TUxCalculator::TUxCalculator(TComponent* AOwner) : TComponent(AOwner) {}

TUxCalculator::~TUxCalculator() {
    OnChange = nullptr;
    OnDisplayChange = nullptr;
}

// While the dialog is open this is the live display, which may still be cancelled; otherwise it is
// the last accepted value.
double TUxCalculator::GetDisplay() const { return form_ ? form_->CalcPanel()->DisplayValue() : value_; }

void TUxCalculator::Change() {
    if (OnChange) OnChange(this);
}

void TUxCalculator::CalcKey(char& Key) {
    if (OnCalcKey) OnCalcKey(this, Key);
}

void TUxCalculator::DisplayChange() {
    if (OnDisplayChange) OnDisplayChange(this);
}

// Runs the dialog and returns true on OK. Value and memory are taken over only then, so Cancel
// drops whatever was stored in memory during the run.
bool TUxCalculator::Execute() {
    std::unique_ptr<TUxCalculatorForm> form(CreateCalculatorForm(this, helpContext_));
    form_ = form.get();
    // Declared after the form and so destroyed before it: form_ is null again by the time the form
    // goes, also when an exception leaves this method.
    struct Drop {
        TUxCalculatorForm*& held;
        ~Drop() { held = nullptr; }
    } drop{form_};
    form->SetCtl3D(ctl3D_);
    form->SetCaption(title_);
    TCalculatorPanel* panel = form->CalcPanel();
    panel->SetMemory(memory_);
    // Set before the value, because the precision decides how the value is turned into text.
    panel->SetPrecision(precision_ < 2 ? 2 : precision_);
    panel->SetBeepOnError(beepOnError_);
    // A zero needs no setup, since a new engine already shows "0" and waits for a first digit. For
    // other values the status makes the first digit replace the number, and '=' leaves no
    // operation pending.
    if (value_ != 0) {
        panel->SetDisplayValue(value_);
        panel->Engine().SetStatus(ux::csFirst);
        panel->Engine().SetOperator('=');
    }
    const bool accepted = form->ShowModal() == mrOk;
    if (accepted) {
        memory_ = panel->Memory();
        // The result is what the display can show. With a value of 3.14159 at precision 3 the
        // dialog opens with 3.14, and pressing OK at once stores 3.14 and reports a change.
        const double shown = panel->DisplayValue();
        if (shown != value_) {
            value_ = shown;
            Change();
        }
    }
    return accepted;
}

// --- The drop-down calculator ---

TLocCalculator::TLocCalculator(TComponent* AOwner) : TCalculatorPanel(AOwner, clPopup) {
    // Replaces the whole style set instead of adding to it, so a style set by the base and not
    // listed here is lost.
    SetControlStyle({csCaptureMouse, csClickEvents, csDoubleClicks, csReplicatable});
    SetTabStop(false);
}

TPopupCalculator::TPopupCalculator(TComponent* AOwner) : TPopupWindow(AOwner) {
    SetBounds(0, 0, 104, 127);
    SetColor(clBtnFace);
    SetDefaultFont(Font(), clPopup);
    calc_ = new TLocCalculator(this);
    calc_->SetParent(this);
    calc_->SetAlign(alClient);
    calc_->SetBevelOuter(bvRaised);
    calc_->SetPrecision(15);
    calc_->SetVisible(true);
    calc_->OnTextChange = [this](TObject*) { InvalidateEditor(); };
    // "=", "%" and Return finish the drop-down, unlike in the dialog, where they just show the
    // result.
    calc_->OnResultClick = [this](TObject*) { Accept(); };
}

// Reading the value has side effects: in the error state it may beep and yields 0, otherwise the
// number is written back to the display, so "5." turns into "5".
Variant TPopupCalculator::GetValue() {
    ux::CalcEngine& engine = calc_->Engine();
    if (engine.Status() == ux::csError) {
        engine.ButtonAction(ux::cbOk);  // refused: the beep
        return Variant(0.0);
    }
    const double value = engine.GetDisplayValue();
    engine.SetDisplayValue(value);
    return Variant(value);
}

// Null, empty and unreadable values all start the calculator at 0. Setting status and operator
// afterwards also ends an earlier error state and forgets a pending operation.
void TPopupCalculator::SetValue(const Variant& Value) {
    ux::CalcEngine& engine = calc_->Engine();
    double shown = 0;
    if (!Value.IsNull() && !Value.IsEmpty()) {
        try {
            shown = Value.IsText() ? StrToFloat(Value.AsString().Trim()) : Value.AsDouble();
        } catch (const Exception&) {
            shown = 0;
        }
    }
    engine.SetDisplayValue(shown);
    engine.SetStatus(ux::csFirst);
    engine.SetOperator('=');
}

AnsiString TPopupCalculator::GetPopupText() { return calc_->Text(); }

void TPopupCalculator::PopupKeyPress(char& Key) {
    // Left unconsumed for the caller; passed on, Escape would press the C key instead.
    if (Key == 27 || Key == 0) return;  // Escape closes the drop-down
    calc_->CalcKeyPress(Key);
    Key = 0;
}

void TPopupCalculator::Accept() {
    ux::CalcEngine& engine = calc_->Engine();
    // The result event also follows a failed division such as 2 / 0 =; the drop-down then stays
    // open with "Error" on show.
    if (engine.Status() == ux::csError) return;
    engine.SetDisplayValue(engine.GetDisplayValue());
    CloseUp(true);
}

TPopupCalculator* CreatePopupCalculator(TComponent* AOwner) {
    auto popup = std::make_unique<TPopupCalculator>(AOwner);
    // No scaling at design time or without an owner. After scaling, the calculator is told to
    // follow the drop-down's font first, so that the default font set next reaches it.
    if (AOwner && !AOwner->ComponentState().Contains(csDesigning) && ScaleForScreen(popup.get())) {
        popup->Calculator()->SetParentFont(true);
        SetDefaultFont(popup->Font(), clPopup);
    }
    return popup.release();
}

void SetupPopupCalculator(TWinControl* PopupCalc, int APrecision, bool ABeepOnError) {
    auto* popup = dynamic_cast<TPopupCalculator*>(PopupCalc);
    // A null pointer or a different kind of drop-down is ignored, so callers can pass whatever
    // window they hold.
    if (!popup || !popup->Calculator()) return;
    popup->Calculator()->SetPrecision(APrecision < 2 ? 2 : APrecision);
    popup->Calculator()->SetBeepOnError(ABeepOnError);
}
