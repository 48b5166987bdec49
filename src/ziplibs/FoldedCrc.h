#pragma once
// The zip format's CRC-32 over long runs of bytes by carry-less multiplication: the
// data are folded 64 bytes at a time (256 bytes at a time where the processor
// multiplies 512-bit registers without carry) into a 128-bit remainder, which is
// then reduced to the 32-bit checksum. Several times faster than a table per byte on
// the processors that have the instruction; zlib's function does the rest.
#include <cstddef>
#include <cstdint>

namespace zipfmt::detail {

// Whether this processor multiplies without carry (checked once).
bool FoldedCrcAvailable();

// The smallest run the folding takes, and the step its length goes in.
inline constexpr std::size_t kFoldedCrcMinimum = 64;
inline constexpr std::size_t kFoldedCrcStep = 16;

// The CRC-32 (as zlib's crc32 counts it) of `crc` continued over `length` bytes;
// length is at least kFoldedCrcMinimum and a multiple of kFoldedCrcStep, and
// FoldedCrcAvailable() holds.
std::uint32_t FoldedCrc32(std::uint32_t crc, const unsigned char* data, std::size_t length);

}  // namespace zipfmt::detail
