#include "platform/runtime/AnsiString.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

std::string shortestDouble(double value) {
    char buf[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
}

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

AnsiString::AnsiString(int value) : bytes_(std::to_string(value)) {}
AnsiString::AnsiString(unsigned value) : bytes_(std::to_string(value)) {}
AnsiString::AnsiString(long value) : bytes_(std::to_string(value)) {}
AnsiString::AnsiString(unsigned long value) : bytes_(std::to_string(value)) {}
AnsiString::AnsiString(long long value) : bytes_(std::to_string(value)) {}
AnsiString::AnsiString(unsigned long long value) : bytes_(std::to_string(value)) {}
AnsiString::AnsiString(double value) : bytes_(shortestDouble(value)) {}

char AnsiString::operator[](int index) const {
    if (index < 1 || index > Length()) throw std::out_of_range("AnsiString index out of range");
    return bytes_[static_cast<std::size_t>(index - 1)];
}

char& AnsiString::operator[](int index) {
    if (index < 1 || index > Length()) throw std::out_of_range("AnsiString index out of range");
    return bytes_[static_cast<std::size_t>(index - 1)];
}

AnsiString AnsiString::SubString(int index, int count) const {
    if (index < 1) { count += index - 1; index = 1; }
    if (count <= 0 || index > Length()) return {};
    return AnsiString(bytes_.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
}

int AnsiString::Pos(const AnsiString& sub) const {
    if (sub.IsEmpty()) return 0;
    const auto at = bytes_.find(sub.bytes_);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

AnsiString& AnsiString::Insert(const AnsiString& text, int index) {
    if (index < 1) index = 1;
    if (index > Length() + 1) index = Length() + 1;
    bytes_.insert(static_cast<std::size_t>(index - 1), text.bytes_);
    return *this;
}

AnsiString& AnsiString::Delete(int index, int count) {
    if (index < 1 || index > Length() || count <= 0) return *this;
    bytes_.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
    return *this;
}

AnsiString& AnsiString::SetLength(int length) {
    bytes_.resize(static_cast<std::size_t>(length < 0 ? 0 : length), '\0');
    return *this;
}

AnsiString AnsiString::Trim() const { return TrimLeft().TrimRight(); }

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

AnsiString AnsiString::UpperCase() const {
    std::string out = bytes_;
    for (char& c : out) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return AnsiString(std::move(out));
}

AnsiString AnsiString::LowerCase() const {
    std::string out = bytes_;
    for (char& c : out) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return AnsiString(std::move(out));
}

int AnsiString::ToInt() const {
    const std::string t = Trim().bytes_;
    char* end = nullptr;
    errno = 0;
    const long v = t.empty() ? 0 : std::strtol(t.c_str(), &end, 10);
    if (t.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        throw std::invalid_argument("'" + bytes_ + "' is not a valid integer value");
    return static_cast<int>(v);
}

int AnsiString::ToIntDef(int fallback) const {
    try { return ToInt(); } catch (const std::invalid_argument&) { return fallback; }
}

double AnsiString::ToDouble() const {
    const std::string t = Trim().bytes_;
    char* end = nullptr;
    const double v = t.empty() ? 0 : std::strtod(t.c_str(), &end);
    if (t.empty() || *end != '\0')
        throw std::invalid_argument("'" + bytes_ + "' is not a valid floating point value");
    return v;
}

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
