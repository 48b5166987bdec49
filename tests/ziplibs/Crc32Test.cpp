// The zip format's CRC-32 against zlib's byte-wise one, across the lengths where the
// folded paths start, step and leave a tail, at every alignment and from a running
// checksum.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "ziplibs/FoldedCrc.h"
#include "ziplibs/ZipFormat.h"

namespace {

std::vector<unsigned char> RandomBytes(std::size_t n) {
    // The fixed seed gives the same bytes on every run, so a failing length and offset can be
    // reproduced.
    std::mt19937 random(46);
    std::vector<unsigned char> bytes(n);
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
    return bytes;
}

// zlib returns the checksum in an unsigned long, but its value fits 32 bits, so the narrowing
// loses nothing.
std::uint32_t ZlibCrc(std::uint32_t crc, const unsigned char* p, std::size_t n) {
    return static_cast<std::uint32_t>(crc32(crc, p, static_cast<uInt>(n)));
}

TEST(Crc32, MatchesZlibAtEveryLengthAlignmentAndStart) {
    // Must exceed the longest length plus the largest offset: 180064 + 3 = 180067 bytes.
    const std::vector<unsigned char> bytes = RandomBytes(200000);
    const std::size_t lengths[] = {0, 1, 15, 16, 63, 64, 65, 79, 80, 127, 128, 129, 255, 256, 257, 272, 511, 1000, 65543, 180064};
    for (std::size_t length : lengths)
        for (std::size_t offset = 0; offset < 4; ++offset)
            for (std::uint32_t start : {0u, 0x12345678u, 0xFFFFFFFFu}) {
                const unsigned char* p = bytes.data() + offset;
                EXPECT_EQ(zipfmt::Crc32(start, p, length), ZlibCrc(start, p, length))
                    << "length " << length << ", offset " << offset << ", start " << start;
            }
}

TEST(Crc32, PiecesGiveTheChecksumOfTheWhole) {
    const std::vector<unsigned char> bytes = RandomBytes(5000);
    for (std::size_t cut : {1u, 64u, 100u, 4095u}) {
        const std::uint32_t first = zipfmt::Crc32(0, bytes.data(), cut);
        // The first piece's result is the second's start value; with cut 4095, the remaining 905
        // bytes continue from it.
        EXPECT_EQ(zipfmt::Crc32(first, bytes.data() + cut, bytes.size() - cut), ZlibCrc(0, bytes.data(), bytes.size()));
    }
}

TEST(Crc32, FoldedPathMatchesZlibWhereTheProcessorHasIt) {
    // Has to come before the direct calls below, which need processor instructions that may be
    // absent.
    if (!zipfmt::detail::FoldedCrcAvailable()) GTEST_SKIP() << "no carry-less multiplication here";
    // The three extra bytes let the longest run, 4096, start at offset 3.
    const std::vector<unsigned char> bytes = RandomBytes(4096 + 3);
    // Steps of 592 bytes keep every length a multiple of 16 above the minimum.
    for (std::size_t length = zipfmt::detail::kFoldedCrcMinimum; length <= 4096; length += 16 * 37)
        EXPECT_EQ(zipfmt::detail::FoldedCrc32(0xCAFEBABE, bytes.data() + 3, length),
                  ZlibCrc(0xCAFEBABE, bytes.data() + 3, length))
            << "length " << length;
}

}  // namespace
