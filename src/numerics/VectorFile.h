#pragma once
// The vectors' plain text file: a first line "First Last" (1-based positions, one
// blank between), then one line per element First..Last, lines ended by CR LF.
//
// Writing replaces the file only once the new one is complete. Reading takes the
// whole file apart before anything is handed back and trusts none of it: the two
// positions must be integers with 1 <= First <= Last, exactly Last - First + 1
// numbers must follow, and nothing else may; anything else is a damaged file.
#include <functional>
#include <vector>

#include "platform/runtime/AnsiString.h"

namespace zel {

// Writes positions first..last, element i as text(i). False (the old file kept)
// when the file cannot be written.
bool WriteVectorFile(const AnsiString& fileName, int first, int last, const std::function<AnsiString(int)>& text);

struct VectorFileContents {
    int first = 1;
    int last = 1;
    std::vector<double> values;  // elements first..last
};
// False when the file cannot be opened or read. A damaged file raises EZelVectorError
// with `Component "componentName": damaged vector file "fileName": reason`.
bool ReadVectorFile(const AnsiString& fileName, const AnsiString& componentName, VectorFileContents& contents);

}  // namespace zel
