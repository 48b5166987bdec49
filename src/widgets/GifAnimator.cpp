/*
 * Plays an animated GIF by composing each frame onto one cached bitmap the size of the image's
 * logical screen. A timer tick advances the frame index under the drawing lock, then raises the
 * frame event, repaints and sets the next delay with that lock released. Painting asks for the
 * composed bitmap of the current frame and places it as is, centred or stretched; an image whose
 * pictures exceed the pixel budget has its current frame drawn alone. A change of the image drops
 * the cache, resets the index and stops an animation that no longer fits.
 */
#include "widgets/GifAnimator.h"

#include <algorithm>

#include "platform/framework/WindowThreadPost.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/runtime/Published.h"
#include "utilities/UxTimer.h"

namespace {

// The animator's own properties in declaration order; the picture is assigned into
// the animator's own image.
const bool kGifAnimatorPublished = fw::PublishOnFirstUse([] {
    using G = TUxGIFAnimator;
    fw::Publish<G, TControl>("TUxGIFAnimator")
        .Boolean("AsyncDrawing", &G::AsyncDrawing, &G::SetAsyncDrawing, false)
        .Boolean("Animate", &G::Animate, &G::SetAnimate, false)
        .Boolean("AutoSize", &G::AutoSize, &G::SetAutoSize, true)
        .Boolean("Center", &G::Center, &G::SetCenter, false)
        .Integer("FrameIndex", &G::FrameIndex, &G::SetFrameIndex)
        .Object("Image", MakeClassTypeInfo("TGIFImage"), &G::Image, &G::SetImage)
        .Boolean("Loop", &G::Loop, &G::SetLoop, true)
        .Boolean("Stretch", &G::Stretch, &G::SetStretch, false)
        .Boolean("Transparent", &G::Transparent, &G::SetTransparent, true)
        .InOrder({"AsyncDrawing", "Animate", "AutoSize", "Center", "FrameIndex", "Image", "Loop", "Stretch",
                  "Transparent", "Anchors", "Constraints", "DragKind", "Align", "Cursor", "DragCursor", "DragMode",
                  "Enabled", "ParentShowHint", "PopupMenu", "ShowHint", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

// The timer is created disabled and stays so until SetAnimate gives it a handler. The image's
// change handler is what keeps the cache, the frame index and the interval in step with the
// picture.
TUxGIFAnimator::TUxGIFAnimator(TComponent* AOwner)
    : TUxImageControl(AOwner), timer_(new TUxTimer(this)), image_(std::make_unique<TGIFImage>()) {
    timer_->SetEnabled(false);
    SetAutoSize(true);
    image_->OnChange = [this](TObject*) { ImageChanged(); };
}

TUxGIFAnimator::~TUxGIFAnimator() {
    // The alive flag goes false before anything is torn down, so a stop that TimerExpired has
    // posted but that has not yet run finds it and does nothing.
    SetComponentStateFlag(csDestroying, true);
    *alive_ = false;
    // SetAnimate(false) below calls Stop; with the events cleared first, no handler is called with
    // a half-destroyed animator.
    OnChange = OnFrameChanged = OnStart = OnStop = nullptr;
    SetAnimate(false);
    delete timer_;  // ends its worker before the image and the cache go
    timer_ = nullptr;
    // The image outlives this body as a member, and its handler captures this, so it is detached
    // here.
    image_->OnChange = nullptr;
}

void TUxGIFAnimator::Change() {
    if (OnChange) OnChange(this);
}
void TUxGIFAnimator::FrameChanged() {
    if (OnFrameChanged) OnFrameChanged(this);
}
// SetAnimate calls Start and Stop after animate_ has its new value, so a handler that reads
// Animate sees the state just entered.
void TUxGIFAnimator::Start() {
    if (OnStart) OnStart(this);
}
void TUxGIFAnimator::Stop() {
    if (OnStop) OnStop(this);
}

// Sums the screen, the largest kept part and the largest frame in 64 bits, as the maxima may come
// from different frames. For a 100 x 80 screen with one full frame and a 50 x 40 restore-previous
// frame at (80, 0), the kept part is 20 x 40, so the sum is 8000 + 800 + 8000 = 16800.
std::int64_t TUxGIFAnimator::AnimationPixels() {
    const std::int64_t screenWidth = image_->ScreenWidth(), screenHeight = image_->ScreenHeight();
    std::int64_t largestFrame = 0, largestKept = 0;
    for (int i = 0; i < image_->Count(); ++i) {
        TGIFFrame* frame = image_->Frames(i);
        const std::int64_t width = frame->Width(), height = frame->Height();
        largestFrame = std::max(largestFrame, width * height);
        if (frame->DisposalMethod() != dmRestorePrevious) continue;
        const TPoint at = frame->TopLeft();
        // Clamping both edges before subtracting counts only what lies on the screen; a frame
        // wholly outside gives 0, not a negative width.
        const std::int64_t keptWidth = std::clamp<std::int64_t>(at.x + width, 0, screenWidth) -
                                       std::clamp<std::int64_t>(at.x, 0, screenWidth);
        const std::int64_t keptHeight = std::clamp<std::int64_t>(at.y + height, 0, screenHeight) -
                                        std::clamp<std::int64_t>(at.y, 0, screenHeight);
        largestKept = std::max(largestKept, keptWidth * keptHeight);
    }
    return screenWidth * screenHeight + largestKept + largestFrame;
}

void TUxGIFAnimator::CheckAnimationFits() {
    const std::int64_t pixels = AnimationPixels();
    if (pixels <= kMaxDecodedGifPixels) return;
    constexpr std::int64_t kMiB = 1024 * 1024;
    // At 4 bytes a pixel, the need is rounded up and the limit down, so the message always shows a
    // need above the limit. 300000 pixels are 1200000 bytes, shown as 2 MiB.
    throw EInvalidGraphicOperation(AnsiString::Format(
        "The GIF image of %d x %d pixels cannot be animated: its animation needs %lld MiB of pictures, more than "
        "the %lld MiB an image may hold",
        image_->ScreenWidth(), image_->ScreenHeight(), static_cast<long long>((pixels * 4 + kMiB - 1) / kMiB),
        static_cast<long long>(kMaxDecodedGifPixels * 4 / kMiB)));
}

void TUxGIFAnimator::SetAnimate(bool value) {
    if (value == animate_) return;
    if (value) {
        // This may throw, so it comes before any change: a refused start leaves the timer and
        // animate_ as they were.
        CheckAnimationFits();
        timer_->SetOnTimer([this](TObject*) { TimerExpired(); });
        timer_->SetEnabled(true);
        // Reads the state back from the timer instead of assuming that enabling it worked.
        animate_ = timer_->Enabled();
        Start();
    } else {
        timer_->SetEnabled(false);
        timer_->SetOnTimer(nullptr);
        animate_ = false;
        Stop();
        // Stop has run by now; the picture is refreshed last, for the state without animation.
        PictureChanged();
    }
}

void TUxGIFAnimator::SetAsyncDrawing(bool value) {
    if (value == asyncDrawing_) return;
    std::lock_guard guard(lock_);
    if (value) HookBitmap();
    // The timer's setting is the reverse of AsyncDrawing: synchronous events when it is off, ticks
    // in the worker when it is on.
    timer_->SetSyncEvent(!value);
    asyncDrawing_ = value;
}

void TUxGIFAnimator::SetCenter(bool value) {
    if (value == center_) return;
    {
        // The lock covers the assignment only and is released before PictureChanged and Repaint.
        // SetStretch and SetTransparent follow the same pattern.
        std::lock_guard guard(lock_);
        center_ = value;
    }
    PictureChanged();
    // While playing, the new placement is painted at once instead of with the next tick, which may
    // be up to ten seconds away.
    if (animate_ && Parent()) Repaint();
}

void TUxGIFAnimator::SetStretch(bool value) {
    if (value == stretch_) return;
    {
        std::lock_guard guard(lock_);
        stretch_ = value;
    }
    PictureChanged();
    if (animate_ && Parent()) Repaint();
}

void TUxGIFAnimator::SetTransparent(bool value) {
    if (value == transparent_) return;
    {
        std::lock_guard guard(lock_);
        // GetFrameBitmap reads this flag while composing, possibly in the worker, so it changes
        // only under the lock.
        transparent_ = value;
    }
    PictureChanged();
    if (animate_ && Parent()) Repaint();
}

void TUxGIFAnimator::SetFrameIndex(int value) {
    // An index out of range is ignored without an error, and setting the current index again
    // raises no event.
    if (value == frameIndex_ || value < 0 || value >= image_->Count()) return;
    {
        std::lock_guard guard(lock_);
        frameIndex_ = value;
        // GetDelayTime reads frameIndex_, so the index has to be stored first for the interval to
        // be that of the new frame.
        timer_->SetInterval(GetDelayTime());
    }
    FrameChanged();
    PictureChanged();
}

void TUxGIFAnimator::SetImage(TGIFImage* value) {
    const bool animating = animate_;
    {
        // Assign calls ImageChanged, which takes the same lock again on this thread, so lock_ must
        // allow nested locking.
        std::lock_guard guard(lock_);
        image_->Assign(value);  // ImageChanged follows, and stops an animation that does not fit
    }
    // Playing before and not after means ImageChanged stopped the animation; the check then throws
    // to tell the caller why. The new image is already in place by then.
    if (animating && !animate_) CheckAnimationFits();
}

unsigned TUxGIFAnimator::GetDelayTime() const {
    if (frameIndex_ < 0 || frameIndex_ >= image_->Count() || image_->Count() < 2) return 0;
    // A delay of 20 ms plays as 50 and one of 30000 as 10000.
    return std::clamp(image_->Frames(frameIndex_)->AnimateInterval(), 50u, 10000u);
}

void TUxGIFAnimator::ImageChanged() {
    {
        std::lock_guard guard(lock_);
        // The cached bitmap was composed from the old frames, so it goes before the new index and
        // interval are taken.
        DropCache();
        cacheTransparent_ = clNone;
        frameIndex_ = image_->FrameIndex();
        if (frameIndex_ >= 0 && image_->Count() > 0) timer_->SetInterval(GetDelayTime());
    }
    // Runs after the lock block, because stopping calls Stop and PictureChanged.
    if (animate_ && !AnimationFits()) SetAnimate(false);
    PictureChanged();
    Change();
}

void TUxGIFAnimator::AdjustSize() {
    // An empty image has no size to take over, so the control keeps its own.
    if (IsLoading() || !AutoSize() || image_->Empty()) return;
    const TAlign align = Align();
    // Only the sides that the alignment leaves free follow the image: alTop keeps the width and
    // takes the image's height, alLeft the reverse, alNone takes both and alClient neither.
    const int w = (align == alTop || align == alBottom || align == alClient) ? Width() : image_->ScreenWidth();
    const int h = (align == alNone || align == alTop || align == alBottom) ? image_->ScreenHeight() : Height();
    SetBounds(Left(), Top(), w, h);
}

// Sets no brush of its own: the fill colour is the one ComposeBefore put on the canvas when the
// composition began.
void TUxGIFAnimator::FillFrameRect(TCanvas* canvas, TGIFFrame* frame) {
    const TPoint at = frame->TopLeft();
    canvas->FillRect(TRect{at.x, at.y, at.x + frame->Width(), at.y + frame->Height()});
}

void TUxGIFAnimator::DrawFrame(TCanvas* canvas, TGIFFrame* frame) {
    const TPoint at = frame->TopLeft();
    // Draws with true whatever transparent_ says, unlike PaintFrameAlone; the Transparent property
    // takes effect when the finished picture is put on the control.
    frame->Draw(canvas, TRect{at.x, at.y, at.x + frame->Width(), at.y + frame->Height()}, true);
}

// Whether the screen after frame f (or with it, when it is the frame shown) is known
// without the frames before it: it covers the whole screen and either hides all below
// it and stays, or is wiped to the background afterwards. A frame that puts back what
// was there before it leaves the frames before it showing.
bool TUxGIFAnimator::StartsComposition(TGIFFrame* f, bool shown) {
    const bool coversScreen = f->TopLeft() == TPoint{0, 0} && f->Width() == image_->ScreenWidth() &&
                              f->Height() == image_->ScreenHeight();
    if (!coversScreen) return false;
    const bool opaque = f->TransparentColor() == clNone;
    // For the frame shown only its opacity counts, since its disposal happens after it has been
    // seen.
    if (shown) return opaque;
    const TDisposalMethod disposal = f->DisposalMethod();
    return disposal == dmRestoreBackground || (opaque && (disposal == dmUndefined || disposal == dmLeave));
}

// Makes the cache a blank picture of the screen's size (the bitmap is kept when there is
// one: a second screen-sized picture would double what the animator holds).
void TUxGIFAnimator::ResetCache() {
    if (cache_) {
        // A kept bitmap still carries the key colour of its last composition, so both settings are
        // cleared before drawing anew.
        cache_->SetTransparent(false);
        cache_->SetTransparentColor(clDefault);
    } else {
        cache_ = std::make_unique<TBitmap>();
    }
    cache_->SetSize(image_->ScreenWidth(), image_->ScreenHeight());
    // No frame is in the cache until GetFrameBitmap has finished one, and a kept part belongs to
    // the composition now abandoned.
    cacheIndex_ = -1;
    restore_.reset();
}

void TUxGIFAnimator::DropCache() {
    cache_.reset();
    restore_.reset();
    cacheIndex_ = -1;
    // Tells the image that no composed pictures are held, so its budget is free for decoded frames
    // again.
    image_->SetViewerPixels(0);
}

// Fills the screen with the background and draws what frames 0..index-1 leave, from the
// last frame that starts the composition; transparentColor receives the colour left out.
void TUxGIFAnimator::ComposeBefore(TCanvas* canvas, int index, TColor& transparentColor) {
    // A negative frame index counts as frame 0, so Frames is not asked for a negative one.
    const int current = std::max(image_->FrameIndex(), 0);
    const TColor frameTransparent = image_->Frames(current)->TransparentColor();
    TColor brush = clWindow;
    if (frameTransparent == clNone) {
        if (image_->BackgroundColor() != clNone && image_->Transparent()) brush = image_->BackgroundColor();
    } else {
        // Filling with the transparent colour itself lets the areas no frame covers be left out
        // when the bitmap is drawn. In the other branch transparentColor stays untouched, so the
        // caller must pass it in as clNone.
        brush = frameTransparent;
        transparentColor = frameTransparent;
    }
    canvas->Brush()->SetColor(brush);
    canvas->FillRect(TRect{0, 0, cache_->Width(), cache_->Height()});
    // The frame shown hides what is under it, unless that is kept to be put back.
    const bool keepsUnder = image_->Frames(index)->DisposalMethod() == dmRestorePrevious;
    // Walks back to the nearest frame that starts the composition, or to 0. With index 4 and frame
    // 2 opaque, full-screen and left in place, the walk stops at 2, and the loop below draws 2 and
    // 3.
    int start = std::max(0, index);
    while (start > 0 && !StartsComposition(image_->Frames(start), start == index && !keepsUnder)) --start;
    for (int j = start; j < index; ++j) {
        TGIFFrame* f = image_->Frames(j);
        // A restore-previous frame leaves nothing behind and is skipped. A starting frame that is
        // wiped needs no fill, as the whole screen already has the background colour.
        if (f->DisposalMethod() == dmUndefined || f->DisposalMethod() == dmLeave) DrawFrame(canvas, f);
        else if (f->DisposalMethod() == dmRestoreBackground && j > start) FillFrameRect(canvas, f);
    }
}

// The frame's rectangle on the screen (the part of it that lies on the screen).
TRect TUxGIFAnimator::OnScreen(TGIFFrame* frame) const {
    // Needs the cache to exist, as its size is the clamping range. On a screen 100 wide, a frame
    // at 90 of width 30 gives 90..100.
    const TPoint at = frame->TopLeft();
    return TRect{std::clamp(at.x, 0, cache_->Width()), std::clamp(at.y, 0, cache_->Height()),
                 std::clamp(at.x + frame->Width(), 0, cache_->Width()),
                 std::clamp(at.y + frame->Height(), 0, cache_->Height())};
}

// Before a frame that puts back what was there is drawn, keeps the picture under it.
void TUxGIFAnimator::KeepWhatFrameHides(TCanvas* canvas, TGIFFrame* frame) {
    if (frame->DisposalMethod() != dmRestorePrevious) {
        // Drops the part kept for an earlier frame, so restore_ is set only while the cached frame
        // has to be undone.
        restore_.reset();
        return;
    }
    restoreRect_ = OnScreen(frame);
    if (!restore_) restore_ = std::make_unique<TBitmap>();
    restore_->SetSize(restoreRect_.Width(), restoreRect_.Height());
    // A frame wholly off the screen gives an empty rectangle, and there is nothing to copy.
    if (!restore_->Empty())
        restore_->Canvas()->CopyRect(TRect{0, 0, restore_->Width(), restore_->Height()}, canvas, restoreRect_);
}

// What the frame shown before leaves to the next: its rectangle wiped to the background,
// or the picture it hid put back.
void TUxGIFAnimator::DisposeOf(TCanvas* canvas, TGIFFrame* frame) {
    // Must run before the next frame is drawn and before KeepWhatFrameHides overwrites restore_.
    // Frames with other disposal methods stay as drawn.
    if (frame->DisposalMethod() == dmRestoreBackground) FillFrameRect(canvas, frame);
    else if (frame->DisposalMethod() == dmRestorePrevious && restore_ && !restore_->Empty())
        canvas->CopyRect(restoreRect_, restore_->Canvas(), TRect{0, 0, restore_->Width(), restore_->Height()});
}

std::int64_t TUxGIFAnimator::HeldPixels() const {
    std::int64_t pixels = 0;
    // A bitmap that does not exist counts nothing; the width is widened first so that the product
    // is formed in 64 bits.
    for (const TBitmap* bitmap : {cache_.get(), restore_.get()})
        if (bitmap) pixels += std::int64_t{bitmap->Width()} * bitmap->Height();
    return pixels;
}

// The bitmap returned stays the animator's: a later call draws on in it, and DropCache frees it.
// Callers that paint from it hold the lock meanwhile.
TBitmap* TUxGIFAnimator::GetFrameBitmap(int index, TColor& transparentColor) {
    std::lock_guard guard(lock_);
    // An index past the end means the last frame; an image without frames gives -1 and so null.
    index = std::min(index, image_->Count() - 1);
    if (index < 0 || !AnimationFits()) return nullptr;
    // A step on from the cached frame draws one frame; anything else composes afresh.
    const bool reuse = cache_ && cacheIndex_ >= 0 && cacheIndex_ == index - 1 &&
                       (image_->Frames(cacheIndex_)->DisposalMethod() != dmRestorePrevious || restore_);
    // With frame 4 cached, asking for 5 continues from it; asking for 4 again, or for 0 after the
    // last frame, starts over.
    if (reuse) transparentColor = cacheTransparent_;
    else ResetCache();
    TCanvas* canvas = cache_->Canvas();
    canvas->Lock();
    try {
        if (reuse) DisposeOf(canvas, image_->Frames(cacheIndex_));
        else ComposeBefore(canvas, index, transparentColor);
        TGIFFrame* frame = image_->Frames(index);
        KeepWhatFrameHides(canvas, frame);
        DrawFrame(canvas, frame);
        // Set only for a fresh composition; a step on works on the same bitmap, which keeps its
        // key colour.
        if (!reuse && transparentColor != clNone && transparent_) {
            cache_->SetTransparentColor(transparentColor);
            cache_->SetTransparent(true);
        }
    } catch (...) {
        canvas->Unlock();
        // A half-drawn picture must not serve as the base of the next step. The unlock comes first
        // because dropping the cache destroys the canvas.
        DropCache();
        throw;
    }
    canvas->Unlock();
    cacheIndex_ = index;
    cacheTransparent_ = transparentColor;
    // The composed pictures count in the image's budget of decoded pixels.
    image_->SetViewerPixels(HeldPixels());
    return cache_.get();
}

void TUxGIFAnimator::Paint() {
    PaintImage(!(image_->Transparent() || image_->Empty()));
    if (image_->Transparent() || image_->Empty()) PaintDesignRect();
}

void TUxGIFAnimator::DoPaintImage() {
    // Held until the bitmap is on the control, so that a tick in the worker cannot redraw or free
    // it meanwhile.
    std::lock_guard guard(lock_);
    // A screen without width or height is also kept away from PaintFrameAlone, which divides by
    // both.
    if (image_->Empty() || image_->ScreenWidth() < 1 || image_->ScreenHeight() < 1) return;
    if (!AnimationFits()) {
        PaintFrameAlone();
        return;
    }
    TColor transparentColor = clNone;
    TBitmap* bitmap = GetFrameBitmap(frameIndex_, transparentColor);
    if (!bitmap) return;
    TRect dest{0, 0, bitmap->Width(), bitmap->Height()};
    if (stretch_) {
        dest = ClientRect();
    } else if (center_) {
        // A picture larger than the control gets a negative offset and is cut evenly: client 100
        // and bitmap 160 give x = -30.
        const int x = (ClientWidth() - bitmap->Width()) / 2, y = (ClientHeight() - bitmap->Height()) / 2;
        dest = TRect{x, y, x + bitmap->Width(), y + bitmap->Height()};
    }
    const bool keyed = transparentColor != clNone && transparent_;
    // A continued composition leaves the bitmap's flag as it was, so it is set from the current
    // property at each paint.
    bitmap->SetTransparent(keyed);
    Canvas()->StretchDraw(dest, bitmap);
}

// The current frame at its place on the screen (stretched or centred as the screen
// would be), over the control's colour.
void TUxGIFAnimator::PaintFrameAlone() {
    const int index = std::min(frameIndex_, image_->Count() - 1);
    if (index < 0) return;
    TGIFFrame* frame = image_->Frames(index);
    const double screenWidth = image_->ScreenWidth(), screenHeight = image_->ScreenHeight();
    TRect screen{0, 0, image_->ScreenWidth(), image_->ScreenHeight()};
    if (stretch_) {
        screen = ClientRect();
    } else if (center_) {
        const int x = (ClientWidth() - screen.Right) / 2, y = (ClientHeight() - screen.Bottom) / 2;
        screen = TRect{x, y, x + screen.Right, y + screen.Bottom};
    }
    // Doubles keep the fraction: a screen 200 wide shown in 100 gives 0.5, so a frame at 50 of
    // width 100 covers 25 to 75.
    const double sx = screen.Width() / screenWidth, sy = screen.Height() / screenHeight;
    const TPoint at = frame->TopLeft();
    const TRect dest{screen.Left + static_cast<int>(at.x * sx), screen.Top + static_cast<int>(at.y * sy),
                     screen.Left + static_cast<int>((at.x + frame->Width()) * sx),
                     screen.Top + static_cast<int>((at.y + frame->Height()) * sy)};
    frame->Draw(Canvas(), dest, transparent_);
}

void TUxGIFAnimator::TimerExpired() {
    // While the control is hidden or has no parent the tick does nothing, so play resumes from the
    // same frame.
    if (ControlState().Contains(csPaintCopy) || !Visible() || !Parent()) return;
    bool stopNow = false;
    unsigned delay = 0;
    {
        std::lock_guard guard(lock_);
        if (image_->Count() < 2) return;
        // Wraps after the last frame: with three frames the index goes 0, 1, 2, 0.
        frameIndex_ = frameIndex_ + 1 >= image_->Count() ? 0 : frameIndex_ + 1;
        if (!OnWindowThread()) {
            TColor transparentColor = clNone;
            GetFrameBitmap(frameIndex_, transparentColor);  // composed here, shown by the repaint
        }
        // Delay and stop are read under the lock for the frame just chosen, as the index may
        // change once it is released.
        delay = GetDelayTime();
        stopNow = !loop_ && frameIndex_ == 0;
    }
    // Nothing is locked from here on (see the header).
    if (asyncDrawing_ && OnFrameChanged && !OnWindowThread()) timer_->Synchronize([this] { FrameChanged(); });
    else FrameChanged();
    DoPaintControl(timer_);
    // The interval is changed on the window thread; a tick in the worker hands the change over
    // with its own copy of the delay.
    if (OnWindowThread()) timer_->SetInterval(delay);
    else timer_->Synchronize([this, delay] { timer_->SetInterval(delay); });
    if (!stopNow) return;
    if (OnWindowThread()) {
        SetAnimate(false);
    } else {
        // Posted, not waited for: the worker must not wait for a call that stops it.
        fw::detail::PostToWindowThread([this, alive = std::weak_ptr<bool>(alive_)] {
            if (const auto living = alive.lock(); living && *living) SetAnimate(false);
        });
    }
}
