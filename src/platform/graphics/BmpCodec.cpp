/*
 * Reads and writes BMP and icon bytes by hand, and leaves other pictures, including PNG images
 * inside icons, to Qt's reader. Both decoders take the same path: ParseDibHeader checks the header
 * into a DibInfo, CheckPixelBytes compares the promised size with the bytes at hand, and only then
 * is the image allocated and filled by DecodePixels. Later steps index raw memory on the strength
 * of those checks, so their order matters. Broken input is reported by an exception that names the
 * reason. The encoders build a byte vector from front to back: headers, colour table if there is
 * one, then rows from the bottom up.
 */
#include "platform/graphics/BmpCodec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QBuffer>
#include <QImageReader>

#include "platform/graphics/GraphicsErrors.h"
#include "platform/graphics/ImageMemory.h"

namespace fw::detail {
namespace {

// Values of the header's compression field. The run-length kinds go with one pixel size each, and
// kBitFields means that the file gives its own channel masks.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

[[noreturn]] void Bad(const std::string& reason) {
    throw EInvalidGraphic(AnsiString("Bitmap image is not valid: " + reason));
}

[[noreturn]] void BadIcon(const std::string& reason) {
    throw EInvalidGraphic(AnsiString("Icon image is not valid: " + reason));
}

// Little-endian reads put together byte by byte, so neither the alignment of the data nor the byte
// order of the machine matters. No bounds are checked here: the caller must have made sure that at
// + 1 (for U32, at + 3) lies inside the span.
std::uint16_t U16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}
std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
           (static_cast<std::uint32_t>(d[at + 2]) << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}
std::int32_t I32(std::span<const std::uint8_t> d, std::size_t at) { return static_cast<std::int32_t>(U32(d, at)); }

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// One channel described by a bit mask.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // Scales the channel to 0..255. Narrow channels are stretched with rounding, so that the
    // largest value becomes 255: in 5 bits, 31 gives 255 and 16 gives (4080 + 15) / 31 = 132.
    // Wider ones keep their top 8 bits. An absent channel reads as 0.
    std::uint32_t Value(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) return v >> (bits - 8);
        return (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
    }
    // Finds the lowest set bit and the length of the run of ones above it: 0x03E0 gives shift 5
    // and bits 5. A zero mask must return early, as the search for a set bit would not end.
    static Channel Of(std::uint32_t mask) {
        Channel c;
        c.mask = mask;
        if (mask == 0) return c;
        while (((mask >> c.shift) & 1u) == 0) ++c.shift;
        while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1u)) ++c.bits;
        return c;
    }
};

// What the header of a device-independent bitmap says, checked.
struct DibInfo {
    int width = 0;
    int height = 0;  // rows of the picture (positive)
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kRgb;
    // 0 when the file does not say; used only to bound run-length data.
    std::uint32_t sizeImage = 0;
    std::vector<std::uint32_t> palette;  // 0xFFRRGGBB
    Channel red, green, blue, alpha;
    std::size_t headerEnd = 0;  // offset after header, masks and palette
};

// Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16 bytes.
// The 64-bit product keeps wide rows from overflowing.
std::int64_t Stride(int width, int bitCount) {
    return ((static_cast<std::int64_t>(width) * bitCount + 31) / 32) * 4;
}

// Parses the header at dib[0] (its own size first). rows: the picture's row count as
// stored (an icon stores the mask rows too; the caller halves it).
DibInfo ParseDibHeader(std::span<const std::uint8_t> dib, bool iconHeight) {
    if (dib.size() < 12) Bad("the header is cut short");
    const std::uint32_t headerSize = U32(dib, 0);
    DibInfo info;
    std::int64_t rawHeight = 0;
    int planes = 0;
    bool core = false;
    std::uint32_t colorsUsed = 0;
    if (headerSize == 12) {
        // The 12-byte header has 16-bit sizes, no compression field and palette entries of 3
        // bytes; compression therefore stays kRgb.
        core = true;
        info.width = U16(dib, 4);
        rawHeight = static_cast<std::int16_t>(U16(dib, 6));
        planes = U16(dib, 8);
        info.bitCount = U16(dib, 10);
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
               headerSize == 124) {
        if (dib.size() < headerSize) Bad("the header is cut short");
        info.width = I32(dib, 4);
        rawHeight = I32(dib, 8);
        planes = U16(dib, 12);
        info.bitCount = U16(dib, 14);
        info.compression = U32(dib, 16);
        info.sizeImage = U32(dib, 20);
        colorsUsed = U32(dib, 32);
    } else {
        Bad("unknown header size " + std::to_string(headerSize));
    }
    if (planes != 1) Bad("plane count " + std::to_string(planes) + " instead of 1");
    // An icon's height counts the colour rows and the mask rows together, so 64 stands for a
    // picture 32 high. Halving comes before the checks so that they judge the real picture.
    if (iconHeight) rawHeight /= 2;
    // A negative height marks rows stored from the top down. In 64 bits even the lowest 32-bit
    // height can be negated without overflow.
    if (rawHeight < 0) {
        info.topDown = true;
        rawHeight = -rawHeight;
    }
    if (info.width <= 0 || rawHeight <= 0) Bad("the picture has no pixels");
    // The side limits are tested before the product, and everything later that computes strides
    // and offsets counts on both limits.
    if (info.width > kMaxBitmapSide || rawHeight > kMaxBitmapSide ||
        static_cast<std::int64_t>(info.width) * rawHeight > kMaxBitmapPixels)
        Bad("the picture is too large (" + std::to_string(info.width) + " x " + std::to_string(rawHeight) + ")");
    info.height = static_cast<int>(rawHeight);

    const int bpp = info.bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        Bad(std::to_string(bpp) + " bits per pixel");
    const std::uint32_t comp = info.compression;
    const bool compressionFits = comp == kRgb || (comp == kRle8 && bpp == 8) || (comp == kRle4 && bpp == 4) ||
                                 (comp == kBitFields && (bpp == 16 || bpp == 32));
    if (!compressionFits) Bad("compression " + std::to_string(comp) + " with " + std::to_string(bpp) + " bits per pixel");
    // DecodeRle places rows from the bottom up only.
    if (info.topDown && (comp == kRle8 || comp == kRle4)) Bad("a compressed picture stored top-down");

    std::size_t at = headerSize;
    if (comp == kBitFields) {
        // With a 40-byte header the three masks follow it and push the palette or pixels 12 bytes
        // further; the longer headers hold them inside, at offset 40.
        if (headerSize == 40) {
            if (dib.size() < at + 12) Bad("the colour masks are cut short");
            info.red = Channel::Of(U32(dib, at));
            info.green = Channel::Of(U32(dib, at + 4));
            info.blue = Channel::Of(U32(dib, at + 8));
            at += 12;
        } else {
            info.red = Channel::Of(U32(dib, 40));
            info.green = Channel::Of(U32(dib, 44));
            info.blue = Channel::Of(U32(dib, 48));
        }
    } else if (bpp == 16) {
        // Without masks 16-bit pixels are 5-5-5, with the top bit unused.
        info.red = Channel::Of(0x7C00);
        info.green = Channel::Of(0x03E0);
        info.blue = Channel::Of(0x001F);
    } else if (bpp == 32) {
        info.red = Channel::Of(0x00FF0000);
        info.green = Channel::Of(0x0000FF00);
        info.blue = Channel::Of(0x000000FF);
    }
    // Whatever the colour masks leave free of the top byte counts as alpha. DecodeBmp discards
    // this channel again, while DecodeIcon uses it.
    if (bpp == 32) info.alpha = Channel::Of(0xFF000000u & ~(info.red.mask | info.green.mask | info.blue.mask));

    if (bpp <= 8) {
        const std::uint32_t maxColors = 1u << bpp;
        // A count of 0 means a full table: 256 entries at 8 bits. A larger count than the pixels
        // can address is refused, which also bounds the memory taken for the table.
        const std::uint32_t count = colorsUsed == 0 ? maxColors : colorsUsed;
        if (count > maxColors) Bad("palette of " + std::to_string(count) + " colours for " + std::to_string(bpp) + " bits");
        const std::size_t entry = core ? 3 : 4;
        if (dib.size() < at + count * entry) Bad("the palette is cut short");
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t e = at + i * entry;
            // Entries are stored blue, green, red; a fourth byte, where there is one, is ignored
            // and the colour made opaque.
            info.palette.push_back(0xFF000000u | (static_cast<std::uint32_t>(dib[e + 2]) << 16) |
                                   (static_cast<std::uint32_t>(dib[e + 1]) << 8) | dib[e]);
        }
        at += count * entry;
    }
    info.headerEnd = at;
    return info;
}

// A palette may be shorter than the pixel size allows, so an index past its end is drawn black
// instead of read out of bounds.
std::uint32_t PaletteColor(const DibInfo& info, unsigned index) {
    return index < info.palette.size() ? info.palette[index] : 0xFF000000u;
}

// Decodes uncompressed rows from bits (at least Stride * height bytes).
void DecodeRows(const DibInfo& info, std::span<const std::uint8_t> bits, QImage& image) {
    const std::int64_t stride = Stride(info.width, info.bitCount);
    for (int row = 0; row < info.height; ++row) {
        // Stored row 0 is the bottom line unless the picture is top-down: with 10 rows it lands on
        // y = 9.
        const int y = info.topDown ? row : info.height - 1 - row;
        const std::uint8_t* src = bits.data() + stride * row;
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < info.width; ++x) {
            switch (info.bitCount) {
                // The leftmost pixel sits in the highest bit: x = 10 reads byte 1, shifted right
                // by 5.
                case 1: dst[x] = PaletteColor(info, (src[x >> 3] >> (7 - (x & 7))) & 1u); break;
                // Two pixels share a byte, the left one in the upper half.
                case 4: dst[x] = PaletteColor(info, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu); break;
                case 8: dst[x] = PaletteColor(info, src[x]); break;
                case 16: {
                    const std::uint32_t p = static_cast<std::uint32_t>(src[2 * x] | (src[2 * x + 1] << 8));
                    dst[x] = 0xFF000000u | (info.red.Value(p) << 16) | (info.green.Value(p) << 8) | info.blue.Value(p);
                    break;
                }
                case 24:
                    dst[x] = 0xFF000000u | (static_cast<std::uint32_t>(src[3 * x + 2]) << 16) |
                             (static_cast<std::uint32_t>(src[3 * x + 1]) << 8) | src[3 * x];
                    break;
                case 32: {
                    const std::uint32_t p = static_cast<std::uint32_t>(src[4 * x]) |
                                            (static_cast<std::uint32_t>(src[4 * x + 1]) << 8) |
                                            (static_cast<std::uint32_t>(src[4 * x + 2]) << 16) |
                                            (static_cast<std::uint32_t>(src[4 * x + 3]) << 24);
                    // Pixels without an alpha channel are opaque.
                    const std::uint32_t a = info.alpha.bits ? info.alpha.Value(p) : 0xFFu;
                    dst[x] = (a << 24) | (info.red.Value(p) << 16) | (info.green.Value(p) << 8) | info.blue.Value(p);
                    break;
                }
            }
        }
    }
}

// Decodes run-length rows straight into the picture; returns the bytes read. Every
// run is checked against the input left and the picture's bounds before it is
// written; the end-of-picture mark must be there. Pixels a move skips keep the
// first palette colour.
std::size_t DecodeRle(const DibInfo& info, std::span<const std::uint8_t> in, QImage& image) {
    const bool four = info.compression == kRle4;
    // Done first because moves and early row ends leave pixels that no run writes.
    image.fill(PaletteColor(info, 0));
    int x = 0;
    int row = 0;  // stored rows run bottom-up
    std::size_t at = 0;
    // Claims the next count pixels of the current row and returns where they start. x never
    // exceeds the width (the move below checks that too), so the subtraction cannot go negative.
    // An end of row may bring row up to the height; that is accepted until a run tries to write
    // there.
    auto pixels = [&](unsigned count) {
        if (row >= info.height || count > static_cast<unsigned>(info.width - x)) Bad("a run goes beyond the picture");
        std::uint32_t* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(info.height - 1 - row)) + x;
        x += static_cast<int>(count);
        return dst;
    };
    auto need = [&](std::size_t n) {
        if (at + n > in.size()) Bad("the compressed pixels are cut short");
    };
    bool ended = false;
    // Leaves only at the end mark or by an exception from need, pixels or the move check. Each
    // pass consumes at least 2 bytes, so the loop ends on bad input too.
    while (!ended) {
        need(2);
        const unsigned count = in[at];
        const unsigned value = in[at + 1];
        at += 2;
        if (count > 0) {  // one colour, or two alternating ones
            std::uint32_t* dst = pixels(count);
            // In 4-bit data the value byte holds two colours used in turn: count 5 with value 0x12
            // gives entries 1, 2, 1, 2, 1.
            const std::uint32_t even = PaletteColor(info, four ? value >> 4 : value);
            const std::uint32_t odd = four ? PaletteColor(info, value & 0xF) : even;
            if (odd == even) std::fill_n(dst, count, even);
            else
                for (unsigned i = 0; i < count; ++i) dst[i] = (i & 1) ? odd : even;
            continue;
        }
        switch (value) {
            case 0:  // end of row
                x = 0;
                ++row;
                break;
            case 1:  // end of picture
                ended = true;
                break;
            case 2: {  // move right and up
                // The distances are two more bytes after the escape pair, and they are added to
                // the present position.
                need(2);
                x += in[at];
                row += in[at + 1];
                at += 2;
                if (x > info.width || row > info.height) Bad("a move goes beyond the picture");
                break;
            }
            default: {  // literal run of `value` pixels, padded to 16 bits
                // Five 4-bit pixels take 3 bytes and one byte of padding, so 4 are consumed. The
                // padding has to be present as well. Values 0 to 2 are escapes, so a literal run
                // has at least 3 pixels.
                const std::size_t bytes = four ? (value + 1) / 2 : value;
                need(bytes + (bytes & 1));
                std::uint32_t* dst = pixels(value);
                const std::uint8_t* src = in.data() + at;
                for (unsigned i = 0; i < value; ++i)
                    dst[i] = PaletteColor(info, four ? ((i & 1) ? src[i / 2] & 0xF : src[i / 2] >> 4) : src[i]);
                at += bytes + (bytes & 1);
                break;
            }
        }
    }
    return at;
}

// True only for 1-bit pictures whose table holds nothing but black and white, in either order. A
// 1-bit picture in red and white stays a colour bitmap with a palette.
bool BlackAndWhite(const DibInfo& info) {
    if (info.bitCount != 1) return false;
    return std::all_of(info.palette.begin(), info.palette.end(), [](std::uint32_t c) {
        return c == 0xFF000000u || c == 0xFFFFFFFFu;
    });
}

// The bytes of uncompressed pixels; raises when fewer are there (checked before the
// picture's memory is taken, so a lying size costs nothing).
std::int64_t CheckPixelBytes(const DibInfo& info, std::size_t available) {
    // The length of run-length data is not known beforehand; DecodeRle checks it as it reads.
    if (info.compression == kRle8 || info.compression == kRle4) return 0;
    const std::int64_t needed = Stride(info.width, info.bitCount) * info.height;
    if (static_cast<std::int64_t>(available) < needed)
        Bad("the pixels are cut short (" + std::to_string(available) + " of " + std::to_string(needed) + " bytes)");
    return needed;
}

// Decodes the pixels that follow a parsed header; bits starts at the first pixel
// byte. Returns the number of pixel bytes used.
std::size_t DecodePixels(const DibInfo& info, std::span<const std::uint8_t> bits, QImage& image) {
    if (info.compression == kRle8 || info.compression == kRle4) {
        std::span<const std::uint8_t> in = bits;
        // A stated size only narrows the input, so runs cannot read on into data behind the
        // picture. A size of 0 or one beyond the bytes at hand is ignored.
        if (info.sizeImage != 0 && info.sizeImage < bits.size()) in = bits.first(info.sizeImage);
        return DecodeRle(info, in, image);
    }
    const std::int64_t needed = CheckPixelBytes(info, bits.size());
    DecodeRows(info, bits, image);
    return static_cast<std::size_t>(needed);
}

}  // namespace

// Decodes the bitmap file at the start of data, which may have other bytes behind it. The size in
// the result tells the caller how many bytes belong to the picture.
DecodedBitmap DecodeBmp(std::span<const std::uint8_t> data) {
    // The 14-byte file header and the smallest picture header must be there before fields are read
    // at fixed offsets.
    if (data.size() < 14 + 12) Bad("the file is too short");
    if (data[0] != 'B' || data[1] != 'M') Bad("no bitmap file signature");
    const std::uint32_t fileSize = U32(data, 2);
    const std::uint32_t offBits = U32(data, 10);
    DibInfo info = ParseDibHeader(data.subspan(14), false);
    info.alpha = Channel{};  // the fourth byte of a bitmap file's pixels is padding
    const std::size_t headerEnd = 14 + info.headerEnd;
    // The pixels may start later than the headers end, but not inside them. Being below
    // data.size(), the offset also makes the subtraction and the subspan below valid.
    if (offBits < headerEnd || offBits >= data.size())
        Bad("the pixel offset " + std::to_string(offBits) + " lies outside the file");
    CheckPixelBytes(info, data.size() - offBits);
    DecodedBitmap result;
    result.image = NewRgb32Image(info.width, info.height);
    if (result.image.isNull()) Bad("no memory for the picture");
    const std::size_t used = DecodePixels(info, data.subspan(offBits), result.image);
    result.monochrome = BlackAndWhite(info);
    result.bitCount = info.bitCount;
    result.palette = info.palette;
    result.size = offBits + used;
    // The file's own length is believed only if it covers the pixels read and stays within the
    // data. With pixels ending at byte 78 and 100 bytes given, 80 is taken, but 60 or 200 leaves
    // 78.
    if (fileSize >= result.size && fileSize <= data.size()) result.size = fileSize;
    return result;
}

// Writes the first 54 bytes only; the caller must append exactly tableEntries colours of 4 bytes
// and then the padded rows, or the offsets written here will not fit. For 3 x 2 pixels of 24 bits
// a row is 12 bytes, the pixels 24 and the file 78. The positive height announces rows from the
// bottom up.
std::vector<std::uint8_t> BmpHeaders(int width, int height, int bitCount, int tableEntries, std::uint32_t usedColors) {
    const std::int64_t imageBytes = Stride(width, bitCount) * height;
    const auto offBits = static_cast<std::uint32_t>(14 + 40 + 4 * tableEntries);
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(offBits + imageBytes));
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(offBits + imageBytes));
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bitCount));
    Put32(out, kRgb);
    Put32(out, static_cast<std::uint32_t>(imageBytes));
    Put32(out, 0);
    Put32(out, 0);
    // 0 stands for a full table, as ParseDibHeader reads it.
    Put32(out, usedColors);
    Put32(out, 0);
    return out;
}

std::vector<std::uint8_t> EncodeBmp(const QImage& source, bool monochrome) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    const int bpp = monochrome ? 1 : 24;
    const std::int64_t stride = Stride(width, bpp);
    std::vector<std::uint8_t> out = BmpHeaders(width, height, bpp, monochrome ? 2 : 0, monochrome ? 2 : 0);
    if (monochrome) {
        // Entry 0 is black and entry 1 white, which is why a set bit below means white.
        Put32(out, 0x00000000);
        Put32(out, 0x00FFFFFF);
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride));
    for (int y = height - 1; y >= 0; --y) {
        // Clears the bits of the line before, since the 1-bit case only sets bits, and keeps the
        // padding at zero.
        std::fill(row.begin(), row.end(), 0);
        const auto* src = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = src[x];
            if (monochrome) {
                // Only pure white sets a bit; other colours come out black.
                if ((p & 0x00FFFFFFu) == 0x00FFFFFFu) row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            } else {
                row[3 * x] = static_cast<std::uint8_t>(p);
                row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
                row[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Writes each pixel as an index into the palette. The table in the file has its full length, 2, 16
// or 256 entries, so a shorter palette is filled up with black. Those filler entries are not in
// the search for the nearest colour and so are not used by pixels.
std::vector<std::uint8_t> EncodeIndexedBmp(const QImage& source, int bitCount,
                                           const std::vector<std::uint32_t>& palette) {
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) Bad("indexed pictures have 1, 4 or 8 bits per pixel");
    const std::size_t tableSize = std::size_t{1} << bitCount;
    if (palette.empty() || palette.size() > tableSize) Bad("a palette of " + std::to_string(palette.size()) +
                                                           " colours for " + std::to_string(bitCount) + " bits");
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    const std::int64_t stride = Stride(width, bitCount);
    std::vector<std::uint8_t> out = BmpHeaders(width, height, bitCount, static_cast<int>(tableSize));
    for (std::size_t i = 0; i < tableSize; ++i) Put32(out, i < palette.size() ? palette[i] & 0x00FFFFFFu : 0);
    std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
    // Runs backwards so that the lowest index wins when a colour occurs twice: the later write
    // replaces the earlier one.
    for (std::size_t i = palette.size(); i-- > 0;) indexOf[palette[i] & 0x00FFFFFFu] = static_cast<std::uint8_t>(i);
    // Exact colours come straight from the map. Others are compared with the whole palette by
    // squared distance in red, green and blue.
    const auto nearest = [&](std::uint32_t rgb) {
        if (const auto it = indexOf.find(rgb); it != indexOf.end()) return it->second;
        std::uint8_t best = 0;
        std::int64_t bestDistance = INT64_MAX;
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const int dr = static_cast<int>((rgb >> 16) & 255) - static_cast<int>((palette[i] >> 16) & 255);
            const int dg = static_cast<int>((rgb >> 8) & 255) - static_cast<int>((palette[i] >> 8) & 255);
            const int db = static_cast<int>(rgb & 255) - static_cast<int>(palette[i] & 255);
            const std::int64_t d = dr * dr + dg * dg + db * db;
            // Strictly less, so the first of two equally near entries is taken.
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<std::uint8_t>(i);
            }
        }
        // Remembers the answer, so the palette is searched once for each distinct colour and not
        // for each pixel.
        indexOf[rgb] = best;
        return best;
    };
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride));
    for (int y = height - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), 0);
        const auto* src = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint8_t index = nearest(src[x] & 0x00FFFFFFu);
            // The 4- and 1-bit cases merge into a byte shared by several pixels and rely on the
            // row having been cleared. At 4 bits, indices 3 and 10 side by side become 0x3A.
            if (bitCount == 8) row[x] = index;
            else if (bitCount == 4) row[x >> 1] |= static_cast<std::uint8_t>((x & 1) ? index : index << 4);
            else if (index) row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Looks at the leading bytes only, so a match does not mean that the rest can be read. Null leaves
// the choice to Qt's detection in ReadPicture.
const char* PictureFormatOf(std::span<const std::uint8_t> data) {
    auto startsWith = [&](std::string_view magic) {
        auto same = [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; };
        return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin(), same);
    };
    if (startsWith("\x89PNG\r\n\x1a\n")) return "PNG";
    if (startsWith("BM")) return "BMP";
    if (startsWith("/* XPM */")) return "XPM";
    return nullptr;
}

QImage ReadPicture(std::span<const std::uint8_t> data) {
    // Wraps the caller's bytes without copying them; the reader is done with them before this
    // returns.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                               static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    const char* format = PictureFormatOf(data);
    QImageReader reader(&buffer, format != nullptr ? QByteArray(format) : QByteArray());
    // A recognised signature fixes the format, and Qt guesses only when there is none. The result
    // is a null image if reading fails, so callers have to test it.
    reader.setAutoDetectImageFormat(format == nullptr);
    return reader.read();
}

// Picks one picture out of an icon file and returns it with alpha. The whole directory is checked
// first, then the chosen picture is decoded either by Qt (PNG) or as a bitmap whose height covers
// an extra transparency mask.
DecodedBitmap DecodeIcon(std::span<const std::uint8_t> data) {
    if (data.size() < 6) BadIcon("the file is too short");
    const unsigned type = U16(data, 2);
    const unsigned count = U16(data, 4);
    if (U16(data, 0) != 0 || (type != 1 && type != 2)) BadIcon("no icon file signature");
    if (count == 0) BadIcon("the file holds no pictures");
    if (data.size() < 6 + 16 * static_cast<std::size_t>(count)) BadIcon("the directory is cut short");

    struct Entry {
        std::uint32_t offset, size;
        int width, height, bits;
    };
    std::vector<Entry> entries;
    // Grows to the end of the furthest picture, so the size returned covers the whole icon and not
    // just the chosen picture.
    std::size_t end = 6 + 16 * static_cast<std::size_t>(count);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t e = 6 + 16 * static_cast<std::size_t>(i);
        // A side of 256 does not fit in a byte and is stored as 0.
        Entry entry{U32(data, e + 12), U32(data, e + 8), data[e] ? data[e] : 256, data[e + 1] ? data[e + 1] : 256,
                    U16(data, e + 6)};
        // One entry out of bounds rejects the whole file, even if another picture would have been
        // chosen. The sum is taken in 64 bits because offset plus size could wrap around in 32.
        if (entry.size == 0 || entry.offset < 6 + 16 * static_cast<std::size_t>(count) ||
            static_cast<std::uint64_t>(entry.offset) + entry.size > data.size())
            BadIcon("picture " + std::to_string(i + 1) + " lies outside the file");
        end = std::max<std::size_t>(end, static_cast<std::size_t>(entry.offset) + entry.size);
        entries.push_back(entry);
    }
    // The picture closest to 32 x 32, then the one with the most colours.
    const Entry* best = &entries[0];
    // Sizes 16 x 16 and 48 x 48 are both 32 away; the one with more bits per pixel then wins, and
    // on a full tie the earlier one stays.
    auto distance = [](const Entry& e) { return std::abs(e.width - 32) + std::abs(e.height - 32); };
    for (const Entry& e : entries)
        if (distance(e) < distance(*best) || (distance(e) == distance(*best) && e.bits > best->bits)) best = &e;

    const std::span<const std::uint8_t> picture = data.subspan(best->offset, best->size);
    DecodedBitmap result;
    result.size = end;
    // PNG pictures carry their own alpha and have no mask, so they return before the mask step.
    if (const char* format = PictureFormatOf(picture); format && std::string_view(format) == "PNG") {
        const QImage png = ReadPicture(picture);
        if (png.isNull()) BadIcon("the compressed picture cannot be read");
        if (png.width() > kMaxBitmapSide || png.height() > kMaxBitmapSide) BadIcon("the picture is too large");
        result.image = png.convertToFormat(QImage::Format_ARGB32);
        return result;
    }
    const DibInfo info = ParseDibHeader(picture, true);
    if (info.compression != kRgb && info.compression != kBitFields) BadIcon("a compressed icon picture");
    if (info.headerEnd > picture.size()) BadIcon("the picture is cut short");
    CheckPixelBytes(info, picture.size() - info.headerEnd);
    // Needs a format with alpha, unlike DecodeBmp, because the mask step below clears pixels.
    QImage image(info.width, info.height, QImage::Format_ARGB32);
    if (image.isNull()) BadIcon("no memory for the picture");
    const std::size_t used = DecodePixels(info, picture.subspan(info.headerEnd), image);
    // The AND mask follows the colour pixels: a set bit is a transparent pixel.
    const std::int64_t maskStride = Stride(info.width, 1);
    const std::size_t maskAt = info.headerEnd + used;
    // The min keeps the unsigned subtraction from wrapping when the pixels end beyond the picture.
    // A mask that is missing or cut short is ignored as a whole.
    const bool hasMask = static_cast<std::int64_t>(picture.size() - std::min(picture.size(), maskAt)) >=
                         maskStride * info.height;
    // Many 32-bit icons leave the alpha byte at 0 throughout and rely on the mask. One pixel with
    // alpha is enough to trust the channel; otherwise the picture would vanish if its zeros were
    // taken at their word.
    bool anyAlpha = false;
    if (info.bitCount == 32)
        for (int y = 0; y < info.height && !anyAlpha; ++y)
            for (int x = 0; x < info.width; ++x)
                if (qAlpha(image.pixel(x, y)) != 0) {
                    anyAlpha = true;
                    break;
                }
    for (int row = 0; row < info.height; ++row) {
        const int y = info.height - 1 - row;
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < info.width; ++x) {
            // With real alpha the pixels stay as decoded and the mask is not applied.
            if (anyAlpha) continue;
            bool transparent = false;
            if (hasMask) {
                const std::uint8_t byte = picture[maskAt + static_cast<std::size_t>(maskStride * row) + (x >> 3)];
                transparent = (byte >> (7 - (x & 7))) & 1u;
            }
            // Without alpha a pixel is either fully clear or fully opaque; with no mask either,
            // all become opaque.
            dst[x] = transparent ? 0x00000000u : (dst[x] | 0xFF000000u);
        }
    }
    result.image = image;
    return result;
}

// Writes an icon file with a single 32-bit picture: a 6-byte header, one directory entry of 16
// bytes, a 40-byte picture header, the colour rows and the mask rows.
std::vector<std::uint8_t> EncodeIcon(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0 || width > 256 || height > 256)
        throw EInvalidGraphicOperation("An icon must be 1 to 256 pixels wide and high");
    const std::int64_t maskStride = Stride(width, 1);
    // For 32 x 32 this is 40 + 4096 + 128 = 4264. The limit of 256 on each side keeps the int
    // product small.
    const std::uint32_t bytes = static_cast<std::uint32_t>(40 + 4 * width * height + maskStride * height);
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    // 256 goes in as 0, the form DecodeIcon turns back into 256.
    out.push_back(static_cast<std::uint8_t>(width == 256 ? 0 : width));
    out.push_back(static_cast<std::uint8_t>(height == 256 ? 0 : height));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, bytes);
    // The picture starts right after the 6 + 16 bytes written before it.
    Put32(out, 22);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    // Doubled to count the mask rows, which ParseDibHeader halves again for icons.
    Put32(out, static_cast<std::uint32_t>(height * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, kRgb);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        // Little-endian 0xAARRGGBB gives the bytes blue, green, red, alpha. Rows of 32-bit pixels
        // need no padding.
        for (int x = 0; x < width; ++x) Put32(out, src[x]);
    }
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskStride));
    for (int y = height - 1; y >= 0; --y) {
        // The mask repeats the transparency for readers that ignore alpha: pixels below half
        // opacity, 127 and less, get a set bit. It also matters to DecodeIcon when the picture is
        // wholly transparent, since with no alpha above 0 the mask is what keeps it clear.
        std::fill(mask.begin(), mask.end(), 0);
        const auto* src = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (qAlpha(src[x]) < 128) mask[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        out.insert(out.end(), mask.begin(), mask.end());
    }
    return out;
}

}  // namespace fw::detail
