// CRC-16, CRC-32 and SHA-1 against the published check values, against vectors that
// Python's hashlib, zlib and binascii computed for the same pseudo-random data, and
// the CRC-32 against the zlib this program links; the files' forms and their errors.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/runtime/Streams.h"
#include "numerics/Checksums.h"
#include "numerics/Sha1.h"
#include "numerics/Sha1Blocks.h"

namespace {

// Checks the CRC and SHA-1 functions against fixed results, against each other in their
// whole-buffer, stepwise, file and stream forms, and against zlib. VectorData rebuilds each input
// from a length and a seed, so the table holds only expected results and depends on every
// generated byte. Two of its rows serve again with their digests written out as literals: 1000
// bytes from seed 9 for the piecewise SHA-1 test, and 4097 bytes from seed 10 for the file
// fixture.
std::vector<std::uint8_t> DigestBytes(const std::string& s) { return {s.begin(), s.end()}; }

// The generator the vectors were made with (xorshift32; every 97 bytes a run of 8
// zero bytes): for n, seed in ...: print(sha1, zlib.crc32, binascii.crc_hqx(b, 0),
// binascii.crc_hqx(b, 0xFFFF), sha1 of the ASCII85 text).
std::vector<std::uint8_t> VectorData(int n, std::uint32_t x) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < n; ++i) {
        // The shifts, their order and the 32-bit wrap-around all belong to the vectors; changing
        // one invalidates the table. A seed of 0 would stay 0 for good.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // The first zero run covers i = 47 to 54, since (47 + 50) % 97 = 0 and (54 + 50) % 97 = 7.
        // The generator has already stepped for these bytes, so the zeros replace values without
        // shifting the later ones.
        out.push_back((i + 50) % 97 < 8 ? 0 : static_cast<std::uint8_t>(x >> 24));
    }
    return out;
}

// The digests are in upper case because they are compared as text with the output of
// SHA1DigestToHex.
struct PythonVector {
    int length;
    std::uint32_t seed;
    const char* sha1;
    std::uint32_t crc32;
    std::uint16_t crc16xmodem;
    std::uint16_t crc16ccitt;
    const char* sha1OfAscii85;
};

// Lengths 55 to 65 surround SHA-1's 64-byte block. Padding needs one marker byte and eight length
// bytes, so 55 still fits one block (55 + 1 + 8 = 64) while 56 spills into a second.
const PythonVector kPythonVectors[] = {
    {0, 1u, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709", 0x00000000u, 0x0000, 0xFFFF, "20716A557DFFFCAF1782FC244CF548CE14A36FC5"},
    {1, 2u, "5BA93C9DB0CFF93F52B521D7420E43F6EDA2784F", 0xD202EF8Du, 0x0000, 0xE1F0, "61097E788BEA11171FDC9E86F1DA797B472D62D9"},
    {3, 3u, "E732BC8FBFB83E5AC8C9BDB2E6E14AED312A2447", 0x9FF8E18Bu, 0xA232, 0x6EAE, "B15BB4815747ACB98CAD24D9F382142980AC8863"},
    {55, 4u, "8EAAE8C970E448FB746CBA6E57CD92BC16CE6955", 0xBB2FDC13u, 0x37AA, 0x7CCA, "76626864287F02D6D700A55075C1780C914E1A09"},
    {56, 5u, "E7B8C2F352F7C4D2B720E4F5E6685C461956B9C2", 0xC8D0F777u, 0xB7E5, 0x2E4A, "C090A24DF9E351F1CBA2C3B1EDACAA0EFD30CF35"},
    {63, 6u, "536340B3D097E2F5CD41D0C661D0AAD9BAEBDCB9", 0xD1971FE4u, 0x826B, 0x110E, "7E621B3FA93D3A28BD295FD0CAEC482C1A86DCB4"},
    {64, 7u, "A7219E280D59B09FB9CFCAB3A50CDC41E510AAEB", 0x0E6F23D6u, 0xB6BE, 0x6064, "329C754A5863FB5CB5754E01B071AA0C28936ABC"},
    {65, 8u, "DFE2F30B742D6DF833CD0982F615C3B510206191", 0x46234BCEu, 0xDCA8, 0xAD13, "5078382572637BEABFEA47D31603DB4653D7B469"},
    {1000, 9u, "71FF4D6F945F4B139B1B2E0F2DC88DCF0E129FA8", 0xDB2CD7A6u, 0x1418, 0x11BB, "97E11119ED01D2A7E784C5F8BD807245F263A05B"},
    {4097, 10u, "B7DAC880D8BA04889C236C1FFA20129023044271", 0x4EDD2DD1u, 0x9F7E, 0x4CBF, "E5DC22C2C20E83917E549E08FE562A5E34493377"},
    {100003, 11u, "012371C316D744F9A819B3BEADD06D6A3362DF8E", 0x1FE238D8u, 0x33E0, 0xF724, "910C27A094815B08B86BBC16DC3307F54F014DBE"},
};

TEST(Checksums, PublishedCheckValuesAndEmptyInput) {
    const auto check = DigestBytes("123456789");
    EXPECT_EQ(CRC16ofBuffer(check, 9, crcZModem), 0x31C3);
    EXPECT_EQ(CRC16ofBuffer(check, 9, crcCCITT), 0x29B1);
    EXPECT_EQ(CRC32ofBuffer(check, 9), 0xCBF43926u);
    // With no input the CRC-16 is its start value, which is what tells the two kinds apart here.
    EXPECT_EQ(CRC16ofBuffer({}, 0, crcZModem), 0);
    EXPECT_EQ(CRC16ofBuffer({}, 0, crcCCITT), 0xFFFF);
    EXPECT_EQ(CRC32ofBuffer(check, 0), 0u);
    // A negative count must act as zero; converted to an unsigned size it would become a huge
    // length.
    EXPECT_EQ(CRC32ofBuffer(check, -5), 0u);
    // A count beyond the buffer reads the buffer only.
    EXPECT_EQ(CRC32ofBuffer(check, 1000), 0xCBF43926u);
    EXPECT_EQ(CRC16ofBuffer(check, 1000, crcCCITT), 0x29B1);
}

TEST(Checksums, SingleStepsBuildTheBufferValue) {
    const auto data = VectorData(300, 77);
    std::uint16_t c16 = 0xFFFF;
    std::uint32_t c32 = 0xFFFFFFFFu;
    for (const auto b : data) {
        c16 = CalcNextCRC16(b, c16);
        c32 = CalcNextCRC32(b, c32);
    }
    EXPECT_EQ(c16, CRC16ofBuffer(data, 300, crcCCITT));
    // The step function works on the raw register, so the caller starts at all ones and inverts at
    // the end. The CRC-16 above has no final inversion.
    EXPECT_EQ(~c32, CRC32ofBuffer(data, 300));
}

TEST(Checksums, Crc32MatchesZlibOnEveryLengthAndSplit) {
    const auto data = VectorData(4099, 5);
    for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 31, 64, 1023, 4096, 4099}) {
        const auto expected = static_cast<std::uint32_t>(crc32(0L, data.data(), static_cast<uInt>(n)));
        EXPECT_EQ(CRC32ofBuffer(data, n), expected) << n;
        // Continued in two pieces.
        const std::uint32_t first = UpdateCRC32(0, data.data(), static_cast<std::size_t>(n / 3));
        // UpdateCRC32 takes and returns finished CRC values, so a result can be passed straight
        // back in. For n = 1 the first piece is empty (1 / 3 = 0); for n = 4099 the pieces are
        // 1366 and 2733 bytes.
        EXPECT_EQ(UpdateCRC32(first, data.data() + n / 3, static_cast<std::size_t>(n - n / 3)), expected) << n;
    }
}

TEST(Sha1, PublishedVectors) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    // The million-letter message fills exactly 15625 blocks, so its padding takes a block of its
    // own.
    for (const auto& c : cases) EXPECT_EQ(SHA1DigestToHex(SHA1FromString(AnsiString(c.message))), c.digest);
}

TEST(Sha1AndCrc, AgreeWithPythonOnPseudoRandomData) {
    for (const auto& v : kPythonVectors) {
        const auto data = VectorData(v.length, v.seed);
        // The size is passed explicitly because the data contains zero bytes, at which a C string
        // would end.
        const AnsiString text(reinterpret_cast<const char*>(data.data()), data.size());
        EXPECT_EQ(SHA1DigestToHex(SHA1FromString(text)), v.sha1) << v.length;
        EXPECT_EQ(CRC32ofBuffer(data, v.length), v.crc32) << v.length;
        EXPECT_EQ(CRC16ofBuffer(data, v.length, crcZModem), v.crc16xmodem) << v.length;
        EXPECT_EQ(CRC16ofBuffer(data, v.length, crcCCITT), v.crc16ccitt) << v.length;
    }
}

TEST(Sha1, PiecesOfAnyLengthGiveTheSameDigest) {
    const auto data = VectorData(1000, 9);
    // Pieces of 63 and 65 bytes drift across the block boundary, 64 hits it each time, and 999
    // leaves a last piece of one byte.
    for (std::size_t piece : {1u, 7u, 63u, 64u, 65u, 999u}) {
        TSHA1Context context;
        for (std::size_t at = 0; at < data.size(); at += piece)
            context.Update(data.data() + at, std::min(piece, data.size() - at));
        EXPECT_EQ(SHA1DigestToHex(context.Final()), "71FF4D6F945F4B139B1B2E0F2DC88DCF0E129FA8") << piece;
    }
}

TEST(Sha1, ProcessorInstructionsAndPortableFormAgree) {
    const auto data = VectorData(64 * 40, 21);
    for (std::size_t blocks : {1u, 2u, 7u, 40u}) {
        std::uint32_t portable[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
        std::uint32_t accelerated[5];
        // Both functions update the state in place, so each needs its own copy of the same SHA-1
        // start state.
        std::copy(portable, portable + 5, accelerated);
        zel::detail::Sha1BlocksPortable(portable, data.data(), blocks);
        // A false result means the processor lacks the instructions. The skip leaves the whole
        // test, as there is nothing to compare with.
        if (!zel::detail::Sha1BlocksAccelerated(accelerated, data.data(), blocks)) GTEST_SKIP() << "no SHA instructions";
        EXPECT_EQ(std::vector<std::uint32_t>(portable, portable + 5),
                  std::vector<std::uint32_t>(accelerated, accelerated + 5))
            << blocks;
    }
}

class DigestFiles : public ::testing::Test {
protected:
    void SetUp() override {
        path = ::testing::TempDir() + "digest_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".bin";
        data = VectorData(4097, 10);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // A fatal failure in SetUp keeps the test body from running, so no test works on a file
        // that could not be created.
        ASSERT_NE(f, nullptr);
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    void TearDown() override { std::remove(path.c_str()); }
    std::string path;
    std::vector<std::uint8_t> data;
};

TEST_F(DigestFiles, FileAndStreamFormsReadTheWholeContents) {
    EXPECT_EQ(CalcCRC32ofFile(AnsiString(path)), 0x4EDD2DD1u);
    EXPECT_EQ(SHA1DigestToHex(SHA1FromFile(AnsiString(path))), "B7DAC880D8BA04889C236C1FFA20129023044271");
    TFileStream stream(AnsiString(path), fmOpenRead);
    // 4097 - 1000 = 3097, the offset at which the expected string below starts.
    stream.SetPosition(4097 - 1000);  // from the position on
    EXPECT_EQ(SHA1DigestToHex(SHA1FromStream(&stream)),
              SHA1DigestToHex(SHA1FromString(AnsiString(reinterpret_cast<const char*>(data.data()) + 3097, 1000))));
}

TEST_F(DigestFiles, MissingFileIsTold) {
    const AnsiString missing(path + ".none");
    // 0 is also the CRC of empty input, so this form cannot tell a missing file from an empty one;
    // the Try form below can.
    EXPECT_EQ(CalcCRC32ofFile(missing), 0u);
    // An arbitrary start value shows that a failed call leaves the output untouched.
    std::uint32_t crc = 123;
    EXPECT_FALSE(TryCalcCRC32ofFile(missing, crc));
    EXPECT_EQ(crc, 123u);
    EXPECT_TRUE(TryCalcCRC32ofFile(AnsiString(path), crc));
    EXPECT_EQ(crc, 0x4EDD2DD1u);
    EXPECT_THROW(SHA1FromFile(missing), EFOpenError);
}

}  // namespace
