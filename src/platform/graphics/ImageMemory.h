#pragma once
// The memory of large pictures (surfaces of windows, bitmaps). The first write to each
// 4 KiB page of fresh memory costs the system a page fault, and a picture the size of
// the screen has over a thousand pages; where the system offers huge pages of 2 MiB, a
// picture of a megabyte and more takes its memory in them, a fault for each 2 MiB (its
// last part, short of a whole huge page, in ordinary pages).
#include <QImage>

namespace fw::detail {

// An RGB32 picture of width x height (both at least 1) whose pixels are not yet set;
// a null picture when there is no memory for it.
QImage NewRgb32Image(int width, int height);

}  // namespace fw::detail
