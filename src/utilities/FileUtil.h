#pragma once
// File and folder routines of the widget library: folder names, tests and
// queries, block copy with a progress control (or the file operator with its own
// boxes), moving, deleting by masks, clearing a folder tree, byte-range locks.
//
// Names are the program's (Windows-1252). Either separator, '/' or '\', is read;
// the routines write '/'. A drive prefix ("C:") is kept where a name has one, but
// Linux has no drives: a single letter is a folder name like any other.
//
// Safety on this system:
// - a copy whose source and destination are one file (the same name, or two names
//   for it through links) is refused with EFCreateError before anything is
//   opened for writing, so the file is never emptied;
// - ClearDir never leaves the folder it clears: a symbolic link inside it is
//   removed as a link, whatever it points to; every entry but "." and ".." is
//   cleared, hidden ("."-named) files too, so the folder can then be removed;
// - MoveFile never replaces an existing destination.
#include <cstdint>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/DateTime.h"
#include "utilities/DateUtil.h"

class TControl;

namespace ux {

// ---- names ---------------------------------------------------------------------

// The name with a trailing separator: "" stays ""; a name ending in ':', '/' or '\'
// is unchanged; any other gets '/'.
AnsiString NormalDir(const AnsiString& DirName);
// Removes one trailing separator from a name longer than one character, except
// from a drive root ("C:\").
AnsiString RemoveBackSlash(const AnsiString& DirName);
// False for an empty name, one holding < > " [ ] | (the six forbidden
// characters), the mask characters * and ?, or a control character.
bool ValidFileName(const AnsiString& FileName);
// This system keeps one name per file: the last component as the folder lists it,
// "" when it does not exist.
AnsiString ShortToLongFileName(const AnsiString& ShortName);
AnsiString LongToShortFileName(const AnsiString& LongName);
// Every component converted as above ("" components where one is missing); a path
// without a separator comes back unchanged.
AnsiString ShortToLongPath(const AnsiString& ShortName);
AnsiString LongToShortPath(const AnsiString& LongName);

// ---- queries -------------------------------------------------------------------

bool DirExists(const AnsiString& Name);
// True when the file's attributes (SysFiles.h) hold every bit of Attr.
bool HasAttr(const AnsiString& FileName, int Attr);
// Bytes of a file; -1 when there is none or it is a folder.
std::int64_t GetFileSize(const AnsiString& FileName);
// The modification time; the date routines' NullDate (DateUtil.h) when the file
// does not exist.
TDateTime FileDateTime(const AnsiString& FileName);
// The temporary folder, ending in '/'.
AnsiString GetTempDir();
// The nearest Linux folders to the Windows folder ("/usr", where the operating
// system is installed) and the system folder ("/usr/lib", its shared libraries),
// without a trailing '/'.
AnsiString GetWindowsDir();
AnsiString GetSystemDir();

// ---- deleting ------------------------------------------------------------------

// Deletes the plain files fitting the mask ("dir/*.tmp"), links and files whose
// names the program's text cannot spell too; names starting with '.' and folders
// are left. True when at least one fitted and all of them were deleted (it stops
// at the first that cannot be).
bool DeleteFiles(const AnsiString& FileMask);
// DeleteFiles over Masks[0..MaskCount], stopping at the first false; none: true.
bool DeleteFilesEx(const AnsiString* Masks, int MaskCount);
// Deletes everything in the folder (read-only files too; links as links) and,
// with Delete, the folder itself once it is empty (never a bare drive "C:").
// False when the folder does not exist or something could not be deleted.
bool ClearDir(const AnsiString& Path, bool Delete);

// ---- copying and moving --------------------------------------------------------

// CopyFileEx(FileName, DestName, false, false, ProgressControl).
void CopyFile(const AnsiString& FileName, const AnsiString& DestName, TControl* ProgressControl = nullptr);
// Copies in blocks of 8192 bytes. Onto an existing folder it copies into it under
// the source's name; missing folders of the destination are made. With
// OverwriteReadOnly a read-only destination is replaced. The copy gets the source's
// date. Without OverwriteReadOnly a read-only destination is refused
// (EFCreateError). A progress control (any class the progress adapter knows) runs from 0 to
// the size and is reset to 0 at the end. Errors: EFOpenError (source),
// EFCreateError (destination, or the same file as the source), EReadError,
// EWriteError. With ShellDialog the file operator copies instead, with its boxes;
// a failed or cancelled copy there raises EAbort.
void CopyFileEx(const AnsiString& FileName, const AnsiString& DestName, bool OverwriteReadOnly, bool ShellDialog,
                TControl* ProgressControl = nullptr);
// Renames the file; when that fails (another file system) and no file of the
// destination's name exists, copies it (read-only bit cleared) and deletes the
// source. Failures are not reported.
void MoveFile(const AnsiString& FileName, const AnsiString& DestName);
// With ShellDialog through the file operator (EAbort when it fails), else MoveFile.
void MoveFileEx(const AnsiString& FileName, const AnsiString& DestName, bool ShellDialog);

// ---- locks ---------------------------------------------------------------------

// Locks (unlocks) a byte range of an open file (a TFileStream's Handle) against
// other open descriptors of it; 0, or the platform's error code (a range held by
// another descriptor: ERROR_LOCK_VIOLATION).
int FileLock(int Handle, std::int64_t Offset, std::int64_t LockSize);
int FileUnlock(int Handle, std::int64_t Offset, std::int64_t LockSize);

// ---- shortcuts -----------------------------------------------------------------

// A shortcut is a freedesktop link file, "<display name>.desktop", which the desktop
// shows under the display name and opens the file with (FileLinks.cpp). The shell
// folders with a place on a Linux desktop: the desktop (0 and 0x10: the user's
// XDG_DESKTOP_DIR, else ~/Desktop), the programs menu and the start menu (2 and 0x0B:
// $XDG_DATA_HOME/applications, else ~/.local/share/applications), the documents (5 and
// 0x0C: XDG_DOCUMENTS_DIR, else the home folder), the startup folder (7:
// $XDG_CONFIG_HOME/autostart, else ~/.config/autostart), music (0x0D: XDG_MUSIC_DIR,
// else ~/Music), videos (0x0E: XDG_VIDEOS_DIR, else ~/Videos), the fonts (0x14:
// $XDG_DATA_HOME/fonts, else ~/.local/share/fonts), templates (0x15:
// XDG_TEMPLATES_DIR, else ~/Templates), pictures (0x27: XDG_PICTURES_DIR, else
// ~/Pictures) and the profile (0x28: the home folder); the user folders as the user's
// user-dirs.dirs names them. CreateFileLink replaces a link of the
// same name only once the new one is complete; a display name that is no file name, a
// folder with no place here or a failed write raise EOSError naming the shortcut.
// DeleteFileLink deletes the link and reports nothing.
void CreateFileLink(const AnsiString& FileName, const AnsiString& DisplayName, int Folder);
void DeleteFileLink(const AnsiString& DisplayName, int Folder);

}  // namespace ux
