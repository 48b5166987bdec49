#pragma once
// Conversion between the program's Windows-1252 texts and the DOS Western European
// code page 850 (the "OEM" texts of console tools and old data files), the service
// the platform's OemToCharBuff/CharToOemBuff give. The lower half (0x00..0x7F) is the
// same in both. A character without a counterpart becomes the nearest plain
// character (typographic quotes, dashes, box-drawing lines), or '?'.
#include "platform/runtime/AnsiString.h"

AnsiString AnsiToOemText(const AnsiString& AnsiStr);
AnsiString OemToAnsiText(const AnsiString& OemStr);
