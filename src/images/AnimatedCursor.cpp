/*
 * Holds an animated cursor as a list of icon frames and passes them on to icons, bitmaps, icon
 * lists and canvases. Loading runs the file parser, decodes its icon bytes and builds complete new
 * frames in local variables before the object's own state is replaced, so a file that is refused
 * leaves the old cursor in place. Frames own their icons, and copying a cursor gives the copy its
 * own icon objects. Drawing and the conversions to other types read the loaded frames without
 * changing them.
 */
#include "images/AnimatedCursor.h"

#include <algorithm>
#include <map>

#include "platform/graphics/Canvas.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysUtils.h"
#include "images/IconList.h"
#include "images/UxGraph.h"

void TIconFrame::Assign(TPersistent* Source) {
    // A null Source also fails the cast and is left to the base class.
    auto* frame = dynamic_cast<TIconFrame*>(Source);
    if (!frame) {
        TPersistent::Assign(Source);
        return;
    }
    if (frame == this) return;
    if (frame->icon_) {
        if (!icon_) icon_ = std::make_unique<TIcon>();
        icon_->Assign(frame->icon_.get());
    } else {
        icon_.reset();
    }
    isIcon_ = frame->isIcon_;
    hotSpot_ = frame->hotSpot_;
    sequence_ = frame->sequence_;
    rate_ = frame->rate_;
    tagSize_ = frame->tagSize_;
}

TAnimatedCursorImage::~TAnimatedCursorImage() = default;

void TAnimatedCursorImage::NewImage() {
    frames_.clear();
    header_ = ux::ani::Header{};
    title_ = creator_ = "";
    sourceColors_ = 0;
}

int TAnimatedCursorImage::DefaultRate() const {
    // A rate of 10 gives 1000 / 6 = 166. The product is formed in 64 bits, because a large
    // unsigned rate times 100 overflows 32, and then held to the int range.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{header_.defaultRate} * 100 / 6, 0, 2147483647));
}

void TAnimatedCursorImage::LoadFromStream(TStream* Stream) {
    const std::int64_t left = Stream->Size() - Stream->Position();
    if (left <= 0) return;
    // The limit is tested before the buffer is allocated and before the length is narrowed to int
    // for ReadBuffer.
    if (left > kMaxPictureBytes) throw EReadError(SReadError);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(left));
    Stream->ReadBuffer(bytes.data(), static_cast<int>(left));
    ux::ani::Cursor cursor;
    try {
        ux::ani::Read(bytes, cursor);
    } catch (const ux::ani::AniError& e) {
        throw EReadError(e.what());  // the image keeps what it held
    }
    // Each icon of the file is decoded once; the frames that show it get copies, which
    // share its picture.
    std::map<const ux::ani::IconImage*, std::unique_ptr<TIcon>> decoded;
    // For three frames showing icons A, B, A, two pictures are decoded. The address works as a key
    // because cursor keeps the parsed icons alive until the function ends.
    std::vector<std::unique_ptr<TIconFrame>> frames;
    for (ux::ani::Frame& f : cursor.frames) {
        const ux::ani::IconImage& image = *f.icon;
        std::unique_ptr<TIcon>& picture = decoded[&image];
        if (!picture) {
            picture = std::make_unique<TIcon>();
            try {
                picture->LoadFromBytes(image.bytes);
            } catch (const Exception&) {
                // The empty icon stays in the map, so a refused picture is not decoded again for
                // the next frame that shows it.
                picture->Assign(nullptr);  // a picture the icon reader refuses gives no frame
            }
        }
        if (picture->Empty()) continue;
        auto frame = std::make_unique<TIconFrame>(f.sequence, f.rate);
        auto icon = std::make_unique<TIcon>();
        icon->Assign(picture.get());
        frame->isIcon_ = image.isIcon;
        // An icon file carries no hot spot, so its centre is used: (16, 16) for a 32 x 32 icon.
        frame->hotSpot_ = image.isIcon ? TPoint{icon->Width() / 2, icon->Height() / 2} : TPoint{image.hotX, image.hotY};
        frame->tagSize_ = image.chunkSize;
        frame->icon_ = std::move(icon);
        frames.push_back(std::move(frame));
    }
    if (frames.empty()) throw EReadError(SReadError);
    // The old contents are given up only here, after the checks that can refuse the file.
    NewImage();
    header_ = cursor.header;
    // Counted again, since frames whose picture could not be decoded were left out after the
    // parser set it.
    header_.stepCount = static_cast<std::uint32_t>(frames.size());
    title_ = AnsiString(cursor.title);
    creator_ = AnsiString(cursor.creator);
    sourceColors_ = cursor.sourceColors;
    frames_ = std::move(frames);
}

void TAnimatedCursorImage::LoadFromFile(const AnsiString& FileName) {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TAnimatedCursorImage::Draw(TCanvas* Canvas, const TRect& Rect) {
    if (frames_.empty() || !frames_[0]->icon_) return;
    Canvas->Draw(Rect.Left, Rect.Top, frames_[0]->icon_.get());
}

void TAnimatedCursorImage::AssignToBitmap(TBitmap* Bitmap, TColor BackColor, bool DecreaseColors, bool Vertical) {
    TBitmap work;
    if (!frames_.empty() && frames_[0]->icon_) {
        const int w = frames_[0]->icon_->Width(), h = frames_[0]->icon_->Height();
        const int n = IconCount();
        // The first frame sets the cell size: four 32 x 32 frames make a strip of 128 x 32, or 32
        // x 128 when stacked.
        work.SetSize(w * (Vertical ? 1 : n), h * (Vertical ? n : 1));
        work.Canvas()->Brush()->SetColor(BackColor);
        work.Canvas()->FillRect(TRect{0, 0, work.Width(), work.Height()});
        for (int i = 0; i < n; ++i) {
            TIcon* icon = frames_[static_cast<std::size_t>(i)]->icon_.get();
            if (!icon) continue;
            work.Canvas()->Draw(Vertical ? 0 : icon->Width() * i, Vertical ? icon->Height() * i : 0, icon);
        }
        if (DecreaseColors) {
            // The colours are reduced by writing the strip to memory with the smaller palette and
            // reading it back. Two source colours still give 16, while 256 stay 256.
            auto stream = BitmapToMemory(&work, std::max(sourceColors_, 16));
            work.LoadFromStream(stream.get());
        }
    }
    Bitmap->Assign(&work);
}

void TAnimatedCursorImage::Assign(TPersistent* Source) {
    // This test has to come before NewImage, which would otherwise empty the very frames about to
    // be copied.
    if (Source == this) return;
    if (!Source) {
        NewImage();
        return;
    }
    auto* other = dynamic_cast<TAnimatedCursorImage*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    NewImage();
    try {
        header_ = other->header_;
        title_ = other->title_;
        creator_ = other->creator_;
        sourceColors_ = other->sourceColors_;
        for (const auto& source : other->frames_) {
            // The constructor values are placeholders that the frame's Assign overwrites.
            auto frame = std::make_unique<TIconFrame>(-1, static_cast<int>(header_.defaultRate));
            frame->Assign(source.get());
            frames_.push_back(std::move(frame));
        }
    } catch (...) {
        // A copy that fails halfway leaves an empty cursor, not a partial one.
        NewImage();
        throw;
    }
}

void TAnimatedCursorImage::AssignTo(TPersistent* Dest) {
    if (auto* icon = dynamic_cast<TIcon*>(Dest)) {
        icon->Assign(frames_.empty() ? nullptr : frames_[0]->icon_.get());
    } else if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        // The strip is laid out horizontally with reduced colours, on the background of the
        // target's own brush, so a caller picks that colour by setting the brush first.
        if (frames_.empty()) bitmap->Assign(nullptr);
        else AssignToBitmap(bitmap, bitmap->Canvas()->Brush()->Color(), true, false);
    } else if (auto* list = dynamic_cast<TIconList*>(Dest)) {
        list->BeginUpdate();
        list->Clear();
        for (const auto& frame : frames_) list->Add(frame->icon_.get());
        list->EndUpdate();
    } else {
        TPersistent::AssignTo(Dest);
    }
}
