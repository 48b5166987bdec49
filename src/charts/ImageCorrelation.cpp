/*
 * Pairs the pixels of two image rectangles and returns the correlation coefficient of their colour
 * measures. CalcImgCorrelation checks sizes and bounds, then walks the first rectangle, lets
 * Measure turn each pixel and its partner into numbers, and feeds the pair to a TCurveFit that
 * yields the coefficient at the end.
 */
#include "charts/ImageCorrelation.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "charts/ZelColors.h"
#include "numerics/CurveFit.h"

namespace {

// Right and Bottom are the last pixels used, hence the strict comparison: in an image 100 wide,
// Right may be 99 at most.
bool Inside(const TBitmap* img, const TRect& r) {
    return r.Left >= 0 && r.Top >= 0 && r.Right >= r.Left && r.Bottom >= r.Top && r.Right < img->Width() &&
           r.Bottom < img->Height();
}

// The colour measure of a pixel 0x00BBGGRR.
double Measure(TColor color, TImgCompareMode mode) {
    const auto c = static_cast<unsigned>(color);
    // Red sits in the low byte: 0x00FF8000 gives R 0, G 128, B 255.
    const int R = static_cast<int>(c & 0xFF), G = static_cast<int>((c >> 8) & 0xFF),
              B = static_cast<int>((c >> 16) & 0xFF);
    double h = 0, s = 0, i = 0;
    switch (mode) {
    case icmRed: return R;
    case icmGreen: return G;
    case icmBlue: return B;
    case icmGrayValues: return RGBtoGray(R, G, B);
    case icmHue: RGBtoHSI(R, G, B, h, s, i); return h;
    case icmSaturation: RGBtoHSI(R, G, B, h, s, i); return s;
    case icmLightness: RGBtoHSI(R, G, B, h, s, i); return i;
    }
    return 0.0;
}

}  // namespace

double CalcImgCorrelation(const TBitmap* Img1, const TBitmap* Img2, const TRect& Rect1, const TRect& Rect2,
                          TImgCompareMode Mode) {
    if (Rect1.Width() != Rect2.Width() || Rect1.Height() != Rect2.Height())
        throw EZelMath2Error("image ranges to compare are not of equal size");
    // The null tests come first because Inside reads the bitmaps' sizes.
    if (!Img1 || !Img2 || !Inside(Img1, Rect1) || !Inside(Img2, Rect2))
        throw EZelMath2Error(zel::RoutineMessage("CalcImgCorrelation", "image ranges lie outside the images"));
    TCurveFit fit(nullptr);
    // With Left 10 and 25, dx is 15, so column 12 of the first image meets column 27 of the
    // second.
    const int dx = Rect2.Left - Rect1.Left, dy = Rect2.Top - Rect1.Top;
    for (int x = Rect1.Left; x <= Rect1.Right; ++x)
        for (int y = Rect1.Top; y <= Rect1.Bottom; ++y)
            fit.EnterStatValue(Measure(Img1->Canvas()->Pixels(x, y), Mode),
                               Measure(Img2->Canvas()->Pixels(x + dx, y + dy), Mode));
    return fit.GetRxy();
}
