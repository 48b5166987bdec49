// Colour helpers of the widgets: channel arithmetic, the dither checkerboard and
// recolouring through a monochrome mask.
#include "gauges/GvUtils.h"

TColor Color2RGB(TColor Color) { return ColorToRGB(Color); }

void GetRGB(TColor Color, int& R, int& G, int& B) {
    const COLORREF c = static_cast<COLORREF>(Color2RGB(Color));
    R = GetRValue(c);
    G = GetGValue(c);
    B = GetBValue(c);
}

namespace {

int AdjustChannel(int channel, int amount) {
    const int v = channel + amount;
    if (amount > 0) return v > 255 ? 254 : v;
    return v < 0 ? 1 : v;
}

}  // namespace

TColor AdjustColor(TColor Color, int Amount) {
    int r = 0, g = 0, b = 0;
    GetRGB(Color, r, g, b);
    return static_cast<TColor>(RGB(AdjustChannel(r, Amount), AdjustChannel(g, Amount), AdjustChannel(b, Amount)));
}

std::unique_ptr<TBitmap> CreateDitherPattern(TColor Color1, TColor Color2) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(8, 8);
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(Color2);
    c->FillRect(Rect(0, 0, 8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = y % 2; x < 8; x += 2) c->SetPixels(x, y, Color1);
    return bitmap;
}

namespace gv::detail {

void MaskRecolour(TBitmap* target, TBitmap* templ, TColor from, TColor to) {
    const int w = templ->Width();
    const int h = templ->Height();
    const TRect all = Rect(0, 0, w, h);
    TBitmap mask;
    mask.SetMonochrome(true);
    mask.SetSize(w, h);
    // White where the template shows from (its background colour), black elsewhere.
    templ->Canvas()->Brush()->SetColor(from);
    mask.Canvas()->CopyRectRop(all, templ->Canvas(), all, SRCCOPY);
    // Destination XOR (source AND (brush XOR destination)): the brush where the mask
    // is white, the target's own pixels where it is black.
    TCanvas* c = target->Canvas();
    c->Brush()->SetColor(to);
    c->SetTextColor(clBlack);
    c->SetBkColor(clWhite);
    c->CopyRectRop(all, mask.Canvas(), all, 0x00E20746);
}

}  // namespace gv::detail

void ChangeBitmapColor(TBitmap* Bitmap, TColor FromColor, TColor ToColor) {
    if (!Bitmap || Bitmap->Empty()) return;
    TBitmap copy;
    copy.Assign(Bitmap);
    gv::detail::MaskRecolour(Bitmap, &copy, FromColor, ToColor);
}
