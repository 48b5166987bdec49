#pragma once
// The correlation coefficient between two equally sized rectangles of two bitmaps,
// taken in one colour channel or colour measure, pixel by pixel (right and bottom
// edges included). A uniform region, or fewer than two pixels, gives 0.
#include "platform/runtime/Types.h"

class TBitmap;

enum TImgCompareMode { icmRed, icmBlue, icmGreen, icmHue, icmLightness, icmSaturation, icmGrayValues };

// EZelMath2Error "image ranges to compare are not of equal size" for rectangles of
// different sizes, and an error of its own for a missing bitmap or a rectangle that
// does not lie inside its bitmap.
double CalcImgCorrelation(const TBitmap* Img1, const TBitmap* Img2, const TRect& Rect1, const TRect& Rect2,
                          TImgCompareMode Mode);
