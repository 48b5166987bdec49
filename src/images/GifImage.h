#pragma once
// TGIFImage: an animated picture in the GIF format (87a and 89a): a list of frames
// (TGIFFrame) with their positions on the logical screen, delays, disposal methods and
// transparent colours, plus the image's comment, global colour map and loop setting.
// It loads and saves GIF files and streams, draws its current frame, takes bitmaps in
// as new frames (reduced to 256 colours when they have more), and goes to and from the
// clipboard ("GIF Image" data beside a bitmap). Pictures of files ending in ".gif" are
// TGIFImages (registered with TPicture at start-up).
//
// Frames are decoded when their bitmap is first asked for (frame 0 right after a load);
// bitmaps put in are encoded when the image is written. The decoded pictures of frames
// that hold their encoded data are kept up to kMaxDecodedGifPixels in all: decoding one
// more frees those of other frames, which are decoded again when next asked for (their
// TBitmap objects stay, empty meanwhile), so a file of many large frames holds a bounded
// amount of memory however it is shown. Image-wide data is shared between images after
// Assign and copied before any of them changes it.
//
// Errors are EInvalidGraphicOperation with the image's texts ("Unknown GIF version",
// "No GIF Data to write", ...); a file or stream that cannot be read leaves the frames
// read before the error. No size in a file is trusted (see GifFormat.h).
#include <memory>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "platform/kernel/WinTypes.h"
#include "platform/runtime/Resources.h"
#include "images/GifFormat.h"
#include "images/GifLzw.h"

class TGIFImage;
class TAnimatedCursorImage;

enum TGIFVersion { gvUnknown, gv87a, gv89a };
AnsiString GIFVersionName(TGIFVersion Version);

enum TDisposalMethod {
    dmUndefined, dmLeave, dmRestoreBackground, dmRestorePrevious,
    dmReserved4, dmReserved5, dmReserved6, dmReserved7
};

using TExtension = ux::gif::Extension;
using TGIFColorTable = ux::gif::ColorMap;

// Truncated frames and decoder errors only mark the frame corrupted (true at start).
extern bool GIFLoadCorrupted;
// Pixels of decoded frames an image keeps besides the frame being decoded (128 MiB).
inline constexpr std::int64_t kMaxDecodedGifPixels = 32ll * 1024 * 1024;
// The clipboard format "GIF Image".
UINT CF_GIF();


// Image-wide data shared by images after Assign.
struct TGIFData {
    std::vector<std::string> comment;
    std::uint8_t aspectRatio = 0;
    int bitsPerPixel = 0;
    int colorResolution = 0;
    TGIFColorTable colorMap;
};

// A frame's encoded data and colour map, shared by frames after Assign.
struct TGIFItem {
    std::vector<std::uint8_t> encoded;
    int width = 0, height = 0;
    std::uint8_t packedFields = 0;
    int bitsPerPixel = 0;
    TGIFColorTable colorMap;
};

class TGIFFrame : public TPersistent {
public:
    explicit TGIFFrame(TGIFImage* AOwner);
    ~TGIFFrame() override;

    TGIFImage* Owner() const { return owner_; }
    // The frame's picture, decoded from its data on first use (errors pass out and
    // leave the bitmap empty).
    TBitmap* Bitmap();
    int Width();
    int Height();
    int ColorCount();
    TPoint TopLeft() const { return topLeft_; }
    void SetTopLeft(TPoint value);
    bool Interlaced() const { return interlaced_; }
    bool Corrupted() const { return corrupted_; }
    bool Grayscale() const { return grayscale_; }
    bool HasLocalColors() const { return localColors_; }
    TColor TransparentColor() const { return transparentColor_; }
    void SetTransparentColor(TColor value);
    // Milliseconds.
    unsigned AnimateInterval() const { return interval_; }
    void SetAnimateInterval(unsigned value);
    TDisposalMethod DisposalMethod() const { return disposal_; }
    void SetDisposalMethod(TDisposalMethod value);
    // Lines of the frame's last comment extension (made when missing).
    std::vector<std::string>& Comment();
    void SetComment(const std::vector<std::string>& lines);
    const std::vector<TExtension>& Extensions() const { return extensions_; }
    const TGIFColorTable& ColorMap() const { return item_->colorMap; }
    bool HasEncodedData() const { return !item_->encoded.empty(); }

    // Draws the bitmap stretched into rect, leaving out the transparent colour when
    // Transparent and the frame has one.
    void Draw(TCanvas* Canvas, const TRect& Rect, bool Transparent);
    // Turns the frame grey; ForceEncoding encodes a grey bitmap at once.
    void GrayscaleImage(bool ForceEncoding);

    void Assign(TPersistent* Source) override;
    void AssignTo(TPersistent* Dest) override;

    // --- Used by the image.
    void LoadFrom(ux::gif::Frame&& frame);
    void EncodeRasterData();
    void UpdateExtensions();
    ux::gif::Frame ToFileFrame() const;
    // A bitmap file of the decoded pixels (1, 4 or 8 bits with the colour map).
    std::vector<std::uint8_t> SaveToBitmapStream();
    void FreeBitmap() { bitmap_.reset(); }
    // Pixels of a decoded picture that decoding can give back (0 for none).
    std::int64_t RedecodablePixels() const;
    void SetLocalColors(bool value) { localColors_ = value; }
    void SetBitsPerPixel(int value) { item_->bitsPerPixel = value; }

private:
    friend class TGIFImage;
    void NewImage();
    void NewBitmap();
    void EncodeBitmapStream(const std::vector<std::uint8_t>& bmp);
    void OwnerChanged();
    void UniqueItem();

    TGIFImage* owner_;
    std::unique_ptr<TBitmap> bitmap_;
    std::shared_ptr<TGIFItem> item_;
    std::vector<TExtension> extensions_;
    TPoint topLeft_{0, 0};
    bool interlaced_ = false;
    bool corrupted_ = false;
    bool grayscale_ = false;
    TColor transparentColor_ = clNone;
    unsigned interval_ = 0;
    TDisposalMethod disposal_ = dmUndefined;
    bool localColors_ = false;
};

class TGIFImage : public TGraphic {
public:
    TGIFImage();
    ~TGIFImage() override;

    int Count() const { return static_cast<int>(frames_.size()); }
    TGIFFrame* Frames(int Index) const { return frames_.at(static_cast<std::size_t>(Index)).get(); }
    int FrameIndex() const { return frameIndex_; }
    void SetFrameIndex(int value);
    TColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(TColor value);
    bool Looping() const { return looping_; }
    void SetLooping(bool value);
    int RepeatCount() const { return repeatCount_; }
    void SetRepeatCount(int value);
    const std::vector<std::string>& Comment() const { return data_->comment; }
    void SetComment(const std::vector<std::string>& value);
    TGIFVersion Version() const { return version_; }
    void SetVersion(TGIFVersion value) { version_ = value; }
    int ScreenWidth() const { return Count() ? screenWidth_ : 0; }
    int ScreenHeight() const { return Count() ? screenHeight_ : 0; }
    int GlobalColorCount() const { return data_->colorMap.count; }
    const TGIFColorTable& GlobalColorMap() const { return data_->colorMap; }
    bool Corrupted() const;
    TColor TransparentColor() const;
    // The current frame's bitmap (frame 0's with a negative index); an empty image
    // first gets one empty frame.
    TBitmap* Bitmap();
    TPixelFormat PixelFormat();
    // True when both images share the same image-wide data.
    bool Equals(TGraphic* Graphic) const;

    bool Empty() const override;
    int Width() const override;
    int Height() const override;
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    bool Transparent() const;
    void Draw(TCanvas* canvas, const TRect& rect) override;

    // Appends a frame made from the graphic and makes it current; returns its index.
    virtual int AddFrame(TGraphic* Value);
    void DeleteFrame(int Index);
    void MoveFrame(int CurIndex, int NewIndex);
    void UpdateScreenSize();
    void DecodeAllFrames();
    void EncodeFrames(bool ReplaceBitmaps);
    void EncodeAllFrames() { EncodeFrames(true); }
    void Grayscale(bool ForceEncoding);
    void Clear();

    // The whole rest of the stream (an empty stream gives an empty image).
    void LoadFromStream(TStream* Stream);
    std::size_t LoadFromBytes(std::span<const std::uint8_t> data) override;
    std::vector<std::uint8_t> SaveToBytes() const override;
    // A module's resource of that type holding a GIF file (EResNotFound when missing).
    void LoadFromResourceName(HINSTANCE Instance, const AnsiString& ResName, const char* ResType);
    void LoadFromResourceID(HINSTANCE Instance, int ResID, const char* ResType);
    // Form data: the GIF bytes after their length (32 bits, little-endian).
    void ReadData(TStream* Stream);
    void WriteData(TStream* Stream) const;
    // In a component stream: "Data", the form data above; stored unless the image is
    // empty or shares its data with the ancestor.
    void DefineProperties(TFiler* Filer) override;
    // Clipboard: a bitmap of frame 0, and the whole image as "GIF Image" data when every
    // frame holds encoded data.
    void SaveToClipboard() const;
    // Reads "GIF Image" data when there is some (frame 0 takes a bitmap that is there
    // too), else a bitmap as a one-frame image; false when the clipboard has neither.
    bool LoadFromClipboard();

    void Assign(TPersistent* Source) override;
    void AssignTo(TPersistent* Dest) override;

    TProgressEvent OnProgress;

    // --- Used by the frames.
    void Changed() { TGraphic::Changed(); }
    void DoProgress(TProgressStage Stage, int Percent, const AnsiString& Msg);
    ux::gif::Progress ProgressCallback();
    TGIFData& Data() { return *data_; }
    void UniqueImage();
    void GrowScreen(int right, int bottom);
    // Frees decoded pictures of frames other than keep, which can be decoded again,
    // until pixels more fit within kMaxDecodedGifPixels (with the viewer's pixels).
    void MakeRoomToDecode(const TGIFFrame* keep, std::int64_t pixels);
    // The pixels a viewer holds for showing the image (the animator's composed pictures):
    // they count in kMaxDecodedGifPixels, so more of them frees decoded frames at once.
    void SetViewerPixels(std::int64_t pixels);

private:
    friend class TGIFFrame;
    void NewImage();
    void ReadBytes(std::span<const std::uint8_t> data, bool decodeFirst);
    std::vector<std::uint8_t> WriteBytes() const;
    void AssignFromCursor(TAnimatedCursorImage* cursor);

    std::shared_ptr<TGIFData> data_;
    TGIFVersion version_ = gvUnknown;
    std::vector<std::unique_ptr<TGIFFrame>> frames_;
    int frameIndex_ = -1;
    int screenWidth_ = 0, screenHeight_ = 0;
    TColor background_ = clNone;
    bool looping_ = false;
    bool corrupted_ = false;
    int repeatCount_ = 1;
    std::int64_t viewerPixels_ = 0;
};

// Registers TGIFImage for ".gif" pictures and the "GIF Image" clipboard format (done at
// start-up; again is harmless).
void RegisterGifImage();
