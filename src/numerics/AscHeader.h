#pragma once
// The header of an ASC table file: four lines ended by CR LF (a lone LF is taken as
// well): a comment; the number of columns; the number of rows (each a decimal
// integer, optionally preceded by blanks or tabs, the rest of the line ignored);
// and three words TRUE or FALSE (any case, separated by blanks) saying whether every
// row starts with a row attribute, a line of column names follows the header, and
// every row carries a row name.
//
// Result codes: 0 read; -1 the number of columns is not a count (not a number, below
// 0 or beyond the 32-bit range); -2 the same for the rows; -3 a flag word is neither
// TRUE nor FALSE; -4 the comment holds a line feed. Outputs keep what was read
// before the error; the flags are set false only when line 4 is read. The stream
// form leaves the stream after line 4 (after the line that failed otherwise).
#include "platform/runtime/AnsiString.h"

class TStream;

inline constexpr int kAscHeaderOk = 0;
inline constexpr int kAscBadColumns = -1;
inline constexpr int kAscBadRows = -2;
inline constexpr int kAscBadFlag = -3;
inline constexpr int kAscBadComment = -4;

// The file error of a file that cannot be opened passes to the caller.
int ReadHeaderOfASC(const AnsiString& FileName, AnsiString& Comment, int& NrOfColumns, int& NrOfRows,
                    bool& RowAttributes, bool& ColumnNames, bool& RowNames);
int ReadHeaderOfASC(TStream* Stream, AnsiString& Comment, int& NrOfColumns, int& NrOfRows, bool& RowAttributes,
                    bool& ColumnNames, bool& RowNames);
