/*
 * Builds an archive in a temporary file, and moves finished files over their targets by rename so
 * that a target is never seen half written. The writer collects small writes in memory and flushes
 * them before it patches, truncates or closes; its first error sticks and fails later writes.
 * After closing, the caller must release the path once the file has been moved, or the destructor
 * unlinks it. The free functions report an errno, and batch placement syncs the file systems
 * involved before it replaces existing files.
 */
#include "ziplibs/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/runtime/FileSystem.h"

namespace ziplib {

namespace {
constexpr std::size_t kWriteBuffer = 256 * 1024;

}  // namespace

bool WriteAll(int fd, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        ssize_t done = write(fd, p, n);
        if (done < 0 && errno == EINTR) continue;
        // A return of 0 counts as failure too, so a descriptor that accepts nothing cannot keep
        // the loop running.
        if (done <= 0) return false;
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

ArchiveWriter::~ArchiveWriter() { Discard(); }

int CreateTemporaryBeside(const std::string& path, std::string& name, std::size_t nameLimit) {
    const int fd = fw::sys::CreateTemporaryBeside(path, name, 0600, nameLimit);
    if (fd < 0) name.clear();
    return fd;
}

bool ArchiveWriter::CreateTemporary(const std::string& beside, std::size_t nameLimit) {
    fd_ = CreateTemporaryBeside(beside, path_, nameLimit);
    if (fd_ < 0) return Fail(errno);
    return true;  // the buffer grows with what is written (a small file takes little)
}

bool ArchiveWriter::Fail(int err) {
    // Keeps the first cause: a later EBADF from Write cannot hide an earlier ENOSPC. An err of 0
    // becomes EIO, so a failure always leaves error_ nonzero.
    if (error_ == 0) error_ = err ? err : EIO;
    return false;
}

bool ArchiveWriter::Flush() {
    if (error_) return false;
    if (!buffer_.empty() && !WriteAll(fd_, buffer_.data(), buffer_.size())) return Fail(errno);
    flushed_ += buffer_.size();
    buffer_.clear();
    return true;
}

bool ArchiveWriter::Write(const void* data, std::size_t n) {
    if (error_ || fd_ < 0) return Fail(EBADF);
    const auto* p = static_cast<const unsigned char*>(data);
    // With 200 KiB buffered, a 100 KiB write exceeds the 256 KiB limit, so the buffer is flushed
    // and the new bytes are then buffered. A 300 KiB write goes straight to the descriptor after
    // the flush, which keeps the bytes in order.
    if (buffer_.size() + n > kWriteBuffer) {
        if (!Flush()) return false;
        if (n >= kWriteBuffer) {
            if (!WriteAll(fd_, p, n)) return Fail(errno);
            flushed_ += n;
            position_ += n;
            return true;
        }
    }
    buffer_.insert(buffer_.end(), p, p + n);
    position_ += n;
    return true;
}

bool ArchiveWriter::Patch(std::uint64_t offset, const void* data, std::size_t n) {
    if (offset + n > position_) return Fail(EINVAL);
    // The range may still be in the buffer, so it has to reach the file first. pwrite leaves the
    // descriptor's offset alone, and later sequential writes continue at the end.
    if (!Flush()) return false;
    const auto* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        ssize_t done = pwrite(fd_, p, n, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return Fail(errno);
        p += done;
        n -= static_cast<std::size_t>(done);
        offset += static_cast<std::uint64_t>(done);
    }
    return true;
}

bool ArchiveWriter::RewindTo(std::uint64_t offset) {
    if (offset > position_) return Fail(EINVAL);
    if (!Flush()) return false;
    if (ftruncate(fd_, static_cast<off_t>(offset)) != 0) return Fail(errno);
    // ftruncate does not move the file offset. Without the seek, cutting 1000 bytes back to 600
    // would put the next write at 1000 and leave a gap of zeros.
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return Fail(errno);
    position_ = flushed_ = offset;
    return true;
}

void ArchiveWriter::KeepOwnerAndModeOf(const std::string& replaced, unsigned newMode) {
    if (fd_ < 0) return;
    struct stat st {};
    if (stat(replaced.c_str(), &st) == 0) (void)fw::sys::KeepOwnerAndMode(replaced, fd_);
    else (void)fchmod(fd_, newMode);
}

void ArchiveWriter::KeepOwnerOf(const std::string& replaced) {
    if (fd_ >= 0) fw::sys::KeepOwner(replaced, fd_);
}

// A repeated call only reports whether an error was recorded. path_ stays set, so Discard still
// removes the file unless Release comes first.
bool ArchiveWriter::Close(bool durable) {
    if (fd_ < 0) return error_ == 0;
    bool ok = Flush();
    if (ok && durable && fsync(fd_) != 0) ok = Fail(errno);
    if (close(fd_) != 0 && ok) ok = Fail(errno);
    fd_ = -1;
    return ok && error_ == 0;
}

void ArchiveWriter::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!path_.empty()) unlink(path_.c_str());
    path_.clear();
}

namespace {

int CopyFileContents(const std::string& source, int dstFd) {
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    std::vector<unsigned char> buf(kWriteBuffer);
    int err = 0;
    for (;;) {
        ssize_t got = read(in, buf.data(), buf.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) { err = errno; break; }
        if (got == 0) break;
        if (!WriteAll(dstFd, buf.data(), static_cast<std::size_t>(got))) { err = errno; break; }
    }
    close(in);
    // The copy must be on disk before ReplaceFile renames it over the target.
    if (!err && fsync(dstFd) != 0) err = errno;
    return err;
}

}  // namespace

int SyncFileSystems(const std::vector<std::string>& files) {
    // A file lies on the file system of its folder: each folder is asked once.
    std::set<std::string> folders;
    for (const std::string& file : files) folders.insert(DirectoryOf(file));
    std::set<dev_t> done;
    int firstError = 0;
    for (const std::string& folder : folders) {
        struct stat st {};
        if (stat(folder.c_str(), &st) != 0) {
            if (!firstError) firstError = errno;
            continue;
        }
        // st_dev identifies the file system: folders /a and /b on one device lead to a single
        // syncfs. A failure is remembered, but the remaining folders are still synced.
        if (!done.insert(st.st_dev).second) continue;
        int fd = open(folder.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || syncfs(fd) != 0) {
            if (!firstError) firstError = errno;
        }
        if (fd >= 0) close(fd);
    }
    return firstError;
}

int ReplaceFile(const std::string& source, const std::string& target) {
    if (rename(source.c_str(), target.c_str()) == 0) return 0;
    if (errno != EXDEV) return errno;
    // Different file systems: copy beside the target first, then rename there.
    std::string name;
    // A temporary beside the target is on the target's file system, so the second rename cannot
    // fail with EXDEV for that reason.
    int fd = CreateTemporaryBeside(target, name);
    if (fd < 0) return errno;
    int err = CopyFileContents(source, fd);
    if (close(fd) != 0 && !err) err = errno;
    if (!err && rename(name.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        unlink(name.c_str());
        return err;
    }
    unlink(source.c_str());
    return 0;
}

namespace {

// Renames source to target unless target exists: 0, EEXIST, or another errno (EINVAL
// where the file system cannot do it).
int RenameToFreeName(const std::string& source, const std::string& target) {
    // RENAME_NOREPLACE makes the existence check and the rename one kernel step, so a target
    // created in between is not overwritten.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    return errno;
}

bool CanRetryWithReplace(int err) { return err == EEXIST || err == EINVAL || err == ENOSYS; }

}  // namespace

// The first pass renames files onto free names and collects the rest, including those whose target
// has since appeared; the second syncs once and replaces. If that sync fails, each collected file
// gets its error with unwritten set, while files placed in the first pass stay.
std::vector<Placement> PutFilesInPlace(const std::vector<WaitingFile>& files, const SyncFunc& sync) {
    std::vector<Placement> placed(files.size());
    std::vector<std::size_t> replacing;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].replaces) {
            replacing.push_back(i);
        } else if (int err = RenameToFreeName(files[i].temp, files[i].target); err != 0) {
            if (CanRetryWithReplace(err)) replacing.push_back(i);
            else placed[i].error = err;
        }
    }
    if (!replacing.empty()) {
        std::vector<std::string> temps;
        for (std::size_t i : replacing) temps.push_back(files[i].temp);
        int syncError = sync(temps);
        for (std::size_t i : replacing)
            placed[i] = syncError != 0 ? Placement{syncError, true}
                                       : Placement{ReplaceFile(files[i].temp, files[i].target), false};
    }
    // ReplaceFile removes its source only on success, so a failed file's temporary is still there
    // to unlink.
    for (std::size_t i = 0; i < files.size(); ++i)
        if (placed[i].error != 0) unlink(files[i].temp.c_str());
    return placed;
}

unsigned DefaultFileMode() { return fw::sys::ModeLessUmask(0666); }

}  // namespace ziplib
