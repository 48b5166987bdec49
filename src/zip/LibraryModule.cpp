#include "zip/LibraryModule.h"

#include <mutex>
#include <map>
#include <string>

#include "platform/kernel/Libraries.h"
#include "platform/runtime/SystemText.h"

namespace zip::detail {

namespace {

// A library the process has loaded: its handle, held for the life of the process,
// and the file it came from.
struct KeptLibrary {
    void* handle = nullptr;
    AnsiString path;
};

// The component loads its libraries for each operation and frees them after it.
// Every library file loaded keeps one reference for the life of the process, so it
// stays mapped in between; and a name looked up in the program's folder is looked
// up there once: that folder's libraries do not change while the program runs,
// whereas a name with a folder (relative to the current one, which may change) is
// looked up on each load.
class KeptLibraries {
public:
    static KeptLibraries& Instance() {
        static KeptLibraries instance;
        return instance;
    }
    // The library kept for a name looked up in the program's folder, or null.
    const KeptLibrary* Find(const AnsiString& name) {
        std::lock_guard<std::mutex> guard(lock_);
        const auto found = byName_.find(name.str());
        return found != byName_.end() ? &found->second : nullptr;
    }
    // Keeps the file mapped; remembers the name when it has no folder.
    void Keep(const AnsiString& name, const AnsiString& path) {
        std::lock_guard<std::mutex> guard(lock_);
        auto mapped = mapped_.find(path.str());
        if (mapped == mapped_.end()) {
            void* handle = LoadLibraryA(path.c_str());
            if (handle == nullptr) return;
            mapped = mapped_.emplace(path.str(), handle).first;
        }
        if (!HasFolder(name)) byName_.emplace(name.str(), KeptLibrary{mapped->second, path});
    }

private:
    static bool HasFolder(const AnsiString& name) { return name.str().find_first_of("/\\") != std::string::npos; }

    std::mutex lock_;
    std::map<std::string, void*> mapped_;         // by the file
    std::map<std::string, KeptLibrary> byName_;   // by the name asked for
};

}  // namespace

bool LibraryModule::Load(const AnsiString& name) {
    Unload();
    KeptLibraries& kept = KeptLibraries::Instance();
    if (const KeptLibrary* library = kept.Find(name)) {
        handle_ = library->handle;
        path_ = library->path;
        owned_ = false;  // the process's own reference
        return true;
    }
    std::string path;
    handle_ = kernel::LoadLibraryFound(name.str(), path);
    if (handle_) {
        path_ = AnsiString(path);
        owned_ = true;
        kept.Keep(name, path_);
    }
    return handle_ != nullptr;
}

void LibraryModule::Unload() {
    if (handle_ && owned_) FreeLibrary(handle_);
    handle_ = nullptr;
    owned_ = false;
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
