// Painting helpers of the widgets: gradients, 3-D frames, shapes, captions and the
// layout of an image beside a caption, tiled and transparent bitmaps.
#include <algorithm>
#include <cstdint>

#include "gauges/GvUtils.h"
#include "platform/runtime/Numbers.h"

namespace {

struct Channels {
    int r = 0;
    int g = 0;
    int b = 0;
};

Channels ChannelsOf(TColor color) {
    Channels c;
    GetRGB(color, c.r, c.g, c.b);
    return c;
}

// The clamp takes up small rounding drift, which DrawGradient gathers by adding its increments
// band after band.
int ClampedChannel(double value) { return static_cast<int>(std::clamp<std::int64_t>(Round(value), 0, 255)); }

// Channel at position p of extent e, kept in one byte as the integer form of the
// gradient does (the start colour for an empty extent).
std::uint8_t ExtChannel(int start, int end, std::int64_t p, std::int64_t e) {
    // Reached when MirroredBands halves an extent of 0 or 1, or when a style 2 gradient has no
    // width; the division below needs a nonzero extent.
    if (e == 0) return static_cast<std::uint8_t>(start);
    // The product is formed in 64 bits because p is, and the quotient is cut toward zero: from 0
    // to 255 at position 50 of 100 gives 127, while from 255 to 0 gives 255 - 127 = 128.
    return static_cast<std::uint8_t>(start + (end - start) * p / e);
}

TColor ExtColor(const Channels& s, const Channels& e, std::int64_t p, std::int64_t extent) {
    return static_cast<TColor>(
        RGB(ExtChannel(s.r, e.r, p, extent), ExtChannel(s.g, e.g, p, extent), ExtChannel(s.b, e.b, p, extent)));
}

void FillBand(TCanvas* canvas, TColor color, const TRect& band) {
    canvas->Brush()->SetColor(color);
    canvas->FillRect(band);
}

// Bands Step thick along one axis: down (vertical) or to the right, first from the
// start colour to the end colour over half, then back again.
void MirroredBands(TCanvas* canvas, const TRect& r, const Channels& s, const Channels& e, int step, bool vertical) {
    // With half = 4 and step = 2 the bands take the positions 0, 2, 4, 2, 0: the first loop stops
    // before half, and the second begins where it stopped, so the turning colour is painted once.
    // The variable at moves forward with each band even while p runs back. A half of 0 still
    // paints one band in the start colour.
    const int half = (vertical ? r.Height() : r.Width()) / 2;
    int at = vertical ? r.Top : r.Left;
    auto band = [&](std::int64_t p) {
        const TRect b = vertical ? Rect(r.Left, at, r.Left + r.Width(), at + step)
                                 : Rect(at, r.Top, at + step, r.Top + r.Height());
        FillBand(canvas, ExtColor(s, e, p, half), b);
        at += step;
    };
    std::int64_t p = 0;
    for (; p < half; p += step) band(p);
    for (; p >= 0; p -= step) band(p);
}

// One or more nested one-pixel frames; outline: the bottom line stops short of the
// bottom-left corner, which keeps the top colour. Edges at the ends of the int range
// stay there.
void Frames(TCanvas* canvas, TRect& r, TColor top, TColor bottom, int width, bool outline) {
    canvas->Pen()->SetWidth(1);
    // Right and Bottom lie one past the rectangle while the lines run through pixels, so both step
    // in by one here and out again after the loop. With (0, 0, 10, 10) and width 2 the frames run
    // along 0..9 and 1..8, and the caller gets (2, 2, 8, 8) back, the area left inside.
    r.Bottom = HeldSum(r.Bottom, -1);
    r.Right = HeldSum(r.Right, -1);
    for (int i = 0; i < width; ++i) {
        canvas->Pen()->SetColor(top);
        canvas->Polyline({Point(r.Left, r.Bottom), Point(r.Left, r.Top), Point(r.Right, r.Top)});
        canvas->Pen()->SetColor(bottom);
        // Polyline does not paint its end point, so the plain frame aims one pixel past the left
        // edge to give the corner the bottom colour. The top right corner belongs to this line
        // too, as it starts there.
        canvas->Polyline({Point(r.Right, r.Top), Point(r.Right, r.Bottom),
                          Point(outline ? r.Left : HeldSum(r.Left, -1), r.Bottom)});
        r = Rect(HeldSum(r.Left, 1), HeldSum(r.Top, 1), HeldSum(r.Right, -1), HeldSum(r.Bottom, -1));
    }
    r.Bottom = HeldSum(r.Bottom, 1);
    r.Right = HeldSum(r.Right, 1);
}

}  // namespace

void DrawGradient(TCanvas* Canvas, const TRect& Rect, TColor StartColor, TColor EndColor, int Direction, int Step) {
    // A step of zero or less would keep the loop below from ending, so it draws nothing, as does
    // an unknown direction.
    if ((Direction != 0 && Direction != 1) || Step <= 0) return;
    const Channels s = ChannelsOf(StartColor);
    const Channels e = ChannelsOf(EndColor);
    const bool vertical = Direction == 0;
    // At least 1, because the channel increments are divided by it.
    const int extent = std::max(1, vertical ? Rect.Height() : Rect.Width());
    double r = s.r, g = s.g, b = s.b;
    // The change per band, not per pixel: from 0 to 255 over 100 pixels with Step 10 this is 25.5.
    // The running channels stay in floating point, so the fraction carries over and is rounded
    // only when a band is painted.
    const double dr = static_cast<double>(e.r - s.r) / extent * Step;
    const double dg = static_cast<double>(e.g - s.g) / extent * Step;
    const double db = static_cast<double>(e.b - s.b) / extent * Step;
    for (std::int64_t p = 0; p <= extent; p += Step) {
        const int at = static_cast<int>((vertical ? Rect.Top : Rect.Left) + p);
        // The parameter Rect hides the function of the same name, which is why the global one is
        // called with the scope operator.
        const TRect band = vertical ? ::Rect(Rect.Left, at, Rect.Right, at + Step)
                                    : ::Rect(at, Rect.Top, at + Step, Rect.Bottom);
        FillBand(Canvas, static_cast<TColor>(RGB(ClampedChannel(r), ClampedChannel(g), ClampedChannel(b))), band);
        r += dr;
        g += dg;
        b += db;
    }
}

void DrawGradientExt(TCanvas* Canvas, const TRect& Rect, TColor StartColor, TColor EndColor, int Style, int Step) {
    if (Style < 1 || Style > 6 || Step <= 0) return;
    const Channels s = ChannelsOf(StartColor);
    const Channels e = ChannelsOf(EndColor);
    const int w = Rect.Width();
    const int h = Rect.Height();
    switch (Style) {
        case 1:
            for (std::int64_t p = 0; p < h; p += Step) {
                const int y = static_cast<int>(Rect.Top + p);
                FillBand(Canvas, ExtColor(s, e, p, h), ::Rect(Rect.Left, y, Rect.Left + w, y + Step));
            }
            break;
        case 2:
            for (std::int64_t p = 0; p <= w; p += Step) {
                const int x = static_cast<int>(Rect.Left + p);
                FillBand(Canvas, ExtColor(s, e, p, w), ::Rect(x, Rect.Top, x + Step, Rect.Top + h));
            }
            break;
        case 3:
        case 4: {
            // A diagonal passes the far corner only when its offset equals width plus height, so
            // the colours are spread over that sum; it is taken in 64 bits as it may exceed an
            // int.
            const std::int64_t extent = static_cast<std::int64_t>(w) + h;
            Canvas->Pen()->SetWidth(Step);
            for (std::int64_t p = 0; p <= extent; p += Step) {
                const int q = static_cast<int>(p);
                Canvas->Pen()->SetColor(ExtColor(s, e, p, extent));
                if (Style == 3) {
                    Canvas->MoveTo(q, 0);
                    Canvas->LineTo(-1, q);
                } else {
                    Canvas->MoveTo(0, h - q);
                    Canvas->LineTo(q, h);
                }
            }
            break;
        }
        case 5: MirroredBands(Canvas, Rect, s, e, Step, true); break;
        case 6: MirroredBands(Canvas, Rect, s, e, Step, false); break;
    }
}

void DrawFrame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
    Frames(Canvas, Rect, TopColor, BottomColor, Width, false);
}

void DrawOutline3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
    Frames(Canvas, Rect, TopColor, BottomColor, Width, true);
}

void DrawShape(TCanvas* Canvas, TGvShapeType Shape, int X, int Y, int W, int H) {
    // This has to come before side is taken, so that squares and circles shrink with the rest.
    if (Canvas->Pen()->Width() == 0) {
        --W;
        --H;
    }
    // The shorter side serves twice: it is the size of the square shapes, which are centred in the
    // given box, and a quarter of it rounds the corners. A circle in a 40 by 20 box gets side 20
    // and moves right by 10; a rounded rectangle of that size keeps its shape and uses 5 for its
    // corners.
    const int side = std::min(W, H);
    if (Shape == stSquare || Shape == stRoundSquare || Shape == stCircle) {
        X += (W - side) / 2;
        Y += (H - side) / 2;
        W = side;
        H = side;
    }
    switch (Shape) {
        case stRectangle:
        case stSquare: Canvas->Rectangle(X, Y, X + W, Y + H); break;
        case stRoundRect:
        case stRoundSquare: Canvas->RoundRect(X, Y, X + W, Y + H, side / 4, side / 4); break;
        case stEllipse:
        case stCircle: Canvas->Ellipse(X, Y, X + W, Y + H); break;
    }
}

void ClearBitmapCanvas(const TRect& Rect, TBitmap* Bitmap, TColor Color) {
    // A rectangle with its edges reversed has a negative extent, which becomes an empty bitmap
    // here.
    Bitmap->SetSize(std::max(0, Rect.Width()), std::max(0, Rect.Height()));
    TCanvas* c = Bitmap->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color);
    c->FillRect(Rect);
}

void CalcTextBounds(TCanvas* Canvas, const TRect& Client, TRect& TextBounds, const AnsiString& Caption) {
    // DT_CALCRECT draws nothing; it only changes the rectangle to the size of the text, starting
    // from the client width. The result is then shifted to the middle, with an odd pixel rounded
    // up: a text 41 wide in a client 100 wide starts at (100 - 41 + 1) / 2 = 30.
    TextBounds = Rect(0, 0, Client.Width(), 0);
    Canvas->DrawText(Caption, TextBounds, DT_CALCRECT);
    const int dx = Client.Left + (Client.Width() - TextBounds.Width() + 1) / 2;
    const int dy = Client.Top + (Client.Height() - TextBounds.Height() + 1) / 2;
    TextBounds = Rect(TextBounds.Left + dx, TextBounds.Top + dy, TextBounds.Right + dx, TextBounds.Bottom + dy);
}

void DrawButtonText(TCanvas* Canvas, const AnsiString& Caption, const TRect& TextBounds, bool Enabled) {
    Canvas->Brush()->SetStyle(bsClear);
    TRect r = TextBounds;
    if (Enabled) {
        Canvas->DrawText(Caption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    // The highlight copy goes first, one pixel down and right, so that the shadow copy covers it
    // except along the lower right edges, which makes the caption look engraved. Both use no
    // centring flags and start at the top left of TextBounds, so these should fit the text
    // closely, as CalcTextBounds makes them.
    r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    Canvas->Font()->SetColor(clBtnHighlight);
    Canvas->DrawText(Caption, r, 0);
    r = TextBounds;
    Canvas->Font()->SetColor(clBtnShadow);
    Canvas->DrawText(Caption, r, 0);
}

// Worked in 64 bits: image sizes, margins and spacings may lie anywhere in the int
// range; the positions are held to it.
void CalcImageTextLayout(TCanvas* Canvas, const TRect& Client, TPoint Offset, const AnsiString& Caption, int Layout,
                         int Margin, int Spacing, TPoint ImageSize, TPoint& ImagePos, TRect& TextBounds) {
    using I64 = std::int64_t;
    const I64 cx = static_cast<I64>(Client.Right) - Client.Left, cy = static_cast<I64>(Client.Bottom) - Client.Top;
    const I64 gx = ImageSize.x, gy = ImageSize.y;
    I64 tx = 0, ty = 0;
    if (!Caption.IsEmpty()) {
        TextBounds = Rect(0, 0, HeldToInt(cx), 0);
        Canvas->DrawText(Caption, TextBounds, DT_CALCRECT);
        tx = static_cast<I64>(TextBounds.Right) - TextBounds.Left;
        ty = static_cast<I64>(TextBounds.Bottom) - TextBounds.Top;
    } else {
        TextBounds = Rect(0, 0, 0, 0);
    }
    const bool sideBySide = Layout == 1 || Layout == 2;
    I64 imageX = 0, imageY = 0, textX = 0, textY = 0;
    // Only the axis across the arrangement is centred here; the shared axis follows from margin
    // and spacing.
    if (sideBySide) {
        imageY = (cy - gy + 1) / 2;
        textY = (cy - ty + 1) / 2;
    } else {
        imageX = (cx - gx + 1) / 2;
        textX = (cx - tx + 1) / 2;
    }
    I64 margin = Margin, spacing = Spacing;
    // With only one of the two present there is no gap to keep. This also replaces a spacing of
    // -1, so a lone image with margin -1 is centred instead of going through the split into
    // thirds.
    if (tx == 0 || gx == 0) spacing = 0;
    // Sizes along the axis the image and the caption share.
    const I64 ca = sideBySide ? cx : cy;
    const I64 ga = sideBySide ? gx : gy;
    const I64 ta = sideBySide ? tx : ty;
    // A value of -1 asks for automatic placement. Take 100 pixels, an image of 20 and a caption of
    // 50. With both automatic, the free 30 is split into thirds, giving margin and spacing 10.
    // With spacing 4 the margin is (100 - 74 + 1) / 2 = 13, centring the pair. With margin 4 the
    // caption is centred in the 76 left after the image, giving spacing 13.
    if (margin == -1 && spacing == -1) {
        margin = (ca - (ga + ta)) / 3;
        spacing = margin;
    } else if (margin == -1) {
        margin = (ca - (ga + spacing + ta) + 1) / 2;
    } else if (spacing == -1) {
        spacing = ((ca - (margin + ga)) - ta) / 2;
    }
    // Layouts 1 to 4 put the image left, right, above and below the caption. The far-side cases
    // count back from the end: with the thirds of the example above, layout 2 puts the image at
    // 100 - 10 - 20 = 70 and the caption at 70 - 10 - 50 = 10. Other values leave both at the top,
    // centred across.
    switch (Layout) {
        case 1:
            imageX = margin;
            textX = imageX + gx + spacing;
            break;
        case 2:
            imageX = cx - margin - gx;
            textX = imageX - spacing - tx;
            break;
        case 3:
            imageY = margin;
            textY = imageY + gy + spacing;
            break;
        case 4:
            imageY = cy - margin - gy;
            textY = imageY - spacing - ty;
            break;
        default: break;
    }
    const I64 ox = static_cast<I64>(Client.Left) + Offset.x;
    const I64 oy = static_cast<I64>(Client.Top) + Offset.y;
    ImagePos = Point(HeldToInt(imageX + ox), HeldToInt(imageY + oy));
    TextBounds = Rect(HeldToInt(TextBounds.Left + textX + ox), HeldToInt(TextBounds.Top + textY + oy),
                      HeldToInt(TextBounds.Right + textX + ox), HeldToInt(TextBounds.Bottom + textY + oy));
}

void DrawTiledBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) {
    // The size test matters for the loops: a width or height of zero would never advance them.
    // They count in 64 bits because the step past the last tile may leave the int range.
    if (!Bitmap || Bitmap->Empty() || Bitmap->Width() <= 0 || Bitmap->Height() <= 0) return;
    for (std::int64_t x = Rect.Left; x < Rect.Right; x += Bitmap->Width())
        for (std::int64_t y = Rect.Top; y < Rect.Bottom; y += Bitmap->Height())
            Canvas->Draw(static_cast<int>(x), static_cast<int>(y), Bitmap);
}

void DrawBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, const TRect& SourceRect, bool Transparent,
                TColor TransparentColor) {
    if (Transparent) {
        // The clear brush lets the background show through where the bitmap has TransparentColor.
        Canvas->Brush()->SetStyle(bsClear);
        Canvas->BrushCopy(Rect, Bitmap, SourceRect, TransparentColor);
    } else {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->StretchDraw(Rect, Bitmap);
    }
}
