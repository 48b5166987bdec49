/*
 * Moves whole files between disk and memory as byte vectors. Reading gathers blocks until the
 * input ends and rejects anything over the size limit; writing goes through a temporary file and a
 * rename. The two functions share no state, and failures leave as exceptions whose text usually
 * ends with the system's reason.
 */
#include "platform/graphics/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/runtime/SysUtils.h"

namespace fw::detail {
namespace {

AnsiString Reason(const char* what, const AnsiString& fileName, int error) {
    return AnsiString(what) + " \"" + fileName + "\". " + std::strerror(error);
}

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const AnsiString& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) throw EFOpenError(Reason("Cannot open file", fileName, errno));
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    while (true) {
        // A short count means end of file or an error, so the loop stops on either and ferror
        // tells them apart afterwards. An empty file gives an empty vector.
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > kMaxPictureFileBytes) {
            std::fclose(file);
            throw EFOpenError("Cannot open file \"" + fileName + "\". The file is too large for a picture");
        }
        if (n < sizeof chunk) break;
    }
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may overwrite errno.
    const int error = errno;
    std::fclose(file);
    if (failed) throw EReadError(Reason("Cannot read file", fileName, error));
    return bytes;
}

void WriteFileBytes(const AnsiString& fileName, std::span<const std::uint8_t> bytes) {
    const std::string target = fileName.str();
    // Staying in the target's directory keeps the rename within one file system, and the process
    // id keeps two processes from sharing a temporary name.
    const std::string temporary = target + ".tmp" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) throw EFCreateError(Reason("Cannot create file", fileName, errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = errno;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    if (written && !flushed) error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        std::remove(temporary.c_str());
        throw EFCreateError(Reason("Cannot write file", fileName, error));
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        std::remove(temporary.c_str());
        throw EFCreateError(Reason("Cannot create file", fileName, error));
    }
}

}  // namespace fw::detail
