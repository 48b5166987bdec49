/*
 * Turns a Windows library name into a file on disk and loads it with dlopen. The HMODULE handed
 * out is the dlopen handle itself, which GetProcAddress and FreeLibrary pass straight to dlsym and
 * dlclose. Both load calls go through LoadFound, which splits the name, scans one folder and loads
 * the match. A failed load leaves a Windows error code through SetLastError and a text for
 * LastLibraryError, kept for the calling thread.
 */
#include "platform/kernel/Libraries.h"

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "platform/kernel/Errors.h"
#include "platform/kernel/Names.h"
#include "platform/runtime/SystemText.h"

namespace {

thread_local std::string lastLibraryError;


struct SplitName {
    std::string folder;
    std::string file;
};

// A name without a separator leaves folder empty, which ResolveSystemName takes as the program's
// own folder; "drivers\PACKDLL.DLL" gives "drivers" and "PACKDLL.DLL".
SplitName SplitAtLastSeparator(std::string_view name) {
    std::size_t cut = name.find_last_of("/\\");
    if (cut == std::string_view::npos) return {{}, std::string(name)};
    std::string folder(name.substr(0, cut));
    for (char& c : folder)
        if (c == '\\') c = '/';
    // The name "/packdll.so" is cut at 0; an empty folder here would be mistaken for no folder at
    // all.
    if (folder.empty()) folder = "/";
    return {folder, std::string(name.substr(cut + 1))};
}

// The lower-case file names that stand for a library name, in order of preference.
std::array<std::string, 3> CandidateNames(const std::string& file) {
    std::string lower = kernel::LowerCaseText(file);
    std::string stem = lower;
    if (stem.size() > 4 && stem.ends_with(".dll")) stem.resize(stem.size() - 4);
    return {lower, "lib" + stem + ".so", stem + ".so"};
}

// One pass over the folder notes a match for each candidate, so the order of the candidates
// decides and not the order of readdir. Of two entries that differ only in case, the one readdir
// gives first wins.
std::string FindInFolder(const std::string& folder, const std::array<std::string, 3>& names) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return {};
    std::array<std::string, 3> found;
    while (dirent* entry = readdir(dir.get())) {
        std::string lower = kernel::LowerCaseText(entry->d_name);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (found[i].empty() && lower == names[i]) found[i] = entry->d_name;
    }
    for (const std::string& name : found)
        if (!name.empty()) return folder == "/" ? "/" + name : folder + "/" + name;
    return {};
}

// The file for a library name, both in the system's text.
std::string ResolveSystemName(std::string_view fileName) {
    SplitName name = SplitAtLastSeparator(fileName);
    if (name.file.empty()) return {};
    std::string folder = name.folder.empty() ? kernel::ProgramDirectory() : name.folder;
    return FindInFolder(folder, CandidateNames(name.file));
}

// Looks the library up once and loads the file found; `path` is that file in the
// system's text (empty when there is none).
HMODULE LoadFound(LPCSTR fileName, std::string& path) {
    path.clear();
    if (fileName == nullptr || *fileName == '\0') {
        lastLibraryError = "no library name given";
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    path = ResolveSystemName(fw::ToSystemText(fileName));
    if (path.empty()) {
        lastLibraryError = std::string("no file for ") + fileName + " in its folder";
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // RTLD_NOW makes a library with unresolved functions fail here, where the error can be
    // reported, and not at a later call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        lastLibraryError = reason != nullptr ? reason : path;
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    lastLibraryError.clear();
    return module;
}

}  // namespace

namespace kernel {

std::string ProgramDirectory() {
    std::string path(4096, '\0');
    // readlink writes no terminating zero, so its returned length cuts the buffer.
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0) return ".";
    path.resize(static_cast<std::size_t>(length));
    std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

std::string ResolveLibrary(std::string_view fileName) {
    return fw::ProgramTextOrEmpty(ResolveSystemName(fw::ToSystemText(AnsiString(fileName)))).str();
}

HMODULE LoadLibraryFound(std::string_view fileName, std::string& found) {
    std::string path;
    HMODULE module = LoadFound(std::string(fileName).c_str(), path);
    found = module != nullptr ? fw::ProgramTextOrEmpty(path).str() : std::string();
    return module;
}

std::string LastLibraryError() { return lastLibraryError; }

}  // namespace kernel

HMODULE LoadLibraryA(LPCSTR fileName) {
    std::string path;
    return LoadFound(fileName, path);
}


FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    // Windows passes an ordinal as a number below 0x10000 in place of the name; dlsym finds
    // symbols by name only, so such a value is refused before it is read as a pointer.
    if (module == nullptr || procName == nullptr ||
        reinterpret_cast<std::uintptr_t>(procName) < 0x10000) {
        SetLastError(module == nullptr ? ERROR_INVALID_HANDLE : ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(module, procName);
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    if (module == nullptr || dlclose(module) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
