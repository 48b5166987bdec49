/*
 * Keeps a picture as an RGB32 QImage next to a canvas that draws into the same pixels, and turns
 * it into BMP bytes and back. New pixel storage comes in through Resize or Replace, and both hand
 * the image to the canvas again afterwards. The pixel format and its palette matter here only when
 * saving: the pixels in memory stay 32 bits wide, and SaveToBytes picks the encoder from those
 * settings. The setters call Changed last, when pixels, flags and palette agree again.
 */
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasPrivate.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/graphics/ImageMemory.h"

using namespace fw::detail;

// The canvas holds a plain pointer to the image, so image_ must outlive it; the declaration order
// in the class sees to that on destruction. Drawing reported by the canvas is passed on as a
// change of the bitmap.
TBitmap::TBitmap() : image_(std::make_unique<QImage>()), canvas_(std::make_unique<TCanvas>()) {
    canvas_->SetImage(image_.get());
    canvas_->OnChange = [this](TObject*) { Changed(); };
}

// Defined here because the header only forward-declares QImage, and unique_ptr needs the full type
// to delete it.
TBitmap::~TBitmap() = default;

bool TBitmap::Empty() const { return image_->isNull(); }
int TBitmap::Width() const { return image_->width(); }
int TBitmap::Height() const { return image_->height(); }

void TBitmap::SetWidth(int value) { SetSize(value, Height()); }
void TBitmap::SetHeight(int value) { SetSize(Width(), value); }

void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height()) return;
    Resize(width, height);
    Changed();
}

// Throws before image_ is touched, so a refused size leaves the old picture whole. A zero on
// either side gives a null image, after which Width and Height both read 0. Calling Changed is
// left to the callers, which may have more to update first.
void TBitmap::Resize(int width, int height) {
    if (width == 0 || height == 0) {
        *image_ = QImage();
    } else {
        // Widened before multiplying: 50000 x 50000 is 2500000000, more than a 32-bit int holds.
        if (static_cast<std::int64_t>(width) * height > kMaxBitmapPixels)
            throw EInvalidGraphicOperation("Bitmap is too large (" + AnsiString(width) + " x " + AnsiString(height) + ")");
        QImage resized = fw::detail::NewRgb32Image(width, height);
        if (resized.isNull())
            throw EOutOfMemory("Out of memory for a bitmap of " + AnsiString(width) + " x " + AnsiString(height));
        // What the old picture covers is kept, the rest is white: each pixel written once.
        const int keepW = std::min(width, image_->width());
        const int keepH = std::min(height, image_->height());
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(resized.scanLine(y));
            // Growing 10 x 10 to 15 x 12 copies 10 pixels and whitens 5 in rows 0 to 9; rows 10
            // and 11 have kept = 0 and turn white throughout. A null old image also gives 0, so
            // its rows are not read.
            const int kept = y < keepH ? keepW : 0;
            if (kept > 0) std::memcpy(row, image_->constScanLine(y), static_cast<std::size_t>(kept) * 4);
            std::fill(row + kept, row + width, 0xFFFFFFFFu);
        }
        *image_ = std::move(resized);
    }
    canvas_->SetImage(image_.get());
}

// The conversion guarantees the 4-byte pixels that the raw row loops rely on. An image already in
// RGB32 shares its data until one side writes, so assigning a bitmap is cheap.
void TBitmap::Replace(const QImage& image, bool monochrome) {
    *image_ = image.convertToFormat(QImage::Format_RGB32);
    monochrome_ = monochrome;
    canvas_->SetImage(image_.get());
    canvas_->SetMonochrome(monochrome_);
}

void TBitmap::SetMonochrome(bool value) {
    if (value == monochrome_) return;
    // The top byte is masked off so that only red, green and blue decide the comparison below.
    const std::uint32_t background = PixelOf(canvas_->BkColor()) & 0x00FFFFFFu;
    const std::uint32_t foreground = PixelOf(canvas_->TextColor());
    for (int y = 0; y < Height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image_->scanLine(y));
        for (int x = 0; x < Width(); ++x) {
            // With a white background 0xFFFFFFFF stays white and 0xFF808080 becomes black, so
            // switching back cannot recover the old colours.
            if (value) row[x] = (row[x] & 0x00FFFFFFu) == background ? 0xFFFFFFFFu : 0xFF000000u;
            else row[x] = (row[x] & 0x00FFFFFFu) == 0x00FFFFFFu ? (background | 0xFF000000u) : foreground;
        }
    }
    monochrome_ = value;
    canvas_->SetMonochrome(value);
    Changed();
}

TColor TBitmap::TransparentColor() const {
    if (transparentMode_ == tmFixed) return transparentColor_;
    // There is no corner pixel to read in an empty bitmap.
    if (Empty()) return clDefault;
    return ColorOfPixel(reinterpret_cast<const std::uint32_t*>(image_->constScanLine(Height() - 1))[0]);
}

void TBitmap::SetTransparentColor(TColor value) {
    transparentColor_ = value;
    transparentMode_ = value == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
    if (value == transparentMode_) return;
    // Freezes the automatic colour. It must be taken before the mode changes, since
    // TransparentColor would then return the stored colour instead.
    if (value == tmFixed) transparentColor_ = TransparentColor();
    transparentMode_ = value;
    Changed();
}

std::uint32_t* TBitmap::ScanLine(int row) {
    if (row < 0 || row >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
    // The non-const scanLine first gives the image its own copy of shared pixels, so writing here
    // cannot alter a bitmap this one was assigned from.
    return reinterpret_cast<std::uint32_t*>(image_->scanLine(row));
}

const std::uint32_t* TBitmap::ScanLine(int row) const {
    if (row < 0 || row >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
    return reinterpret_cast<const std::uint32_t*>(image_->constScanLine(row));
}

void TBitmap::Assign(TPersistent* Source) {
    if (Source == this) return;
    if (!Source) {
        Resize(0, 0);
        monochrome_ = false;
        pixelFormat_ = pfDevice;
        palette_.clear();
        canvas_->SetMonochrome(false);
        Changed();
        return;
    }
    // Tested before TGraphic because a bitmap is one too, and here pixels and settings are copied
    // instead of drawn.
    if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        Replace(*bitmap->image_, bitmap->monochrome_);
        pixelFormat_ = bitmap->pixelFormat_;
        palette_ = bitmap->palette_;
        transparentMode_ = bitmap->transparentMode_;
        transparentColor_ = bitmap->transparentColor_;
        TGraphic::SetTransparent(bitmap->Transparent());
        Changed();
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        // Emptied first so that the next Resize carries over none of the old pixels.
        Resize(0, 0);
        Resize(graphic->Width(), graphic->Height());
        if (!Empty()) {
            canvas_->FillRect({0, 0, Width(), Height()});
            graphic->Draw(canvas_.get(), {0, 0, Width(), Height()});
        }
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

namespace {

TPixelFormat FormatOfBits(int bitCount) {
    switch (bitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    default: return pfDevice;
    }
}

// 0 means the format has no colour table; callers use it as that test.
int BitsOfFormat(TPixelFormat format) {
    switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    default: return 0;
    }
}

std::vector<std::uint32_t> StandardPalette(TPixelFormat format) {
    std::vector<std::uint32_t> table;
    if (format == pf1bit) return {0xFF000000u, 0xFFFFFFFFu};
    if (format == pf4bit) {
        for (const TColor c : {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver, clRed,
                               clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite})
            table.push_back(PixelOf(c));
        return table;
    }
    // The cube gives 216 colours, entry 36r + 6g + b in steps of 51; 40 greys from 6 to 248 fill
    // up the 256.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table.push_back(0xFF000000u | static_cast<std::uint32_t>(r * 51) << 16 |
                                static_cast<std::uint32_t>(g * 51) << 8 | static_cast<std::uint32_t>(b * 51));
    for (int i = 1; i <= 40; ++i) {
        const auto v = static_cast<std::uint32_t>(i * 255 / 41);
        table.push_back(0xFF000000u | v << 16 | v << 8 | v);
    }
    return table;
}

}  // namespace

void TBitmap::SetPixelFormat(TPixelFormat value) {
    if (value == pixelFormat_) return;
    pixelFormat_ = value;
    // The pixels are not touched. A palette that fits is kept: 16 entries survive a change from 4
    // to 8 bits, while 256 entries give way to the standard table on a change to 1 bit.
    if (BitsOfFormat(value) == 0) palette_.clear();
    else if (palette_.empty() || palette_.size() > (std::size_t{1} << BitsOfFormat(value)))
        palette_ = StandardPalette(value);
    Changed();
}

void TBitmap::SetPalette(const std::vector<std::uint32_t>& value) {
    const int bits = BitsOfFormat(pixelFormat_);
    if (bits == 0 || value.size() > (std::size_t{1} << bits))
        throw EInvalidGraphicOperation("A palette of " + AnsiString(std::to_string(value.size())) +
                                       " colours does not fit the bitmap's pixel format");
    if (value != palette_) SetPaletteModified(true);
    palette_ = value;
    Changed();
}

std::size_t TBitmap::LoadFromBytes(std::span<const std::uint8_t> data) {
    const DecodedBitmap decoded = DecodeBmp(data);  // raises before anything changes
    Replace(decoded.image, decoded.monochrome);
    pixelFormat_ = FormatOfBits(decoded.bitCount);
    palette_ = BitsOfFormat(pixelFormat_) ? decoded.palette : std::vector<std::uint32_t>{};
    if (BitsOfFormat(pixelFormat_) && palette_.empty()) palette_ = StandardPalette(pixelFormat_);
    Changed();
    return decoded.size;
}

std::vector<std::uint8_t> TBitmap::SaveToBytes() const {
    if (Empty()) throw EInvalidGraphicOperation("Cannot save an empty bitmap");
    // Without a table, a monochrome bitmap is written at 1 bit and others at 24, pf16bit ones
    // included.
    if (BitsOfFormat(pixelFormat_) && !palette_.empty())
        return EncodeIndexedBmp(*image_, BitsOfFormat(pixelFormat_), palette_);
    return EncodeBmp(*image_, monochrome_);
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
    if (Empty()) return;
    const TRect whole{0, 0, Width(), Height()};
    if (Transparent()) {
        // White is the background of a monochrome bitmap, so it is left out whatever
        // TransparentColor says.
        const TColor key = monochrome_ ? clWhite : TransparentColor();
        CopyKeyed(*canvas, rect, *canvas_, whole, PixelOf(key) & 0x00FFFFFFu, std::nullopt);
    } else {
        canvas->CopyRectRop(rect, canvas_.get(), whole, canvas->CopyMode());
    }
}
