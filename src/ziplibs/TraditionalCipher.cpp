/*
 * Implements the stream cipher with three 32-bit keys, primed by the password and advanced by each
 * plaintext byte, so an object must process its bytes strictly in stream order.
 */
#include "ziplibs/TraditionalCipher.h"

#include <zlib.h>

namespace ziplib {

namespace {

std::uint32_t CrcByte(std::uint32_t crc, unsigned char b) {
    static const z_crc_t* table = get_crc_table();
    return table[(crc ^ b) & 0xFF] ^ (crc >> 8);
}

}  // namespace

TraditionalCipher::TraditionalCipher(std::string_view password) {
    for (char c : password) Update(static_cast<unsigned char>(c));
}

unsigned char TraditionalCipher::KeyByte() const {
    std::uint32_t t = (k2_ | 2) & 0xFFFF;
    return static_cast<unsigned char>((t * (t ^ 1)) >> 8);
}

void TraditionalCipher::Update(unsigned char plain) {
    k0_ = CrcByte(k0_, plain);
    k1_ = (k1_ + (k0_ & 0xFF)) * 134775813u + 1;
    k2_ = CrcByte(k2_, static_cast<unsigned char>(k1_ >> 24));
}

unsigned char TraditionalCipher::Encrypt(unsigned char plain) {
    unsigned char c = plain ^ KeyByte();
    // The keys advance on the plaintext, not on the byte returned, which keeps both directions in
    // step.
    Update(plain);
    return c;
}

unsigned char TraditionalCipher::Decrypt(unsigned char cipher) {
    unsigned char plain = cipher ^ KeyByte();
    // The plaintext exists only after the XOR, so the key update has to follow it.
    Update(plain);
    return plain;
}

}  // namespace ziplib
