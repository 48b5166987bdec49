#include "numerics/AscTableText.h"

#include <cctype>
#include <charconv>
#include <string>
#include <system_error>

namespace zel {

void AscTableText::SkipLines(int count) {
    for (int i = 0; i < count && pos_ < text_.size(); ++i) {
        const std::size_t lf = text_.find('\n', pos_);
        pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
    }
}

bool AscTableText::AtEnd() {
    SkipSpace();
    return pos_ >= text_.size();
}

bool AscTableText::Section(std::string_view mark) {
    SkipSpace();
    if (text_.substr(pos_, mark.size()) != mark) return false;
    SkipLines(1);
    return true;
}

bool AscTableText::Name(AnsiString& name) {
    SkipSpace();
    if (pos_ >= text_.size() || text_[pos_] == ';') return false;
    std::string s;
    if (text_[pos_] != '"') {
        s = std::string(Word());
    } else {
        for (++pos_;; ++pos_) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') return false;  // unterminated
            if (text_[pos_] == '"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    s += '"';
                    ++pos_;
                    continue;
                }
                ++pos_;
                break;
            }
            s += text_[pos_];
        }
    }
    name = AnsiString(s.c_str());
    return true;
}

bool AscTableText::Value(double& v) {
    SkipSpace();
    std::string w(Word());
    if (!w.empty() && w.front() == '+') w.erase(0, 1);
    for (char& c : w)
        if (c == ',') c = '.';
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    return !w.empty() && r.ec == std::errc() && r.ptr == w.data() + w.size();
}

bool AscTableText::Byte(std::uint8_t& b) {
    SkipSpace();
    const std::string_view w = Word();
    int v = 0;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size() || v < 0 || v > 255) return false;
    b = static_cast<std::uint8_t>(v);
    return true;
}

void AscTableText::SkipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
}

std::string_view AscTableText::Word() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return text_.substr(start, pos_ - start);
}

}  // namespace zel
