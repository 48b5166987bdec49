/*
 * Parses a mask once, in the constructor, into a list of positions, and answers later questions
 * from that list. Format lays a value out over the positions and Value reads it back from the
 * shown text, while Accept decides what a single position takes. Positions count from 0 but
 * AnsiString characters from 1, hence the pos + 1 where a shown text is read. A shown text shorter
 * than the mask is read as if blanks filled the rest.
 */
#include "platform/runtime/EditMask.h"

#include "platform/runtime/FormatSettings.h"

namespace fw {

namespace {

// The cast matters where char is signed: bytes above 0x7F would be negative there and fail the
// test against 0xC0.
bool IsLetter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Changes ASCII letters only; the bytes from 0xC0 up that IsLetter takes keep their case.
char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

EditMask::EditMask(const AnsiString& mask) {
    // The fields: the mask up to the second-last ';' not escaped, then the flags.
    const std::string text(mask.c_str(), static_cast<std::size_t>(mask.Length()));
    std::vector<std::size_t> separators;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Steps over the escaped character too, so that the ';' of "\;" is no separator.
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (text[i] == ';') separators.push_back(i);
    }
    std::string body = text;
    if (separators.size() >= 2) {
        // In "!99/99/9999;1;_" the separators are at 11 and 13, which gives the body
        // "!99/99/9999", save "1" and blank "_". With three or more separators the earlier ones
        // stay in the body as literals.
        const std::size_t first = separators[separators.size() - 2];
        body = text.substr(0, first);
        const std::string save = text.substr(first + 1, separators.back() - first - 1);
        const std::string blank = text.substr(separators.back() + 1);
        // Exactly "0" turns saving off; an empty field leaves it on.
        saveLiterals_ = save != "0";
        if (!blank.empty()) blank_ = blank[0];
    } else if (separators.size() == 1) {
        // With one separator the field after it is the save flag, and the blank keeps its default.
        body = text.substr(0, separators[0]);
        saveLiterals_ = text.substr(separators[0] + 1) != "0";
    }
    Case letterCase = Case::None;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        Position p;
        p.letterCase = letterCase;
        switch (c) {
        case '!':
            continue;
        case '>':
            // The pair ends the case change in either order, "<>" or "><"; ++i takes its second
            // character, which would otherwise start a case of its own.
            if (i + 1 < body.size() && body[i + 1] == '<') ++i, letterCase = Case::None;
            else letterCase = Case::Upper;
            continue;
        case '<':
            if (i + 1 < body.size() && body[i + 1] == '>') ++i, letterCase = Case::None;
            else letterCase = Case::Lower;
            continue;
        case '\\':
            // A backslash at the very end of the mask has nothing to escape and is dropped.
            if (i + 1 < body.size()) p.literal = body[++i];
            else continue;
            break;
        case 'L': p.kind = Kind::Letter; p.required = true; break;
        case 'l': p.kind = Kind::Letter; break;
        case 'A': p.kind = Kind::LetterOrDigit; p.required = true; break;
        case 'a': p.kind = Kind::LetterOrDigit; break;
        case 'C': p.kind = Kind::Any; p.required = true; break;
        case 'c': p.kind = Kind::Any; break;
        case '0': p.kind = Kind::Digit; p.required = true; break;
        case '9': p.kind = Kind::Digit; break;
        case '#': p.kind = Kind::DigitOrSign; break;
        // The separator is copied now, so a later change of the setting does not reach a mask
        // already built.
        case '/': p.literal = DateSeparator; break;
        case ':': p.literal = TimeSeparator; break;
        default: p.literal = c; break;
        }
        // The cases that end in continue skip this: they add no position and go on with the next
        // mask character.
        positions_.push_back(p);
    }
}

bool EditMask::IsLiteral(int pos) const {
    return pos >= 0 && pos < Length() && positions_[static_cast<std::size_t>(pos)].kind == Kind::Literal;
}

char EditMask::Accept(int pos, char c) const {
    if (pos < 0 || pos >= Length() || c == '\0') return '\0';
    const Position& p = positions_[static_cast<std::size_t>(pos)];
    bool fits = false;
    switch (p.kind) {
    case Kind::Literal: return '\0';
    case Kind::Letter: fits = IsLetter(c); break;
    case Kind::LetterOrDigit: fits = IsLetter(c) || IsDigit(c); break;
    // Control characters are refused; the cast lets bytes above 0x7F through.
    case Kind::Any: fits = static_cast<unsigned char>(c) >= ' '; break;
    case Kind::Digit: fits = IsDigit(c); break;
    case Kind::DigitOrSign: fits = IsDigit(c) || c == '+' || c == '-'; break;
    }
    if (!fits) return '\0';
    if (p.letterCase == Case::Upper) return ToUpper(c);
    if (p.letterCase == Case::Lower) return ToLower(c);
    return c;
}

int EditMask::NextEditable(int pos) const {
    if (pos < 0) pos = 0;
    while (pos < Length() && IsLiteral(pos)) ++pos;
    return pos;
}

// In "99/99", PreviousEditable(3) is 1, and PreviousEditable(0) is -1, the sign that there is
// none. Pass at most Length(): beyond the mask no position counts as a literal, so the search
// stops at once.
int EditMask::PreviousEditable(int pos) const {
    --pos;
    while (pos >= 0 && IsLiteral(pos)) --pos;
    return pos;
}

AnsiString EditMask::Format(const AnsiString& value) const {
    std::string shown;
    int from = 1;
    for (int pos = 0; pos < Length(); ++pos) {
        const Position& p = positions_[static_cast<std::size_t>(pos)];
        if (p.kind == Kind::Literal) {
            shown += p.literal;
            // A saved literal is skipped in the value only where it is really there, so "12/34"
            // and "1234" both show as "12/34" in "99/99".
            if (saveLiterals_ && from <= value.Length() && value[from] == p.literal) ++from;
            continue;
        }
        // A character that does not fit is used up all the same, which keeps those after it in
        // place: "1x34" in "99/99" shows "1_/34".
        char c = from <= value.Length() ? value[from++] : '\0';
        // Value writes a space for an empty position, so a space turns back into a blank here,
        // even where any character is allowed.
        c = (c == ' ') ? '\0' : Accept(pos, c);
        shown += c ? c : blank_;
    }
    return AnsiString(shown);
}

AnsiString EditMask::Value(const AnsiString& shown) const {
    std::string value;
    for (int pos = 0; pos < Length(); ++pos) {
        const char c = pos < shown.Length() ? shown[pos + 1] : blank_;
        if (IsLiteral(pos)) {
            // The literal comes from the mask, not from the shown text.
            if (saveLiterals_) value += positions_[static_cast<std::size_t>(pos)].literal;
            continue;
        }
        value += (c == blank_) ? ' ' : c;
    }
    // Spaces inside stay, since they hold the places of empty positions: "1_/34" gives "1 /34", or
    // "1 34" without literals. With literals saved an empty "__/__" still gives the slash behind
    // two spaces, so IsBlank is the test for no input.
    const std::size_t end = value.find_last_not_of(' ');
    value = end == std::string::npos ? std::string() : value.substr(0, end + 1);
    return AnsiString(value);
}

// Looks only for a character in each required position, not whether it is of the right kind;
// Accept decides that.
bool EditMask::Complete(const AnsiString& shown) const {
    for (int pos = 0; pos < Length(); ++pos) {
        const Position& p = positions_[static_cast<std::size_t>(pos)];
        if (!p.required) continue;
        const char c = pos < shown.Length() ? shown[pos + 1] : blank_;
        if (c == blank_ || c == ' ') return false;
    }
    return true;
}

bool EditMask::IsBlank(const AnsiString& shown) const {
    for (int pos = 0; pos < Length(); ++pos) {
        if (IsLiteral(pos)) continue;
        const char c = pos < shown.Length() ? shown[pos + 1] : blank_;
        if (c != blank_ && c != ' ') return false;
    }
    return true;
}

}  // namespace fw
