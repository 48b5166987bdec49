// The suite's file functions over the runtime's file routines.
#include "numerics/FileSysFunctions.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Directories.h"
#include "platform/kernel/Disks.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SysUtils.h"
#include "platform/runtime/SystemText.h"
#include "numerics/StringFunctions.h"

extern char** environ;

namespace {

// Shared by single and tree copies. FileCopyFeedBk clears it on entry, so CopyLevel has to test it
// before it starts the next file.
bool abortFlag = false;

// The state of the running tree copy.
struct TreeCopy {
    // The state is global, so one tree copy can run at a time; a second one started from the
    // feedback would overwrite it.
    TTreeCopyFeedBack feedback;
    AnsiString currentName;
    int fileCount = 0;
    // Kept from the last progress call, so that CopyLevel can repeat the figures once the file is
    // finished.
    std::int64_t lastCopied = 0, lastTotal = 0;
    bool copyAttributes = false;
    std::string targetRoot;  // system name of the target folder
    int failures = 0;
} tree;

std::string Sys(const AnsiString& name) { return fw::SystemFileName(name); }

AnsiString Join(const AnsiString& dir, const AnsiString& name) {
    // An empty folder must not gain a delimiter, which would turn a relative name into one at the
    // root.
    return dir.IsEmpty() ? name : IncludeTrailingPathDelimiter(dir) + name;
}

bool IsDotEntry(const AnsiString& name) { return name == "." || name == ".."; }

// The entries of a folder fitting a pattern (FindFirst with every attribute).
std::vector<TSearchRec> Entries(const AnsiString& pattern, int attr) {
    // The search is finished and closed before the caller sees a result, so callers can create,
    // rename or delete entries while they walk the list.
    std::vector<TSearchRec> out;
    TSearchRec f;
    for (int r = FindFirst(pattern, attr, f); r == 0; r = FindNext(f)) out.push_back(f);
    FindClose(f);
    return out;
}

// A read error of the source or an abort ends the copy writer.
struct CopyStopped {
    // The fc... code that FileCopyFeedBk returns once the exception has left SaveFileSafely.
    int code;
};

// The lines of a text file (LF or CR LF ends); EInOutError when it cannot be read.
std::vector<std::string> ReadLines(const AnsiString& FileName) {
    TMemoryStream m;
    try {
        m.LoadFromFile(FileName);
    } catch (const Exception& e) {
        // Callers get one exception type, with code 2, whatever the stream raised.
        throw EInOutError(e.Message, 2);
    }
    const std::string text(static_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line end opens no further line: "a\nb" and "a\nb\n" both give two lines, and an
    // empty file gives none. Empty lines in between are kept.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void AppendText(const AnsiString& FileName, const std::string& text) {
    std::unique_ptr<TFileStream> f;
    try {
        f = std::make_unique<TFileStream>(FileName, fmOpenWrite);
        // An opened file starts at position 0, so without this step the text would overwrite the
        // beginning.
        f->Seek(0, soFromEnd);
    } catch (const EFOpenError&) {
        f = std::make_unique<TFileStream>(FileName, fmCreate);
    }
    f->WriteBuffer(text.data(), static_cast<int>(text.size()));
}

}  // namespace

// ---- copying -------------------------------------------------------------------------

void AbortAnyFileCopying() { abortFlag = true; }

// A source that is not a regular file raises EInOutError; later failures of the copy itself come
// back as fc... codes. Dest may name an existing folder, and the copy then keeps the source's file
// name.
int FileCopyFeedBk(const AnsiString& Source, const AnsiString& Dest, bool CopyAttributes,
                   const TFileCopyFeedBack& Feedback) {
    abortFlag = false;
    AnsiString dest = Dest;
    if (DirectoryExists(dest)) dest = Join(dest, ExtractFileName(Source));
    const fw::sys::FileInfo info = fw::sys::Inspect(Sys(Source));
    if (!info.regular) throw EInOutError(AnsiString("Cannot open the file \"") + Source + "\"", 2);
    const std::int64_t total = info.size;
    if (Feedback) Feedback(0, total);
    if (fw::sys::SameFile(Sys(Source), Sys(dest))) {  // creating the target would empty the source
        if (Feedback) Feedback(0, total);
        return fcSameFile;
    }
    std::unique_ptr<TFileStream> source;
    try {
        source = std::make_unique<TFileStream>(Source, fmOpenRead | fmShareDenyWrite);
    } catch (const Exception&) {
        return fcSourceError;
    }
    int result = fcOk;
    std::int64_t copied = 0;
    try {
        SaveFileSafely(dest, [&](TStream& out) {
            std::vector<char> buffer(8192);
            // The feedback gets the count before the current block: a file of 20000 bytes reports
            // 0, 8192 and 16384, and the closing call below reports 20000. A block shorter than
            // the buffer marks the end; a file of exactly 8192 bytes needs a second read that
            // returns 0.
            for (;;) {
                const ssize_t n = ::read(source->Handle(), buffer.data(), buffer.size());
                if (n < 0) throw CopyStopped{fcReadError};
                if (Feedback) Feedback(copied, total);
                if (n > 0) {
                    out.WriteBuffer(buffer.data(), static_cast<int>(n));
                    copied += n;
                }
                if (n < static_cast<ssize_t>(buffer.size())) break;
                // Tested after full blocks only, so an abort during the last short block still
                // lets this file finish. The flag stays set and then stops a tree copy at its next
                // entry.
                if (abortFlag) throw CopyStopped{fcAborted};
            }
        });
    } catch (const CopyStopped& stop) {
        result = stop.code;
    } catch (const EFCreateError&) {
        // EFCreateError must be caught before Exception, its base, or a target that cannot be
        // created would be reported as a write error.
        result = fcTargetError;
    } catch (const Exception&) {
        result = fcWriteError;
    }
    if (result == fcOk) {
        // Done after SaveFileSafely has returned, since writing would change the date again. The
        // read-only attribute is not carried over even when attributes are copied.
        FileSetDate(dest, FileAge(Source));
        if (CopyAttributes) FileSetAttr(dest, FileGetAttr(Source) & ~faReadOnly);
    }
    if (Feedback) Feedback(copied, total);
    return result;
}

namespace {

void CopyLevel(const AnsiString& source, const AnsiString& target) {
    // Creating the folder before looking at its entries means that empty folders are copied too.
    ForceDirectories(target);
    for (const TSearchRec& e : Entries(Join(source, "*.*"), faAnyFile)) {
        // After an abort each level returns here in turn, so the whole recursion unwinds without
        // starting another file.
        if (abortFlag) return;
        if (IsDotEntry(e.Name)) continue;
        const AnsiString from = Join(source, e.Name);
        if ((e.Attr & faDirectory) != 0) {
            // A linked folder may lead anywhere, also back up the tree; the target
            // folder inside the source is the copy itself.
            if (fw::sys::IsSymbolicLink(Sys(from)) || fw::sys::SameFile(Sys(from), tree.targetRoot)) continue;
            CopyLevel(from, Join(target, e.Name));
            continue;
        }
        tree.currentName = Join(target, e.Name);
        // Counts attempts: a file that fails to copy still has its number.
        ++tree.fileCount;
        int result;
        try {
            result = FileCopyFeedBk(from, tree.currentName, tree.copyAttributes,
                                    [](std::int64_t copied, std::int64_t total) {
                                        tree.lastCopied = copied;
                                        tree.lastTotal = total;
                                        if (tree.feedback) tree.feedback(copied, total, tree.currentName, tree.fileCount);
                                    });
        } catch (const Exception&) {
            // An exception is turned into a result so that one unreadable file does not end the
            // copy of the rest.
            result = fcSourceError;
        }
        // An aborted file is not a failure, so CopyFileTree can return 0 after an abort.
        if (result != fcOk && result != fcAborted) ++tree.failures;
        if (tree.feedback) tree.feedback(tree.lastCopied, tree.lastTotal, tree.currentName, tree.fileCount);
    }
}

}  // namespace

// Returns the number of files that failed. It is also 0 when source and target are the same
// folder, where nothing is copied, and 1 when the target folder cannot be created.
int CopyFileTree(const AnsiString& Source, const AnsiString& Dest, bool CopyAttributes,
                 const TTreeCopyFeedBack& Feedback) {
    tree = TreeCopy{};
    tree.feedback = Feedback;
    tree.copyAttributes = CopyAttributes;
    abortFlag = false;
    const AnsiString source = ExcludeTrailingPathDelimiter(Source);
    const AnsiString target = ExcludeTrailingPathDelimiter(Dest);
    if (source.AnsiCompareIC(target) == 0 || fw::sys::SameFile(Sys(source), Sys(target))) return 0;
    if (!ForceDirectories(target)) return 1;
    // Must be set before CopyLevel runs, which compares each subfolder with it. Copying /a to /a/b
    // would otherwise descend into b and copy the copy.
    tree.targetRoot = Sys(target);
    CopyLevel(source, target);
    return tree.failures;
}

// ---- deleting ------------------------------------------------------------------------

AnsiString DelDirTree(const AnsiString& Dir) {
    // An empty result means success; otherwise it is the path that could not be removed. The first
    // failure ends the work, and what was deleted before it stays deleted.
    if (Dir.IsEmpty()) return "";
    // The delimiter has to go first, because a link name with one at its end is resolved to the
    // folder it points to.
    const std::string linkName = Sys(ExcludeTrailingPathDelimiter(Dir));
    if (fw::sys::IsSymbolicLink(linkName))  // a linked folder: the link goes, its target stays
        return fw::sys::RemoveFile(linkName, false) == 0 ? AnsiString() : Dir;
    const AnsiString dir = IncludeTrailingPathDelimiter(Dir);
    std::vector<std::string> names;
    fw::sys::ListDirectory(Sys(dir), names);
    for (const std::string& systemName : names) {
        const AnsiString path = dir + fw::ProgramText(systemName, "A name in the folder to delete");
        const std::string sys = Sys(path);
        // The link test comes first, so a link to a folder is removed below and its target is
        // never entered.
        if (!fw::sys::IsSymbolicLink(sys) && fw::sys::DirectoryExists(sys)) {
            const AnsiString failed = DelDirTree(path);
            if (!failed.IsEmpty()) return failed;
            continue;
        }
        // A link goes as a link; a file its owner may not write stays.
        const fw::sys::FileInfo info = fw::sys::Inspect(sys);
        const bool readOnly = !fw::sys::IsSymbolicLink(sys) && info.regular && !info.ownerWritable;
        if (readOnly || fw::sys::RemoveFile(sys, false) != 0) return path;
    }
    // The folder must be empty by now; if it is not, RemoveDir fails and the folder itself is
    // reported.
    return RemoveDir(ExcludeTrailingPathDelimiter(dir)) ? AnsiString() : dir;
}

namespace {

// The files a deletion by mask selects (names beginning with '.' and folders left out).
std::vector<AnsiString> FilesOfMask(const AnsiString& Mask) {
    std::vector<AnsiString> out;
    const AnsiString dir = ExtractFilePath(Mask);
    for (const TSearchRec& e : Entries(Mask, faAnyFile)) {
        // Strings are indexed from 1, and the test for an empty name must come before e.Name[1].
        if (e.Name.IsEmpty() || e.Name[1] == '.' || (e.Attr & (faDirectory | faVolumeID)) != 0) continue;
        out.push_back(dir + e.Name);
    }
    return out;
}

}  // namespace

// Returns how many files were removed. One that cannot be removed is left out of the count and
// does not stop the others.
int DeleteFiles(const AnsiString& Mask) {
    int count = 0;
    for (const AnsiString& f : FilesOfMask(Mask))
        if (fw::sys::RemoveFile(Sys(f), false) == 0) ++count;
    return count;
}

int MoveToRecycleBin(const AnsiString& Mask) {
    int count = 0;
    for (const AnsiString& f : FilesOfMask(ExpandFileName(Mask)))
        if (fw::sys::RemoveFile(Sys(f), true) == 0) ++count;
    return count;
}

// ---- queries --------------------------------------------------------------------------

std::int64_t GetFileSize(const AnsiString& FileName) {
    const std::vector<TSearchRec> found = Entries(ExpandFileName(FileName), faAnyFile);
    // -1 means nothing was found, which keeps it apart from an empty file with size 0. For a mask
    // the first match counts.
    return found.empty() ? -1 : found.front().Size;
}

bool DirExists(const AnsiString& Dir) {
    if (Dir.IsEmpty()) return false;
    const int attr = FileGetAttr(Dir);
    // The sign is tested first because a negative error value such as -1 has the directory bit set
    // as well.
    return attr >= 0 && (attr & faDirectory) != 0;
}

bool DirEmpty(const AnsiString& Dir) {
    std::vector<std::string> names;
    // A folder that cannot be listed counts as empty too, so true does not prove that it exists.
    return !fw::sys::ListDirectory(Sys(Dir), names) || names.empty();
}

// Finds out by creating a probe file, so a missing folder also counts as read-only. The stream
// lives inside the try block and is closed before the probe is deleted.
bool DirIsReadOnly(const AnsiString& Dir) {
    const AnsiString probe = Join(Dir, "$%$LO%$.$$$");
    try {
        TFileStream f(probe, fmCreate);
    } catch (const Exception&) {
        return true;
    }
    DeleteFile(probe);
    return false;
}

namespace {

// Drives count from 0 for A, as in ExtractDrive, so C is 2.
constexpr unsigned char kDriveC = 2;

// The folder that stands for a drive letter, empty for a letter without one.
AnsiString DriveRootFolder(unsigned char Drive) { return Drive == kDriveC ? AnsiString("/") : AnsiString(); }

}  // namespace

int GetDiskDriveType(unsigned char Drive) {
    if (Drive > 25) return 0;
    const AnsiString root = DriveRootFolder(Drive);
    return root.IsEmpty() ? static_cast<int>(DRIVE_NO_ROOT_DIR) : static_cast<int>(GetDriveTypeA(root.c_str()));
}

bool DiskIsReadOnly(unsigned char Drive) {
    const AnsiString root = DriveRootFolder(Drive);
    return root.IsEmpty() || DirIsReadOnly(root);
}

long double DiskFreeExtended(unsigned char Drive) {
    if (Drive > 25) return -1;
    // DiskFree counts drives from 1, so C goes in as 3 instead of 2.
    return static_cast<long double>(DiskFree(static_cast<unsigned char>(Drive + 1)));
}

bool IsRootDir(const AnsiString& Path) {
    const AnsiString p = AnsiString(zel::LowerAscii(Path.str())).Trim();
    // Besides "/", a text of exactly three characters such as "c:\" passes; "c:" without the
    // backslash does not.
    return p == "/" || (p.Length() < 4 && p.Length() >= 3 && p.SubString(2, 2) == ":\\");
}

bool IsDOS83Path(const AnsiString& Path) {
    // Letters and digits are accepted as well. A blank, "+" or "/" makes the result false.
    static const std::string allowed = "!#$%&'()-.:@\\^_`{}~";
    for (const char c : Path.str()) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        allowed.find(c) != std::string::npos;
        if (!ok) return false;
    }
    std::string rest = Path.str();
    while (!rest.empty()) {
        std::size_t end = rest.find('\\');
        if (end == std::string::npos) end = rest.find('.');
        if (end == std::string::npos) end = rest.size();
        if (end > 8) return false;
        // The separator must go with its piece. If it stayed, the next search would find it at
        // position 0 and the loop would never end.
        rest.erase(0, end == rest.size() ? end : end + 1);
    }
    return true;
}

AnsiString GetTempDir() {
    const char* dir = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty is treated as unset, since it would otherwise turn into the
    // root folder.
    return IncludeTrailingPathDelimiter(fw::ProgramText(dir && *dir ? dir : "/tmp", "The temporary folder"));
}

AnsiString GetWindowsDir() { return kernel::WindowsFolder(); }
AnsiString GetSystemDir() { return kernel::SystemFolder(); }

AnsiString GetEnviroVar(const AnsiString& Name) {
    AnsiString result;
    const int n = Name.Length();
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        AnsiString entry;
        // The length is tested before entry[n + 1] is read. For Name "HOME" and the entry
        // "HOME=/root", n is 4, the "=" stands at 5 and the value is the 5 characters from
        // position 6.
        if (!fw::FromSystemText(*e, entry) || entry.Length() <= n || entry[n + 1] != '=') continue;
        // Names are compared without regard to case and the loop runs on, so the last matching
        // entry wins.
        if (entry.SubString(1, n).AnsiCompareIC(Name) == 0) result = entry.SubString(n + 2, entry.Length() - n - 1);
    }
    return result;
}

namespace {

void ScanLevel(const AnsiString& dir, const AnsiString& namePart, bool recurse, TStrings* list,
               const TScanFilesFeedback& feedback, int& count) {
    // Called once per folder, before its files are added, with the number found so far.
    if (feedback) feedback(dir, count);
    for (const TSearchRec& e : Entries(dir + namePart, faAnyFile)) {
        if ((e.Attr & faDirectory) != 0) continue;
        list->Add(dir + e.Name);
        ++count;
    }
    if (!recurse) return;
    // A second search with its own pattern: a mask such as "*.txt" would not find the subfolders.
    // Linked folders are left out, since a link back up the tree would make the recursion endless.
    for (const TSearchRec& e : Entries(dir + "*.*", faDirectory | faHidden)) {
        const AnsiString sub = dir + e.Name;
        if ((e.Attr & faDirectory) == 0 || IsDotEntry(e.Name) || fw::sys::IsSymbolicLink(Sys(sub))) continue;
        ScanLevel(IncludeTrailingPathDelimiter(sub), namePart, recurse, list, feedback, count);
    }
}

}  // namespace

// Adds to what List already holds; it is not cleared first.
void ScanFilesToStrList(const AnsiString& Mask, bool Recurse, TStrings* List, const TScanFilesFeedback& Feedback) {
    if (List == nullptr) return;
    int count = 0;
    ScanLevel(ExtractFilePath(Mask), ExtractFileName(Mask), Recurse, List, Feedback, count);
}

namespace {

// Looks through the files of a folder before its subfolders, then goes depth first and stops at
// the first match. An empty result means none was found.
AnsiString DetectIn(const AnsiString& dir, const AnsiString& name) {
    for (const TSearchRec& e : Entries(dir + name, faAnyFile))
        if ((e.Attr & faDirectory) == 0) return dir + e.Name;
    for (const TSearchRec& e : Entries(dir + "*.*", faDirectory | faHidden)) {
        const AnsiString sub = dir + e.Name;
        if ((e.Attr & faDirectory) == 0 || IsDotEntry(e.Name) || fw::sys::IsSymbolicLink(Sys(sub))) continue;
        const AnsiString found = DetectIn(IncludeTrailingPathDelimiter(sub), name);
        if (!found.IsEmpty()) return found;
    }
    return AnsiString();
}

}  // namespace

AnsiString FileDetect(const AnsiString& FileName) {
    return DetectIn(ExtractFilePath(FileName), ExtractFileName(FileName));
}

// Renames folders that fit the mask as well as files. The first rename that fails raises
// EInOutError, and those done before it stay.
void SetAllFilenameCase(const AnsiString& Mask, bool Upper) {
    const AnsiString dir = ExtractFilePath(Mask);
    const AnsiString namePart = ExtractFileName(Mask);
    for (const TSearchRec& e : Entries(Mask, faAnyFile)) {
        if (IsDotEntry(e.Name)) continue;
        const AnsiString name = Upper ? e.Name.UpperCase() : e.Name.LowerCase();
        if (name == e.Name) continue;
        if (!RenameFile(dir + e.Name, dir + name))
            throw EInOutError(AnsiString("Cannot rename \"") + dir + e.Name + "\" to \"" + name + "\"", 5);
    }
    // This search must follow the renaming, so that it returns the new folder names; the old ones
    // might no longer exist.
    for (const TSearchRec& e : Entries(dir + "*.*", faDirectory | faHidden)) {
        const AnsiString sub = dir + e.Name;
        if ((e.Attr & faDirectory) == 0 || IsDotEntry(e.Name) || fw::sys::IsSymbolicLink(Sys(sub))) continue;
        SetAllFilenameCase(IncludeTrailingPathDelimiter(sub) + namePart, Upper);
    }
}

AnsiString DOSToWinPath(const AnsiString& Path) { return ExpandFileName(Path); }

// ---- names -------------------------------------------------------------------------------

AnsiString StripExtension(const AnsiString& FileName) {
    const AnsiString name = ExtractFileName(FileName);
    const int dot = name.Pos(".");
    // Cuts at the first dot of the name, so "dir/a.b.c" gives "dir/a". Dots in the folder part do
    // not count.
    return ExtractFilePath(FileName) + (dot > 0 ? name.SubString(1, dot - 1) : name);
}

AnsiString StripPath(const AnsiString& FileName) { return ExtractFileName(FileName); }

int ExtractDrive(const AnsiString& Path) {
    // The length test guards Path[2]. -1 means no drive was given; "c:\x" gives 2.
    if (Path.Length() < 2 || Path[2] != ':') return -1;
    const char c = Path[1] >= 'a' && Path[1] <= 'z' ? static_cast<char>(Path[1] - 32) : Path[1];
    return c >= 'A' && c <= 'Z' ? c - 'A' : 0;
}

AnsiString EnsureDefaultFileExt(const AnsiString& FileName, const AnsiString& Ext) {
    if (Ext.IsEmpty() || !ExtractFileExt(FileName).IsEmpty()) return FileName;
    // Ext may come with or without its dot: "asc" and ".asc" both turn "table" into "table.asc".
    return Ext[1] == '.' ? FileName + Ext : FileName + "." + Ext;
}

AnsiString InventPassword(int Len) {
    static const char vowels[] = "aeiouy";
    static const char consonants[] = "bcdfghjklmnpqrstvwxz";
    // The length is held within 4 to 14. An odd length starts with an extra vowel, and the last
    // two places are kept for the digits, hence one pair fewer in the loop.
    const int n = Len < 4 ? 4 : Len > 14 ? 14 : Len;
    AnsiString s;
    if (n % 2 == 1) s += vowels[Random(6)];
    for (int i = 0; i < n / 2 - 1; ++i) {
        s += consonants[Random(20)];
        s += vowels[Random(6)];
    }
    const int number = Random(100);
    const AnsiString digits = AnsiString::Format("%02d", number);
    // With n = 9 there are 7 letters, so the digits go in before the seventh; with n = 8 there are
    // 6 and they go at the end. Both give exactly n characters.
    if (s.Length() >= 7)
        s.Insert(digits, 7);
    else
        s += digits;
    return s;
}

// ---- text files ------------------------------------------------------------------------------

void AppendToTextFile(const AnsiString& FileName, const AnsiString& Line) { AppendText(FileName, Line.str() + "\r\n"); }

// The lines are joined first and written in one go. A null or empty List adds nothing, but the
// file is still opened, or created if missing.
void AppendToTextFile(const AnsiString& FileName, TStrings* List) {
    std::string text;
    for (int i = 0; List != nullptr && i < List->Count(); ++i) text += List->Strings(i).str() + "\r\n";
    AppendText(FileName, text);
}

int CountLinesInTextFile(const AnsiString& FileName) { return static_cast<int>(ReadLines(FileName).size()); }

// Counts from the start wherever F stands, and leaves it at the start; the caller's position is
// lost.
int CountLinesInTextFile(std::FILE* F) {
    constexpr int kReadError = 100;
    auto rewindOrFail = [F] {
        if (F == nullptr || std::fseek(F, 0, SEEK_SET) != 0) throw EInOutError("The text file cannot be rewound", kReadError);
    };
    rewindOrFail();
    // Starting last as a line end gives 0 for an empty file, while "a\nb" gives 2 because its open
    // last line is counted after the loop.
    int lines = 0, c = 0, last = '\n';
    while ((c = std::fgetc(F)) != EOF) {
        if (c == '\n') ++lines;
        last = c;
    }
    // fgetc returns EOF for an error as well as at the end, so the two are told apart here.
    if (std::ferror(F)) throw EInOutError("The text file cannot be read", kReadError);
    if (last != '\n') ++lines;
    rewindOrFail();
    return lines;
}

// MaxChars limits where a match may start, counted over the lines without their line ends. With
// lines "abc" and "xdef" and Text "de", the match starts at character 5: true for MaxChars 5,
// false for 4. A text that runs across a line end is not found.
bool DetectStringInFile(const AnsiString& FileName, const AnsiString& Text, bool IgnoreCase, int MaxChars) {
    const std::string text = IgnoreCase ? zel::LowerAscii(Text.str()) : Text.str();
    std::int64_t counted = 0;
    for (const std::string& raw : ReadLines(FileName)) {
        if (counted >= MaxChars) break;
        const std::string line = IgnoreCase ? zel::LowerAscii(raw) : raw;
        const std::size_t at = line.find(text);
        if (at == std::string::npos) {
            counted += static_cast<std::int64_t>(line.size());
            continue;
        }
        counted += static_cast<std::int64_t>(at) + 1;
        // The first match decides, because a later one would start even further from the
        // beginning.
        return counted <= MaxChars;
    }
    return false;
}
