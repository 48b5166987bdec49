#pragma once
// Whole-file reading and safe writing for the picture files.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/runtime/AnsiString.h"

namespace fw::detail {

// Largest picture file read.
constexpr std::uint64_t kMaxPictureFileBytes = 512ull * 1024 * 1024;

// The file's bytes; EFOpenError with the reason when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const AnsiString& fileName);

// Writes the bytes to a temporary file beside the target and renames it over the
// target, so an existing file stays whole until the new one is complete.
// EFCreateError with the reason on failure (the temporary file is removed).
void WriteFileBytes(const AnsiString& fileName, std::span<const std::uint8_t> bytes);

}  // namespace fw::detail
