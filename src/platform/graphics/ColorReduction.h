#pragma once
// Colour reduction of true-colour pixels to 256 colours or fewer, for pictures that are
// stored with a colour table (8-bit bitmap files, animated pictures).
//
// The source is a 24-bit picture as a bitmap file holds it: rows of blue, green, red
// bytes, each row padded to a multiple of 4 bytes. The result is one colour-table index
// per pixel in rows of the same order, each padded to 4 bytes, and a 256-entry table.
//
//   mmHistogram  the most frequent colours (at most 2049 distinct colours are counted;
//                with more, channel bits are dropped, blue first, then red, then green)
//   mmQuantize   median cut of the 4096 colour cells of 4 bits per channel
//   mmTrunc784   the fixed 7 x 8 x 4 cube; mmTrunc666 the fixed 6 x 6 x 6 cube
//   mmTripel     each pixel keeps one channel, in a diagonal pattern (red, green, blue)
//   mmGrayscale  256 grey levels: (77 red + 150 green + 29 blue) / 256
//
// Pure code: no widgets, no drawing surface.
#include <array>
#include <cstdint>
#include <vector>

enum TMappingMethod { mmHistogram, mmQuantize, mmTrunc784, mmTrunc666, mmTripel, mmGrayscale };

namespace fw::graphics {

// For each byte value, the index of the nearest level (the lower index on a tie) in the
// tables of four (0, 85, 170, 255), six (0, 51, ... 255), seven (0, 43, 85, 128, 170,
// 213, 255) and eight (0, 36, 73, 109, 146, 182, 219, 255) levels.
struct ColorLevelTables {
    std::array<std::uint8_t, 256> four, six, seven, eight;
};
const ColorLevelTables& ColorLevels();

struct ReducedPixels {
    std::vector<std::uint8_t> rows;          // width bytes per row, padded to 4
    std::array<std::uint8_t, 1024> table{};  // 256 entries of blue, green, red, 0
    std::uint32_t usedColors = 0;            // the header's used-colour count (0: all)
};

// rows24 holds height rows of ((width * 3 + 3) / 4) * 4 bytes. colors is the number of
// colours the histogram and the median cut may use (1 to 256).
ReducedPixels ReduceTo8Bits(const std::uint8_t* rows24, int width, int height, TMappingMethod method,
                            int colors = 256);

// Grey value of a colour 0x00RRGGBB.
inline std::uint8_t GreyLevel(std::uint32_t rgb) {
    return static_cast<std::uint8_t>((77 * ((rgb >> 16) & 255) + 150 * ((rgb >> 8) & 255) + 29 * (rgb & 255)) >> 8);
}

}  // namespace fw::graphics
