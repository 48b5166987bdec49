#pragma once
// TUxImageControl: base of windowless picture controls whose next frame may be prepared
// in a timer's worker thread (TAnimatedImage here, TUxGIFAnimator in GifAnimator.h).
// Its drawing lock serialises the frame state between the worker and the window thread;
// it is never held while work is handed to the window thread, so a tick that waits for
// the window thread can never block a window-thread setter (nor the other way round).
//
// TAnimatedImage plays a glyph strip (equal frames side by side or one above the other)
// one frame per tick of a TUxTimer, skipping the inactive frame while playing and
// showing it when stopped.
//
// Palettes: the control names the picture whose colour table it shows (its palette
// graphic; GetPalette answers the table, null for none). DoPaletteChange, after the
// table changed, asks the form to realise it (WM_QUERYNEWPALETTE: sent at once while
// the control paints, else posted) when the form is active; otherwise the change stays
// marked for a later attempt.
//
// HookBitmap makes every bitmap draw of the process hold the bitmap's canvas lock
// (once; switching AsyncDrawing on does it), so that frames drawn by a timer's worker
// never meet a bitmap half drawn into: it puts a drawing routine that takes the lock
// around the bitmap's own Draw into the bitmap class's table of virtual methods.
//
// In design mode, a control whose picture lets the parent show through (or that has
// none) marks its bounds with a dashed frame (PaintDesignRect).
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/framework/Controls.h"
#include "platform/graphics/Bitmap.h"

class TUxTimer;

// Makes every bitmap draw hold the bitmap's canvas lock, once per process.
void HookBitmap();
// Whether it did.
bool BitmapHooked();

class TUxImageControl : public TGraphicControl {
public:
    explicit TUxImageControl(TComponent* AOwner);
    ~TUxImageControl() override;

    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }

    // The colour table of the picture shown, or null for none.
    virtual const std::vector<std::uint32_t>* GetPalette() { return nullptr; }
    // True when a palette was realised (see above).
    bool DoPaletteChange();

protected:
    void Paint() override;
    // Fills the client area with Color (unless the picture lets the parent show
    // through) and runs DoPaintImage.
    void PaintImage(bool opaque);
    virtual void DoPaintImage() = 0;
    // In design mode: a dashed frame around the control, with a clear brush.
    void PaintDesignRect();
    // The picture whose palette the control realises (null: none).
    void SetPaletteGraphic(TGraphic* graphic) { paletteGraphic_ = graphic; }
    // Shows the new frame: at once on the window thread; from a worker, handed to the
    // window thread (no lock may be held by the caller).
    void DoPaintControl(TUxTimer* timer);
    // The picture changed: adjust the size and request a repaint.
    void PictureChanged();
    virtual void AdjustSize() {}
    bool Drawing() const { return drawing_; }
    bool OnWindowThread() const;

    std::recursive_mutex lock_;

private:
    bool drawing_ = false;
    TGraphic* paletteGraphic_ = nullptr;
};

enum TGlyphOrientation { goHorizontal, goVertical };

class TAnimatedImage : public TUxImageControl {
public:
    explicit TAnimatedImage(TComponent* AOwner);
    ~TAnimatedImage() override;

    bool Active() const { return active_; }
    void SetActive(bool value);
    bool AsyncDrawing() const { return asyncDrawing_; }
    void SetAsyncDrawing(bool value);
    bool Center() const { return center_; }
    void SetCenter(bool value);
    TGlyphOrientation Orientation() const { return orientation_; }
    void SetOrientation(TGlyphOrientation value);
    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* value);
    int GlyphNum() const { return glyphNum_; }
    void SetGlyphNum(int value);
    unsigned Interval() const;
    void SetInterval(unsigned value);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    int InactiveGlyph() const { return inactiveGlyph_; }
    void SetInactiveGlyph(int value);
    TColor TransparentColor() const { return transparentColor_; }
    void SetTransparentColor(TColor value);
    bool Opaque() const { return opaque_; }
    void SetOpaque(bool value);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    int FrameWidth() const { return frameWidth_; }
    int FrameHeight() const { return frameHeight_; }
    TUxTimer* Timer() const { return timer_; }

    TNotifyEvent OnFrameChanged;
    TNotifyEvent OnStart;
    TNotifyEvent OnStop;

    // One tick of the timer (what the timer calls).
    void TimerExpired();
    // The frame shown now.
    int ShownFrame() const;

    // The glyph's colour table; null for an empty glyph or one without a table.
    const std::vector<std::uint32_t>* GetPalette() override;

protected:
    void Loaded() override;
    void Paint() override;
    void DoPaintImage() override;
    void AdjustSize() override;
    virtual void FrameChanged();
    virtual void Start();
    virtual void Stop();

private:
    void ImageChanged();
    void DefineBitmapSize();
    void ResetImageBounds();
    void UpdateInactive();

    TUxTimer* timer_;
    std::unique_ptr<TBitmap> glyph_;
    bool active_ = false;
    bool asyncDrawing_ = false;
    bool center_ = false;
    TGlyphOrientation orientation_ = goHorizontal;
    int glyphNum_ = 0;
    int numGlyphs_ = 1;
    int inactiveGlyph_ = -1;
    TColor transparentColor_ = clNone;
    bool opaque_ = false;
    bool stretch_ = true;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    // What a stored form gave while loading, which the picture's own values do not replace.
    struct Given {
        bool numGlyphs = false;
        bool glyphNum = false;
        bool transparentColor = false;
    } given_;
};
