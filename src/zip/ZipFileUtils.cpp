// TZipArchiver: file utilities used by the operations.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/Directories.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SystemText.h"
#include "zip/ZipArchiver.h"
#include "zip/ZipUi.h"
#include "ziplibs/FileOps.h"

// An empty path stays empty, because a lone delimiter would name a root folder instead of no
// folder.
AnsiString TZipArchiver::AppendSlash(const AnsiString& Path) {
    return Path.IsEmpty() ? Path : IncludeTrailingPathDelimiter(Path);
}

bool TZipArchiver::FileExists(const AnsiString& Path) { return ::FileExists(Path); }

// Positions count from 1: in "C:\dir\a.txt" the first backslash is at 3, so three characters go
// and "dir\a.txt" remains. "C:a.txt" has no backslash and loses just its first two characters.
void TZipArchiver::RemoveDriveSpec(AnsiString& Path) {
    if (Path.Length() >= 2 && Path[2] == ':') {
        int slash = Path.Pos("\\");
        Path.Delete(1, slash > 0 ? slash : 2);
    }
}

int TZipArchiver::EraseFile(const AnsiString& Fname, DeleteOpts How) {
    if (!FileExists(Fname)) return -1;
    return ziplib::RemoveFile(fw::SystemFileName(Fname), How == htdAllowUndo);
}

// Returns a name, not a file: nothing exists under it when this returns, and the caller creates
// it. The result is empty when mkstemp fails or 100 attempts find every name taken.
AnsiString TZipArchiver::MakeTempFileName(AnsiString Prefix, AnsiString Extension) {
    if (Prefix.IsEmpty()) Prefix = "zip";
    if (Extension.IsEmpty()) Extension = ".zip";
    std::string dir;
    if (!FTempDir.IsEmpty()) {
        // The delimiter is stored back into the field, since the prefix is joined directly to the
        // folder below.
        FTempDir = AppendSlash(FTempDir);
        dir = fw::SystemFileName(FTempDir);
    } else {
        dir = kernel::SystemTempDirectory();
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string pattern = dir + Prefix.str() + "XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = mkstemp(name.data());
        if (fd < 0) return AnsiString();
        close(fd);
        // mkstemp serves just to pick a unique stem; its file goes because the name wanted also
        // carries the extension.
        unlink(name.data());
        std::string result = std::string(name.data()) + Extension.str();
        struct stat st {};
        // lstat does not follow links, so a dangling link also counts as a taken name.
        if (lstat(result.c_str(), &st) != 0) {
            // A temporary folder the program cannot spell gives no name at all, never
            // a name that would lead to another file.
            return fw::ProgramTextOrEmpty(result);
        }
    }
    return AnsiString();
}

// A negative Length copies to the end of the input, a positive one at most that many bytes. With a
// buffer of 8192 and a Length of 10000 the reads ask for 8192, then 1808. Returns -2 when a write
// fails.
int TZipArchiver::CopyBuffer(int InFile, int OutFile, int Length) {
    std::vector<char> buffer(static_cast<std::size_t>(FBufSize > 0 ? FBufSize : 8192));
    bool fullBlock = true;
    while (fullBlock && Length != 0) {
        std::size_t want = Length < 0 ? buffer.size() : std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(Length));
        ssize_t got;
        do got = read(InFile, buffer.data(), want);
        while (got < 0 && errno == EINTR);
        // A failed read ends the loop as the end of the input does, and the result is still 0;
        // CopyFileA notices the loss by comparing sizes.
        if (got < 0) got = 0;
        if (got > 0 && !ziplib::WriteAll(OutFile, buffer.data(), static_cast<std::size_t>(got))) return -2;
        if (FProgressReports && OnProgress) OnProgress(this, ProgressUpdate, AnsiString(), got);
        if (Length > 0) Length -= static_cast<int>(got);
        zip::detail::ProcessWindowMessages();
        fullBlock = static_cast<std::size_t>(got) == want;
    }
    return 0;
}

// Returns 0 on success, -3 for a source that is missing or cannot be opened, -1 when the
// destination cannot be written or replaced, -9 when the sizes differ, and -4 when just the time
// could not be set.
int TZipArchiver::CopyFileA(const AnsiString& In, const AnsiString& Out) {
    FProgressReports = false;
    if (!FileExists(In)) return -3;
    StartWaitCursor();
    std::string source = fw::SystemFileName(In), target = fw::SystemFileName(Out);
    int result = 0;
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat sourceInfo {};
    if (in < 0 || fstat(in, &sourceInfo) != 0) {
        result = -3;
    } else {
        // The copy goes into a new file beside the destination, which replaces an
        // existing destination only when the copy is complete.
        std::string name;
        fw::sys::RemoveDeadTemporariesBeside(target);
        int out = ziplib::CreateTemporaryBeside(target, name);
        if (out < 0) {
            result = -1;
        } else {
            if (CopyBuffer(in, out, -1) != 0) result = -1;
            struct stat copyInfo {};
            bool sized = fstat(out, &copyInfo) == 0;
            fw::sys::KeepOwner(target, out);  // a replaced destination stays its owner's
            // Comes after the owner is settled, because a change of owner can clear the set-id
            // bits.
            fchmod(out, sourceInfo.st_mode & 07777);
            // Closing can report a delayed write error, so it is checked before the new file may
            // replace the destination.
            if (close(out) != 0 && result == 0) result = -1;
            if (result == 0 && (!sized || copyInfo.st_size != sourceInfo.st_size)) result = -9;
            if (result == 0 && !ziplib::SetModificationTime(name, sourceInfo.st_mtime)) result = -4;
            // A copy whose time could not be set is complete and still takes the destination's
            // place.
            if ((result == 0 || result == -4) && ziplib::ReplaceFile(name, target) != 0) result = -1;
            if (result != 0 && result != -4) unlink(name.c_str());
        }
    }
    if (in >= 0) close(in);
    StopWaitCursor();
    return result;
}
