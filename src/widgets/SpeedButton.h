#pragma once
// A push button without a window of its own: glyph strip and caption, a flat look that
// shows grey images until the mouse comes over it, exclusive groups (GroupIndex) in
// which one button stays down, repeated clicks while it is held (AllowTimer), and an
// attached drop-down menu with its mark. It paints into a picture of its own and copies
// that to the screen in one step.
//
// A click counts when the left button is released inside the button; the row just
// below the bottom edge still counts as inside, the column just right of it does not.
//
// With an Action the button follows it: caption, hint, enabled and visible state (see
// ApplyControlAction), Down from the action's Checked in a group (GroupIndex not 0),
// and, while the button has no glyph, the action's picture from its list's Images
// (drawn on RGB(255, 0, 255), which becomes the glyph's transparent colour). A click
// runs OnClick, or executes the action when there is no OnClick.
#include <memory>

#include "platform/framework/Actions.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Menus.h"
#include "widgets/ButtonGlyph.h"

class TBitmap;
namespace ux {
class RepeatTimer;
}

enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
struct TTypeInfo;
// The published type of TButtonStyle.
const TTypeInfo* ButtonStyleTypeInfo();
enum TUxDropDownMenuPos { dmpBottom, dmpRight };

// The framework's notice to a button's group that one of them went down
// (WParam: the group index, LParam: the button).
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 81;

// Draws the button's edge into Client and returns the rectangle inside it.
TRect DrawSpeedButtonFrame(TCanvas* Canvas, const TRect& Client, bool IsDown, bool IsFlat, TButtonStyle Style);

class TUxSpeedButton : public TGraphicControl {
public:
    explicit TUxSpeedButton(TComponent* AOwner);
    ~TUxSpeedButton() override;

    TAlignment Alignment() const { return glyph_->Alignment(); }
    void SetAlignment(TAlignment Value);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool Value);
    bool AllowTimer() const { return allowTimer_; }
    void SetAllowTimer(bool Value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int Value);
    bool Down() const { return down_; }
    void SetDown(bool Value);
    TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
    void SetDropDownMenu(TPopupMenu* Value);
    TUxDropDownMenuPos MenuPosition() const { return menuPosition_; }
    void SetMenuPosition(TUxDropDownMenuPos Value) { menuPosition_ = Value; }
    bool Flat() const { return flat_; }
    void SetFlat(bool Value);
    TBasicAction* Action() const { return actionLink_.Action(); }
    void SetAction(TBasicAction* Value);
    TBitmap* Glyph() const { return glyph_->Glyph(); }
    void SetGlyph(TBitmap* Value);
    bool GrayedInactive() const { return grayedInactive_; }
    void SetGrayedInactive(bool Value);
    unsigned InitPause() const { return initPause_; }
    void SetInitPause(unsigned Value) { initPause_ = Value; }
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout Value);
    int Margin() const { return margin_; }
    // Below -1 is refused.
    void SetMargin(int Value);
    bool MarkDropDown() const { return markDropDown_; }
    void SetMarkDropDown(bool Value);
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult Value) { modalResult_ = Value; }
    int NumGlyphs() const { return glyph_->NumGlyphs(); }
    // Values above 5 count as 5.
    void SetNumGlyphs(int Value);
    unsigned RepeatInterval() const { return repeatInterval_; }
    void SetRepeatInterval(unsigned Value) { repeatInterval_ = Value; }
    int Spacing() const { return spacing_; }
    void SetSpacing(int Value);
    TButtonStyle Style() const { return style_; }
    void SetStyle(TButtonStyle Value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value);
    bool WordWrap() const { return glyph_->WordWrap(); }
    void SetWordWrap(bool Value);

    // The state the button is in (rbsInactive is only ever painted).
    TUxButtonState FState() const { return state_; }
    bool MouseInside() const { return mouseInside_; }
    TUxButtonGlyph* ButtonGlyph() const { return glyph_.get(); }

    // A click from code that shows the button pressed for a moment.
    void ButtonClick();
    // Shows the drop-down menu even when its automatic popup is off; true when shown.
    bool CheckBtnMenuDropDown();
    // Sets the form's modal result, then runs OnClick.
    void Click() override;

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    // The action changed (or was just linked; CheckDefaults while the button is loading).
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);
    // Draws glyph and caption into Rect of the canvas in the given state.
    virtual void PaintGlyph(TCanvas* Canvas, const TRect& Rect, TUxButtonState AState, bool DrawMark);
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    virtual void MouseEnter();
    virtual void MouseLeave();
    void WndProc(TMessage& Message) override;
    void CMEnabledChanged() override;
    void CMVisibleChanged() override;
    void CMFontChanged() override;
    void CMTextChanged() override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;
    // A tick of the repeat timer.
    virtual void TimerExpired();
    void SetState(TUxButtonState Value) { state_ = Value; }

private:
    // The release of the left button at (X, Y).
    void DoMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    bool InClient(int X, int Y) const;
    void UpdateExclusive();
    void ButtonPressed(int Group, TUxSpeedButton* Sender);
    void UpdateTracking();
    void MakeStateImage();
    TPoint GetDropDownMenuPos() const;
    bool CheckMenuDropDown(TPoint Pos, bool Manual);
    void GlyphChanged();
    // Down as given, without the rules of the group (while loading).
    void TakeDown(bool Value);

    std::unique_ptr<TUxButtonGlyph> glyph_;
    std::unique_ptr<TBitmap> drawImage_;
    std::unique_ptr<ux::RepeatTimer> repeatTimer_;
    TBasicActionLink actionLink_;
    TUxButtonState state_ = rbsUp;
    bool dragging_ = false;
    bool mouseInside_ = false;
    bool menuTracking_ = false;
    bool allowAllUp_ = false;
    bool allowTimer_ = false;
    int groupIndex_ = 0;
    bool down_ = false;
    TPopupMenu* dropDownMenu_ = nullptr;
    TUxDropDownMenuPos menuPosition_ = dmpBottom;
    bool flat_ = false;
    bool grayedInactive_ = true;
    unsigned initPause_ = 500;
    TButtonLayout layout_ = blGlyphTop;
    int margin_ = -1;
    bool markDropDown_ = true;
    TModalResult modalResult_ = 0;
    unsigned repeatInterval_ = 100;
    int spacing_ = 1;
    TButtonStyle style_ = bsAutoDetect;
    bool transparent_ = false;
    // False once the button is destroyed: a click handler may free it (closing its window).
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
