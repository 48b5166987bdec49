#include "platform/kernel/HeapPages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define DYNO_FOREIGN_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DYNO_FOREIGN_HEAP 1
#endif

namespace kernel {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// Room the heap keeps ahead of its end (address space only: untouched, it holds no
// memory), and the heap's end is not given back below it.
constexpr int kReserve = 64 << 20;
// Blocks from this size up that the heap's free room cannot hold are mapped apart (and
// given back to the system when freed), instead of growing the heap.
constexpr int kMappedApart = 1 << 20;

bool placed = false;

// Where the heap begins (the system's memory map names it), 0 when it has none.
[[maybe_unused]] std::uintptr_t HeapStart() {  // unused where the sanitizers own the heap
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) return 0;
    std::uintptr_t start = 0;
    char line[512];
    while (start == 0 && std::fgets(line, sizeof line, maps) != nullptr) {
        if (std::strstr(line, "[heap]") != nullptr) start = std::strtoull(line, nullptr, 16);
    }
    std::fclose(maps);
    return start;
}

}  // namespace

bool PlaceHeapOnHugePages() {
#ifndef DYNO_FOREIGN_HEAP
    if (placed) return true;
    mallopt(M_MMAP_THRESHOLD, kMappedApart);
    mallopt(M_TRIM_THRESHOLD, 2 * kReserve);
    mallopt(M_TOP_PAD, kReserve);
    // Blocks larger than the heap's free end make the heap grow by the reserve.
    const auto brk = [] { return reinterpret_cast<std::uintptr_t>(sbrk(0)); };
    const std::uintptr_t before = brk();
    void* grown[8] = {};
    for (void*& block : grown) {
        if (brk() - before >= static_cast<std::uintptr_t>(kReserve)) break;
        block = std::malloc(kMappedApart / 2);
    }
    const std::uintptr_t start = (HeapStart() + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = brk() & ~(kHugePage - 1);
    if (start > kHugePage && end > start)
        placed = madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
    for (void* block : grown) std::free(block);
#endif
    return placed;
}

void ReturnFreeHeapPages() {
#ifndef DYNO_FOREIGN_HEAP
    malloc_trim(0);  // under the heap's own locks, whatever other threads allocate
    if (placed) {
        placed = false;
        PlaceHeapOnHugePages();
    }
#endif
}

bool HeapIsTheCLibrarys() {
#ifdef DYNO_FOREIGN_HEAP
    return false;
#else
    return true;
#endif
}

}  // namespace kernel
