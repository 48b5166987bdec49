#pragma once
// The SHA-1 compression of whole 64-byte blocks into the five state words: a portable
// form and one using the processor's SHA instructions where it has them. Internal to
// Sha1.cpp (and its test, which holds the two forms against each other).
#include <cstddef>
#include <cstdint>

namespace zel::detail {

void Sha1BlocksPortable(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks);
// False (and nothing done) on a processor without the SHA instructions.
bool Sha1BlocksAccelerated(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks);
// The faster of the two this processor runs.
void Sha1Blocks(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks);

}  // namespace zel::detail
