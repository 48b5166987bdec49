#pragma once
// A display settings file built byte by byte from its layout: value k is 10 k - 200
// (the indicator choices 1, 0, 1, ...), channel 2 named "Lambda" and channel 10
// "Exhaust T2" (a name that fills its 10 bytes).
#include "files/LayoutBuilder.h"

namespace apptest {

inline filestest::LayoutBuilder DisplaySettingsFixture() {
    filestest::LayoutBuilder f(384);
    for (int k = 0; k < 76; ++k) f.I32(4 * k, k < 8 ? (k + 1) % 2 : 10 * k - 200);
    f.Text(304, "Lambda").Text(304 + 70, "Exhaust T2");
    return f;
}

}  // namespace apptest
