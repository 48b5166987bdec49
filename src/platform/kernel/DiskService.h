#pragma once
// The desktop's disk service (udisks2 on the system's D-Bus) for the removable media
// the drive calls work on: reading and setting a medium's label, and formatting a medium. Only
// that service may change a medium that the user, not root, has mounted; where it
// does not run, each call says so and changes nothing.
//
// The bus is the one DBUS_SYSTEM_BUS_ADDRESS names (read at each call), else the
// system bus's own socket. A medium is named by its block device ("/dev/sdb1"), which
// the service resolves to its object. Each call returns an empty text on success, or
// what failed in the user's words: that the message bus or the disk service is not
// there, or the service's own refusal.
#include <optional>
#include <string>

namespace kernel {

// The label of the file system on device as the service knows it (udisks2's
// Block.IdLabel; "" for none), or nothing where the bus, the service or the device is
// missing.
std::optional<std::string> MediumLabel(const std::string& device);

// Sets the label of the file system on device in place (udisks2's Filesystem.SetLabel).
std::string SetMediumLabel(const std::string& device, const std::string& label);

// Formats device with a new file system of type fileSystem ("vfat", "exfat", ...)
// labelled label: unmounts it, formats it and mounts it again (udisks2's Unmount, Format
// and Mount). The medium must come back at folder, where the caller writes to it.
std::string FormatMedium(const std::string& device, const std::string& fileSystem, const std::string& label,
                         const std::string& folder);

}  // namespace kernel
