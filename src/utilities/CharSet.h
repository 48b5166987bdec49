#pragma once
// A set of 8-bit characters, as the string routines take their delimiters, blanks
// and switch characters: `TCharSet{' ', ',', ';'}`, `TCharSet::Range('0', '9')`.
#include <bitset>
#include <initializer_list>
#include <string_view>

class TCharSet {
public:
    constexpr TCharSet() = default;
    TCharSet(std::initializer_list<char> chars) {
        for (char c : chars) Include(c);
    }
    // Every character of the text.
    static TCharSet Of(std::string_view chars) {
        TCharSet s;
        for (char c : chars) s.Include(c);
        return s;
    }
    // The characters first..last (by their unsigned codes).
    static TCharSet Range(char first, char last) {
        TCharSet s;
        for (unsigned c = Code(first); c <= Code(last); ++c) s.bits_.set(c);
        return s;
    }

    bool Contains(char c) const { return bits_.test(Code(c)); }
    bool Empty() const { return bits_.none(); }
    TCharSet& Include(char c) {
        bits_.set(Code(c));
        return *this;
    }
    TCharSet& Exclude(char c) {
        bits_.reset(Code(c));
        return *this;
    }
    TCharSet operator+(const TCharSet& other) const {
        TCharSet s = *this;
        s.bits_ |= other.bits_;
        return s;
    }
    bool operator==(const TCharSet&) const = default;

private:
    static constexpr unsigned Code(char c) { return static_cast<unsigned char>(c); }
    std::bitset<256> bits_;
};
