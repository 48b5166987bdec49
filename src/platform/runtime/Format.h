#pragma once
// The framework's Format: Format("%s: %5.1f kW", {name, power}) style, written in
// C++ as a variadic call, Format("%s: %5.1f kW", name, power).
//
// Specifiers: "%" [index ":"] ["-"] [width] ["." precision] type, where width and
// precision may be "*" (taken from the next argument, an integer) and index picks
// the argument (0-based) for this and the following specifiers.
//   d  signed integer; precision = minimum digits (zero-padded)
//   u  unsigned integer (a negative value shows its 32- or 64-bit pattern)
//   x  hexadecimal in upper case; precision = minimum digits
//   e  scientific, precision = significant digits (default 15), 3 exponent digits
//   f  fixed, precision = decimals (default 2)
//   g  general (shortest of fixed and scientific), precision = significant digits (15)
//   n  fixed with thousand separators, precision = decimals (default 2)
//   m  money (CurrencyString, CurrencyFormat), precision = decimals (CurrencyDecimals)
//   s  text (AnsiString, std::string, const char*, char); precision = maximum length
//   p  pointer as 8 or more hexadecimal digits
//   %% a percent sign
// Floating-point specifiers use the layer's DecimalSeparator. Integers are accepted
// where a float is expected; anything else that does not fit the specifier, and a
// missing argument, raises EConvertError naming the format.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/runtime/AnsiString.h"

namespace fw {

// One argument of Format, checked against its specifier at run time.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Text, Char, Pointer };

    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    FormatArg(T value) {
        if constexpr (std::is_signed_v<T>) { kind_ = Kind::Signed; signed_ = value; }
        else { kind_ = Kind::Unsigned; unsigned_ = value; unsignedBits_ = sizeof(T) * 8; }
    }
    template <typename E>
        requires std::is_enum_v<E>
    FormatArg(E value) : FormatArg(static_cast<std::underlying_type_t<E>>(value)) {}
    FormatArg(bool) = delete;  // no text form for a Boolean; say what to show
    FormatArg(char value) : kind_(Kind::Char), char_(value) {}
    FormatArg(double value) : kind_(Kind::Float), float_(value) {}
    FormatArg(float value) : kind_(Kind::Float), float_(value) {}
    FormatArg(long double value) : kind_(Kind::Float), float_(value) {}
    FormatArg(const AnsiString& value) : kind_(Kind::Text), text_(value.str()) {}
    FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}
    FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}
    FormatArg(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}
    FormatArg(char* value) : FormatArg(static_cast<const char*>(value)) {}
    FormatArg(const void* value) : kind_(Kind::Pointer), pointer_(value) {}

    Kind kind() const { return kind_; }
    std::int64_t AsSigned() const { return signed_; }
    std::uint64_t AsUnsigned() const { return unsigned_; }
    int UnsignedBits() const { return unsignedBits_; }
    long double AsFloat() const { return float_; }
    std::string_view AsText() const { return text_; }
    char AsChar() const { return char_; }
    const void* AsPointer() const { return pointer_; }

private:
    Kind kind_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    int unsignedBits_ = 64;
    long double float_ = 0;
    std::string_view text_;
    char char_ = 0;
    const void* pointer_ = nullptr;
};

AnsiString FormatArgs(std::string_view format, std::span<const FormatArg> args);

}  // namespace fw

// The arguments must outlive the call only (texts are viewed, not copied).
template <typename... Args>
AnsiString Format(const AnsiString& format, const Args&... args) {
    const fw::FormatArg list[] = {fw::FormatArg(args)..., fw::FormatArg(0)};
    return fw::FormatArgs(format.str(), std::span<const fw::FormatArg>(list, sizeof...(Args)));
}

template <typename... Args>
AnsiString Format(const char* format, const Args&... args) {
    const fw::FormatArg list[] = {fw::FormatArg(args)..., fw::FormatArg(0)};
    return fw::FormatArgs(format ? format : "", std::span<const fw::FormatArg>(list, sizeof...(Args)));
}
