/*
 * Packs enumeration values into one 64-bit word, one bit per value, so union, difference and
 * intersection are plain bit operations that also work in constant expressions. The << and >>
 * operators change the set in place, while +, - and * return a new one.
 */
#pragma once
// A small set of enumeration values, as the windows' code combines style and
// option flags: `Set<TFontStyle>{fsBold, fsItalic}`, `styles << fsBold`, `styles.Contains(fsBold)`.
#include <cstdint>
#include <initializer_list>

template <typename E>
class Set {
public:
    constexpr Set() = default;
    constexpr Set(std::initializer_list<E> values) {
        for (E v : values) bits_ |= Bit(v);
    }

    constexpr bool Contains(E value) const { return (bits_ & Bit(value)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr Set& operator<<(E value) { bits_ |= Bit(value); return *this; }
    constexpr Set& operator>>(E value) { bits_ &= ~Bit(value); return *this; }
    constexpr Set operator+(Set other) const { return FromBits(bits_ | other.bits_); }
    constexpr Set operator-(Set other) const { return FromBits(bits_ & ~other.bits_); }
    constexpr Set operator*(Set other) const { return FromBits(bits_ & other.bits_); }
    constexpr bool operator==(const Set&) const = default;
    constexpr std::uint64_t Bits() const { return bits_; }
    static constexpr Set FromBits(std::uint64_t bits) { Set s; s.bits_ = bits; return s; }

private:
    // The enumerator's value must lie in 0 to 63, since a wider shift is undefined. Value 3 gives
    // 8, so a set of 0 and 3 is stored as 9.
    static constexpr std::uint64_t Bit(E value) {
        return std::uint64_t{1} << static_cast<unsigned>(value);
    }
    std::uint64_t bits_ = 0;
};
