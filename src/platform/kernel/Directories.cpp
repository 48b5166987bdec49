/*
 * Answers the Windows folder calls from Linux paths and environment variables. The getters fetch a
 * folder in system text and pass it to DeliverFolder, which converts it and applies the buffer
 * convention; SetCurrentDirectoryA converts the other way before changing folder.
 * UserConfigDirectory stays in system text throughout.
 */
#include "platform/kernel/Directories.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/Errors.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/SystemText.h"

namespace {

// Hands a folder of the system to the caller in the program's text.
DWORD DeliverFolder(const std::string& system, DWORD bufferLength, LPSTR buffer) {
    AnsiString folder;
    if (!fw::FromSystemText(system, folder)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    const std::string& bytes = folder.str();
    // "/usr" needs 5 bytes: a buffer of 5 is filled and 4 returned, a buffer of 4 stays untouched
    // and 5 is returned. A nonzero result below bufferLength therefore means success, and a null
    // buffer asks for the size.
    if (buffer == nullptr || bytes.size() + 1 > bufferLength) return static_cast<DWORD>(bytes.size() + 1);
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    return static_cast<DWORD>(bytes.size());
}

}  // namespace

namespace kernel {

std::string SystemCurrentDirectory() { return fw::sys::CurrentDirectory(); }

std::string SystemTempDirectory() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    // back() needs a non-empty path, which the "/tmp" fallback guarantees; an existing slash is
    // not doubled.
    if (path.back() != '/') path += '/';
    return path;
}

std::string UserConfigDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative value is ignored as if unset. Without a usable HOME the base becomes
    // /tmp/.config.
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = fw::sys::JoinPath(home != nullptr && *home != '\0' ? home : "/tmp", ".config");
    }
    std::string program(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", program.data(), program.size() - 1);
    // readlink writes no terminator and returns the length, or -1 on failure; the cut leaves the
    // exact path or an empty string, which selects the fixed name below.
    program.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::string name = program.empty() ? std::string("dyno") : fw::sys::FileNameOf(program);
    return fw::sys::JoinPath(base, name);
}

}  // namespace kernel

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    const std::string path = kernel::SystemCurrentDirectory();
    if (path.empty()) {
        // errno must be read before another call can change it.
        SetLastError(kernel::ErrorFromErrno(errno));
        return 0;
    }
    return DeliverFolder(path, bufferLength, buffer);
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
    return DeliverFolder(kernel::SystemTempDirectory(), bufferLength, buffer);
}

AnsiString kernel::WindowsFolder() { return "/usr"; }
AnsiString kernel::SystemFolder() { return "/usr/lib"; }

// This call takes the buffer first and DeliverFolder the size first, hence the swap.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) { return DeliverFolder(kernel::WindowsFolder().str(), size, buffer); }

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) { return DeliverFolder(kernel::SystemFolder().str(), size, buffer); }

BOOL SetCurrentDirectoryA(LPCSTR pathName) {
    if (pathName == nullptr || *pathName == '\0') {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    std::string path = fw::ToSystemText(pathName);
    // Done after conversion: in UTF-8 a backslash byte never occurs inside a longer character.
    for (char& c : path)
        if (c == '\\') c = '/';
    if (chdir(path.c_str()) != 0) {
        DWORD code = kernel::ErrorFromErrno(errno);
        // A missing folder is reported as a path error; other codes pass unchanged.
        SetLastError(code == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : code);
        return FALSE;
    }
    return TRUE;
}
