#pragma once
// File-system calls in the system's own text (UTF-8 paths), for code that lives
// below the text boundary: the loadable zip modules, the simulated bench, and the
// runtime's file functions of SysFiles.h, which take the program's names and reach
// these calls through fw::SystemFileName. Nothing here converts text.
//
// Paths use '/' only. Every call reports failure by its result (false, -1 or an
// errno value); none throws.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace fw::sys {

// What stat (following links) says of a path.
struct FileInfo {
    bool exists = false;
    bool directory = false;
    bool regular = false;
    bool ownerWritable = false;
    std::int64_t size = 0;
    std::time_t modified = 0;   // seconds since 1970, UTC
};
FileInfo Inspect(const std::string& path);

bool FileExists(const std::string& path);        // a file that is no directory
// True when the path itself is a symbolic link (the link is not followed).
bool IsSymbolicLink(const std::string& path);
// True when both paths lead to the same existing file (links followed).
bool SameFile(const std::string& a, const std::string& b);
bool DirectoryExists(const std::string& path);

// "dir" of "dir/name", "." for a bare name, "/" for "/name".
std::string DirectoryOf(const std::string& path);
std::string FileNameOf(const std::string& path);
// directory + "/" + name (no doubled '/'; a bare name for an empty directory).
std::string JoinPath(const std::string& directory, const std::string& name);

// The path a symbolic link (or a chain of them) leads to, the path itself when it
// is no link; the target need not exist. "" with errno ELOOP when the chain does
// not end.
std::string FollowLinks(const std::string& path);

// The process's current folder, empty when it has none.
std::string CurrentDirectory();

// The names in a folder (without "." and ".."), in the order the system lists
// them; false when the folder cannot be read.
bool ListDirectory(const std::string& directory, std::vector<std::string>& names);

// Creates the folder and every missing parent; true when it exists afterwards.
// ownedAsParent: each folder made is given the owner and group of the folder it is
// made in, where the system allows it (a folder the super-user makes in another
// user's settings stays that user's, who can then still save there).
bool CreateDirectories(const std::string& directory, bool ownedAsParent = false);

// Renames without ever replacing an existing target; 0 or an errno value
// (EEXIST when the target exists).
int RenameNoReplace(const std::string& source, const std::string& target);

// Removes a file; with allowUndo it goes into the user's trash (freedesktop
// layout) when the trash is on the same file system, else it is deleted.
// Returns 0 or an errno value.
int RemoveFile(const std::string& path, bool allowUndo);

bool SetModificationTime(const std::string& path, std::time_t t);
// Gives the file of targetHandle the modification time of the file of sourceHandle,
// to the nanosecond (no trip through local time, so the repeated hour of a clock
// change stays as it was); 0 or an errno value.
int CopyModificationTime(int sourceHandle, int targetHandle);

// The path of a file beside path whose name is path's name followed by a suffix of
// up to room bytes, without the suffix. Where the whole name would pass the folder's
// limit on the length of a name, path's name is cut short (at a character's start)
// and marked with a hash of the whole name: every process finds the same name for
// one file, and two files cut alike still get names of their own.
// nameLimit: the folder's limit when the caller knows it (NameLimit), 0 to ask the folder.
std::string StemBeside(const std::string& path, std::size_t room, std::size_t nameLimit = 0);
// The folder's limit on the length of a name, in bytes (the file system is asked).
std::size_t NameLimit(const std::string& folder);
// StemBeside(path, suffix's length) + suffix: a lock or other file beside path.
std::string NameBeside(const std::string& path, const std::string& suffix);

// Creates a new, empty file beside path, named "<stem>.~<process id>-<n>", to be
// filled and renamed over path, with the permission bits of mode less the umask;
// its descriptor (and name), or -1 with errno. nameLimit as for StemBeside.
int CreateTemporaryBeside(const std::string& path, std::string& name, unsigned mode = 0666,
                          std::size_t nameLimit = 0);
// Gives the new file fd, which is to replace the file path, that file's owner, group
// and permission bits, where the system allows it: a file that the super-user, or
// another user with the right to write its folder, saves or copies over stays its
// owner's (a user who may not give the file away keeps at least the group where he
// is a member of it). 0 when path does not exist or its permission bits were taken,
// else the errno value of that.
int KeepOwnerAndMode(const std::string& path, int fd);
// The same for the owner and group alone (a file whose permission bits come from
// elsewhere); nothing when path does not exist.
void KeepOwner(const std::string& path, int fd);
// Gives the new file fd, which is to stand at path, the owner and group of path's
// folder where the system allows it, as folders made with ownedAsParent get them: a
// file that the super-user makes in another user's folder is that user's.
void TakeOwnerOfFolder(const std::string& path, int fd);
// The permission bits a file created now with mode gets: mode less the process's
// umask, which is read without being changed (other threads may be creating files).
unsigned ModeLessUmask(unsigned mode);
// Opens the lock file lockPath that guards the file guarded (for flock), creating it
// when missing. A new lock file belongs where guarded does: it is given guarded's
// owner and group, or where guarded is new those of its folder, where the system
// allows it, so that the user whose file it is can still take the lock after the
// super-user did. A lock file this process may not write (another user's, or one
// that a former save as the super-user left) is opened for reading, which takes the
// lock as well. The descriptor, or -1 with errno.
int OpenLockFileOf(const std::string& guarded, const std::string& lockPath);

// The exclusive lock every writer of a file holds from its read of the file to its
// replacement, so that no writer replaces what another wrote meanwhile: an advisory
// lock (flock) on the lock file "<file>.lock" beside the file (NameBeside,
// OpenLockFileOf). The lock of a link is the lock of the file it leads to: a link and
// its file are one file to their writers. Closing the object releases the lock.
class FileWriterLock {
public:
    FileWriterLock() = default;
    ~FileWriterLock() { Release(); }
    FileWriterLock(const FileWriterLock&) = delete;
    FileWriterLock& operator=(const FileWriterLock&) = delete;

    // Takes the lock of the file path, waiting for another holder at most
    // waitMilliseconds (negative: as long as it takes). removeWhenReleased: the lock
    // file goes when the lock is released (every writer that may meet it must take
    // the lock here, which checks that the lock file it holds is still the one in
    // place). False with errno when the lock file cannot be made or opened, EWOULDBLOCK
    // when the wait ran out.
    bool Take(const std::string& path, int waitMilliseconds, bool removeWhenReleased);
    void Release();
    bool Held() const { return fd_ >= 0; }
    // The open lock file (-1 when no lock is held), to tell it from the files a writer reads.
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
    std::string lockPath_;
    bool remove_ = false;
};
// Removes the temporary files beside path that processes which have ended (killed
// during a save or copy) left; those of living processes stay, they may be writing.
void RemoveDeadTemporariesBeside(const std::string& path);
// The same for many files: each folder is read, and asked its limits, once.
void RemoveDeadTemporariesBeside(const std::vector<std::string>& paths);

// Copies a plain file's bytes and permission bits onto target (made or replaced)
// and gives it the source's modification time; 0 or an errno value. A replaced
// file keeps its own owner, group and permission bits (KeepOwnerAndMode). The copy is made beside the target and
// renamed over it once complete: a copy that fails leaves an existing target as it
// was, and a new one is not made. A link as target is followed: the file it leads
// to is replaced and the link stays. copied, when given, is told the bytes of each
// block as it is written; when it answers false the copy stops there (ECANCELED) and
// the target stays as it was. placing, when given, is asked once the whole copy is on
// the disk, just before it takes the target's place: false stops it there alike.
int CopyFile(const std::string& source, const std::string& target,
             const std::function<bool(std::int64_t bytes)>& copied = {},
             const std::function<bool()>& placing = {});

// Writes a file's data through to its device; 0 or an errno value. A copy flushes
// through it before the copy takes its target's place: fsync, unless SetFileFlush
// put another in its stead (a slow device of a test: a USB stick takes seconds).
// SetFileFlush(nullptr) goes back to fsync; it gives the one before.
using FileFlush = int (*)(int fd);
FileFlush SetFileFlush(FileFlush flush);

// Free and total bytes of the file system that holds the path (free: what an
// unprivileged user may still use); false when the system cannot tell.
bool DiskSpace(const std::string& path, std::int64_t& freeBytes, std::int64_t& totalBytes);

}  // namespace fw::sys
