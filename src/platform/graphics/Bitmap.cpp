#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasPrivate.h"
#include "platform/graphics/GraphicsErrors.h"

using namespace fw::detail;

TBitmap::TBitmap() : image_(std::make_unique<QImage>()), canvas_(std::make_unique<TCanvas>()) {
    canvas_->SetImage(image_.get());
    canvas_->OnChange = [this](TObject*) { Changed(); };
}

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

void TBitmap::Resize(int width, int height) {
    if (width == 0 || height == 0) {
        *image_ = QImage();
    } else {
        if (static_cast<std::int64_t>(width) * height > kMaxBitmapPixels)
            throw EInvalidGraphicOperation("Bitmap is too large (" + AnsiString(width) + " x " + AnsiString(height) + ")");
        QImage grown(width, height, QImage::Format_RGB32);
        if (grown.isNull()) throw EOutOfMemory("Out of memory for a bitmap of " + AnsiString(width) + " x " + AnsiString(height));
        grown.fill(0xFFFFFFFFu);
        const int keepW = std::min(width, image_->width());
        const int keepH = std::min(height, image_->height());
        for (int y = 0; y < keepH; ++y)
            std::memcpy(grown.scanLine(y), image_->constScanLine(y), static_cast<std::size_t>(keepW) * 4);
        *image_ = std::move(grown);
    }
    canvas_->SetImage(image_.get());
}

void TBitmap::Replace(const QImage& image, bool monochrome) {
    *image_ = image.convertToFormat(QImage::Format_RGB32);
    monochrome_ = monochrome;
    canvas_->SetImage(image_.get());
    canvas_->SetMonochrome(monochrome_);
}

void TBitmap::SetMonochrome(bool value) {
    if (value == monochrome_) return;
    const std::uint32_t background = PixelOf(canvas_->BkColor()) & 0x00FFFFFFu;
    const std::uint32_t foreground = PixelOf(canvas_->TextColor());
    for (int y = 0; y < Height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image_->scanLine(y));
        for (int x = 0; x < Width(); ++x) {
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
    if (value == tmFixed) transparentColor_ = TransparentColor();
    transparentMode_ = value;
    Changed();
}

std::uint32_t* TBitmap::ScanLine(int row) {
    if (row < 0 || row >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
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
        canvas_->SetMonochrome(false);
        Changed();
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        Replace(*bitmap->image_, bitmap->monochrome_);
        transparentMode_ = bitmap->transparentMode_;
        transparentColor_ = bitmap->transparentColor_;
        TGraphic::SetTransparent(bitmap->Transparent());
        Changed();
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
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

std::size_t TBitmap::LoadFromBytes(std::span<const std::uint8_t> data) {
    const DecodedBitmap decoded = DecodeBmp(data);  // raises before anything changes
    Replace(decoded.image, decoded.monochrome);
    Changed();
    return decoded.size;
}

std::vector<std::uint8_t> TBitmap::SaveToBytes() const {
    if (Empty()) throw EInvalidGraphicOperation("Cannot save an empty bitmap");
    return EncodeBmp(*image_, monochrome_);
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
    if (Empty()) return;
    const TRect whole{0, 0, Width(), Height()};
    if (Transparent()) {
        const TColor key = monochrome_ ? clWhite : TransparentColor();
        CopyKeyed(*canvas, rect, *canvas_, whole, PixelOf(key) & 0x00FFFFFFu, std::nullopt);
    } else {
        canvas->CopyRectRop(rect, canvas_.get(), whole, canvas->CopyMode());
    }
}
