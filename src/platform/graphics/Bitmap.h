#pragma once
// TBitmap: a picture of its own pixels (an RGB32 image) with a canvas to draw on.
//
// A new bitmap is empty (0 x 0); growing it keeps the old pixels at the top left and
// fills the new area white. A monochrome bitmap holds only black and white pixels:
// switching to monochrome turns the pixels of the canvas's background (brush) colour
// white and all others black; switching back turns black into the canvas's text
// (font) colour and white into its background colour. Drawn with Transparent set,
// the pixels of TransparentColor are left out (by default the colour of the bottom-
// left pixel). Files and streams are in the BMP format (our own codec).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphic.h"
#include "platform/runtime/Resources.h"

class QImage;

enum TTransparentMode { tmAuto, tmFixed };

// How many bits a pixel of the bitmap takes in its file. pfDevice: the screen's own
// (written as 24 bits).
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit };

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;

    TCanvas* Canvas() const { return canvas_.get(); }

    bool Empty() const override;
    int Width() const override;
    int Height() const override;
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    void SetSize(int width, int height);

    bool Monochrome() const { return monochrome_; }
    void SetMonochrome(bool value);

    // The format a BMP file or stream of the bitmap has: a bitmap read from a file keeps
    // the file's format and colour table. A bitmap of 1, 4 or 8 bits is written with its
    // palette (each pixel as its colour's entry, other colours as the nearest entry);
    // setting such a format on a bitmap without a palette gives it the standard one
    // (black and white; the 16 window colours; a 6 x 6 x 6 cube and 40 greys).
    TPixelFormat PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TPixelFormat value);
    // The colour table, 0xFFRRGGBB per entry; empty for formats above 8 bits.
    const std::vector<std::uint32_t>& Palette() const { return palette_; }
    // Sets the table of a 1-, 4- or 8-bit bitmap (and marks the palette modified);
    // EInvalidGraphicOperation when the table has more entries than the format holds
    // or the format has no table.
    void SetPalette(const std::vector<std::uint32_t>& value);

    // tmAuto: the bottom-left pixel's colour; tmFixed: the colour set. Setting
    // clDefault returns to tmAuto.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor value);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode value);

    // Row of 32-bit pixels 0xFFRRGGBB for bulk reading and writing; after writing,
    // report the area with Canvas()->NotifyPainted. EInvalidGraphicOperation when the
    // row is outside the bitmap.
    std::uint32_t* ScanLine(int row);
    const std::uint32_t* ScanLine(int row) const;

    // The pixels (for the drawing layer and the controls that show the bitmap).
    QImage* Image() const { return image_.get(); }

    // Copies another bitmap (pixels, monochrome flag, transparency), draws another
    // kind of picture onto a bitmap of its size, or empties the bitmap (nullptr).
    void Assign(TPersistent* Source) override;

    // Loads a module's bitmap resource (BMP bytes, see Resources.h); EResNotFound
    // when the module has none of that name or number.
    void LoadFromResourceName(HINSTANCE Instance, const AnsiString& ResName);
    void LoadFromResourceID(HINSTANCE Instance, int ResID);

    std::size_t LoadFromBytes(std::span<const std::uint8_t> data) override;
    std::vector<std::uint8_t> SaveToBytes() const override;
    void Draw(TCanvas* canvas, const TRect& rect) override;

private:
    void Resize(int width, int height);
    void Replace(const QImage& image, bool monochrome);

    std::unique_ptr<QImage> image_;
    std::unique_ptr<TCanvas> canvas_;
    bool monochrome_ = false;
    TPixelFormat pixelFormat_ = pfDevice;
    std::vector<std::uint32_t> palette_;
    TTransparentMode transparentMode_ = tmAuto;
    TColor transparentColor_ = clDefault;
};
