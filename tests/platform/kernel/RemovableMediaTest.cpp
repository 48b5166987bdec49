// Removable drives that are mount points of media: the label is the medium's own as
// the system lists it (read through tables the tests write), set and formatted through
// the disk service (a stand-in on a private bus), and refused, saying what is missing,
// where that service is not there. Folders that are no mount point keep their label file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "DiskServiceHarness.h"
#include "platform/kernel/Disks.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/RemovableMedia.h"

namespace {

namespace fs = std::filesystem;

// Three removable folders: "stick" with the medium /dev/sdz1 mounted, "empty" that the
// table of file systems names as a mount point with nothing mounted, and "plain", a
// folder holding its disk.
class RemovableMedia : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dyno-media-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = fs::canonical(pattern).string();
        for (const char* folder : {"my stick", "empty", "plain", "links", "card", "data"})
            fs::create_directories(root_ + "/" + folder);
        stick_ = root_ + "/my stick";
        std::ofstream(root_ + "/mountinfo")
            << "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
            << "90 22 0:50 / " << root_ << "/my\\040stick rw - tmpfs tmpfs rw\n"  // covered by the medium
            << "91 22 8:33 / " << root_ << "/my\\040stick rw,nosuid shared:60 - vfat /dev/sdz1 rw,uid=1000\n"
            << "92 22 179:0 / " << root_ << "/card rw - vfat /dev/mmcblk9 rw\n"
            << "93 22 8:2 / " << root_ << "/data rw - ext4 /dev/sdw2 rw\n";
        // The system's block devices: the disk sdz (removable) with its partition sdz1,
        // the card mmcblk9 (removable, no partitions), the disk sdw (fixed) with sdw2.
        const std::string block = root_ + "/block";
        for (const char* folder : {"devices/sdz/sdz1", "devices/mmcblk9", "devices/sdw/sdw2"})
            fs::create_directories(root_ + "/" + folder);
        std::ofstream(root_ + "/devices/sdz/removable") << "1\n";
        std::ofstream(root_ + "/devices/sdz/sdz1/partition") << "1\n";
        std::ofstream(root_ + "/devices/sdz/sdz1/removable") << "0\n";
        std::ofstream(root_ + "/devices/mmcblk9/removable") << "1\n";
        std::ofstream(root_ + "/devices/sdw/removable") << "0\n";
        std::ofstream(root_ + "/devices/sdw/sdw2/partition") << "2\n";
        fs::create_directories(block);
        for (const char* device : {"sdz", "sdz/sdz1", "mmcblk9", "sdw", "sdw/sdw2"})
            fs::create_directory_symlink("../devices/" + std::string(device),
                                         block + "/" + fs::path(device).filename().string());
        std::ofstream(root_ + "/fstab") << "# the drive\n/dev/sdy1 " << root_ << "/empty vfat noauto,user 0 0\n";
        fs::create_symlink("/dev/sdz1", root_ + "/links/PKBACK#\\x20003");
        fs::create_symlink("../../sdy1", root_ + "/links/OTHER");
        std::ofstream(root_ + "/plain/.volume-label") << "PKBACK# 007\n";
        kernel::MediaTables tables;
        tables.mountInfo = root_ + "/mountinfo";
        tables.fileSystems = root_ + "/fstab";
        tables.labelLinks = root_ + "/links";
        tables.blockDevices = block;
        oldTables_ = kernel::SetMediaTables(tables);
        setenv("DYNO_REMOVABLE_DISKS", (stick_ + ":" + root_ + "/empty:" + root_ + "/plain").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("DYNO_REMOVABLE_DISKS");
        kernel::SetMediaTables(oldTables_);
        fs::remove_all(root_);
    }
    static std::string Label(const std::string& folder) {
        char label[64] = "junk";
        if (!GetVolumeInformationA(folder.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0))
            return "error " + std::to_string(GetLastError());
        return label;
    }
    std::string root_, stick_;
    kernel::MediaTables oldTables_;
};

TEST_F(RemovableMedia, LabelIsTheMediumsOwnOrTheFoldersOrNoDisk) {
    EXPECT_EQ(GetDriveTypeA(stick_.c_str()), DRIVE_REMOVABLE);
    struct Case {
        const char* what;
        std::string folder, label;
    } cases[] = {
        {"medium mounted (blank in the path and in the label)", stick_, "PKBACK# 003"},
        {"folder named with a slash", stick_ + "/", "PKBACK# 003"},
        {"listed mount point, nothing mounted", root_ + "/empty", "error " + std::to_string(ERROR_NOT_READY)},
        {"folder holding its disk", root_ + "/plain", "PKBACK# 007"},
    };
    for (const Case& c : cases) EXPECT_EQ(Label(c.folder), c.label) << c.what;
    fs::remove(root_ + "/links/PKBACK#\\x20003");
    EXPECT_EQ(Label(stick_), "") << "a medium without a label";

    SetLastError(0);
    EXPECT_FALSE(SetVolumeLabelA((root_ + "/empty").c_str(), "PKBACK# 001"));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    EXPECT_TRUE(SetVolumeLabelA((root_ + "/plain").c_str(), "PKBACK# 008"));
    EXPECT_EQ(Label(root_ + "/plain"), "PKBACK# 008");
    EXPECT_FALSE(FormatVolume((root_ + "/plain").c_str(), "PKBACK# 001"));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED) << "a folder is erased, never formatted";
}

TEST_F(RemovableMedia, LabelIsSetAndTheMediumFormattedThroughTheDiskService) {
    disktest::PrivateSystemBus bus(root_);
    ASSERT_TRUE(bus.Started()) << disktest::Slurp(root_ + "/bus.out");
    ASSERT_TRUE(bus.StartService(root_ + "/links", stick_)) << disktest::Slurp(root_ + "/standin.out");

    ASSERT_TRUE(SetVolumeLabelA(stick_.c_str(), "PKBACK# 004")) << LastVolumeProblem();
    EXPECT_EQ(Label(stick_), "PKBACK# 004");
    ASSERT_TRUE(FormatVolume(stick_.c_str(), "PKBACK# 005")) << LastVolumeProblem();
    EXPECT_EQ(Label(stick_), "PKBACK# 005");
    EXPECT_EQ(disktest::Slurp(bus.Log()),
              "ResolveDevice /dev/sdz1\nSetLabel /dev/sdz1 PKBACK# 004\n"
              "ResolveDevice /dev/sdz1\nUnmount /dev/sdz1\nFormat /dev/sdz1 vfat PKBACK# 005\nMount /dev/sdz1\n");
    EXPECT_TRUE(fs::is_symlink(root_ + "/links/OTHER")) << "another medium's label stays";
}

TEST_F(RemovableMedia, WithoutTheDiskServiceLabelAndFormatAreRefusedSayingWhatIsMissing) {
    struct Case {
        const char* what;
        bool bus;
        std::string mountFolder, refused, said;
    } cases[] = {
        {"no message bus", false, "", "", "message bus (D-Bus) cannot be reached"},
        {"no disk service on the bus", true, "", "", "disk service (udisks2) is not running"},
        {"the service refuses", true, stick_, "SetLabel", "Not authorized"},
        {"mounted elsewhere after formatting", true, root_ + "/elsewhere", "", "mounted it at " + root_ + "/elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(root_ + "/bus");
        disktest::PrivateSystemBus bus(root_);
        if (!c.bus) setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + root_ + "/no-bus").c_str(), 1);
        if (!c.mountFolder.empty()) {
            ASSERT_TRUE(bus.StartService(root_ + "/links", c.mountFolder, c.refused));
        }
        const bool labelled = SetVolumeLabelA(stick_.c_str(), "PKBACK# 009");
        const bool formatted = labelled && FormatVolume(stick_.c_str(), "PKBACK# 009");
        EXPECT_FALSE(formatted);
        EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
        EXPECT_NE(LastVolumeProblem().find(c.said), std::string::npos) << LastVolumeProblem();
        EXPECT_FALSE(fs::exists(stick_ + "/.volume-label")) << "a medium's label is never a file";
    }
}

// The mount point of a medium the system marks removable (the disk of a partition holds
// the mark) is a drive for one disk at a time, named in DYNO_REMOVABLE_DISKS or not.
TEST_F(RemovableMedia, TheMountPointOfAMediumTheSystemMarksRemovableIsARemovableDrive) {
    unsetenv("DYNO_REMOVABLE_DISKS");
    const struct Case {
        const char* what;
        std::string folder;
        UINT type;
    } cases[] = {
        {"a partition of a removable disk", stick_, DRIVE_REMOVABLE},
        {"a removable disk without partitions", root_ + "/card", DRIVE_REMOVABLE},
        {"a partition of a fixed disk", root_ + "/data", DRIVE_FIXED},
        {"a folder that is no mount point", root_ + "/plain", DRIVE_FIXED},
    };
    for (const Case& c : cases) EXPECT_EQ(GetDriveTypeA(c.folder.c_str()), c.type) << c.what;
    EXPECT_EQ(Label(stick_), "PKBACK# 003") << "its label is the medium's";
    setenv("DYNO_REMOVABLE_DISKS", (root_ + "/plain").c_str(), 1);
    EXPECT_EQ(GetDriveTypeA((root_ + "/plain").c_str()), DRIVE_REMOVABLE) << "a named folder still is one";
}

// Without udev's links (no udev) the label is the one the disk service knows.
TEST_F(RemovableMedia, WithoutLabelLinksTheLabelIsTheDiskServicesOwn) {
    kernel::MediaTables tables = kernel::SetMediaTables(oldTables_);
    tables.labelLinks = root_ + "/no-links";
    kernel::SetMediaTables(tables);
    disktest::PrivateSystemBus bus(root_);
    ASSERT_TRUE(bus.Started()) << disktest::Slurp(root_ + "/bus.out");
    ASSERT_TRUE(bus.StartService(root_ + "/no-links", stick_, "", "/dev/sdz1=OLDLABEL"))
        << disktest::Slurp(root_ + "/standin.out");
    EXPECT_EQ(Label(stick_), "OLDLABEL");
    ASSERT_TRUE(SetVolumeLabelA(stick_.c_str(), "NEWLABEL")) << LastVolumeProblem();
    EXPECT_EQ(Label(stick_), "NEWLABEL");
}

}  // namespace
