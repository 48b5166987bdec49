#pragma once
// Hand-made icons and animated cursor files for the cursor and icon-list tests.
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "platform/graphics/BmpCodec.h"

namespace anitest {

using Bytes = std::vector<std::uint8_t>;

inline void Put(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An icon file of one size x size picture of one colour (0xAARRGGBB).
inline Bytes IconFile(int size, std::uint32_t color) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    return fw::detail::EncodeIcon(image);
}

// The icon file as a cursor (type 2) with a hot spot.
inline Bytes CursorFile(int size, std::uint32_t color, int hotX, int hotY) {
    Bytes b = IconFile(size, color);
    b[2] = 2;
    b[6 + 4] = static_cast<std::uint8_t>(hotX);
    b[6 + 5] = 0;
    b[6 + 6] = static_cast<std::uint8_t>(hotY);
    b[6 + 7] = 0;
    return b;
}

inline void Chunk(Bytes& b, const std::string& id, const Bytes& data) {
    b.insert(b.end(), id.begin(), id.end());
    Put(b, static_cast<std::uint32_t>(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() % 2) b.push_back(0);
}

inline Bytes List(const std::string& type, const std::vector<std::pair<std::string, Bytes>>& chunks) {
    Bytes b(type.begin(), type.end());
    for (const auto& [id, data] : chunks) Chunk(b, id, data);
    return b;
}

inline Bytes Header(std::uint32_t frames, std::uint32_t steps, std::uint32_t rate, std::uint32_t flags = 1) {
    Bytes b;
    for (std::uint32_t v : {36u, frames, steps, 0u, 0u, 0u, 0u, rate, flags}) Put(b, v, 4);
    return b;
}

inline Bytes Riff(const std::vector<std::pair<std::string, Bytes>>& chunks) {
    Bytes body{'A', 'C', 'O', 'N'};
    for (const auto& [id, data] : chunks) Chunk(body, id, data);
    Bytes b{'R', 'I', 'F', 'F'};
    Put(b, static_cast<std::uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes Value(std::uint32_t v) {
    Bytes b;
    Put(b, v, 4);
    return b;
}

}  // namespace anitest
