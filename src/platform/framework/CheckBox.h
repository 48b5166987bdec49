#pragma once
// A check box: unchecked, checked or - when AllowGrayed - grayed (neither).
//
// OnClick runs whenever the state changes, by a click or by code setting Checked or
// State (the windows' handlers rely on this: ticking one box from another box's
// handler runs that box's handler too). It does not run for a value set while the
// window is loading, nor when the value set is the one it already has. A click
// cycles unchecked -> checked -> unchecked, or with AllowGrayed unchecked -> grayed
// -> checked -> unchecked.
#include "platform/framework/ButtonControl.h"

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    ~TCheckBox() override;

    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState value);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value);

protected:
    // The next state of a click.
    virtual void Toggle();
    void UserToggled() override { Toggle(); }

private:
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
};
