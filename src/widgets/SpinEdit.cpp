#include "widgets/SpinEdit.h"

#include <utility>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/StringUtils.h"
#include "utilities/Beep.h"
#include "widgets/SpinButton.h"
#include "widgets/SpinUpDown.h"

// Keeps paste and cut away from the edit while the editor is disabled or the edit is
// read-only: the keyboard shortcuts, the context menu's items, the middle-button
// paste of the selection and dropped text.
class SpinEditInputGuard : public QObject {
public:
    explicit SpinEditInputGuard(TUxSpinEdit* edit) : edit_(edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (edit_->MayPasteOrCut()) return false;
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                return key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut);
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
                return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                event->ignore();
                return true;
            case QEvent::ContextMenu:
                ShowMenuWithoutEditing(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            default:
                return QObject::eventFilter(watched, event);
        }
    }

private:
    // The line edit's own menu, made while the line edit counts as read-only, so that
    // the items that would change the text come disabled.
    void ShowMenuWithoutEditing(const QPoint& where) {
        QLineEdit* line = edit_->LineEdit();
        const bool readOnly = line->isReadOnly();
        line->setReadOnly(true);
        QMenu* menu = line->createStandardContextMenu();
        line->setReadOnly(readOnly);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(where);
    }

    TUxSpinEdit* edit_;
};

namespace {

// The sunken frame of a single border lies around the client area.
constexpr int kSunkenFrame = 2;

}  // namespace

namespace {

// In declaration order: a stored form sets the limits, the decimals and the value
// type before Value.
const bool kSpinEditPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TUxSpinEdit, TCustomEdit>("TUxSpinEdit")
        .Enum("Alignment", AlignmentTypeInfo(), &TUxSpinEdit::Alignment, &TUxSpinEdit::SetAlignment)
        .Boolean("ArrowKeys", &TUxSpinEdit::ArrowKeys, &TUxSpinEdit::SetArrowKeys)
        .Enum("ButtonKind", MakeEnumTypeInfo("TSpinButtonKind", {"bkStandard", "bkDiagonal"}), &TUxSpinEdit::ButtonKind,
              &TUxSpinEdit::SetButtonKind)
        .Integer("Decimal", &TUxSpinEdit::Decimal, &TUxSpinEdit::SetDecimal)
        .Boolean("EditorEnabled", &TUxSpinEdit::EditorEnabled, &TUxSpinEdit::SetEditorEnabled)
        .Float("Increment", ftExtended, &TUxSpinEdit::Increment, &TUxSpinEdit::SetIncrement)
        .Float("MaxValue", ftExtended, &TUxSpinEdit::MaxValue, &TUxSpinEdit::SetMaxValue)
        .Float("MinValue", ftExtended, &TUxSpinEdit::MinValue, &TUxSpinEdit::SetMinValue)
        .Enum("ValueType", MakeEnumTypeInfo("TValueType", {"vtInt", "vtFloat", "vtHex"}), &TUxSpinEdit::ValueType,
              &TUxSpinEdit::SetValueType)
        .Float("Value", ftExtended, &TUxSpinEdit::Value, &TUxSpinEdit::SetValue)
        .InOrder({"Alignment", "ArrowKeys", "ButtonKind", "Decimal", "EditorEnabled", "Increment", "MaxValue",
                  "MinValue", "ValueType", "Value", "AutoSelect", "AutoSize", "BorderStyle", "Color", "Ctl3D",
                  "DragCursor", "DragMode", "Enabled", "Font", "Anchors", "BiDiMode", "Constraints", "DragKind",
                  "ParentBiDiMode", "ImeMode", "ImeName", "MaxLength", "ParentColor", "ParentCtl3D", "ParentFont",
                  "ParentShowHint", "PopupMenu", "ReadOnly", "ShowHint", "TabOrder", "TabStop", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TUxSpinEdit::TUxSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    SetText("0");
    SetControlStyle(ControlStyle() >> csSetCaption);
    inputGuard_ = std::make_unique<SpinEditInputGuard>(this);
    LineEdit()->installEventFilter(inputGuard_.get());
    RecreateButton();
    ResizeButton();
    SetEditRect();
}

TUxSpinEdit::~TUxSpinEdit() {
    *alive_ = false;
    changing_ = true;
    FreeButtons();
    LineEdit()->removeEventFilter(inputGuard_.get());
}

// --- Properties ---

void TUxSpinEdit::SetArrowKeys(bool value) {
    arrowKeys_ = value;
    ResizeButton();
}

TSpinButtonKind TUxSpinEdit::ButtonKind() const { return buttonKind_; }

void TUxSpinEdit::SetButtonKind(TSpinButtonKind value) {
    const TSpinButtonKind old = buttonKind_;
    buttonKind_ = value;
    if (ButtonKind() == old) return;
    RecreateButton();
    ResizeButton();
    SetEditRect();
}

void TUxSpinEdit::SetDecimal(int value) {
    if (value == rules_.decimals) return;
    rules_.decimals = value;
    Rewrite();
}

void TUxSpinEdit::SetEditorEnabled(bool value) {
    editorEnabled_ = value;
}

void TUxSpinEdit::SetValueType(TValueType value) {
    if (value == rules_.valueType) return;
    rules_.valueType = value;
    Rewrite();  // the text read by the new type
    if (value != vtFloat) increment_ = ux::IntegerIncrement(increment_);
}

// While loading, the text stays as it was given (a stored text was written by the
// rules that come with it) and Loaded writes it under the rules the loading ends with.
void TUxSpinEdit::Rewrite() {
    if (IsLoading()) rulesChanged_ = true;
    else SetValue(GetValue());
}

// --- Value ---

long double TUxSpinEdit::GetValue() const {
    if (IsLoading() && loadingValue_ && Text() == loadingText_) return *loadingValue_;
    return ux::ParseSpinValue(rules_, Text());
}

// While loading, the value is kept as given as well, so that the value type, the
// decimals and the limits that come after it do not cut it; Loaded writes it again.
void TUxSpinEdit::SetValue(long double NewValue) {
    SetText(ux::FormatSpinValue(rules_, NewValue));
    if (IsLoading()) loadingValue_ = NewValue, loadingText_ = Text();
}

void TUxSpinEdit::Loaded() {
    TCustomEdit::Loaded();
    const std::optional<long double> value = std::exchange(loadingValue_, std::nullopt);
    const bool rulesChanged = std::exchange(rulesChanged_, false);
    if (value && Text() == loadingText_) SetValue(*value);  // else the text was set after it
    else if (rulesChanged) SetValue(GetValue());            // the text read by the final rules
}

std::int32_t TUxSpinEdit::AsInteger() const { return TruncToInt(ux::SpinValueAsDouble(GetValue())); }

long double TUxSpinEdit::CheckValue(long double NewValue) const { return ux::CheckSpinValue(rules_, NewValue); }

// --- Stepping ---

void TUxSpinEdit::UpClick(TObject*) { Step(increment_, OnTopClick); }
void TUxSpinEdit::DownClick(TObject*) { Step(-increment_, OnBottomClick); }

void TUxSpinEdit::Step(long double delta, const TNotifyEvent& after) {
    if (ReadOnly()) {
        ux::MessageBeep();
        return;
    }
    const AnsiString before = Text();
    changing_ = true;
    try {
        SetValue(GetValue() + delta);
    } catch (...) {
        changing_ = false;
        throw;
    }
    changing_ = false;
    if (CompareText(Text(), before) != 0) {
        SetModified(true);
        const std::shared_ptr<bool> alive = alive_;
        Change();
        if (!*alive) return;
    }
    if (after) after(this);
}

void TUxSpinEdit::Change() {
    if (!changing_) TCustomEdit::Change();
}

void TUxSpinEdit::UpDownClick(TObject* Sender, bool next) {
    if (TabStop() && CanFocus()) SetFocus();
    if (next) UpClick(Sender);
    else DownClick(Sender);
}

// --- Keys, paste, leaving ---

bool TUxSpinEdit::IsValidChar(char Key) const {
    return ux::IsValidSpinChar(rules_.valueType, editorEnabled_, Text(), Key);
}

void TUxSpinEdit::KeyPress(char& Key) {
    // A letter typed with Ctrl held is that letter's control character (Ctrl+V is 22),
    // whether or not the keyboard layer already turned it into one.
    const bool letter = (Key >= 'A' && Key <= 'Z') || (Key >= 'a' && Key <= 'z');
    const char typed = controlChord_ && letter ? static_cast<char>(Key & 0x1F) : Key;
    controlChord_ = false;
    if (!IsValidChar(typed)) {
        Key = '\0';
        ux::MessageBeep();
    }
    // Return and Escape go on to the form as dialog keys; the line edit inserts neither.
    if (Key != '\0') TCustomEdit::KeyPress(Key);
}

void TUxSpinEdit::KeyDown(WORD& Key, TShiftState Shift) {
    controlChord_ = Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
    TCustomEdit::KeyDown(Key, Shift);
    if (!arrowKeys_) return;
    if (Key == VK_UP) {
        Key = 0;
        UpClick(this);
    } else if (Key == VK_DOWN) {
        Key = 0;
        DownClick(this);
    }
}

bool TUxSpinEdit::MayPasteOrCut() const { return editorEnabled_ && !ReadOnly(); }

void TUxSpinEdit::PasteFromClipboard() {
    if (MayPasteOrCut()) TCustomEdit::PasteFromClipboard();
}

void TUxSpinEdit::CutToClipboard() {
    if (MayPasteOrCut()) TCustomEdit::CutToClipboard();
}

void TUxSpinEdit::DoExit() {
    TCustomEdit::DoExit();
    const long double value = GetValue();
    if (CheckValue(value) != value) SetValue(value);
}

// --- The button and its place ---

void TUxSpinEdit::RecreateButton() {
    if (IsDestroying()) return;
    FreeButtons();
    if (ButtonKind() == bkStandard) {
        upDown_ = new TUxUpDown(this);
        upDown_->SetVisible(true);
        upDown_->SetParent(this);
        upDown_->OnClick = [this](TObject* sender, TUDBtnType button) { UpDownClick(sender, button == btNext); };
        return;
    }
    carrier_ = new TWinControl(this);
    carrier_->SetVisible(true);
    carrier_->SetParent(this);
    carrier_->SetBounds(0, 0, Height(), Height());
    button_ = new TUxSpinButton(this);
    button_->SetVisible(true);
    button_->SetFocusControl(this);
    button_->SetParent(carrier_);
    button_->OnTopClick = [this](TObject* sender) { UpClick(sender); };
    button_->OnBottomClick = [this](TObject* sender) { DownClick(sender); };
    button_->SetBounds(0, 0, carrier_->Width(), carrier_->Height());
}

void TUxSpinEdit::FreeButtons() {
    delete button_;
    button_ = nullptr;
    delete carrier_;
    carrier_ = nullptr;
    delete upDown_;
    upDown_ = nullptr;
}

void TUxSpinEdit::ResizeButton() {
    const int W = Width();
    const int H = Height();
    // The button's places are reckoned in the client area; the children sit in the
    // whole control, whose single border is a sunken frame around the client area.
    const int frame = BorderStyle() == bsSingle ? kSunkenFrame : 0;
    if (upDown_) {
        upDown_->SetBounds(W - frame - DefBtnWidth(), frame, DefBtnWidth(), H - 2 * frame);
        return;
    }
    if (!carrier_) return;
    if (frame > 0)
        carrier_->SetBounds(W - H - 1 + kSunkenFrame, -1 + kSunkenFrame, H - 3, H - 3);
    else
        carrier_->SetBounds(W - H, 0, H, H);
    button_->SetBounds(0, 0, carrier_->Width(), carrier_->Height());
}

int TUxSpinEdit::GetButtonWidth() const {
    if (upDown_) return upDown_->Width();
    if (button_) return button_->Width();
    return DefBtnWidth();
}

void TUxSpinEdit::SetEditRect() { LineEdit()->setTextMargins(0, 0, GetButtonWidth() + 2, 0); }

int TUxSpinEdit::MinHeight() const {
    TBitmap measure;
    measure.SetSize(1, 1);
    measure.Canvas()->Font()->Assign(Font());
    return measure.Canvas()->TextHeight("Wg") + 4 + 1;  // four border pixels and one of space
}

void TUxSpinEdit::BoundsChanged(const TRect& old) {
    TCustomEdit::BoundsChanged(old);
    if (!adjustingHeight_ && Height() < MinHeight()) {
        adjustingHeight_ = true;
        SetHeight(MinHeight());
        adjustingHeight_ = false;
        return;  // the new height placed the button
    }
    ResizeButton();
    SetEditRect();
}

void TUxSpinEdit::CMFontChanged() {
    TCustomEdit::CMFontChanged();
    if (Height() < MinHeight()) SetHeight(MinHeight());
    ResizeButton();
    SetEditRect();
}

void TUxSpinEdit::CMEnabledChanged() {
    TCustomEdit::CMEnabledChanged();
    if (upDown_) {
        upDown_->SetEnabled(Enabled());
        ResizeButton();
    }
    if (button_) button_->SetEnabled(Enabled());
}

namespace ux {

double SpinValueOf(const TUxSpinEdit* edit) { return edit != nullptr ? SpinValueAsDouble(edit->GetValue()) : 0.0; }

}  // namespace ux
