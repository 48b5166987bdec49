#pragma once
// The program's 8-bit text: bytes in Windows-1252, indexed from 1 as the
// windows' code expects. Converted to Unicode only at the window-system boundary
// (Cp1252.h). Bytes are compared as unsigned values; any byte, NUL included, may
// be held.
#include <cstddef>
#include <iosfwd>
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
    AnsiString(double value);  // FloatToStr: general format, 15 significant digits
    AnsiString(long double value);

    // A text of count copies of c (empty for count <= 0).
    static AnsiString StringOfChar(char c, int count);

    const char* c_str() const { return bytes_.c_str(); }
    const char* data() const { return bytes_.data(); }
    const std::string& str() const { return bytes_; }
    std::string& str() { return bytes_; }
    int Length() const { return static_cast<int>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }

    // 1-based access; an index outside 1..Length() raises ERangeError.
    char operator[](int index) const;
    char& operator[](int index);

    // count characters from the 1-based index; the parts outside the text are clipped.
    AnsiString SubString(int index, int count) const;
    // 1-based position of the first occurrence, 0 if none (and for an empty sub).
    int Pos(const AnsiString& sub) const;
    int AnsiPos(const AnsiString& sub) const { return Pos(sub); }
    // 1-based position of the last byte that is one of delimiters, 0 if none.
    int LastDelimiter(const AnsiString& delimiters) const;
    // True when the byte at the 1-based index is one of delimiters.
    bool IsDelimiter(const AnsiString& delimiters, int index) const;

    // Inserts text before the 1-based index (clipped to 1..Length()+1).
    AnsiString& Insert(const AnsiString& text, int index);
    // Deletes up to count bytes from the 1-based index; an index outside the text does nothing.
    AnsiString& Delete(int index, int count);
    // Cuts or extends (with NUL bytes) to length; a negative length empties.
    AnsiString& SetLength(int length);

    // Blanks are the bytes up to and including the space (controls included).
    AnsiString Trim() const;
    AnsiString TrimLeft() const;
    AnsiString TrimRight() const;
    // Locale-aware case of Windows-1252 (accented letters included).
    AnsiString UpperCase() const;
    AnsiString LowerCase() const;
    // Locale-aware comparisons: < 0, 0, > 0 (see AnsiCompareStr / AnsiCompareText).
    int AnsiCompare(const AnsiString& other) const;
    int AnsiCompareIC(const AnsiString& other) const;

    // Strict conversions as StrToInt / StrToFloat: EConvertError when the text is no number.
    int ToInt() const;
    int ToIntDef(int fallback) const;
    double ToDouble() const;

    // printf-style formatting in the C locale, replacing or extending the contents.
    AnsiString& sprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    AnsiString& cat_sprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // printf-style formatting in the C locale into a new text. (The framework's own
    // Format with its argument list lives in Format.h.)
    static AnsiString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    AnsiString& operator+=(const AnsiString& other) { bytes_ += other.bytes_; return *this; }
    AnsiString& operator+=(const char* other) { bytes_ += other ? other : ""; return *this; }
    AnsiString& operator+=(char c) { bytes_ += c; return *this; }
    friend AnsiString operator+(AnsiString a, const AnsiString& b) { return a += b; }
    friend AnsiString operator+(AnsiString a, const char* b) { return a += b; }
    friend AnsiString operator+(const char* a, const AnsiString& b) { return AnsiString(a) += b; }
    friend AnsiString operator+(AnsiString a, char b) { return a += b; }
    friend AnsiString operator+(char a, const AnsiString& b) { return AnsiString(a) += b; }

    // Byte-wise comparison (unsigned bytes); for the locale's order use AnsiCompare.
    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.bytes_ == b.bytes_; }
    friend bool operator==(const AnsiString& a, const char* b) { return a.bytes_ == (b ? b : ""); }
    friend auto operator<=>(const AnsiString& a, const AnsiString& b) {
        return a.bytes_ <=> b.bytes_;
    }
    friend auto operator<=>(const AnsiString& a, const char* b) {
        return a.bytes_ <=> std::string_view(b ? b : "");
    }

private:
    std::string bytes_;
};

// Writes the bytes as they are (for logs and test messages).
std::ostream& operator<<(std::ostream& out, const AnsiString& text);
