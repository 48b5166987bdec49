/*
 * Converts bitmaps between pixel formats by writing them as bitmap files in memory, and holds the
 * gradient settings object and two helpers for sizing and tiling pictures. BitmapToMemoryStream is
 * the centre of the conversions: BitmapToMemory picks a format from a colour count and calls it,
 * and SetBitmapPixelFormat loads its result back into the same bitmap. Reduction to 8 bits is the
 * one path that uses the mapping method to choose colours. TUxGradient stores its values, notifies
 * OnChange when they change and leaves the painting to GradientFillRect.
 */
#include "images/UxGraph.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Published.h"

// A changeable global that BitmapToMemory reads at each call, so setting it affects later saves as
// well.
TMappingMethod DefaultMappingMethod = mmHistogram;

namespace {

std::unique_ptr<TMemoryStream> StreamOf(const std::vector<std::uint8_t>& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->Write(bytes.data(), static_cast<int>(bytes.size()));
    // Rewound because writing leaves the position at the end, where a reader would find nothing.
    stream->SetPosition(0);
    return stream;
}

// The 24-bit rows of the bitmap as its file holds them (bottom-up, padded to 4 bytes).
std::vector<std::uint8_t> Rows24(TBitmap* bitmap) {
    const std::vector<std::uint8_t> bmp = fw::detail::EncodeBmp(*bitmap->Image(), false);
    // Skips the 14-byte file header and the 40-byte info header; a 24-bit bitmap file has no
    // colour table, so the rows follow at once.
    return std::vector<std::uint8_t>(bmp.begin() + 54, bmp.end());
}

// A whole 8-bit bitmap file of reduced pixels.
std::vector<std::uint8_t> Bmp8(int width, int height, const fw::graphics::ReducedPixels& reduced) {
    // The header announces 256 table entries whatever usedColors is, so reduced.table must fill
    // all of them or the rows would start at the wrong offset.
    std::vector<std::uint8_t> out = fw::detail::BmpHeaders(width, height, 8, 256, reduced.usedColors);
    out.insert(out.end(), reduced.table.begin(), reduced.table.end());
    out.insert(out.end(), reduced.rows.begin(), reduced.rows.end());
    return out;
}

// Takes the table from a fresh bitmap switched to the format, so the colours are the ones the
// bitmap class itself uses.
std::vector<std::uint32_t> StandardTable(TPixelFormat format) {
    TBitmap standard;
    standard.SetPixelFormat(format);
    return standard.Palette();
}

// The constant exists for its initialiser, which hands over the registration. The names given for
// Direction follow the order of TFillDirection and have to change together with it.
const bool kGradientPublished = fw::PublishOnFirstUse([] {
    using G = TUxGradient;
    fw::Publish<G, TPersistent>("TUxGradient")
        .Enum("Direction",
              MakeEnumTypeInfo("TFillDirection", {"fdTopToBottom", "fdBottomToTop", "fdLeftToRight", "fdRightToLeft"}),
              &G::Direction, &G::SetDirection, fdTopToBottom)
        .Integer("EndColor", &G::EndColor, &G::SetEndColor, 0x808080)
        .Integer("StartColor", &G::StartColor, &G::SetStartColor, 0xC0C0C0)
        .Integer("StepCount", &G::StepCount, &G::SetStepCount, 64)
        .Boolean("Visible", &G::Visible, &G::SetVisible, false);
    return true;
});

}  // namespace

TPixelFormat ScreenPixelFormat() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // No screen counts as depth 0 and, like 16 or 32 bits, ends as pfDevice.
    switch (screen ? screen->depth() : 0) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 24: return pf24bit;
    default: return pfDevice;
    }
}

int ScreenColorCount() {
    switch (ScreenPixelFormat()) {
    case pf1bit: return 2;
    case pf4bit: return 16;
    case pf8bit: return 256;
    // Zero means that there is no small fixed number of colours; 24-bit screens end here too.
    default: return 0;
    }
}

TPixelFormat GetBitmapPixelFormat(TBitmap* Bitmap) { return Bitmap->PixelFormat(); }

// Picks the smallest format that holds the palette: 16 entries give pf4bit, 17 give pf8bit. No
// palette gives pfDevice.
TPixelFormat GetPaletteBitmapFormat(TBitmap* Bitmap) {
    const std::size_t entries = Bitmap->Palette().size();
    if (entries == 0) return pfDevice;
    if (entries <= 2) return pf1bit;
    if (entries <= 16) return pf4bit;
    if (entries <= 256) return pf8bit;
    return pfDevice;
}

std::unique_ptr<TMemoryStream> BitmapToMemoryStream(TBitmap* Bitmap, TPixelFormat PixelFormat,
                                                    TMappingMethod Method) {
    if (!Bitmap || Bitmap->Empty()) throw EInvalidGraphic("Invalid bitmap");
    // A bitmap already in the format is saved as it is. Grayscale is left out of this shortcut,
    // because an 8-bit bitmap in colour still has to be converted.
    if (Bitmap->PixelFormat() == PixelFormat && Method != mmGrayscale) return StreamOf(Bitmap->SaveToBytes());
    switch (PixelFormat) {
    case pf1bit: return StreamOf(fw::detail::EncodeIndexedBmp(*Bitmap->Image(), 1, StandardTable(pf1bit)));
    case pf4bit: return StreamOf(fw::detail::EncodeIndexedBmp(*Bitmap->Image(), 4, StandardTable(pf4bit)));
    case pf24bit: return StreamOf(fw::detail::EncodeBmp(*Bitmap->Image(), false));
    case pf8bit: {
        // The reduction works on 24-bit rows, so the source is brought to that form first,
        // whatever its own format.
        const std::vector<std::uint8_t> rows = Rows24(Bitmap);
        const auto reduced = fw::graphics::ReduceTo8Bits(rows.data(), Bitmap->Width(), Bitmap->Height(), Method);
        return StreamOf(Bmp8(Bitmap->Width(), Bitmap->Height(), reduced));
    }
    default: throw EInvalidGraphicOperation("Not implemented: bitmaps of that pixel format");
    }
}

std::unique_ptr<TMemoryStream> BitmapToMemory(TBitmap* Bitmap, int Colors) {
    // The limits are inclusive: 256 colours still give 8 bits and 257 give 24. Zero and negative
    // counts end as 1 bit.
    const TPixelFormat format = Colors <= 2 ? pf1bit : Colors <= 16 ? pf4bit : Colors <= 256 ? pf8bit : pf24bit;
    return BitmapToMemoryStream(Bitmap, format, DefaultMappingMethod);
}

void SaveBitmapToFile(const AnsiString& FileName, TBitmap* Bitmap, int Colors) {
    // A monochrome bitmap is saved with 1 bit, whatever Colors says.
    auto stream = BitmapToMemory(Bitmap, Bitmap->Monochrome() ? 2 : Colors);
    stream->SaveToFile(FileName);
}

void SetBitmapPixelFormat(TBitmap* Bitmap, TPixelFormat PixelFormat, TMappingMethod Method) {
    if (Bitmap->Empty() || Bitmap->PixelFormat() == PixelFormat) return;
    // The new file is complete in memory before the bitmap is touched, so a failed conversion
    // leaves the bitmap as it was.
    auto stream = BitmapToMemoryStream(Bitmap, PixelFormat, Method);
    Bitmap->LoadFromStream(stream.get());
}

void GrayscaleBitmap(TBitmap* Bitmap) { SetBitmapPixelFormat(Bitmap, pf8bit, mmGrayscale); }

// --- TUxGradient ------------------------------------------------------------------------

void TUxGradient::Changed() {
    if (OnChange) OnChange(this);
}

// As in the other setters, an equal value returns early, so OnChange fires for real changes alone.
void TUxGradient::SetDirection(TFillDirection value) {
    if (value == direction_) return;
    direction_ = value;
    Changed();
}

void TUxGradient::SetEndColor(TColor value) {
    if (value == endColor_) return;
    endColor_ = value;
    Changed();
}

void TUxGradient::SetStartColor(TColor value) {
    if (value == startColor_) return;
    startColor_ = value;
    Changed();
}

void TUxGradient::SetStepCount(std::uint8_t value) {
    if (value == stepCount_) return;
    stepCount_ = value;
    Changed();
}

void TUxGradient::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    Changed();
}

void TUxGradient::Assign(TPersistent* Source) {
    if (auto* other = dynamic_cast<TUxGradient*>(Source)) {
        // Fields are set directly rather than through the setters, which gives one notification
        // instead of up to five. It comes even when all values were equal.
        startColor_ = other->startColor_;
        endColor_ = other->endColor_;
        stepCount_ = other->stepCount_;
        direction_ = other->direction_;
        visible_ = other->visible_;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// Does not look at visible_, so the caller decides whether to draw. A step count of 0 or 1 gives a
// solid start colour.
void TUxGradient::Draw(TCanvas* Canvas, const TRect& Rect) {
    GradientFillRect(Canvas, Rect, startColor_, endColor_, direction_, stepCount_);
}

TPoint ZoomImage(int ImageW, int ImageH, int MaxW, int MaxH, bool Stretch) {
    if (ImageW < 1 || ImageH < 1 || MaxW < 1 || MaxH < 1) return TPoint{0, 0};
    if (!Stretch) return TPoint{MaxW, MaxH};
    // The larger ratio wins, so both sides fit, and 2 percent is kept free. An image of 200 x 100
    // in 100 x 100 has zoom 2 and becomes 98 x 49; one of 50 x 50 is enlarged to 98 x 98.
    const long double zoom = std::max(static_cast<long double>(ImageW) / MaxW, static_cast<long double>(ImageH) / MaxH);
    return TPoint{static_cast<int>(Round(static_cast<double>(ImageW * 0.98L / zoom))),
                  static_cast<int>(Round(static_cast<double>(ImageH * 0.98L / zoom)))};
}

void TileImage(TCanvas* Canvas, const TRect& Rect, TGraphic* Image) {
    const int w = Image->Width(), h = Image->Height();
    // An empty image would otherwise divide by zero below.
    if (w == 0 || h == 0) return;
    const int state = Canvas->SaveState();
    Canvas->IntersectClipRect(Rect);
    // The inclusive limit adds a tile for the remainder: a width of 100 with tiles of 30 takes
    // four. The clip set above cuts off what runs over, and restoring the state removes that clip
    // again.
    for (int i = 0; i <= (Rect.Right - Rect.Left) / w; ++i)
        for (int j = 0; j <= (Rect.Bottom - Rect.Top) / h; ++j) Canvas->Draw(Rect.Left + i * w, Rect.Top + j * h, Image);
    Canvas->RestoreState(state);
}
