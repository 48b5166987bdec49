#pragma once
// TGvBitmapList holds bitmaps for the controls linked to it and tells them when the
// list changes. TGvAniButton plays a strip of frames (one bitmap of such a list, cut
// into ImageCount frames side by side) when it is clicked: as a push button forward
// and back again; in switch style forward to the last frame, where it stays down
// until the next click runs it back. Another bitmap of the list can serve as a hit
// mask (black pixels count as the button).
//
// The frames step on the ticks of a timer, from a worker thread by default (Threaded)
// or from a window timer; the ticks reach the button on the window thread either way,
// and the timer stops with the button.
#include <memory>

#include "gauges/GvBitmaps.h"
#include "gauges/GvComponent.h"
#include "gauges/GvGraphicControl.h"

class TGvTimer;

class TGvBitmapList : public TGvSharedComponent {
public:
    explicit TGvBitmapList(TComponent* AOwner);
    ~TGvBitmapList() override;

    TGvBitmaps* Bitmaps() const { return bitmaps_.get(); }
    void SetBitmaps(TGvBitmaps* Value) { bitmaps_->Assign(Value); }
    // The entry, or null outside the list.
    TBitmap* GetBitmap(int Index) const;

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    void BitmapsChanged();

    std::unique_ptr<TGvBitmaps> bitmaps_;
};

class TGvAniButton : public TGvGraphicImageControl {
public:
    explicit TGvAniButton(TComponent* AOwner);
    ~TGvAniButton() override;

    bool Threaded() const;
    void SetThreaded(bool Value);
    int BitmapIndex() const { return bitmapIndex_; }
    void SetBitmapIndex(int Value);
    int MaskIndex() const { return maskIndex_; }
    void SetMaskIndex(int Value);
    TGvBitmapList* BitmapList() const { return bitmapList_; }
    void SetBitmapList(TGvBitmapList* Value);
    int ImageCount() const { return imageCount_; }
    void SetImageCount(int Value);
    int Interval() const;
    void SetInterval(int Value);
    bool SwitchStyle() const { return switchStyle_; }
    void SetSwitchStyle(bool Value);
    // The last frame is shown.
    bool Down() const { return imageCount_ >= 1 && frameIndex_ == imageCount_ - 1; }
    // True only in switch style: shows the last frame; False shows the first.
    void SetDown(bool Value);

    // The list's entry, or null without a list.
    TBitmap* GetBitmap(int Index) const;
    int FrameIndex() const { return frameIndex_; }
    int FrameWidth() const { return frameWidth_; }
    int FrameHeight() const { return frameHeight_; }
    // The animation runs.
    bool Animating() const;
    // Whether a point of the control counts as the button (the mask's black pixels).
    bool InControl(int X, int Y) const;
    // One step of the animation (what each timer tick runs).
    void TimerEvent(TObject* Sender);

    void Loaded() override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // The frame size where auto-size may follow it; always true.
    bool CanAutoSize(int& NewWidth, int& NewHeight) const;
    // OnClick comes only at the release of a press on the button.
    void Click() override {}

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void UpdateImage();
    void ShowFrame(int index);
    void StopTimer();

    int imageCount_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int frameIndex_ = 0;
    TBitmap* bitmap_ = nullptr;      // the strip, an entry of the list
    TBitmap* maskBitmap_ = nullptr;  // an entry of the list
    int maskIndex_ = -1;
    std::unique_ptr<TGvTimer> timer_;
    bool clickPending_ = false;
    bool switchStyle_ = false;
    int animState_ = 0;  // 0 forward, 1 backward, 2 finishing
    TGvBitmapList* bitmapList_ = nullptr;
    std::unique_ptr<TGvChangeLink> changeLink_;
    int bitmapIndex_ = -1;
    bool downWhenLoaded_ = false;  // Down as a stored form gave it
};
