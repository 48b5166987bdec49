#pragma once
// The program's 8-bit text: bytes in Windows-1252, indexed from 1 as the
// windows' code expects. Converted to Unicode only at the window-system boundary.
#include <cstddef>
#include <string>
#include <string_view>

class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* text) : bytes_(text ? text : "") {}
    AnsiString(const char* text, std::size_t length) : bytes_(text, length) {}
    AnsiString(std::string text) : bytes_(std::move(text)) {}
    AnsiString(std::string_view text) : bytes_(text) {}
    explicit AnsiString(char c) : bytes_(1, c) {}
    AnsiString(int value);
    AnsiString(unsigned value);
    AnsiString(long value);
    AnsiString(unsigned long value);
    AnsiString(long long value);
    AnsiString(unsigned long long value);
    AnsiString(double value);  // shortest text that reads back, as FloatToStr

    const char* c_str() const { return bytes_.c_str(); }
    const std::string& str() const { return bytes_; }
    std::string& str() { return bytes_; }
    int Length() const { return static_cast<int>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }

    // 1-based access; an index outside 1..Length() throws ERangeError-like Exception.
    char operator[](int index) const;
    char& operator[](int index);

    // Count characters from 1-based index; out-of-range parts are clipped.
    AnsiString SubString(int index, int count) const;
    // 1-based position of the first occurrence, 0 if none.
    int Pos(const AnsiString& sub) const;
    AnsiString& Insert(const AnsiString& text, int index);
    AnsiString& Delete(int index, int count);
    AnsiString& SetLength(int length);

    AnsiString Trim() const;
    AnsiString TrimLeft() const;
    AnsiString TrimRight() const;
    AnsiString UpperCase() const;
    AnsiString LowerCase() const;

    // Strict conversions: the whole text must be a number, else EConvertError.
    int ToInt() const;
    int ToIntDef(int fallback) const;
    double ToDouble() const;

    // printf-style formatting with the C locale, replacing the contents.
    AnsiString& sprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    AnsiString& cat_sprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    static AnsiString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    AnsiString& operator+=(const AnsiString& other) { bytes_ += other.bytes_; return *this; }
    AnsiString& operator+=(const char* other) { bytes_ += other ? other : ""; return *this; }
    AnsiString& operator+=(char c) { bytes_ += c; return *this; }
    friend AnsiString operator+(AnsiString a, const AnsiString& b) { return a += b; }
    friend AnsiString operator+(AnsiString a, const char* b) { return a += b; }
    friend AnsiString operator+(const char* a, const AnsiString& b) { return AnsiString(a) += b; }

    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.bytes_ == b.bytes_; }
    friend bool operator==(const AnsiString& a, const char* b) { return a.bytes_ == (b ? b : ""); }
    friend auto operator<=>(const AnsiString& a, const AnsiString& b) {
        return a.bytes_ <=> b.bytes_;
    }

private:
    std::string bytes_;
};
