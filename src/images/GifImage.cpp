#include "images/GifImage.h"

#include <algorithm>
#include <cstring>

#include <QImage>

#include "platform/framework/Clipboard.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/graphics/Picture.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/Streams.h"
#include "images/AnimatedCursor.h"
#include "images/BitmapUtils.h"
#include "images/UxGraph.h"

bool GIFLoadCorrupted = true;

namespace gif = ux::gif;

namespace {

// Runs f and turns the codec's errors into the picture's error.
template <class F>
auto Guard(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const gif::GifError& e) {
        throw EInvalidGraphicOperation(e.what());
    }
}

[[noreturn]] void Fail(const char* text) { throw EInvalidGraphicOperation(text); }

TGIFVersion VersionOf(gif::Version v) {
    return v == gif::Version::V87a ? gv87a : v == gif::Version::V89a ? gv89a : gvUnknown;
}
gif::Version FileVersion(TGIFVersion v) {
    return v == gv87a ? gif::Version::V87a : v == gv89a ? gif::Version::V89a : gif::Version::Unknown;
}

TColor ToColor(std::uint32_t c) { return c == gif::kNoColor ? clNone : static_cast<TColor>(c); }
std::uint32_t RgbOf(TColor c) { return static_cast<std::uint32_t>(ColorToRGB(c)) & 0x00FFFFFFu; }
std::uint32_t FromColor(TColor c) { return c == clNone ? gif::kNoColor : RgbOf(c); }

TColor GreyOf(TColor color) {
    const std::uint32_t rgb = RgbOf(color);
    const std::uint32_t y = (77 * (rgb & 255) + 150 * ((rgb >> 8) & 255) + 29 * ((rgb >> 16) & 255)) >> 8;
    return static_cast<TColor>(y | y << 8 | y << 16);
}

void GreyMap(TGIFColorTable& map) {
    for (int i = 0; i < map.count; ++i) {
        const TColor grey = GreyOf(static_cast<TColor>(map.Color(i)));
        std::fill_n(map.rgb.begin() + 3 * i, 3, static_cast<std::uint8_t>(grey & 255));
    }
}

std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

}  // namespace

AnsiString GIFVersionName(TGIFVersion Version) { return gif::VersionName(FileVersion(Version)); }

UINT CF_GIF() {
    static const UINT format = RegisterClipboardFormat("GIF Image");
    return format;
}

void RegisterGifImage() {
    TPicture::RegisterFileFormat<TGIFImage>("gif", gif::kFileDescription);
    (void)CF_GIF();
}

// --- TGIFFrame ---------------------------------------------------------------------------

TGIFFrame::TGIFFrame(TGIFImage* AOwner) : owner_(AOwner) { NewImage(); }
TGIFFrame::~TGIFFrame() = default;

void TGIFFrame::NewImage() {
    item_ = std::make_shared<TGIFItem>();
    grayscale_ = corrupted_ = interlaced_ = localColors_ = false;
    transparentColor_ = clNone;
    topLeft_ = TPoint{0, 0};
    interval_ = 0;
    disposal_ = dmUndefined;
}

void TGIFFrame::NewBitmap() { bitmap_ = std::make_unique<TBitmap>(); }

void TGIFFrame::UniqueItem() {
    if (item_.use_count() > 1) item_ = std::make_shared<TGIFItem>(*item_);
}

void TGIFFrame::OwnerChanged() {
    if (owner_) owner_->Changed();
}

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
    if (owner_) owner_->GrowScreen(value.x + item_->width, value.y + item_->height);
    OwnerChanged();
}

void TGIFFrame::SetTransparentColor(TColor value) {
    if (value == transparentColor_) return;
    transparentColor_ = value;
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

std::vector<std::string>& TGIFFrame::Comment() {
    for (auto it = extensions_.rbegin(); it != extensions_.rend(); ++it)
        if (it->kind == gif::Comment) return it->lines;
    TExtension comment;
    comment.kind = gif::Comment;
    extensions_.push_back(comment);
    return extensions_.back().lines;
}

void TGIFFrame::SetComment(const std::vector<std::string>& lines) { Comment() = lines; }

std::vector<std::uint8_t> TGIFFrame::SaveToBitmapStream() {
    const int b = item_->bitsPerPixel;
    const int bitCount = b == 1 ? 1 : (b >= 2 && b <= 4) ? 4 : (b >= 5 && b <= 8) ? 8 : 0;
    if (bitCount == 0) Fail(gif::kWrongColorCount);
    const std::int64_t width = item_->width, height = item_->height;
    if (width * height > gif::kMaxGifPixels) Fail(gif::kTooLarge);
    const std::int64_t imageSize = gif::RowStride(width, bitCount) * height;
    const int entries = 1 << bitCount;
    std::vector<std::uint8_t> out = fw::detail::BmpHeaders(static_cast<int>(width), static_cast<int>(height), bitCount, entries);
    const TGIFColorTable& map = item_->colorMap;
    for (int i = 0; i < entries; ++i) {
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
        gif::DecodeTarget target{static_cast<int>(width), static_cast<int>(height), bitCount, out.data() + pixelsAt};
        bool corrupted = false;
        Guard([&] {
            gif::Decode(item_->encoded, target, interlaced_, GIFLoadCorrupted, b, corrupted,
                        owner_ ? owner_->ProgressCallback() : gif::Progress{});
        });
        corrupted_ = corrupted_ || corrupted;
    }
    return out;
}

TBitmap* TGIFFrame::Bitmap() {
    if (bitmap_ && !bitmap_->Empty()) return bitmap_.get();
    if (!bitmap_) NewBitmap();  // a freed picture is decoded into the same bitmap
    if (!item_->encoded.empty()) {
        if (owner_) owner_->MakeRoomToDecode(this, std::int64_t{item_->width} * item_->height);
        const std::vector<std::uint8_t> bmp = SaveToBitmapStream();
        bitmap_->LoadFromBytes(bmp);
    }
    return bitmap_.get();
}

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
        if (wasMode == tmAuto) bitmap->SetTransparentMode(tmAuto);
        else bitmap->SetTransparentColor(wasColor);
    }
}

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
        packed = static_cast<std::uint8_t>((packed & ~0x1C) | ((disposal_ & 7) << 2));
        control->record[2] = packed;
    }
    std::erase_if(extensions_, [](const TExtension& e) { return e.kind == gif::Comment && e.lines.empty(); });
    if (!extensions_.empty() && owner_) owner_->SetVersion(gv89a);
}

void TGIFFrame::GrayscaleImage(bool ForceEncoding) {
    if (grayscale_ || (!bitmap_ && item_->encoded.empty())) return;
    if (!item_->encoded.empty() && item_->colorMap.count > 0) {
        bitmap_.reset();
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

void TGIFFrame::Assign(TPersistent* Source) {
    if (!Source) {
        NewImage();
        bitmap_.reset();
    } else if (auto* frame = dynamic_cast<TGIFFrame*>(Source)) {
        if (frame == this) return;
        item_ = frame->item_;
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
            bitmap_->Canvas()->Brush()->SetColor(static_cast<TColor>(0xFF00FF));
            bitmap_->SetSize(graphic->Width(), graphic->Height());
            bitmap_->Canvas()->Draw(0, 0, graphic);
        }
        if (graphic->Transparent()) {
            if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) transparentColor_ = bitmap->TransparentColor();
            else transparentColor_ = bitmap_->Canvas()->Brush()->Color();
        }
        item_->width = bitmap_->Width();
        item_->height = bitmap_->Height();
    } else {
        TPersistent::Assign(Source);
        return;
    }
    if (owner_) owner_->UpdateScreenSize();
}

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

// --- TGIFImage ---------------------------------------------------------------------------

TGIFImage::TGIFImage() {
    NewImage();
    TGraphic::SetTransparent(true);
}

TGIFImage::~TGIFImage() {
    OnChange = nullptr;
    frames_.clear();
}

void TGIFImage::NewImage() {
    data_ = std::make_shared<TGIFData>();
    frames_.clear();
    version_ = gvUnknown;
    frameIndex_ = -1;
    background_ = clNone;
    looping_ = false;
    corrupted_ = false;
    repeatCount_ = 1;
}

void TGIFImage::Clear() { Assign(nullptr); }

void TGIFImage::UniqueImage() {
    if (!data_) {
        NewImage();
        return;
    }
    if (data_.use_count() > 1) data_ = std::make_shared<TGIFData>(*data_);
}

void TGIFImage::GrowScreen(int right, int bottom) {
    screenWidth_ = std::clamp(std::max(screenWidth_, right), 0, 65535);
    screenHeight_ = std::clamp(std::max(screenHeight_, bottom), 0, 65535);
}

void TGIFImage::MakeRoomToDecode(const TGIFFrame* keep, std::int64_t pixels) {
    std::int64_t held = 0;
    for (const auto& frame : frames_)
        if (frame.get() != keep) held += frame->RedecodablePixels();
    for (const auto& frame : frames_) {
        if (held + pixels <= kMaxDecodedGifPixels) return;
        const std::int64_t freed = frame.get() == keep ? 0 : frame->RedecodablePixels();
        if (freed == 0) continue;
        frame->bitmap_->Assign(nullptr);
        held -= freed;
    }
}

void TGIFImage::SetFrameIndex(int value) {
    value = std::clamp(value, -1, Count() - 1);
    if (value == frameIndex_) return;
    frameIndex_ = value;
    Changed();
}

void TGIFImage::SetBackgroundColor(TColor value) {
    if (value == background_) return;
    background_ = value;
    Changed();
}

void TGIFImage::SetLooping(bool value) {
    if (value == looping_) return;
    looping_ = value;
    Changed();
}

void TGIFImage::SetRepeatCount(int value) {
    value = std::clamp(value, 0, 30000);
    if (value == repeatCount_) return;
    repeatCount_ = value;
    Changed();
}

void TGIFImage::SetComment(const std::vector<std::string>& value) {
    UniqueImage();
    data_->comment = value;
}

bool TGIFImage::Corrupted() const {
    return corrupted_ || std::any_of(frames_.begin(), frames_.end(), [](const auto& f) { return f->Corrupted(); });
}

TColor TGIFImage::TransparentColor() const {
    if (frames_.empty() || frameIndex_ < 0) return clNone;
    return frames_[static_cast<std::size_t>(frameIndex_)]->TransparentColor();
}

TBitmap* TGIFImage::Bitmap() {
    if (frames_.empty()) {
        TBitmap empty;
        AddFrame(&empty);
        return frames_[0]->Bitmap();
    }
    if (frameIndex_ >= 0 && frameIndex_ < Count()) return frames_[static_cast<std::size_t>(frameIndex_)]->Bitmap();
    return frames_[0]->Bitmap();
}

TPixelFormat TGIFImage::PixelFormat() {
    const auto formatOf = [](int colors) {
        return colors < 3 ? pf1bit : colors < 17 ? pf4bit : colors > 256 ? pf24bit : pf8bit;
    };
    if (Empty()) return pfDevice;
    TPixelFormat result = formatOf(GlobalColorCount());
    for (const auto& frame : frames_) {
        if (frame->HasEncodedData() && frame->HasLocalColors())
            result = std::max(result, formatOf(frame->ColorMap().count));
        else if (!frame->HasEncodedData() && frame->bitmap_)
            result = std::max(result, GetBitmapPixelFormat(frame->bitmap_.get()));
    }
    return result;
}

bool TGIFImage::Equals(TGraphic* Graphic) const {
    auto* other = dynamic_cast<TGIFImage*>(Graphic);
    return other && other->data_ == data_;
}

bool TGIFImage::Empty() const {
    if (frames_.empty()) return true;
    const TGIFFrame& frame = *frames_[static_cast<std::size_t>(std::max(frameIndex_, 0))];
    if (frame.bitmap_) return false;
    return frame.item_->encoded.empty();
}

int TGIFImage::Width() const {
    if (Empty() || frameIndex_ < 0 || frameIndex_ >= Count()) return 0;
    return frames_[static_cast<std::size_t>(frameIndex_)]->Width();
}

int TGIFImage::Height() const {
    if (Empty() || frameIndex_ < 0 || frameIndex_ >= Count()) return 0;
    return frames_[static_cast<std::size_t>(frameIndex_)]->Height();
}

void TGIFImage::SetWidth(int) { Fail(gif::kCannotResize); }
void TGIFImage::SetHeight(int) { Fail(gif::kCannotResize); }

bool TGIFImage::Transparent() const {
    return TGraphic::Transparent() &&
           std::any_of(frames_.begin(), frames_.end(), [](const auto& f) { return f->TransparentColor() != clNone; });
}

void TGIFImage::Draw(TCanvas* canvas, const TRect& rect) {
    if (frameIndex_ < 0 || frameIndex_ >= Count()) return;
    frames_[static_cast<std::size_t>(frameIndex_)]->Draw(canvas, rect, Transparent());
}

int TGIFImage::AddFrame(TGraphic* Value) {
    frames_.push_back(std::make_unique<TGIFFrame>(this));
    frameIndex_ = Count() - 1;
    try {
        frames_.back()->Assign(Value);
    } catch (...) {
        frames_.pop_back();
        frameIndex_ = Count() - 1;
        throw;
    }
    if (version_ == gvUnknown) version_ = gv87a;
    if (Count() > 1) version_ = gv89a;
    return frameIndex_;
}

void TGIFImage::DeleteFrame(int Index) {
    frames_.erase(frames_.begin() + Index);
    UpdateScreenSize();
    if (frameIndex_ >= Count()) frameIndex_ = Count() - 1;
    Changed();
}

void TGIFImage::MoveFrame(int CurIndex, int NewIndex) {
    auto frame = std::move(frames_.at(static_cast<std::size_t>(CurIndex)));
    frames_.erase(frames_.begin() + CurIndex);
    frames_.insert(frames_.begin() + std::clamp(NewIndex, 0, Count()), std::move(frame));
    frameIndex_ = std::clamp(NewIndex, 0, Count() - 1);
    Changed();
}

void TGIFImage::UpdateScreenSize() {
    screenWidth_ = screenHeight_ = 0;
    for (const auto& frame : frames_) {
        const int w = frame->bitmap_ ? frame->bitmap_->Width() : frame->item_->width;
        const int h = frame->bitmap_ ? frame->bitmap_->Height() : frame->item_->height;
        GrowScreen(frame->TopLeft().x + w, frame->TopLeft().y + h);
    }
}

void TGIFImage::DecodeAllFrames() {
    for (int i = 0; i < Count(); ++i) {
        try {
            frames_[static_cast<std::size_t>(i)]->Bitmap();
        } catch (const EAbort&) {
            frames_.erase(frames_.begin() + i, frames_.end());
            corrupted_ = true;
            frameIndex_ = std::min(frameIndex_, Count() - 1);
            return;
        }
    }
}

void TGIFImage::EncodeFrames(bool ReplaceBitmaps) {
    for (auto& frame : frames_) {
        if (frame->HasEncodedData()) continue;
        frame->EncodeRasterData();
        if (ReplaceBitmaps && frame->bitmap_ && frame->bitmap_->Palette().empty()) {
            frame->bitmap_.reset();
            frame->Bitmap();
        }
    }
    for (auto& frame : frames_) frame->UpdateExtensions();
}

void TGIFImage::Grayscale(bool ForceEncoding) {
    if (frames_.empty()) Fail(gif::kNoDataToWrite);
    for (auto& frame : frames_) frame->GrayscaleImage(ForceEncoding);
    if (background_ != clNone) {
        if (GlobalColorCount() == 0) {
            background_ = GreyOf(background_);
        } else {
            UniqueImage();
            const int index = data_->colorMap.IndexOf(FromColor(background_));
            GreyMap(data_->colorMap);
            background_ = index >= 0 ? static_cast<TColor>(data_->colorMap.Color(index)) : GreyOf(background_);
        }
    }
    Changed();
}

void TGIFImage::DoProgress(TProgressStage Stage, int Percent, const AnsiString& Msg) {
    if (OnProgress) OnProgress(this, Stage, Percent, Msg);
}

gif::Progress TGIFImage::ProgressCallback() {
    if (!OnProgress) return {};
    return [this](gif::ProgressStage stage, int percent, const std::string& message) {
        DoProgress(static_cast<TProgressStage>(stage), percent, AnsiString(message));
    };
}

void TGIFImage::ReadBytes(std::span<const std::uint8_t> data, bool decodeFirst) {
    NewImage();
    gif::File file;
    std::exception_ptr failure;
    try {
        gif::Read(data, file, GIFLoadCorrupted);
    } catch (const gif::GifError& e) {
        failure = std::make_exception_ptr(EInvalidGraphicOperation(e.what()));
    }
    // What was read before an error stays.
    version_ = VersionOf(file.version);
    screenWidth_ = file.screenWidth;
    screenHeight_ = file.screenHeight;
    data_->aspectRatio = file.aspectRatio;
    data_->bitsPerPixel = file.bitsPerPixel;
    data_->colorResolution = file.colorResolution;
    data_->colorMap = file.global;
    data_->comment = std::move(file.comment);
    background_ = ToColor(file.background);
    looping_ = file.looping;
    repeatCount_ = file.looping ? file.repeatCount : 1;
    for (gif::Frame& f : file.frames) {
        frames_.push_back(std::make_unique<TGIFFrame>(this));
        frames_.back()->LoadFrom(std::move(f));
    }
    if (!frames_.empty()) {
        frameIndex_ = 0;
        if (decodeFirst && !failure) {
            try {
                frames_[0]->Bitmap();
            } catch (...) {
                frames_.erase(frames_.begin());
                frameIndex_ = Count() - 1 >= 0 ? 0 : -1;
                throw;
            }
        }
    }
    SetModified(true);
    Changed();
    if (failure) std::rethrow_exception(failure);
}

std::size_t TGIFImage::LoadFromBytes(std::span<const std::uint8_t> data) {
    ReadBytes(data, true);
    return data.size();
}

void TGIFImage::LoadFromStream(TStream* Stream) {
    if (Stream->Size() - Stream->Position() <= 0) {
        NewImage();
        Changed();
        return;
    }
    TGraphic::LoadFromStream(Stream);
}

void TGIFImage::LoadFromResourceName(HINSTANCE Instance, const AnsiString& ResName, const char* ResType) {
    TResourceStream stream(Instance, ResName, ResType);
    LoadFromStream(&stream);
}

void TGIFImage::LoadFromResourceID(HINSTANCE Instance, int ResID, const char* ResType) {
    TResourceStream stream(Instance, ResID, ResType);
    LoadFromStream(&stream);
}

std::vector<std::uint8_t> TGIFImage::WriteBytes() const {
    auto* self = const_cast<TGIFImage*>(this);
    if (frames_.empty()) Fail(gif::kNoDataToWrite);
    self->EncodeFrames(false);
    TGIFVersion version = version_;
    if (!data_->comment.empty()) version = gv89a;
    self->version_ = version;
    gif::File file;
    file.version = FileVersion(version);
    self->UpdateScreenSize();
    file.screenWidth = screenWidth_;
    file.screenHeight = screenHeight_;
    file.aspectRatio = data_->aspectRatio;
    file.bitsPerPixel = data_->bitsPerPixel;
    file.colorResolution = data_->colorResolution;
    file.global = data_->colorMap;
    file.background = FromColor(background_);
    file.looping = looping_;
    file.repeatCount = repeatCount_;
    file.comment = data_->comment;
    for (const auto& frame : frames_) file.frames.push_back(frame->ToFileFrame());
    return Guard([&] { return gif::Write(file); });
}

std::vector<std::uint8_t> TGIFImage::SaveToBytes() const { return WriteBytes(); }

void TGIFImage::ReadData(TStream* Stream) {
    std::uint32_t length = 0;
    Stream->ReadBuffer(&length, 4);
    const std::int64_t available = Stream->Size() - Stream->Position();
    if (length > available) Fail(gif::kReadError);  // a length beyond the data is refused
    std::vector<std::uint8_t> bytes(length);
    if (length) Stream->ReadBuffer(bytes.data(), static_cast<int>(length));
    ReadBytes(bytes, true);
}

void TGIFImage::WriteData(TStream* Stream) const {
    const std::vector<std::uint8_t> bytes = WriteBytes();
    const auto length = static_cast<std::uint32_t>(bytes.size());
    Stream->WriteBuffer(&length, 4);
    Stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

void TGIFImage::SaveToClipboard() const {
    if (frames_.empty()) return;
    TClipboard* clipboard = Clipboard();
    clipboard->Open();
    try {
        clipboard->Assign(const_cast<TGIFImage*>(this)->frames_[0]->Bitmap());
        const bool allEncoded =
            std::all_of(frames_.begin(), frames_.end(), [](const auto& f) { return f->HasEncodedData(); });
        if (allEncoded) {
            TMemoryStream stream;
            WriteData(&stream);
            clipboard->SetBuffer(CF_GIF(), stream.Memory(), static_cast<int>(stream.Size()));
        }
    } catch (...) {
        clipboard->Close();
        throw;
    }
    clipboard->Close();
}

bool TGIFImage::LoadFromClipboard() {
    TClipboard* clipboard = Clipboard();
    if (clipboard->HasFormat(CF_GIF())) {
        const std::vector<std::uint8_t> bytes = clipboard->GetBuffer(CF_GIF());
        if (bytes.size() < 4) Fail(gif::kReadError);
        const std::uint32_t length = U32(bytes, 0);
        if (length > bytes.size() - 4) Fail(gif::kReadError);
        ReadBytes(std::span<const std::uint8_t>(bytes).subspan(4, length), false);
        if (!frames_.empty() && clipboard->HasFormat(CF_BITMAP)) {
            frameIndex_ = 0;
            frames_[0]->NewBitmap();
            frames_[0]->bitmap_->Assign(clipboard);
        }
        return true;
    }
    if (!clipboard->HasFormat(CF_BITMAP)) return false;
    TBitmap bitmap;
    bitmap.Assign(clipboard);
    Assign(&bitmap);
    return true;
}

void TGIFImage::AssignFromCursor(TAnimatedCursorImage* cursor) {
    NewImage();
    background_ = clWindow;
    for (int i = 0; i < cursor->IconCount(); ++i) {
        AddFrame(cursor->Icons(i));
        frames_.back()->interval_ =
            static_cast<unsigned>(std::clamp<std::int64_t>(std::int64_t{cursor->Frames(i)->Rate()} * 100 / 6, 0, 65535));
    }
    Changed();
}

void TGIFImage::Assign(TPersistent* Source) {
    if (Source == this) return;
    if (!Source) {
        NewImage();
        Changed();
    } else if (auto* image = dynamic_cast<TGIFImage*>(Source)) {
        data_ = image->data_;
        version_ = image->version_;
        background_ = image->background_;
        repeatCount_ = image->repeatCount_;
        looping_ = image->looping_;
        corrupted_ = image->corrupted_;
        frames_.clear();
        for (const auto& source : image->frames_) {
            frames_.push_back(std::make_unique<TGIFFrame>(this));
            frames_.back()->SetBitsPerPixel(source->item_->bitsPerPixel);
            frames_.back()->Assign(source.get());
            frames_.back()->localColors_ = source->localColors_;
        }
        screenWidth_ = image->screenWidth_;
        screenHeight_ = image->screenHeight_;
        frameIndex_ = image->frameIndex_;
        Changed();
    } else if (auto* frame = dynamic_cast<TGIFFrame*>(Source)) {
        NewImage();
        if (TGIFImage* owner = frame->Owner()) *data_ = TGIFData{{}, owner->data_->aspectRatio,
                                                                owner->data_->bitsPerPixel,
                                                                owner->data_->colorResolution, owner->data_->colorMap};
        frames_.push_back(std::make_unique<TGIFFrame>(this));
        frames_.back()->Assign(frame);
        frameIndex_ = 0;
        if (version_ == gvUnknown) version_ = gv87a;
        UpdateScreenSize();
        Changed();
    } else if (auto* cursor = dynamic_cast<TAnimatedCursorImage*>(Source)) {
        AssignFromCursor(cursor);
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        NewImage();
        AddFrame(graphic);
        Changed();
    } else {
        TGraphic::Assign(Source);
    }
}

void TGIFImage::AssignTo(TPersistent* Dest) {
    if (dynamic_cast<TGIFImage*>(Dest)) {
        Dest->Assign(this);
    } else if (!dynamic_cast<TGraphic*>(Dest)) {
        TGraphic::AssignTo(Dest);
    } else if (Empty()) {
        Dest->Assign(nullptr);
    } else if (frameIndex_ < 0) {
        Dest->Assign(Bitmap());
    } else {
        frames_[static_cast<std::size_t>(frameIndex_)]->AssignTo(Dest);
    }
}

namespace {
// ".gif" pictures are TGIFImages from start-up on.
const bool kRegistered = (TPicture::RegisterFileFormat<TGIFImage>("gif", gif::kFileDescription), true);
}  // namespace

void TGIFImage::DefineProperties(TFiler* Filer) {
    TGraphic::DefineProperties(Filer);
    auto* ancestor = dynamic_cast<TGraphic*>(Filer->Ancestor());
    Filer->DefineBinaryProperty(
        "Data", [this](TStream* Stream) { ReadData(Stream); }, [this](TStream* Stream) { WriteData(Stream); },
        ancestor ? !Equals(ancestor) : !Empty());
}
