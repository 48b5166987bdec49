/*
 * Keeps the check state in the control and lets the Qt widget mirror it. A user click goes from
 * the widget's nextCheckState through DispatchUserToggle and Toggle to SetState, which stores the
 * state, updates the widget and runs Click.
 */
#include "platform/framework/CheckBox.h"

#include <QCheckBox>

namespace {

// A Qt check box whose click asks the control for the next state.
class CheckBoxWidget : public QCheckBox {
public:
    explicit CheckBoxWidget(std::function<void()> clicked) : clicked_(std::move(clicked)) {}

protected:
    void nextCheckState() override { clicked_(); }

private:
    std::function<void()> clicked_;
};

Qt::CheckState QtState(TCheckBoxState state) {
    switch (state) {
        case cbChecked: return Qt::Checked;
        case cbGrayed: return Qt::PartiallyChecked;
        default: return Qt::Unchecked;
    }
}

}  // namespace

TCheckBox::TCheckBox(TComponent* AOwner)
    : TButtonControl(AOwner, new CheckBoxWidget([this] { DispatchUserToggle(); })) {
    SetBounds(0, 0, 97, 17);
}

TCheckBox::~TCheckBox() = default;

void TCheckBox::SetState(TCheckBoxState value) {
    // Setting the present value ends here, which also stops two boxes whose handlers set each
    // other to the same value from calling back and forth.
    if (state_ == value) return;
    state_ = value;
    auto* box = static_cast<QCheckBox*>(Button());
    if (value == cbGrayed) box->setTristate(true);
    box->setCheckState(QtState(value));
    if (!IsLoading()) Click();
}

void TCheckBox::SetAllowGrayed(bool value) {
    allowGrayed_ = value;
    // A box that is grayed now keeps its third state even when value is false.
    static_cast<QCheckBox*>(Button())->setTristate(value || state_ == cbGrayed);
}

void TCheckBox::Toggle() {
    switch (state_) {
        case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
        case cbChecked: SetState(cbUnchecked); break;
        case cbGrayed: SetState(cbChecked); break;
    }
}
