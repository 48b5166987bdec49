#pragma once
// File-system work of the two libraries: a buffered archive writer that can patch
// and rewind, temporary files beside their target, replacing a file in one step,
// removing files (to the trash when undo is wanted) and time stamps.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/FileSystem.h"

namespace ziplib {

// Writes an archive sequentially through a buffer. Errors stick: after the first
// failed write every call fails and Error() holds the errno.
class ArchiveWriter {
public:
    ArchiveWriter() = default;
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Creates a new temporary file beside the path given (CreateTemporaryBeside: its
    // name carries the process id, so a later run can remove it when this one was
    // killed) and writes into it. nameLimit: the folder's limit on the length of a
    // name when the caller knows it, 0 to ask the folder.
    bool CreateTemporary(const std::string& beside, std::size_t nameLimit = 0);
    const std::string& Path() const { return path_; }
    std::uint64_t Position() const { return position_; }
    bool Write(const void* data, std::size_t n);
    // Overwrites bytes already written (at offset < Position()).
    bool Patch(std::uint64_t offset, const void* data, std::size_t n);
    // Drops everything from offset on; Position() becomes offset.
    bool RewindTo(std::uint64_t offset);
    // Gives the file the owner, group and permission bits of the file it is to replace
    // where the system allows it (fw::sys::KeepOwnerAndMode: another user's archive
    // stays his), or the bits newMode where there is none yet.
    void KeepOwnerAndModeOf(const std::string& replaced, unsigned newMode);
    // The owner and group alone (fw::sys::KeepOwner), for a file whose permission bits
    // come from elsewhere.
    void KeepOwnerOf(const std::string& replaced);
    // Flushes and closes; false when anything failed. Durable: the data reach the disk
    // first (fsync); a caller that syncs many files at once (SyncFileSystems) passes false.
    bool Close(bool durable = true);
    // Forgets the file after it was moved elsewhere: it is no longer removed.
    void Release() { path_.clear(); }
    // Closes (if open) and removes the file.
    void Discard();
    int Error() const { return error_; }

private:
    bool Flush();
    bool Fail(int err);
    int fd_ = -1;
    std::string path_;
    std::vector<unsigned char> buffer_;
    std::uint64_t position_ = 0;
    std::uint64_t flushed_ = 0;
    int error_ = 0;
};

// Creates a new file (mode 0600) beside path, to be renamed over it when complete:
// fw::sys::CreateTemporaryBeside, whose names RemoveDeadTemporariesBeside knows.
// Returns the descriptor, with the file's path in name, or -1 with errno.
int CreateTemporaryBeside(const std::string& path, std::string& name, std::size_t nameLimit = 0);

// Writes all n bytes to a descriptor (retrying short writes); false on an error.
bool WriteAll(int fd, const void* data, std::size_t n);

// Path names and file removal are the runtime's (FileSystem.h).
using fw::sys::DirectoryOf;
using fw::sys::FileNameOf;
using fw::sys::JoinPath;
using fw::sys::RemoveFile;
using fw::sys::SetModificationTime;

// Writes what the file systems holding the given files have cached to their disks, one
// sync per file system however many files lie on it. Returns 0 or the first errno.
int SyncFileSystems(const std::vector<std::string>& files);

// A complete file waiting in a temporary beside its target. replaces: the target
// existed when the file was made.
struct WaitingFile {
    std::string temp, target;
    bool replaces = false;
};
// How one waiting file fared: error 0 when it is in place; unwritten when it was held
// back because the sync failed.
struct Placement {
    int error = 0;
    bool unwritten = false;
};
using SyncFunc = std::function<int(const std::vector<std::string>&)>;

// Puts waiting files in place by renames, one Placement per file; a file that is not
// put in place is removed. A file whose target was free takes the name only while it
// is still free: no old file is at stake, so it needs no sync. The others replace
// whole files and wait for one sync of their file systems first, so that after a crash
// no rename has put data not yet on the disk over a complete old file; when the sync
// fails none of them replaces its target. A target that appeared meanwhile makes its
// file one of these, as does a file system that cannot rename without replacing.
std::vector<Placement> PutFilesInPlace(const std::vector<WaitingFile>& files,
                                       const SyncFunc& sync = SyncFileSystems);

// Moves source over target in one step. When they are on different file systems the
// source is first copied beside the target. Returns 0 or an errno.
int ReplaceFile(const std::string& source, const std::string& target);
// Permissions of a newly created file: 0666 less the process's umask.
unsigned DefaultFileMode();

}  // namespace ziplib
