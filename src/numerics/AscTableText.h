#pragma once
// The body of an ASC table, read word by word after its header: values (a point or
// a comma as the decimal separator), bytes, names (a text in double quotes, a
// doubled quote standing for one, or a word without blanks) and section lines
// starting with ';'. Each read reports whether it found what it was asked for.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/runtime/AnsiString.h"

namespace zel {

class AscTableText {
public:
    explicit AscTableText(std::string_view text) : text_(text) {}

    void SkipLines(int count);
    bool AtEnd();
    // A line starting with mark: true and the line consumed.
    bool Section(std::string_view mark);
    bool Name(AnsiString& name);
    bool Value(double& v);
    bool Byte(std::uint8_t& b);

private:
    void SkipSpace();
    std::string_view Word();

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace zel
