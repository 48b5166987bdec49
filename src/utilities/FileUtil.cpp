/*
 * Names come in as the program's text and are turned into system names by fw::SystemFileName where
 * a system call or low-level helper needs them. Deleting lists folders and removes entries by
 * those system names. Copying either hands the job to TUxFileOperator through OperatorCopy or runs
 * the block loop in CopyFileEx, which CopyFile uses and MoveFile falls back on when a rename
 * fails. Outcomes are told in different ways: the deleting routines return a bool, the locks an
 * error code, and a failed copy raises an exception.
 */
#include "utilities/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Directories.h"
#include "platform/kernel/Errors.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SystemText.h"
#include "utilities/FileOperator.h"
#include "utilities/ProgressControl.h"

namespace ux {

namespace {

constexpr int kCopyBlock = 8192;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Characters of an AnsiString count from 1. "C:/" and "C:\" match; "C:" and "C:/x" do not.
bool IsDriveRoot(const AnsiString& name) {
    return name.Length() == 3 && IsLetter(name[1]) && name[2] == ':' && IsSeparator(name[3]);
}

bool IsBareDrive(const AnsiString& name) { return name.Length() == 2 && name[2] == ':'; }

// What lstat says: the entry itself, a link not followed.
struct Entry {
    bool exists = false;
    bool link = false;
    bool directory = false;
};

// A failed lstat gives an entry with all three fields false. A link to a folder has link true and
// directory false, because lstat describes the link itself.
Entry Look(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {true, S_ISLNK(st.st_mode), S_ISDIR(st.st_mode)};
}

// Adds the owner's write bit and keeps the other permissions. Links are refused because chmod
// follows them and would change the target, which may lie outside the folder being cleared.
bool MakeWritable(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    if (st.st_mode & S_IWUSR) return true;
    return ::chmod(path.c_str(), st.st_mode | S_IWUSR) == 0;
}

// Clears a folder named in the system's text; see ClearDir.
bool ClearSystemDir(const std::string& dir, bool removeIt) {
    std::vector<std::string> names;
    if (!fw::sys::ListDirectory(dir, names)) return false;
    // One failure does not end the walk: the rest is still cleared, and result remembers that
    // something stayed.
    bool result = true;
    for (const std::string& name : names) {
        const std::string path = fw::sys::JoinPath(dir, name);
        const Entry e = Look(path);
        // An entry that vanished after the listing is no failure.
        if (!e.exists) continue;
        if (e.directory && !e.link) {
            MakeWritable(path);  // a read-only folder cannot lose its entries
            // The recursive call stands left of && so that it runs even when result is already
            // false; the other way round, the first failure would skip every later folder. The
            // unlink below follows the same pattern.
            result = ClearSystemDir(path, true) && result;
        } else {
            if (!e.link && !(fw::sys::Inspect(path).ownerWritable)) MakeWritable(path);
            result = ::unlink(path.c_str()) == 0 && result;
        }
    }
    // After a failure something is still inside, so rmdir could not succeed and is not tried.
    if (removeIt && result) result = ::rmdir(dir.c_str()) == 0;
    return result;
}

// The copy through the file operator, with its boxes: EAbort when it fails or is cancelled.
void OperatorCopy(const AnsiString& source, const AnsiString& dest, bool confirm, bool move) {
    auto op = std::make_unique<TUxFileOperator>(nullptr);
    op->SetSource(source);
    op->SetDestination(dest);
    // A move within one folder goes to the operator as a rename: "a/x.txt" to "a/y.txt" is
    // foRename, to "b/x.txt" it is foMove.
    if (!move) op->SetOperation(foCopy);
    else op->SetOperation(ExtractFilePath(source).UpperCase() == ExtractFilePath(dest).UpperCase() ? foRename : foMove);
    // A new operator has flAllowUndo and flNoConfirmMkDir set. Only the first is taken out, so
    // missing folders are still made without a question.
    TFileOperFlags options = op->Options();
    options >> flAllowUndo;
    if (!confirm) options << flNoConfirmation;
    op->SetOptions(options);
    if (!op->Execute() || op->Aborted()) Abort();
}

// Closes what a copy opened, in every case.
struct CopyFiles {
    std::unique_ptr<TFileStream> source;
    std::unique_ptr<TFileStream> dest;
    // Stays null until the source is open, so a failed open leaves the control untouched.
    TControl* progress = nullptr;
    ~CopyFiles() {
        dest.reset();
        source.reset();
        if (progress) SetProgressValue(progress, 0);
    }
};

// Sets or clears a lock without waiting. An F_OFD_SETLK lock belongs to the open file description,
// not the process, so two separate opens in this program also exclude each other. The zeroed
// struct matters: this command requires l_pid to be 0. A size of 0 means up to the end of the
// file, however far it grows.
int LockRange(int handle, std::int64_t offset, std::int64_t size, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(size);
    if (::fcntl(handle, F_OFD_SETLK, &fl) == 0) return 0;
    const int err = errno;
    // A range held elsewhere may be reported as either errno value, so both become the one code.
    if (err == EAGAIN || err == EACCES) return static_cast<int>(ERROR_LOCK_VIOLATION);
    return static_cast<int>(kernel::ErrorFromErrno(err));
}

}  // namespace

// ---- names ---------------------------------------------------------------------

AnsiString NormalDir(const AnsiString& DirName) {
    if (DirName.IsEmpty()) return DirName;
    const char last = DirName[DirName.Length()];
    if (last == ':' || IsSeparator(last)) return DirName;
    return DirName + "/";
}

AnsiString RemoveBackSlash(const AnsiString& DirName) {
    // Just one separator goes: "a//" becomes "a/". A lone "/" stays, since removing it would turn
    // the root into an empty name.
    if (DirName.Length() > 1 && IsSeparator(DirName[DirName.Length()]) && !IsDriveRoot(DirName))
        return DirName.SubString(1, DirName.Length() - 1);
    return DirName;
}

// Separators and ':' pass, so a whole path can be valid here as well as a single name.
bool ValidFileName(const AnsiString& FileName) {
    if (FileName.IsEmpty()) return false;
    for (int i = 1; i <= FileName.Length(); ++i) {
        // Without the unsigned cast, accented letters (codes above 127) would be negative where
        // char is signed and fail the test below as control characters.
        const unsigned char c = static_cast<unsigned char>(FileName[i]);
        if (c < 32) return false;
        switch (c) {
            case '<': case '>': case '"': case '[': case ']': case '|': case '*': case '?': return false;
            default: break;
        }
    }
    return true;
}

AnsiString ShortToLongFileName(const AnsiString& ShortName) {
    std::string path;
    try {
        // A name that cannot be turned into a system name is treated like one that does not exist.
        path = fw::SystemFileName(ShortName);
    } catch (const Exception&) {
        return AnsiString();
    }
    if (ShortName.IsEmpty() || !Look(path).exists) return AnsiString();
    return ExtractFileName(ExcludeTrailingPathDelimiter(ShortName));
}

AnsiString LongToShortFileName(const AnsiString& LongName) { return ShortToLongFileName(LongName); }

namespace {

// Works from the last component to the first. "a/b/c" converts "a/b/c" to "c", then "a/b" to "b",
// and the leading "a" is put in front unconverted. If "a/b" and what is under it do not exist, the
// result is "a//". Separators come out as '/' whichever kind was read.
AnsiString ConvertPath(const AnsiString& path, AnsiString (*convert)(const AnsiString&)) {
    AnsiString rest = path;
    AnsiString result;
    auto lastSeparator = [](const AnsiString& s) {
        for (int i = s.Length(); i >= 1; --i)
            if (IsSeparator(s[i])) return i;
        return 0;
    };
    if (lastSeparator(rest) == 0) return path;
    while (true) {
        const int cut = lastSeparator(rest);
        if (cut == 0) return rest + result;
        // The whole remaining path is passed, not just its last part, because convert has to find
        // the entry on the disk.
        result = "/" + convert(rest) + result;
        rest = rest.SubString(1, cut - 1);
    }
}

}  // namespace

AnsiString ShortToLongPath(const AnsiString& ShortName) { return ConvertPath(ShortName, ShortToLongFileName); }
AnsiString LongToShortPath(const AnsiString& LongName) { return ConvertPath(LongName, LongToShortFileName); }

// ---- queries -------------------------------------------------------------------

bool DirExists(const AnsiString& Name) {
    const int attr = FileGetAttr(Name);
    return attr != -1 && (attr & faDirectory) != 0;
}

bool HasAttr(const AnsiString& FileName, int Attr) {
    const int attr = FileGetAttr(FileName);
    // All the bits must be set, not just one of them; an Attr of 0 is therefore true for every
    // file whose attributes can be read.
    return attr != -1 && (attr & Attr) == Attr;
}

std::int64_t GetFileSize(const AnsiString& FileName) {
    const fw::sys::FileInfo info = fw::sys::Inspect(fw::SystemFileName(FileName));
    if (!info.exists || info.directory) return -1;
    return info.size;
}

TDateTime FileDateTime(const AnsiString& FileName) {
    const int age = FileAge(FileName);
    return age == -1 ? NullDate : FileDateToDateTime(age);
}

AnsiString GetTempDir() {
    char buffer[1024] = {};
    const DWORD n = GetTempPathA(sizeof buffer, buffer);
    // When the buffer is too small the call returns the size it needs instead of filling it, so a
    // count that reaches the buffer's size means there is no usable text.
    if (n == 0 || n >= sizeof buffer) return AnsiString();
    return NormalDir(AnsiString(buffer));
}

AnsiString GetWindowsDir() { return kernel::WindowsFolder(); }
AnsiString GetSystemDir() { return kernel::SystemFolder(); }

// ---- deleting ------------------------------------------------------------------

bool DeleteFiles(const AnsiString& FileMask) {
    // The folder is listed by the system's names, so a file whose name the program's
    // text cannot spell (matched with '?' for such a character) is found and deleted
    // like any other instead of staying behind unseen.
    const AnsiString folder = ExtractFilePath(FileMask), mask = ExtractFileName(FileMask);
    const std::string dir = folder.IsEmpty() ? std::string(".") : fw::SystemFileName(folder);
    std::vector<std::string> names;
    if (!fw::sys::ListDirectory(dir, names)) return false;
    // A mask that fits nothing gives false just as a failed delete does, so DeleteFilesEx also
    // stops at such a mask.
    bool any = false;
    for (const std::string& name : names) {
        if (name.front() == '.' || !MatchesFileMask(AnsiString(Utf8ToCp1252(name)), mask)) continue;
        const std::string path = fw::sys::JoinPath(dir, name);
        if (fw::sys::DirectoryExists(path)) continue;
        any = true;
        if (::unlink(path.c_str()) != 0) return false;
    }
    return any;
}

bool DeleteFilesEx(const AnsiString* Masks, int MaskCount) {
    // MaskCount is the last index, not the number of masks: 2 reads Masks[0], Masks[1] and
    // Masks[2], and -1 reads none.
    for (int i = 0; i <= MaskCount && Masks != nullptr; ++i)
        if (!DeleteFiles(Masks[i])) return false;
    return true;
}

bool ClearDir(const AnsiString& Path, bool Delete) {
    if (!DirExists(Path)) return false;
    // For "C:" and "C:/" the contents are cleared but the folder itself stays, even with Delete.
    const bool removeIt = Delete && !IsBareDrive(RemoveBackSlash(Path)) && !IsDriveRoot(Path);
    return ClearSystemDir(fw::SystemFileName(RemoveBackSlash(Path)), removeIt);
}

// ---- copying and moving --------------------------------------------------------

void CopyFile(const AnsiString& FileName, const AnsiString& DestName, TControl* ProgressControl) {
    CopyFileEx(FileName, DestName, false, false, ProgressControl);
}

void CopyFileEx(const AnsiString& FileName, const AnsiString& DestName, bool OverwriteReadOnly, bool ShellDialog,
                TControl* ProgressControl) {
    if (ShellDialog) {
        // OverwriteReadOnly turns the operator's questions off here: true passes confirm as false,
        // which sets flNoConfirmation.
        OperatorCopy(FileName, DestName, !OverwriteReadOnly, false);
        return;
    }
    AnsiString dest = DestName;
    // The name is completed first because the same-file and read-only checks and the write below
    // all need the final file, not its folder.
    if (DirExists(dest)) dest = NormalDir(dest) + ExtractFileName(FileName);
    const std::int64_t size = GetFileSize(FileName);
    CopyFiles files;
    try {
        // The source stays open, with writing denied to others, until CopyFiles goes; its handle
        // is needed again for the date at the end.
        files.source = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
    } catch (const EStreamError&) {
        throw EFOpenError(Format(SFOpenError, FileName));
    }
    if (ProgressControl) {
        files.progress = ProgressControl;
        SetProgressMax(ProgressControl, static_cast<int>(static_cast<std::uint32_t>(size)));
        SetProgressMin(ProgressControl, 0);
        SetProgressValue(ProgressControl, 0);
    }
    ForceDirectories(ExtractFilePath(dest));
    // Compares the files themselves, so a second name for the source through a link is caught
    // before the destination's attributes are changed or anything is written.
    if (fw::sys::SameFile(fw::SystemFileName(FileName), fw::SystemFileName(dest)))
        throw EFCreateError(Format(SFCreateError, dest) + ": it is the file being copied");
    if (FileExists(dest) && HasAttr(dest, faReadOnly)) {
        // Refused alike for every user (the super-user could write it anyway).
        if (!OverwriteReadOnly) throw EFCreateError(Format(SFCreateError, dest) + ": the file is read-only");
        FileSetAttr(dest, FileGetAttr(dest) & ~faReadOnly);
    }
    // The copy fills a new file beside the destination, which replaces it only when
    // complete: a copy that fails part way (a full disk, a read error) leaves the old
    // destination as it was.
    SaveFileSafely(dest, [&](TStream& out) {
        std::vector<char> buffer(kCopyBlock);
        std::int64_t copied = 0;
        int count = 0;
        // A short block ends the loop. A file of 20000 bytes is read as 8192, 8192 and 3616; one
        // of exactly 8192 needs a second read, which returns 0 and writes nothing.
        do {
            count = files.source->Read(buffer.data(), kCopyBlock);
            if (count < 0) throw EReadError(SReadError);
            copied += count;
            if (count > 0 && out.Write(buffer.data(), count) != count) throw EWriteError(SWriteError);
            if (ProgressControl)
                SetProgressValue(ProgressControl, static_cast<int>(static_cast<std::uint32_t>(copied)));
        } while (count == kCopyBlock);
    });
    // The exact time: through a local date and time, the repeated hour of the autumn
    // clock change would come back an hour late.
    files.dest = std::make_unique<TFileStream>(dest, fmOpenRead);
    // Has to come after the copy is complete, since writing sets the modification time to now.
    fw::sys::CopyModificationTime(files.source->Handle(), files.dest->Handle());
}

void MoveFile(const AnsiString& FileName, const AnsiString& DestName) {
    const AnsiString dest = ExpandFileName(DestName);
    if (RenameFile(FileName, dest)) return;
    // The rename may have failed because the source is missing or the destination is taken;
    // copying would not help with the first and would replace a file in the second.
    if (!FileExists(FileName) || FileExists(dest) || DirExists(dest)) return;
    FileSetAttr(FileName, FileGetAttr(FileName) & ~faReadOnly);
    // CopyFile raises an exception when it fails, so the delete is reached only with a complete
    // copy in place.
    CopyFile(FileName, dest);
    DeleteFile(FileName);
}

void MoveFileEx(const AnsiString& FileName, const AnsiString& DestName, bool ShellDialog) {
    if (ShellDialog) OperatorCopy(FileName, DestName, false, true);
    else MoveFile(FileName, DestName);
}

// ---- locks ---------------------------------------------------------------------

int FileLock(int Handle, std::int64_t Offset, std::int64_t LockSize) { return LockRange(Handle, Offset, LockSize, F_WRLCK); }

int FileUnlock(int Handle, std::int64_t Offset, std::int64_t LockSize) {
    return LockRange(Handle, Offset, LockSize, F_UNLCK);
}

}  // namespace ux
