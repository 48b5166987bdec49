#include "platform/kernel/Directories.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/kernel/Errors.h"

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    std::string path(4096, '\0');
    if (getcwd(path.data(), path.size()) == nullptr) {
        SetLastError(kernel::ErrorFromErrno(errno));
        return 0;
    }
    path.resize(std::strlen(path.c_str()));
    if (buffer == nullptr || path.size() + 1 > bufferLength)
        return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

BOOL SetCurrentDirectoryA(LPCSTR pathName) {
    if (pathName == nullptr || *pathName == '\0') {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    std::string path(pathName);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (chdir(path.c_str()) != 0) {
        DWORD code = kernel::ErrorFromErrno(errno);
        SetLastError(code == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : code);
        return FALSE;
    }
    return TRUE;
}
