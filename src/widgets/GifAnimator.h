#pragma once
// TUxGIFAnimator: shows a TGIFImage and plays its frames on a TUxTimer, each for its
// delay (clamped to 50 ms .. 10 s), composing every frame onto a bitmap of the image's
// logical screen by the frames' positions, transparency and disposal methods. The
// composed picture of the previous frame is kept, and with it the part of the picture a
// frame hides when it puts it back afterwards, so a step forward draws one frame. These
// pictures count in the image's budget of decoded pixels (kMaxDecodedGifPixels), with the
// frame decoded while it is drawn: an image whose animation needs more than the budget
// alone is not animated (Animate and SetImage raise EInvalidGraphicOperation naming the
// need) and is shown as its current frame by itself, without the frames before it.
// Loop off stops after one pass, on frame 0.
//
// With AsyncDrawing the ticks and the composing run in the timer's worker thread; the
// frame state is guarded by the drawing lock, which is released before anything is
// handed to the window thread (OnFrameChanged, the repaint, the stop after one pass).
#include <memory>

#include "widgets/AnimatedImage.h"
#include "images/GifImage.h"

class TUxGIFAnimator : public TUxImageControl {
public:
    explicit TUxGIFAnimator(TComponent* AOwner);
    ~TUxGIFAnimator() override;

    bool AsyncDrawing() const { return asyncDrawing_; }
    void SetAsyncDrawing(bool value);
    bool Animate() const { return animate_; }
    void SetAnimate(bool value);
    bool Center() const { return center_; }
    void SetCenter(bool value);
    int FrameIndex() const { return frameIndex_; }
    void SetFrameIndex(int value);
    TGIFImage* Image() const { return image_.get(); }
    void SetImage(TGIFImage* value);
    bool Loop() const { return loop_; }
    void SetLoop(bool value) { loop_ = value; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    TUxTimer* Timer() const { return timer_; }

    TNotifyEvent OnChange;
    TNotifyEvent OnFrameChanged;
    TNotifyEvent OnStart;
    TNotifyEvent OnStop;

    // Milliseconds the current frame stays: its delay clamped to 50..10000; 0 for an
    // index out of range or an image of fewer than two frames.
    unsigned GetDelayTime() const;
    // The picture of frame index as shown after frames 0..index-1 (kept as the cache);
    // transparentColor receives the colour left out when drawn, or clNone. Null when the
    // image's animation does not fit in the budget of decoded pixels.
    TBitmap* GetFrameBitmap(int index, TColor& transparentColor);
    // The pixels animating the image holds at most besides frames kept decoded: the
    // composed picture of the screen, the part a frame that puts back what it hid keeps,
    // and the largest frame, decoded while it is drawn.
    std::int64_t AnimationPixels();
    bool AnimationFits() { return AnimationPixels() <= kMaxDecodedGifPixels; }
    // One tick of the timer (what the timer calls).
    void TimerExpired();

protected:
    void Paint() override;
    void DoPaintImage() override;
    void AdjustSize() override;
    virtual void Change();
    virtual void FrameChanged();
    virtual void Start();
    virtual void Stop();

private:
    void ImageChanged();
    void FillFrameRect(TCanvas* canvas, TGIFFrame* frame);
    void DrawFrame(TCanvas* canvas, TGIFFrame* frame);
    bool StartsComposition(TGIFFrame* f, bool shown);
    void ResetCache();
    void DropCache();
    void ComposeBefore(TCanvas* canvas, int index, TColor& transparentColor);
    TRect OnScreen(TGIFFrame* frame) const;
    void KeepWhatFrameHides(TCanvas* canvas, TGIFFrame* frame);
    void DisposeOf(TCanvas* canvas, TGIFFrame* frame);
    std::int64_t HeldPixels() const;
    // Raises EInvalidGraphicOperation when the animation does not fit in the budget.
    void CheckAnimationFits();
    // Draws the current frame alone where the composed picture does not fit.
    void PaintFrameAlone();

    TUxTimer* timer_;
    std::unique_ptr<TGIFImage> image_;
    std::unique_ptr<TBitmap> cache_;
    // The picture under the cached frame when that frame puts it back (else none).
    std::unique_ptr<TBitmap> restore_;
    TRect restoreRect_;
    int cacheIndex_ = -1;
    TColor cacheTransparent_ = clNone;
    bool asyncDrawing_ = false;
    bool animate_ = false;
    bool center_ = false;
    int frameIndex_ = 0;
    bool loop_ = true;
    bool stretch_ = false;
    bool transparent_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
