// The library's code-page conversions, over the platform's (platform/runtime/OemCodePage.h).
#include "platform/runtime/OemCodePage.h"
#include "utilities/StrUtils.h"

AnsiString StrToOem(const AnsiString& AnsiStr) { return AnsiToOemText(AnsiStr); }
AnsiString OemToAnsiStr(const AnsiString& OemStr) { return OemToAnsiText(OemStr); }
