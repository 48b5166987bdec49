#pragma once
// TCanvas: the drawing surface of forms, paint boxes, images, bitmaps and the printer.
//
// A canvas draws either into an RGB32 image (screen controls and bitmaps; SetImage)
// or onto a paint device through one painter that its owner keeps open (the printer
// between BeginDoc and EndDoc; AttachDevice). On images, lines, rectangles, polygons
// and pixels are rasterised by our own code with the platform's pixel rules:
//   - MoveTo/LineTo leaves out the end pixel; a 1-pixel pen can be dashed or dotted,
//     and with a solid brush the gaps take the background (brush) colour;
//   - Rectangle(x1, y1, x2, y2) covers x1..x2-1 and y1..y2-1, frame included; with a
//     clear pen the fill is one pixel smaller each way;
//   - Polygon fills by the alternate rule (or winding, SetPolyFillMode) and outlines;
//   - pens wider than 1 pixel draw solid with round ends and joins;
//   - the pen mode (XOR, NOT, ...) applies to the pen and to the fill of figures;
//   - CopyRect/Draw combine source, destination and the brush by CopyMode, any of the
//     256 ternary raster operations.
// Text, ellipses, arcs, pies, chords, rounded rectangles and picture scaling go
// through the window system's painter. Coordinates are logical: device = logical +
// Origin(); every operation stays inside ClipRect().
//
// After each operation that changes pixels of an image the canvas calls OnPainted
// with the changed rectangle in image pixels (already clipped to the image), so the
// owning control can bring that area to the screen. OnChanging/OnChange run before
// and after every drawing operation.
//
// Colours are mapped to black and white on a monochrome bitmap's canvas (brightness
// 50 % and above is white).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <atomic>
#include <mutex>
#include <thread>
#include <span>
#include <vector>

#include "platform/graphics/Brush.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"
#include "platform/runtime/Types.h"

class QImage;
class QPainter;
class TCanvas;
class TGraphic;
class TBitmap;
namespace fw::detail {
struct CanvasAccess;
struct CanvasTextCache;
}  // namespace fw::detail

// The device context of the platform's drawing calls is the canvas itself.
using HDC = TCanvas*;

// Copy modes: ternary raster operations (index in bits 16..23).
using TCopyMode = std::uint32_t;
constexpr TCopyMode SRCCOPY = 0x00CC0020;      // S
constexpr TCopyMode SRCPAINT = 0x00EE0086;     // S | D
constexpr TCopyMode SRCAND = 0x008800C6;       // S & D
constexpr TCopyMode SRCINVERT = 0x00660046;    // S ^ D
constexpr TCopyMode SRCERASE = 0x00440328;     // S & ~D
constexpr TCopyMode NOTSRCCOPY = 0x00330008;   // ~S
constexpr TCopyMode NOTSRCERASE = 0x001100A6;  // ~(S | D)
constexpr TCopyMode MERGECOPY = 0x00C000CA;    // P & S
constexpr TCopyMode MERGEPAINT = 0x00BB0226;   // ~S | D
constexpr TCopyMode PATCOPY = 0x00F00021;      // P
constexpr TCopyMode PATPAINT = 0x00FB0A09;     // P | ~S | D
constexpr TCopyMode PATINVERT = 0x005A0049;    // P ^ D
constexpr TCopyMode DSTINVERT = 0x00550009;    // ~D
constexpr TCopyMode BLACKNESS = 0x00000042;    // 0
constexpr TCopyMode WHITENESS = 0x00FF0062;    // 1
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmSrcErase = SRCERASE;
constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
constexpr TCopyMode cmMergeCopy = MERGECOPY;
constexpr TCopyMode cmMergePaint = MERGEPAINT;
constexpr TCopyMode cmPatCopy = PATCOPY;
constexpr TCopyMode cmPatPaint = PATPAINT;
constexpr TCopyMode cmPatInvert = PATINVERT;
constexpr TCopyMode cmDstInvert = DSTINVERT;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmWhiteness = WHITENESS;

// Background mode of text and dashed lines.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Text alignment (SetTextAlign): the reference point of TextOut is the text's
// left/centre/right and top/base line/bottom; TA_UPDATECP draws at PenPos and moves it;
// TA_RTLREADING reads the text right to left (DT_RTLREADING for DrawText), in the same
// cell.
constexpr unsigned TA_NOUPDATECP = 0;
constexpr unsigned TA_UPDATECP = 1;
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;
constexpr unsigned TA_RTLREADING = 256;

// DrawText flags.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_RTLREADING = 0x20000;

class TCanvas : public TPersistent {
public:
    TCanvas();
    explicit TCanvas(QImage* image);
    ~TCanvas() override;

    // --- Events.
    TNotifyEvent OnChanging;
    TNotifyEvent OnChange;
    // Changed area of the image after each drawing operation (image pixels, clipped).
    std::function<void(const TRect&)> OnPainted;

    // --- Drawing target.
    // Draws into this RGB32 image from now on (the owner keeps it alive; a resized
    // control passes its new image). A null (0 x 0) image is an empty surface on
    // which drawing does nothing; nullptr detaches, and drawing then raises
    // EInvalidGraphicOperation. Clip rectangle, origin and saved states are reset.
    void SetImage(QImage* image);
    QImage* Image() const { return image_; }
    // Paints on a device through the owner's open painter (printer pages of width x
    // height device pixels at dpiX x dpiY). The font keeps its point size.
    void AttachDevice(QPainter* painter, int width, int height, int dpiX, int dpiY, bool printer);
    void DetachDevice();
    // True while the canvas can draw.
    bool HandleAllocated() const { return image_ != nullptr || painter_ != nullptr; }
    HDC Handle() { return this; }
    bool IsPrinter() const { return printer_; }
    int PixelsPerInchX() const { return dpiX_; }
    int PixelsPerInchY() const { return dpiY_; }
    // Size of the drawing surface in device pixels (the printer's page also between
    // jobs; 0 x 0 without a target).
    int DeviceWidth() const;
    int DeviceHeight() const;
    // Set by the owning monochrome bitmap: colours become black or white.
    void SetMonochrome(bool value) { monochrome_ = value; }
    bool Monochrome() const { return monochrome_; }

    // --- Tools.
    TPen* Pen() const { return pen_.get(); }
    void SetPen(TPen* value) { pen_->Assign(value); }
    TBrush* Brush() const { return brush_.get(); }
    void SetBrush(TBrush* value) { brush_->Assign(value); }
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* value) { font_->Assign(value); }
    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint value);
    TCopyMode CopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode value) { copyMode_ = value; }

    // --- Device state (the platform's device-context settings).
    // Text colour follows Font()->Color(), background colour and mode follow the
    // brush (solid: opaque in the brush colour; otherwise transparent) whenever those
    // change; the setters below override them until then.
    TColor TextColor() const { return textColor_; }
    void SetTextColor(TColor value) { textColor_ = value; }
    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor value) { bkColor_ = value; }
    int BkMode() const { return bkMode_; }
    void SetBkMode(int value) { bkMode_ = (value == TRANSPARENT) ? TRANSPARENT : OPAQUE; }
    unsigned TextAlign() const { return textAlign_; }
    void SetTextAlign(unsigned value) { textAlign_ = value; }
    int PolyFillMode() const { return polyFillMode_; }
    void SetPolyFillMode(int value) { polyFillMode_ = (value == WINDING) ? WINDING : ALTERNATE; }

    // Clip rectangle in logical coordinates: the whole surface unless narrowed.
    TRect ClipRect() const;
    void SetClipRect(const TRect& rect);
    void IntersectClipRect(const TRect& rect);
    void ResetClipRect();
    // Logical (0, 0) lies at device point Origin().
    TPoint Origin() const { return origin_; }
    void SetOrigin(TPoint value) { origin_ = value; }
    // Saves clip, origin, device state, pen position and the pen, brush and font;
    // RestoreState(id) returns to a saved state (and drops the later ones); a negative
    // id counts back from the last one.
    int SaveState();
    bool RestoreState(int id);

    // --- Figures.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(std::span<const TPoint> points);
    void Polyline(std::initializer_list<TPoint> points) { Polyline(std::span<const TPoint>(points.begin(), points.size())); }
    void Polygon(std::span<const TPoint> points);
    void Polygon(std::initializer_list<TPoint> points) { Polygon(std::span<const TPoint>(points.begin(), points.size())); }
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    // Fills with the brush (no pen, no pen mode).
    void FillRect(const TRect& r);
    // Each rectangle as FillRect fills it, all in one pass: many small ones (a dotted
    // grid) cost one drawing, not one each.
    void FillRects(std::span<const TRect> rects);
    // A 1-pixel frame in the brush colour.
    void FrameRect(const TRect& r);
    // Dotted frame by inversion; drawing it twice restores the pixels.
    void DrawFocusRect(const TRect& r);
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // Elliptic arc in the box (x1, y1)-(x2, y2), counter-clockwise from the ray to
    // (x3, y3) to the ray to (x4, y4); Pie joins the ends to the centre and fills,
    // Chord joins the ends to each other and fills.
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

    // --- Pixels. Reading outside the surface or the clip gives -1.
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);

    // --- Text (Windows-1252 bytes).
    // (x, y) is the top-left corner of the text cell (or what TextAlign says); the
    // background is filled in the background colour when the mode is opaque.
    // PenPos moves to the end of the text.
    void TextOut(int x, int y, const AnsiString& text);
    // Text clipped to rect; with an opaque background the whole rect is filled first.
    void TextRect(const TRect& rect, int x, int y, const AnsiString& text);
    int TextWidth(const AnsiString& text) const;
    // Cell height of the font (ascent + descent).
    int TextHeight(const AnsiString& text) const;
    // Font ascent (base line below the top of the cell) and the external leading.
    int TextAscent() const;
    int TextExternalLeading() const;
    // Formatted text in rect (DT_ flags); returns the height of the text. With
    // DT_CALCRECT nothing is drawn and rect takes the size of the text.
    int DrawText(const AnsiString& text, TRect& rect, unsigned flags);

    // --- Pictures and block copies.
    void Draw(int x, int y, TGraphic* graphic);
    void StretchDraw(const TRect& rect, TGraphic* graphic);
    // Copies (and scales) source rectangle of canvas to dest by CopyMode.
    void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);
    // Copies with an explicit raster operation (BitBlt/StretchBlt). A negative width or
    // height of one rectangle mirrors the picture.
    void CopyRectRop(const TRect& dest, TCanvas* canvas, const TRect& source, TCopyMode rop);
    // Copies the bitmap's source rectangle to dest; its pixels of the colour are
    // replaced by the brush colour, or left out when the brush is clear.
    void BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor color);
    // Combines the brush and the destination by rop (no source).
    void PatternBlt(const TRect& rect, TCopyMode rop);

    // --- Locking between threads that draw on the same canvas. A surface's paint on
    // the screen honours the locks of the canvases on it. A worker blocked in
    // TThread::Synchronize lends its locks to the call it waits for (see
    // platform/framework/Threads.h): Lock there does not wait for the worker.
    void Lock();
    bool TryLock();
    void Unlock();
    int LockCount() const { return lockCount_.load(); }

    // Reports pixels that changed behind the canvas's back (bulk writes into the
    // image): OnPainted with the area, OnChange.
    void NotifyPainted(const TRect& deviceRect);

private:
    friend struct fw::detail::CanvasAccess;
    struct SavedState {
        bool hasClip;
        TRect clip;
        TPoint origin;
        TColor textColor;
        TColor bkColor;
        int bkMode;
        unsigned textAlign;
        int polyFillMode;
        TPoint penPos;
        std::shared_ptr<TPen> pen;
        std::shared_ptr<TBrush> brush;
        std::shared_ptr<TFont> font;
    };

    void ToolChanged(TObject* sender);
    void RequireTarget() const;
    void Changing();
    void Changed();
    // Reports a changed device rectangle (clipped to the image) through OnPainted.
    void Painted(TRect deviceRect);
    // Held to the int range: a far point stays far instead of wrapping round.
    TPoint ToDevice(int x, int y) const;
    // Clip rectangle in device pixels, inside the surface.
    TRect DeviceClip() const;
    // Pixel value of a colour on this surface (0xFFRRGGBB; black or white when monochrome).
    std::uint32_t DevicePixel(TColor color) const;
    // Draws connected lines with the pen (the last end pixel left out); the dash
    // pattern goes on from dashPosition.
    void StrokePath(std::span<const TPoint> points, int& dashPosition);

    QImage* image_ = nullptr;
    QPainter* painter_ = nullptr;
    bool printer_ = false;
    bool monochrome_ = false;
    int deviceWidth_ = 0;
    int deviceHeight_ = 0;
    int dpiX_ = ScreenPixelsPerInch;
    int dpiY_ = ScreenPixelsPerInch;

    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
    std::unique_ptr<TFont> font_;
    TPoint penPos_;
    int dashPosition_ = 0;
    TCopyMode copyMode_ = SRCCOPY;

    TColor textColor_ = clWindowText;
    TColor bkColor_ = clWhite;
    int bkMode_ = OPAQUE;
    unsigned textAlign_ = TA_LEFT | TA_TOP;
    int polyFillMode_ = ALTERNATE;
    bool hasClip_ = false;
    TRect clip_;  // device coordinates
    TPoint origin_;
    std::vector<SavedState> saved_;

    // The lock is held by the worker that asked for the call this thread runs.
    bool LentToThisThread() const;

    std::recursive_mutex lock_;
    std::atomic<int> lockCount_{0};
    std::atomic<std::thread::id> owner_{};
    int ownDepth_ = 0;  // the owner's nesting
    int lent_ = 0;      // the borrowing call's nesting
    mutable std::unique_ptr<fw::detail::CanvasTextCache> textCache_;
};
