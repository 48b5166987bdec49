/*
 * Turns a range of vector elements into text and back. Writing builds the whole text in memory and
 * hands it to SaveFileSafely in a single write. Reading loads the file into a memory stream, cuts
 * it into words and parses them in order: first position, last position, values. A file that
 * cannot be reached comes back as false, while bad content throws through Damaged, so a caller has
 * to handle both.
 */
#include "numerics/VectorFile.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Streams.h"
#include "numerics/ZelError.h"

namespace zel {

bool WriteVectorFile(const AnsiString& fileName, int first, int last, const std::function<AnsiString(int)>& text) {
    try {
        SaveFileSafely(fileName, [&](TStream& s) {
            std::string out = std::to_string(first) + " " + std::to_string(last) + "\r\n";
            // With first > last the loop adds nothing, and the lone first line is one that
            // ReadVectorFile rejects.
            for (int i = first; i <= last; ++i) out += text(i).str() + "\r\n";
            s.WriteBuffer(out.data(), static_cast<int>(out.size()));
        });
        return true;
    } catch (const Exception&) {
        return false;
    }
}

namespace {

// Holds a view, not a copy, and the words it returns point into the same text, which must outlive
// them. Line breaks count as blanks, so the reader does not insist on one element per line.
class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}
    // The next blank-separated word; empty at the end.
    std::string_view Next() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        // At the end start equals text_.size(), for which substr still gives an empty view; only a
        // larger start would throw.
        return text_.substr(start, pos_ - start);
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool ParseInt(std::string_view w, int& v) {
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars stops at the first character it cannot use: "12x" yields 12 with ptr at the x, so
    // the whole word counts only when ptr reached its end.
    return !w.empty() && r.ec == std::errc() && r.ptr == w.data() + w.size();
}

bool ParseDouble(std::string_view w, double& v) {
    // from_chars takes a leading minus but no plus. A lone "+" becomes empty here and is refused
    // below, as is a value out of range such as 1e999.
    if (!w.empty() && w.front() == '+') w.remove_prefix(1);
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    return !w.empty() && r.ec == std::errc() && r.ptr == w.data() + w.size();
}

[[noreturn]] void Damaged(const AnsiString& component, const AnsiString& fileName, const AnsiString& why) {
    throw EZelVectorError(ComponentMessage(component, AnsiString("damaged vector file \"") + fileName + "\": " + why));
}

}  // namespace

bool ReadVectorFile(const AnsiString& fileName, const AnsiString& componentName, VectorFileContents& contents) {
    TMemoryStream file;
    try {
        file.LoadFromFile(fileName);
    } catch (const std::exception&) {  // cannot be opened, read, or held in memory
        return false;
    }
    const std::string_view text(static_cast<const char*>(file.Memory()), static_cast<std::size_t>(file.Size()));
    Tokens words(text);
    VectorFileContents read;
    if (!ParseInt(words.Next(), read.first) || !ParseInt(words.Next(), read.last))
        Damaged(componentName, fileName, "the first line does not hold two positions");
    if (read.first < 1 || read.last < read.first)
        Damaged(componentName, fileName,
                AnsiString("positions ") + IntToStr(read.first) + " to " + IntToStr(read.last) + " name no elements");
    const std::int64_t count = std::int64_t{read.last} - read.first + 1;
    // Each element needs at least two bytes (a digit and a line break).
    if (count > static_cast<std::int64_t>(text.size()) / 2 + 1)
        Damaged(componentName, fileName, AnsiString("the file is too short for ") + IntToStr(count) + " elements");
    // The length check above bounds this reservation: a 20-byte file that claims "1 2000000000" is
    // refused, since the count exceeds 20 / 2 + 1 = 11.
    read.values.reserve(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k) {
        const std::string_view w = words.Next();
        const std::int64_t position = read.first + k;
        if (w.empty())
            Damaged(componentName, fileName, AnsiString("the file ends before element ") + IntToStr(position));
        double v = 0;
        if (!ParseDouble(w, v))
            Damaged(componentName, fileName, AnsiString("element ") + IntToStr(position) + " is no number");
        read.values.push_back(v);
    }
    // Trailing blanks and line breaks form no word and are accepted.
    if (!words.Next().empty()) Damaged(componentName, fileName, "text follows the last element");
    contents = std::move(read);
    return true;
}

}  // namespace zel
