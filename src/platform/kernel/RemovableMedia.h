#pragma once
// What the system says of the media mounted at the folders that stand for removable
// drives (Disks.h): whether a folder is a mount point and of which block device and
// file system, whether its table of file systems names the folder as a mount point
// (a drive whose medium is out), and a device's label where the system keeps it (the
// links of /dev/disk/by-label, named by label, leading to their devices, where a device
// that /dev/disk/by-uuid links to and no label link does has none; else the desktop's
// disk service, else the file system on the device itself).
//
// Whether a device is of a removable medium the system says in its block devices'
// folder (a partition's disk holds the mark). The tables are files and folders; tests
// point them at files of their own.
#include <optional>
#include <string>
#include <system_error>

namespace kernel {

struct MediaTables {
    std::string mountInfo = "/proc/self/mountinfo";  // the process's mounts
    std::string fileSystems = "/etc/fstab";          // the mounts the system knows of
    std::string labelLinks = "/dev/disk/by-label";   // one link a label
    std::string uuidLinks = "/dev/disk/by-uuid";     // one link a file system udev looked into
    std::string blockDevices = "/sys/class/block";   // one folder a disk or partition
};
// Puts tables in use and returns those that were.
MediaTables SetMediaTables(const MediaTables& tables);

struct MountedMedium {
    std::string device;      // "/dev/sdb1"
    std::string fileSystem;  // "vfat"
};
// The medium mounted at folder (a path without links), when folder is a mount point.
std::optional<MountedMedium> MediumAt(const std::string& folder);
// Whether the system marks device (a disk or a partition) as of a removable medium.
bool IsRemovableDevice(const std::string& device);
// Whether the system's table of file systems has folder as a mount point.
bool IsListedMountPoint(const std::string& folder);
// The label of the file system on device: "" when it has none, is of a kind not read
// here, or the device is not there; nothing when neither udev's links nor the disk
// service know it and the device cannot be read (`error` says why: a user who may not
// read the device, an I/O error).
std::optional<std::string> LabelOfDevice(const std::string& device, std::error_code& error);

}  // namespace kernel
