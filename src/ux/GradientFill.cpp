// Banded gradients and text shortening.
#include "ux/GradientFill.h"

#include <algorithm>

#include "platform/graphics/Brush.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsMath.h"
#include "platform/graphics/Pen.h"

namespace {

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
// Tells how the bands lie, not which way the colour runs: a top-to-bottom gradient is built of
// horizontal bands.
bool Horizontal(TFillDirection d) { return d == fdTopToBottom || d == fdBottomToTop; }

}  // namespace

void GradientFillRect(TCanvas* Canvas, const TRect& ARect, TColor StartColor, TColor EndColor,
                      TFillDirection Direction, int Colors) {
    if (ARect.Width() <= 0 || ARect.Height() <= 0) return;
    if (Colors < 2) {
        FillSolid(Canvas, ARect, ColorToRGB(StartColor));
        return;
    }
    // Swapping the ends here lets the loop below run from the top or left edge for all four
    // directions.
    const TColor nearColor = ColorToRGB(Reversed(Direction) ? EndColor : StartColor);
    const TColor farColor = ColorToRGB(Reversed(Direction) ? StartColor : EndColor);
    const Channels base = Split(nearColor);
    const Channels other = Split(farColor);
    const Channels delta{other.r - base.r, other.g - base.g, other.b - base.b};
    const bool horizontal = Horizontal(Direction);
    const int extent = horizontal ? ARect.Height() : ARect.Width();
    // The lower limit of 2 keeps colors - 1 from being 0 in the divisions below. An extent of 1
    // thus gives a band of 0 pixels, and the single row or column is painted as the rest.
    const int colors = std::max(2, std::min({Colors, MaxGradientColors, extent}));
    const int band = extent / colors;
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetMode(pmCopy);
    const int start = horizontal ? ARect.Top : ARect.Left;
    if (band > 0) {
        for (int i = 0; i < colors; ++i) {
            using fw::detail::MulDiv;
            // Band 0 adds nothing and the last band adds the whole delta, so both end colours are
            // met exactly.
            const TColor c = static_cast<TColor>(RGB(base.r + MulDiv(i, delta.r, colors - 1),
                                                     base.g + MulDiv(i, delta.g, colors - 1),
                                                     base.b + MulDiv(i, delta.b, colors - 1)));
            const int from = start + i * band;
            const int to = from + band;
            FillSolid(Canvas, horizontal ? Rect(ARect.Left, from, ARect.Right, to) : Rect(from, ARect.Top, to, ARect.Bottom),
                      c);
        }
    }
    // An extent of 100 with 64 colours gives bands of 1 pixel and a rest of 36, all in the far
    // colour.
    const int rest = extent % colors;
    if (rest > 0) {
        const TRect r = horizontal ? Rect(ARect.Left, ARect.Bottom - rest, ARect.Right, ARect.Bottom)
                                   : Rect(ARect.Right - rest, ARect.Top, ARect.Right, ARect.Bottom);
        FillSolid(Canvas, r, farColor);
    }
}

// "Caption" is tried as "Capti...", then "Capt..." and so on. The limit on k ends the loop at
// "..." even when that is still too wide.
AnsiString MinimizeText(const AnsiString& Text, TCanvas* Canvas, int MaxWidth) {
    AnsiString result = Text;
    int k = 1;
    while (k <= Text.Length() && Canvas->TextWidth(result) > MaxWidth) {
        ++k;
        result = Text.SubString(1, std::max(0, Text.Length() - k)) + "...";
    }
    return result;
}
