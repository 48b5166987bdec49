#pragma once
// Text and binary values on streams: writing texts, lines (ended by CR LF), 80-bit
// extended values (10 bytes as they lie in memory) and 32-bit integers (little-
// endian); reading them back, lines with a choice of line ends, the rest of a stream,
// text up to a delimiter; finding a byte, counting lines, scanning numbers; and a
// reader of XML-like tags and name=value attribute lists.
//
// Readers stop at the end of the stream and return what they have; a value reader
// that cannot get all its bytes reports it through Err, returns 0 and leaves the
// stream where it was. Writers pass the stream's write error on.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/runtime/AnsiString.h"

class TStream;

void WriteStringStream(TStream* Stream, const AnsiString& S);
void WriteLnStream(TStream* Stream, const AnsiString& S);
void WriteExtendedToStream(TStream* Stream, long double X);
void WriteLongintToStream(TStream* Stream, std::int32_t I);
long double ReadExtendedFromStream(TStream* Stream, bool& Err);
std::int32_t ReadLongintFromStream(TStream* Stream, bool& Err);

// Line ends by LineEndMode: 0 LF, 1 CR, 2 CR or LF, 3 CR after LF, 4 LF after CR,
// other: none. Bytes from 32 up and tabs make the line; other control bytes that do
// not end it are dropped. The ending byte is consumed.
AnsiString ReadLnStream(TStream* Stream, bool& EndOfStream, int LineEndMode);
AnsiString StreamAsString(TStream* Stream);
// Reads until the text holds Delimiter (ignoring case): Found 0, the text up to and
// including it, the stream just behind it. Otherwise Found -1, all the text read,
// the stream at its end.
AnsiString ReadStreamUntil(TStream* Stream, const AnsiString& Delimiter, int& Found);
bool FindInStream(TStream* Stream, std::uint8_t B);
int CountLinesInStream(TStream* Stream);

// Blanks, an optional sign and decimal digits; the byte that ended the number is
// consumed. A number beyond the 32-bit range is held at its limit.
std::int32_t ScanStreamDecimal(TStream* Stream);
// The suite's number scanner (NumberScanner.h) on the stream; tabs and line ends
// before the number count as blanks. The stream ends on the byte that ended the
// number (at its end when the end did).
double ScanStreamFPNum(TStream* Stream, bool AllowExp, int DecPointMode);

// The value of the first name=value pair named AttribName (ignoring case), "" when
// none or the list is malformed before it.
AnsiString ScanForXMLAttrib(const AnsiString& AttribList, const AnsiString& AttribName);
// Reads the next tag: its attribute text, and for an opening tag everything up to
// its closing tag (raw). The result is the index in TagList (lower-case names) of
// the tag's name; names not in the list, and the end of the stream, give the last
// index (-1 for an empty list).
int ReadNextTagInStream(TStream* Stream, const std::vector<AnsiString>& TagList, AnsiString& Attributes,
                        AnsiString& Contents);
// The same on an open text file, from where it stands; EInOutError when the file
// cannot be read.
int ReadNextTagInTextFile(std::FILE* F, const std::vector<AnsiString>& TagList, AnsiString& Attributes,
                          AnsiString& Contents);
