// Any bytes as a bitmap file (".bmp") and as an icon or cursor file (".ico", ".cur"):
// a picture that is read is written again, and the file written must read back as a
// picture of the same size.
#include <cstdint>
#include <cstdlib>
#include <span>

#include <QImage>

#include "FuzzSupport.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/GraphicsErrors.h"

namespace {

using fw::detail::DecodedBitmap;

QImage SeedPicture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 255 / width, y * 255 / height, (x ^ y) & 0xFF, x < width / 2 ? 255 : 0));
    return image;
}

// Writes the picture again and reads it back: the same size, or the writer refuses
// what its format cannot hold. Large pictures are left out to keep the runs quick.
template <class Encode, class Decode>
void WriteAndReadBack(const DecodedBitmap& read, Encode encode, Decode decode) {
    if (static_cast<std::int64_t>(read.image.width()) * read.image.height() > (1 << 20)) return;
    fuzz::Bytes written;
    try {
        written = encode(read);
    } catch (const EInvalidGraphicOperation&) {
        return;
    }
    try {
        if (decode(written).image.size() != read.image.size()) std::abort();
    } catch (const EInvalidGraphic&) {
        std::abort();  // a file of our own writing that does not read back
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz::WriteSeedsIfAsked(*argc, *argv, [] {
        const QImage picture = SeedPicture(13, 7);
        const std::vector<std::uint32_t> palette = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
        return std::vector<fuzz::Bytes>{fw::detail::EncodeBmp(picture, false),
                                        fw::detail::EncodeBmp(picture, true),
                                        fw::detail::EncodeIndexedBmp(picture, 4, palette),
                                        fw::detail::EncodeIndexedBmp(picture, 8, palette),
                                        fw::detail::EncodeIcon(SeedPicture(32, 32)),
                                        fw::detail::EncodeIcon(SeedPicture(16, 16))};
    });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    try {
        WriteAndReadBack(
            fw::detail::DecodeBmp(file),
            [](const DecodedBitmap& b) { return fw::detail::EncodeBmp(b.image, b.monochrome); },
            [](const fuzz::Bytes& bytes) { return fw::detail::DecodeBmp(bytes); });
    } catch (const EInvalidGraphic&) {
    }
    try {
        WriteAndReadBack(
            fw::detail::DecodeIcon(file), [](const DecodedBitmap& b) { return fw::detail::EncodeIcon(b.image); },
            [](const fuzz::Bytes& bytes) { return fw::detail::DecodeIcon(bytes); });
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
