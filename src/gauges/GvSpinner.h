#pragma once
// TGvSpinner: two arrow buttons (up/down or left/right) that raise OnUpClick and
// OnDownClick. Holding a button repeats its click, first after 400 ms, then every
// 100 ms, and the release over the arrow clicks once more. The arrows are drawn in
// code in three frames (disabled, normal, pressed), recoloured with the palette; only
// a press on the arrow itself presses the button. A press can hand the keyboard focus
// to FocusControl; with the focus, the arrow keys and the space bar click.
#include <array>
#include <memory>

#include "gauges/GvGraphicControl.h"
#include "gauges/GvPalette.h"
#include "gauges/GvTimer.h"
#include "gauges/GvTypes.h"
#include "platform/framework/Controls.h"

enum TGvSpinButtonType : std::uint8_t { stUp, stDown, stLeft, stRight };

class TGvSpinButton : public TGvGraphicImageControl {
public:
    explicit TGvSpinButton(TComponent* AOwner);
    ~TGvSpinButton() override;

    TGvSpinButtonType BtnType() const { return btnType_; }
    void SetBtnType(TGvSpinButtonType value);
    TGvPalette* Palette() const { return palette_.get(); }
    bool Pressed() const { return pressed_; }
    // The point lies on the arrow (not on the face around it).
    bool InControl(int X, int Y) const;
    // The arrow's place in the button.
    TRect ImageRect() const;
    // One click: OnSpinClick.
    void DoClick();

    TNotifyEvent OnSpinClick;

protected:
    virtual void LoadBitmaps();
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Draws on the face after the arrow (the timer button's focus frame).
    virtual void PaintOver() {}
    bool held_ = false;  // the left button is down since a press on this button

private:
    TGvSpinButtonType btnType_ = stUp;
    std::unique_ptr<TGvPalette> palette_;
    std::array<std::unique_ptr<TBitmap>, 3> frames_;  // disabled, normal, pressed
    bool pressed_ = false;
};

enum TTimeBtnStateFlag { tbFocusRect, tbAllowTimer };
using TTimeBtnState = Set<TTimeBtnStateFlag>;

class TGvTimerSpinButton : public TGvSpinButton {
public:
    using TGvSpinButton::TGvSpinButton;

    TTimeBtnState TimeBtnState;
    TGvTimer* Timer() const { return timer_; }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void PaintOver() override;

private:
    void TimerExpired();
    TGvTimer* timer_ = nullptr;  // owned as a component of the button
};

class TGvSpinner : public TWinControl {
public:
    explicit TGvSpinner(TComponent* AOwner);
    ~TGvSpinner() override;

    TGvOrientation Orientation() const { return orientation_; }
    void SetOrientation(TGvOrientation value);
    TGvPalette* Palette() const { return palette_.get(); }
    void SetPalette(TGvPalette* value) { palette_->Assign(value); }
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* value);
    TGvTimerSpinButton* UpButton() const { return upButton_; }
    TGvTimerSpinButton* DownButton() const { return downButton_; }
    TGvTimerSpinButton* FocusedButton() const { return focusedButton_; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Loaded() override;

    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

protected:
    void KeyDown(WORD& Key, TShiftState Shift) override;
    bool WantsKey(WORD Key, TShiftState Shift) const override;
    void DoEnter() override;
    void DoExit() override;
    void CMEnabledChanged() override;
    // The desktop's colours changed: the arrows are recoloured from the palette again.
    void CMSysColorChange() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TGvTimerSpinButton* CreateButton(TGvSpinButtonType type);
    void ChangeSize(int& W, int& H);
    void BtnMouseDown(TObject* Sender, TMouseButton Button);
    void BtnClick(TObject* Sender);
    void SetFocusBtn(TGvTimerSpinButton* Btn);
    void PaletteModified();

    TGvTimerSpinButton* upButton_ = nullptr;
    TGvTimerSpinButton* downButton_ = nullptr;
    TGvTimerSpinButton* focusedButton_ = nullptr;
    TWinControl* focusControl_ = nullptr;
    TGvOrientation orientation_ = voVertical;
    std::unique_ptr<TGvPalette> palette_;
};
