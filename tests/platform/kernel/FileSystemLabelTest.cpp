// The label a medium's file system keeps in itself, read from an image of the device:
// FAT12/16 and FAT32 volumes (the root directory's label entry first, the boot sector's
// copy where there is none), an ext superblock; images that are short, of another kind
// or damaged give none, and a device this user may not read is a failure, not a volume
// without a label. Where neither udev's links nor the disk service know a medium, its
// label is the one on the device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "FatImages.h"
#include "platform/kernel/Disks.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/FileSystemLabel.h"
#include "platform/kernel/RemovableMedia.h"
#include "support/SelfProcess.h"

namespace {

namespace fs = std::filesystem;

using fattest::Bytes;
using fattest::FatImage;
using fattest::Fat32Volume;
using fattest::Put;
using fattest::Put32;

Bytes ExtImage(const std::string& label) {
    Bytes image(4096, 0);
    image[1024 + 56] = 0x53;
    image[1024 + 57] = 0xEF;
    Put(image, 1024 + 120, label);
    return image;
}

class DeviceImages : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dyno-fslabel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = root_ + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    static std::optional<std::string> Label(const std::string& path) {
        std::error_code error;
        std::optional<std::string> label = kernel::ReadFileSystemLabel(path, error);
        EXPECT_FALSE(error) << path << ": " << error.message();
        return label;
    }
    std::string root_;
};

TEST_F(DeviceImages, TheLabelIsReadFromTheBootSectorOrSuperblockAndNothingFromOthers) {
    Bytes truncatedExt = ExtImage("CUT");
    truncatedExt.resize(1024 + 100);  // the magic, not the label
    Bytes badSectorSize = FatImage(false, "OLDLABEL   ");
    badSectorSize[0x0C] = 0x03;  // 768 bytes a sector
    Bytes noSignature = FatImage(false, "OLDLABEL   ");
    noSignature[511] = 0;
    const struct Case {
        const char* what;
        Bytes image;
        std::optional<std::string> label;
    } cases[] = {
        {"FAT16", FatImage(false, "OLDLABEL   "), "OLDLABEL"},
        {"FAT32", FatImage(true, "PKBACK# 003"), "PKBACK# 003"},
        {"FAT without a label", FatImage(false, "NO NAME    "), ""},
        {"FAT without the extended record", FatImage(false, "OLDLABEL   ", 0x00), ""},
        {"ext4, 16 characters", ExtImage("SIXTEEN_LETTERS!"), "SIXTEEN_LETTERS!"},
        {"ext4 without a label", ExtImage(""), ""},
        {"ext cut short", truncatedExt, std::nullopt},
        {"FAT of a sector size no FAT has", badSectorSize, std::nullopt},
        {"boot sector without its signature", noSignature, std::nullopt},
        {"zeros", Bytes(4096, 0), std::nullopt},
        {"empty", Bytes(), std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) EXPECT_EQ(Label(Write(std::to_string(n++), c.image)), c.label) << c.what;
    std::error_code error;
    EXPECT_EQ(kernel::ReadFileSystemLabel(root_ + "/missing", error), std::nullopt);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

// The root directory's label entry is the label, found past long names and deleted
// entries, along the root's chain of clusters, and never past the end marker; a chain
// that loops or leaves the volume is followed no further. Without such an entry the
// boot sector's copy is the label.
TEST_F(DeviceImages, AFat32RootDirectorysLabelComesFirstAndItsChainIsNotTrusted) {
    struct Case {
        const char* what;
        void (*make)(Fat32Volume&);
        std::string label;
    };
    const Case cases[] = {
        {"no entry: the boot sector's", [](Fat32Volume&) {}, "BOOTOLD"},
        {"the entry differs from the boot sector",
         [](Fat32Volume& v) { v.Entry(2, 0, "WINLABEL   ", 0x08); }, "WINLABEL"},
        {"after long names and deleted entries, in the chain's second cluster",
         [](Fat32Volume& v) {
             v.FillWithFiles(2);
             v.Link(2, 40);
             v.Link(40, Fat32Volume::kEnd);
             v.Entry(40, 0, "\xE5" "THER   TXT", 0x20);
             v.Entry(40, 1, "Bname      ", 0x0F);
             v.Entry(40, 2, "WINLABEL   ", 0x28);  // archive bit too
         },
         "WINLABEL"},
        {"past the end marker",
         [](Fat32Volume& v) { v.Entry(2, 1, "WINLABEL   ", 0x08); }, "BOOTOLD"},  // entry 0 is all zeros
        {"a deleted label", [](Fat32Volume& v) { v.Entry(2, 0, "\xE5" "INLABEL   ", 0x08); }, "BOOTOLD"},
        {"a folder's entry", [](Fat32Volume& v) { v.Entry(2, 0, "WINLABEL   ", 0x18); }, "BOOTOLD"},
        {"the entry says NO NAME", [](Fat32Volume& v) { v.Entry(2, 0, "NO NAME    ", 0x08); }, "BOOTOLD"},
        {"a chain that loops",
         [](Fat32Volume& v) {
             v.FillWithFiles(2);
             v.Link(2, 2);
         },
         "BOOTOLD"},
        {"a chain that leaves the volume",
         [](Fat32Volume& v) {
             v.FillWithFiles(2);
             v.Link(2, 0x0FFFFFF0);
         },
         "BOOTOLD"},
        {"a root cluster past the volume",
         [](Fat32Volume& v) {
             Put32(v.image, 0x2C, 0x00FFFFFF);
             v.Entry(2, 0, "WINLABEL   ", 0x08);
         },
         "BOOTOLD"},
    };
    int n = 0;
    for (const Case& c : cases) {
        Fat32Volume volume("BOOTOLD    ");
        c.make(volume);
        EXPECT_EQ(Label(Write("fat32-" + std::to_string(n++), volume.image)), c.label) << c.what;
    }
}

// A FAT16 root directory that the boot sector says lies past the end of the device.
TEST_F(DeviceImages, AFixedRootDirectoryPastTheDevicesEndLeavesTheBootSectorsLabel) {
    Bytes image = FatImage(false, "BOOTOLD    ");
    image[0x11] = 0xFF;  // 65535 root entries
    image[0x12] = 0xFF;
    image[0x16] = 0xFF;  // sectors a FAT
    EXPECT_EQ(Label(Write("fat16", image)), "BOOTOLD");
}

// Real volumes made by mkfs.vfat and changed by mtools, read as blkid reads them.
class MadeVolumes : public DeviceImages {
protected:
    void SetUp() override {
        DeviceImages::SetUp();
        if (std::system("command -v mkfs.vfat mlabel mcopy mdel blkid >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "dosfstools, mtools and blkid are needed to make and read FAT volumes";
        setenv("MTOOLS_SKIP_CHECK", "1", 1);
    }
    void TearDown() override {
        unsetenv("MTOOLS_SKIP_CHECK");
        DeviceImages::TearDown();
    }
    static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
    // The label blkid finds in the root directory (LABEL), else in the boot sector
    // (LABEL_FATBOOT).
    static std::string BlkidLabel(const std::string& image) {
        const std::string root = Blkid(image, "LABEL");
        return root.empty() ? Blkid(image, "LABEL_FATBOOT") : root;
    }
    static std::string Blkid(const std::string& image, const std::string& tag) {
        std::string label;
        if (FILE* out = popen(("blkid -p -o value -s " + tag + " '" + image + "'").c_str(), "r")) {
            char buffer[64];
            while (std::fgets(buffer, sizeof buffer, out) != nullptr) label += buffer;
            pclose(out);
        }
        while (!label.empty() && label.back() == '\n') label.pop_back();
        return label;
    }
    // Writes a boot-sector label in place, as a system that relabels only the root
    // directory leaves it.
    static void SetBootSectorLabel(const std::string& image, int fatBits, const std::string& label11) {
        std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(fatBits == 32 ? 0x47 : 0x2B);
        file.write(label11.data(), static_cast<std::streamsize>(label11.size()));
    }
};

TEST_F(MadeVolumes, TheLabelIsTheOneBlkidReads) {
    struct Volume {
        int bits;
        const char* kilobytes;
    };
    // FAT32 with one sector a cluster: its root directory soon spans clusters.
    const Volume volumes[] = {{12, "1440"}, {16, "20480"}, {32, "40960"}};
    enum Kind { kRelabelled, kPastLongNamesAndDeletedFiles, kBootSectorOnly, kNone };
    const struct Case {
        Kind kind;
        const char* what;
        const char* label;
    } cases[] = {
        {kRelabelled, "relabelled in the root directory only", "WINLABEL"},
        {kPastLongNamesAndDeletedFiles, "the label entry after long names and deleted files", "WINLABEL"},
        {kBootSectorOnly, "a label in the boot sector only", "BOOTOLD"},
        {kNone, "no label", ""},
    };
    for (const Volume& v : volumes) {
        for (const Case& c : cases) {
            SCOPED_TRACE("FAT" + std::to_string(v.bits) + ", " + c.what);
            const std::string image = root_ + "/fat" + std::to_string(v.bits) + "-" + std::to_string(c.kind) + ".img";
            ASSERT_TRUE(Run("mkfs.vfat -C -F " + std::to_string(v.bits) + " -s 1 '" + image + "' " + v.kilobytes));
            if (c.kind == kPastLongNamesAndDeletedFiles) {
                for (int i = 1; i <= 12; ++i) {
                    const std::string file = root_ + "/a rather long file name " + std::to_string(i) + ".txt";
                    std::ofstream(file) << i;
                    ASSERT_TRUE(Run("mcopy -i '" + image + "' '" + file + "' ::/"));
                }
            }
            if (c.kind == kRelabelled || c.kind == kPastLongNamesAndDeletedFiles) {
                ASSERT_TRUE(Run("mlabel -i '" + image + "' ::WINLABEL"));
            }
            if (c.kind == kPastLongNamesAndDeletedFiles) {
                for (int i : {1, 5})
                    ASSERT_TRUE(Run("mdel -i '" + image + "' '::a rather long file name " + std::to_string(i) + ".txt'"));
            }
            if (c.kind != kNone) SetBootSectorLabel(image, v.bits, "BOOTOLD    ");
            EXPECT_EQ(BlkidLabel(image), c.label) << "blkid";
            EXPECT_EQ(Label(image), c.label);
            fs::remove(image);
        }
    }
}

TEST_F(DeviceImages, WithoutLabelLinksOrDiskServiceTheLabelIsTheDevicesOwn) {
    const std::string device = Write("sdz1", FatImage(false, "OLDLABEL   "));
    kernel::MediaTables tables;
    tables.labelLinks = root_ + "/no-links";
    tables.uuidLinks = root_ + "/no-links";
    const kernel::MediaTables old = kernel::SetMediaTables(tables);
    const char* oldBus = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string keptBus = oldBus ? oldBus : "";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + root_ + "/no-bus").c_str(), 1);
    std::error_code error;
    EXPECT_EQ(kernel::LabelOfDevice(device, error), "OLDLABEL");
    EXPECT_EQ(kernel::LabelOfDevice(root_ + "/no-device", error), "") << "a device that is not there";
    EXPECT_FALSE(error);
    if (oldBus) setenv("DBUS_SYSTEM_BUS_ADDRESS", keptBus.c_str(), 1);
    else unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    kernel::SetMediaTables(old);
}

// A removable folder "stick" where the medium root/sdz1 is mounted, as the mount table
// the tests write says; no udev links and no disk service know it. The medium's
// device (an image of a labelled FAT volume) no one but root may read.
class UnreadableMedium {
public:
    explicit UnreadableMedium(const std::string& root)
        : stick_(root + "/stick"), device_("/dev/.." + root + "/sdz1") {
        fs::create_directories(stick_);
        std::ofstream(root + "/mountinfo") << "91 22 8:33 / " << stick_ << " rw - vfat " << device_ << " rw\n";
        kernel::MediaTables tables;
        tables.mountInfo = root + "/mountinfo";
        tables.fileSystems = root + "/no-fstab";
        tables.labelLinks = tables.uuidLinks = root + "/no-links";
        old_ = kernel::SetMediaTables(tables);
        setenv("DYNO_REMOVABLE_DISKS", stick_.c_str(), 1);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + root + "/no-bus").c_str(), 1);
    }
    ~UnreadableMedium() {
        unsetenv("DYNO_REMOVABLE_DISKS");
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        kernel::SetMediaTables(old_);
    }
    // The label of the folder's disk, or the error and what was said of it.
    std::string Label() const {
        char label[64] = "junk";
        if (GetVolumeInformationA(stick_.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0))
            return label;
        return "error " + std::to_string(GetLastError()) + ": " + LastVolumeProblem();
    }
    const std::string& Device() const { return device_; }

private:
    std::string stick_, device_;
    kernel::MediaTables old_;
};

constexpr const char* kUnreadableVariable = "DYNO_TEST_UNREADABLE_MEDIUM";

// What an ordinary user meets with the medium of UnreadableMedium in root.
void ExpectTheLabelUnreadable(const std::string& root) {
    std::error_code error;
    EXPECT_EQ(kernel::ReadFileSystemLabel(root + "/sdz1", error), std::nullopt);
    EXPECT_EQ(error, std::errc::permission_denied);
    UnreadableMedium medium(root);
    EXPECT_EQ(kernel::LabelOfDevice(medium.Device(), error), std::nullopt);
    EXPECT_EQ(error, std::errc::permission_denied);
    EXPECT_EQ(medium.Label(), "error " + std::to_string(ERROR_ACCESS_DENIED) + ": the label of " + medium.Device() +
                                  " cannot be read: neither udev's links nor the desktop's disk service (udisks2) "
                                  "name it, and reading the device failed (Permission denied)");
    // A file system udev has looked into (and linked by its id) but not by a label has none.
    kernel::MediaTables tables = kernel::SetMediaTables(kernel::MediaTables());
    tables.uuidLinks = root + "/by-uuid";
    kernel::SetMediaTables(tables);
    EXPECT_EQ(medium.Label(), "");
}

// The body of the process run as an ordinary user; skipped when the test program runs
// as itself.
TEST(UnreadableMediumProcess, ReportsTheFailure) {
    const char* root = std::getenv(kUnreadableVariable);
    if (root == nullptr) GTEST_SKIP() << "runs only as the ordinary user of AnUnreadableDeviceIsAFailure...";
    ExpectTheLabelUnreadable(root);
}

TEST_F(DeviceImages, AnUnreadableDeviceIsAFailureNotAVolumeWithoutALabel) {
    const std::string root = fs::canonical(root_).string();
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    const std::string image = Write("sdz1", FatImage(false, "OLDLABEL   "));
    fs::permissions(image, fs::perms::none);
    fs::create_directory(root + "/by-uuid");
    fs::create_symlink("../sdz1", root + "/by-uuid/1234-ABCD");
    if (geteuid() != 0) {
        ExpectTheLabelUnreadable(root);  // this user is an ordinary one
        return;
    }
    EXPECT_EQ(UnreadableMedium(root).Label(), "OLDLABEL") << "root may read it";
    const pid_t user = test_support::StartThisProgram(
        "UnreadableMediumProcess.ReportsTheFailure", kUnreadableVariable, root,
        {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    ASSERT_GT(user, 0);
    int status = 0;
    ASSERT_EQ(waitpid(user, &status, 0), user);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the ordinary user's checks failed: " << status;
}

}  // namespace
