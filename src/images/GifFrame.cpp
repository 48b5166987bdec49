// The frames of a GIF picture: each frame's codec data, its bitmap made on demand,
// encoding from a bitmap, grey and colour mapping.
#include "images/GifImage.h"

#include <algorithm>

#include "images/BitmapUtils.h"
#include "images/GifPictureParts.h"
#include "images/UxGraph.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"

using namespace ux::gif::picture;

// --- TGIFFrame ---------------------------------------------------------------------------

TGIFFrame::TGIFFrame(TGIFImage* AOwner) : owner_(AOwner) { NewImage(); }
TGIFFrame::~TGIFFrame() = default;

// A fresh item is made instead of clearing the old one, because other frames may share it and must
// keep their data. bitmap_ is not touched, so callers that want the decoded picture gone reset it
// themselves.
void TGIFFrame::NewImage() {
    item_ = std::make_shared<TGIFItem>();
    grayscale_ = corrupted_ = interlaced_ = localColors_ = false;
    transparentColor_ = clNone;
    topLeft_ = TPoint{0, 0};
    interval_ = 0;
    disposal_ = dmUndefined;
}

void TGIFFrame::NewBitmap() { bitmap_ = std::make_unique<TBitmap>(); }

// Copy-on-write step: Assign lets several frames share one item, so code that edits the item in
// place calls this first. A sole holder keeps its item and no copy is made.
void TGIFFrame::UniqueItem() {
    if (item_.use_count() > 1) item_ = std::make_shared<TGIFItem>(*item_);
}

void TGIFFrame::OwnerChanged() {
    if (owner_) owner_->Changed();
}

// Takes over the encoded data and extensions of f by moving them, so f must not be used for them
// afterwards. NewImage runs first, which gives the frame an item of its own to fill. Nothing is
// decoded here; Bitmap does that on demand.
void TGIFFrame::LoadFrom(gif::Frame&& f) {
    NewImage();
    item_->encoded = std::move(f.encoded);
    item_->width = f.width;
    item_->height = f.height;
    item_->packedFields = f.flags;
    item_->bitsPerPixel = f.bitsPerPixel;
    item_->colorMap = f.map;
    topLeft_ = TPoint{f.left, f.top};
    interlaced_ = f.interlaced;
    localColors_ = f.localColors;
    corrupted_ = f.corrupted;
    extensions_ = std::move(f.extensions);
    transparentColor_ = ToColor(f.transparentColor);
    interval_ = static_cast<unsigned>(std::min(f.interval, 65535));
    disposal_ = static_cast<TDisposalMethod>(f.disposal);
}

// The interval, disposal method and transparent colour are not copied as fields: they reach the
// file inside extensions_. UpdateExtensions must therefore run first, and the frame must already
// be encoded; TGIFImage::EncodeFrames takes care of both.
gif::Frame TGIFFrame::ToFileFrame() const {
    gif::Frame f;
    f.left = topLeft_.x;
    f.top = topLeft_.y;
    f.width = item_->width;
    f.height = item_->height;
    f.interlaced = interlaced_;
    f.localColors = localColors_;
    f.map = item_->colorMap;
    f.encoded = item_->encoded;
    f.extensions = extensions_;
    return f;
}

void TGIFFrame::SetTopLeft(TPoint value) {
    if (value == topLeft_) return;
    topLeft_ = value;
    // The screen is enlarged to hold the moved frame but is not shrunk here. A frame 50 wide moved
    // to x = 80 needs a screen at least 130 wide.
    if (owner_) owner_->GrowScreen(value.x + item_->width, value.y + item_->height);
    OwnerChanged();
}

void TGIFFrame::SetTransparentColor(TColor value) {
    if (value == transparentColor_) return;
    transparentColor_ = value;
    // Transparency is stored in a graphic control extension, which exists only in GIF89a, so
    // setting a colour raises the version. Going back to clNone does not lower it again.
    if (value != clNone && owner_) owner_->SetVersion(gv89a);
    OwnerChanged();
}

void TGIFFrame::SetAnimateInterval(unsigned value) {
    if (value == interval_) return;
    interval_ = std::min(value, 65535u);
    if (value != 0 && owner_) owner_->SetVersion(gv89a);
    OwnerChanged();
}

void TGIFFrame::SetDisposalMethod(TDisposalMethod value) {
    if (value == disposal_) return;
    disposal_ = value;
    if (value != dmUndefined && owner_) owner_->SetVersion(gv89a);
    OwnerChanged();
}

// Returns the lines of the last comment extension and adds an empty one when there is none, so
// even a read can add an extension; UpdateExtensions removes those left empty. The reference
// points into extensions_ and must not be kept across changes to that list.
std::vector<std::string>& TGIFFrame::Comment() {
    for (auto it = extensions_.rbegin(); it != extensions_.rend(); ++it)
        if (it->kind == gif::Comment) return it->lines;
    TExtension comment;
    comment.kind = gif::Comment;
    extensions_.push_back(comment);
    return extensions_.back().lines;
}

void TGIFFrame::SetComment(const std::vector<std::string>& lines) { Comment() = lines; }

// Builds a complete bitmap file in memory: headers, colour table, then the pixels that gif::Decode
// writes straight into the buffer. Bitmap loads the result into bitmap_.
std::vector<std::uint8_t> TGIFFrame::SaveToBitmapStream() {
    const int b = item_->bitsPerPixel;
    // A bitmap has no 2, 3, 5, 6 or 7 bit formats, so the depth is rounded up to the next of 1, 4
    // or 8. Three bits per pixel become 4, with 16 colour entries; zero or more than 8 is refused.
    const int bitCount = b == 1 ? 1 : (b >= 2 && b <= 4) ? 4 : (b >= 5 && b <= 8) ? 8 : 0;
    if (bitCount == 0) Fail(gif::kWrongColorCount);
    const std::int64_t width = item_->width, height = item_->height;
    // Checked in 64-bit arithmetic and before the buffer is allocated, so a huge size in the
    // header cannot overflow the product or demand the memory.
    if (width * height > gif::kMaxGifPixels) Fail(gif::kTooLarge);
    const std::int64_t imageSize = gif::RowStride(width, bitCount) * height;
    const int entries = 1 << bitCount;
    std::vector<std::uint8_t> out = fw::detail::BmpHeaders(static_cast<int>(width), static_cast<int>(height), bitCount, entries);
    const TGIFColorTable& map = item_->colorMap;
    for (int i = 0; i < entries; ++i) {
        // The GIF table holds red, green, blue, while a bitmap wants blue, green, red and a fourth
        // byte. Entries past the table are filled with grey: 5 colours at 3 bits per pixel give 16
        // entries, of which 11 are filler.
        if (i < map.count) {
            out.push_back(map.rgb[3 * i + 2]);
            out.push_back(map.rgb[3 * i + 1]);
            out.push_back(map.rgb[3 * i]);
            out.push_back(0);
        } else {
            out.insert(out.end(), {128, 128, 128, 128});
        }
    }
    const std::size_t pixelsAt = out.size();
    out.resize(pixelsAt + static_cast<std::size_t>(imageSize), 0);
    if (width > 0 && height > 0) {
        // The target points into out, so the vector must have its final size before this line and
        // must not grow while decoding runs.
        gif::DecodeTarget target{static_cast<int>(width), static_cast<int>(height), bitCount, out.data() + pixelsAt};
        bool corrupted = false;
        Guard([&] {
            gif::Decode(item_->encoded, target, interlaced_, GIFLoadCorrupted, b, corrupted,
                        owner_ ? owner_->ProgressCallback() : gif::Progress{});
        });
        // The flag is kept once set: a later decoding without trouble does not clear it.
        corrupted_ = corrupted_ || corrupted;
    }
    return out;
}

// Decodes on first use and keeps the result until it is freed. The frame owns the returned bitmap,
// which is empty when there is neither a picture nor encoded data.
TBitmap* TGIFFrame::Bitmap() {
    if (bitmap_ && !bitmap_->Empty()) return bitmap_.get();
    if (!bitmap_) NewBitmap();  // a freed picture is decoded into the same bitmap
    if (!item_->encoded.empty()) {
        // Room is made before the new pixels are allocated. This frame is passed as the one to
        // keep, so it is not itself chosen for freeing.
        if (owner_) owner_->MakeRoomToDecode(this, std::int64_t{item_->width} * item_->height);
        const std::vector<std::uint8_t> bmp = SaveToBitmapStream();
        bitmap_->LoadFromBytes(bmp);
    }
    return bitmap_.get();
}

// Counts the pixels that can be given up and decoded again later. A frame without encoded data
// reports 0, because its bitmap is the sole copy of the picture and must not be freed.
std::int64_t TGIFFrame::RedecodablePixels() const {
    if (!bitmap_ || bitmap_->Empty() || item_->encoded.empty()) return 0;
    return std::int64_t{bitmap_->Width()} * bitmap_->Height();
}

// A frame's size is known without decoding it: the decoded picture has its data's size.
int TGIFFrame::Width() {
    if (bitmap_ && !bitmap_->Empty()) return bitmap_->Width();
    return item_->encoded.empty() ? 0 : item_->width;
}

int TGIFFrame::Height() {
    if (bitmap_ && !bitmap_->Empty()) return bitmap_->Height();
    return item_->encoded.empty() ? 0 : item_->height;
}

int TGIFFrame::ColorCount() {
    if (item_->colorMap.count) return item_->colorMap.count;
    if (bitmap_) return PaletteEntries(bitmap_.get());
    return 0;
}

// The bitmap's own transparency settings are saved, replaced by the frame's colour for this one
// drawing, and put back. Without that, the caller's bitmap from Bitmap would change just by being
// drawn.
void TGIFFrame::Draw(TCanvas* Canvas, const TRect& Rect, bool Transparent) {
    TBitmap* bitmap = Bitmap();
    if (bitmap->Empty()) return;
    const bool keyed = Transparent && transparentColor_ != clNone;
    const bool wasTransparent = bitmap->Transparent();
    const TColor wasColor = bitmap->TransparentColor();
    const TTransparentMode wasMode = bitmap->TransparentMode();
    if (keyed) {
        bitmap->SetTransparentColor(transparentColor_);
        bitmap->SetTransparent(true);
    }
    Canvas->StretchDraw(Rect, bitmap);
    if (keyed) {
        bitmap->SetTransparent(wasTransparent);
        // An automatic colour is restored through the mode; putting wasColor back instead would
        // pin the bitmap to a fixed colour.
        if (wasMode == tmAuto) bitmap->SetTransparentMode(tmAuto);
        else bitmap->SetTransparentColor(wasColor);
    }
}

// Replaces the frame's item with data encoded from a bitmap file and then fits the frame into its
// owner's colour table and screen. Accepted are 1, 4 and 8 bit files with a 40-byte info header
// and a positive height, that is, rows stored bottom up.
void TGIFFrame::EncodeBitmapStream(const std::vector<std::uint8_t>& bmp) {
    // The bitmap file comes from our own writers; its layout is still checked.
    if (bmp.size() < 54) Fail(gif::kEncodingError);
    const std::span<const std::uint8_t> d(bmp);
    const std::uint32_t headerSize = U32(d, 14);
    const auto width = static_cast<std::int32_t>(U32(d, 18));
    const auto height = static_cast<std::int32_t>(U32(d, 22));
    const int bitCount = d[28] | d[29] << 8;
    const std::uint32_t offBits = U32(d, 10);
    const int colors = bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
    if (colors == 0 || headerSize != 40 || width <= 0 || height <= 0) Fail(gif::kEncodingError);
    const std::int64_t imageSize = gif::RowStride(width, bitCount) * height;
    // The colour table starts at 54, after the 14-byte file header and the 40-byte info header.
    // With 256 colours the file needs at least 54 + 1024 = 1078 bytes. The sums are 64-bit, so a
    // large pixel offset cannot wrap round and pass the test.
    if (54 + 4ll * colors > static_cast<std::int64_t>(bmp.size()) ||
        offBits + imageSize > static_cast<std::int64_t>(bmp.size()))
        Fail(gif::kEncodingError);
    interlaced_ = false;
    item_ = std::make_shared<TGIFItem>();
    TGIFColorTable& map = item_->colorMap;
    map.count = colors;
    for (int i = 0; i < colors; ++i) {
        map.rgb[3 * i] = d[54 + 4 * i + 2];
        map.rgb[3 * i + 1] = d[54 + 4 * i + 1];
        map.rgb[3 * i + 2] = d[54 + 4 * i];
    }
    item_->encoded = Guard([&] {
        return gif::Encode(width, height, bitCount, false, bmp.data() + offBits,
                           owner_ ? owner_->ProgressCallback() : gif::Progress{});
    });
    item_->bitsPerPixel = gif::BitsForColorCount(map.count);
    item_->width = width;
    item_->height = height;
    if (owner_) {
        // The first encoded frame supplies the global colour table when the image has none; with
        // one already present, the frame keeps its own table as local colours. UniqueImage comes
        // before the write because Data may be shared with another image.
        if (owner_->GlobalColorCount() == 0) {
            owner_->UniqueImage();
            owner_->Data().colorMap = map;
            owner_->Data().bitsPerPixel = item_->bitsPerPixel;
            localColors_ = false;
        } else {
            localColors_ = true;
        }
        owner_->GrowScreen(topLeft_.x + width, topLeft_.y + height);
    }
}

// Bitmaps of 1, 4 or 8 bits are encoded with the palette they have. Deeper ones are first reduced
// to 8 bits, with the grey mapping if the frame is already marked grey. If that conversion yields
// no bytes, the bitmap's own file is tried, and EncodeBitmapStream refuses it if its depth is
// unsuitable.
void TGIFFrame::EncodeRasterData() {
    if (!bitmap_ || bitmap_->Empty()) Fail(gif::kNoDataToWrite);
    const TPixelFormat format = GetBitmapPixelFormat(bitmap_.get());
    std::vector<std::uint8_t> bmp;
    if (format == pf1bit || format == pf4bit || format == pf8bit) {
        bmp = bitmap_->SaveToBytes();
    } else {
        const TMappingMethod method = grayscale_ ? mmGrayscale : DefaultMappingMethod;
        auto stream = BitmapToMemoryStream(bitmap_.get(), pf8bit, method);
        if (method == mmGrayscale) grayscale_ = true;
        bmp.assign(static_cast<const std::uint8_t*>(stream->Memory()),
                   static_cast<const std::uint8_t*>(stream->Memory()) + stream->Size());
        if (bmp.empty()) bmp = bitmap_->SaveToBytes();
    }
    EncodeBitmapStream(bmp);
}

// Writes interval, transparent colour and disposal into the last graphic control extension, adding
// one if a value needs it. The colour table must be in place first, since transparency is stored
// as an index into it.
void TGIFFrame::UpdateExtensions() {
    TExtension* control = nullptr;
    for (auto it = extensions_.rbegin(); it != extensions_.rend() && !control; ++it)
        if (it->kind == gif::GraphicControl) control = &*it;
    if (!control && (interval_ != 0 || transparentColor_ != clNone || disposal_ != dmUndefined)) {
        TExtension e;
        e.kind = gif::GraphicControl;
        e.record[1] = 4;
        extensions_.push_back(e);
        control = &extensions_.back();
    }
    if (control) {
        // The file counts in hundredths of a second, low byte first. An interval of 3000 becomes
        // 300, stored as 44 and 1, since 44 + 1 * 256 = 300; intervals below 10 become 0.
        const unsigned delay = interval_ / 10;
        control->record[3] = static_cast<std::uint8_t>(delay);
        control->record[4] = static_cast<std::uint8_t>(delay >> 8);
        std::uint8_t packed = control->record[2];
        const int index = item_->colorMap.IndexOf(FromColor(transparentColor_));
        if (index >= 0) {
            control->record[5] = static_cast<std::uint8_t>(index);
            packed |= 1;
        } else {
            packed &= static_cast<std::uint8_t>(~1);
        }
        // Bits 2 to 4 hold the disposal method and bit 0 the transparency flag; the other bits
        // keep what was loaded. Method 2 on a packed value of 1 gives 1 | 2 << 2 = 9.
        packed = static_cast<std::uint8_t>((packed & ~0x1C) | ((disposal_ & 7) << 2));
        control->record[2] = packed;
    }
    // Erasing can move the remaining elements, so control must not be used after this line. The
    // version is tested afterwards, so a frame whose extensions were just empty comments does not
    // raise it.
    std::erase_if(extensions_, [](const TExtension& e) { return e.kind == gif::Comment && e.lines.empty(); });
    if (!extensions_.empty() && owner_) owner_->SetVersion(gv89a);
}

// With encoded data and a colour table, greying the table is enough: the pixel indices stay as
// they are and the picture is decoded again. Otherwise the bitmap itself is converted, and encoded
// at once if ForceEncoding is set.
void TGIFFrame::GrayscaleImage(bool ForceEncoding) {
    if (grayscale_ || (!bitmap_ && item_->encoded.empty())) return;
    if (!item_->encoded.empty() && item_->colorMap.count > 0) {
        bitmap_.reset();
        // The index is looked up before GreyMap changes the table, since afterwards the old colour
        // may be gone or several entries may share one grey. The index stays valid and gives the
        // new transparent colour.
        const int index = item_->colorMap.IndexOf(FromColor(transparentColor_));
        UniqueItem();  // frames sharing the data keep their colours
        GreyMap(item_->colorMap);
        transparentColor_ = index >= 0 ? static_cast<TColor>(item_->colorMap.Color(index)) : clNone;
        grayscale_ = true;
        Bitmap();
        return;
    }
    auto stream = BitmapToMemoryStream(bitmap_.get(), pf8bit, mmGrayscale);
    const std::vector<std::uint8_t> bmp(static_cast<const std::uint8_t*>(stream->Memory()),
                                        static_cast<const std::uint8_t*>(stream->Memory()) + stream->Size());
    item_ = std::make_shared<TGIFItem>();
    if (ForceEncoding) EncodeBitmapStream(bmp);
    grayscale_ = true;
    if (transparentColor_ != clNone) transparentColor_ = GreyOf(transparentColor_);
    bitmap_->LoadFromBytes(bmp);
}

// The order of the tests matters: a TGIFImage is also a TGraphic and must be caught first, so that
// its frame data is taken over and not just its picture. Null empties the frame. Sources of
// unknown type go to the base class.
void TGIFFrame::Assign(TPersistent* Source) {
    if (!Source) {
        NewImage();
        bitmap_.reset();
    } else if (auto* frame = dynamic_cast<TGIFFrame*>(Source)) {
        if (frame == this) return;
        // The encoded data is shared, not copied, and UniqueItem separates it before a change in
        // place. The bitmap, in contrast, gets an object of its own below.
        item_ = frame->item_;
        // A frame from another image cannot count on this image's global table holding its
        // colours, so it is marked as having local ones.
        localColors_ = frame->owner_ == owner_ ? frame->localColors_ : true;
        topLeft_ = frame->topLeft_;
        interlaced_ = frame->interlaced_;
        if (frame->bitmap_) {
            NewBitmap();
            bitmap_->Assign(frame->bitmap_.get());
        } else {
            bitmap_.reset();
        }
        transparentColor_ = frame->transparentColor_;
        interval_ = frame->interval_;
        disposal_ = frame->disposal_;
        grayscale_ = frame->grayscale_;
        corrupted_ = frame->corrupted_;
        extensions_ = frame->extensions_;
    } else if (auto* image = dynamic_cast<TGIFImage*>(Source)) {
        if (image->Count() == 0) Assign(nullptr);
        else Assign(image->Frames(std::max(image->FrameIndex(), 0)));
        return;
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        if (graphic->Empty()) {
            Assign(nullptr);
            return;
        }
        NewImage();
        NewBitmap();
        try {
            bitmap_->Assign(graphic);
        } catch (const Exception&) {
            // A graphic the bitmap cannot take over directly is painted onto it instead. The brush
            // colour serves as the background and, further down, as the transparent colour when
            // the graphic is transparent but not a TBitmap.
            bitmap_->Canvas()->Brush()->SetColor(static_cast<TColor>(0xFF00FF));
            bitmap_->SetSize(graphic->Width(), graphic->Height());
            bitmap_->Canvas()->Draw(0, 0, graphic);
        }
        if (graphic->Transparent()) {
            if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) transparentColor_ = bitmap->TransparentColor();
            else transparentColor_ = bitmap_->Canvas()->Brush()->Color();
        }
        // The item has no encoded data yet, but SetTopLeft reads its size to grow the screen.
        item_->width = bitmap_->Width();
        item_->height = bitmap_->Height();
    } else {
        TPersistent::Assign(Source);
        return;
    }
    if (owner_) owner_->UpdateScreenSize();
}

// Frames and images take over the whole frame through their own Assign. Other graphics get the
// decoded picture, and a TBitmap also receives the transparent colour.
void TGIFFrame::AssignTo(TPersistent* Dest) {
    if (dynamic_cast<TGIFFrame*>(Dest) || dynamic_cast<TGIFImage*>(Dest)) {
        Dest->Assign(this);
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Dest)) {
        graphic->Assign(Bitmap());
        if (auto* bitmap = dynamic_cast<TBitmap*>(graphic); bitmap && transparentColor_ != clNone) {
            bitmap->SetTransparentColor(transparentColor_);
            bitmap->SetTransparent(true);
        }
    } else {
        TPersistent::AssignTo(Dest);
    }
}
