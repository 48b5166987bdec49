#pragma once
// A panel that, while Active, hides its child controls and scrolls its Lines through
// its inside, upwards (sdVertical) or leftwards (sdHorizontal; rightwards with
// right-to-left reading, which also reads the lines so), one pixel per Interval,
// beside an optional Glyph. At the end of the text it starts again (Cycled) or stops
// by itself, shows its children again and fires OnStopPlay.
//
// Each step is drawn into an off-screen bitmap that exists only while the panel is
// active, then copied to the panel. With AsyncDrawing (the default) the steps run in
// the timer's worker thread: the bitmap and what the steps read (the lines, font,
// colours, layout and scroll position) are kept under the panel's image lock, the copy
// to the panel holds the panel's canvas lock, and Lines are read by the worker only as
// the copy taken when they last changed. Stopping takes the image lock, so a step in
// progress ends first and no step touches the bitmap after it is freed. The end of the
// text is handed to the window thread. Without AsyncDrawing every step runs there.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/framework/Panel.h"

class TBitmap;
class TStringList;
class TStrings;
class TUxTimer;

enum TGlyphLayout { glGlyphLeft, glGlyphRight, glGlyphTop, glGlyphBottom };
enum TScrollDirection { sdVertical, sdHorizontal };
using TPanelDrawEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TRect Rect)>;

class TSecretPanel : public TPanel {
public:
    explicit TSecretPanel(TComponent* AOwner);
    ~TSecretPanel() override;

    void Play() { SetActive(true); }
    void Stop() { SetActive(false); }

    bool Active() const { return active_; }
    void SetActive(bool value);
    bool AsyncDrawing() const { return asyncDrawing_; }
    void SetAsyncDrawing(bool value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool Cycled() const { return cycled_; }
    void SetCycled(bool value);
    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* value);
    TGlyphLayout GlyphLayout() const { return glyphLayout_; }
    void SetGlyphLayout(TGlyphLayout value);
    unsigned Interval() const;
    void SetInterval(unsigned value);
    TStrings* Lines() const;
    void SetLines(TStrings* value);
    TScrollDirection ScrollDirection() const { return direction_; }
    void SetScrollDirection(TScrollDirection value);
    TPanelBevel TextStyle() const { return textStyle_; }
    void SetTextStyle(TPanelBevel value);

    TPanelDrawEvent OnPaintClient;
    TNotifyEvent OnStartPlay;
    TNotifyEvent OnStopPlay;

    // --- For tests: what the scrolling has reached ---
    int ScrollCount() const;
    int TextLength() const;
    int LineHeight() const;
    TRect TextRect() const;

protected:
    void Paint() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    virtual void PaintClient(TCanvas* Canvas, const TRect& Rect);
    // One scroll step (from the timer).
    virtual void TimerExpired(TObject* Sender);
    virtual void StartPlay();
    virtual void StopPlay();
    void CMFontChanged() override;
    void CMColorChanged() override;
    void CMBiDiModeChanged() override;
    void BoundsChanged(const TRect& old) override;

private:
    int InflateWidth() const;
    // Lays out the text rectangle, the paint rectangle and the glyph's place.
    void RecalcDrawRect();
    // Makes the off-screen image for the present lines, font and size.
    void UpdateMemoryImage();
    // Draws the present step into the image and copies it to the panel; the image
    // lock is held by the caller.
    void PaintText();
    void LinesChanged();
    void RebuildAndRepaint(bool restart);

    TUxTimer* timer_ = nullptr;
    std::unique_ptr<TStringList> lines_;
    std::unique_ptr<TBitmap> glyph_;
    bool active_ = false;
    bool asyncDrawing_ = true;
    TAlignment alignment_ = taCenter;
    bool cycled_ = false;
    TGlyphLayout glyphLayout_ = glGlyphLeft;
    TScrollDirection direction_ = sdVertical;
    TPanelBevel textStyle_ = bvNone;
    std::vector<TControl*> hidden_;

    // Guarded by imageLock_ (read by the scroll steps).
    mutable std::mutex imageLock_;
    std::unique_ptr<TBitmap> image_;
    std::vector<AnsiString> text_;  // the lines as the steps draw them
    int firstLine_ = 0;
    int scrollCount_ = 0;
    int textLength_ = 0;
    unsigned char lineHeight_ = 0;
    TRect textRect_{};
    TRect paintRect_{};
    TPoint glyphOrigin_{};
    TColor color_ = clBtnFace;
    TColor fontColor_ = clWindowText;
    TAlignment drawAlignment_ = taCenter;
    TScrollDirection drawDirection_ = sdVertical;
    bool drawReading_ = false;   // right-to-left reading
    bool drawMirrored_ = false;  // right-to-left alignment
    TPanelBevel drawTextStyle_ = bvNone;
    bool drawCycled_ = false;
};
