#include "zip/LibraryModule.h"

#include "platform/kernel/Libraries.h"

namespace zip::detail {

bool LibraryModule::Load(const AnsiString& name) {
    Unload();
    handle_ = LoadLibraryA(name.c_str());
    if (handle_) path_ = kernel::ResolveLibrary(name.str());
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

AnsiString LibraryModule::ProgramDirectory() { return kernel::ProgramDirectory(); }

}  // namespace zip::detail
