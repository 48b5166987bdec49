#include "platform/graphics/ImageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace fw::detail {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a picture takes the ordinary allocator's memory: a huge page would hold
// more than twice what it needs.
constexpr std::size_t kHugePicture = std::size_t{1} << 20;

struct Mapping {
    void* start;
    std::size_t length;
};

void Unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->start, mapping->length);
    delete mapping;
}

// A run of `length` bytes (a multiple of the system's page) starting on a huge page,
// the system asked to back it with huge pages: the whole huge pages it spans get them,
// the part after the last whole one stays in ordinary pages (a window's picture of 3 MiB
// takes 3 MiB, not two huge pages); nullptr when the system has no memory.
void* MapHugeAligned(std::size_t length) {
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto begin = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = begin + length + kHugePage;
    if (aligned > begin) munmap(raw, aligned - begin);
    if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    void* start = reinterpret_cast<void*>(aligned);
    madvise(start, length, MADV_HUGEPAGE);  // a wish: without huge pages the memory stays plain
    return start;
}

}  // namespace

QImage NewRgb32Image(int width, int height) {
    const auto w = static_cast<std::size_t>(width > 0 ? width : 0);
    const auto h = static_cast<std::size_t>(height > 0 ? height : 0);
    const bool small = w == 0 || h == 0 || w > std::numeric_limits<std::size_t>::max() / 4 / h || w * 4 * h < kHugePicture;
    if (small) return QImage(width, height, QImage::Format_RGB32);
    // One huge page for a picture that fits in one; a larger one ends in ordinary pages.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t length = std::max(kHugePage, (w * 4 * h + page - 1) / page * page);
    void* start = MapHugeAligned(length);
    if (!start) return QImage(width, height, QImage::Format_RGB32);
    return QImage(static_cast<uchar*>(start), width, height, static_cast<qsizetype>(w * 4), QImage::Format_RGB32, Unmap,
                  new Mapping{start, length});
}

}  // namespace fw::detail
