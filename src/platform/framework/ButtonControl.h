#pragma once
// The common part of check boxes and radio buttons: a box or circle with a caption
// beside it, on a ready-made Qt button. The control keeps the checked state; the
// widget only shows it. A click with the mouse or Space reaches the control through
// UserToggled (never straight from the widget), so each control decides what a click
// means (a check box cycles its states, a radio button only turns on).
#include "platform/framework/ControlTypes.h"
#include "platform/framework/Controls.h"

class QAbstractButton;

class TButtonControl : public TWinControl {
public:
    ~TButtonControl() override;

    // The side the caption is on: taRightJustify (the default) puts the box left of it;
    // a control with mirrored alignment (bdRightToLeft) shows the sides the other way.
    TLeftRight Alignment() const { return alignment_; }
    void SetAlignment(TLeftRight value);

protected:
    // A control on the given Qt button (a check box or radio button whose
    // nextCheckState calls UserToggled).
    TButtonControl(TComponent* AOwner, QAbstractButton* button);

    QAbstractButton* Button() const;
    // The user clicked the widget (or pressed Space on it).
    virtual void UserToggled() = 0;
    // Passes a user click on to UserToggled inside the exception guard.
    void DispatchUserToggle();

    void CMTextChanged() override;
    void ApplyWidgetFont() override;
    void ApplyWidgetColor() override;
    void ApplyWidgetBiDiMode() override;

private:
    TLeftRight alignment_ = taRightJustify;
};
