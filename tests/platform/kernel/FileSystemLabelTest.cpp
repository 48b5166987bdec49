// The label a medium's file system keeps in itself, read from an image of the device:
// FAT12/16 and FAT32 boot sectors, an ext superblock; images that are short, of another
// kind or damaged give none. Where neither udev's links nor the disk service know a
// medium, its label is the one on the device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/FileSystemLabel.h"
#include "platform/kernel/RemovableMedia.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

void Put(Bytes& image, std::size_t at, const std::string& text) { std::memcpy(image.data() + at, text.data(), text.size()); }

// A FAT boot sector of 512-byte sectors; the extended record at 0x24 (FAT12/16) or at
// 0x40 (FAT32, whose old sectors-per-FAT field is 0).
Bytes FatImage(bool fat32, const std::string& label11, unsigned char signature = 0x29) {
    Bytes image(4096, 0);
    image[0x0B] = 0x00;
    image[0x0C] = 0x02;  // 512 bytes a sector
    image[0x0D] = 4;     // sectors a cluster
    image[0x10] = 2;     // FATs
    if (!fat32) image[0x16] = 9;
    const std::size_t record = fat32 ? 0x40 : 0x24;
    image[record + 2] = signature;
    Put(image, record + 7, label11);
    Put(image, record + 0x12, fat32 ? "FAT32   " : "FAT16   ");
    image[510] = 0x55;
    image[511] = 0xAA;
    return image;
}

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
    for (const Case& c : cases) EXPECT_EQ(kernel::ReadFileSystemLabel(Write(std::to_string(n++), c.image)), c.label) << c.what;
    EXPECT_EQ(kernel::ReadFileSystemLabel(root_ + "/missing"), std::nullopt);
}

TEST_F(DeviceImages, WithoutLabelLinksOrDiskServiceTheLabelIsTheDevicesOwn) {
    const std::string device = Write("sdz1", FatImage(false, "OLDLABEL   "));
    kernel::MediaTables tables;
    tables.labelLinks = root_ + "/no-links";
    const kernel::MediaTables old = kernel::SetMediaTables(tables);
    const char* oldBus = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string keptBus = oldBus ? oldBus : "";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + root_ + "/no-bus").c_str(), 1);
    EXPECT_EQ(kernel::LabelOfDevice(device), "OLDLABEL");
    EXPECT_EQ(kernel::LabelOfDevice(root_ + "/no-device"), "");
    if (oldBus) setenv("DBUS_SYSTEM_BUS_ADDRESS", keptBus.c_str(), 1);
    else unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    kernel::SetMediaTables(old);
}

}  // namespace
