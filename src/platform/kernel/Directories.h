#pragma once
// The process's current directory. Paths given with Windows separators are taken
// with '/' in their place.
#include "platform/kernel/WinTypes.h"

// Copies the current directory into the buffer and returns its length; when the
// buffer is too small, returns the size it needs (terminator included) and leaves
// it untouched; 0 on failure (GetLastError).
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR pathName);
