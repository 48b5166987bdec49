#pragma once
// The runtime's file functions on the program's names (Windows-1252 AnsiString).
//
// Names reach the system through fw::SystemFileName (SystemText.h); names read
// from the system (FindFirst, GetCurrentDir, ExpandFileName) come back through
// FromSystemText, and a name Windows-1252 cannot hold is never handed out: a
// directory listing leaves such an entry out, GetCurrentDir and ExpandFileName
// raise fw::ESystemText.
//
// Name functions split at either separator, '/' or '\' (the program's own names
// are written with '\'), and after a drive prefix "C:"; a colon anywhere else
// belongs to the name. They do not touch the disk.
// File stamps are the packed date-and-time words of DateTime.h (local time).
//
// Attributes as the program reads them on Linux:
//   faReadOnly  the owner may not write    faHidden   the name starts with '.'
//   faSysFile   neither file nor folder    faDirectory a folder
//   faArchive   a plain file               faVolumeID never set
#include <cstdint>
#include <memory>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/DateTime.h"

inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faAnyFile = 0x3F;

inline constexpr char PathDelim = '/';
inline constexpr char DriveDelim = ':';

// ---- names -----------------------------------------------------------------

// Everything up to and including the last separator or a drive's colon ("" for a bare name).
AnsiString ExtractFilePath(const AnsiString& FileName);
// ExtractFilePath without the last separator (kept after a drive colon or for the root).
AnsiString ExtractFileDir(const AnsiString& FileName);
// "C:" of "C:\x" ("" when there is no drive).
AnsiString ExtractFileDrive(const AnsiString& FileName);
AnsiString ExtractFileName(const AnsiString& FileName);
// From the last '.' of the name part on (".txt"); "" when the name has none.
AnsiString ExtractFileExt(const AnsiString& FileName);
// Replaces (or adds) the extension; an empty Extension removes it.
AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension);
bool IsPathDelimiter(const AnsiString& S, int Index);
AnsiString IncludeTrailingPathDelimiter(const AnsiString& S);
AnsiString ExcludeTrailingPathDelimiter(const AnsiString& S);
// The absolute name: a relative name is taken from the current folder, "." and
// ".." parts are resolved, separators become '/'. The disk is not asked whether
// the file exists. An empty name stays empty.
AnsiString ExpandFileName(const AnsiString& FileName);
// True when a file name fits a pattern of * (any run of characters) and ? (any one
// character), letters compared without case (accented letters too); "*.*" fits
// every name and a pattern ending in "." fits names without an extension.
bool MatchesFileMask(const AnsiString& Name, const AnsiString& Mask);

// ---- files and folders --------------------------------------------------------

bool FileExists(const AnsiString& FileName);        // a file, not a folder
bool DirectoryExists(const AnsiString& Name);
// Deletes a file (never a folder); false when it cannot.
bool DeleteFile(const AnsiString& FileName);
// Renames a file or folder; false when NewName exists already (it is never replaced)
// or the rename fails.
bool RenameFile(const AnsiString& OldName, const AnsiString& NewName);
bool CreateDir(const AnsiString& Dir);
// Removes an empty folder.
bool RemoveDir(const AnsiString& Dir);
// Creates the folder with every missing parent; true when it exists afterwards.
// A trailing separator is ignored; an empty name gives false.
bool ForceDirectories(const AnsiString& Dir);
AnsiString GetCurrentDir();
bool SetCurrentDir(const AnsiString& Dir);

// The attribute word, -1 when the file does not exist.
int FileGetAttr(const AnsiString& FileName);
// Only faReadOnly has an effect (takes away or gives back the write permissions);
// 0 or an errno value.
int FileSetAttr(const AnsiString& FileName, int Attr);

// ---- stamps and space ------------------------------------------------------------

// The file's modification stamp, -1 when it does not exist or its date lies outside
// the stamp's years (1980..2107).
int FileAge(const AnsiString& FileName);
// The same for an open file descriptor.
int FileGetDate(int Handle);
// Sets the modification time from a stamp; 0 or an errno value (EINVAL for a stamp
// that names no date).
int FileSetDate(int Handle, int Age);
int FileSetDate(const AnsiString& FileName, int Age);

// Free and total bytes of a drive, -1 when unknown. Drive 0 is the drive of the
// current folder, 1 = A:, 2 = B:, 3 = C: ...; on Linux the current folder's file
// system stands for drive 0 and the root file system for C:; other drives are unknown.
std::int64_t DiskFree(unsigned char Drive);
std::int64_t DiskSize(unsigned char Drive);

// ---- searching a folder ----------------------------------------------------------

struct TSearchRec {
    int Time = 0;              // modification stamp
    std::int64_t Size = 0;
    int Attr = 0;
    AnsiString Name;           // the name alone, without the folder
    int ExcludeAttr = 0;
    std::shared_ptr<void> FindHandle;
};

// Starts a search for the entries of a folder whose names fit the pattern of Path
// ("folder/*.txt"; "*.*" for all). Plain files and read-only or archive entries are
// always found; hidden, system entries and folders only when their bit is in Attr.
// "." and ".." are found like folders. Returns 0 with the first entry in F, or an
// error: 2 (no entry fits), 3 (the folder cannot be read).
int FindFirst(const AnsiString& Path, int Attr, TSearchRec& F);
// 0 with the next entry, 18 when there are no more.
int FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);
