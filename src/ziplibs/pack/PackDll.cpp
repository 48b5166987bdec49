// Entries of the pack library (libpackdll.so), loaded by the zip archive component.
#include "ziplibs/LibraryEntry.h"
#include "ziplibs/PackArchive.h"

namespace {
std::atomic<bool> g_stopRequest{false};  // set by PackDllExec(nullptr)
}

extern "C" {
__attribute__((visibility("default"))) int PackDllExec(zipabi::ZipParams* params) {
    return ziplib::ExecEntry(params, g_stopRequest, ziplib::PackExec);
}
__attribute__((visibility("default"))) int GetPackDllVersion() { return zipabi::kLibraryVersion; }
__attribute__((visibility("default"))) const char* PackDllFileVersion() { return zipabi::kLibraryFileVersion; }
}
