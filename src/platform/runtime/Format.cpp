/*
 * Expands a format string and its typed arguments into one text. FormatArgs builds a Formatter for
 * a single call, and its Run copies literal text and handles the specifiers from left to right:
 * ReadSpec parses one, NextArg supplies its value, Convert turns that into text by type letter,
 * and Pad fills it to the width. The steps share the argument cursor next_, which a '*' or an
 * explicit index moves during parsing, so a specifier must be parsed before its value is fetched.
 * A malformed specifier, an argument of the wrong kind or a missing one ends the whole call with
 * EConvertError.
 */
#include "platform/runtime/Format.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/FloatText.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/SysUtils.h"

namespace fw {

namespace {

// Here -1 means "not given", which differs from 0: "%.0f" asks for no decimals, while "%f" leaves
// -1 and Float then picks its default of 2.
struct Spec {
    bool leftAlign = false;
    int width = -1;
    int precision = -1;
    char type = 0;
};

// Walks one format, taking arguments in order (or from an explicit index).
class Formatter {
public:
    // Largest width, precision or argument index a format may ask for.
    static constexpr int kMaxNumber = 100000;

    // Both parameters are kept as views, so the format and the arguments must outlive the
    // Formatter.
    Formatter(std::string_view format, std::span<const FormatArg> args) : format_(format), args_(args) {}

    std::string Run() {
        std::string out;
        std::size_t i = 0;
        while (i < format_.size()) {
            const std::size_t percent = format_.find('%', i);
            if (percent == std::string_view::npos) {
                out.append(format_.substr(i));
                break;
            }
            out.append(format_.substr(i, percent - i));
            i = percent + 1;
            // "%%" takes no argument, so the cursor stays where it is.
            if (i < format_.size() && format_[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Parsing stands in a statement of its own because it may consume arguments: "%*d"
            // with 5 and 42 takes 5 as the width first, and NextArg then yields 42, giving "
            // 42".
            const Spec spec = ReadSpec(i);
            out += Pad(Convert(spec, NextArg()), spec);
        }
        return out;
    }

private:
    [[noreturn]] void Invalid() const { throw EConvertError(Message(SInvalidFormat)); }

    AnsiString Message(const char* text) const {
        // The message names the format; built by hand, since Format itself failed.
        std::string m = text;
        const auto at = m.find("%s");
        if (at != std::string::npos) m.replace(at, 2, format_);
        return AnsiString(std::move(m));
    }

    // The bound is tested here and not where an index is set, so "%7:d" with two arguments fails
    // when its value is fetched.
    const FormatArg& NextArg() {
        if (next_ >= args_.size()) throw EConvertError(Message(SArgumentMissing));
        return args_[next_++];
    }

    // Digits, or '*' taking the next argument (an integer); nothing when neither.
    // Either way a number beyond kMaxNumber (a '*' argument: in size) is refused.
    std::optional<int> ReadNumberOrStar(std::size_t& i) {
        if (i < format_.size() && format_[i] == '*') {
            ++i;
            const FormatArg& a = NextArg();
            if (a.kind() == FormatArg::Kind::Signed) {
                const std::int64_t v = a.AsSigned();
                // Tested in 64 bits before the cast, so a huge value cannot wrap into the accepted
                // range.
                if (v < -kMaxNumber || v > kMaxNumber) Invalid();
                return static_cast<int>(v);
            }
            if (a.kind() == FormatArg::Kind::Unsigned) {
                if (a.AsUnsigned() > static_cast<std::uint64_t>(kMaxNumber)) Invalid();
                return static_cast<int>(a.AsUnsigned());
            }
            Invalid();
        }
        std::optional<int> value;
        while (i < format_.size() && format_[i] >= '0' && format_[i] <= '9') {
            // The value was at most kMaxNumber before this step, so it reaches 1000009 at most and
            // the int cannot overflow before the test below.
            value = value.value_or(0) * 10 + (format_[i] - '0');
            if (*value > kMaxNumber) Invalid();
            ++i;
        }
        // Still empty when no digit was read, which lets ReadSpec tell an absent number from 0.
        return value;
    }

    // Advances i past the type letter. A leading number may be an index or a width, and only the
    // ':' after it decides: in "%1:-8.3f" the 1 becomes the index, '-' sets left alignment, 8 is
    // the width and 3 the precision.
    Spec ReadSpec(std::size_t& i) {
        Spec spec;
        std::optional<int> number = ReadNumberOrStar(i);
        if (i < format_.size() && format_[i] == ':') {  // argument index
            // A missing or negative index counts as 0. The cursor stays moved, so later specifiers
            // carry on from there.
            next_ = static_cast<std::size_t>(std::max(number.value_or(0), 0));
            ++i;
            // Emptied so that the block below looks for '-' and the width after the index.
            number.reset();
        }
        // Skipped when the first number was already the width, so in "%5-d" the '-' is read as the
        // type letter and Convert refuses it.
        if (!number) {
            if (i < format_.size() && format_[i] == '-') { spec.leftAlign = true; ++i; }
            number = ReadNumberOrStar(i);
        }
        if (number) {
            if (*number < 0) spec.leftAlign = true;  // a negative '*' width aligns left
            spec.width = std::abs(*number);
        }
        if (i < format_.size() && format_[i] == '.') {
            ++i;
            // A '.' without digits means precision 0, as does a negative '*' value.
            spec.precision = std::max(ReadNumberOrStar(i).value_or(0), 0);
        }
        // The format ended before a type letter, as in "%5".
        if (i >= format_.size()) Invalid();
        char type = format_[i++];
        if (type >= 'A' && type <= 'Z') type = static_cast<char>(type + 32);
        spec.type = type;
        return spec;
    }

    // Width is a minimum counted in bytes: longer text passes through uncut.
    std::string Pad(std::string text, const Spec& spec) const {
        if (spec.width <= 0 || static_cast<int>(text.size()) >= spec.width) return text;
        const std::size_t fill = static_cast<std::size_t>(spec.width) - text.size();
        if (spec.leftAlign) text.append(fill, ' ');
        else text.insert(0, fill, ' ');
        return text;
    }

    // The sign does not count towards the precision and stays in front of the zeros: "-7" with
    // precision 3 becomes "-007".
    static std::string ZeroPadDigits(std::string digits, int precision) {
        const bool negative = !digits.empty() && digits[0] == '-';
        if (negative) digits.erase(0, 1);
        if (precision > 0 && static_cast<int>(digits.size()) < precision)
            digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        return negative ? "-" + digits : digits;
    }

    // Takes integers of either signedness for 'd', 'u' and 'x'; other kinds are refused.
    std::string Integer(const Spec& spec, const FormatArg& a) const {
        const bool isSigned = a.kind() == FormatArg::Kind::Signed;
        if (!isSigned && a.kind() != FormatArg::Kind::Unsigned) Invalid();
        switch (spec.type) {
        case 'd':
            return ZeroPadDigits(isSigned ? std::to_string(a.AsSigned()) : std::to_string(a.AsUnsigned()),
                                 spec.precision);
        case 'u': return ZeroPadDigits(std::to_string(UnsignedPattern(a)), spec.precision);
        default:  // 'x'
            return detail::HexDigits(UnsignedPattern(a), spec.precision).str();
        }
    }

    // Negative numbers show their two's complement in 32 bits (64 when they need it).
    static std::uint64_t UnsignedPattern(const FormatArg& a) {
        if (a.kind() == FormatArg::Kind::Unsigned) return a.AsUnsigned();
        const std::int64_t v = a.AsSigned();
        // Narrowing to 32 bits first makes -1 show as 4294967295 under 'u'; without it the sign
        // would extend through all 64 bits. A value below INT32_MIN, such as -3000000000, keeps
        // its 64-bit pattern.
        if (v >= INT32_MIN && v < 0) return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
        return static_cast<std::uint64_t>(v);
    }

    // Integers are widened to long double, so a whole number can be passed to a floating-point
    // specifier. A negative p below means that no precision was given.
    std::string Float(const Spec& spec, const FormatArg& a) const {
        long double v = 0;
        switch (a.kind()) {
        case FormatArg::Kind::Float: v = a.AsFloat(); break;
        case FormatArg::Kind::Signed: v = static_cast<long double>(a.AsSigned()); break;
        case FormatArg::Kind::Unsigned: v = static_cast<long double>(a.AsUnsigned()); break;
        default: Invalid();
        }
        const int p = spec.precision;
        switch (spec.type) {
        case 'e': return detail::FormatExponent(v, p < 0 ? 15 : p, 3, DecimalSeparator);
        // Differs from 'n' just in passing 0 where that passes ThousandSeparator.
        case 'f': return detail::FormatFixed(v, 18, p < 0 ? 2 : p, DecimalSeparator, 0);
        case 'g': return detail::FormatGeneral(v, p < 0 ? 15 : p, 0, DecimalSeparator);
        case 'n': return detail::FormatFixed(v, 18, p < 0 ? 2 : p, DecimalSeparator, ThousandSeparator);
        default: return detail::FormatCurrency(v, p < 0 ? CurrencyDecimals : p);  // 'm'
        }
    }

    std::string Text(const Spec& spec, const FormatArg& a) const {
        std::string text;
        if (a.kind() == FormatArg::Kind::Text) text = std::string(a.AsText());
        else if (a.kind() == FormatArg::Kind::Char) text = std::string(1, a.AsChar());
        else Invalid();
        // Precision cuts the text before Pad sees it: "%5.3s" with "abcdef" gives "  abc".
        // Precision 0 leaves nothing, and -1 keeps the whole text.
        if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < text.size())
            text.resize(static_cast<std::size_t>(spec.precision));
        return text;
    }

    // Letters not listed here are refused, so the default branches of Integer and Float can stand
    // for 'x' and 'm'.
    std::string Convert(const Spec& spec, const FormatArg& a) const {
        switch (spec.type) {
        case 'd': case 'u': case 'x': return Integer(spec, a);
        case 'e': case 'f': case 'g': case 'n': case 'm': return Float(spec, a);
        case 's': return Text(spec, a);
        case 'p':
            if (a.kind() != FormatArg::Kind::Pointer) Invalid();
            // The digit count is fixed at 8 and a precision in the format is ignored; the width
            // still applies through Pad.
            return detail::HexDigits(reinterpret_cast<std::uintptr_t>(a.AsPointer()), 8).str();
        default: Invalid();
        }
    }

    std::string_view format_;
    std::span<const FormatArg> args_;
    // Index of the argument to hand out next. It lives across specifiers, so "%1:s %s" prints
    // arguments 1 and 2, and "%0:s %0:s" prints argument 0 twice.
    std::size_t next_ = 0;
};

}  // namespace

AnsiString FormatArgs(std::string_view format, std::span<const FormatArg> args) {
    return AnsiString(Formatter(format, args).Run());
}

}  // namespace fw
