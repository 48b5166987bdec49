/*
 * Turns a left press into a run through the frames of a bitmap strip. MouseDown only starts the
 * timer; each tick enters TimerEvent, which moves frameIndex_ by one in the direction kept in
 * animState_, and Paint copies that frame to the middle of the control. The strip and the mask are
 * borrowed pointers into a linked bitmap list, fetched again by UpdateImage when the list, an
 * index or the frame count changes. A stored Down takes effect in Loaded, once the strip is known.
 */
#include "gauges/GvAniButton.h"

#include <utility>

#include "gauges/GvTimer.h"
#include "gauges/GvUtils.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Published.h"

namespace {

// In declaration order: the strip's frame count comes before the button is put down.
const bool kAniButtonPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TGvBitmapList, TComponent>("TGvBitmapList")
        .Object("Bitmaps", MakeClassTypeInfo("TGvBitmaps"), &TGvBitmapList::Bitmaps, &TGvBitmapList::SetBitmaps)
        .InOrder({"Bitmaps"})
        .Creatable();
    using B = TGvAniButton;
    fw::Publish<B, TControl>("TGvAniButton")
        .Boolean("Threaded", &B::Threaded, &B::SetThreaded, true)
        .Integer("BitmapIndex", &B::BitmapIndex, &B::SetBitmapIndex, -1)
        .Integer("MaskIndex", &B::MaskIndex, &B::SetMaskIndex, -1)
        .Object("BitmapList", MakeClassTypeInfo("TGvBitmapList"), &B::BitmapList, &B::SetBitmapList)
        .Integer("ImageCount", &B::ImageCount, &B::SetImageCount, 0)
        .Integer("Interval", &B::Interval, &B::SetInterval, 1000)
        .Boolean("SwitchStyle", &B::SwitchStyle, &B::SetSwitchStyle, false)
        .Boolean("Down", &B::Down, &B::SetDown, false)
        .Boolean("Transparent", &B::Transparent, &B::SetTransparent, false)
        .Boolean("AutoSize", &B::AutoSize, &B::SetAutoSize, false)
        .InOrder({"Threaded", "BitmapIndex", "MaskIndex", "BitmapList", "ImageCount", "Interval", "SwitchStyle",
                  "Down", "Transparent", "Anchors", "AutoSize", "Constraints", "Color", "DragCursor", "DragKind",
                  "DragMode", "Enabled", "Hint", "ParentShowHint", "PopupMenu", "ShowHint", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

// --- TGvBitmapList ---

TGvBitmapList::TGvBitmapList(TComponent* AOwner)
    : TGvSharedComponent(AOwner), bitmaps_(std::make_unique<TGvBitmaps>()) {
    bitmaps_->OnChange = [this](TObject*) { BitmapsChanged(); };
}

TGvBitmapList::~TGvBitmapList() { bitmaps_->OnChange = nullptr; }

// TGvBitmaps::Bitmaps throws on a bad index; null here lets the button's default index of -1 mean
// no bitmap.
TBitmap* TGvBitmapList::GetBitmap(int Index) const {
    return Index >= 0 && Index < bitmaps_->Count() ? bitmaps_->Bitmaps(Index) : nullptr;
}

void TGvBitmapList::BitmapsChanged() {
    NotifyClients();
    Changed();
}

void TGvBitmapList::Changed() {
    if (OnChange) OnChange(this);
}

// --- TGvAniButton ---

TGvAniButton::TGvAniButton(TComponent* AOwner)
    : TGvGraphicImageControl(AOwner), timer_(std::make_unique<TGvTimer>(nullptr)),
      changeLink_(std::make_unique<TGvChangeLink>()) {
    SetControlStyle(ControlStyle() << csOpaque << csReplicatable);
    SetBounds(0, 0, 30, 30);
    SetColor(clBtnFace);
    SetParentColor(false);
    timer_->OnTimer = [this](TObject* sender) { TimerEvent(sender); };
    timer_->SetEnabled(false);
    // A list change can free entries, so the cached bitmap_ and maskBitmap_ must be fetched anew.
    changeLink_->OnChange = [this](TObject*) { UpdateImage(); };
}

TGvAniButton::~TGvAniButton() {
    // The worker goes first, so that no tick reaches a button half taken apart.
    timer_.reset();
    // The link dies with this button, so the list must let go of it first.
    if (bitmapList_) bitmapList_->RemoveLink(changeLink_.get());
}

bool TGvAniButton::Threaded() const { return timer_->TimerType() == ttThread; }
void TGvAniButton::SetThreaded(bool Value) { timer_->SetTimerType(Value ? ttThread : ttSystem); }
int TGvAniButton::Interval() const { return static_cast<int>(timer_->Interval()); }
void TGvAniButton::SetInterval(int Value) { timer_->SetInterval(static_cast<unsigned>(std::max(Value, 0))); }
bool TGvAniButton::Animating() const { return timer_->Enabled(); }

void TGvAniButton::SetBitmapIndex(int Value) {
    if (gv::detail::StoreChanged(bitmapIndex_, Value)) UpdateImage();
}

void TGvAniButton::SetMaskIndex(int Value) {
    if (gv::detail::StoreChanged(maskIndex_, Value)) UpdateImage();
}

void TGvAniButton::SetImageCount(int Value) {
    if (gv::detail::StoreChanged(imageCount_, Value)) UpdateImage();
}

// The list is not owned. The old one gives up the change link and the free notification before the
// new one gets them, so a list no longer used cannot refresh this button.
void TGvAniButton::SetBitmapList(TGvBitmapList* Value) {
    if (bitmapList_) {
        bitmapList_->RemoveLink(changeLink_.get());
        bitmapList_->RemoveFreeNotification(this);
    }
    bitmapList_ = Value;
    if (bitmapList_) {
        bitmapList_->InsertLink(changeLink_.get());
        bitmapList_->FreeNotification(this);
    }
    if (!Loading()) UpdateImage();
}

void TGvAniButton::SetSwitchStyle(bool Value) {
    if (switchStyle_ == Value) return;
    switchStyle_ = Value;
    // Only switch style can rest on the last frame, so leaving it returns to the first. SetDown's
    // guard stops only true, so this call gets through with switchStyle_ already false.
    if (!Value && !Loading()) SetDown(false);
}

void TGvAniButton::SetDown(bool Value) {
    // A stored form may give Down before the style and the strip: Loaded puts it down.
    if (Loading()) downWhenLoaded_ = Value;
    if (Value && !switchStyle_) return;
    // Direction and frame are set together, so the next press runs the right way: with 4 frames,
    // true gives frame 3 and a backward run, false gives frame 0 and a forward one.
    animState_ = Value ? 1 : 0;
    frameIndex_ = Value ? std::max(imageCount_ - 1, 0) : 0;
    UpdateControlCanvas();
}

TBitmap* TGvAniButton::GetBitmap(int Index) const { return bitmapList_ ? bitmapList_->GetBitmap(Index) : nullptr; }

void TGvAniButton::Loaded() {
    TGvGraphicImageControl::Loaded();
    UpdateImage();
    // UpdateImage has just set frameIndex_ to 0, so a stored Down must be applied after it. The
    // exchange clears the flag, so it counts once.
    if (std::exchange(downWhenLoaded_, false)) SetDown(true);
}

void TGvAniButton::Notification(TComponent* AComponent, TOperation Operation) {
    TGvGraphicImageControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == bitmapList_) {
        bitmapList_ = nullptr;  // the list unregistered the link as it went
        UpdateImage();
    }
}

// Goes back to the first frame and derives the frame size. A strip 103 pixels wide with 4 frames
// gives a width of 25, and its last 3 columns are never shown; a count above the strip's width
// gives 0, and Paint then draws no frame.
void TGvAniButton::UpdateImage() {
    frameWidth_ = frameHeight_ = frameIndex_ = 0;
    maskBitmap_ = GetBitmap(maskIndex_);
    bitmap_ = GetBitmap(bitmapIndex_);
    if (bitmap_ && imageCount_ > 0) {
        frameWidth_ = bitmap_->Width() / imageCount_;
        frameHeight_ = bitmap_->Height();
        UpdateControlBounds();
    } else {
        UpdateControlCanvas();
    }
}

bool TGvAniButton::CanAutoSize(int& NewWidth, int& NewHeight) const {
    if (frameWidth_ > 0 && Align() != alLeft && Align() != alRight) NewWidth = frameWidth_;
    if (frameHeight_ > 0 && (Align() == alNone || Align() == alTop || Align() == alBottom)) NewHeight = frameHeight_;
    return true;
}

void TGvAniButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (AutoSize() && !Loading()) CanAutoSize(AWidth, AHeight);
    TGvGraphicImageControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TGvAniButton::Paint() {
    ClearBitmapCanvas();
    // An empty strip or frame, or a count that makes no frame, shows the cleared face.
    if (bitmap_ && !bitmap_->Empty() && frameWidth_ > 0 && frameHeight_ > 0) {
        TCanvas* b = BitmapCanvas();
        const TRect source = Bounds(frameIndex_ * frameWidth_, 0, frameWidth_, frameHeight_);
        // A frame larger than the control gets a negative offset: one 50 pixels wide in a width of
        // 30 starts at -10.
        const TRect target = Bounds((Width() - frameWidth_) / 2, (Height() - frameHeight_) / 2, frameWidth_, frameHeight_);
        if (Transparent()) {
            b->Brush()->SetStyle(bsClear);
            b->BrushCopy(target, bitmap_, source, Color());
        } else {
            b->Brush()->SetStyle(bsSolid);
            b->CopyRect(target, bitmap_->Canvas(), source);
        }
    }
    ShowDesignFrame(BitmapCanvas());
    TGvGraphicImageControl::Paint();
}

// The mask is centred just as Paint centres the frame, so the two line up when their sizes match.
// Without a mask the whole control counts.
bool TGvAniButton::InControl(int X, int Y) const {
    if (!maskBitmap_) return true;
    const int left = (Width() - maskBitmap_->Width()) / 2;
    const int top = (Height() - maskBitmap_->Height()) / 2;
    const TRect r = Bounds(left, top, maskBitmap_->Width(), maskBitmap_->Height());
    if (!r.Contains(Point(X, Y))) return false;
    return ColorToRGB(maskBitmap_->Canvas()->Pixels(X - left, Y - top)) == 0;
}

void TGvAniButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGvGraphicImageControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && InControl(X, Y)) {
        clickPending_ = true;
        // Neither frameIndex_ nor animState_ is reset, so a press during a run lets it go on from
        // there.
        timer_->SetEnabled(true);
    }
}

void TGvAniButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (clickPending_) {
        clickPending_ = false;
        // Click is overridden to do nothing, so the qualified call is needed to reach TControl's
        // code. The flag is cleared first, so a handler that re-enters finds no click pending.
        TControl::Click();
    }
    TGvGraphicImageControl::MouseUp(Button, Shift, X, Y);
}

void TGvAniButton::ShowFrame(int index) {
    frameIndex_ = index;
    UpdateControlCanvas();
}

void TGvAniButton::StopTimer() { timer_->SetEnabled(false); }

// With 3 frames a push button shows 1, 2, 1, 0 on four ticks and stops on the fifth; at the last
// frame it falls through to the backward branch, so the turn costs no tick. Switch style stops on
// the third tick with frame 2 shown and animState_ at 1, and the next press shows 1, 0 and stops.
void TGvAniButton::TimerEvent(TObject*) {
    if (animState_ == 0) {
        if (frameIndex_ < imageCount_ - 1) {
            ShowFrame(frameIndex_ + 1);
            return;
        }
        animState_ = 1;
        if (switchStyle_) {
            StopTimer();
            return;
        }
    }
    if (animState_ == 1) {
        if (frameIndex_ > 0) {
            ShowFrame(frameIndex_ - 1);
            return;
        }
        if (switchStyle_) {
            animState_ = 0;
            StopTimer();
            return;
        }
        animState_ = 2;  // and finishes on this tick
    }
    animState_ = 0;
    StopTimer();
}
