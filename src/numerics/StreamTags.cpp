// The attribute-list and tag readers of StreamFunctions.h.
#include <functional>
#include <string>

#include "platform/runtime/Streams.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysUtils.h"
#include "numerics/StreamFunctions.h"
#include "numerics/StringFunctions.h"

namespace {

// Only kPairRead keeps the loop in ScanForXMLAttrib going; each of the other values ends it.
enum AttribResult { kPairRead = 0, kQuoteInName = 1, kDoubleEquals = 2, kEqualsInValue = 3, kNothingLeft = 4 };

// One name=value pair of S from the 1-based position P on.
AttribResult ReadAttribute(const AnsiString& S, int& P, AnsiString& Name, AnsiString& Value) {
    // Name and Value are left untouched here, so a caller must not use them after kNothingLeft.
    if (P > S.Length()) return kNothingLeft;
    std::string name, value;
    // State 0 collects the name, 1 waits for the value after '=', 2 is inside a quoted value and 3
    // inside an unquoted one.
    int state = 0;
    AttribResult result = kPairRead;
    bool done = false;
    // Running out of text is no error: a=12 at the end of S still gives the pair a and 12, since
    // result starts as kPairRead.
    while (!done && P <= S.Length()) {
        const char c = S[P++];
        switch (state) {
        case 0:
            if (c == '"') result = kQuoteInName, done = true;
            else if (c == '=') state = 1;
            else name += c;
            break;
        case 1:
            if (c == ' ') break;
            if (c == '"') state = 2;
            else if (c == '=') result = kDoubleEquals, done = true;
            else state = 3, value += c;
            break;
        case 2:
            // The closing quote is consumed but the blank after it is not. For a="1" b=2 the first
            // call leaves P at 6, the second collects " b" as the name, and StripLTBlanks makes it
            // b.
            if (c == '"') done = true;
            else value += c;
            break;
        default:
            if (c == ' ' || c == '"') done = true;
            else if (c == '=') result = kEqualsInValue, done = true;
            else value += c;
            break;
        }
    }
    Name = StripLTBlanks(AnsiString(std::move(name)));
    Value = AnsiString(std::move(value));
    return result;
}

// The last entry of tags is the answer for an unknown name and is never compared itself. An empty
// list gives -1.
int TagIndex(const std::vector<AnsiString>& tags, const AnsiString& name) {
    const int last = static_cast<int>(tags.size()) - 1;
    for (int i = 0; i < last; ++i)
        if (tags[i] == name) return i;
    return last;
}

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The first pair whose name matches in any letter case wins. A malformed pair ends the search, so
// attributes behind it are not found and the result is "".
AnsiString ScanForXMLAttrib(const AnsiString& AttribList, const AnsiString& AttribName) {
    const AnsiString wanted = LowerCase(AttribName);
    int p = 1;
    AnsiString name, value;
    while (ReadAttribute(AttribList, p, name, value) == kPairRead)
        if (LowerCase(name) == wanted) return value;
    return AnsiString();
}

namespace {

// The tag reader over a source of characters: next(c) gives the next one, false at
// the end.
int ReadNextTag(const std::function<bool(char&)>& next, const std::vector<AnsiString>& TagList,
                AnsiString& Attributes, AnsiString& Contents) {
    Attributes = AnsiString();
    Contents = AnsiString();
    char c = 0;
    bool more = true;
    // Text before the tag is dropped. If the source ends here, more is false and the next loop
    // does not run, which leaves tag empty.
    while ((more = next(c)) && c != '<') {
    }
    std::string tag;
    while (more && (more = next(c))) {
        tag += c;
        if (c == '>') break;
    }
    const AnsiString text(tag);
    AnsiString name;
    const int blank = text.Pos(" ");
    // For a x="1"/> the blank is at 2 and "/>" at 8, so the attributes are the 5 characters from
    // position 3. Such an element has no contents, and nothing behind it is read.
    const int emptyElement = PosLast("/>", text);
    if (emptyElement > 0) {
        if (blank > 0 && blank < emptyElement) {
            Attributes = StripLTBlanks(text.SubString(blank + 1, emptyElement - blank - 1));
            name = text.SubString(1, blank - 1);
        } else {
            name = text.SubString(1, emptyElement - 1);
        }
        return TagIndex(TagList, LowerCase(name));
    }
    // end is the position of '>', or one past the text when the source ran out before it, so the
    // lengths below hold in both cases.
    const int end = !tag.empty() && tag.back() == '>' ? text.Length() : text.Length() + 1;
    if (blank > 0) {
        Attributes = StripLTBlanks(text.SubString(blank + 1, end - blank - 1));
        name = text.SubString(1, blank - 1);
    } else {
        name = text.SubString(1, end - 1);
    }
    name = LowerCase(name);
    // A closing tag or an empty name has no contents to look for; without this test the rest of
    // the source would be swallowed.
    if (!name.IsEmpty() && name[1] != '/') {
        const std::string closing = "</" + name.str() + ">";
        std::string contents, lower;
        while (next(c)) {
            contents += c;
            // The lower-case copy lets the closing tag match in any letter case, while contents
            // keeps the original one. The first matching closing tag ends the element, even if one
            // of the same name was opened inside it; without a match the contents run to the end
            // of the source.
            lower += LowerCase(AnsiString(c)).str();
            if (c == '>' && EndsWith(lower, closing)) {
                contents.resize(contents.size() - closing.size());
                break;
            }
        }
        Contents = AnsiString(std::move(contents));
    }
    return TagIndex(TagList, name);
}

}  // namespace

int ReadNextTagInStream(TStream* Stream, const std::vector<AnsiString>& TagList, AnsiString& Attributes,
                        AnsiString& Contents) {
    return ReadNextTag([Stream](char& c) { return Stream->Read(&c, 1) == 1; }, TagList, Attributes, Contents);
}

int ReadNextTagInTextFile(std::FILE* F, const std::vector<AnsiString>& TagList, AnsiString& Attributes,
                          AnsiString& Contents) {
    constexpr int kReadError = 100;
    if (F == nullptr) throw EInOutError("The text file is not open", kReadError);
    const auto next = [F](char& c) {
        const int got = std::fgetc(F);
        // EOF stands for both the end and a failure, and ferror tells them apart. The test is made
        // on the int, before the cast, so a byte of 255 is not taken for the end.
        if (got == EOF) {
            if (std::ferror(F)) throw EInOutError("The text file cannot be read", kReadError);
            return false;
        }
        c = static_cast<char>(got);
        return true;
    };
    return ReadNextTag(next, TagList, Attributes, Contents);
}
