#pragma once
// The animated cursor file (RIFF form "ACON") as the animated cursor image reads it:
// the "anih" header, "rate" and "seq " chunks, "LIST" "fram" with the "icon" chunks
// (icon or cursor file images) and "LIST" "INFO" with the title ("INAM") and creator
// ("IART"). Chunks are word-aligned (a pad byte after an odd size).
//
// Nothing of the file is trusted: a chunk longer than the data ends the parse, the
// header takes at most its 36 bytes, the frame count is bounded by the data, and an
// icon whose directory count, image offsets or sizes lie outside its chunk is refused.
// Frames that show the same icon share its bytes. A cursor of more than kMaxFrames
// frames, or whose frames hold more than kMaxFrameIconBytes of icons in all (counting
// a shared icon once per frame, as the frames of the cursor image each get their own
// icon), is refused. Errors are AniError; what was read before stays in the result.
//
// Pure code: no widgets; icons stay as their file bytes.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ux::ani {

class AniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kReadError = "Stream read error";
inline constexpr const char* kTooLarge = "The animated cursor has too many frames or too large icons";

inline constexpr std::size_t kMaxFrames = 4096;
inline constexpr std::uint64_t kMaxFrameIconBytes = 64ull * 1024 * 1024;

struct Header {  // the 36-byte "anih" chunk, 9 little-endian 32-bit fields
    std::uint32_t headerSize = 0, frameCount = 0, stepCount = 0, width = 0, height = 0, bitCount = 0,
                  planes = 0, defaultRate = 0, flags = 0;
};

struct IconImage {
    std::vector<std::uint8_t> bytes;  // an icon file (a cursor's type rewritten to icon)
    bool isIcon = true;
    int hotX = 0, hotY = 0;  // the directory's hot spot for a cursor
    int sourceColors = 0;    // largest colour count of its images (2, 16, 256 or 0)
    std::uint32_t chunkSize = 0;
};

struct Frame {
    std::shared_ptr<const IconImage> icon;  // null until an icon chunk gives it one
    std::int32_t rate = 0;      // jiffies
    std::int32_t sequence = 0;  // -1 for icons no frame asked for
};

struct Cursor {
    Header header;
    std::string title, creator;  // at most 255 bytes each
    std::vector<Frame> frames;
    int sourceColors = 0;
};

// Checks an icon or cursor file image (6-byte header, 16-byte directory entries,
// images with their 40-byte headers) against its bytes; false when anything points
// outside them. On success fills the type, hot spot and colour count.
bool ReadIconImage(std::span<const std::uint8_t> bytes, IconImage& out);

// Parses a whole file into out (which it clears first, once the RIFF "ACON" header has
// been read). An empty input changes nothing.
void Read(std::span<const std::uint8_t> data, Cursor& out);

}  // namespace ux::ani
