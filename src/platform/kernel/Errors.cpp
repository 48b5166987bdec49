/*
 * Keeps a last error code for each thread, turns errno values into Windows codes, and renders
 * codes or given strings as message text. FormatMessageA picks the text, and DeliverText hands it
 * over either in the caller's buffer or in a malloc block that the caller must give to LocalFree.
 * A failure on that path returns 0 and overwrites the same last error, so a caller should fetch
 * the code it wants described before formatting it.
 */
#include "platform/kernel/Errors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Each thread starts at ERROR_SUCCESS and keeps its code until the next SetLastError, so the value
// is worth reading only after a call has reported failure.
thread_local DWORD lastError = ERROR_SUCCESS;

struct SystemMessage {
    DWORD code;
    const char* text;
};

// Searched from the top by code. The texts carry no line end, which FormatMessageA adds, and none
// may be empty, because an empty text means an unknown code.
constexpr SystemMessage kSystemMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file: too many handles are open."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory is available to process this command."},
    {ERROR_NOT_READY, "The device is not ready: no disk is in the drive."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The file name, directory name or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_BAD_EXE_FORMAT, "The library is not a valid shared object for this system."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name or extension is too long."},
    {ERROR_MR_MID_NOT_FOUND, "The system cannot find message text for this message number."},
    {ERROR_SERVICE_NOT_ACTIVE, "The desktop's disk service (udisks2) could not do the work."},
    {ERROR_NO_UNICODE_TRANSLATION,
     "The name holds a character that the program's text (Windows-1252) cannot hold."},
    {ERROR_OPERATION_ABORTED, "The transfer was stopped: a line error waits to be read (abort on error)."},
    {ERROR_DEVICE_NOT_CONNECTED,
     "The device is not connected: no bench port backend is connected."},
};

// Hands the text to the caller as FormatMessageA does: into a block it allocates
// for them, or into their buffer when it is large enough.
DWORD DeliverText(const std::string& text, DWORD flags, LPSTR buffer, DWORD size) {
    // Checked for both ways of delivery, since with the allocate flag buffer is the address that
    // receives the block's pointer.
    if (buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // When allocating, size is a minimum: a text of 20 characters takes 21 bytes with size 0,
        // but 64 with size 64.
        std::size_t capacity = text.size() + 1;
        if (capacity < size) capacity = size;
        auto* block = static_cast<char*>(std::malloc(capacity));
        if (block == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::memcpy(block, text.c_str(), text.size() + 1);
        *reinterpret_cast<char**>(buffer) = block;
    } else {
        // The terminator must fit too: "Access is denied." with its line end is 19 characters and
        // needs 20 bytes. A buffer too small is left untouched, not filled in part.
        if (text.size() + 1 > size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    }
    return static_cast<DWORD>(text.size());
}

}  // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

namespace kernel {
DWORD ErrorFromErrno(int errnoValue) {
    // ENOENT counts as a missing file here; a caller that asked about a folder must turn it into a
    // missing path itself.
    switch (errnoValue) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    // Any other value still becomes an error, so an unlisted failure is not taken for success.
    default: return ERROR_GEN_FAILURE;
    }
}

std::string SystemErrorText(DWORD code) {
    for (const SystemMessage& message : kSystemMessages)
        if (message.code == code) return message.text;
    return {};
}
}  // namespace kernel

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD /*languageId*/,
                     LPSTR buffer, DWORD size, void* /*arguments*/) {
    std::string text;
    // Tested first, so the caller's string wins when both source flags are set.
    if (flags & FORMAT_MESSAGE_FROM_STRING) {
        if (source == nullptr || !(flags & FORMAT_MESSAGE_IGNORE_INSERTS)) {
            // Inserts would need the caller's argument list, which nothing here passes.
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Copied up to its terminator and passed on as it is, with no line end added.
        text = static_cast<const char*>(source);
    } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
        text = kernel::SystemErrorText(messageId);
        if (text.empty()) {
            SetLastError(ERROR_MR_MID_NOT_FOUND);
            return 0;
        }
        // The line end counts towards the returned length and the space the buffer needs.
        text += "\r\n";
    } else {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return DeliverText(text, flags, buffer, size);
}

// Pairs with the malloc in DeliverText, so memory from new must not come here. Null is allowed and
// does nothing.
HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}
