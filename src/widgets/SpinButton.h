#pragma once
// The step button of a numeric edit: one square split by its diagonal into an
// upper-left "up" half and a lower-right "down" half.
//
// A press in a half fires that half's click at once, again after 400 ms and then
// every 100 ms while the half stays pressed and the mouse is held. Dragging into the
// other half or out of the button shows it released and stops the repeats; dragging
// back into the half where the press began presses it again and the repeats go on.
// The three faces (nothing, up or down pressed) are drawn once into cached pictures.
#include <memory>

#include "platform/framework/Controls.h"

class TBitmap;
namespace ux {
class RepeatTimer;
}

enum TSpinButtonState { sbNotDown, sbTopDown, sbBottomDown };

// Width of an up-down button: the width of a vertical scroll bar, at most 15 pixels.
int DefBtnWidth();

class TUxSpinButton : public TGraphicControl {
public:
    explicit TUxSpinButton(TComponent* AOwner);
    ~TUxSpinButton() override;

    // The half drawn pressed.
    TSpinButtonState Down() const { return down_; }
    void SetDown(TSpinButtonState value);
    // The arrows (6 x 6 by default); setting null restores the built-in arrow.
    TBitmap* UpGlyph() const { return upGlyph_.get(); }
    void SetUpGlyph(TBitmap* value);
    TBitmap* DownGlyph() const { return downGlyph_.get(); }
    void SetDownGlyph(TBitmap* value);
    // The control a press gives the keyboard focus to.
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* value);

    // The half of a W x H button that the point lies in: the upper-left one when
    // Y <= H - (H / W) * X (so the diagonal itself belongs to it).
    static TSpinButtonState HalfAt(int W, int H, int X, int Y);

    TNotifyEvent OnTopClick;
    TNotifyEvent OnBottomClick;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    void CMEnabledChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    virtual void TopClick();
    virtual void BottomClick();
    // A tick of the repeat timer.
    virtual void TimerExpired();

private:
    void RunClickHandler(const TNotifyEvent& handler);
    void GlyphChanged();
    void DrawAllBitmap();
    void DrawBitmap(TBitmap* bitmap, TSpinButtonState state);
    // The left button went down on this button and is still held.
    bool HoldsMouse() const;
    void StartRepeat();
    void StopRepeat();
    bool Inside(int X, int Y) const;

    TSpinButtonState down_ = sbNotDown;
    std::unique_ptr<TBitmap> upGlyph_;
    std::unique_ptr<TBitmap> downGlyph_;
    bool dragging_ = false;
    bool picturesStale_ = false;
    std::unique_ptr<TBitmap> topDownPicture_;
    std::unique_ptr<TBitmap> bottomDownPicture_;
    std::unique_ptr<TBitmap> notDownPicture_;
    std::unique_ptr<ux::RepeatTimer> repeatTimer_;
    TSpinButtonState startHalf_ = sbNotDown;
    TWinControl* focusControl_ = nullptr;
    // False once the button is destroyed: a click handler may free the button (a step
    // that closes its window), and the code after the handler must not touch it then.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
