#pragma once
// SHA-1 digests (FIPS 180-1) of texts, streams and files, and their hexadecimal form.
// TSHA1Context takes the message in pieces of any length.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/runtime/AnsiString.h"

class TStream;

using TSHA1Digest = std::array<std::uint8_t, 20>;

class TSHA1Context {
public:
    void Update(const std::uint8_t* data, std::size_t n);
    TSHA1Digest Final();  // the context starts afresh afterwards

private:
    void Block(const std::uint8_t* p);

    std::array<std::uint32_t, 5> h_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingBytes_ = 0;
    std::uint64_t totalBytes_ = 0;
};

TSHA1Digest SHA1FromString(const AnsiString& S);
// The bytes from the stream's position to its end.
TSHA1Digest SHA1FromStream(TStream* Stream);
// The stream error of a file that cannot be opened passes to the caller.
TSHA1Digest SHA1FromFile(const AnsiString& FileName);
// 40 upper-case hexadecimal digits.
AnsiString SHA1DigestToHex(const TSHA1Digest& Digest);
