#pragma once
// The suite's file functions: a block copy with progress and abort, tree copy and
// deletion, deletion by mask, queries of files and folders, name helpers, a
// pronounceable password, a recursive file search, and small text-file helpers.
//
// Names are the program's (Windows-1252) and reach the system through the
// runtime's file routines; '/' joins a folder and a name. Sizes are 64-bit.
//
// Clearing never leaves the folder being cleared: a symbolic link inside it is
// removed as a link, its target is not touched. A tree copy does not descend into
// linked folders (a link to a parent would never end). A file whose owner may not
// write it counts as read-only and is not erased.
#include <cstdint>
#include <cstdio>
#include <functional>

#include "platform/runtime/AnsiString.h"

class TObject;
class TStrings;

// Progress of one copy in bytes.
using TFileCopyFeedBack = std::function<void(std::int64_t Copied, std::int64_t Total)>;
// Progress of a tree copy: bytes of the current file, its target name, files begun.
using TTreeCopyFeedBack =
    std::function<void(std::int64_t Copied, std::int64_t Total, const AnsiString& FileName, int FileCount)>;
// The folder about to be scanned and the number of files found so far.
using TScanFilesFeedback = std::function<void(const AnsiString& Dir, int Count)>;

// Events for components that report a message or a number.
using TStringFeedback = std::function<void(TObject* Sender, const AnsiString& msg)>;
using TNumericFeedback = std::function<void(TObject* Sender, double num)>;

// Results of FileCopyFeedBk.
inline constexpr int fcOk = 0;
inline constexpr int fcSourceError = -1;   // the source cannot be opened
inline constexpr int fcTargetError = -2;   // the target cannot be created
inline constexpr int fcWriteError = -3;
inline constexpr int fcReadError = -4;
inline constexpr int fcAborted = -5;       // stopped by AbortAnyFileCopying; the target as before
inline constexpr int fcSameFile = -6;      // source and target are one file; nothing written

// ---- copying and deleting ------------------------------------------------------

// Asks a running copy to stop after its current block (may be called from a callback).
void AbortAnyFileCopying();
// Copies one file; onto an existing folder it copies into it under the source's
// name. The target is replaced only once the copy is complete: after an error or an
// abort an existing target keeps its contents and no partial file is left. The
// copy gets the source's date. A source that cannot be opened raises EInOutError.
int FileCopyFeedBk(const AnsiString& Source, const AnsiString& Dest, bool CopyAttributes,
                   const TFileCopyFeedBack& Feedback = {});
// Copies a folder with its subfolders; nothing when both name the same folder.
// Returns the number of files that could not be copied.
int CopyFileTree(const AnsiString& Source, const AnsiString& Dest, bool CopyAttributes,
                 const TTreeCopyFeedBack& Feedback = {});
// Deletes the folder and all in it; "" on success, else the first file or folder
// that could not be deleted (then the folders stay).
AnsiString DelDirTree(const AnsiString& Dir);
// Deletes the files fitting the mask ("dir/*.tmp"; hidden names skipped); the count.
int DeleteFiles(const AnsiString& Mask);
// The same selection moved to the user's trash; the count.
int MoveToRecycleBin(const AnsiString& Mask);

// ---- queries -------------------------------------------------------------------

std::int64_t GetFileSize(const AnsiString& FileName);  // -1 when there is none
bool DirExists(const AnsiString& Dir);
bool DirEmpty(const AnsiString& Dir);  // also true for a folder that does not exist
bool DirIsReadOnly(const AnsiString& Dir);
// Drives are numbered 0 = A:, 2 = C: ... Here the root file system is C:, the only
// drive there is; the other letters have no folder.
// Free bytes of a drive, -1 when unknown.
long double DiskFreeExtended(unsigned char Drive);
// The platform's drive type (DRIVE_FIXED for C:, DRIVE_NO_ROOT_DIR for the other
// letters); 0 for Drive > 25.
int GetDiskDriveType(unsigned char Drive);
// True when no file can be made (and removed) in the drive's root, as for DirIsReadOnly;
// a drive without a folder is read-only.
bool DiskIsReadOnly(unsigned char Drive);
bool IsRootDir(const AnsiString& Path);
bool IsDOS83Path(const AnsiString& Path);
AnsiString GetTempDir();  // with a trailing '/'
// The nearest Linux folders to the Windows folder and the system folder, without a
// trailing '/': "/usr", where the operating system is installed, and "/usr/lib", the
// folder of its shared libraries.
AnsiString GetWindowsDir();
AnsiString GetSystemDir();
AnsiString GetEnviroVar(const AnsiString& Name);
// Adds every file fitting the mask to the list, with Recurse also those of the
// subfolders (linked folders are not entered).
// The first file of that name (letters compared without case) in the folder or,
// depth first, in its subfolders; "" when there is none.
AnsiString FileDetect(const AnsiString& FileName);
// Gives every entry fitting the mask, here and in the subfolders, a lower-case (or
// upper-case) name; a rename that fails (the new name exists) raises EInOutError.
void SetAllFilenameCase(const AnsiString& Mask, bool Upper);
// Names on this system have no short form: the path made absolute.
AnsiString DOSToWinPath(const AnsiString& Path);
void ScanFilesToStrList(const AnsiString& Mask, bool Recurse, TStrings* List, const TScanFilesFeedback& Feedback = {});

// ---- names ---------------------------------------------------------------------

AnsiString StripExtension(const AnsiString& FileName);  // cut before the name's first '.'
AnsiString StripPath(const AnsiString& FileName);
int ExtractDrive(const AnsiString& Path);  // 0 = A, -1 when there is no drive
AnsiString EnsureDefaultFileExt(const AnsiString& FileName, const AnsiString& Ext);
AnsiString InventPassword(int Len);

// ---- text files ----------------------------------------------------------------

void AppendToTextFile(const AnsiString& FileName, const AnsiString& Line);
void AppendToTextFile(const AnsiString& FileName, TStrings* List);
int CountLinesInTextFile(const AnsiString& FileName);
// The lines of an open text file (a last line without its line end counts), read
// from its start; the file is rewound before and after. EInOutError when it cannot
// be read or rewound.
int CountLinesInTextFile(std::FILE* F);
// True when Text starts within the first MaxChars characters of the file (line
// ends not counted).
bool DetectStringInFile(const AnsiString& FileName, const AnsiString& Text, bool IgnoreCase, int MaxChars);
