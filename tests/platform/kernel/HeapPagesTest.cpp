// The heap on huge pages: blocks below a megabyte (a panel's surface) lie in memory
// asked for in huge pages.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/HeapPages.h"

namespace {

bool SystemGivesHugePagesOnRequest() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(setting, line);
    return line.find("[madvise]") != std::string::npos || line.find("[always]") != std::string::npos;
}

// The flags of the mapping holding the address, as /proc/self/smaps lists them.
std::string MappingFlags(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-') inside = start <= at && at < end;
        else if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return {};
}

TEST(HeapPages, BlocksBelowAMegabyteLieInMemoryAskedForInHugePages) {
    if (!kernel::HeapIsTheCLibrarys()) GTEST_SKIP() << "the heap is a sanitizer's";
    if (!SystemGivesHugePagesOnRequest()) GTEST_SKIP() << "this system gives no huge pages on request";
    ASSERT_TRUE(kernel::PlaceHeapOnHugePages());
    EXPECT_TRUE(kernel::PlaceHeapOnHugePages()) << "a second call keeps the heap as it is";
    // The heap's start short of the first huge page boundary holds ordinary pages: of
    // the surfaces of a window's panels (some 5 MB), the most lie beyond it.
    std::vector<std::vector<char>> surfaces;
    int inHugePages = 0;
    for (int i = 0; i < 16; ++i) {
        surfaces.emplace_back(300 * 1024, static_cast<char>(i));
        if (MappingFlags(surfaces.back().data()).find(" hg") != std::string::npos) ++inHugePages;
    }
    EXPECT_GE(inHugePages, 10);
}

}  // namespace
