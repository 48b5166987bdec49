/*
 * Wraps the POSIX file calls for looking at, naming, moving, copying and locking files; failures
 * come back as false, an empty or default value, or an errno value. CopyFile draws on much of the
 * rest: it resolves links, clears temporaries of dead processes, writes a new temporary beside the
 * target, hands on owner, mode and times, flushes, and renames the result into place. StemBeside
 * keeps derived names within the folder's name limit and gives the same result in each process, on
 * which the lock files and the clearing of temporaries rely. FileWriterLock guards a file through
 * a separate lock file next to it. The flush function and the temporary counter are shared by all
 * threads and therefore atomic.
 */
#include "platform/runtime/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <thread>

namespace fw::sys {

// Follows links, so a link to nothing counts as missing. Every failure of stat, a folder that may
// not be searched included, gives the same default info as a missing file.
FileInfo Inspect(const std::string& path) {
    FileInfo info;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return info;
    info.exists = true;
    info.directory = S_ISDIR(st.st_mode);
    info.regular = S_ISREG(st.st_mode);
    info.ownerWritable = (st.st_mode & S_IWUSR) != 0;
    info.size = static_cast<std::int64_t>(st.st_size);
    info.modified = st.st_mtime;
    return info;
}

// Anything that is not a folder counts, devices and pipes too.
bool FileExists(const std::string& path) {
    FileInfo info = Inspect(path);
    return info.exists && !info.directory;
}

bool DirectoryExists(const std::string& path) { return Inspect(path).directory; }

// "a/b" gives "a", "b" gives "." and "/b" gives "/". A slash at the end counts as the separator:
// "a/b/" gives "a/b".
std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

// Resolves the last part of the path link by link and, unlike realpath, also works when the final
// file does not exist yet, so a new file can be made where the link points. After 40 hops it gives
// up with an empty string and ELOOP.
std::string FollowLinks(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::vector<char> buffer(4096);
        const ssize_t n = ::readlink(at.c_str(), buffer.data(), buffer.size());
        // readlink cuts a long target without an error, so a full buffer may hold only part of it;
        // the link itself is returned then.
        if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return at;
        const std::string next(buffer.data(), static_cast<std::size_t>(n));
        // A relative target counts from the folder of the link: "/a/l" pointing to "../b" becomes
        // "/a/../b".
        at = next.front() == '/' ? next : JoinPath(DirectoryOf(at), next);
    }
    errno = ELOOP;
    return std::string();
}

std::string CurrentDirectory() {
    std::string path(4096, '\0');
    if (::getcwd(path.data(), path.size()) == nullptr) return {};
    path.resize(std::strlen(path.c_str()));
    return path;
}

bool ListDirectory(const std::string& directory, std::vector<std::string>& names) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return false;
    // Cleared only once the folder is open, so a failed call leaves the caller's list as it was.
    names.clear();
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return true;
}

namespace {

// Gives the file fd the owner and group of old where the system allows it; a user who
// may not give a file away keeps at least the group where he is a member of it.
void TakeOwnerOf(const struct stat& old, int fd) {
    // A new file normally has the process's own ids already, and then no call is needed. In the
    // second fchown the owner -1 means no change.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Gives a folder just made the owner and group of the folder it was made in.
void GiveOwnerOfParent(const std::string& directory) {
    struct stat parent {};
    if (::stat(DirectoryOf(directory).c_str(), &parent) != 0) return;
    // With O_NOFOLLOW a link standing at this name makes the open fail, so the owner of what it
    // points to is not changed.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    TakeOwnerOf(parent, fd);
    ::close(fd);
}

}  // namespace

// Makes the missing parents first: for "a/b/c" it makes "a", then "a/b", then "a/b/c". The
// recursion ends at a folder that exists, at "." or at "/".
bool CreateDirectories(const std::string& directory, bool ownedAsParent) {
    if (directory.empty()) return false;
    if (DirectoryExists(directory)) return true;
    std::string parent = DirectoryOf(directory);
    if (parent != directory && parent != "." && parent != "/" && !CreateDirectories(parent, ownedAsParent))
        return false;
    // Another process may have made the folder since the check above; that counts as success, and
    // its owner is left alone.
    if (::mkdir(directory.c_str(), 0777) != 0) return errno == EEXIST && DirectoryExists(directory);
    if (ownedAsParent) GiveOwnerOfParent(directory);
    return true;
}

// Returns 0 or an errno value, EEXIST when the target is taken.
int RenameNoReplace(const std::string& source, const std::string& target) {
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two errors mean that the file system or the kernel does not know the flag; any other
    // is a real failure of the rename.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: a link that fails on an existing
    // target, then the old name goes.
    if (::link(source.c_str(), target.c_str()) == 0) return ::unlink(source.c_str()) == 0 ? 0 : errno;
    if (errno == EEXIST) return EEXIST;
    struct stat st {};
    // Reached when the link failed for another reason, for example because the source is a folder.
    // lstat also finds a target that is a link to nothing.
    if (::lstat(target.c_str(), &st) == 0) return EEXIST;
    return ::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
}

namespace {

// One write may take only part of the data, so the loop goes on with the rest and repeats a call
// broken off by a signal. A result of 0 counts as failure, or the loop might not end.
bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t n = text.size();
    while (n > 0) {
        ssize_t done = ::write(fd, p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

// Empty when neither variable is set; MoveToTrash then gives up.
std::string TrashDirectory() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) return JoinPath(data, "Trash");
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return JoinPath(home, ".local/share/Trash");
}

std::string AbsolutePath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    // realpath fails for a path that does not exist; the path is then used as given. On success it
    // allocates the result, which is freed here.
    if (!resolved) return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// Writes the info file first, which reserves the name, and then renames the file into the trash.
// If either step fails the info file is removed again, so no entry is left without its file.
bool MoveToTrash(const std::string& path) {
    std::string trash = TrashDirectory();
    if (trash.empty()) return false;
    // The results of the three mkdir calls do not matter: the folders usually exist, and if one is
    // really missing the open or the rename below fails.
    std::string files = JoinPath(trash, "files"), info = JoinPath(trash, "info");
    ::mkdir(trash.c_str(), 0700);
    ::mkdir(files.c_str(), 0700);
    ::mkdir(info.c_str(), 0700);
    // The trashed file's name and its ".trashinfo" keep within the limit on a name's
    // length (the info file holds the whole original path).
    const std::string absolute = AbsolutePath(path);
    // Keeps 4 bytes for the longest number, ".999", and 10 for ".trashinfo". The path in the info
    // folder is passed so that the name limit of that folder applies.
    const std::string base = FileNameOf(StemBeside(JoinPath(info, FileNameOf(absolute)), 4 + 10));
    for (int n = 0; n < 1000; ++n) {
        std::string name = n == 0 ? base : base + "." + std::to_string(n);
        std::string infoPath = JoinPath(info, name + ".trashinfo");
        // O_EXCL lets one process win a name; the others get EEXIST and try the next number.
        int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        char stamp[32];
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        ::localtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
        bool written = WriteAll(fd, "[Trash Info]\nPath=" + absolute + "\nDeletionDate=" + stamp + "\n");
        ::close(fd);
        // rename cannot move a file to another file system, so a file on a different one from the
        // trash ends in the failure below.
        if (written && ::rename(path.c_str(), JoinPath(files, name).c_str()) == 0) return true;
        ::unlink(infoPath.c_str());
        return false;
    }
    return false;
}

}  // namespace

bool IsSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Device and inode together identify a file, so hard links and symbolic links to one file count as
// the same. False when either path cannot be read.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// When the trash cannot take the file it is deleted for good, so success with allowUndo does not
// prove that it can be brought back.
int RemoveFile(const std::string& path, bool allowUndo) {
    if (allowUndo && MoveToTrash(path)) return 0;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

// Sets the access time to the same moment, and follows a link to its file.
bool SetModificationTime(const std::string& path, std::time_t t) {
    struct timespec times[2];
    times[0].tv_sec = t;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// Takes over both times with their nanoseconds. Call it after the last write to the target, which
// would set the modification time anew.
int CopyModificationTime(int sourceHandle, int targetHandle) {
    struct stat st {};
    if (::fstat(sourceHandle, &st) != 0) return errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return ::futimens(targetHandle, times) == 0 ? 0 : errno;
}

namespace {

// Copies everything the source descriptor still holds, telling copied of each
// block; 0 or an errno value.
int CopyBytes(int from, int to, const std::function<bool(std::int64_t bytes)>& copied) {
    std::vector<char> block(64 * 1024);
    while (true) {
        const ssize_t n = ::read(from, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        // A write that returned 0 need not set errno, and a 0 returned here would read as success,
        // so EIO stands in.
        if (!WriteAll(to, std::string(block.data(), static_cast<std::size_t>(n)))) return errno != 0 ? errno : EIO;
        // Asked after the block is written; false from the callback stops the copy.
        if (copied && !copied(n)) return ECANCELED;
    }
}

}  // namespace

namespace {

// A 64-bit FNV-1a hash: the same for one name in every process and build.
std::uint64_t NameHash(const std::string& name) {
    // The value must stay the same between versions of the program: lock names and the stems of
    // temporaries left by earlier runs are matched by it when a name was cut.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : name) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

// Room for ".~", a process id, '-' and a counter.
constexpr std::size_t kTemporaryRoom = 2 + 10 + 1 + 10;

}  // namespace

// pathconf gives -1 on an error and also when there is no fixed limit; 255 is used for both.
std::size_t NameLimit(const std::string& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

// Returns path unchanged when its name and room more bytes fit the limit. Otherwise the name is
// cut and a hash of the whole name added, so that long names with the same beginning stay apart.
// With limit 255, room 23 and a name of 300 bytes, 215 are kept; the 17 of the mark make 232, and
// the room fills it up to 255.
std::string StemBeside(const std::string& path, std::size_t room, std::size_t nameLimit) {
    const std::string folder = DirectoryOf(path), name = FileNameOf(path);
    const std::size_t limit = nameLimit != 0 ? nameLimit : NameLimit(folder);
    if (name.size() + room <= limit) return path;
    // '~', 16 hex digits and the closing zero make 18; the zero is not counted in markSize.
    char mark[18];
    std::snprintf(mark, sizeof mark, "~%016llx", static_cast<unsigned long long>(NameHash(name)));
    const std::size_t markSize = sizeof mark - 1;
    // The sizes are unsigned, so without the comparison a small limit would wrap to a huge number.
    std::size_t keep = limit > room + markSize ? limit - room - markSize : 0;
    keep = std::min(keep, name.size());
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;  // not inside a character
    const std::string stem = name.substr(0, keep) + mark;
    // A bare name stays bare instead of becoming "./name".
    return path.find('/') == std::string::npos ? stem : JoinPath(folder, stem);
}

// The suffix itself is never cut, so a lock file keeps its ".lock" however long the name is.
std::string NameBeside(const std::string& path, const std::string& suffix) {
    return StemBeside(path, suffix.size()) + suffix;
}

// Makes a new file such as "a.txt.~1234-0" and returns its descriptor, which the caller closes,
// with its path in name; -1 and errno on failure. The process id keeps processes apart and the
// counter threads and calls. TemporaryOwner reads this form back, so the two must change together.
int CreateTemporaryBeside(const std::string& path, std::string& name, unsigned mode, std::size_t nameLimit) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = StemBeside(path, kTemporaryRoom, nameLimit);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // EEXIST can come from a file left by an earlier process with the same id, and the next
        // counter value is tried; other errors would only repeat.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

namespace {

// The process that made name as a temporary file (of CreateTemporaryBeside), with
// the stem of the file it stands for in stem; 0 when name is no such file.
long TemporaryOwner(const std::string& name, std::string& stem) {
    // The last ".~" is taken, since the name of the file itself may contain one.
    const auto mark = name.rfind(".~");
    if (mark == std::string::npos) return 0;
    const std::string rest = name.substr(mark + 2);
    const auto dash = rest.find('-');
    // Demands digits, one dash and digits again: "a.txt.~1234-7" gives the stem "a.txt" and 1234,
    // while "a.txt.~12" or "a.txt.~1-2-3" gives 0 and is left alone by the clearing.
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() ||
        rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
        return 0;
    stem = name.substr(0, mark);
    return std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
}

// Signal 0 sends nothing and only asks whether the process exists. EPERM means that it runs under
// another user, so only ESRCH counts as gone. An id of 0 or below would address process groups and
// is ruled out first.
bool ProcessIsGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

// With no file at path there is nothing to keep, and the new file stays as it was made. A refused
// change of owner is passed over, a refused change of mode is returned.
int KeepOwnerAndMode(const std::string& path, int fd) {
    struct stat old {};
    if (::stat(path.c_str(), &old) != 0) return 0;
    // The owner first: a change of owner clears the set-user and set-group bits.
    TakeOwnerOf(old, fd);
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

void KeepOwner(const std::string& path, int fd) {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) TakeOwnerOf(old, fd);
}

// For a file that replaces none: it goes to the owner of the folder it is in.
void TakeOwnerOfFolder(const std::string& path, int fd) { KeepOwner(DirectoryOf(path), fd); }
// Setting the umask, even for a moment, would change the mode of files that other threads make
// meanwhile, as it belongs to the whole process. Without a readable /proc the usual 022 is
// assumed.
unsigned ModeLessUmask(unsigned mode) {
    // The umask can only be read by setting it; /proc shows it without a change.
    unsigned mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        std::fclose(status);
    }
    // 0666 with a umask of 022 gives 0644.
    return mode & ~mask & 07777;
}

// Returns a descriptor, or -1 with errno. Opening comes before making, so that only the process
// that makes the lock file sets its owner; if the file vanishes or appears between the two steps,
// the loop starts over.
int OpenLockFileOf(const std::string& guarded, const std::string& lockPath) {
    for (;;) {
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
        // flock also works on a descriptor open for reading, so a lock file of another user can
        // still be used.
        if (fd < 0 && errno == EACCES) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;  // another writer made it meanwhile
        if (fd < 0) return fd;
        struct stat owner {};
        // The lock file goes to the owner of the guarded file, or of its folder while that file
        // does not exist, so that one made by root does not shut that user out.
        if (::stat(guarded.c_str(), &owner) == 0) TakeOwnerOf(owner, fd);
        else TakeOwnerOfFolder(guarded, fd);
        return fd;
    }
}

// A negative wait blocks until the lock is free, 0 tries once, and a positive one tries until the
// time is up. A lock this object already holds is given up first, even if the new one then fails.
bool FileWriterLock::Take(const std::string& path, int waitMilliseconds, bool removeWhenReleased) {
    Release();
    // Links are resolved so that writers coming through a link and through the real name meet at
    // one lock file. A chain that cannot be resolved is locked under the name given.
    const std::string target = FollowLinks(path);
    const std::string guarded = target.empty() ? path : target;
    const std::string lockPath = NameBeside(guarded, ".lock");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMilliseconds, 0));
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const int fd = OpenLockFileOf(guarded, lockPath);
        if (fd < 0) return false;
        int locked;
        if (waitMilliseconds < 0) {
            do locked = ::flock(fd, LOCK_EX);
            while (locked != 0 && errno == EINTR);
        } else {
            // flock has no time limit, so it is polled, with pauses of 1, 2, 4, 8, 16, 32 and then
            // 50 ms. The try comes before the look at the clock, which gives a wait of 0 its one
            // try.
            while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(pause);
                pause = std::min(pause * 2, std::chrono::milliseconds(50));
            }
        }
        if (locked != 0) {
            // close may change errno, which tells the caller why the lock was not taken.
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        // A lock file removed (or replaced) by the writer before this one guards nothing:
        // the lock is taken again on the file in place.
        struct stat held {}, current {};
        if (::fstat(fd, &held) == 0 && ::stat(lockPath.c_str(), &current) == 0 && held.st_dev == current.st_dev &&
            held.st_ino == current.st_ino) {
            // The descriptor stays open as long as the lock is held: closing it gives the lock up.
            fd_ = fd;
            lockPath_ = lockPath;
            remove_ = removeWhenReleased;
            return true;
        }
        ::close(fd);
    }
}

void FileWriterLock::Release() {
    // Makes a second call, or one without a lock, do nothing.
    if (fd_ < 0) return;
    if (remove_) ::unlink(lockPath_.c_str());  // while held: a waiter then finds it gone and takes it anew
    ::close(fd_);
    fd_ = -1;
    lockPath_.clear();
}

void RemoveDeadTemporariesBeside(const std::string& path) { RemoveDeadTemporariesBeside(std::vector<std::string>{path}); }

// Groups the paths by folder, so that each folder is listed once and asked for its limit once,
// however many paths lie in it. A folder that cannot be listed is passed over.
void RemoveDeadTemporariesBeside(const std::vector<std::string>& paths) {
    std::map<std::string, std::set<std::string>> stemsByFolder;
    std::map<std::string, std::size_t> limits;
    for (const std::string& path : paths) {
        const std::string folder = DirectoryOf(path);
        auto limit = limits.try_emplace(folder, 0).first;
        if (limit->second == 0) limit->second = NameLimit(folder);
        // Must use the same room as CreateTemporaryBeside, or the stems of long names would be cut
        // differently and not match.
        stemsByFolder[folder].insert(FileNameOf(StemBeside(path, kTemporaryRoom, limit->second)));
    }
    for (const auto& [folder, stems] : stemsByFolder) {
        std::vector<std::string> names;
        if (!ListDirectory(folder, names)) continue;
        for (const std::string& name : names) {
            std::string stem;
            const long pid = TemporaryOwner(name, stem);
            // Files of this process and of others still running may be in use and stay. Names that
            // are no temporaries have pid 0, which ProcessIsGone refuses.
            if (pid != ::getpid() && stems.count(stem) != 0 && ProcessIsGone(pid))
                ::unlink(JoinPath(folder, name).c_str());
        }
    }
}

namespace {

int SystemFlush(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

std::atomic<FileFlush> fileFlush{&SystemFlush};

}  // namespace

// Returns the function used before, so that a caller can put it back; null brings back fsync.
FileFlush SetFileFlush(FileFlush flush) { return fileFlush.exchange(flush != nullptr ? flush : &SystemFlush); }

// Returns 0 or an errno value, ECANCELED when either callback says no. The target is replaced in
// one step by the rename, so until then it keeps its old content, and a failed copy leaves it
// untouched.
int CopyFile(const std::string& source, const std::string& target,
             const std::function<bool(std::int64_t bytes)>& copied, const std::function<bool()>& placing) {
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return errno;
    struct stat st {};
    if (::fstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st was zeroed, so a mode of 0 means that fstat failed and errno holds the reason;
        // otherwise the source is no regular file.
        const int error = S_ISREG(st.st_mode) || st.st_mode == 0 ? errno : EISDIR;
        ::close(from);
        return error;
    }
    // The file behind a link is replaced and the link stays; renaming onto the link itself would
    // put a plain file in its place.
    const std::string file = FollowLinks(target);
    if (file.empty()) {
        const int error = errno;
        ::close(from);
        return error;
    }
    if (DirectoryExists(file)) {
        ::close(from);
        return EISDIR;
    }
    RemoveDeadTemporariesBeside(file);
    // A new file takes the source's permission bits (less the umask), a replaced one keeps
    // its own, and its owner.
    std::string copy;
    const int to = CreateTemporaryBeside(file, copy, st.st_mode & 0777);
    int error = to < 0 ? errno : CopyBytes(from, to, copied);
    // The order counts: writing sets the modification time, so the times follow the data, and the
    // flush comes last to cover content, owner, mode and times before the rename makes them
    // visible.
    if (error == 0) error = KeepOwnerAndMode(file, to);
    if (error == 0) error = CopyModificationTime(from, to);
    if (error == 0) error = fileFlush.load()(to);
    // Closes the file even after an error but keeps the first error. The result is checked because
    // some file systems report a failed write only here.
    if (to >= 0 && ::close(to) != 0 && error == 0) error = errno;
    ::close(from);
    // The last chance to stop: the copy is complete and on disk, and the target is still the old
    // file.
    if (error == 0 && placing && !placing()) error = ECANCELED;
    if (error == 0 && ::rename(copy.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0 && to >= 0) ::unlink(copy.c_str());
    return error;
}

// Counts as free what an ordinary user may fill, without the blocks reserved for root. The casts
// come before the product so that it is formed in 64 bits. On failure both results stay unchanged.
bool DiskSpace(const std::string& path, std::int64_t& freeBytes, std::int64_t& totalBytes) {
    struct statvfs vfs {};
    if (::statvfs(path.empty() ? "." : path.c_str(), &vfs) != 0) return false;
    freeBytes = static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
    totalBytes = static_cast<std::int64_t>(vfs.f_blocks) * static_cast<std::int64_t>(vfs.f_frsize);
    return true;
}

}  // namespace fw::sys
