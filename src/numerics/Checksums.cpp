/*
 * Computes CRC-16 and CRC-32 with tables built at compile time. The CRC-16 goes byte by byte; the
 * CRC-32 takes eight bytes per step and finishes the remainder singly. Buffers and files share
 * UpdateCRC32, whose result can be passed back in to continue, which is how a file is handled
 * block by block.
 */
#include "numerics/Checksums.h"

#include <algorithm>
#include <array>

#include "platform/runtime/Streams.h"

namespace {

constexpr std::array<std::uint16_t, 256> MakeCrc16Table() {
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i << 8;
        // The byte starts at the top of the register and is shifted out in eight steps. For i = 1
        // only the last step meets a set top bit, so the entry is 0x1021. Bits above 15 pile up in
        // c and are dropped by the cast below.
        for (int k = 0; k < 8; ++k) c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
        t[i] = static_cast<std::uint16_t>(c);
    }
    return t;
}

// Table k gives the register contribution of a byte followed by k zero bytes, so
// that eight bytes are taken in one step.
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeCrc32Tables() {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    // Each entry is the one of the table before, advanced by one more zero byte.
    for (int k = 1; k < 8; ++k)
        for (std::uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

constexpr auto kCrc16Table = MakeCrc16Table();
constexpr auto kCrc32Tables = MakeCrc32Tables();

std::size_t Clamped(const std::vector<std::uint8_t>& buffer, int n) {
    // Testing n first keeps a negative count from turning into a huge size_t.
    return n < 1 ? 0 : std::min(buffer.size(), static_cast<std::size_t>(n));
}

}  // namespace

std::uint16_t CalcNextCRC16(std::uint8_t b, std::uint16_t CRC) {
    return static_cast<std::uint16_t>((CRC << 8) ^ kCrc16Table[((CRC >> 8) ^ b) & 0xFF]);
}

std::uint16_t CRC16ofBuffer(const std::vector<std::uint8_t>& Buffer, int NumBytes, TCRC16Mode Mode) {
    std::uint16_t crc = Mode == crcCCITT ? 0xFFFF : 0;
    const std::size_t n = Clamped(Buffer, NumBytes);
    for (std::size_t i = 0; i < n; ++i) crc = CalcNextCRC16(Buffer[i], crc);
    return crc;
}

std::uint32_t CalcNextCRC32(std::uint8_t b, std::uint32_t CRC) {
    return (CRC >> 8) ^ kCrc32Tables[0][(CRC ^ b) & 0xFF];
}

std::uint32_t UpdateCRC32(std::uint32_t crc, const std::uint8_t* data, std::size_t n) {
    // The register is held inverted between calls, so this undoes the final inversion of the
    // previous call. A start value of 0 becomes 0xFFFFFFFF, and n = 0 returns crc unchanged.
    std::uint32_t c = ~crc;
    const auto& t = kCrc32Tables;
    // Assembling the word by shifts gives the same value on any host byte order and needs no
    // aligned data.
    auto le32 = [](const std::uint8_t* p) {
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    };
    for (; n >= 8; n -= 8, data += 8) {
        c ^= le32(data);
        const std::uint32_t d = le32(data + 4);
        // The first of the eight bytes has seven behind it and so uses table 7; the last has none
        // and uses table 0.
        c = t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^ t[3][d & 0xFF] ^
            t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
    }
    for (; n > 0; --n) c = CalcNextCRC32(*data++, c);
    return ~c;
}

std::uint32_t CRC32ofBuffer(const std::vector<std::uint8_t>& Buffer, int NumBytes) {
    const std::size_t n = Clamped(Buffer, NumBytes);
    return n == 0 ? 0 : UpdateCRC32(0, Buffer.data(), n);
}

bool TryCalcCRC32ofFile(const AnsiString& FileName, std::uint32_t& CRC) {
    try {
        TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
        std::vector<std::uint8_t> block(4096);
        std::uint32_t crc = 0;
        const std::int64_t size = file.Size();
        std::int64_t done = 0;
        for (int got; (got = file.Read(block.data(), static_cast<int>(block.size()))) > 0; done += got)
            crc = UpdateCRC32(crc, block.data(), static_cast<std::size_t>(got));
        if (done != size) return false;  // a read failed before the end
        // CRC is assigned only on success; on failure the caller's value stays.
        CRC = crc;
        return true;
    } catch (const Exception&) {
        return false;
    }
}

std::uint32_t CalcCRC32ofFile(const AnsiString& FileName) {
    std::uint32_t crc = 0;
    return TryCalcCRC32ofFile(FileName, crc) ? crc : 0;
}
