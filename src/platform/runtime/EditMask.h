#pragma once
// The edit masks of masked edits: "<mask>;<save literals>;<blank character>", for
// example "!99/99/9999;1;_" for a date.
//
// Mask characters: 'L' a letter, 'l' a letter or nothing, 'A' a letter or digit, 'a'
// the same or nothing, 'C' any character, 'c' any or nothing, '0' a digit, '9' a digit
// or nothing, '#' a digit, sign or nothing; '>' upper case from here, '<' lower case,
// "<>" neither; '\' makes the next character a literal; '/' and ':' are the date and
// time separators; '!' is taken and has no effect here. Every other character is a
// literal. The second field
// ('0' or '1', default '1') says whether the literals are part of the text; the third
// is the character shown at empty positions (default '_').
#include <vector>

#include "platform/runtime/AnsiString.h"

namespace fw {

class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const AnsiString& mask);

    bool Empty() const { return positions_.empty(); }
    int Length() const { return static_cast<int>(positions_.size()); }
    bool SaveLiterals() const { return saveLiterals_; }
    char Blank() const { return blank_; }

    // Position is a literal (not typed into).
    bool IsLiteral(int pos) const;
    // The character as it is placed at an editable position (case changed), or '\0'
    // when the position does not take it.
    char Accept(int pos, char c) const;
    // The first editable position at or after pos (Length() when none), and before pos.
    int NextEditable(int pos) const;
    int PreviousEditable(int pos) const;

    // The text shown for a value: literals in place, the value's characters in the
    // editable positions in turn (with the literals too when they are saved), blanks
    // where it has none or where a character does not fit.
    AnsiString Format(const AnsiString& value) const;
    // The value of a shown text: without the literals unless they are saved, blanks as
    // spaces, the spaces at the end removed.
    AnsiString Value(const AnsiString& shown) const;
    // Every required position of the shown text holds a character.
    bool Complete(const AnsiString& shown) const;
    // No editable position holds a character.
    bool IsBlank(const AnsiString& shown) const;

private:
    enum class Kind { Literal, Letter, LetterOrDigit, Any, Digit, DigitOrSign };
    enum class Case { None, Upper, Lower };
    struct Position {
        Kind kind = Kind::Literal;
        bool required = false;
        Case letterCase = Case::None;
        char literal = 0;
    };
    std::vector<Position> positions_;
    bool saveLiterals_ = true;
    char blank_ = '_';
};

}  // namespace fw
