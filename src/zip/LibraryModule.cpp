#include "zip/LibraryModule.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/kernel/Libraries.h"
#include "platform/runtime/SystemText.h"

namespace zip::detail {

namespace {

// The component loads its libraries for each operation and frees them after it.
// One more reference to every library file loaded, held for the life of the
// process, keeps the file mapped in between, so loading it again is cheap.
void KeepMapped(const std::string& path) {
    static std::mutex lock;
    static std::set<std::string> kept;
    std::lock_guard<std::mutex> guard(lock);
    if (kept.count(path) != 0) return;
    if (LoadLibraryA(path.c_str()) != nullptr) kept.insert(path);
}

}  // namespace

bool LibraryModule::Load(const AnsiString& name) {
    Unload();
    std::string path;
    handle_ = kernel::LoadLibraryFound(name.str(), path);
    if (handle_) {
        path_ = AnsiString(path);
        KeepMapped(path);
    }
    return handle_ != nullptr;
}

void LibraryModule::Unload() {
    if (handle_) FreeLibrary(handle_);
    handle_ = nullptr;
    path_ = AnsiString();
}

void* LibraryModule::Entry(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(handle_, name));
}

AnsiString LibraryModule::FileVersion(const char* entry) const {
    auto version = reinterpret_cast<const char* (*)()>(Entry(entry));
    return version ? AnsiString(version()) : AnsiString("?.?.?.?");
}

bool LibraryModule::Exists(const AnsiString& name) { return !kernel::ResolveLibrary(name.str()).empty(); }

// Empty (no such folder) when the program cannot spell it.
AnsiString LibraryModule::ProgramDirectory() { return fw::ProgramTextOrEmpty(kernel::ProgramDirectory()); }

}  // namespace zip::detail
