#pragma once
// The zip format's traditional password encryption (12-byte header before the data).
// It is weak by today's measure; it exists so that password-protected archives of the
// old program can be written and read.
#include <cstdint>
#include <string_view>

namespace ziplib {

class TraditionalCipher {
public:
    static constexpr int kHeaderSize = 12;
    explicit TraditionalCipher(std::string_view password);
    unsigned char Encrypt(unsigned char plain);
    unsigned char Decrypt(unsigned char cipher);

private:
    unsigned char KeyByte() const;
    void Update(unsigned char plain);
    std::uint32_t k0_ = 0x12345678, k1_ = 0x23456789, k2_ = 0x34567890;
};

}  // namespace ziplib
