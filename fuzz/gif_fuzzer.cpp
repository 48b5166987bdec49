// Any bytes as a GIF file: read the blocks, then decode every frame as the image does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "images/GifFormat.h"
#include "images/GifLzw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ux::gif::File file;
    try {
        ux::gif::Read({data, size}, file, true);
    } catch (const ux::gif::GifError&) {
    }
    for (const ux::gif::Frame& frame : file.frames) {
        const int b = frame.bitsPerPixel;
        if (b < 1 || b > 8) continue;
        const int bitCount = b == 1 ? 1 : b <= 4 ? 4 : 8;
        // The reader refuses pictures above its limit; keep the runs quick below it too.
        if (static_cast<std::int64_t>(frame.width) * frame.height > (1 << 20)) continue;
        std::vector<std::uint8_t> pixels(
            static_cast<std::size_t>(ux::gif::RowStride(frame.width, bitCount) * frame.height));
        bool corrupted = false;
        for (bool tolerate : {true, false}) {
            try {
                ux::gif::Decode(frame.encoded, {frame.width, frame.height, bitCount, pixels.data()},
                                frame.interlaced, tolerate, b, corrupted);
            } catch (const ux::gif::GifError&) {
            }
        }
    }
    if (!file.frames.empty()) {
        try {
            ux::gif::Write(file);
        } catch (const ux::gif::GifError&) {
        }
    }
    return 0;
}
