#pragma once
// Hand-made GIF files for the reader's tests: a builder that writes blocks byte by byte.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "images/GifLzw.h"

namespace giftest {

struct Bytes {
    std::vector<std::uint8_t> b;

    Bytes& raw(std::initializer_list<int> values) {
        for (int v : values) b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes& text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& u16(int v) { return raw({v & 255, (v >> 8) & 255}); }
    // Header and screen; a global map of 2^bits grey entries when bits > 0.
    Bytes& header(const std::string& version, int w, int h, int bits = 1, int background = 0) {
        text(version).u16(w).u16(h);
        raw({bits ? 0x80 | ((bits - 1) << 4) | (bits - 1) : 0, background, 0});
        for (int i = 0; bits && i < (1 << bits); ++i) raw({i * 255 / ((1 << bits) - 1), i * 40 % 256, 7});
        return *this;
    }
    Bytes& control(int packed, int delay, int index) { return raw({0x21, 0xF9, 4, packed}).u16(delay).raw({index, 0}); }
    Bytes& comment(const std::string& s) {
        raw({0x21, 0xFE, static_cast<int>(s.size())}).text(s);
        return raw({0});
    }
    Bytes& loop(int count) {
        raw({0x21, 0xFF, 11}).text("NETSCAPE2.0").raw({3, 1});
        return u16(count).raw({0});
    }
    // An image of one colour (index 1) encoded by our coder (8-bit rows).
    Bytes& image(int left, int top, int w, int h, bool interlaced = false, int flags = 0) {
        raw({','}).u16(left).u16(top).u16(w).u16(h).raw({flags | (interlaced ? 0x40 : 0)});
        const std::int64_t stride = ux::gif::RowStride(w, 8);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride * h), 1);
        const auto data = ux::gif::Encode(w, h, 8, interlaced, pixels.data());
        b.insert(b.end(), data.begin(), data.end());
        return *this;
    }
    Bytes& trailer() { return raw({';'}); }
};

// A bitmap of one colour.
inline std::unique_ptr<TBitmap> Solid(int w, int h, TColor color) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(w, h);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(TRect{0, 0, w, h});
    return bitmap;
}

}  // namespace giftest
