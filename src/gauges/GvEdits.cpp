// TGvCustomEdit, TGvStrEdit and TGvNumEdit.
#include "gauges/GvEdits.h"

#include <algorithm>

#include "platform/framework/PublishedTypes.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/StringUtils.h"

TGvCustomEdit::TGvCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    // Without csSetCaption the control's name is not copied into its text when it is named, which
    // matters most for the number edit, whose text must read as a number.
    SetControlStyle(ControlStyle() >> csSetCaption);
    SetColor(clBlack);
    Font()->SetColor(clLime);
    SetAlignment(taLeftJustify);
}

void TGvCustomEdit::DoEnter() {
    TCustomEdit::DoEnter();
    // When a mouse press brings the focus, the selection is left to the click, so the caret can
    // land where the user pointed.
    if (AutoSelect() && !ControlState().Contains(csLButtonDown)) SelectAll();
}

void TGvCustomEdit::CMMouseEnter() {
    TCustomEdit::CMMouseEnter();
    if (OnMouseEnter) OnMouseEnter(this);
}

void TGvCustomEdit::CMMouseLeave() {
    TCustomEdit::CMMouseLeave();
    if (OnMouseLeave) OnMouseLeave(this);
}

void TGvStrEdit::SetValidKeys(const AnsiString& value) {
    validKeys_ = value;
    // The old text may hold characters outside the new set. It is kept during loading and
    // designing, where clearing would lose the stored Text.
    if (!IsLoading() && !ComponentState().Contains(csDesigning)) SetText("");
}

void TGvStrEdit::KeyPress(char& Key) {
    // An empty set lets everything through, and backspace passes in any case. The comparison is by
    // exact character: with the keys ABC a typed a is dropped. A refused key becomes the null
    // character, which the inherited method still receives.
    if (!validKeys_.IsEmpty() && Key != '\b' && validKeys_.Pos(AnsiString(Key)) == 0) Key = '\0';
    TGvCustomEdit::KeyPress(Key);
}

namespace {

// In declaration order: a stored form sets the range and the decimals before Value.
const bool kEditsPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TGvStrEdit, TCustomEdit>("TGvStrEdit")
        .String("ValidKeys", &TGvStrEdit::ValidKeys, &TGvStrEdit::SetValidKeys)
        .Enum("Alignment", AlignmentTypeInfo(), &TGvStrEdit::Alignment, &TGvStrEdit::SetAlignment)
        .InOrder({"ValidKeys", "Alignment", "Align", "Anchors", "AutoSelect", "AutoSize", "BiDiMode", "BorderStyle",
                  "CharCase", "Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Font",
                  "HideSelection", "ImeMode", "ImeName", "MaxLength", "OEMConvert", "ParentBiDiMode", "ParentColor",
                  "ParentCtl3D", "ParentFont", "ParentShowHint", "PasswordChar", "PopupMenu", "ReadOnly", "ShowHint",
                  "TabOrder", "TabStop", "Text", "Visible"})
        .Creatable();
    fw::Publish<TGvNumEdit, TCustomEdit>("TGvNumEdit")
        .Float("MaxValue", ftDouble, &TGvNumEdit::MaxValue, &TGvNumEdit::SetMaxValue)
        .Float("MinValue", ftDouble, &TGvNumEdit::MinValue, &TGvNumEdit::SetMinValue)
        .Integer("Decimals", &TGvNumEdit::Decimals, &TGvNumEdit::SetDecimals)
        .Float("Value", ftDouble, &TGvNumEdit::Value, &TGvNumEdit::SetValue)
        .Boolean("RestoreOnEsc", &TGvNumEdit::RestoreOnEsc, &TGvNumEdit::SetRestoreOnEsc, false)
        .Enum("Alignment", AlignmentTypeInfo(), &TGvNumEdit::Alignment, &TGvNumEdit::SetAlignment)
        .Without({"CharCase", "Text"})  // a number edit stores its text only as Value
        .InOrder({"MaxValue", "MinValue", "Decimals", "Value", "RestoreOnEsc", "Alignment", "Align", "Anchors",
                  "AutoSelect", "AutoSize", "BiDiMode", "BorderStyle", "Constraints", "Ctl3D", "DragCursor",
                  "DragKind", "DragMode", "Enabled", "Font", "HideSelection", "ImeMode", "ImeName", "MaxLength",
                  "OEMConvert", "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
                  "PasswordChar", "PopupMenu", "ReadOnly", "ShowHint", "TabOrder", "TabStop", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TGvNumEdit::TGvNumEdit(TComponent* AOwner) : TGvCustomEdit(AOwner) {}

void TGvNumEdit::SetMaxValue(double value) {
    // Written as a negated comparison so that a NaN is refused as well. As each bound is tested
    // against the current other one, order matters when moving the range: from 0..9999 to
    // 10000..20000 the maximum must be set first, or the new minimum is ignored.
    if (value == maxValue_ || (!(value > minValue_) && !IsLoading())) return;
    maxValue_ = value;
    Validate();
}

void TGvNumEdit::SetMinValue(double value) {
    if (value == minValue_ || (!(value < maxValue_) && !IsLoading())) return;
    minValue_ = value;
    Validate();
}

void TGvNumEdit::SetDecimals(int value) {
    if (value == decimals_) return;
    decimals_ = value;
    // The number lives only in the text, so digits cut here are gone: 3.14159 with 2 decimals
    // becomes 3.14, and a later change to 4 shows 3.1400.
    Validate();
}

double TGvNumEdit::Value() const {
    const AnsiString text = Text();
    return text.IsEmpty() ? minValue_ : StrToFloat(text);
}

void TGvNumEdit::SetValue(double value) {
    // The text is replaced before the check, so a value outside the range stays visible and is
    // reported through OnError like a typed one.
    SetText(FloatToStr(value));
    Validate();
}

// While loading, the range, the decimals and the value are taken as given, whatever
// their order; Loaded checks the whole.
void TGvNumEdit::Loaded() {
    TGvCustomEdit::Loaded();
    Validate();
}

void TGvNumEdit::Validate() {
    if (IsLoading()) return;
    const AnsiString text = Text();
    // A blank entry is accepted as it stands, without formatting or an error.
    if (Trim(text).IsEmpty()) return;
    double v = 0.0;
    if (TryStrToFloat(text, v) && minValue_ <= v && v <= maxValue_) {
        // The decimals are held to what the conversion can show.
        SetText(FloatToStrF(v, ffFixed, 18, std::clamp(decimals_, 0, 18)));
        return;
    }
    // Without a handler canExit stays true, and the rejected text simply remains. A handler that
    // clears it brings the focus back, also when the check was started by DoExit.
    bool canExit = true;
    if (OnError) OnError(this, canExit);
    if (!canExit && CanFocus()) SetFocus();
}

void TGvNumEdit::ToggleSign() {
    AnsiString s = Text();
    int p = SelStart();
    // Pos counts from 1 while the caret position counts the characters before it, so p >= minus
    // means the sign stood before the caret. From 12 with the caret at 2 the first call gives -12
    // and 3, the next one 12 and 2 again.
    const int minus = s.Pos("-");
    if (minus == 0) {
        s = "-" + s;
        ++p;
    } else {
        // The sign goes wherever it stands (a pasted text may hold it inside).
        s.Delete(minus, 1);
        if (p >= minus) --p;
    }
    SetText(s);
    // The caret is placed after SetText, since the position refers to the new text.
    SetSelStart(std::clamp(p, 0, s.Length()));
}

void TGvNumEdit::KeyPress(char& Key) {
    if (Key == '\x1b' && restoreOnEsc_) {
        SetText(oldText_);
        Key = '\0';
    }
    // Control characters other than backspace are dropped here too, including Enter, and Escape
    // when restoring is off.
    const bool allowed = Key == '\b' || Key == '-' || (Key >= '0' && Key <= '9') || Key == DecimalSeparator;
    if (!allowed) Key = '\0';
    // The minus key is not inserted at the caret but flips the sign, wherever the caret is.
    if (Key == '-') {
        ToggleSign();
        Key = '\0';
    }
    // A whole-number edit takes no separator, and any other takes just one.
    if (Key == DecimalSeparator && (decimals_ == 0 || Text().Pos(AnsiString(DecimalSeparator)) != 0)) Key = '\0';
    TGvCustomEdit::KeyPress(Key);
}

void TGvNumEdit::DoEnter() {
    TGvCustomEdit::DoEnter();
    // Taken on entry, this is the text that Escape puts back in KeyPress.
    oldText_ = Text();
}

void TGvNumEdit::DoExit() {
    TGvCustomEdit::DoExit();
    Validate();
}
