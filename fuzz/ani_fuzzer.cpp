// Any bytes as an animated cursor file.
#include <cstddef>
#include <cstdint>

#include "images/AniFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ux::ani::Cursor cursor;
    try {
        ux::ani::Read({data, size}, cursor);
    } catch (const ux::ani::AniError&) {
    }
    return 0;
}
