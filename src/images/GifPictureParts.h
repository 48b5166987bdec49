#pragma once
// Inside of the GIF picture (GifImage.cpp) and its frames (GifFrame.cpp): the conversions
// both use between the file codec's terms and the picture's.
#include <algorithm>
#include <cstdint>
#include <span>

#include "images/BitmapUtils.h"
#include "images/GifFormat.h"
#include "images/GifImage.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsErrors.h"

namespace ux::gif::picture {

namespace gif = ux::gif;

// Runs f and turns the codec's errors into the picture's error.
template <class F>
auto Guard(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const gif::GifError& e) {
        throw EInvalidGraphicOperation(e.what());
    }
}

[[noreturn]] inline void Fail(const char* text) { throw EInvalidGraphicOperation(text); }

inline TColor ToColor(std::uint32_t c) { return c == gif::kNoColor ? clNone : static_cast<TColor>(c); }
inline std::uint32_t FromColor(TColor c) { return c == clNone ? gif::kNoColor : RgbOf(c); }

inline TColor GreyOf(TColor color) {
    const std::uint32_t rgb = RgbOf(color);
    const std::uint32_t y = (77 * (rgb & 255) + 150 * ((rgb >> 8) & 255) + 29 * ((rgb >> 16) & 255)) >> 8;
    return static_cast<TColor>(y | y << 8 | y << 16);
}

inline void GreyMap(TGIFColorTable& map) {
    for (int i = 0; i < map.count; ++i) {
        const TColor grey = GreyOf(static_cast<TColor>(map.Color(i)));
        std::fill_n(map.rgb.begin() + 3 * i, 3, static_cast<std::uint8_t>(grey & 255));
    }
}

inline std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

}  // namespace ux::gif::picture
