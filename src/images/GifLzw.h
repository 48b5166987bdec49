#pragma once
// The variable-length LZW code of GIF raster data, between a frame's encoded data
// (minimum code-size byte, data sub-blocks, terminator) and the pixel rows of a 1-, 4-
// or 8-bit bitmap (rows bottom-up, each padded to a multiple of 4 bytes).
//
// Pure code: no widgets. Errors are GifError (GifFormat.h) with the image's texts.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace ux::gif {

enum class ProgressStage { Starting, Running, Ending };
// (stage, percent, message); may be empty.
using Progress = std::function<void(ProgressStage, int, const std::string&)>;

// Bytes of one pixel row of a bitmap of that width and bit count (64-bit: a 65535-pixel
// row of 8 bits does not overflow).
inline std::int64_t RowStride(std::int64_t width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

// The next row of an interlaced picture after row y (pass counts 0..3): rows come in
// the order 0, 8, 16, ...; 4, 12, ...; 2, 6, ...; 1, 3, 5, ...
int NextInterlaceRow(int y, int height, int& pass);

struct DecodeTarget {
    int width = 0;
    int height = 0;
    int bitCount = 8;  // 1, 4 or 8
    std::uint8_t* pixels = nullptr;  // RowStride(width, bitCount) * height bytes, zero-filled
};

// Decodes encoded data into target. bitsPerPixel (1..8) is the frame's colour-map size:
// codes below 2^bitsPerPixel are pixels. With tolerateErrors, a code size outside 2..9
// and a string longer than the stack only set corrupted (decoding stops there) instead of
// raising. Data that ends before the end code raises the read error either way; what was
// written to the rows so far stays.
void Decode(std::span<const std::uint8_t> encoded, const DecodeTarget& target, bool interlaced,
            bool tolerateErrors, int bitsPerPixel, bool& corrupted, const Progress& progress = {});

// The encoded data of the rows (bit count 1, 4 or 8).
std::vector<std::uint8_t> Encode(int width, int height, int bitCount, bool interlaced,
                                 const std::uint8_t* pixels, const Progress& progress = {});

}  // namespace ux::gif
