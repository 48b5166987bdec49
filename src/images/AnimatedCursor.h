#pragma once
// TAnimatedCursorImage: an animated cursor file (RIFF "ACON", see AniFormat.h) read into
// frames, each an icon with its hot spot, display rate (jiffies, 1/60 s) and sequence
// number, plus the file's title and creator. It hands its first icon to an icon, paints
// its frames side by side (or stacked) into a bitmap, fills an icon list and draws its
// first frame. It cannot be written. A file it cannot read raises EReadError.
#include <memory>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"
#include "images/AniFormat.h"

class TIconFrame : public TPersistent {
public:
    TIconFrame(int Index, int Rate) : sequence_(Index), rate_(Rate) {}

    TIcon* Icon() const { return icon_.get(); }
    bool IsIcon() const { return isIcon_; }
    TPoint HotSpot() const { return hotSpot_; }
    int Rate() const { return rate_; }
    int Sequence() const { return sequence_; }
    std::uint32_t TagSize() const { return tagSize_; }

    void Assign(TPersistent* Source) override;

private:
    friend class TAnimatedCursorImage;
    std::unique_ptr<TIcon> icon_;
    bool isIcon_ = false;
    TPoint hotSpot_{0, 0};
    int sequence_;
    int rate_;
    std::uint32_t tagSize_ = 0;
};

class TAnimatedCursorImage : public TPersistent {
public:
    TAnimatedCursorImage() = default;
    ~TAnimatedCursorImage() override;

    // From the stream's position to its end; an empty rest changes nothing.
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const AnsiString& FileName);
    void Clear() { NewImage(); }

    AnsiString Title() const { return title_; }
    AnsiString Creator() const { return creator_; }
    const ux::ani::Header& Header() const { return header_; }
    int IconCount() const { return static_cast<int>(frames_.size()); }
    TIcon* Icons(int Index) const { return Frames(Index)->Icon(); }
    TIconFrame* Frames(int Index) const { return frames_.at(static_cast<std::size_t>(Index)).get(); }
    // Milliseconds: default rate x 100 / 6.
    int DefaultRate() const;
    int SourceColors() const { return sourceColors_; }

    // The first icon at its own size with its top left at rect's.
    void Draw(TCanvas* Canvas, const TRect& Rect);
    // All frames side by side (or stacked) on the background colour; ReduceColors
    // reduces the strip to Max(source colours, 16) colours.
    void AssignToBitmap(TBitmap* Bitmap, TColor BackColor, bool DecreaseColors, bool Vertical);

    void Assign(TPersistent* Source) override;
    // TIcon: the first icon; TBitmap: the strip; TIconList: every frame's icon.
    void AssignTo(TPersistent* Dest) override;

private:
    void NewImage();

    ux::ani::Header header_;
    AnsiString title_, creator_;
    std::vector<std::unique_ptr<TIconFrame>> frames_;
    int sourceColors_ = 0;
};
