// The drive and volume calls over the file system: folders are fixed drives, the two
// free-space calls agree with each other, and labels cannot be set.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/Disks.h"
#include "platform/kernel/Errors.h"

namespace {

TEST(Disks, FoldersAreFixedDrivesAndMissingOnesHaveNoRoot) {
    EXPECT_EQ(GetDriveTypeA("/"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA(""), DRIVE_FIXED);  // the current folder
    EXPECT_EQ(GetDriveTypeA("/no/such/folder/at/all/"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetLogicalDrives(), 1u << 2);  // C: alone, the root file system
}

TEST(Disks, FreeSpaceCallsAgreeWithTheFileSystem) {
    const std::string dir = std::filesystem::temp_directory_path().string();
    std::uint64_t available = 0, total = 0, totalFree = 0;
    ASSERT_TRUE(GetDiskFreeSpaceExA(dir.c_str(), &available, &total, &totalFree));
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(dir.c_str(), &vfs), 0);
    EXPECT_EQ(total, std::uint64_t{vfs.f_blocks} * vfs.f_frsize);
    EXPECT_EQ(available, totalFree);
    EXPECT_LE(totalFree, total);

    // Other programs write to the file system meanwhile: the calls are compared on a
    // reading that the space available did not change during.
    DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        ASSERT_TRUE(GetDiskFreeSpaceExA(dir.c_str(), &available, nullptr, nullptr));
        ASSERT_TRUE(GetDiskFreeSpaceA(dir.c_str(), &sectors, &bytes, &freeClusters, &clusters));
        std::uint64_t after = 0;
        ASSERT_TRUE(GetDiskFreeSpaceExA(dir.c_str(), &after, nullptr, nullptr));
        if (after == available) break;
    }
    EXPECT_EQ(std::uint64_t{sectors} * bytes, 4096u);
    if (total / 4096 <= 0xFFFFFFFFu) {
        EXPECT_EQ(std::uint64_t{clusters} * 4096, total / 4096 * 4096);
        EXPECT_LE(std::uint64_t{freeClusters} * 4096, available);
    }
    EXPECT_TRUE(GetDiskFreeSpaceExA(dir.c_str(), nullptr, nullptr, nullptr));

    SetLastError(0);
    EXPECT_FALSE(GetDiskFreeSpaceExA("/no/such/folder/at/all/", &available, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(Disks, VolumesHaveNoLabelAndCannotBeLabelled) {
    char label[16] = "junk", fsName[4] = "xyz";
    DWORD serial = 0, longest = 0, flags = 7;
    ASSERT_TRUE(GetVolumeInformationA("/", label, sizeof label, &serial, &longest, &flags, fsName, sizeof fsName));
    EXPECT_STREQ(label, "");
    EXPECT_GT(longest, 0u);
    EXPECT_LT(std::string(fsName).size(), sizeof fsName);  // cut to the buffer
    EXPECT_FALSE(GetVolumeInformationA("/no/such/folder/", label, sizeof label, &serial, nullptr, nullptr, nullptr, 0));

    SetLastError(0);
    EXPECT_FALSE(SetVolumeLabelA("/", "PKBACK# 001"));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(old), SEM_FAILCRITICALERRORS);
}

// A disk holds files when its folder holds anything but its label file; a folder that
// cannot be read is not taken for empty.
TEST(Disks, DiskHoldsFilesBesideItsLabel) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("disks-test-" + std::to_string(::getpid()));
    struct Case {
        const char* what;
        std::vector<std::string> entries;  // a trailing '/' makes a folder
        bool holds;
    } cases[] = {
        {"empty", {}, false},
        {"its label alone", {".volume-label"}, false},
        {"a file", {"set.zip"}, true},
        {"a hidden file beside the label", {".volume-label", ".hidden"}, true},
        {"an empty folder", {"photos/"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::create_directories(root);
        for (const std::string& e : c.entries) {
            if (e.back() == '/') fs::create_directories(root / e);
            else std::ofstream(root / e) << "x";
        }
        EXPECT_EQ(DiskHoldsFiles(root.c_str()), c.holds);
    }
    fs::remove_all(root);
    EXPECT_TRUE(DiskHoldsFiles(root.c_str())) << "a folder that is not there";
}

}  // namespace
