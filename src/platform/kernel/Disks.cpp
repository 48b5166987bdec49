/*
 * Answers the Windows drive and volume calls for folders, which stand in for drives here. Calls
 * that take a path first turn it into a system path; the label and format calls then sort the
 * folder by what DiskIn finds there: a mounted medium, an empty mount point or a plain folder. A
 * medium's label is read through kernel::LabelOfDevice and changed through the disk service, while
 * a plain folder's label sits in a file inside it. Failures set the last error, and many label and
 * format failures also leave a sentence in a per-thread string, so LastVolumeProblem must be asked
 * on the thread that failed.
 */
#include "platform/kernel/Disks.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/DiskService.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/RemovableMedia.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Streams.h"

namespace {

// A null or empty name becomes ".", the current folder, since stat fails on an empty path.
std::string SystemPath(LPCSTR path) {
    if (!path || !*path) return ".";
    return fw::SystemFileName(AnsiString(path));
}

// stat follows symbolic links, so a link to a folder counts as one. Any failure, a lack of
// permission included, reads as no folder.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder that is not there is a path not found, as for any folder asked about.
BOOL FailWithErrno() {
    // ErrorFromErrno alone would make ENOENT a missing file, so it is caught here first. errno
    // must still be the failed call's: call this before anything else can change it.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : kernel::ErrorFromErrno(errno));
    return FALSE;
}

// Copies text into a caller's buffer of size bytes (terminator included).
void CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
    // With size 0 the size - 1 below would wrap round to a huge count, so this test must come
    // first.
    if (!buffer || size == 0) return;
    // Text that does not fit is cut without an error: "DYNODISK" into 5 bytes gives "DYNO" and the
    // terminator.
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string FileSystemName(long type) {
    // Where long has 32 bits, a value such as 0xFF534D42 arrives negative; the unsigned cast lets
    // it match its case.
    switch (static_cast<unsigned long>(type)) {
        // ext2 and ext3 share this number, so they are named ext4 too.
        case 0xEF53: return "ext4";
        case 0x01021994: return "tmpfs";
        case 0x58465342: return "xfs";
        case 0x9123683E: return "btrfs";
        case 0x794C7630: return "overlay";
        case 0x6969: return "nfs";
        case 0xFF534D42: return "cifs";
        case 0x4D44: return "vfat";
        default: return "unknown";
    }
}

constexpr const char* kLabelFile = ".volume-label";
// Counted in Windows-1252 bytes, one to a character, and applied both when a label is read from
// the file and when one is set.
constexpr std::size_t kMaxLabelLength = 32;

// The folder without trailing slashes, resolved when it exists.
std::string Canonical(const std::string& path) {
    // Resolving links and dots makes two spellings of one folder compare equal. Where realpath
    // fails, only trailing slashes are dropped, and "/" itself stays.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// The folder must already be canonical, because each listed path is made canonical and then
// compared as text. The variable is read at each call.
bool IsNamedRemovable(const std::string& folder) {
    const char* list = std::getenv("DYNO_REMOVABLE_DISKS");
    if (!list || !*list) return false;
    std::string all = list;
    // Empty entries are skipped: "/a::/b" gives "/a" (0 to 2), nothing at 3, then "/b" (4 to 6),
    // and start 7 lies past the size 6 and ends the loop.
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        if (end > start && Canonical(all.substr(start, end - start)) == folder) return true;
        start = end + 1;
    }
    return false;
}

// A folder named as one, or the mount point of a medium the system marks removable.
bool IsRemovableFolder(const std::string& path) {
    const std::string folder = Canonical(path);
    // A folder named in the variable is removable whatever is mounted there, so the mount lookup
    // is needed only for the others.
    if (IsNamedRemovable(folder)) return true;
    const std::optional<kernel::MountedMedium> medium = kernel::MediumAt(folder);
    return medium && kernel::IsRemovableDevice(medium->device);
}

// Only the first line counts. A missing file leaves the label empty, which reads the same as a
// folder without a label.
std::string LabelOf(const std::string& folder) {
    std::ifstream in(folder + "/" + kLabelFile, std::ios::binary);
    std::string label;
    std::getline(in, label);
    if (label.size() > kMaxLabelLength) label.resize(kMaxLabelLength);
    return label;
}

// The mode is shared by the whole process, hence atomic; the problem text below belongs to one
// thread.
std::atomic<UINT> errorMode{0};
thread_local std::string volumeProblem;

// Sets the sentence and the code together and returns FALSE, so that a call can fail in one return
// statement.
BOOL FailWith(DWORD error, std::string problem) {
    volumeProblem = std::move(problem);
    SetLastError(error);
    return FALSE;
}

// A medium whose label no one can read: refused to this user, else not ready.
DWORD UnreadableLabelError(const std::error_code& error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ? ERROR_ACCESS_DENIED
                                                                                               : ERROR_NOT_READY;
}

std::string UnreadableLabelProblem(const std::string& device, const std::error_code& error) {
    return "the label of " + device +
           " cannot be read: neither udev's links nor the desktop's disk service (udisks2) name it, and reading the"
           " device failed (" + error.message() + ")";
}

// A removable folder: its medium, or none; and whether the drive is empty (a listed
// mount point with nothing mounted).
struct RemovableDisk {
    std::string folder;
    std::optional<kernel::MountedMedium> medium;
    // False without a medium means a plain folder, whose label is in its label file.
    bool empty = false;
};
RemovableDisk DiskIn(const std::string& path) {
    RemovableDisk disk{Canonical(path), std::nullopt, false};
    disk.medium = kernel::MediumAt(disk.folder);
    disk.empty = !disk.medium && kernel::IsListedMountPoint(disk.folder);
    return disk;
}

// The sizes GetDiskFreeSpaceA counts in.
constexpr std::int64_t kSectorSize = 512;
// A nominal size, not the file system's own block size: 4096 / 512 reports 8 sectors per cluster.
constexpr std::int64_t kClusterSize = 4096;

}  // namespace

UINT GetDriveTypeA(LPCSTR rootPathName) {
    const std::string path = SystemPath(rootPathName);
    // This must come before the removable test, which would also accept a path that is named in
    // the variable but does not exist.
    if (!IsFolder(path)) return DRIVE_NO_ROOT_DIR;
    return IsRemovableFolder(path) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

// Bit 2 is 'C' - 'A', so the result is 4.
DWORD GetLogicalDrives() { return DWORD{1} << 2; }

BOOL GetDiskFreeSpaceExA(LPCSTR directoryName, std::uint64_t* freeBytesAvailable,
                         std::uint64_t* totalNumberOfBytes, std::uint64_t* totalNumberOfFreeBytes) {
    std::int64_t freeBytes = 0, totalBytes = 0;
    if (!fw::sys::DiskSpace(SystemPath(directoryName), freeBytes, totalBytes)) return FailWithErrno();
    // No quotas here: what the caller may use is what is free.
    if (freeBytesAvailable) *freeBytesAvailable = static_cast<std::uint64_t>(freeBytes);
    if (totalNumberOfBytes) *totalNumberOfBytes = static_cast<std::uint64_t>(totalBytes);
    if (totalNumberOfFreeBytes) *totalNumberOfFreeBytes = static_cast<std::uint64_t>(freeBytes);
    return TRUE;
}

BOOL GetDiskFreeSpaceA(LPCSTR rootPathName, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD numberOfFreeClusters, LPDWORD totalNumberOfClusters) {
    std::int64_t freeBytes = 0, totalBytes = 0;
    if (!fw::sys::DiskSpace(SystemPath(rootPathName), freeBytes, totalBytes)) return FailWithErrno();
    // Rounds down to whole clusters and caps before the cast, which would otherwise drop the high
    // bits: 20 TiB is 5368709120 clusters and is reported as 4294967295.
    auto clusters = [](std::int64_t bytes) {
        return static_cast<DWORD>(std::min<std::int64_t>(bytes / kClusterSize, 0xFFFFFFFF));
    };
    if (sectorsPerCluster) *sectorsPerCluster = kClusterSize / kSectorSize;
    if (bytesPerSector) *bytesPerSector = kSectorSize;
    if (numberOfFreeClusters) *numberOfFreeClusters = clusters(freeBytes);
    if (totalNumberOfClusters) *totalNumberOfClusters = clusters(totalBytes);
    return TRUE;
}

BOOL GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
                           LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength,
                           LPDWORD fileSystemFlags, LPSTR fileSystemNameBuffer, DWORD fileSystemNameSize) {
    const std::string path = SystemPath(rootPathName);
    if (!IsFolder(path)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    struct statvfs vfs {};
    struct statfs fs {};
    // Both calls are needed: statvfs gives the id and the longest name, statfs the type number.
    if (::statvfs(path.c_str(), &vfs) != 0 || ::statfs(path.c_str(), &fs) != 0) return FailWithErrno();
    std::string label;
    // A fixed folder skips this block and reports an empty label with success.
    if (IsRemovableFolder(path)) {
        const RemovableDisk disk = DiskIn(path);
        if (disk.empty) {
            SetLastError(ERROR_NOT_READY);
            return FALSE;
        }
        if (!disk.medium) {
            label = LabelOf(path);
        } else {
            std::error_code error;
            const std::optional<std::string> medium = kernel::LabelOfDevice(disk.medium->device, error);
            // Only a missing value fails; a medium whose label is empty succeeds with an empty
            // name.
            if (!medium) return FailWith(UnreadableLabelError(error), UnreadableLabelProblem(disk.medium->device, error));
            label = Utf8ToCp1252(*medium);
        }
    }
    CopyOut(label, volumeNameBuffer, volumeNameSize);
    // The id is cut to its low 32 bits, all that a serial number holds.
    if (volumeSerialNumber) *volumeSerialNumber = static_cast<DWORD>(vfs.f_fsid);
    if (maximumComponentLength) *maximumComponentLength = static_cast<DWORD>(vfs.f_namemax);
    if (fileSystemFlags) *fileSystemFlags = 0;
    CopyOut(FileSystemName(static_cast<long>(fs.f_type)), fileSystemNameBuffer, fileSystemNameSize);
    return TRUE;
}

BOOL SetVolumeLabelA(LPCSTR rootPathName, LPCSTR volumeName) {
    const std::string path = SystemPath(rootPathName);
    if (!IsFolder(path) || !IsRemovableFolder(path)) return FailWith(ERROR_NOT_SUPPORTED, path + " is no removable drive");
    std::string label = volumeName ? volumeName : "";
    // Cut before the conversion to UTF-8, where one character may take several bytes and a cut
    // could split it.
    if (label.size() > kMaxLabelLength) label.resize(kMaxLabelLength);
    const RemovableDisk disk = DiskIn(path);
    if (disk.empty) return FailWith(ERROR_NOT_READY, "no disk is in the drive " + disk.folder);
    // A mounted medium returns from this block either way, so the label file is written only for
    // plain folders.
    if (disk.medium) {
        std::string problem = kernel::SetMediumLabel(disk.medium->device, Cp1252ToUtf8(label));
        return problem.empty() ? TRUE : FailWith(ERROR_SERVICE_NOT_ACTIVE, std::move(problem));
    }
    std::ofstream out(path + "/" + kLabelFile, std::ios::binary | std::ios::trunc);
    out << label << '\n';
    // Closing flushes the stream, so a write that fails only then still shows in the test below.
    out.close();
    if (!out) return FailWithErrno();
    return TRUE;
}

BOOL FormatVolume(LPCSTR rootPathName, LPCSTR volumeName) {
    const std::string path = SystemPath(rootPathName);
    if (!IsFolder(path) || !IsRemovableFolder(path))
        return FailWith(ERROR_NOT_SUPPORTED, path + " is no removable drive");
    const RemovableDisk disk = DiskIn(path);
    if (disk.empty) return FailWith(ERROR_NOT_READY, "no disk is in the drive " + disk.folder);
    // A plain folder has no device to format, so it is refused here before medium is used.
    if (!disk.medium) return FailWith(ERROR_NOT_SUPPORTED, disk.folder + " is no mount point of a medium");
    std::string label = volumeName ? volumeName : "";
    if (label.size() > kMaxLabelLength) label.resize(kMaxLabelLength);
    // Passing the medium's present file system keeps its type, and the folder tells the service
    // call where the medium must come back.
    std::string problem =
        kernel::FormatMedium(disk.medium->device, disk.medium->fileSystem, Cp1252ToUtf8(label), disk.folder);
    return problem.empty() ? TRUE : FailWith(ERROR_SERVICE_NOT_ACTIVE, std::move(problem));
}

bool DiskHoldsFiles(LPCSTR rootPathName) {
    std::vector<std::string> names;
    if (!fw::sys::ListDirectory(SystemPath(rootPathName), names)) return true;
    // A list with only ".volume-label" gives false, and so does an empty one.
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return name != kLabelFile; });
}

// Success does not clear the text, so it means something only right after a call that failed with
// one.
std::string LastVolumeProblem() { return volumeProblem; }

// The exchange is one step, so no other thread's mode can slip in between reading the old one and
// storing the new.
UINT SetErrorMode(UINT mode) { return errorMode.exchange(mode); }
