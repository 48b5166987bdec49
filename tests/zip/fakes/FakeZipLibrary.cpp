// A zip library that is wrong on purpose (too old, or missing an entry), for the
// component's loader tests. Its Exec entries do nothing.
#include "ziplibs/ZipAbi.h"

extern "C" {
#ifndef FAKE_NO_EXEC_ENTRY
__attribute__((visibility("default"))) int PackDllExec(zipabi::ZipParams*) { return 0; }
__attribute__((visibility("default"))) int UnpackDllExec(zipabi::UnzipParams*) { return 0; }
#endif
#ifndef FAKE_NO_VERSION_ENTRY
__attribute__((visibility("default"))) int GetPackDllVersion() { return FAKE_VERSION; }
__attribute__((visibility("default"))) int GetUnpackDllVersion() { return FAKE_VERSION; }
#endif
}
