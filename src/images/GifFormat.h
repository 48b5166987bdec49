#pragma once
// The block layout of GIF files (versions 87a and 89a) as the animated-picture classes
// read and write it: header, logical screen, global colour map, graphic control,
// plain-text, application and comment extensions, images (descriptor, local colour map,
// raster data as encoded) and trailer. Decoding the raster data is GifLzw.h.
//
// The reader trusts no size: every block is checked against the bytes there are, and a
// logical screen or an image larger than kMaxGifPixels is refused before anything is
// allocated for it. Errors are GifError carrying the image's message texts; what was read
// before the error stays in the result.
//
// Pure code: no widgets; colours are 0x00BBGGRR values, kNoColor for none.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ux::gif {

class GifError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kUnknownVersion = "Unknown GIF version";
inline constexpr const char* kEncodingError = "GIF image encoding error";
inline constexpr const char* kCorruptData = "GIF encoded data is corrupt";
inline constexpr const char* kCodeSizeError = "GIF code size not in range 2 to 9";
inline constexpr const char* kWrongColorCount = "Wrong number of colors; must be a power of 2";
inline constexpr const char* kUnknownExtension = "Unrecognized extension block: %.2x";
inline constexpr const char* kNoDataToWrite = "No GIF Data to write";
inline constexpr const char* kCannotResize = "Cannot change the Size of a GIF image";
inline constexpr const char* kFileDescription = "CompuServe GIF Image";
inline constexpr const char* kReadError = "Stream read error";
inline constexpr const char* kTooLarge = "GIF image too large";
inline constexpr const char* kBeyondFormat = "GIF image size or position beyond 0 to 65535 pixels";

inline constexpr std::uint32_t kNoColor = 0x1FFFFFFF;
// Largest logical screen or image accepted (pixels).
inline constexpr std::int64_t kMaxGifPixels = 64ll * 1024 * 1024;

enum class Version { Unknown, V87a, V89a };
const char* VersionName(Version v);

enum Disposal : std::uint8_t { Undefined, Leave, RestoreBackground, RestorePrevious };

enum ExtensionKind : std::uint8_t { GraphicControl = 0, PlainText = 1, Application = 2, Comment = 3 };

struct Extension {
    ExtensionKind kind = GraphicControl;
    // Bytes from index 1 on: the block body as read (graphic control: block size,
    // packed, delay low, delay high, transparent index, terminator; plain text 13
    // bytes; application 12 bytes).
    std::array<std::uint8_t, 16> record{};
    std::vector<std::string> lines;  // one per data sub-block
};

struct ColorMap {
    int count = 0;
    std::array<std::uint8_t, 768> rgb{};  // red, green, blue per entry
    std::uint32_t Color(int index) const {  // 0x00BBGGRR
        return rgb[3 * index] | static_cast<std::uint32_t>(rgb[3 * index + 1]) << 8 |
               static_cast<std::uint32_t>(rgb[3 * index + 2]) << 16;
    }
    // First entry of that colour, or -1.
    int IndexOf(std::uint32_t color) const;
};

// The bits per pixel n (1..8) of a map with 2^n entries; GifError otherwise.
int BitsOfColorCount(int count);
// The smallest n >= 1 with 2^n >= count.
int BitsForColorCount(int count);

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    std::uint8_t flags = 0;  // the image descriptor's packed byte as read
    bool interlaced = false;
    bool localColors = false;
    int bitsPerPixel = 0;  // 0 when neither the file nor the frame has a colour map
    ColorMap map;
    std::vector<std::uint8_t> encoded;  // code-size byte, sub-blocks, terminator
    bool corrupted = false;
    std::vector<Extension> extensions;
    std::uint32_t transparentColor = kNoColor;
    int interval = 0;  // milliseconds
    Disposal disposal = Undefined;
};

struct File {
    Version version = Version::Unknown;
    int screenWidth = 0, screenHeight = 0;
    std::uint8_t aspectRatio = 0;
    int bitsPerPixel = 0;
    int colorResolution = 0;
    ColorMap global;
    std::uint32_t background = kNoColor;
    bool looping = false;
    int repeatCount = 1;
    std::vector<std::string> comment;
    std::vector<Frame> frames;
};

// Reads a whole file into out (which should be fresh). loadCorrupted: a frame whose data
// is cut short is kept and marked corrupted instead of raising.
void Read(std::span<const std::uint8_t> data, File& out, bool loadCorrupted);

// Writes a file whose frames all hold encoded data. The frames' bitsPerPixel are set
// from their local maps as written. A screen or frame size or position outside the
// format's 16 bits (0 to 65535) is refused (kBeyondFormat) before anything is written.
std::vector<std::uint8_t> Write(File& file);

}  // namespace ux::gif
