/*
 * Keeps a list of equally sized ARGB pictures and draws them by index. Masks and mask colours are
 * resolved once, when a picture enters, into alpha 0 or 255, so drawing needs nothing but the
 * alpha. Add, Replace and their masked forms build the picture through MaskedPicture, while Draw,
 * DrawMask and GetBitmap all end in DrawPicture. Edits report through OnChange after the list has
 * been updated. Edits and exports raise on a bad index, whereas Draw and DrawMask ignore it.
 */
#include "platform/graphics/ImageList.h"

#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CanvasPrivate.h"
#include "platform/graphics/Icon.h"
#include "platform/runtime/SysUtils.h"

using namespace fw::detail;

// Each picture is an ARGB32 image: alpha 0 where it is transparent, 255 elsewhere.
struct TCustomImageList::Pictures {
    // The position in this vector is the index callers use, so deleting a picture moves the later
    // ones down by one.
    std::vector<QImage> images;
};

namespace {

// The picture of Image cut or padded to width x height, with the pixels that the test
// calls transparent cleared.
template <typename Transparent>
QImage MaskedPicture(TBitmap* Image, int width, int height, Transparent transparent) {
    QImage picture(width, height, QImage::Format_ARGB32);
    // Clearing first leaves the area beyond a smaller source transparent, and makes a null or
    // empty Image a wholly transparent picture.
    picture.fill(0);
    if (!Image || Image->Empty()) return picture;
    const QImage& source = *Image->Image();
    // Both bounds are needed: the list's size cuts a larger source, the source's size stops reads
    // past a smaller one.
    for (int y = 0; y < height && y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        auto* to = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < width && x < source.width(); ++x)
            to[x] = transparent(x, y, from[x]) ? 0u : (from[x] | 0xFF000000u);
    }
    return picture;
}

QImage PictureWithMask(TBitmap* Image, TBitmap* Mask, int width, int height) {
    return MaskedPicture(Image, width, height, [Mask](int x, int y, std::uint32_t) {
        // Without a mask, or beyond its edges, the pixel counts as opaque.
        if (!Mask || Mask->Empty() || x >= Mask->Width() || y >= Mask->Height()) return false;
        // The top byte is ignored, so white matches whatever its alpha.
        return (Mask->ScanLine(y)[x] & 0x00FFFFFFu) == 0x00FFFFFFu;
    });
}

QImage PictureWithColor(TBitmap* Image, TColor MaskColor, int width, int height) {
    // Key and pixel are both compared without their top byte, so alpha cannot prevent a match.
    const std::uint32_t key = PixelOf(MaskColor) & 0x00FFFFFFu;
    return MaskedPicture(Image, width, height,
                         [key](int, int, std::uint32_t pixel) { return (pixel & 0x00FFFFFFu) == key; });
}

QImage Greyed(const QImage& picture) {
    QImage grey = picture;
    for (int y = 0; y < grey.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const std::uint32_t p = row[x];
            // The weights add up to 256, so the shift divides them out: white gives 256 * 255 >> 8
            // = 255, pure red 77 * 255 >> 8 = 76.
            const unsigned g = (77 * ((p >> 16) & 0xFF) + 150 * ((p >> 8) & 0xFF) + 29 * (p & 0xFF)) >> 8;
            // Alpha is kept, so the grey picture has the same transparent pixels.
            row[x] = (p & 0xFF000000u) | (g << 16) | (g << 8) | g;
        }
    }
    return grey;
}

// Draws an ARGB picture at (X, Y) of the canvas: opaque pixels replace, transparent ones leave.
void DrawPicture(TCanvas* Canvas, int X, int Y, const QImage& picture) {
    CanvasAccess::RequireTarget(*Canvas);
    if (Canvas->DeviceWidth() <= 0 || Canvas->DeviceHeight() <= 0) return;
    CanvasAccess::Changing(*Canvas);
    const TRect r{X, Y, X + picture.width(), Y + picture.height()};
    // A canvas with an image gets its pixels written directly, with origin and clip applied by
    // hand; another kind goes through a painter.
    if (QImage* image = CanvasAccess::Image(*Canvas)) {
        const PixelBuffer buf = CanvasAccess::Buffer(*Canvas);
        const TPoint at = CanvasAccess::ToDevice(*Canvas, X, Y);
        const bool mono = Canvas->Monochrome();
        TRect touched;
        for (int py = 0; py < picture.height(); ++py) {
            const int y = at.y + py;
            // Testing the clip before asking for the row keeps buf.Row within the clipped lines.
            if (y < buf.clip.Top || y >= buf.clip.Bottom) continue;
            const auto* from = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(py));
            std::uint32_t* to = buf.Row(y);
            for (int px = 0; px < picture.width(); ++px) {
                const int x = at.x + px;
                // Alpha is all or nothing here: 0 skips the pixel, and a value above 0 replaces
                // the target without blending.
                if (x < buf.clip.Left || x >= buf.clip.Right || (from[px] >> 24) == 0) continue;
                to[x] = mono ? MonochromePixel(from[px]) : (from[px] | 0xFF000000u);
            }
            // Counts the picture's full width for the row, including skipped pixels; the clip is
            // applied after the loop.
            touched = UnionRects(touched, {at.x, y, at.x + picture.width(), y + 1});
        }
        (void)image;
        CanvasAccess::Painted(*Canvas, IntersectRects(touched, buf.clip));
    } else {
        CanvasPainter p(*Canvas);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->drawImage(ToQRect(r), picture);
    }
    CanvasAccess::Changed(*Canvas);
}

}  // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner)
    : TComponent(AOwner), pictures_(std::make_unique<Pictures>()) {}

TCustomImageList::TCustomImageList(int Width, int Height) : TCustomImageList(nullptr) {
    // Sizes below 1 are raised to 1, whereas the setters ignore such values.
    width_ = Width < 1 ? 1 : Width;
    height_ = Height < 1 ? 1 : Height;
}

TCustomImageList::~TCustomImageList() = default;

int TCustomImageList::Count() const { return static_cast<int>(pictures_->images.size()); }

void TCustomImageList::SetWidth(int value) {
    if (value < 1 || value == width_) return;
    width_ = value;
    // The stored pictures have the old size and are not rescaled, so they are dropped. OnChange
    // fires from Clear, and therefore not when the list was already empty.
    Clear();
}

void TCustomImageList::SetHeight(int value) {
    if (value < 1 || value == height_) return;
    height_ = value;
    Clear();
}

void TCustomImageList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + AnsiString(Index) + ")");
}

void TCustomImageList::Changed() {
    if (OnChange) OnChange(this);
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
    pictures_->images.push_back(PictureWithMask(Image, Mask, width_, height_));
    Changed();
    return Count() - 1;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
    pictures_->images.push_back(PictureWithColor(Image, MaskColor, width_, height_));
    Changed();
    return Count() - 1;
}

// A null Image yields the cleared picture, so the mask is never looked at.
int TCustomImageList::AddEmpty() { return Add(nullptr, nullptr); }

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
    CheckIndex(Index);
    pictures_->images[static_cast<std::size_t>(Index)] = PictureWithMask(Image, Mask, width_, height_);
    Changed();
}

void TCustomImageList::ReplaceMasked(int Index, TBitmap* Image, TColor MaskColor) {
    CheckIndex(Index);
    pictures_->images[static_cast<std::size_t>(Index)] = PictureWithColor(Image, MaskColor, width_, height_);
    Changed();
}

void TCustomImageList::Delete(int Index) {
    CheckIndex(Index);
    pictures_->images.erase(pictures_->images.begin() + Index);
    Changed();
}

void TCustomImageList::Clear() {
    if (pictures_->images.empty()) return;
    pictures_->images.clear();
    Changed();
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
    if (!Canvas || Index < 0 || Index >= Count()) return;
    const QImage& picture = pictures_->images[static_cast<std::size_t>(Index)];
    // Greyed works on a copy; the stored picture keeps its colours.
    DrawPicture(Canvas, X, Y, Enabled ? picture : Greyed(picture));
}

void TCustomImageList::DrawMask(TCanvas* Canvas, int X, int Y, int Index) {
    if (!Canvas || Index < 0 || Index >= Count()) return;
    // A copy, which detaches from the stored picture at the first scanLine call.
    QImage mask = pictures_->images[static_cast<std::size_t>(Index)];
    for (int y = 0; y < mask.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(mask.scanLine(y));
        // Both results have alpha 255, so DrawPicture also writes the white pixels instead of
        // skipping them.
        for (int x = 0; x < mask.width(); ++x) row[x] = (row[x] >> 24) ? 0xFF000000u : 0xFFFFFFFFu;
    }
    DrawPicture(Canvas, X, Y, mask);
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
    // Comes before the null test, so a bad index raises even without a target.
    CheckIndex(Index);
    if (!Image) return;
    Image->SetMonochrome(false);
    Image->SetSize(width_, height_);
    Image->Canvas()->Brush()->SetColor(clBtnFace);
    // The background has to be filled first, because Draw leaves the pixels under transparent
    // parts as they are.
    Image->Canvas()->FillRect({0, 0, width_, height_});
    Draw(Image->Canvas(), 0, 0, Index);
}

void TCustomImageList::GetIcon(int Index, TIcon* Icon) {
    CheckIndex(Index);
    // The stored alpha goes along, so the icon is transparent where the picture is.
    if (Icon) Icon->SetImage(pictures_->images[static_cast<std::size_t>(Index)]);
}
