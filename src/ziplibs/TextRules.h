#pragma once
// Text rules shared by the libraries and the component: wildcard matching of file
// specifications and entry names, and the conversion of entry names between the
// OEM code page of old DOS archives (437) and the program's 8-bit text (1252).
#include <cstdint>
#include <string>
#include <string_view>

namespace ziptext {

// '*' matches any run of characters (also across directories), '?' one character.
// Letters compare without case; '/' and '\' are the same separator.
bool MatchWildcard(std::string_view pattern, std::string_view text);
bool HasWildcard(std::string_view text);
// Equal names: without case, '/' and '\' alike.
bool SameEntryName(std::string_view a, std::string_view b);

// Code-page option of the component: 0 automatic, 1 none, 2 OEM.
enum CodePageOption : int { kCodePageAuto = 0, kCodePageNone = 1, kCodePageOem = 2 };
// Whether an entry's name is in the OEM code page: always with kCodePageOem; with
// kCodePageAuto when the archive was made on MS-DOS (0), OS/2 HPFS (6), or NTFS (11)
// by specification 5.0.
bool NamesAreOem(int codePage, std::uint8_t hostSystem, std::uint8_t specVersion);
void OemToAnsi(std::string& text);
void AnsiToOem(std::string& text);

}  // namespace ziptext
