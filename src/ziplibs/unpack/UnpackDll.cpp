// Entries of the unpack library (libunpackdll.so), loaded by the zip archive component.
#include "ziplibs/LibraryEntry.h"
#include "ziplibs/UnpackArchive.h"

namespace {
std::atomic<bool> g_stopRequest{false};  // set by UnpackDllExec(nullptr)
}

extern "C" {
__attribute__((visibility("default"))) int UnpackDllExec(zipabi::UnzipParams* params) {
    return ziplib::ExecEntry(params, g_stopRequest, ziplib::UnpackExec);
}
__attribute__((visibility("default"))) int GetUnpackDllVersion() { return zipabi::kLibraryVersion; }
__attribute__((visibility("default"))) const char* UnpackDllFileVersion() { return zipabi::kLibraryFileVersion; }
}
