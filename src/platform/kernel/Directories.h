#pragma once
// The process's current directory and the temporary folder. The calls take and give
// the program's text (Windows-1252) and cross to the system's through SystemText.h:
// a folder whose name Windows-1252 cannot hold is not handed out (0 and
// ERROR_NO_UNICODE_TRANSLATION), so no caller works on a '?'-spelt name of it.
// Paths given with Windows separators are taken with '/' in their place.
#include <string>

#include "platform/kernel/WinTypes.h"
#include "platform/runtime/AnsiString.h"

// Copies the current directory into the buffer and returns its length; when the
// buffer is too small, returns the size it needs (terminator included) and leaves
// it untouched; 0 on failure (GetLastError).
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR pathName);
// The temporary folder (TMPDIR, else /tmp) with a trailing '/', returned as
// GetCurrentDirectoryA returns the current one. The folder need not exist.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);
// The nearest Linux folders to the Windows and the system folder, returned as
// GetCurrentDirectoryA returns the current one, without a trailing '/': the folder the
// operating system's programs and data are installed in ("/usr"), and the folder of
// the system's shared libraries ("/usr/lib").
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);

namespace kernel {
// The same folders in the system's own text (UTF-8), for messages about a folder
// the calls above refuse; empty when there is no current directory.
std::string SystemCurrentDirectory();
std::string SystemTempDirectory();
// The user's configuration folder of this program, where its ini files and the
// registry stand-in live: $XDG_CONFIG_HOME (when it is an absolute path) or
// ~/.config, then the program's file name ("dyno"). The folder need not exist.
std::string UserConfigDirectory();
// The folders of GetWindowsDirectoryA and GetSystemDirectoryA in the program's text.
AnsiString WindowsFolder();
AnsiString SystemFolder();
}  // namespace kernel
