#pragma once
// A radio button. Radio buttons with the same parent form one group: checking one
// (by a click or in code) unchecks the others. Unchecking in code may leave a group
// with none checked; a click never unchecks.
//
// OnClick runs when the button becomes checked - by a click or by code - but not for
// a value set while the window is loading, and not when it was checked already.
// Only the checked button of a group is a tab stop.
#include "platform/framework/ButtonControl.h"

class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    ~TRadioButton() override;

    bool Checked() const { return checked_; }
    void SetChecked(bool value);

protected:
    void UserToggled() override;

private:
    void TurnSiblingsOff();

    bool checked_ = false;
};
