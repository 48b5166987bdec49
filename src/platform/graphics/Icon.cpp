/*
 * Holds an icon as a decoded ARGB image together with the file bytes it came from. Loading fills
 * both, and saving returns those bytes unchanged while they exist, encoding the image otherwise.
 * Whatever replaces the image must therefore also replace or clear the bytes.
 */
#include "platform/graphics/Icon.h"

#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/CanvasPrivate.h"
#include "platform/graphics/GraphicsErrors.h"

using namespace fw::detail;

TIcon::TIcon() : image_(std::make_unique<QImage>()) {}
TIcon::~TIcon() = default;

bool TIcon::Empty() const { return image_->isNull(); }
int TIcon::Width() const { return image_->width(); }
int TIcon::Height() const { return image_->height(); }

void TIcon::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }
void TIcon::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

void TIcon::SetImage(const QImage& image) {
    *image_ = image.convertToFormat(QImage::Format_ARGB32);
    // The old bytes no longer match the image; left in place, they would be saved instead of it.
    fileBytes_.clear();
    Changed();
}

void TIcon::Assign(TPersistent* Source) {
    if (Source == this) return;
    // Assigning null empties the icon.
    if (!Source) {
        *image_ = QImage();
        fileBytes_.clear();
        Changed();
        return;
    }
    if (auto* icon = dynamic_cast<TIcon*>(Source)) {
        *image_ = *icon->image_;
        fileBytes_ = icon->fileBytes_;
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

std::size_t TIcon::LoadFromBytes(std::span<const std::uint8_t> data) {
    DecodedBitmap decoded = DecodeIcon(data);  // raises before anything changes
    *image_ = std::move(decoded.image);
    // Keeps just the bytes the decoder used, so data following the icon is not saved with it.
    fileBytes_.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(decoded.size));
    Changed();
    return decoded.size;
}

std::vector<std::uint8_t> TIcon::SaveToBytes() const {
    if (Empty()) throw EInvalidGraphicOperation("Cannot save an empty icon");
    if (!fileBytes_.empty()) return fileBytes_;
    return EncodeIcon(*image_);
}

void TIcon::Draw(TCanvas* canvas, const TRect& rect) {
    if (Empty()) return;
    CanvasAccess::RequireTarget(*canvas);
    if (canvas->DeviceWidth() <= 0 || canvas->DeviceHeight() <= 0) return;
    CanvasAccess::Changing(*canvas);
    // Puts swapped corners in order.
    const TRect r = NormalizedRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    {
        // The block ends the painter before the canvas is told about the change.
        CanvasPainter p(*canvas);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->drawImage(ToQRect(r), *image_);
    }
    const TPoint o = canvas->Origin();
    // The painted area is reported in device coordinates: shifted by the origin, then cut to the
    // clip.
    CanvasAccess::Painted(*canvas, IntersectRects(OffsetRect(r, o.x, o.y), CanvasAccess::DeviceClip(*canvas)));
    CanvasAccess::Changed(*canvas);
}
