#pragma once
// Run-time libraries. A library the program names with its Windows file name
// ("PACKDLL.DLL", or a path ending in it with either separator) is looked up in the
// named folder, or in the program's own folder when no folder is named. The folder
// is searched without regard to case for, in this order: the name itself
// ("packdll.dll"), "lib<name>.so" ("libpackdll.so") and "<name>.so" ("packdll.so"),
// where <name> is the file name without a ".dll" ending, in lower case. The file
// found is loaded with dlopen. Library names are the program's text (Windows-1252)
// and reach the system through SystemText.h.
#include <string>
#include <string_view>

#include "platform/kernel/WinTypes.h"

HMODULE LoadLibraryA(LPCSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

namespace kernel {

// The folder that holds the running program (from /proc/self/exe), without a
// trailing separator, in the system's text.
std::string ProgramDirectory();

// The file LoadLibraryA would load for the name, or empty when there is none or its
// path cannot be spelt in Windows-1252; name and result are the program's text.
std::string ResolveLibrary(std::string_view fileName);

// LoadLibraryA, looking the library up once, with the file it was loaded from as
// ResolveLibrary names it (empty when the load failed or the path cannot be spelt
// in Windows-1252).
HMODULE LoadLibraryFound(std::string_view fileName, std::string& found);

// The loader's text for the last failed LoadLibraryA of the calling thread.
std::string LastLibraryError();

}  // namespace kernel
