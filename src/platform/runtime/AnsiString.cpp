/*
 * Implements a byte string whose positions count from 1, on top of a std::string that counts from
 * 0; searches return 0 for "not found". Methods differ in how they take a bad position: indexing
 * throws, while the editing and extracting methods clamp it, ignore it or return nothing. The
 * printf-style methods share one formatter that runs in the C locale, and number parsing, case
 * changes and comparisons are handed to the runtime's free functions.
 */
#include "platform/runtime/AnsiString.h"

#include <cstdarg>
#include <cstdio>
#include <ostream>

#include "platform/runtime/CLocale.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysUtils.h"

namespace {

// printf in the C locale, whatever the process locale is (Qt may set another).
class CNumericScope {
public:
    // uselocale changes the calling thread only and returns the locale it replaces, which the
    // destructor puts back on every way out of the scope.
    CNumericScope() : previous_(uselocale(fw::detail::CLocale())) {}
    ~CNumericScope() { uselocale(previous_); }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    locale_t previous_;
};

// Formats twice: the first pass only measures, the second writes into a string of that size. A
// null format, a formatting error or an empty result gives an empty string.
std::string vformat(const char* format, va_list args) {
    if (!format) return {};
    CNumericScope cLocale;
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves the original
    // for the second pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    // The extra byte is for the terminating zero, which lands on the string's own terminator: "%d"
    // with 42 measures 2 and writes 3 bytes.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

// Control characters, the zero byte included, count as blank. Without the cast, bytes from 0x80 up
// could be negative and be trimmed as well.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

[[noreturn]] void RaiseRange() { throw ERangeError(SRangeError); }

}  // namespace

AnsiString::AnsiString(int value) : bytes_(std::to_string(value)) {}
AnsiString::AnsiString(unsigned value) : bytes_(std::to_string(value)) {}
AnsiString::AnsiString(long value) : bytes_(std::to_string(value)) {}
AnsiString::AnsiString(unsigned long value) : bytes_(std::to_string(value)) {}
AnsiString::AnsiString(long long value) : bytes_(std::to_string(value)) {}
AnsiString::AnsiString(unsigned long long value) : bytes_(std::to_string(value)) {}
AnsiString::AnsiString(double value) : bytes_(FloatToStr(value).bytes_) {}
AnsiString::AnsiString(long double value) : bytes_(FloatToStr(value).bytes_) {}

// A negative count gives an empty string; cast directly, it would become a huge size.
AnsiString AnsiString::StringOfChar(char c, int count) {
    return AnsiString(std::string(static_cast<std::size_t>(count > 0 ? count : 0), c));
}

char AnsiString::operator[](int index) const {
    if (index < 1 || index > Length()) RaiseRange();
    return bytes_[static_cast<std::size_t>(index - 1)];
}

// The reference points into the string's own storage, so it must not be kept across a change of
// length.
char& AnsiString::operator[](int index) {
    if (index < 1 || index > Length()) RaiseRange();
    return bytes_[static_cast<std::size_t>(index - 1)];
}

// Positions before the text use up part of the count: SubString(-1, 5) has rest = 5 - 1 - 1 = 3
// and returns the first three characters. A count running past the end is cut there by substr.
AnsiString AnsiString::SubString(int index, int count) const {
    if (index < 1) {
        // clip the part before the text; long arithmetic so huge counts cannot overflow
        const long long rest = static_cast<long long>(count) + index - 1;
        count = rest > 0 ? static_cast<int>(rest) : 0;
        index = 1;
    }
    if (count <= 0 || index > Length()) return {};
    return AnsiString(bytes_.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
}

int AnsiString::Pos(const AnsiString& sub) const {
    // find would report an empty text at offset 0, which would come out as position 1.
    if (sub.IsEmpty()) return 0;
    const auto at = bytes_.find(sub.bytes_);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// Finds the last byte that matches any one of the delimiters, not the whole text: "a/b.c" with
// "/." gives 4.
int AnsiString::LastDelimiter(const AnsiString& delimiters) const {
    const auto at = bytes_.find_last_of(delimiters.bytes_);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

bool AnsiString::IsDelimiter(const AnsiString& delimiters, int index) const {
    if (index < 1 || index > Length()) return false;
    return delimiters.bytes_.find(bytes_[static_cast<std::size_t>(index - 1)]) != std::string::npos;
}

// Positions are clamped to 1..Length()+1, so one that is too large appends.
AnsiString& AnsiString::Insert(const AnsiString& text, int index) {
    if (index < 1) index = 1;
    if (index > Length() + 1) index = Length() + 1;
    bytes_.insert(static_cast<std::size_t>(index - 1), text.bytes_);
    return *this;
}

// The position check also protects erase, which throws for a start beyond the end; a count that is
// too large removes the rest.
AnsiString& AnsiString::Delete(int index, int count) {
    if (index < 1 || index > Length() || count <= 0) return *this;
    bytes_.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
    return *this;
}

// Growing fills with zero bytes, and a negative length empties the string.
AnsiString& AnsiString::SetLength(int length) {
    bytes_.resize(static_cast<std::size_t>(length < 0 ? 0 : length), '\0');
    return *this;
}

AnsiString AnsiString::Trim() const { return TrimLeft().TrimRight(); }

// For a text of blanks only, i ends at the size, which substr accepts and answers with an empty
// string.
AnsiString AnsiString::TrimLeft() const {
    std::size_t i = 0;
    while (i < bytes_.size() && isBlank(bytes_[i])) ++i;
    return AnsiString(bytes_.substr(i));
}

AnsiString AnsiString::TrimRight() const {
    std::size_t n = bytes_.size();
    while (n > 0 && isBlank(bytes_[n - 1])) --n;
    return AnsiString(bytes_.substr(0, n));
}

AnsiString AnsiString::UpperCase() const { return AnsiUpperCase(*this); }
AnsiString AnsiString::LowerCase() const { return AnsiLowerCase(*this); }
int AnsiString::AnsiCompare(const AnsiString& other) const { return AnsiCompareStr(*this, other); }
int AnsiString::AnsiCompareIC(const AnsiString& other) const { return AnsiCompareText(*this, other); }

int AnsiString::ToInt() const { return StrToInt(*this); }
int AnsiString::ToIntDef(int fallback) const { return StrToIntDef(*this, fallback); }
double AnsiString::ToDouble() const { return StrToFloat(*this); }

// The old text is replaced only after formatting is done, so an argument may point into this very
// string. A null format empties it, whereas cat_sprintf then leaves the text as it was.
AnsiString& AnsiString::sprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    bytes_ = vformat(format, args);
    va_end(args);
    return *this;
}

AnsiString& AnsiString::cat_sprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    bytes_ += vformat(format, args);
    va_end(args);
    return *this;
}

AnsiString AnsiString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AnsiString out(vformat(format, args));
    va_end(args);
    return out;
}

std::ostream& operator<<(std::ostream& out, const AnsiString& text) { return out << text.str(); }
