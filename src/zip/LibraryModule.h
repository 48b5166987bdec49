#pragma once
// The one place where the component loads its run-time libraries: through the
// kernel layer's LoadLibraryA / GetProcAddress / FreeLibrary, which take Windows
// library names ("PACKDLL.DLL") and find our files ("libpackdll.so") in the named
// folder or in the program's folder.
#include "platform/runtime/AnsiString.h"

namespace zip::detail {

class LibraryModule {
public:
    LibraryModule() = default;
    ~LibraryModule() { Unload(); }
    LibraryModule(const LibraryModule&) = delete;
    LibraryModule& operator=(const LibraryModule&) = delete;

    // Loads the library named (a Windows file name, with or without a folder).
    bool Load(const AnsiString& name);
    void Unload();
    bool Loaded() const { return handle_ != nullptr; }
    void* Entry(const char* name) const;
    // The file the library was loaded from.
    const AnsiString& Path() const { return path_; }
    // The text of the library's file-version entry, or "?.?.?.?".
    AnsiString FileVersion(const char* entry) const;

    // Whether a library file for the name exists (as Load would find it).
    static bool Exists(const AnsiString& name);
    static AnsiString ProgramDirectory();

private:
    void* handle_ = nullptr;
    bool owned_ = false;  // a reference of its own, freed on Unload
    AnsiString path_;
};

}  // namespace zip::detail
