#pragma once
// Bitmaps in a chosen pixel format: a bitmap written as a bitmap file of 1, 4, 8 or 24
// bits per pixel, true-colour pictures reduced to 256 colours by one of the mapping
// methods of platform/graphics/ColorReduction.h; the screen's and a bitmap's pixel
// format. Also the gradient description TUxGradient, ZoomImage and TileImage.
//
//     auto stream = BitmapToMemoryStream(bitmap, pf8bit, mmQuantize);  // BMP at position 0
//     SetBitmapPixelFormat(bitmap, pf8bit, mmTrunc666);                 // in place
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ColorReduction.h"
#include "platform/runtime/Streams.h"
#include "images/GradientFill.h"

// The method BitmapToMemory and the animated pictures use (initially mmHistogram).
extern TMappingMethod DefaultMappingMethod;

TPixelFormat ScreenPixelFormat();
// 2, 16 or 256 for the 1-, 4- and 8-bit formats, 0 for the others.
int ScreenColorCount();
TPixelFormat GetBitmapPixelFormat(TBitmap* Bitmap);
// From the number of palette entries: <= 2 1 bit, <= 16 4 bits, <= 256 8 bits, else
// (or without palette) the device format.
TPixelFormat GetPaletteBitmapFormat(TBitmap* Bitmap);

// A new stream holding a bitmap file of the bitmap in the pixel format, at position 0.
// A bitmap already in that format (and a method other than mmGrayscale) is saved as it
// is; 1 and 4 bits take the nearest colour of the standard palette; 8 bits go through
// the mapping method; 24 bits are the pixels as they are. EInvalidGraphic for an empty
// bitmap; other formats raise EInvalidGraphicOperation ("not implemented").
std::unique_ptr<TMemoryStream> BitmapToMemoryStream(TBitmap* Bitmap, TPixelFormat PixelFormat,
                                                    TMappingMethod Method);
// The same with the format for the colour count (<= 2, 16, 256, else 24 bits) and
// DefaultMappingMethod.
std::unique_ptr<TMemoryStream> BitmapToMemory(TBitmap* Bitmap, int Colors);
void SaveBitmapToFile(const AnsiString& FileName, TBitmap* Bitmap, int Colors);
// Converts the bitmap in place when its format differs.
void SetBitmapPixelFormat(TBitmap* Bitmap, TPixelFormat PixelFormat, TMappingMethod Method);
void GrayscaleBitmap(TBitmap* Bitmap);

// A colour gradient that a component can publish and draw.
class TUxGradient : public TPersistent {
public:
    TUxGradient() = default;

    TFillDirection Direction() const { return direction_; }
    void SetDirection(TFillDirection value);
    TColor EndColor() const { return endColor_; }
    void SetEndColor(TColor value);
    TColor StartColor() const { return startColor_; }
    void SetStartColor(TColor value);
    std::uint8_t StepCount() const { return stepCount_; }
    void SetStepCount(std::uint8_t value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    TNotifyEvent OnChange;

    void Assign(TPersistent* Source) override;
    // Fills rect with the gradient (whether Visible or not: the owner decides).
    void Draw(TCanvas* Canvas, const TRect& Rect);

protected:
    virtual void Changed();

private:
    TFillDirection direction_ = fdTopToBottom;
    TColor endColor_ = 0x808080;
    TColor startColor_ = 0xC0C0C0;
    std::uint8_t stepCount_ = 64;
    bool visible_ = false;
};

// The size at which a picture fits a box: the box itself without Stretch; with Stretch
// the picture's proportions at 98 % of the box along its tighter side. (0, 0) when a
// size is below 1.
TPoint ZoomImage(int ImageW, int ImageH, int MaxW, int MaxH, bool Stretch);
// Covers rect with copies of the graphic, clipped to rect.
void TileImage(TCanvas* Canvas, const TRect& Rect, TGraphic* Image);
