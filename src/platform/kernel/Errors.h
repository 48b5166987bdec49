#pragma once
// The calling thread's last error code and the texts of the codes this kernel sets.
#include <string>

#include "platform/kernel/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD code);

// Formats a system message (FORMAT_MESSAGE_FROM_SYSTEM) or copies a given string
// (FORMAT_MESSAGE_FROM_STRING, inserts ignored). With FORMAT_MESSAGE_ALLOCATE_BUFFER,
// `buffer` is really a char** that receives a block to be released with LocalFree.
// Returns the length of the text without its terminator, 0 on failure (GetLastError).
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, void* arguments);

// Releases a block that FormatMessageA allocated; returns NULL.
HLOCAL LocalFree(HLOCAL memory);

namespace kernel {
// The error code for a C library errno value.
DWORD ErrorFromErrno(int errnoValue);
// The text of a system error code, without the line end; empty when unknown.
std::string SystemErrorText(DWORD code);
}  // namespace kernel
