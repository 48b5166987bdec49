// Shortcut files as freedesktop link files ("Type=Link" desktop entries).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/kernel/Errors.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SystemText.h"
#include "utilities/FileUtil.h"

namespace ux {

namespace {

std::string Home() {
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? home : "/";
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::string BaseFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? value : fw::sys::JoinPath(Home(), fallback);
}

// The first folder of an XDG search list (XDG_DATA_DIRS, XDG_CONFIG_DIRS): the system's
// own, shared by all users; the fallback when the list names no absolute folder.
std::string SystemFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string list = value != nullptr ? value : "";
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        std::string folder = list.substr(start, end - start);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (!folder.empty() && folder[0] == '/') return folder;
        start = end + 1;
    }
    return fallback;
}

// A folder of the user's "user-dirs.dirs" (XDG_DESKTOP_DIR="$HOME/Desktop"), or none.
std::optional<std::string> UserDirectory(const std::string& key) {
    std::ifstream dirs(fw::sys::JoinPath(BaseFolder("XDG_CONFIG_HOME", ".config"), "user-dirs.dirs"));
    std::string line;
    while (std::getline(dirs, line)) {
        if (line.rfind(key + "=\"", 0) != 0 || line.size() < key.size() + 3 || line.back() != '"') continue;
        std::string value = line.substr(key.size() + 2, line.size() - key.size() - 3);
        if (value.rfind("$HOME", 0) == 0) value = Home() + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return std::nullopt;
}

// A folder of the desktop's user folders, else its default under the home folder.
std::string UserFolder(const char* key, const char* fallback) {
    return UserDirectory(key).value_or(fw::sys::JoinPath(Home(), fallback));
}

// The desktop's folder for a shell folder number; none when it has no place here.
std::optional<std::string> LinkFolder(int folder) {
    switch (folder) {
    case 0x00:  // the desktop
    case 0x10:  // the desktop's folder
        return UserFolder("XDG_DESKTOP_DIR", "Desktop");
    case 0x02:  // the programs menu
    case 0x0B:  // the start menu
        return fw::sys::JoinPath(BaseFolder("XDG_DATA_HOME", ".local/share"), "applications");
    case 0x05:  // the documents
    case 0x0C:  // the documents as the desktop shows them
        return UserDirectory("XDG_DOCUMENTS_DIR").value_or(Home());
    case 0x07:  // the startup folder: what the desktop starts at login
        return fw::sys::JoinPath(BaseFolder("XDG_CONFIG_HOME", ".config"), "autostart");
    case 0x0D: return UserFolder("XDG_MUSIC_DIR", "Music");
    case 0x0E: return UserFolder("XDG_VIDEOS_DIR", "Videos");
    case 0x14:  // the fonts
        return fw::sys::JoinPath(BaseFolder("XDG_DATA_HOME", ".local/share"), "fonts");
    case 0x15: return UserFolder("XDG_TEMPLATES_DIR", "Templates");
    case 0x27: return UserFolder("XDG_PICTURES_DIR", "Pictures");
    case 0x28: return Home();  // the user's profile
    case 0x1A:  // the application data
    case 0x1C:  // the application data kept on this computer: one place on Linux
        return BaseFolder("XDG_DATA_HOME", ".local/share");
    case 0x16:  // the start menu of all users
    case 0x17:  // the programs menu of all users
        return fw::sys::JoinPath(SystemFolder("XDG_DATA_DIRS", "/usr/share"), "applications");
    case 0x18:  // the startup folder of all users
        return fw::sys::JoinPath(SystemFolder("XDG_CONFIG_DIRS", "/etc/xdg"), "autostart");
    case 0x23:  // the application data of all users
        return SystemFolder("XDG_DATA_DIRS", "/usr/share");
    default:
        return std::nullopt;
    }
}

// The link file's name, or none when the display name cannot be one.
std::optional<std::string> LinkName(const AnsiString& displayName) {
    const std::string name = fw::ToSystemText(displayName);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return std::nullopt;
    return name + ".desktop";
}

// A desktop entry's string value: backslashes and line ends escaped.
std::string EntryText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

// The "file://" URL of an absolute path, its bytes other than letters, digits, "-._~/"
// written as %XX.
std::string FileUrl(const std::string& path) {
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                           byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            url += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            url += escaped;
        }
    }
    return url;
}

[[noreturn]] void Refuse(const AnsiString& displayName, const AnsiString& why, DWORD code) {
    throw EOSError(Format("The shortcut \"%s\" cannot be made: %s", displayName, why), code);
}

// Writes the text to a new file beside path and puts it in path's place (the new
// file's name is a short one where path's name is too long to take a suffix).
int WriteInPlaceOf(const std::string& path, const std::string& text) {
    std::string temporary;
    const int fd = fw::sys::CreateTemporaryBeside(path, temporary, 0644);
    if (fd < 0) return errno;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    int error = written == text.size() ? 0 : (errno != 0 ? errno : EIO);
    if (error == 0 && fchmod(fd, 0644) != 0) error = errno;
    if (error == 0) error = fw::sys::KeepOwnerAndMode(path, fd);  // a replaced link stays its owner's
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

}  // namespace

void CreateFileLink(const AnsiString& FileName, const AnsiString& DisplayName, int Folder) {
    const std::optional<std::string> name = LinkName(DisplayName);
    if (!name) Refuse(DisplayName, "the name is no file name", ERROR_INVALID_NAME);
    const std::optional<std::string> folder = LinkFolder(Folder);
    if (!folder)
        Refuse(DisplayName, Format("shell folder %d has no place on this desktop", Folder), ERROR_NOT_SUPPORTED);
    const std::string target = fw::ToSystemText(ExpandFileName(FileName));
    const std::string entry = "[Desktop Entry]\nType=Link\nName=" + EntryText(fw::ToSystemText(DisplayName)) +
                              "\nURL=" + FileUrl(target) + "\n";
    int error = fw::sys::CreateDirectories(*folder) ? 0 : (errno != 0 ? errno : EACCES);
    if (error == 0) error = WriteInPlaceOf(fw::sys::JoinPath(*folder, *name), entry);
    if (error != 0) {
        AnsiString where;
        fw::FromSystemText(*folder, where);
        Refuse(DisplayName, Format("\"%s\": %s", where, AnsiString(kernel::SystemErrorText(kernel::ErrorFromErrno(error)))),
               kernel::ErrorFromErrno(error));
    }
}

void DeleteFileLink(const AnsiString& DisplayName, int Folder) {
    const std::optional<std::string> name = LinkName(DisplayName);
    const std::optional<std::string> folder = LinkFolder(Folder);
    if (name && folder) ::unlink(fw::sys::JoinPath(*folder, *name).c_str());
}

}  // namespace ux
