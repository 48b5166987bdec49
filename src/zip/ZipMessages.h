#pragma once
// The zip component's message texts by id, and the text shown for an id that has no
// text: "ArcMsgxx.res is probably not linked to the executable\nMissing String ID is: "
// followed by the id. Texts with %s or %d are formats for EZipArchiver's arguments.
#include "platform/runtime/AnsiString.h"

// The text of id, or Default when there is none.
AnsiString LoadZipStr(int Id, const AnsiString& Default);

namespace zip::detail {
// The fallback text without the id.
extern const char* const kMissingStringText;
// LoadZipStr with the fallback text followed by the id.
AnsiString ZipText(int id);
}  // namespace zip::detail
