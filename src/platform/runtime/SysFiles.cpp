/*
 * Implements file-name handling, file and folder operations, date stamps and folder searches for
 * Windows-1252 names on top of POSIX calls. The name functions work on the text, and LastNameBreak
 * alone decides where the folder part ends; ExpandFileName also asks for the current folder.
 * Functions that reach the disk turn the name into system text first and then call fw::sys or the
 * system directly. A search runs from FindFirst through FindNext until the result is not 0, then
 * FindClose; its position lives in a Search object held by the record's FindHandle, and NextEntry
 * fills the record for both calls.
 */
#include "platform/runtime/SysFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "platform/runtime/Cp1252.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SystemText.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// 1-based index of the last separator, or 2 for the colon of a bare drive ("C:x");
// 0 when none. A colon elsewhere belongs to the name ("run 12:30.z8p").
int LastNameBreak(const AnsiString& name) {
    // A separator wins over the drive colon: "C:\x" gives 3, "C:x" gives 2.
    const int separator = name.LastDelimiter("/\\");
    if (separator > 0) return separator;
    return ExtractFileDrive(name).IsEmpty() ? 0 : 2;
}

std::string SystemName(const AnsiString& name) { return fw::SystemFileName(name); }

// The stamp of a system time, -1 outside the stamp's years.
int StampOf(std::time_t t) {
    std::tm tm{};
    // tm_year counts from 1900, so 80 to 207 means 1980 to 2107, the span a seven-bit year field
    // can hold.
    if (::localtime_r(&t, &tm) == nullptr || tm.tm_year < 80 || tm.tm_year > 207) return -1;
    TDateTime value = 0;
    TDateTime time = 0;
    // tm_sec can be 60 in a leap second and is then counted as 59.
    if (!TryEncodeDate(static_cast<unsigned short>(tm.tm_year + 1900), static_cast<unsigned short>(tm.tm_mon + 1),
                       static_cast<unsigned short>(tm.tm_mday), value) ||
        !TryEncodeTime(static_cast<unsigned short>(tm.tm_hour), static_cast<unsigned short>(tm.tm_min),
                       static_cast<unsigned short>(tm.tm_sec > 59 ? 59 : tm.tm_sec), 0, time))
        return -1;
    return DateTimeToFileDate(value + time);
}

// The system time of a stamp; false for a stamp that names no date.
bool TimeOfStamp(int age, std::time_t& t) {
    // Unsigned, because years from 2044 on set the top bit and a signed shift would drag the sign
    // into the year. Example: 0x58210000 has 44 in the year bits, 1 in the month and 1 in the day,
    // which is 1 January 2024, 00:00:00.
    const auto stamp = static_cast<std::uint32_t>(age);
    std::tm tm{};
    tm.tm_year = static_cast<int>(stamp >> 25) + 80;
    tm.tm_mon = static_cast<int>((stamp >> 21) & 0x0F) - 1;
    tm.tm_mday = static_cast<int>((stamp >> 16) & 0x1F);
    tm.tm_hour = static_cast<int>((stamp >> 11) & 0x1F);
    tm.tm_min = static_cast<int>((stamp >> 5) & 0x3F);
    tm.tm_sec = static_cast<int>(stamp & 0x1F) * 2;
    // mktime would quietly turn 31 April into 1 May, so fields out of range are refused here.
    // Stamp 0 fails on its month, and second fields 30 and 31 fail as 60 and 62. The month is
    // tested before DaysInAMonth is asked about it.
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 ||
        tm.tm_mday > DaysInAMonth(tm.tm_year + 1900, tm.tm_mon + 1) || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 59)
        return false;
    // -1 lets mktime work out whether daylight saving time applies on that date; 0 would move
    // summer times by an hour.
    tm.tm_isdst = -1;
    t = std::mktime(&tm);
    return t != static_cast<std::time_t>(-1);
}

// The path is what the disk is asked for, while the bare name only decides faHidden. stat follows
// symbolic links, so a link shows its target's attributes and a dangling one gives -1.
int AttributesOf(const std::string& systemPath, const AnsiString& name) {
    struct stat st {};
    if (::stat(systemPath.c_str(), &st) != 0) return -1;
    int attr = 0;
    if (S_ISDIR(st.st_mode)) attr |= faDirectory;
    else if (S_ISREG(st.st_mode)) attr |= faArchive;
    else attr |= faSysFile;
    if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
    // AnsiString counts from 1, so name[1] is the first character; the length test keeps an empty
    // name from being indexed.
    if (name.Length() > 0 && name[1] == '.' && name != "." && name != "..") attr |= faHidden;
    return attr;
}

// Both texts end in a zero byte. Example: "aab" against "*ab" first pairs the star with nothing,
// fails at the second 'a', goes back with the star taking one 'a', and then matches "ab".
bool MaskMatches(const unsigned char* name, const unsigned char* mask) {
    // Iterative glob with one backtrack point for the last '*'.
    const unsigned char* star = nullptr;
    const unsigned char* resume = nullptr;
    while (*name) {
        // Tested before the letter comparison, so a '*' in the mask stays a wildcard even where
        // the name holds a '*' itself.
        if (*mask == '*') {
            star = mask++;
            resume = name;
        } else if (*mask == '?' || (*mask && fw::cp1252::SameLetter(*mask, *name))) {
            ++name;
            ++mask;
        } else if (star) {
            // The last star takes one more character and the rest of the mask is tried again.
            // Earlier stars need no second try, since the last one can take up whatever they would
            // have.
            mask = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*mask == '*') ++mask;
    // The name is used up here, so it fits only if nothing but stars was left of the mask.
    return *mask == '\0';
}

// The state of one folder search.
struct Search {
    std::string folder;                 // system text
    AnsiString mask;
    std::vector<std::string> names;     // what is still to be looked at
    // Only moves forward, so once the names are used up each further call finds nothing.
    std::size_t next = 0;
};

// Finds the next entry that fits; false when none is left.
bool NextEntry(Search& search, TSearchRec& F) {
    while (search.next < search.names.size()) {
        // The index moves on before the tests, so a skipped entry is not looked at again.
        const std::string& systemName = search.names[search.next++];
        AnsiString name;
        if (!fw::FromSystemText(systemName, name) || !MatchesFileMask(name, search.mask)) continue;
        const std::string path = fw::sys::JoinPath(search.folder, systemName);
        const int attr = AttributesOf(path, name);
        // A negative attr means stat failed, for instance because the entry was deleted after the
        // folder was listed; the search passes over it.
        if (attr < 0 || (attr & F.ExcludeAttr) != 0) continue;
        struct stat st {};
        ::stat(path.c_str(), &st);
        // F is filled only for an entry that passed every test, so after a failed call it still
        // holds the previous one.
        F.Name = name;
        F.Attr = attr;
        F.Size = static_cast<std::int64_t>(st.st_size);
        F.Time = StampOf(st.st_mtime);
        return true;
    }
    return false;
}

}  // namespace

// ---- names -----------------------------------------------------------------

AnsiString ExtractFilePath(const AnsiString& FileName) { return FileName.SubString(1, LastNameBreak(FileName)); }

// One separator is dropped: "a/b.txt" gives "a", while "a//b" keeps "a/". "/x" keeps "/" because
// cut is 1, "C:\x" keeps "C:\" because a colon comes before the separator, and "C:x" keeps "C:"
// because its break is no separator.
AnsiString ExtractFileDir(const AnsiString& FileName) {
    int cut = LastNameBreak(FileName);
    if (cut > 1 && IsSeparator(FileName[cut]) && FileName[cut - 1] != ':' &&
        !FileName.SubString(1, cut - 1).IsEmpty())
        --cut;
    return FileName.SubString(1, cut);
}


// The length is tested before the characters are indexed. "12:30" has no drive because '1' is no
// letter.
AnsiString ExtractFileDrive(const AnsiString& FileName) {
    return FileName.Length() >= 2 && FileName[2] == ':' && IsAsciiLetter(FileName[1]) ? FileName.SubString(1, 2)
                                                                                      : AnsiString();
}

AnsiString ExtractFileName(const AnsiString& FileName) {
    // Starts just behind the break, so "C:x" gives "x" and "folder/" gives an empty name. The
    // count may run past the end; SubString is relied on to stop there.
    return FileName.SubString(LastNameBreak(FileName) + 1, FileName.Length());
}

namespace {

// 1-based index of the dot that starts the name part's extension, 0 when none.
int ExtensionDot(const AnsiString& name) {
    const int dot = name.LastDelimiter(".");
    // A dot in the folder part does not count: "a.b/c" has its dot at 2 but its break at 4, giving
    // 0. In ".profile" the dot at 1 counts, so the whole name is the extension.
    return dot > LastNameBreak(name) ? dot : 0;
}

}  // namespace

AnsiString ExtractFileExt(const AnsiString& FileName) {
    const int dot = ExtensionDot(FileName);
    return dot > 0 ? FileName.SubString(dot, FileName.Length()) : AnsiString();
}

AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension) {
    const int dot = ExtensionDot(FileName);
    // With a dot at 2, "a.txt" keeps one character; without a dot the count comes to the full
    // length. Extension must bring its own dot: "bak" would turn "a.txt" into "abak".
    return FileName.SubString(1, (dot > 0 ? dot : FileName.Length() + 1) - 1) + Extension;
}

bool IsPathDelimiter(const AnsiString& S, int Index) {
    // The range test comes first, so an empty S, for which the two functions below pass index 0,
    // gives false.
    return Index >= 1 && Index <= S.Length() && IsSeparator(S[Index]);
}

// An empty S becomes "/", which is the root, so callers that mean the current folder must not pass
// it empty. A trailing '\' is kept as it is.
AnsiString IncludeTrailingPathDelimiter(const AnsiString& S) {
    return IsPathDelimiter(S, S.Length()) ? S : S + PathDelim;
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& S) {
    return IsPathDelimiter(S, S.Length()) ? S.SubString(1, S.Length() - 1) : S;
}

AnsiString ExpandFileName(const AnsiString& FileName) {
    if (FileName.IsEmpty()) return FileName;
    AnsiString name = FileName;
    if (ExtractFileDrive(name).Length() == 2) name.Delete(1, 2);  // no drives here
    // A bare "C:" is empty by now and so becomes the current folder; "C:x" is taken as "x" in it.
    if (name.IsEmpty() || !IsSeparator(name[1]))
        name = IncludeTrailingPathDelimiter(GetCurrentDir()) + name;
    // Works as a stack: a plain part is pushed and ".." pops one, so "/a/./b/../c" leaves "a" and
    // "c". At the root ".." has nothing to pop and is dropped.
    std::vector<AnsiString> parts;
    AnsiString part;
    auto flush = [&] {
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.IsEmpty() && part != ".") {
            parts.push_back(part);
        }
        part = AnsiString();
    };
    for (int i = 1; i <= name.Length(); ++i) {
        if (IsSeparator(name[i])) flush();
        else part += name[i];
    }
    // The last part has no separator behind it, so the loop has not stored it yet.
    flush();
    AnsiString result;
    for (const AnsiString& p : parts) result += PathDelim + p;
    // Keeps a trailing separator ("/a/" stays "/a/") and gives "/" when no part is left, as for
    // "/..".
    if (result.IsEmpty() || (IsSeparator(name[name.Length()]) && !parts.empty())) result += PathDelim;
    return result;
}

bool MatchesFileMask(const AnsiString& Name, const AnsiString& Mask) {
    if (Mask == "*.*" || Mask == "*") return true;
    // "name." stands for "name" without any extension.
    if (Mask.Length() > 0 && Mask[Mask.Length()] == '.' && Name.Pos(".") == 0)
        return MatchesFileMask(Name, Mask.SubString(1, Mask.Length() - 1));
    // Read as unsigned bytes, so accented letters above 127 do not turn into negative values.
    return MaskMatches(reinterpret_cast<const unsigned char*>(Name.c_str()),
                       reinterpret_cast<const unsigned char*>(Mask.c_str()));
}

// ---- files and folders --------------------------------------------------------

bool FileExists(const AnsiString& FileName) { return fw::sys::FileExists(SystemName(FileName)); }

bool DirectoryExists(const AnsiString& Name) { return fw::sys::DirectoryExists(SystemName(Name)); }

bool DeleteFile(const AnsiString& FileName) {
    return FileExists(FileName) && ::unlink(SystemName(FileName).c_str()) == 0;
}

bool RenameFile(const AnsiString& OldName, const AnsiString& NewName) {
    return !OldName.IsEmpty() && !NewName.IsEmpty() &&
           fw::sys::RenameNoReplace(SystemName(OldName), SystemName(NewName)) == 0;
}

// The process's umask takes its bits off 0777. A folder that exists already makes mkdir fail, so
// the result is false.
bool CreateDir(const AnsiString& Dir) { return !Dir.IsEmpty() && ::mkdir(SystemName(Dir).c_str(), 0777) == 0; }

bool RemoveDir(const AnsiString& Dir) { return !Dir.IsEmpty() && ::rmdir(SystemName(Dir).c_str()) == 0; }

bool ForceDirectories(const AnsiString& Dir) {
    AnsiString folder = ExcludeTrailingPathDelimiter(Dir);
    if (folder.IsEmpty()) return false;
    std::string system = SystemName(folder);
    // A '\' would be an ordinary character to the system. Replacing single bytes works in UTF-8,
    // where the byte of '\' never occurs inside a longer character.
    for (char& c : system)
        if (c == '\\') c = '/';
    return fw::sys::CreateDirectories(system);
}

AnsiString GetCurrentDir() {
    return fw::ProgramText(fw::sys::CurrentDirectory(), "The current folder");
}

// The current folder belongs to the whole process, so this changes what relative names,
// ExpandFileName and drive 0 mean in every thread.
bool SetCurrentDir(const AnsiString& Dir) { return !Dir.IsEmpty() && ::chdir(SystemName(Dir).c_str()) == 0; }

int FileGetAttr(const AnsiString& FileName) {
    // Without the trailing separator removed, ".git/" would have an empty name part and not count
    // as hidden.
    return AttributesOf(SystemName(FileName), ExtractFileName(ExcludeTrailingPathDelimiter(FileName)));
}

int FileSetAttr(const AnsiString& FileName, int Attr) {
    const std::string path = SystemName(FileName);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    // Keeps the permission, set-id and sticky bits and drops the file type, which chmod does not
    // take.
    mode_t mode = st.st_mode & 07777;
    if (Attr & faReadOnly) {
        // Write permission goes for owner, group and others alike: 0644 becomes 0444. The way back
        // depends on the umask; with 022, 0444 becomes 0644. A file its owner can already write
        // keeps its mode.
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    } else if ((mode & S_IWUSR) == 0) {
        // Give back the write permissions the process would give a new file.
        mode |= fw::sys::ModeLessUmask(S_IWUSR | S_IWGRP | S_IWOTH);
    }
    return ::chmod(path.c_str(), mode) == 0 ? 0 : errno;
}

// ---- stamps and space ------------------------------------------------------------

int FileAge(const AnsiString& FileName) {
    // A folder gives -1 as well, even though it has a modification time.
    const fw::sys::FileInfo info = fw::sys::Inspect(SystemName(FileName));
    return info.exists && !info.directory ? StampOf(info.modified) : -1;
}

int FileGetDate(int Handle) {
    struct stat st {};
    return ::fstat(Handle, &st) == 0 ? StampOf(st.st_mtime) : -1;
}

int FileSetDate(int Handle, int Age) {
    std::time_t t = 0;
    if (!TimeOfStamp(Age, t)) return EINVAL;
    struct timespec times[2];
    times[0].tv_sec = t;
    times[0].tv_nsec = 0;
    // futimens takes the access time first and the modification time second; both are set to the
    // stamp.
    times[1] = times[0];
    return ::futimens(Handle, times) == 0 ? 0 : errno;
}

int FileSetDate(const AnsiString& FileName, int Age) {
    std::time_t t = 0;
    if (!TimeOfStamp(Age, t)) return EINVAL;
    return fw::sys::SetModificationTime(SystemName(FileName), t) ? 0 : errno;
}

namespace {

// The folder that stands for a drive, empty when none does.
std::string DriveFolder(unsigned char drive) {
    if (drive == 0) return ".";
    if (drive == 3) return "/";
    return {};
}

}  // namespace

std::int64_t DiskFree(unsigned char Drive) {
    std::int64_t freeBytes = -1, total = -1;
    const std::string folder = DriveFolder(Drive);
    return !folder.empty() && fw::sys::DiskSpace(folder, freeBytes, total) ? freeBytes : -1;
}

std::int64_t DiskSize(unsigned char Drive) {
    std::int64_t freeBytes = -1, total = -1;
    const std::string folder = DriveFolder(Drive);
    return !folder.empty() && fw::sys::DiskSpace(folder, freeBytes, total) ? total : -1;
}

// ---- searching a folder ----------------------------------------------------------

int FindFirst(const AnsiString& Path, int Attr, TSearchRec& F) {
    // Lets go of a search still held by a reused record, so after an error FindNext gives 18
    // instead of going on with the old one.
    FindClose(F);
    auto search = std::make_shared<Search>();
    const AnsiString folder = ExtractFilePath(Path);
    search->mask = ExtractFileName(Path);
    search->folder = folder.IsEmpty() ? std::string(".") : SystemName(folder);
    if (!fw::sys::ListDirectory(search->folder, search->names)) return 3;
    // Searches of a folder other than the root see "." and ".." first, as folders.
    if (search->folder != "/") search->names.insert(search->names.begin(), {".", ".."});
    // Collects the special kinds the caller did not ask for. With Attr = faDirectory (0x10) the
    // result is 0x0E: folders are found, hidden and system entries are not. FindNext reads it from
    // F, so it must stay unchanged during the search.
    F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    // The handle is stored only after a first hit; otherwise the search is freed on return.
    if (!NextEntry(*search, F)) return 2;
    F.FindHandle = search;
    return 0;
}

int FindNext(TSearchRec& F) {
    // FindFirst is what puts a Search behind this untyped pointer, so the cast holds only for
    // handles it has set. An empty handle gives 18.
    auto* search = static_cast<Search*>(F.FindHandle.get());
    return search != nullptr && NextEntry(*search, F) ? 0 : 18;
}

// The shared pointer remembers how to destroy the Search although its type is void. Copies of a
// record share one Search, which lives until the last of them lets go.
void FindClose(TSearchRec& F) { F.FindHandle.reset(); }
