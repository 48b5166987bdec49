// TGvSpinButton, TGvTimerSpinButton and TGvSpinner.
#include "gauges/GvSpinner.h"

#include <algorithm>

#include "gauges/GvPublishedTypes.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/graphics/Canvas.h"

namespace {

// The background of the arrow frames, never a colour of an arrow.
constexpr TColor kClear = static_cast<TColor>(0xFF00FF);

// Picks the frame size in LoadBitmaps: sideways arrows are 17 x 21, the others 21 x 16.
bool Horizontal(TGvSpinButtonType t) { return t == stLeft || t == stRight; }

// One arrow frame of w x h: a triangle in the light source colour edged in the dark
// one (disabled: grey; pressed: one pixel down and right) on kClear.
std::unique_ptr<TBitmap> ArrowFrame(TGvSpinButtonType type, int w, int h, int frame) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(w, h);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(kClear);
    c->FillRect(TRect{0, 0, w, h});
    // A 21 x 16 frame at rest gives l=3, t=3, r=17, bt=12, mx=10, so stUp is (3,12), (10,3),
    // (17,12). Pressed, each coordinate is one higher and still inside the bitmap.
    const int d = frame == 2 ? 1 : 0;
    const int l = 3 + d, t = 3 + d, r = w - 4 + d, bt = h - 4 + d, mx = (l + r) / 2, my = (t + bt) / 2;
    std::array<TPoint, 3> p;
    switch (type) {
    case stUp: p = {TPoint{l, bt}, TPoint{mx, t}, TPoint{r, bt}}; break;
    case stDown: p = {TPoint{l, t}, TPoint{r, t}, TPoint{mx, bt}}; break;
    case stLeft: p = {TPoint{r, t}, TPoint{l, my}, TPoint{r, bt}}; break;
    case stRight: p = {TPoint{l, t}, TPoint{r, my}, TPoint{l, bt}}; break;
    }
    // Green and lime are marker colours that LoadBitmaps hands to the palette for replacement. The
    // grey pair of frame 0 never goes there, so a disabled arrow looks the same under every
    // palette.
    c->Pen()->SetColor(frame == 0 ? clGray : clGreen);
    c->Brush()->SetColor(frame == 0 ? clSilver : clLime);
    c->Polygon({p[0], p[1], p[2]});
    return b;
}

}  // namespace

TGvSpinButton::TGvSpinButton(TComponent* AOwner) : TGvGraphicImageControl(AOwner) {
    SetControlStyle(ControlStyle() << csClickEvents << csOpaque >> csDoubleClicks);
    SetBounds(0, 0, 25, 25);
    SetColor(clBtnFace);
    SetParentColor(true);
    palette_ = std::make_unique<TGvPalette>();
    palette_->OnChange = [this](TObject*) {
        LoadBitmaps();
        Invalidate();
    };
    // frames_ holds null pointers until this call, and ImageRect, InControl and Paint dereference
    // them.
    LoadBitmaps();
}

// frames_ is destroyed before palette_, so a change raised by the dying palette would otherwise
// rebuild frames that are gone.
TGvSpinButton::~TGvSpinButton() { palette_->OnChange = nullptr; }

void TGvSpinButton::SetBtnType(TGvSpinButtonType value) {
    if (value == btnType_) return;
    btnType_ = value;
    LoadBitmaps();
    Invalidate();
}

void TGvSpinButton::LoadBitmaps() {
    const int w = Horizontal(btnType_) ? 17 : 21, h = Horizontal(btnType_) ? 21 : 16;
    for (int f = 0; f < 3; ++f) {
        frames_[static_cast<std::size_t>(f)] = ArrowFrame(btnType_, w, h, f);
        if (f > 0) palette_->ToBMP(frames_[static_cast<std::size_t>(f)].get(), clGreen, clLime);
    }
}

// Centres the frame, whose size depends on the type and not on the button: in a 25 x 25 button a
// 21 x 16 frame spans (2,4) to (23,20), right and bottom excluded.
TRect TGvSpinButton::ImageRect() const {
    const int w = frames_[0]->Width(), h = frames_[0]->Height();
    const int left = (Width() - w) / 2, top = (Height() - h) / 2;
    return TRect{left, top, left + w, top + h};
}

// The hit test reads frame 0 in every state, so the sensitive area stays put while the pressed
// picture is shifted. In a 25 x 25 stUp button, (12,12) maps to frame pixel (10,8) on the arrow,
// while (2,4) maps to (0,0), which is kClear and misses.
bool TGvSpinButton::InControl(int X, int Y) const {
    const TRect r = ImageRect();
    if (X < r.Left || X >= r.Right || Y < r.Top || Y >= r.Bottom) return false;
    return frames_[0]->Canvas()->Pixels(X - r.Left, Y - r.Top) != kClear;
}

void TGvSpinButton::DoClick() {
    if (OnSpinClick) OnSpinClick(this);
}

void TGvSpinButton::Paint() {
    ClearBitmapCanvas();
    const TBitmap* frame = frames_[!Enabled() ? 0 : pressed_ ? 2 : 1].get();
    const TRect r = ImageRect();
    TCanvas* c = BitmapCanvas();
    for (int y = 0; y < frame->Height(); ++y)
        for (int x = 0; x < frame->Width(); ++x) {
            const TColor p = frame->Canvas()->Pixels(x, y);
            if (p != kClear) c->SetPixels(r.Left + x, r.Top + y, p);
        }
    PaintOver();
    TGvGraphicImageControl::Paint();
}

void TGvSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGvGraphicImageControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    // held_ follows any left press, even beside the arrow or while disabled; pressed_ needs an
    // enabled button and a hit. TimerExpired asks for both.
    held_ = true;
    if (Enabled() && InControl(X, Y)) {
        pressed_ = true;
        Invalidate();
    }
}

void TGvSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGvGraphicImageControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    // The state is reset before the click, so a handler that reads Pressed() sees a released
    // button. Dragging off the arrow before letting go drops this click.
    const bool wasPressed = pressed_;
    pressed_ = false;
    held_ = false;
    Invalidate();
    if (wasPressed && InControl(X, Y)) DoClick();
}

void TGvTimerSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGvSpinButton::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !TimeBtnState.Contains(tbAllowTimer)) return;
    if (timer_ == nullptr) timer_ = new TGvTimer(this);
    // A new TGvTimer is enabled with type ttThread, and its setters call UpdateTimer while it is
    // enabled, so configuring it live would start a worker. Switching it off first also makes the
    // final SetEnabled a real change, which restarts the wait at 400 ms after an earlier press
    // left it at 100.
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TObject*) { TimerExpired(); };
    timer_->SetInterval(400);
    timer_->SetTimerType(ttSystem);
    timer_->SetEnabled(true);
}

void TGvTimerSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGvSpinButton::MouseUp(Button, Shift, X, Y);
    if (timer_ != nullptr) timer_->SetEnabled(false);
}

void TGvTimerSpinButton::TimerExpired() {
    // The first tick switches to the repeat rate; later ticks pass the same value and SetInterval
    // returns at once. A press held for 650 ms clicks at about 400, 500 and 600, then once more on
    // release.
    timer_->SetInterval(100);
    if (!Pressed() || !held_) return;
    try {
        DoClick();
    } catch (...) {
        // Without this a failing handler would raise its error again every 100 ms. The rethrow
        // reaches gv::GuardedCall, and repeating stays off until the next press.
        timer_->SetEnabled(false);
        throw;
    }
}

void TGvTimerSpinButton::PaintOver() {
    if (!TimeBtnState.Contains(tbFocusRect)) return;
    TCanvas* c = BitmapCanvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBlack);
    c->FrameRect(TRect{3, 3, Width() - 3, Height() - 3});
}

// --- the spinner ---

namespace {

const bool kSpinnerPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TGvSpinner, TWinControl>("TGvSpinner")
        .Object("FocusControl", MakeClassTypeInfo("TWinControl"), &TGvSpinner::FocusControl,
                &TGvSpinner::SetFocusControl)
        .Enum("Orientation", GvOrientationTypeInfo(),
              &TGvSpinner::Orientation, &TGvSpinner::SetOrientation, voVertical)
        .Object("Palette", MakeClassTypeInfo("TGvPalette"), &TGvSpinner::Palette, &TGvSpinner::SetPalette)
        .InOrder({"FocusControl", "Orientation", "Palette", "Align", "Anchors", "Constraints", "Color", "DragCursor",
                  "DragKind", "DragMode", "Enabled", "ParentColor", "ParentShowHint", "PopupMenu", "ShowHint",
                  "TabOrder", "TabStop", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TGvSpinner::TGvSpinner(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(ControlStyle() >> csAcceptsControls >> csFramed >> csSetCaption << csOpaque);
    SetColor(clBtnFace);
    SetParentColor(true);
    palette_ = std::make_unique<TGvPalette>();
    palette_->OnChange = [this](TObject*) { PaletteModified(); };
    upButton_ = CreateButton(stUp);
    downButton_ = CreateButton(stDown);
    focusedButton_ = upButton_;
    SetTabStop(false);
    // Setting the bounds last lets ChangeSize place both buttons: at 35 x 40 the upper gets rows 0
    // to 19 and the lower rows 19 to 39.
    SetBounds(0, 0, 35, 40);
}

TGvSpinner::~TGvSpinner() { palette_->OnChange = nullptr; }

// The spinner is owner and parent of the button. Each button keeps a palette of its own, filled
// from the spinner's, so palette_ must exist before the first call.
TGvTimerSpinButton* TGvSpinner::CreateButton(TGvSpinButtonType type) {
    auto* b = new TGvTimerSpinButton(this);
    b->OnSpinClick = [this](TObject* sender) { BtnClick(sender); };
    b->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState, int, int) {
        BtnMouseDown(sender, button);
    };
    b->TimeBtnState = TTimeBtnState{tbAllowTimer};
    b->SetBtnType(type);
    b->Palette()->Assign(palette_.get());
    b->SetParent(this);
    return b;
}

// Lays out the buttons for a proposed size and may raise W to 15, so SetBounds calls it before
// passing the size on. It does nothing before the buttons exist or while loading; Loaded catches
// up then.
void TGvSpinner::ChangeSize(int& W, int& H) {
    if (upButton_ == nullptr || IsLoading()) return;
    W = std::max(W, 15);
    if (orientation_ == voVertical) {
        upButton_->SetBounds(0, 0, W, H / 2);
        downButton_->SetBounds(0, upButton_->Height() - 1, W, H - upButton_->Height() + 1);
    } else {
        upButton_->SetBounds(0, 0, W / 2, H);
        downButton_->SetBounds(W / 2, 0, W / 2, H);
    }
}

void TGvSpinner::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    ChangeSize(AWidth, AHeight);
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TGvSpinner::Loaded() {
    TWinControl::Loaded();
    int w = Width(), h = Height();
    ChangeSize(w, h);
    if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
}

void TGvSpinner::SetOrientation(TGvOrientation value) {
    if (value == orientation_) return;
    orientation_ = value;
    delete upButton_;
    delete downButton_;
    upButton_ = downButton_ = nullptr;
    upButton_ = CreateButton(value == voVertical ? stUp : stLeft);
    downButton_ = CreateButton(value == voVertical ? stDown : stRight);
    // The old value pointed to a button just deleted. The new buttons have no layout yet, hence
    // the ChangeSize call with the size unchanged.
    focusedButton_ = upButton_;
    int w = Width(), h = Height();
    ChangeSize(w, h);
}

// The registration is what lets Notification clear focusControl_ when that control is destroyed,
// so it is withdrawn from the old control before the pointer moves on.
void TGvSpinner::SetFocusControl(TWinControl* value) {
    if (focusControl_ != nullptr) focusControl_->RemoveFreeNotification(this);
    focusControl_ = value;
    if (value != nullptr) value->FreeNotification(this);
}

void TGvSpinner::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TGvSpinner::BtnMouseDown(TObject* Sender, TMouseButton Button) {
    if (Button != mbLeft) return;
    SetFocusBtn(static_cast<TGvTimerSpinButton*>(Sender));
    // FocusControl comes first, but only if it is a tab stop that can take the focus. The spinner
    // itself takes it only with TabStop on, which the constructor turns off.
    if (focusControl_ != nullptr && focusControl_->TabStop() && focusControl_->CanFocus() &&
        !focusControl_->Focused()) {
        focusControl_->SetFocus();
    } else if (TabStop() && !Focused() && CanFocus()) {
        SetFocus();
    }
}

void TGvSpinner::BtnClick(TObject* Sender) {
    if (Sender == upButton_) {
        if (OnUpClick) OnUpClick(this);
    } else if (OnDownClick) {
        OnDownClick(this);
    }
}

// focusedButton_ is the one the space bar clicks. The focus frame follows it only while the
// spinner has the focus; otherwise DoEnter adds it later. The old button loses its flag before the
// pointer changes, else it would keep its frame.
void TGvSpinner::SetFocusBtn(TGvTimerSpinButton* Btn) {
    if (!TabStop() || !CanFocus() || Btn == focusedButton_) return;
    focusedButton_->TimeBtnState >> tbFocusRect;
    focusedButton_->Invalidate();
    focusedButton_ = Btn;
    if (Focused()) focusedButton_->TimeBtnState << tbFocusRect;
    Invalidate();
}

void TGvSpinner::DoEnter() {
    TWinControl::DoEnter();
    focusedButton_->TimeBtnState << tbFocusRect;
    focusedButton_->Invalidate();
}

void TGvSpinner::DoExit() {
    TWinControl::DoExit();
    focusedButton_->TimeBtnState >> tbFocusRect;
    focusedButton_->Invalidate();
}

// All four arrows are claimed in both orientations; KeyDown then ignores the pair that does not
// fit.
bool TGvSpinner::WantsKey(WORD Key, TShiftState) const {
    return Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT;
}

void TGvSpinner::KeyDown(WORD& Key, TShiftState) {
    const bool vertical = orientation_ == voVertical;
    TGvTimerSpinButton* target = nullptr;
    if (Key == VK_SPACE) target = focusedButton_;
    else if (Key == (vertical ? VK_UP : VK_LEFT)) target = upButton_;
    else if (Key == (vertical ? VK_DOWN : VK_RIGHT)) target = downButton_;
    if (target == nullptr) return;
    SetFocusBtn(target);
    // DoClick is called directly, so a key click shows no pressed frame and starts no repeat
    // timer.
    target->DoClick();
}

void TGvSpinner::CMEnabledChanged() {
    TWinControl::CMEnabledChanged();
    upButton_->SetEnabled(Enabled());
    downButton_->SetEnabled(Enabled());
}

void TGvSpinner::CMSysColorChange() {
    TWinControl::CMSysColorChange();
    PaletteModified();
}

void TGvSpinner::PaletteModified() {
    upButton_->Palette()->Assign(palette_.get());
    downButton_->Palette()->Assign(palette_.get());
}
