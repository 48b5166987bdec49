#pragma once
// Our reader and writer of the platform's bitmap files (BMP) and of the pictures
// inside icon files.
//
// Reads 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed, RLE8, RLE4 and bit-field
// masks, bottom-up and top-down, with the old 12-byte and the 40..124-byte headers.
// No size, count or offset of the file is trusted: every one is checked against the
// bytes there are and against fixed limits, and a bad file raises EInvalidGraphic
// with the reason. Writes 24 bits per pixel, or 1 bit for monochrome pictures.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <QImage>

namespace fw::detail {

// Largest picture accepted from a file.
constexpr int kMaxBitmapSide = 32768;
constexpr std::int64_t kMaxBitmapPixels = 64ll * 1024 * 1024;

struct DecodedBitmap {
    QImage image;             // Format_RGB32 (ARGB32 for icons)
    bool monochrome = false;  // 1 bit per pixel with a black-and-white palette
    int bitCount = 0;         // bits per pixel of the file
    std::vector<std::uint32_t> palette;  // the file's colour table, 0xFFRRGGBB
    std::size_t size = 0;     // bytes the file took from the data
};

// A whole BMP file at the start of data (data may go on beyond its end).
DecodedBitmap DecodeBmp(std::span<const std::uint8_t> data);

// A BMP file of the picture: 24 bits per pixel, or 1 bit when monochrome.
std::vector<std::uint8_t> EncodeBmp(const QImage& image, bool monochrome);

// The 14-byte file header and 40-byte information header of an uncompressed BMP file
// whose colour table of tableEntries entries and bottom-up rows follow them. usedColors
// goes into the header's used-colour count.
std::vector<std::uint8_t> BmpHeaders(int width, int height, int bitCount, int tableEntries,
                                     std::uint32_t usedColors = 0);

// A BMP file of 1, 4 or 8 bits per pixel: each pixel is written as the index of the
// first palette entry of its colour (pixels of other colours take the nearest entry).
// The palette has at most 2^bitCount entries; the colour table is written whole
// (2^bitCount entries, the missing ones black).
std::vector<std::uint8_t> EncodeIndexedBmp(const QImage& image, int bitCount,
                                           const std::vector<std::uint32_t>& palette);

// The format of a picture by its first bytes ("PNG", "BMP" or "XPM"), nullptr when
// they name none of these.
const char* PictureFormatOf(std::span<const std::uint8_t> data);

// The picture at the start of data as its first bytes name it (PictureFormatOf), read
// by Qt's own decoder of that format alone; a null image when it cannot be read. Qt's
// reader left to detect formats would load every picture plugin of the system (the
// JPEG, GIF and icon readers among them) to ask each whether it reads the format, even
// for a format named. Bytes that name no format are left to that detection.
QImage ReadPicture(std::span<const std::uint8_t> data);

// An icon or cursor file at the start of data: the picture closest to 32 x 32 with
// the most colours, with its transparency in the alpha channel.
DecodedBitmap DecodeIcon(std::span<const std::uint8_t> data);

// An icon file of one 32-bit picture with its mask.
std::vector<std::uint8_t> EncodeIcon(const QImage& image);

}  // namespace fw::detail
