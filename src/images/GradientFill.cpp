// Banded gradients and text shortening.
#include "images/GradientFill.h"

#include <algorithm>
#include <mutex>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsMath.h"
#include "platform/graphics/Pen.h"

namespace {

// Ints rather than bytes, because the difference between two colours is held in the same type and
// can be negative.
struct Channels {
    int r, g, b;
};

Channels Split(TColor color) {
    const COLORREF c = static_cast<COLORREF>(ColorToRGB(color));
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

void FillSolid(TCanvas* canvas, const TRect& r, TColor color) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->FillRect(r);
}

bool Reversed(TFillDirection d) { return d == fdBottomToTop || d == fdRightToLeft; }
// Tells how the bands lie, not which way the colour runs: a top-to-bottom change gives horizontal
// bands.
bool Horizontal(TFillDirection d) { return d == fdTopToBottom || d == fdBottomToTop; }

}  // namespace

void GradientFillRect(TCanvas* Canvas, const TRect& ARect, TColor StartColor, TColor EndColor,
                      TFillDirection Direction, int Colors) {
    if (ARect.Width() <= 0 || ARect.Height() <= 0) return;
    if (Colors < 2) {
        FillSolid(Canvas, ARect, ColorToRGB(StartColor));
        return;
    }
    // Swapping the ends here lets one loop, counting from the top or left edge, serve all four
    // directions.
    const TColor nearColor = ColorToRGB(Reversed(Direction) ? EndColor : StartColor);
    const TColor farColor = ColorToRGB(Reversed(Direction) ? StartColor : EndColor);
    const Channels base = Split(nearColor);
    const Channels other = Split(farColor);
    const Channels delta{other.r - base.r, other.g - base.g, other.b - base.b};
    const bool horizontal = Horizontal(Direction);
    const int extent = horizontal ? ARect.Height() : ARect.Width();
    // The lower limit is applied last, so an extent of 1 still gives 2 colours and the divisor
    // colors - 1 below cannot be zero. With 64 colours on 100 pixels, 64 bands of 1 pixel are
    // drawn and 36 pixels are left over.
    const int colors = std::max(2, std::min({Colors, MaxGradientColors, extent}));
    const int band = extent / colors;
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetMode(pmCopy);
    const int start = horizontal ? ARect.Top : ARect.Left;
    // The band is 0 when the extent is 1; that single line is then painted as the remainder, in
    // the far colour.
    if (band > 0) {
        for (int i = 0; i < colors; ++i) {
            using fw::detail::MulDiv;
            const TColor c = static_cast<TColor>(RGB(base.r + MulDiv(i, delta.r, colors - 1),
                                                     base.g + MulDiv(i, delta.g, colors - 1),
                                                     base.b + MulDiv(i, delta.b, colors - 1)));
            const int from = start + i * band;
            const int to = from + band;
            FillSolid(Canvas, horizontal ? Rect(ARect.Left, from, ARect.Right, to) : Rect(from, ARect.Top, to, ARect.Bottom),
                      c);
        }
    }
    const int rest = extent % colors;
    if (rest > 0) {
        const TRect r = horizontal ? Rect(ARect.Left, ARect.Bottom - rest, ARect.Right, ARect.Bottom)
                                   : Rect(ARect.Right - rest, ARect.Top, ARect.Right, ARect.Bottom);
        FillSolid(Canvas, r, farColor);
    }
}

// Cuts are taken from Text, not from the previous result, so the dots do not pile up. k is raised
// before the first cut: "Caption" becomes "Capti...", then "Capt...". On the last pass k is Length
// + 1, which the max turns into zero characters; the bare "..." is returned even if it is still
// too wide.
AnsiString MinimizeText(const AnsiString& Text, TCanvas* Canvas, int MaxWidth) {
    AnsiString result = Text;
    int k = 1;
    while (k <= Text.Length() && Canvas->TextWidth(result) > MaxWidth) {
        ++k;
        result = Text.SubString(1, std::max(0, Text.Length() - k)) + "...";
    }
    return result;
}

TPoint GetAveCharSize(TCanvas* Canvas) {
    const AnsiString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    return {Canvas->TextWidth(letters) / 52, Canvas->TextHeight(letters)};
}

namespace {
// Indexed by TAlignment in WriteText, so the entries must stay in the order left, right, centre.
// DT_NOPREFIX makes an ampersand print as itself.
constexpr unsigned kAlignFlags[] = {DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT, DT_NOPREFIX | DT_EXPANDTABS | DT_RIGHT,
                                    DT_NOPREFIX | DT_EXPANDTABS | DT_CENTER};

// The picture that wrapped and multi-line texts are drawn through; it only grows.
struct TextPicture {
    // Guards the creation, growth, drawing and copying of bitmap, which is null until the first
    // text needs it.
    std::mutex lock;
    std::unique_ptr<TBitmap> bitmap;
};

TextPicture& SharedTextPicture() {
    static TextPicture picture;
    return picture;
}
}  // namespace

void WriteText(TCanvas* ACanvas, const TRect& ARect, int DX, int DY, const AnsiString& Text, TAlignment Alignment,
               bool WordWrap, bool ARightToLeft) {
    // One line goes straight to the canvas without the shared picture or its lock. DX counts here
    // for left alignment alone.
    if (!WordWrap && Text.Pos("\r") == 0) {
        const int width = ACanvas->TextWidth(Text);
        int x = ARect.Left + DX;
        if (Alignment == taRightJustify) x = ARect.Right - width - 3;
        else if (Alignment == taCenter) x = ARect.Left + (ARect.Right - ARect.Left) / 2 - width / 2;
        ACanvas->TextRect(ARect, x, ARect.Top + DY, Text);
        return;
    }
    const int width = WidthOf(ARect), height = HeightOf(ARect);
    if (width <= 0 || height <= 0) return;
    TextPicture& shared = SharedTextPicture();
    std::lock_guard<std::mutex> guard(shared.lock);
    if (!shared.bitmap) shared.bitmap = std::make_unique<TBitmap>();
    TBitmap& picture = *shared.bitmap;
    // Width and height grow separately: 200 x 20 followed by 50 x 60 gives 200 x 60. The picture
    // can thus be larger than this text needs, so the drawing and the copy keep to its top left
    // part.
    if (picture.Width() < width || picture.Height() < height)
        picture.SetSize(std::max(picture.Width(), width), std::max(picture.Height(), height));
    TCanvas* c = picture.Canvas();
    c->Font()->Assign(ACanvas->Font());
    c->Brush()->Assign(ACanvas->Brush());
    // The solid fill wipes out what an earlier text left in the picture; the brush is then cleared
    // so that the letters go over that fill.
    c->Brush()->SetStyle(bsSolid);
    const TRect copy = Rect(0, 0, width, height);
    c->FillRect(copy);
    c->Brush()->SetStyle(bsClear);
    unsigned flags = kAlignFlags[Alignment];
    if (WordWrap) flags |= DT_WORDBREAK;
    if (ARightToLeft) flags |= DT_RTLREADING;
    TRect text = Rect(DX, DY, width - 1, height - 1);
    c->DrawText(Text, text, flags);
    ACanvas->CopyRect(ARect, c, copy);
}

void DrawCellTextEx(TCanvas* Canvas, int, int, const AnsiString& S, const TRect& ARect, TAlignment Align,
                    ux::TVertAlignment VertAlign, bool WordWrap, bool ARightToLeft) {
    int dy = 2;
    // With a cell 20 high and a line of 13, centring gives 3 and the bottom placement 7. The
    // height of one line is used even when the text wraps.
    if (VertAlign == ux::vaCenter) dy = std::max(1, (HeightOf(ARect) - Canvas->TextHeight("W")) / 2);
    else if (VertAlign == ux::vaBottomJustify) dy = std::max(2, HeightOf(ARect) - Canvas->TextHeight("W"));
    WriteText(Canvas, ARect, 2, dy, S, Align, WordWrap, ARightToLeft);
}

void DrawCellText(TCanvas* Canvas, int ACol, int ARow, const AnsiString& S, const TRect& ARect, TAlignment Align,
                  ux::TVertAlignment VertAlign, bool ARightToLeft) {
    DrawCellTextEx(Canvas, ACol, ARow, S, ARect, Align, VertAlign, Align == taCenter, ARightToLeft);
}

void DrawCellBitmap(TCanvas* Canvas, int, int, TGraphic* Graphic, const TRect& Rect) {
    if (Graphic == nullptr) return;
    // A picture larger than the cell sticks out on both sides, as nothing is clipped here.
    Canvas->Draw((Rect.Left + Rect.Right - Graphic->Width()) / 2, (Rect.Top + Rect.Bottom - Graphic->Height()) / 2,
                 Graphic);
}

std::unique_ptr<TFont> CreateRotatedFont(TFont* Font, int Angle) {
    auto rotated = std::make_unique<TFont>();
    rotated->Assign(Font);
    // Has to follow Assign, which brings in the source font's name.
    if (Font->Name().LowerCase() == "default") rotated->SetName(TFont().Name());
    // Orientation is in tenths of a degree, so 90 degrees become 900.
    rotated->SetOrientation(Angle * 10);
    return rotated;
}
