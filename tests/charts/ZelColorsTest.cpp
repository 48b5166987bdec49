// Colour blends and conversions by tables, their round trips, and random colours in range.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/runtime/Random.h"
#include "charts/ZelColors.h"

namespace {

// Compares blends and colour model conversions with worked values, then takes a grid of colours
// through HSI and CMY and back, and last checks the channels of random colours. A colour is packed
// with red in the low byte, then green, then blue, which the masks and the hexadecimal values rely
// on.
TEST(ColorBlends, TwoAndThreeColours) {
    struct {
        const char* what;
        TColor got, want;
    } const cases[] = {
        {"black to white at 0.5", InterpolateColor(clBlack, clWhite, 0.5), 0x007F7F7F},
        {"Frac 2 gives Color2", InterpolateColor(clRed, clBlue, 2.0), clBlue},
        {"Frac -1 gives Color1 without its system byte", InterpolateColor(clBtnFace, clBlue, -1), 0x00000F},
        {"NaN counts as 0", InterpolateColor(clRed, clBlue, std::nan("")), clRed},
        {"three colours at 0.5 give the middle one", Interpolate3Colors(clRed, 0x123456, clBlue, 0.5), 0x123456},
        {"three colours at 0.75", Interpolate3Colors(clBlack, 0x000080, 0x0000FF, 0.75), 0x0000BF},
        {"three colours at 0", Interpolate3Colors(clRed, clLime, clBlue, 0), clRed},
        {"three colours at 1", Interpolate3Colors(clRed, clLime, clBlue, 1), clBlue},
        {"invert red", InvertColor(clRed), 0x0000FFFF},
        {"reverse red", ReverseRGBColor(clRed), 0x00FF0000},
    };
    // Blends drop the fraction: halfway from 0 to 255 is 127.5 and gives 0x7F. With three colours,
    // 0.75 is halfway between the middle and the last, 128 + 63.5 = 191.5, so 0xBF.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(ColorModels, EdgeCases) {
    double h, s, i;
    // A gray reports hue -1, but black reports 0, so a negative hue has to be replaced before
    // converting back, as the grid test does.
    RGBtoHSI(128, 128, 128, h, s, i);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(h, -1.0);
    RGBtoHSI(0, 0, 0, h, s, i);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(i, 0);
    int r, g, b;
    // Hue 360 is the same red as hue 0.
    HSItoRGB(360, 1, 1, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    HSItoRGB(std::nan(""), 0.5, 2, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(RGBtoGray(255, 255, 255), 255);
    EXPECT_EQ(RGBtoGray(1, 0, 0), 0);
    EXPECT_EQ(RGBtoGray(0, 100, 0), 59);
    // The starting k is overwritten with the smallest of the three, 0.2, which is then taken off
    // each: 0, 0.3 and 0.7.
    double c = 0.2, m = 0.5, y = 0.9, k = -1;
    CMYtoCMYK(c, m, y, k);
    EXPECT_DOUBLE_EQ(k, 0.2);
    EXPECT_DOUBLE_EQ(c, 0);
    EXPECT_NEAR(m, 0.3, 1e-15);
    EXPECT_NEAR(y, 0.7, 1e-15);
    CMYKtoCMY(c, m, y, k);
    EXPECT_NEAR(c, 0.2, 1e-15);
    EXPECT_NEAR(m, 0.5, 1e-15);
    EXPECT_NEAR(y, 0.9, 1e-15);
    // Adding the black back stops at 1: 0.9 + 0.5 is cut to 1.0, while 0.1 + 0.5 stays 0.6.
    c = 0.9, m = 0.9, y = 0.1;
    CMYKtoCMY(c, m, y, 0.5);
    EXPECT_EQ(c, 1.0);
    EXPECT_EQ(y, 0.6);
}

TEST(ColorModels, RoundTripsOverAGridOfColours) {
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                double h, s, i;
                RGBtoHSI(r, g, b, h, s, i);
                int r2, g2, b2;
                HSItoRGB(h < 0 ? 0 : h, s, i, r2, g2, b2);
                // HSI may be off by one step through rounding, while the CMY trip below must be
                // exact. Steps of 15 reach both 0 and 255.
                ASSERT_NEAR(r2, r, 1) << r << "," << g << "," << b;
                ASSERT_NEAR(g2, g, 1) << r << "," << g << "," << b;
                ASSERT_NEAR(b2, b, 1) << r << "," << g << "," << b;
                double c, m, y;
                RGBtoCMY(r, g, b, c, m, y);
                unsigned char r3, g3, b3;
                CMYtoRGB(c, m, y, r3, g3, b3);
                ASSERT_EQ(r3, r);
                ASSERT_EQ(g3, g);
                ASSERT_EQ(b3, b);
            }
}

TEST(RandomColors, StayInTheirRanges) {
    // A fixed seed repeats the same sequence of colours in each run.
    RandSeed = 3;
    for (int n = 0; n < 500; ++n) {
        const TColor c = RandomColor(10, 20, 200, 255, 7, 7);
        ASSERT_GE(c & 0xFF, 10);
        ASSERT_LE(c & 0xFF, 20);
        ASSERT_GE((c >> 8) & 0xFF, 200);
        ASSERT_EQ((c >> 16) & 0xFF, 7);
        ASSERT_EQ(RandomColor() & ~0xFFFFFF, 0);
    }
    // a range given the wrong way round draws nothing from it
    EXPECT_EQ(RandomColor(30, 20, 0, 0, 0, 0) & 0xFF, 30);
}

}  // namespace
