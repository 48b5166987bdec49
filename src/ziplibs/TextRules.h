#pragma once
// Text rules shared by the libraries and the component: wildcard matching of file
// specifications and entry names, the conversion of texts between the OEM code
// page of old DOS archives (437) and the program's 8-bit text (1252), and how entry
// names are stored in an archive and read back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ziptext {

// A C text of the caller's parameters; a null pointer is the empty text.
inline std::string TextOrEmpty(const char* text) { return text ? std::string(text) : std::string(); }

// '*' matches any run of characters (also across directories), '?' one character
// (of a UTF-8 text: one whole character, however many bytes it takes).
// Letters compare without case unless exactCase; '/' and '\' are the same separator.
bool MatchWildcard(std::string_view pattern, std::string_view text, bool exactCase = false);
bool HasWildcard(std::string_view text);
// Equal names: without case unless exactCase, '/' and '\' alike.
bool SameEntryName(std::string_view a, std::string_view b, bool exactCase = false);

// Names that differ in case alone are two files on this system, so an exact name is
// matched first: a name or pattern chooses the names it matches in their case, and
// only where it matches none so, those it matches without case.
// The index of the name equal to wanted in that way, or names.size() when none is.
std::size_t FindEntryName(const std::vector<std::string>& names, std::string_view wanted);
// Marks in chosen (one flag per name) the names the pattern matches in that way.
void ChooseByPattern(std::string_view pattern, const std::vector<std::string>& names, std::vector<bool>& chosen);
// The name as SameEntryName compares it: two names are the same when these are equal.
std::string FoldedEntryName(std::string_view name);

// Code-page option of the component: 0 automatic, 1 none, 2 OEM.
enum CodePageOption : int { kCodePageAuto = 0, kCodePageNone = 1, kCodePageOem = 2 };
// Whether an entry's name is in the OEM code page: always with kCodePageOem; with
// kCodePageAuto when the archive was made on MS-DOS (0), OS/2 HPFS (6), or NTFS (11)
// by specification 5.0.
bool NamesAreOem(int codePage, std::uint8_t hostSystem, std::uint8_t specVersion);
void OemToAnsi(std::string& text);
void AnsiToOem(std::string& text);

// Entry names. The libraries take and report names in UTF-8, the system's text;
// the component converts them from and to the program's Windows-1252. In the
// archive a name is kept as the format allows:
// - written: an ASCII name as it is, any other in UTF-8 with the flag kFlagUtf8;
// - read: with that flag as UTF-8; without it in the maker's 8-bit code page: OEM
//   437 where NamesAreOem says so, else Windows-1252 - except that with the
//   automatic option a name that is well-formed UTF-8 is taken as such, since zip
//   tools on Unix store UTF-8 names without the flag.
bool NeedsUtf8Flag(std::string_view name);
std::string StoredNameToUtf8(std::string_view stored, std::uint16_t flags, int codePage,
                             std::uint8_t hostSystem, std::uint8_t specVersion);

}  // namespace ziptext
