#include "numerics/AscHeader.h"

#include <cstdint>
#include <limits>

#include "platform/runtime/Streams.h"
#include "platform/runtime/StringUtils.h"
#include "numerics/StreamFunctions.h"
#include "numerics/StringFunctions.h"

namespace {

AnsiString HeaderLine(TStream* stream) {
    bool end = false;
    return ReadLnStream(stream, end, 0);
}

// The count at the start of a header line: blanks or tabs, digits, then the end of
// the line or a blank, tab or ";".
bool LeadingCount(const AnsiString& line, int& count) {
    const std::string& s = line.str();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size() && s[i] == '+') ++i;
    const std::size_t first = i;
    std::int64_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) return false;
    }
    if (i == first || (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != ';')) return false;
    count = static_cast<int>(value);
    return true;
}

// Takes the next flag word off the front of words; false when it is neither.
bool TakeFlag(AnsiString& words, bool& flag) {
    words = StripLTBlanks(words);
    if (words.SubString(1, 4) == "TRUE") {
        flag = true;
        words.Delete(1, 4);
        return true;
    }
    if (words.SubString(1, 5) == "FALSE") {
        words.Delete(1, 5);
        return true;
    }
    return false;
}

}  // namespace

int ReadHeaderOfASC(TStream* Stream, AnsiString& Comment, int& NrOfColumns, int& NrOfRows, bool& RowAttributes,
                    bool& ColumnNames, bool& RowNames) {
    int code = kAscHeaderOk;
    Comment = HeaderLine(Stream);
    if (Comment.Pos("\n") > 0) code = kAscBadComment;
    if (!LeadingCount(HeaderLine(Stream), NrOfColumns)) code = kAscBadColumns;
    if (code != kAscHeaderOk) return code;
    if (!LeadingCount(HeaderLine(Stream), NrOfRows)) return kAscBadRows;
    RowAttributes = ColumnNames = RowNames = false;
    AnsiString words = UpperCase(HeaderLine(Stream));
    for (bool* flag : {&RowAttributes, &ColumnNames, &RowNames})
        if (!TakeFlag(words, *flag)) return kAscBadFlag;
    return code;
}

int ReadHeaderOfASC(const AnsiString& FileName, AnsiString& Comment, int& NrOfColumns, int& NrOfRows,
                    bool& RowAttributes, bool& ColumnNames, bool& RowNames) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    return ReadHeaderOfASC(&file, Comment, NrOfColumns, NrOfRows, RowAttributes, ColumnNames, RowNames);
}
