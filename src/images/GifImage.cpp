// The GIF picture: its frames and the file's header, loading and saving, the
// picture as a bitmap and on the clipboard, and its streamed property.
#include "images/GifImage.h"

#include <algorithm>

#include "platform/framework/Clipboard.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/graphics/Picture.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/Streams.h"
#include "images/AnimatedCursor.h"
#include "images/GifPictureParts.h"
#include "images/UxGraph.h"

// Passed to gif::Read when a file is loaded and to gif::Decode when a frame is decoded, so a
// change also affects frames that are loaded but not yet decoded.
bool GIFLoadCorrupted = true;

using namespace ux::gif::picture;

namespace {

// Anything but the two known versions becomes gvUnknown, which AddFrame replaces with a real
// version.
TGIFVersion VersionOf(gif::Version v) {
    return v == gif::Version::V87a ? gv87a : v == gif::Version::V89a ? gv89a : gvUnknown;
}
gif::Version FileVersion(TGIFVersion v) {
    return v == gv87a ? gif::Version::V87a : v == gv89a ? gif::Version::V89a : gif::Version::Unknown;
}

}  // namespace

AnsiString GIFVersionName(TGIFVersion Version) { return gif::VersionName(FileVersion(Version)); }

// The format is registered on the first call and the number kept. Windows returns the same number
// for the same name in every program, which lets programs exchange the data.
UINT CF_GIF() {
    static const UINT format = RegisterClipboardFormat("GIF Image");
    return format;
}

void RegisterGifImage() {
    TPicture::RegisterFileFormat<TGIFImage>("gif", gif::kFileDescription);
    (void)CF_GIF();
}

// --- TGIFImage ---------------------------------------------------------------------------

TGIFImage::TGIFImage() {
    NewImage();
    // This is just the general switch; Transparent also requires a frame that has a transparent
    // colour.
    TGraphic::SetTransparent(true);
}

TGIFImage::~TGIFImage() {
    // The handler is dropped before the frames go, so nothing done while they are destroyed can
    // call back into an owner that is being torn down.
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

// Assign lets images share data_, so code that changes it calls this first. A block held by this
// image alone is used as it is.
void TGIFImage::UniqueImage() {
    if (!data_) {
        NewImage();
        return;
    }
    if (data_.use_count() > 1) data_ = std::make_shared<TGIFData>(*data_);
}

// Enlarges the screen to reach the given edges and does not shrink it; UpdateScreenSize starts
// again from zero for that. The limit of 65535 is the largest size the file's 16-bit fields can
// hold.
void TGIFImage::GrowScreen(int right, int bottom) {
    screenWidth_ = std::clamp(std::max(screenWidth_, right), 0, 65535);
    screenHeight_ = std::clamp(std::max(screenHeight_, bottom), 0, 65535);
}

// Frees decoded bitmaps, starting with the first frame, until the pixels held plus those wanted
// fit the limit. If the limit were 100, with 90 held and 30 wanted, freeing 15 leaves 105, still
// too much, and freeing another 15 leaves 90 and stops. Frames that cannot be decoded again are
// skipped, so the total may stay above the limit.
void TGIFImage::MakeRoomToDecode(const TGIFFrame* keep, std::int64_t pixels) {
    std::int64_t held = viewerPixels_;
    for (const auto& frame : frames_)
        if (frame.get() != keep) held += frame->RedecodablePixels();
    for (const auto& frame : frames_) {
        if (held + pixels <= kMaxDecodedGifPixels) return;
        const std::int64_t freed = frame.get() == keep ? 0 : frame->RedecodablePixels();
        if (freed == 0) continue;
        // The bitmap is emptied but the object stays, so pointers handed out by Bitmap remain
        // valid and the next decoding fills the same object.
        frame->bitmap_->Assign(nullptr);
        held -= freed;
    }
}

// The viewer's pixels count against the same limit as the frames' bitmaps. A rise frees bitmaps at
// once, with no frame exempt; a fall needs no action.
void TGIFImage::SetViewerPixels(std::int64_t pixels) {
    const bool more = pixels > viewerPixels_;
    viewerPixels_ = pixels;
    if (more) MakeRoomToDecode(nullptr, 0);
}

void TGIFImage::SetFrameIndex(int value) {
    // -1 means that no frame is selected. With no frames the upper bound is -1 too, so the range
    // stays valid and the result is -1.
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
    // Without this the comment would also change in images that share the data.
    UniqueImage();
    data_->comment = value;
}

// Frames may find damage as late as their first decoding, so the answer can turn from false to
// true after loading.
bool TGIFImage::Corrupted() const {
    return corrupted_ || std::any_of(frames_.begin(), frames_.end(), [](const auto& f) { return f->Corrupted(); });
}

TColor TGIFImage::TransparentColor() const {
    if (frames_.empty() || frameIndex_ < 0) return clNone;
    return frames_[static_cast<std::size_t>(frameIndex_)]->TransparentColor();
}

// With no frames, an empty one is added so that the caller gets a bitmap to work on; this changes
// the image. With no frame selected, the first one is used. The bitmap belongs to the frame.
TBitmap* TGIFImage::Bitmap() {
    if (frames_.empty()) {
        TBitmap empty;
        AddFrame(&empty);
        return frames_[0]->Bitmap();
    }
    if (frameIndex_ >= 0 && frameIndex_ < Count()) return frames_[static_cast<std::size_t>(frameIndex_)]->Bitmap();
    return frames_[0]->Bitmap();
}

// Gives the deepest format found among the global table, local tables and bitmaps not yet encoded:
// 2 colours give 1 bit, 16 give 4 bits, 17 to 256 give 8 bits. Taking the maximum relies on
// TPixelFormat listing these formats by rising depth.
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

// Two images are equal when they share one data block, as they do after Assign. Pixels and frames
// are not compared, and equality ends as soon as UniqueImage gives one of them its own copy.
bool TGIFImage::Equals(TGraphic* Graphic) const {
    auto* other = dynamic_cast<TGIFImage*>(Graphic);
    return other && other->data_ == data_;
}

bool TGIFImage::Empty() const {
    if (frames_.empty()) return true;
    // With no frame selected the first one is judged. A frame counts as filled if it has a bitmap
    // object or encoded data, so nothing is decoded to find out.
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

// The size comes from the selected frame, so setting it from outside is refused.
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

// The frame is added and selected before Assign fills it, because Assign recomputes the owner's
// screen size from the frame list. If Assign throws, the frame is taken out again and the last
// remaining one is selected. More than one frame raises the version to 89a.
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

// Index must name an existing frame. The selection keeps its number unless that now lies past the
// end; after the last frame is gone it becomes -1.
void TGIFImage::DeleteFrame(int Index) {
    frames_.erase(frames_.begin() + Index);
    UpdateScreenSize();
    if (frameIndex_ >= Count()) frameIndex_ = Count() - 1;
    Changed();
}

// NewIndex counts in the list with the frame already taken out. Moving A from 0 to 2 in A B C D
// leaves B C D and then gives B C A D, so A ends at index 2. A bad CurIndex throws before anything
// changes, while NewIndex is clamped. The moved frame becomes the selected one.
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

// An EAbort ends the work: the frame being decoded and those after it are dropped, the image is
// marked corrupted and the selection is pulled back into range. Other exceptions pass through with
// the frames kept.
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
        // Encoding may have reduced the colours. A bitmap without a palette is then decoded anew
        // from the encoded data, so that the screen shows what will be saved.
        if (ReplaceBitmaps && frame->bitmap_ && frame->bitmap_->Palette().empty()) {
            frame->bitmap_.reset();
            frame->Bitmap();
        }
    }
    // Runs after the encoding because the index of the transparent colour can be found only once
    // the frame has its colour table.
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
            // The index is taken before the table turns grey, so the background follows its own
            // entry. A colour that is not in the table is converted directly.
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

// Without a handler an empty callback is returned. The other one captures this image, so it must
// not be kept longer than the image lives.
gif::Progress TGIFImage::ProgressCallback() {
    if (!OnProgress) return {};
    return [this](gif::ProgressStage stage, int percent, const std::string& message) {
        DoProgress(static_cast<TProgressStage>(stage), percent, AnsiString(message));
    };
}

// Loads in three steps: parse into a gif::File, copy its fields and frames into this image, then
// decode the first frame if asked. A parsing error is held back until the copying is done and
// rethrown at the end, after Changed has been called.
void TGIFImage::ReadBytes(std::span<const std::uint8_t> data, bool decodeFirst) {
    NewImage();
    gif::File file;
    std::exception_ptr failure;
    try {
        gif::Read(data, file, GIFLoadCorrupted);
    } catch (const gif::GifError& e) {
        // Callers expect a graphics exception, so the parser's own type does not leave this
        // method.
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
                // A first frame that cannot be decoded is removed and the error passed on. The
                // next frame, if there is one, is selected in its place.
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
    // A stream with nothing left to read gives an empty image instead of a read error.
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

// Although const, saving encodes pending frames and updates version and screen size, hence the
// cast. EncodeFrames must come first: it can raise version_ and fill the global colour table, both
// of which are read below.
std::vector<std::uint8_t> TGIFImage::WriteBytes() const {
    auto* self = const_cast<TGIFImage*>(this);
    if (frames_.empty()) Fail(gif::kNoDataToWrite);
    self->EncodeFrames(false);
    TGIFVersion version = version_;
    // Comments are stored in extension blocks, which GIF87a does not have.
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

// Reads what WriteData writes: a four-byte length followed by that many bytes of GIF file.
// Checking the length first keeps a damaged value from causing a huge allocation.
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
        // The GIF format is offered alongside the first frame's bitmap only when the frames are
        // already encoded, so copying does not start an encoding run.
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
        // The buffer has the layout of WriteData, so a length of 100 needs at least 104 bytes. A
        // longer buffer is accepted and the rest ignored.
        if (length > bytes.size() - 4) Fail(gif::kReadError);
        // The first frame is not decoded here, because the clipboard's own bitmap, if present,
        // takes its place below.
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
        // The factor 100 / 6 equals 1000 / 60 and turns sixtieths of a second into milliseconds: a
        // rate of 6 gives 100 and a rate of 10 gives 166. The product is 64-bit so that it cannot
        // overflow before it is clamped.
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
        // The header data is shared until one of the images changes it; the frames are new objects
        // that share just their encoded data.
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
            // The frame's Assign marks it as having local colours because its owner differs. Here
            // the global table comes along too, so the source's flag still holds and is put back.
            frames_.back()->localColors_ = source->localColors_;
        }
        // Set after the loop, because each frame's Assign recomputes this image's screen size and
        // would overwrite the copied values.
        screenWidth_ = image->screenWidth_;
        screenHeight_ = image->screenHeight_;
        frameIndex_ = image->frameIndex_;
        Changed();
    } else if (auto* frame = dynamic_cast<TGIFFrame*>(Source)) {
        NewImage();
        // The frame may rely on its owner's global colours, so that table is copied with the other
        // header values. The owner's comment is left behind.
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
        // Frames exist but none is selected; Bitmap then supplies the first one. A selected frame
        // goes through its own AssignTo, which also passes on its transparent colour.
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
    // The data is stored only if it differs from the inherited picture or, without one, if there
    // is something to store. An image still sharing its ancestor's data block counts as unchanged.
    Filer->DefineBinaryProperty(
        "Data", [this](TStream* Stream) { ReadData(Stream); }, [this](TStream* Stream) { WriteData(Stream); },
        ancestor ? !Equals(ancestor) : !Empty());
}
