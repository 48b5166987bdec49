// Correlation of two bitmap regions in each colour measure, against the coefficient
// computed directly from the pixels.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "charts/ImageCorrelation.h"
#include "numerics/ZelError.h"

namespace image_correlation_test {

// Fills small bitmaps with seeded noise and checks CalcImgCorrelation on them: equal regions give
// 1, a uniform region gives 0, a shifted noisy copy must match a coefficient summed here pixel by
// pixel, and unusable arguments must throw. Colours are packed with red in the low byte and green
// in bits 8 to 15, the layout the direct sums rely on when they shift by 8.
TColor Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The same seed yields the same picture, which the first test needs for two separate but equal
// bitmaps.
void Noise(TBitmap& bmp, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> u(0, 255);
    bmp.SetSize(20, 20);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) bmp.Canvas()->SetPixels(x, y, Rgb(u(gen), u(gen), u(gen)));
}

TEST(ImageCorrelation, IdenticalRegionsAndUniformRegions) {
    TBitmap a, b;
    Noise(a, 1);
    Noise(b, 1);
    for (auto mode : {icmRed, icmBlue, icmGreen, icmHue, icmLightness, icmSaturation, icmGrayValues})
        EXPECT_NEAR(CalcImgCorrelation(&a, &b, {0, 0, 9, 9}, {0, 0, 9, 9}, mode), 1.0, 1e-12) << mode;
    TBitmap flat;
    flat.SetSize(20, 20);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) flat.Canvas()->SetPixels(x, y, Rgb(10, 20, 30));
    // A uniform region has no variance, so the quotient would be 0 / 0; the result must be exactly
    // 0, not NaN.
    EXPECT_EQ(CalcImgCorrelation(&a, &flat, {0, 0, 9, 9}, {5, 5, 14, 14}, icmRed), 0.0);
}

TEST(ImageCorrelation, ShiftedRegionsAgreeWithADirectComputation) {
    TBitmap a, b;
    Noise(a, 2);
    Noise(b, 3);
    // Make b's green channel at (x + 5, y + 5) a noisy copy of a's at (x, y).
    std::mt19937 gen(4);
    std::uniform_int_distribution<int> u(-40, 40);
    for (int x = 0; x <= 9; ++x)
        for (int y = 0; y <= 9; ++y) {
            const int g = ((static_cast<unsigned>(a.Canvas()->Pixels(x, y)) >> 8) & 0xFF);
            b.Canvas()->SetPixels(x + 5, y + 5, Rgb(0, std::clamp(g + u(gen), 0, 255), 0));
        }
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    const double n = 100;  // edges included: 10 x 10 pixels
    for (int x = 0; x <= 9; ++x)
        for (int y = 0; y <= 9; ++y) {
            const double p = (static_cast<unsigned>(a.Canvas()->Pixels(x, y)) >> 8) & 0xFF;
            const double q = (static_cast<unsigned>(b.Canvas()->Pixels(x + 5, y + 5)) >> 8) & 0xFF;
            sx += p;
            sy += q;
            sxx += p * p;
            syy += q * q;
            sxy += p * q;
        }
    // Pearson's coefficient from running sums; the common factor 1 / n cancels between numerator
    // and root.
    const double r = (sxy - sx * sy / n) / std::sqrt((sxx - sx * sx / n) * (syy - sy * sy / n));
    EXPECT_NEAR(CalcImgCorrelation(&a, &b, {0, 0, 9, 9}, {5, 5, 14, 14}, icmGreen), r, 1e-12);
    // Guards the setup: noise of at most 40 on values spread over 0 to 255 leaves r near 0.95.
    EXPECT_GT(r, 0.8);
}

TEST(ImageCorrelation, RefusedRegions) {
    TBitmap a;
    Noise(a, 5);
    try {
        // 10 x 10 pixels against 10 x 9, since both corners belong to a region.
        CalcImgCorrelation(&a, &a, {0, 0, 9, 9}, {0, 0, 9, 8}, icmRed);
        ADD_FAILURE();
    } catch (const EZelMath2Error& e) {
        EXPECT_STREQ(e.what(), "image ranges to compare are not of equal size");
    }
    // The bitmap ends at pixel 19, so a region reaching 24 lies partly outside.
    EXPECT_THROW(CalcImgCorrelation(&a, &a, {15, 15, 24, 24}, {0, 0, 9, 9}, icmRed), EZelMath2Error);
    EXPECT_THROW(CalcImgCorrelation(nullptr, &a, {0, 0, 9, 9}, {0, 0, 9, 9}, icmRed), EZelMath2Error);
}

}  // namespace image_correlation_test
