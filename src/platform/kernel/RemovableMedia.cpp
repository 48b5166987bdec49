#include "platform/kernel/RemovableMedia.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/kernel/DiskService.h"
#include "platform/kernel/FileSystemLabel.h"

namespace kernel {

namespace {

std::mutex tablesLock;
MediaTables tables;

MediaTables Tables() {
    std::lock_guard<std::mutex> lock(tablesLock);
    return tables;
}

// Whether text holds count characters of digits from position at on.
bool DigitsFollow(const std::string& text, std::size_t at, std::size_t count, const char* digits) {
    return at + count <= text.size() && text.find_first_not_of(digits, at) >= at + count;
}

// Replaces each escape (the marker and count digits of the given base) by the
// character it stands for.
std::string Unescape(const std::string& text, const std::string& marker, std::size_t count, int base) {
    const char* digits = base == 8 ? "01234567" : "0123456789abcdefABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, marker.size(), marker) == 0 && DigitsFollow(text, i + marker.size(), count, digits)) {
            out += static_cast<char>(std::stoi(text.substr(i + marker.size(), count), nullptr, base));
            i += marker.size() + count - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The mount tables write a blank, tab, newline and backslash in a path as \ and three
// octal digits.
std::string UnescapeOctal(const std::string& field) { return Unescape(field, "\\", 3, 8); }

// udev names a label's link with \x and two hex digits for each character that a
// file name may not hold as it is (blanks among them).
std::string UnescapeHex(const std::string& name) { return Unescape(name, "\\x", 2, 16); }

std::string SamePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path p = std::filesystem::weakly_canonical(path, error);
    return (error ? std::filesystem::path(path).lexically_normal() : p).string();
}

}  // namespace

MediaTables SetMediaTables(const MediaTables& next) {
    std::lock_guard<std::mutex> lock(tablesLock);
    MediaTables previous = tables;
    tables = next;
    return previous;
}

std::optional<MountedMedium> MediumAt(const std::string& folder) {
    // A line of mountinfo: id, parent, major:minor, root, mount point, options, optional
    // fields, "-", file system type, source, super options. The last mount on a folder
    // is the one seen there.
    std::ifstream in(Tables().mountInfo);
    std::optional<MountedMedium> found;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        if (words.size() < 7 || UnescapeOctal(words[4]) != folder) continue;
        std::size_t dash = 6;
        while (dash < words.size() && words[dash] != "-") ++dash;
        if (dash + 2 >= words.size()) continue;
        found = MountedMedium{UnescapeOctal(words[dash + 2]), words[dash + 1]};
    }
    // Only a block device holds a medium ("tmpfs", "proc", ... do not).
    if (found && found->device.rfind("/dev/", 0) != 0) return std::nullopt;
    return found;
}

bool IsRemovableDevice(const std::string& device) {
    namespace fs = std::filesystem;
    const std::string name = fs::path(SamePath(device)).filename().string();
    if (name.empty() || name == "." || name == "..") return false;
    fs::path entry = fs::path(Tables().blockDevices) / name;
    std::error_code error;
    // A partition's folder lies in its disk's.
    if (fs::exists(entry / "partition", error)) entry = fs::canonical(entry, error).parent_path();
    if (error) return false;
    std::ifstream in(entry / "removable");
    char mark = '0';
    return in.get(mark) && mark == '1';
}

bool IsListedMountPoint(const std::string& folder) {
    std::ifstream in(Tables().fileSystems);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, mountPoint;
        if (!(fields >> source >> mountPoint) || source[0] == '#') continue;
        if (SamePath(UnescapeOctal(mountPoint)) == folder) return true;
    }
    return false;
}

namespace {

// The name of the link in folder that leads to device.
std::optional<std::string> LinkTo(const std::string& folder, const std::string& device) {
    namespace fs = std::filesystem;
    const fs::path links = folder;
    const std::string wanted = SamePath(device);
    std::error_code error;
    for (fs::directory_iterator it(links, error), end; !error && it != end; it.increment(error)) {
        fs::path target = fs::read_symlink(it->path(), error);
        if (error) {
            error.clear();
            continue;
        }
        if (target.is_relative()) target = links / target;
        if (SamePath(target.string()) == wanted) return it->path().filename().string();
    }
    return std::nullopt;
}

}  // namespace

// udev lists only the labelled media, and runs not everywhere: a device without a link
// is asked of the disk service, else read from the device itself.
std::optional<std::string> LabelOfDevice(const std::string& device, std::error_code& error) {
    error.clear();
    const MediaTables known = Tables();
    if (auto link = LinkTo(known.labelLinks, device)) return UnescapeHex(*link);
    if (LinkTo(known.uuidLinks, device)) return std::string();
    if (auto label = MediumLabel(device)) return *label;
    if (auto label = ReadFileSystemLabel(device, error)) return label;
    if (error == std::errc::no_such_file_or_directory) error.clear();
    if (error) return std::nullopt;
    return std::string();
}

}  // namespace kernel
