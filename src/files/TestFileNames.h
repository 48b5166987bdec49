#pragma once
// Test-file names: the layout a name stands for, and the archive name a save uses.
// Only the file-name part of a path (ExtractFileName) counts, so a folder called "old.z8p_runs" or
// "x.z6p" does not change how the files in it are read or named.
#include "files/TestFileRecord.h"
#include "platform/runtime/AnsiString.h"

namespace files {

// The layout of the first of ".z6p", ".z8p", ".z8e" (in that order) found anywhere in
// the file-name part, letter case kept: "run.z6p.z8p" is a .z6p file, "A.Z8P" none.
TestFileLayout LayoutOfTestFileName(const AnsiString& path);

// The archive a save writes for the name chosen in the save dialog: the file-name
// part is cut where the layout's extension first begins in it, then the extension is
// added ("a" and "a.z8p" and "a.z8p.old" give "a.z8p"; "a.Z8P" gives "a.Z8P.z8p").
AnsiString TestFileSaveName(const AnsiString& chosen, TestFileLayout layout);

}  // namespace files
