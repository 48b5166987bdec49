/*
 * Colour arithmetic on TColor values, which hold red in the low byte, then green, then blue. The
 * packed colour functions take a colour apart, work on single channels and put it together again
 * with Compose, while the model conversions work on separate components. Most fractions pass
 * through Held first, so values out of range are limited instead of wrapping round in a byte.
 */
#include "charts/ZelColors.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Numbers.h"
#include "platform/runtime/Random.h"

namespace {

int Red(TColor c) { return c & 0xFF; }
int Green(TColor c) { return (c >> 8) & 0xFF; }
int Blue(TColor c) { return (c >> 16) & 0xFF; }

TColor Compose(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// NaN is turned into 0 first, because std::clamp would let it through.
double Held(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

// Truncates, so 0 to 255 at one half gives 127.
int BlendChannel(int a, int b, double t) { return TruncToInt(a + (b - a) * t); }

TColor BlendColors(TColor c1, TColor c2, double t) {
    return Compose(BlendChannel(Red(c1), Red(c2), t), BlendChannel(Green(c1), Green(c2), t),
                   BlendChannel(Blue(c1), Blue(c2), t)) &
           0x00FFFFFF;
}

}  // namespace

TColor InterpolateColor(TColor Color1, TColor Color2, double Frac) { return BlendColors(Color1, Color2, Held(Frac)); }

TColor Interpolate3Colors(TColor Color1, TColor Color2, TColor Color3, double Frac) {
    Frac = Held(Frac);
    // Each half of the range is stretched to 0..1 for its own pair: 0.75 lies halfway between
    // Color2 and Color3.
    return Frac <= 0.5 ? BlendColors(Color1, Color2, 2 * Frac) : BlendColors(Color2, Color3, (Frac - 0.5) * 2);
}

TColor ReverseRGBColor(TColor Color) { return Compose(Blue(Color), Green(Color), Red(Color)); }

TColor InvertColor(TColor Color) { return Compose(255 - Blue(Color), 255 - Green(Color), 255 - Red(Color)); }

void HSItoRGB(double Hue, double Sat, double Intens, int& R, int& G, int& B) {
    Sat = Held(Sat);
    Intens = Held(Intens);
    // Catches NaN and the hue of -1 that RGBtoHSI gives for greys.
    if (!(Hue >= 0 && Hue < 360)) Hue = 0;
    const int v = RoundToInt(255 * Intens);
    if (Sat == 0) {
        R = G = B = v;
        return;
    }
    // The hue circle has six sectors of 60 degrees, and f is the place within one. Hue 90, Sat 1
    // and Intens 0.4 give sector 1 and f 0.5, so R is 51, G 102 and B 0.
    const int sector = TruncToInt(Hue / 60);
    const double f = Hue / 60 - sector;
    const int p = RoundToInt(255 * (1 - Sat) * Intens);
    const int q = RoundToInt(255 * (1 - Sat * f) * Intens);
    const int t = RoundToInt(255 * (1 - (1 - f) * Sat) * Intens);
    switch (sector) {
    case 0: R = v, G = t, B = p; break;
    case 1: R = q, G = v, B = p; break;
    case 2: R = p, G = v, B = t; break;
    case 3: R = p, G = q, B = v; break;
    case 4: R = t, G = p, B = v; break;
    default: R = v, G = p, B = q; break;
    }
}

void RGBtoHSI(int R, int G, int B, double& Hue, double& Sat, double& Intens) {
    int max = R, maxChannel = 0;
    if (G > max) max = G, maxChannel = 1;
    if (B > max) max = B, maxChannel = 2;
    const int delta = max - std::min({R, G, B});
    Intens = max / 255.0;
    if (max == 0) {
        Sat = 0;
        Hue = 0;
        return;
    }
    Sat = static_cast<double>(delta) / max;
    if (Sat == 0) {
        // A grey has no hue, and leaving here also avoids dividing by a zero delta below.
        Hue = -1.0;
        return;
    }
    const double d = delta;
    Hue = maxChannel == 0 ? 60 * ((G - B) / d) : maxChannel == 1 ? 60 * ((B - R) / d + 2) : 60 * ((R - G) / d + 4);
    // Reds that lean towards blue come out negative and are moved to the top of the circle, so -30
    // becomes 330.
    if (Hue < 0) Hue += 360;
}

TColor RandomColor() {
    // The order of the draws decides which channel gets which number, so changing it changes the
    // colours of a repeated random sequence.
    const int b = Random(256);
    const int g = Random(256);
    const int r = Random(256);
    return Compose(r, g, b);
}

TColor RandomColor(unsigned char RedLow, unsigned char RedHigh, unsigned char GreenLow, unsigned char GreenHigh,
                   unsigned char BlueLow, unsigned char BlueHigh) {
    // A range with Low above High draws nothing from it and gives Low.
    const int b = (Random(BlueHigh + 1 - BlueLow) + BlueLow) % 256;
    const int g = (Random(GreenHigh + 1 - GreenLow) + GreenLow) % 256;
    const int r = (Random(RedHigh + 1 - RedLow) + RedLow) % 256;
    return Compose(r, g, b);
}

void CMYtoRGB(double C, double M, double Y, unsigned char& R, unsigned char& G, unsigned char& B) {
    R = static_cast<unsigned char>(RoundToInt((1 - Held(C)) * 255));
    G = static_cast<unsigned char>(RoundToInt((1 - Held(M)) * 255));
    B = static_cast<unsigned char>(RoundToInt((1 - Held(Y)) * 255));
}

void RGBtoCMY(unsigned char R, unsigned char G, unsigned char B, double& C, double& M, double& Y) {
    C = 1 - R / 255.0;
    M = 1 - G / 255.0;
    Y = 1 - B / 255.0;
}

void CMYKtoCMY(double& C, double& M, double& Y, double K) {
    C = Held(C + K);
    M = Held(M + K);
    Y = Held(Y + K);
}

void CMYtoCMYK(double& C, double& M, double& Y, double& K) {
    C = Held(C);
    M = Held(M);
    Y = Held(Y);
    // K is the smallest of the three and is taken out of each: 0.5, 0.3 and 0.7 become 0.2, 0 and
    // 0.4 with K 0.3.
    K = C;
    if (M < K) K = M;
    if (Y < K) K = Y;
    C -= K;
    M -= K;
    Y -= K;
}

int RGBtoGray(int R, int G, int B) {
    return RoundToInt(static_cast<double>(0.3L * R + 0.59L * G + 0.11L * B));
}
