#pragma once
// Colour arithmetic of the chart suite: blends of two and three colours (the surface
// plot's colour coding), channel swap and inversion, random colours from the
// runtime's shared generator, and conversions between RGB and the HSI, CMY and CMYK
// models and to a grey value. Colours are 0x00BBGGRR; RGB channels 0..255; HSI, CMY
// and CMYK components 0..1, hue in degrees (-1 for a grey).
#include "platform/graphics/Colors.h"

// Frac held to 0..1; each channel c1 + (c2 - c1) Frac, cut toward zero; the result
// has no system-colour byte.
TColor InterpolateColor(TColor Color1, TColor Color2, double Frac);
// Color1 to Color2 over Frac 0..0.5, Color2 to Color3 over 0.5..1.
TColor Interpolate3Colors(TColor Color1, TColor Color2, TColor Color3, double Frac);
TColor ReverseRGBColor(TColor Color);  // red and blue exchanged
TColor InvertColor(TColor Color);      // complement, with red and blue exchanged
void HSItoRGB(double Hue, double Sat, double Intens, int& R, int& G, int& B);
void RGBtoHSI(int R, int G, int B, double& Hue, double& Sat, double& Intens);
TColor RandomColor();
// Each channel in Low..High (for Low <= High).
TColor RandomColor(unsigned char RedLow, unsigned char RedHigh, unsigned char GreenLow, unsigned char GreenHigh,
                   unsigned char BlueLow, unsigned char BlueHigh);
void CMYtoRGB(double C, double M, double Y, unsigned char& R, unsigned char& G, unsigned char& B);
void RGBtoCMY(unsigned char R, unsigned char G, unsigned char B, double& C, double& M, double& Y);
void CMYKtoCMY(double& C, double& M, double& Y, double K);
void CMYtoCMYK(double& C, double& M, double& Y, double& K);
// round(0.3 R + 0.59 G + 0.11 B).
int RGBtoGray(int R, int G, int B);
