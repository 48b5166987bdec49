/*
 * Plays the frames of a strip bitmap as an animated control and holds the painting base it builds
 * on. The timer's tick moves the frame number on, reports it and asks for a repaint, which cuts
 * the shown frame out of the strip. With AsyncDrawing a tick may run off the window thread, so
 * frame state is changed under lock_ and events and repaints follow once it is released. Frame
 * sizes derive from the glyph, the orientation and the frame count. While a form loads, given_
 * marks stored values that the glyph's arrival must not reset; Loaded then settles the frame.
 */
#include "widgets/AnimatedImage.h"

#include <QTimer>
#include <QWidget>

#include "platform/framework/Forms.h"
#include "platform/framework/Threads.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Published.h"
#include "utilities/UxTimer.h"
#include "utilities/VirtualMethods.h"

namespace {

// What the bitmap class's Draw entry calls once hooked (with the object as its first
// argument, as a method receives it): the bitmap's own Draw inside its canvas lock.
void DrawHoldingCanvasLock(TBitmap* bitmap, TCanvas* canvas, const TRect& rect) {
    if (bitmap->Empty()) return;
    TCanvas* own = bitmap->Canvas();
    own->Lock();
    try {
        // The class name in the call bypasses the virtual table. A plain call would land in this
        // function again, without end.
        bitmap->TBitmap::Draw(canvas, rect);
    } catch (...) {
        own->Unlock();
        throw;
    }
    own->Unlock();
}

// In the order of the published list (the framework's colour, cursor and visibility
// come from the control).
const bool kAnimatedImagePublished = fw::PublishOnFirstUse([] {
    using A = TAnimatedImage;
    fw::Publish<A, TControl>("TAnimatedImage")
        .Boolean("AutoSize", &A::AutoSize, &A::SetAutoSize, true)
        .Boolean("AsyncDrawing", &A::AsyncDrawing, &A::SetAsyncDrawing, false)
        .Boolean("Active", &A::Active, &A::SetActive, false)
        .Boolean("Center", &A::Center, &A::SetCenter, false)
        .Enum("Orientation", MakeEnumTypeInfo("TGlyphOrientation", {"goHorizontal", "goVertical"}), &A::Orientation,
              &A::SetOrientation, goHorizontal)
        .Object("Glyph", BitmapClassInfo(), &A::Glyph, &A::SetGlyph)
        .Integer("GlyphNum", &A::GlyphNum, &A::SetGlyphNum, 0)
        .Integer("Interval", &A::Interval, &A::SetInterval, 100)
        .Integer("NumGlyphs", &A::NumGlyphs, &A::SetNumGlyphs, 1)
        .Integer("InactiveGlyph", &A::InactiveGlyph, &A::SetInactiveGlyph, -1)
        .Integer("TransparentColor", &A::TransparentColor, &A::SetTransparentColor)
        .Boolean("Opaque", &A::Opaque, &A::SetOpaque, false)
        .Boolean("Stretch", &A::Stretch, &A::SetStretch, true)
        .InOrder({"Align", "Anchors", "Constraints", "DragKind", "AutoSize", "AsyncDrawing", "Active", "Center",
                  "Orientation", "Glyph", "GlyphNum", "Interval", "NumGlyphs", "InactiveGlyph", "TransparentColor",
                  "Opaque", "Color", "Cursor", "DragCursor", "DragMode", "ParentColor", "ParentShowHint", "PopupMenu",
                  "ShowHint", "Stretch", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

// The entry is replaced in the class's table, so the change reaches other TBitmap objects too and
// not just this control's glyph. The probe serves only to get at the class, and call_once keeps
// threads from patching it together.
void HookBitmap() {
    static std::once_flag once;
    std::call_once(once, [] {
        const TBitmap probe;
        const TClassReference bitmapClass = TClassReference::Of(probe);
        const int entry = VirtualMethodIndex(&TBitmap::Draw);
        SetVirtualMethodAddress(bitmapClass, entry, reinterpret_cast<void*>(&DrawHoldingCanvasLock));
    });
}

bool BitmapHooked() {
    const TBitmap probe;
    return GetVirtualMethodAddress(TClassReference::Of(probe), VirtualMethodIndex(&TBitmap::Draw)) ==
           reinterpret_cast<void*>(&DrawHoldingCanvasLock);
}

// --- TUxImageControl -------------------------------------------------------------------

TUxImageControl::TUxImageControl(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(Left(), Top(), 105, 105);
    SetParentColor(true);
}

TUxImageControl::~TUxImageControl() = default;

bool TUxImageControl::OnWindowThread() const { return IsMainThread(); }

void TUxImageControl::Paint() { PaintImage(true); }

void TUxImageControl::PaintImage(bool opaque) {
    if (opaque) {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
    // drawing_ tells PictureChanged and DoPaletteChange that a paint is under way. The old value
    // is put back, also after an exception, so a nested paint does not clear the flag for the
    // outer one.
    const bool was = drawing_;
    drawing_ = true;
    try {
        DoPaintImage();
    } catch (...) {
        drawing_ = was;
        throw;
    }
    drawing_ = was;
}

void TUxImageControl::PaintDesignRect() {
    if (!ComponentState().Contains(csDesigning)) return;
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetStyle(psDash);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(0, 0, Width(), Height());
}

// Returns true when the form was told, or will be told, of the new palette. Without an active form
// the modified mark stays set, so a later change can try again; with no palette to show, the mark
// is cleared.
bool TUxImageControl::DoPaletteChange() {
    if (!Visible() || IsLoading() || !paletteGraphic_ || !paletteGraphic_->PaletteModified()) return false;
    const std::vector<std::uint32_t>* palette = GetPalette();
    if (!palette || palette->empty()) {
        paletteGraphic_->SetPaletteModified(false);
        return false;
    }
    TCustomForm* form = GetParentForm(this);
    if (!form || !form->Active() || !form->Widget()) return false;
    // During a paint the message goes out at once, since the colours are needed now; otherwise it
    // waits for the event loop.
    if (drawing_) {
        form->Perform(WM_QUERYNEWPALETTE);
    } else {
        // Posted: the form's window is the context, so the call is dropped with it.
        QTimer::singleShot(0, form->Widget(), [form] { form->Perform(WM_QUERYNEWPALETTE); });
    }
    paletteGraphic_->SetPaletteModified(false);
    return true;
}

void TUxImageControl::DoPaintControl(TUxTimer* timer) {
    if (OnWindowThread()) {
        if (Parent()) Repaint();
        return;
    }
    // The timer drops calls still queued when it is destroyed, so this never reaches a
    // control that is gone.
    timer->Synchronize([this] {
        if (Parent()) Repaint();
    });
}

// The size is settled before any repaint is asked for. Off the window thread the method stops
// after that, and DoPaintControl carries the repaint over. During a paint nothing is invalidated,
// as that would ask for one paint after another.
void TUxImageControl::PictureChanged() {
    if (IsDestroying()) return;
    AdjustSize();
    const bool realised = paletteGraphic_ && OnWindowThread() && DoPaletteChange();
    if (!OnWindowThread() || !Parent()) return;
    if (realised && drawing_) Update();
    else if (!drawing_) Invalidate();
}

// --- TAnimatedImage -------------------------------------------------------------------

TAnimatedImage::TAnimatedImage(TComponent* AOwner)
    : TUxImageControl(AOwner), timer_(new TUxTimer(this)), glyph_(std::make_unique<TBitmap>()) {
    timer_->SetEnabled(false);
    timer_->SetInterval(100);
    SetAutoSize(true);
    // Each change of the glyph, by SetGlyph or directly on the bitmap, arrives through this
    // handler, which recounts the frames.
    glyph_->OnChange = [this](TObject*) { ImageChanged(); };
    SetPaletteGraphic(glyph_.get());
}

TAnimatedImage::~TAnimatedImage() {
    // Must come first: SetActive(false) below still calls PictureChanged, which returns early on
    // this state. The events are cleared for the same reason, so Stop and FrameChanged call no
    // handler of a half-destroyed control.
    SetComponentStateFlag(csDestroying, true);
    OnFrameChanged = nullptr;
    OnStart = nullptr;
    OnStop = nullptr;
    glyph_->OnChange = nullptr;
    SetActive(false);
    delete timer_;  // ends its worker before the members it calls go
    timer_ = nullptr;
}

unsigned TAnimatedImage::Interval() const { return timer_->Interval(); }
void TAnimatedImage::SetInterval(unsigned value) { timer_->SetInterval(value); }

void TAnimatedImage::Loaded() {
    TUxImageControl::Loaded();
    {
        std::lock_guard guard(lock_);
        // From here on a new glyph sets the frame count, the frame and the transparent colour
        // again.
        given_ = {};
        // SetGlyphNum takes any frame from 0 up during loading, so the range is checked here, when
        // the count is known.
        if (glyphNum_ >= numGlyphs_) glyphNum_ = 0;
    }
    ResetImageBounds();
    UpdateInactive();
}

void TAnimatedImage::Paint() {
    TUxImageControl::Paint();
    if (!opaque_ || glyph_->Empty()) PaintDesignRect();
}

const std::vector<std::uint32_t>* TAnimatedImage::GetPalette() {
    if (glyph_->Empty() || glyph_->Palette().empty()) return nullptr;
    return &glyph_->Palette();
}

void TAnimatedImage::FrameChanged() {
    if (OnFrameChanged) OnFrameChanged(this);
}

void TAnimatedImage::Start() {
    if (OnStart && !IsLoading()) OnStart(this);
}

void TAnimatedImage::Stop() {
    if (OnStop && !IsLoading()) OnStop(this);
}

void TAnimatedImage::ImageChanged() {
    {
        // DefineBitmapSize takes lock_ again on the same thread, and setters call UpdateInactive
        // while holding it, so lock_ has to be recursive.
        std::lock_guard guard(lock_);
        if (!given_.transparentColor)
            transparentColor_ = glyph_->Empty() ? clNone : glyph_->TransparentColor() & ~0x02000000;
        DefineBitmapSize();
    }
    PictureChanged();
}

void TAnimatedImage::DefineBitmapSize() {
    std::lock_guard guard(lock_);
    // The frame count and frame a stored form gave stay, whatever the order of its lines.
    if (!given_.numGlyphs) numGlyphs_ = 1;
    if (!given_.glyphNum) glyphNum_ = 0;
    frameWidth_ = frameHeight_ = 0;
    const int w = glyph_->Width(), h = glyph_->Height();
    // Frames are taken to be square: a strip of 128 x 32 gives 4, while 100 x 32 does not divide
    // evenly and stays at 1. An empty width gives 0, which ResetImageBounds raises to 1.
    if (!given_.numGlyphs && orientation_ == goHorizontal && h > 0 && w % h == 0) numGlyphs_ = w / h;
    if (!given_.numGlyphs && orientation_ == goVertical && w > 0 && h % w == 0) numGlyphs_ = h / w;
    ResetImageBounds();
}

void TAnimatedImage::ResetImageBounds() {
    // Keeps the divisions below from dividing by 0. They round down: a width of 100 with 3 frames
    // gives 33, and the last pixel is not shown.
    if (numGlyphs_ < 1) numGlyphs_ = 1;
    if (orientation_ == goHorizontal) {
        frameHeight_ = glyph_->Height();
        frameWidth_ = glyph_->Width() / numGlyphs_;
    } else {
        frameWidth_ = glyph_->Width();
        frameHeight_ = glyph_->Height() / numGlyphs_;
    }
}

// While loading Active may come later: Loaded shows the inactive frame when it stays off.
void TAnimatedImage::UpdateInactive() {
    // Makes the frame number follow the inactive frame while the animation is off. An inactive
    // frame of -1, or one beyond the count, changes nothing.
    if (!active_ && !IsLoading() && inactiveGlyph_ >= 0 && inactiveGlyph_ < numGlyphs_ && glyphNum_ != inactiveGlyph_) {
        std::lock_guard guard(lock_);
        glyphNum_ = inactiveGlyph_;
    }
}

void TAnimatedImage::AdjustSize() {
    if (IsLoading() || !AutoSize() || frameWidth_ <= 0 || frameHeight_ <= 0) return;
    const TAlign align = Align();
    // A side that the alignment controls keeps its size: with alTop only the height follows the
    // frame, with alLeft only the width.
    const int w = (align == alNone || align == alLeft || align == alRight) ? frameWidth_ : Width();
    const int h = (align == alNone || align == alTop || align == alBottom) ? frameHeight_ : Height();
    SetBounds(Left(), Top(), w, h);
}

void TAnimatedImage::SetGlyph(TBitmap* value) {
    // The glyph's change notification follows (outside the lock).
    glyph_->Assign(value);
}

void TAnimatedImage::SetOrientation(TGlyphOrientation value) {
    if (value == orientation_) return;
    {
        std::lock_guard guard(lock_);
        orientation_ = value;
    }
    // The same strip may hold another number of frames in the other direction, so the count is
    // worked out again.
    ImageChanged();
}

void TAnimatedImage::SetOpaque(bool value) {
    if (value == opaque_) return;
    {
        std::lock_guard guard(lock_);
        opaque_ = value;
    }
    PictureChanged();
}

void TAnimatedImage::SetTransparentColor(TColor value) {
    // Marked before the comparison, so a stored colour equal to the current one is also kept when
    // the glyph arrives later.
    if (IsLoading()) given_.transparentColor = true;
    if (value == transparentColor_) return;
    {
        std::lock_guard guard(lock_);
        transparentColor_ = value;
    }
    PictureChanged();
}

void TAnimatedImage::SetStretch(bool value) {
    if (value == stretch_) return;
    {
        std::lock_guard guard(lock_);
        stretch_ = value;
    }
    PictureChanged();
    // A running animation shows the new layout at once and does not wait for the invalidated area
    // to be painted.
    if (active_ && Parent()) Repaint();
}

void TAnimatedImage::SetCenter(bool value) {
    if (value == center_) return;
    {
        std::lock_guard guard(lock_);
        center_ = value;
    }
    PictureChanged();
    if (active_ && Parent()) Repaint();
}

void TAnimatedImage::SetGlyphNum(int value) {
    // While loading the frame count may come later: Loaded checks the frame.
    if (value == glyphNum_ || value < 0 || !(value < numGlyphs_ || IsLoading())) return;
    if (IsLoading()) given_.glyphNum = true;
    {
        std::lock_guard guard(lock_);
        glyphNum_ = value;
        // While the animation is off and an inactive frame is set, this puts that frame back, so
        // the value given does not last.
        UpdateInactive();
    }
    FrameChanged();
    PictureChanged();
}

void TAnimatedImage::SetInactiveGlyph(int value) {
    // Every negative number is stored as -1, meaning no inactive frame.
    if (value < 0) value = -1;
    if (value == inactiveGlyph_ || !(value < numGlyphs_ || IsLoading())) return;
    {
        std::lock_guard guard(lock_);
        inactiveGlyph_ = value;
        UpdateInactive();
    }
    FrameChanged();
    PictureChanged();
}

void TAnimatedImage::SetNumGlyphs(int value) {
    if (IsLoading()) given_.numGlyphs = true;
    {
        std::lock_guard guard(lock_);
        numGlyphs_ = value;
        // An inactive frame beyond the new count is dropped, and the display returns to frame 0.
        if (inactiveGlyph_ >= numGlyphs_) {
            inactiveGlyph_ = -1;
            glyphNum_ = 0;
        } else {
            UpdateInactive();
        }
        // Runs under the same lock as the new count, so a paint cannot pair the new count with old
        // frame sizes. It also raises a count below 1 to 1.
        ResetImageBounds();
    }
    FrameChanged();
    PictureChanged();
}

void TAnimatedImage::SetAsyncDrawing(bool value) {
    if (value == asyncDrawing_) return;
    std::lock_guard guard(lock_);
    // The bitmap's Draw must lock its canvas before the timer is allowed to raise its event away
    // from the window thread.
    if (value) HookBitmap();
    timer_->SetSyncEvent(!value);
    asyncDrawing_ = value;
}

int TAnimatedImage::ShownFrame() const {
    if (!active_ && inactiveGlyph_ >= 0 && inactiveGlyph_ < numGlyphs_) return inactiveGlyph_;
    return glyphNum_;
}

void TAnimatedImage::DoPaintImage() {
    // Held for the whole paint, so that a tick or a setter on another thread cannot change the
    // frame or its size between cutting and drawing.
    std::lock_guard guard(lock_);
    if (frameWidth_ <= 0 || frameHeight_ <= 0) return;
    const int index = ShownFrame();
    // Frame 2 of a horizontal strip with frames of 32 x 32 covers x from 64 to 96.
    const TRect source = orientation_ == goHorizontal
                             ? TRect{index * frameWidth_, 0, (index + 1) * frameWidth_, frameHeight_}
                             : TRect{0, index * frameHeight_, frameWidth_, (index + 1) * frameHeight_};
    TRect dest{0, 0, frameWidth_, frameHeight_};
    // Stretch goes before Center; with neither, the frame stays at its own size in the top left
    // corner.
    if (stretch_) {
        dest = ClientRect();
    } else if (center_) {
        // A frame larger than the control gets a negative offset and loses both edges alike: 32
        // pixels in a client width of 20 start at -6.
        const int x = (ClientWidth() - frameWidth_) / 2, y = (ClientHeight() - frameHeight_) / 2;
        dest = TRect{x, y, x + frameWidth_, y + frameHeight_};
    }
    // The frame is copied out so that transparency is set on the copy. Setting it on glyph_ would
    // change the user's bitmap and raise its change event.
    TBitmap frame;
    frame.SetSize(frameWidth_, frameHeight_);
    frame.Canvas()->CopyRect(TRect{0, 0, frameWidth_, frameHeight_}, glyph_->Canvas(), source);
    if (transparentColor_ != clNone) {
        frame.SetTransparentColor(transparentColor_);
        frame.SetTransparent(true);
    }
    Canvas()->StretchDraw(dest, &frame);
}

void TAnimatedImage::TimerExpired() {
    // A hidden control or one without a parent does not advance; it goes on from the same frame
    // later.
    if (ControlState().Contains(csPaintCopy) || !Visible() || !Parent()) return;
    {
        std::lock_guard guard(lock_);
        if (numGlyphs_ <= 1) return;
        const auto next = [this](int n) { return n + 1 >= numGlyphs_ ? 0 : n + 1; };
        int n = next(glyphNum_);
        // The inactive frame is left out while running. With 4 frames and inactive frame 0, the
        // order is 1, 2, 3, 1. With 2 frames the other one simply stays.
        if (n == inactiveGlyph_) n = next(n);
        glyphNum_ = n;
    }
    // Nothing is locked from here on: the hand-overs to the window thread cannot wait
    // for a setter that waits for the lock.
    if (asyncDrawing_ && OnFrameChanged && !OnWindowThread()) timer_->Synchronize([this] { FrameChanged(); });
    else FrameChanged();
    DoPaintControl(timer_);
}

void TAnimatedImage::SetActive(bool value) {
    if (value == active_) return;
    if (value) {
        // The handler is set before the timer starts, so the first tick finds it.
        timer_->SetOnTimer([this](TObject*) { TimerExpired(); });
        timer_->SetEnabled(true);
        // Takes what the timer reports, since the timer may not have started. It is set before
        // Start, so an OnStart handler reads the new state.
        active_ = timer_->Enabled();
        Start();
    } else {
        timer_->SetEnabled(false);
        timer_->SetOnTimer(nullptr);
        // Has to be false before UpdateInactive, which does nothing while the animation is active.
        // The events then report the frame that is shown at rest, and PictureChanged has it
        // painted.
        active_ = false;
        UpdateInactive();
        FrameChanged();
        Stop();
        PictureChanged();
    }
}
