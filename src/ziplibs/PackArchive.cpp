/*
 * Adds files or a memory block to a zip archive, deletes entries from one, or compresses one
 * buffer into another. For an archive, the old file is locked and its directory read, then a
 * temporary is filled: entries that stay are copied byte for byte, candidates are encoded. The
 * central directory is written last, from the list gathered while writing, and the temporary then
 * replaces the archive. Candidates refer to old entries by index, so both lists can be filtered or
 * reordered on one side only: candidates may be dropped or moved, the old entries may not. Most
 * steps report their own failure and return false.
 */
#include "ziplibs/PackArchive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Cp1252.h"
#include "ziplibs/ArchiveReader.h"
#include "ziplibs/CallbackChannel.h"
#include "ziplibs/EntryCodec.h"
#include "ziplibs/FileOps.h"
#include "ziplibs/LibraryEntry.h"
#include "ziplibs/TextRules.h"
#include "ziplibs/ZipFormat.h"

namespace ziplib {

using namespace zipabi;
using namespace zipfmt;
namespace fs = std::filesystem;

namespace {

// One file (or memory block) to be written as an entry.
struct Candidate {
    std::string diskPath;          // empty for the memory block or a directory entry
    std::string name;              // entry name, '/' separators
    // Compared as a plain number by the date rules and for newestTime_: the packed form has the
    // year in its highest bits and the seconds in its lowest, so a larger value is a later time.
    std::uint32_t dosTime = 0;
    // The size when the file was found. It serves the totals, the progress report and the choice
    // to store an empty file; the sizes written into the headers come from the encoder's result.
    std::uint64_t size = 0;
    std::uint32_t externalAttributes = 0;
    bool isDirectory = false;
    bool encrypt = false;
    std::string password;
    // The entry of the old archive it replaces (an index), or kNoEntry.
    std::size_t replaces = kNoEntry;
    // The largest size_t value, which no index into the old entries can reach.
    static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
};

// An entry of the archive being written, for its central directory.
struct WrittenEntry {
    // Its name, extra and comment lengths and its local header offset are not final here:
    // FinishArchive sets them from the strings and the offset below, in a copy.
    CentralHeader header;
    std::string name, extra, comment;
    std::uint64_t offset = 0;  // of its local header, in full
};

// Applied to names and patterns that come from the caller. Names read from a folder on disk do not
// pass through here, so a backslash that is part of such a name stays.
std::string Slashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The Unix mode goes in the high 16 bits and the DOS attributes in the low ones, where 0x10 is
// directory, 0x20 archive and 0x01 read-only. A regular file of mode 0644 is 0100644, or 0x81A4,
// and gives 0x81A40020; with mode 0444 it gives 0x81240021, since the owner may not write.
std::uint32_t UnixAttributes(mode_t mode, bool directory) {
    std::uint32_t dos = directory ? 0x10 : 0x20;
    if (!(mode & S_IWUSR)) dos |= 0x01;
    return (static_cast<std::uint32_t>(mode & 0xFFFF) << 16) | dos;
}

// Name of an entry: relative, normalised, '/' separators, no "." or ".." parts.
std::string EntryNameFrom(const std::string& path) {
    // Empty parts vanish along with the dots, so a leading, doubled or trailing slash leaves no
    // trace: "/a/./b//../c/" gives "a/b/c". The ".." is dropped and not resolved, so "b" stays.
    // Folder names lose their final slash here, and the callers that make directory entries put it
    // back.
    std::string result;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != "." && part != "..") {
            if (!result.empty()) result += '/';
            result += part;
        }
        start = end + 1;
    }
    return result;
}

// An entry name in well-formed UTF-8: a disk name that is not (bytes of some 8-bit
// code page) is taken as Windows-1252.
std::string Utf8EntryName(std::string name) {
    return IsWellFormedUtf8(name) ? name : Cp1252ToUtf8(name);
}

// The directory entry of a folder (name ends in '/').
Candidate FolderCandidate(const std::string& name, std::uint32_t dosTime, mode_t mode) {
    Candidate d;
    d.name = name;
    d.isDirectory = true;
    d.dosTime = dosTime;
    d.externalAttributes = UnixAttributes(mode, true);
    return d;
}

bool IsHidden(const std::string& fileName) { return !fileName.empty() && fileName[0] == '.'; }

// The work of one add operation.
class Packer {
public:
    // Keeps references only, so the parameters and the channel must outlive the packer. The
    // collected lists are not reset between calls: one packer serves one operation.
    Packer(ZipParams& p, CallbackChannel& ch) : p_(p), ch_(ch) {}

    int Add();
    int Delete();
    int BufferToBuffer();

private:
    bool BeginWriting();
    bool OpenOldArchive(bool mustExist);
    void CollectFiles();
    void ExpandSpec(const ZipFileSpecEntry& spec);
    void AddFound(const std::string& diskPath, const std::string& nameDir, const std::string& fileName,
                  const ZipFileSpecEntry& spec, const struct stat& st);
    void AddFolder(const std::string& diskDir, const std::string& nameDir);
    void Walk(const std::string& diskDir, const std::string& nameDir, const std::string& pattern,
              bool recurse, const ZipFileSpecEntry& spec);
    void CollectMemoryBlock();
    void AddDirectoryEntries();
    void DropExcluded(std::vector<Candidate>& list, std::size_t first) const;
    void ApplyDateAndUpdateRules();
    void ResolvePasswords();
    void MatchOldEntries(std::vector<Candidate>& list);
    bool TakeName(const std::string& name, const std::string& source, bool renamed);
    bool StoreBySuffix(const std::string& name) const;

    std::string TemporaryStem() const;
    void RemoveDeadTemporaries() const;
    bool BeginTemporary();
    bool CopyFront();
    bool CopyOldEntry(const ArchiveEntry& entry);
    bool WriteCandidate(const Candidate& c, const ArchiveEntry* replaced);
    bool FinishArchive(const std::string& comment);
    bool Fail(int errorClass, const std::string& text, int systemError = 0);
    std::string ShownName(const ArchiveEntry& e) const;

    ZipParams& p_;
    CallbackChannel& ch_;
    std::string archive_;   // as given (and named in messages)
    std::string file_;      // the file it is, a link followed: the one rewritten
    fw::sys::FileWriterLock lock_;  // held from the read of the archive to its replacement
    FileSource oldSource_;
    ArchiveDirectory old_;
    // Runs parallel to old_.entries, index for index, as oldReplaced_ does.
    std::vector<std::string> oldNames_;  // of its entries, as shown
    std::vector<bool> oldReplaced_;      // per entry: a candidate replaces it
    // Stays false for a missing or empty archive. old_ then has no entries, and the loops over
    // them do nothing.
    bool haveOld_ = false;
    std::vector<Candidate> candidates_;
    // Folders the search went through, each as a directory entry: an empty one
    // has no file whose name would bring it in.
    std::vector<Candidate> folders_;
    ArchiveWriter out_;
    std::vector<WrittenEntry> written_;
    struct TakenName {
        std::string source;  // the file or entry that has the name
        bool renamed = false;
    };
    // The key is the exact name, so "a.txt" and "A.txt" are two names here, although
    // MatchOldEntries may pair them.
    std::map<std::string, TakenName> takenNames_;  // by the entries of the new archive
    bool askNoMorePasswords_ = false;
    // Covers the candidates written in this operation, not the entries copied from the old
    // archive.
    std::uint32_t newestTime_ = 0;
    dev_t archiveDevice_ = 0;  // the archive never packs itself
    dev_t lockDevice_ = 0;
    ino_t lockInode_ = 0;
    ino_t archiveInode_ = 0;
};

// Returns false whatever it is given, so that a caller can report and give up in one return
// statement. The functions that return a count follow the call with ", 0".
bool Packer::Fail(int errorClass, const std::string& text, int systemError) {
    ch_.Message(errorClass, text, systemError);
    return false;
}

// The decoded name serves matching, messages and the check for taken names. CopyOldEntry writes
// the stored bytes of the name, so an entry that stays keeps its own encoding.
std::string Packer::ShownName(const ArchiveEntry& e) const {
    return ziptext::StoredNameToUtf8(e.name, e.header.flags, p_.CodePage, e.header.hostSystem, e.header.specVersion);
}

// Takes the archive for this operation: the file a link leads to is the one rewritten
// (the link stays), under the lock every writer of that file takes, so that no other
// writer replaces the archive between this one's read and its replacement. Another
// writer is waited for a while, then the operation is refused.
bool Packer::BeginWriting() {
    archive_ = ziptext::TextOrEmpty(p_.ArchivePath);
    if (archive_.empty()) return Fail(kErrParams, "no archive name given");
    file_ = fw::sys::FollowLinks(archive_);
    if (file_.empty()) return Fail(kErrOpen, "cannot open archive " + archive_ + ": " + std::strerror(errno), errno);
    // In milliseconds, as the rounding to seconds in the message below shows. Zero or a negative
    // number from the caller means the default.
    const int wait = p_.WriterWait > 0 ? p_.WriterWait : kWriterWait;
    if (lock_.Take(file_, wait, true)) {
        struct stat st {};
        // The lock file may lie in a folder that is about to be packed, so its identity is noted
        // for AddFound to pass over. If fstat fails the inode stays 0, which turns that test off.
        if (fstat(lock_.Descriptor(), &st) == 0) lockDevice_ = st.st_dev, lockInode_ = st.st_ino;
        return true;
    }
    // Kept at once, because building the message can change errno.
    const int error = errno;
    // The wait is rounded up to whole seconds: 1200 ms gives (1200 + 999) / 1000 = 2, and 1000 ms
    // gives 1.
    if (error == EWOULDBLOCK)
        return Fail(kErrWrite, "the archive " + archive_ + " is being written by another process; after waiting " +
                                   std::to_string((wait + 999) / 1000) + " s for it this change was not made",
                    error);
    return Fail(kErrWrite, "cannot lock the archive " + archive_ + " against other writers: " + std::strerror(error),
                error);
}

// With mustExist false, as when adding, a missing or empty archive counts as success and leaves
// haveOld_ false; Delete passes true and gets a refusal for a missing one. Must run before the
// files are collected, since AddFound needs the archive's identity from here.
bool Packer::OpenOldArchive(bool mustExist) {
    struct stat st {};
    if (stat(archive_.c_str(), &st) != 0) {
        if (!mustExist && errno == ENOENT) return true;
        return Fail(kErrOpen, "cannot open archive " + archive_ + ": " + std::strerror(errno), errno);
    }
    if (!S_ISREG(st.st_mode)) return Fail(kErrOpen, archive_ + " is not a file");
    // Noted before the test for an empty file, so that an empty archive inside a packed folder is
    // not packed into itself either.
    archiveDevice_ = st.st_dev;
    archiveInode_ = st.st_ino;
    if (st.st_size == 0 && !mustExist) return true;  // an empty file becomes the new archive
    if (!oldSource_.Open(archive_))
        return Fail(kErrOpen, "cannot open archive " + archive_ + ": " + std::strerror(errno), errno);
    ArchiveError error;
    // Entries are copied into the new archive: one beyond the format's limits would be
    // written wrong, and overlapping ones would each copy the shared data again.
    if (!ReadArchiveDirectory(oldSource_, old_, error) || !EntriesCanBeCopied(oldSource_, old_, error))
        return Fail(error.errorClass, archive_ + ": " + error.text + "; the archive was left as it was");
    haveOld_ = true;
    for (const ArchiveEntry& e : old_.entries) oldNames_.push_back(ShownName(e));
    oldReplaced_.assign(oldNames_.size(), false);
    return true;
}

// Gives each candidate the old entry it replaces: the one of exactly its name, or where
// there is none, one whose name differs in case alone; each entry is replaced once.
void Packer::MatchOldEntries(std::vector<Candidate>& list) {
    // The exact pass runs over the whole list before case is ignored. With an old "README" and the
    // candidates "readme" and "README", the second gets the entry and "readme" is added as new; a
    // single pass would have given the entry to "readme" for coming first.
    for (const bool exactCase : {true, false})
        for (Candidate& c : list)
            for (std::size_t i = 0; c.replaces == Candidate::kNoEntry && i < oldNames_.size(); ++i)
                if (!oldReplaced_[i] && ziptext::SameEntryName(oldNames_[i], c.name, exactCase)) {
                    // The mark outlasts this call. Add matches the files first and
                    // AddDirectoryEntries the folders later, and neither may claim an entry the
                    // other has. The mark also stays when the candidate is dropped afterwards, so
                    // it does not tell which entries will be rewritten.
                    oldReplaced_[i] = true;
                    c.replaces = i;
                }
}

// Records the name of an entry of the new archive. A name given anew while adding
// (renamed) may not be one that another entry has or takes: the archive would hold
// two entries of one name, of which an extraction keeps one. The refusal names the
// file and its new name.
bool Packer::TakeName(const std::string& name, const std::string& source, bool renamed) {
    // try_emplace leaves a name already there as it is, so taker is the first holder of the name.
    // Two entries of one name pass when neither was renamed, which lets an old archive that
    // already holds such a pair be copied.
    const auto [taker, isNew] = takenNames_.try_emplace(name, TakenName{source, renamed});
    if (isNew || !(renamed || taker->second.renamed)) return true;
    // Either side may be the renamed one. A file renamed to "b.txt" can be written before the old
    // "b.txt" is copied; the clash then shows at the old entry, and the message must name the
    // earlier file.
    const std::string& renamedSource = renamed ? source : taker->second.source;
    return Fail(kErrName, renamedSource + " cannot be renamed to " + name +
                              ": another entry of the archive has that name, or takes it");
}

// Drops the files and folders of the list from first on whose name, or the name of
// the file alone, an exclusion pattern chooses (ziptext::ChooseByPattern: an exact
// name first).
void Packer::DropExcluded(std::vector<Candidate>& list, std::size_t first) const {
    if (first >= list.size() || p_.ExcludeCount <= 0 || !p_.ExcludeSpecs) return;
    std::vector<std::string> names, fileNames;
    for (std::size_t i = first; i < list.size(); ++i) {
        std::string name = list[i].name;
        // Lets a pattern such as "build" choose the folder entry "build/", and gives FileNameOf a
        // last part to find.
        if (list[i].isDirectory && !name.empty()) name.pop_back();  // without its '/'
        fileNames.push_back(FileNameOf(name));
        names.push_back(std::move(name));
    }
    std::vector<bool> excluded(names.size(), false);
    for (int i = 0; i < p_.ExcludeCount; ++i) {
        std::string pattern = Slashes(ziptext::TextOrEmpty(p_.ExcludeSpecs[i]));
        if (pattern.empty()) continue;
        // Both calls mark the same flags, so a match on either the full name or the file name is
        // enough. Position i in the three lists is position first + i in the candidate list.
        ziptext::ChooseByPattern(pattern, names, excluded);
        ziptext::ChooseByPattern(pattern, fileNames, excluded);
    }
    // Closes the gaps in place and keeps the order. With first = 2, five items and item 3
    // excluded, item 2 stays, item 4 moves to place 3 and the list shrinks to 4. The test on kept
    // avoids moving an item onto itself.
    std::size_t kept = first;
    for (std::size_t i = first; i < list.size(); ++i)
        if (!excluded[i - first]) {
            if (kept != i) list[kept] = std::move(list[i]);
            ++kept;
        }
    list.resize(kept);
}

void Packer::AddFound(const std::string& diskPath, const std::string& nameDir,
                      const std::string& fileName, const ZipFileSpecEntry& spec,
                      const struct stat& st) {
    // Device and inode are compared, not paths, so the archive is recognised through a link or
    // another spelling of its path as well. Inode 0 means that there was no archive.
    if (archiveInode_ != 0 && st.st_dev == archiveDevice_ && st.st_ino == archiveInode_) return;
    if (lockInode_ != 0 && st.st_dev == lockDevice_ && st.st_ino == lockInode_) return;  // nor its lock
    Candidate c;
    c.diskPath = diskPath;
    // Without folder names, a/x.txt and b/x.txt both become "x.txt", and the duplicate test below
    // keeps the one found first.
    c.name = Utf8EntryName(p_.JunkDirNames ? fileName : EntryNameFrom(JoinPath(nameDir, fileName)));
    if (c.name.empty()) return;
    for (const Candidate& other : candidates_)
        if (other.name == c.name) return;  // named twice: first one wins
    c.dosTime = DosDateTimeFromTime(st.st_mtime);
    c.size = static_cast<std::uint64_t>(st.st_size);
    c.externalAttributes = UnixAttributes(st.st_mode, false);
    c.encrypt = spec.Encrypt != 0;
    c.password = ziptext::TextOrEmpty(spec.Password);
    candidates_.push_back(std::move(c));
}

// Only notes the folder; AddDirectoryEntries decides later whether it gets an entry. The starting
// folder of a pattern without a path has an empty name and is left out.
void Packer::AddFolder(const std::string& diskDir, const std::string& nameDir) {
    const std::string name = Utf8EntryName(EntryNameFrom(nameDir));
    struct stat st {};
    if (name.empty() || stat(diskDir.c_str(), &st) != 0) return;
    folders_.push_back(FolderCandidate(name + "/", DosDateTimeFromTime(st.st_mtime), st.st_mode));
}

void Packer::Walk(const std::string& diskDir, const std::string& nameDir, const std::string& pattern,
                  bool recurse, const ZipFileSpecEntry& spec) {
    if (recurse) AddFolder(diskDir, nameDir);
    std::error_code ec;
    std::vector<std::string> files, dirs;
    for (fs::directory_iterator it(diskDir.empty() ? "." : diskDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string fileName = it->path().filename().string();
        // Applies to folders too, so nothing below a hidden one is found. A hidden file or folder
        // named outright in a specification does not pass this test, because ExpandSpec takes it
        // directly.
        if (IsHidden(fileName) && !p_.HiddenFiles) continue;
        std::error_code typeError;
        // Follows links, so a link to a file is packed as that file. A link to a folder is not
        // entered, which keeps a link to a parent folder from sending the search round in circles.
        if (it->is_regular_file(typeError)) {
            if (ziptext::MatchWildcard(pattern, fileName)) files.push_back(fileName);
        } else if (recurse && it->is_directory(typeError) && !it->is_symlink(typeError)) {
            dirs.push_back(fileName);
        }
    }
    // The system returns names in no fixed order; sorting makes the order of the entries
    // repeatable.
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    for (const std::string& f : files) {
        std::string path = JoinPath(diskDir, f);
        // AddFound needs the size, time and mode of the file a link leads to. A file that has gone
        // since the folder was read is passed over.
        struct stat st {};
        if (stat(path.c_str(), &st) == 0) AddFound(path, nameDir, f, spec, st);
    }
    for (const std::string& d : dirs)
        Walk(JoinPath(diskDir, d), JoinPath(nameDir, d), pattern, recurse, spec);
}

void Packer::ExpandSpec(const ZipFileSpecEntry& spec) {
    std::string text = Slashes(ziptext::TextOrEmpty(spec.FileSpec));
    if (text.empty()) return;
    std::string root = Slashes(ziptext::TextOrEmpty(spec.RootDir));
    bool absolute = text[0] == '/';
    std::string diskPath = absolute || root.empty() ? text : JoinPath(root, text);
    std::string nameDir = absolute ? text.substr(1) : text;  // names keep the file pattern's relative path
    // The lists already hold what earlier specifications found. These counts limit the exclusion
    // and the check for an empty result to what this one adds.
    const std::size_t before = candidates_.size(), foldersBefore = folders_.size();
    bool recurse = spec.Recurse != 0;
    std::string fileName = FileNameOf(diskPath);
    struct stat st {};
    // Wildcards count in the last part of the path only. A plain name that does not exist falls
    // through both branches and is reported at the end as matching nothing.
    if (!ziptext::HasWildcard(fileName) && stat(diskPath.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) {
            AddFound(diskPath, DirectoryOf(nameDir) == "." ? "" : DirectoryOf(nameDir), fileName, spec, st);
        } else if (S_ISDIR(st.st_mode)) {
            if (!recurse) AddFolder(diskPath, nameDir);  // the folder named, without its subfolders
            Walk(diskPath, nameDir, "*", recurse, spec);
        }
    } else if (ziptext::HasWildcard(fileName)) {
        std::string dir = DirectoryOf(diskPath), dirName = DirectoryOf(nameDir);
        // DirectoryOf gives "." for a plain name. Cleared, the disk paths become "a.txt" and not
        // "./a.txt", and Walk reads an empty folder name as the current folder.
        if (diskPath.find('/') == std::string::npos) dir.clear();
        if (nameDir.find('/') == std::string::npos) dirName.clear();
        Walk(dir, dirName, fileName, recurse, spec);
    }
    DropExcluded(candidates_, before);
    DropExcluded(folders_, foldersBefore);
    // Counted after the exclusions, so a specification whose files were all excluded is reported
    // as well. The other specifications still go on.
    if (candidates_.size() == before)
        ch_.Message(kErrNothing, "no file matches " + ziptext::TextOrEmpty(spec.FileSpec));
}

void Packer::CollectFiles() {
    for (int i = 0; i < p_.SpecCount && p_.Specs; ++i) ExpandSpec(p_.Specs[i]);
}

// The first specification supplies the name, the encryption choice and the password; no file is
// sought for it. The disk path stays empty, which is how WriteCandidate knows to read the caller's
// buffer. Without a name there is no candidate, and Add ends with nothing to add.
void Packer::CollectMemoryBlock() {
    if (p_.SpecCount < 1 || !p_.Specs || !p_.Specs[0].FileSpec) return;
    Candidate c;
    std::string name = Slashes(p_.Specs[0].FileSpec);
    c.name = Utf8EntryName(p_.JunkDirNames ? FileNameOf(name) : EntryNameFrom(name));
    if (c.name.empty()) return;
    c.dosTime = p_.StreamFileDate ? p_.StreamFileDate : DosDateTimeFromTime(std::time(nullptr));
    c.size = p_.InStreamSize;
    // Bit 0x01 is the DOS read-only attribute, and the Unix mode is made to agree with it:
    // attribute 0x01 gives mode 0100444 and the value 0x81240001.
    mode_t mode = (p_.StreamFileAttr & 0x01) ? 0100444 : 0100644;
    c.externalAttributes = (static_cast<std::uint32_t>(mode) << 16) | (p_.StreamFileAttr & 0xFF);
    c.encrypt = p_.Specs[0].Encrypt != 0;
    c.password = ziptext::TextOrEmpty(p_.Specs[0].Password);
    candidates_.push_back(std::move(c));
}

// Gathers folders from two sources: those the search went through and the parents of each
// candidate. They are collected apart from candidates_ because that list is being iterated.
void Packer::AddDirectoryEntries() {
    std::vector<Candidate> dirs;
    auto listed = [&](const std::string& name) {
        auto named = [&](const Candidate& c) { return c.name == name; };
        return std::any_of(candidates_.begin(), candidates_.end(), named) ||
               std::any_of(dirs.begin(), dirs.end(), named);
    };
    // These come first because they have the folder's own date and mode. A folder known only from
    // a file's name takes that file's date and mode 0755.
    for (const Candidate& folder : folders_)
        if (!listed(folder.name)) dirs.push_back(folder);
    for (const Candidate& c : candidates_) {
        // Each slash ends one parent: "a/b/c.txt" yields "a/" and then "a/b/", so a parent is
        // listed before its child.
        for (std::size_t slash = c.name.find('/'); slash != std::string::npos;
             slash = c.name.find('/', slash + 1)) {
            std::string dirName = c.name.substr(0, slash + 1);
            if (listed(dirName)) continue;
            dirs.push_back(FolderCandidate(dirName, c.dosTime, 040755));
        }
    }
    // A folder the archive holds keeps its entry.
    MatchOldEntries(dirs);
    // A folder matched to an old entry leaves the list, and the old entry is then copied unchanged
    // since no candidate stands for it.
    std::erase_if(dirs, [](const Candidate& d) { return d.replaces != Candidate::kNoEntry; });
    // New folder entries go ahead of new files. The shift does no harm to the replaces values,
    // which index the old entries and not this list.
    candidates_.insert(candidates_.begin(), dirs.begin(), dirs.end());
}

// Needs the matches made by MatchOldEntries. Dropping a candidate here does not lose its old
// entry: Add works out the replacements from the candidates that are left, so that entry is
// copied.
void Packer::ApplyDateAndUpdateRules() {
    std::uint32_t since = p_.UseDate ? DosDateTimeFromMmddyy(p_.Date) : 0;
    std::vector<Candidate> kept;
    for (Candidate& c : candidates_) {
        // Zero means that no date limit was asked for; a time equal to the limit is kept.
        if (since && c.dosTime < since) continue;
        const ArchiveEntry* e = c.replaces != Candidate::kNoEntry ? &old_.entries[c.replaces] : nullptr;
        bool newer = e && c.dosTime > e->header.dosDateTime;
        // Update lets a file through that the archive does not hold, or holds in an older state.
        // Freshen needs an older entry and so adds no new names. Where both are set, Update
        // decides. Equal times do not count as newer.
        if (p_.Update && e && !newer) continue;
        if (p_.Freshen && !p_.Update && !newer) continue;
        kept.push_back(std::move(c));
    }
    candidates_ = std::move(kept);
}

// Runs after the date rules, so that nobody is asked for the password of a file that will not be
// written. The specification's own password comes first, then the one for the operation, then the
// question. An answer serves one file; the next one without a password asks again unless the user
// declined further questions.
void Packer::ResolvePasswords() {
    std::vector<Candidate> kept;
    for (Candidate& c : candidates_) {
        if (c.encrypt && !c.isDirectory) {
            if (c.password.empty()) c.password = ziptext::TextOrEmpty(p_.Password);
            if (c.password.empty() && !askNoMorePasswords_) {
                CallbackChannel::PasswordAnswer a = ch_.AskPassword(true, 1);
                askNoMorePasswords_ = a.askNoMore;
                c.password = a.password;
            }
            if (c.password.empty()) {
                ch_.Message(kErrPassword, "no password given for " + c.name + "; not added");
                continue;
            }
        }
        kept.push_back(std::move(c));
    }
    candidates_ = std::move(kept);
}

// The list is separated by colons, and an item may leave out its dot: "zip:.gz" covers ".zip" and
// ".gz". Only the part from the last dot is compared, so "a.tar.gz" counts as ".gz" and an item
// "tar.gz" matches nothing.
bool Packer::StoreBySuffix(const std::string& name) const {
    std::string list = ziptext::TextOrEmpty(p_.StoreSuffixes);
    std::string fileName = FileNameOf(name);
    auto dot = fileName.find_last_of('.');
    if (list.empty() || dot == std::string::npos) return false;
    std::string extension = fileName.substr(dot);
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string suffix = list.substr(start, end - start);
        if (!suffix.empty() && suffix[0] != '.') suffix.insert(0, ".");
        if (suffix.size() > 1 && ziptext::SameEntryName(suffix, extension)) return true;
        start = end + 1;
    }
    return false;
}

// The new archive is written beside the archive, or in the temporary folder given,
// under the archive's name with the mark of a temporary of this process, as every
// writer of the archive names its temporaries (fw::sys::CreateTemporaryBeside).
std::string Packer::TemporaryStem() const {
    const std::string dir = ziptext::TextOrEmpty(p_.TempDir);
    return dir.empty() ? file_ : JoinPath(dir, FileNameOf(file_));
}

// A writer killed during its rewrite of the archive (this library's, or the
// component's own rewrites) left its temporary behind: those of ended processes go.
// A new archive copied in from a temporary folder on another file system has its
// temporary beside the archive.
void Packer::RemoveDeadTemporaries() const { fw::sys::RemoveDeadTemporariesBeside({TemporaryStem(), file_}); }

bool Packer::BeginTemporary() {
    const std::string beside = TemporaryStem();
    const std::string dir = DirectoryOf(beside);
    if (!out_.CreateTemporary(beside))
        return Fail(kErrWrite, "cannot create a temporary archive in " + dir + ": " +
                                   std::strerror(out_.Error()), out_.Error());
    // The front data must be in place before the first entry, because entry offsets are taken from
    // the writer's position as it stands.
    return haveOld_ ? CopyFront() : true;
}

// A self-extracting archive keeps its program: the bytes in front of the first entry
// (or of the central directory) go into the new archive first.
bool Packer::CopyFront() {
    // Entries need not be listed in the order of their data, so the lowest offset is sought. The
    // central directory is the upper limit and covers an archive without entries. With a program
    // of 50000 bytes in front, bytes 0 to 49999 are copied; in a plain archive front is 0 and the
    // loop does not run.
    std::uint64_t front = old_.centralStart;
    for (const ArchiveEntry& e : old_.entries) front = std::min(front, e.localOffset);
    std::vector<unsigned char> buf(64 * 1024);
    for (std::uint64_t pos = 0; pos < front;) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), front - pos));
        if (!oldSource_.Read(pos, buf.data(), n))
            return Fail(kErrArchive, archive_ + ": cannot read the data in front of the archive");
        if (!out_.Write(buf.data(), n))
            return Fail(kErrWrite, "cannot write the temporary archive: " + std::string(std::strerror(out_.Error())),
                        out_.Error());
        pos += n;
    }
    return true;
}

// Copies the whole record, from the local header to its end, without decoding it. An encrypted
// entry therefore needs no password, and its header fields stay valid; only its offset changes.
bool Packer::CopyOldEntry(const ArchiveEntry& entry) {
    EntryExtent extent;
    ArchiveError error;
    if (!LocateEntry(oldSource_, old_, entry, extent, error))
        return Fail(error.errorClass, archive_ + ": " + error.text + "; the archive was left as it was");
    // The position is taken before the first byte is written, which makes it the offset of the
    // local header in the new archive.
    WrittenEntry w{entry.header, entry.name, entry.extra, entry.comment, out_.Position()};
    std::vector<unsigned char> buf(256 * 1024);
    for (std::uint64_t pos = entry.localOffset; pos < extent.recordEnd;) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), extent.recordEnd - pos));
        if (!oldSource_.Read(pos, buf.data(), n))
            return Fail(kErrArchive, archive_ + ": cannot read the entry " + ShownName(entry));
        if (!out_.Write(buf.data(), n)) break;
        pos += n;
    }
    written_.push_back(std::move(w));
    return true;
}

// False gives up the whole archive. True without a new item in written_ means that this file alone
// was skipped; Add tells the two apart by the size of that list.
bool Packer::WriteCandidate(const Candidate& c, const ArchiveEntry* replaced) {
    WrittenEntry w;
    w.name = c.name;
    // The comment of the replaced entry lives on unless the callback supplies another.
    if (replaced) w.comment = replaced->comment;
    if (!c.isDirectory) {
        if (auto renamed = ch_.NewName(c.name)) {
            // A name from the callback goes through the same cleaning as one from disk. If nothing
            // is left of it, the entry keeps its own name.
            std::string name = Utf8EntryName(EntryNameFrom(Slashes(*renamed)));
            if (!name.empty()) w.name = name;
        }
        if (auto comment = ch_.FileComment(c.name, w.comment)) w.comment = *comment;
    }
    // Both lengths have 16 bits in the headers and would be cut off by the casts below.
    if (w.name.size() > 0xFFFF || w.comment.size() > 0xFFFF)
        return Fail(kErrName, "entry name or comment too long: " + c.name);
    ch_.NewFile(c.name, c.size);
    if (ch_.Stopped()) return false;

    CentralHeader& h = w.header;
    h.dosDateTime = c.dosTime;
    h.externalAttributes = c.externalAttributes;
    h.nameLength = static_cast<std::uint16_t>(w.name.size());
    h.commentLength = static_cast<std::uint16_t>(w.comment.size());
    w.offset = out_.Position();
    std::optional<std::string> password;
    if (c.encrypt && !c.isDirectory) password = c.password;

    std::unique_ptr<EntryInput> input;
    if (c.isDirectory) {
        // A folder takes the same way as a file, with no data: its header is written with sizes of
        // 0.
        input = std::make_unique<MemoryInput>(nullptr, 0);
    } else if (c.diskPath.empty()) {
        input = std::make_unique<MemoryInput>(p_.InStream, p_.InStreamSize);
    } else {
        auto file = std::make_unique<FileInput>();
        if (!file->Open(c.diskPath)) {
            ch_.Message(kErrOpen, "cannot open " + c.diskPath + ": " + std::strerror(errno), errno);
            return true;  // the file is skipped, the archive goes on
        }
        input = std::move(file);
    }
    // Only after the input has been opened, so that a skipped file does not claim a name that
    // another entry could have.
    if (!TakeName(w.name, c.name, w.name != c.name)) return false;
    std::uint32_t knownCrc = 0;
    if (password) {
        std::uint64_t size = 0;
        // Traditional zip encryption puts a check value taken from the CRC in front of the data,
        // so the CRC has to be known before the first byte is written. This costs an extra pass
        // over the input, which plain entries are spared.
        if (MeasureInput(*input, knownCrc, size) != CodecStatus::Ok)
            return Fail(kErrOpen, "cannot read " + c.diskPath, errno);
    }
    bool stored = c.isDirectory || c.size == 0 || p_.Level <= 0 || StoreBySuffix(c.name);
    LocalHeader local;
    local.flags = static_cast<std::uint16_t>((password ? kFlagEncrypted : 0) |
                                             (ziptext::NeedsUtf8Flag(w.name) ? kFlagUtf8 : 0));
    local.dosDateTime = c.dosTime;
    local.nameLength = h.nameLength;
    unsigned char raw[kLocalHeaderSize];
    // The name and data follow this header. It is written first with the CRC and sizes still
    // unset, to reserve its place, and is patched once they are known.
    std::uint64_t headerPos = out_.Position();

    auto progress = [this](std::uint64_t n) {
        ch_.BytesDone(n);
        return !ch_.Stopped();
    };
    EncodeResult result;
    // Two attempts are enough: the second is always stored, and a stored result ends the loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        local.method = stored ? kMethodStored : kMethodDeflated;
        // Version 1.0 of the format is enough to extract stored data; deflate and traditional
        // encryption need 2.0.
        local.versionNeeded = (stored && !password) ? 10 : 20;
        EncodeLocalHeader(local, raw);
        // On the second attempt this discards the deflated data, so the stored form begins at the
        // same header position.
        if (!out_.RewindTo(headerPos) || !out_.Write(raw, sizeof raw) ||
            !out_.Write(w.name.data(), w.name.size()))
            break;
        CodecStatus s = EncodeEntry(*input, out_, stored ? -1 : p_.Level, password, knownCrc, progress, result);
        if (s == CodecStatus::Stopped) return false;
        if (s == CodecStatus::ReadError)
            return Fail(kErrOpen, "cannot read " + c.diskPath + ": " + std::strerror(errno), errno);
        if (s == CodecStatus::TooLarge) return Fail(kErrTooLarge, c.name + " is larger than 4 GiB");
        if (s != CodecStatus::Ok) break;  // write errors are reported when the archive is closed
        // The encryption header is added to either form, so it is left out of the comparison. A
        // file of 1000 bytes that deflates to 999 stays deflated; at 1000 it is written again as
        // stored.
        std::uint64_t payload = result.compressedSize - (password ? TraditionalCipher::kHeaderSize : 0);
        if (stored || payload < result.uncompressedSize) break;
        stored = true;  // deflate did not pay: write the data as they are
    }
    local.crc32 = result.crc;
    local.compressedSize = static_cast<std::uint32_t>(result.compressedSize);
    local.uncompressedSize = static_cast<std::uint32_t>(result.uncompressedSize);
    EncodeLocalHeader(local, raw);
    out_.Patch(headerPos, raw, sizeof raw);

    h.versionNeeded = local.versionNeeded;
    h.flags = local.flags;
    h.method = local.method;
    h.crc32 = local.crc32;
    h.compressedSize = local.compressedSize;
    h.uncompressedSize = local.uncompressedSize;
    newestTime_ = std::max(newestTime_, c.dosTime);
    if (p_.Verbose) {
        // The share saved, with the quotient cut to a whole number: 3000 bytes packed into 1000
        // give 100 - 33 = 67%. An empty entry would divide by zero, hence the test.
        int percent = result.uncompressedSize
                          ? static_cast<int>(100 - (100 * result.compressedSize) / result.uncompressedSize)
                          : 0;
        ch_.Info("  adding: " + c.name + (stored ? " (stored 0%)" : " (deflated " + std::to_string(percent) + "%)"));
    }
    written_.push_back(std::move(w));
    return true;
}

// The central directory and the end record. An entry placed beyond 4 GiB (an archive
// that grew past it, or one of another program's copied) gets its place in the 64-bit
// extra field, and a directory beyond 4 GiB the 64-bit end record: every entry keeps
// sizes below 4 GiB, the rest of the archive is the plain format.
bool Packer::FinishArchive(const std::string& comment) {
    // The plain end record counts entries in 16 bits, so 65535 is the most it can hold.
    if (written_.size() > 0xFFFF) return Fail(kErrTooLarge, "more than 65535 entries");
    std::uint64_t centralStart = out_.Position();
    for (const WrittenEntry& w : written_) {
        unsigned char raw[kCentralHeaderSize];
        CentralHeader h = w.header;
        std::string extra = w.extra;
        // The value 0xFFFFFFFF is itself the mark that sends a reader to the 64-bit field, so an
        // offset of exactly that size takes the other branch too.
        if (w.offset < 0xFFFFFFFF) {
            h.localHeaderOffset = static_cast<std::uint32_t>(w.offset);
        } else {
            h.localHeaderOffset = 0xFFFFFFFF;
            // Any 64-bit field that came along with a copied entry is taken out first, so that the
            // entry has just the one with its new place.
            extra = Zip64PlaceExtra(w.offset) + WithoutZip64Extra(w.extra);
            h.versionNeeded = std::max(h.versionNeeded, kZip64Version);
            h.specVersion = std::max<std::uint8_t>(h.specVersion, kZip64Version);
            if (extra.size() > 0xFFFF) return Fail(kErrName, "extra field of " + w.name + " too long");
        }
        h.nameLength = static_cast<std::uint16_t>(w.name.size());
        h.extraLength = static_cast<std::uint16_t>(extra.size());
        h.commentLength = static_cast<std::uint16_t>(w.comment.size());
        EncodeCentralHeader(h, raw);
        out_.Write(raw, sizeof raw);
        out_.Write(w.name.data(), w.name.size());
        out_.Write(extra.data(), extra.size());
        out_.Write(w.comment.data(), w.comment.size());
    }
    std::uint64_t centralSize = out_.Position() - centralStart;
    EndRecord end;
    end.entriesOnDisk = end.totalEntries = static_cast<std::uint16_t>(written_.size());
    // A value too large for 32 bits becomes 0xFFFFFFFF, which tells a reader to look in the 64-bit
    // end record written below.
    end.centralSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(centralSize, 0xFFFFFFFF));
    end.centralOffset = static_cast<std::uint32_t>(std::min<std::uint64_t>(centralStart, 0xFFFFFFFF));
    if (centralStart >= 0xFFFFFFFF || centralSize >= 0xFFFFFFFF) {
        Zip64EndRecord record;
        record.entriesOnDisk = record.totalEntries = written_.size();
        record.centralSize = centralSize;
        record.centralOffset = centralStart;
        unsigned char raw[kZip64EndRecordSize + kZip64LocatorSize];
        EncodeZip64EndRecord(record, raw);
        // The locator holds the offset of the 64-bit end record. The position is still that offset
        // here, because neither of the two has been written yet.
        EncodeZip64Locator(out_.Position(), raw + kZip64EndRecordSize);
        out_.Write(raw, sizeof raw);
    }
    std::string text = comment.substr(0, kMaxCommentLength);
    end.commentLength = static_cast<std::uint16_t>(text.size());
    unsigned char raw[kEndRecordSize];
    EncodeEndRecord(end, raw);
    out_.Write(raw, sizeof raw);
    out_.Write(text.data(), text.size());
    std::string tempPath = out_.Path();
    out_.KeepOwnerAndModeOf(file_, DefaultFileMode());
    // The results of the writes above are not looked at one by one; closing is the point where a
    // write error stops the operation, before the old archive is touched.
    if (!out_.Close()) {
        int err = out_.Error();
        out_.Discard();
        return Fail(kErrWrite, "cannot write the archive " + archive_ + ": " + std::strerror(err) +
                                   "; the archive was left as it was", err);
    }
    if (int err = ReplaceFile(tempPath, file_); err != 0) {
        unlink(tempPath.c_str());
        return Fail(kErrWrite, "cannot replace the archive " + archive_ + ": " + std::strerror(err), err);
    }
    out_.Release();
    // After a deletion newestTime_ is still 0, and the archive keeps the time of its rewrite.
    if (p_.LatestTime && newestTime_) SetModificationTime(file_, TimeFromDosDateTime(newestTime_));
    return true;
}

// Returns the number of files written, without folders, or 0 when the archive was not changed. The
// order of the steps matters: matching comes before the date rules that compare with old entries,
// and folders are derived only from the files that passed those rules.
int Packer::Add() {
    if (!BeginWriting()) return 0;
    RemoveDeadTemporaries();  // before the files are sought: the archive's folder may be among them
    if (!OpenOldArchive(false)) return 0;
    if (p_.UseInStream) CollectMemoryBlock();
    else CollectFiles();
    MatchOldEntries(candidates_);
    ApplyDateAndUpdateRules();
    if (!p_.NoDirEntries && !p_.JunkDirNames) AddDirectoryEntries();
    ResolvePasswords();
    std::size_t fileCount = 0;
    std::uint64_t totalBytes = 0;
    // Folders are left out of the totals and do not justify a rewrite by themselves: with folders
    // alone the operation ends here.
    for (const Candidate& c : candidates_)
        if (!c.isDirectory) ++fileCount, totalBytes += c.size;
    if (fileCount == 0) {
        ch_.Message(kErrNothing, "nothing to add to " + archive_);
        return 0;
    }
    ch_.TotalFiles(fileCount);
    ch_.TotalBytes(totalBytes);
    if (!BeginTemporary()) return 0;

    std::vector<bool> used(candidates_.size(), false);
    int added = 0;
    auto writeOne = [&](std::size_t i, const ArchiveEntry* replaced) {
        used[i] = true;
        std::size_t before = written_.size();
        if (!WriteCandidate(candidates_[i], replaced)) return false;
        // A file that could not be opened leaves written_ as it was and is not counted.
        if (written_.size() > before && !candidates_[i].isDirectory) ++added;
        return true;
    };
    // The matches turned round: for each old entry, the candidate that takes its place. It is
    // built from the candidates that remain, so an old entry whose candidate was filtered out has
    // none and is copied.
    std::vector<std::size_t> replacement(old_.entries.size(), Candidate::kNoEntry);
    for (std::size_t i = 0; i < candidates_.size(); ++i)
        if (candidates_[i].replaces != Candidate::kNoEntry) replacement[candidates_[i].replaces] = i;
    bool ok = true;
    // Replacements are written at the place of the old entry, which keeps the order of the
    // archive. Candidates without an old entry follow after the last one.
    for (std::size_t k = 0; ok && k < old_.entries.size(); ++k)
        ok = replacement[k] != Candidate::kNoEntry
                 ? writeOne(replacement[k], &old_.entries[k])
                 : TakeName(oldNames_[k], oldNames_[k], false) && CopyOldEntry(old_.entries[k]);
    for (std::size_t i = 0; ok && i < candidates_.size(); ++i)
        if (!used[i]) ok = writeOne(i, nullptr);
    if (ok && ch_.Stopped()) ok = false;
    if (!ok) {
        out_.Discard();
        // Other failures have already been reported where they arose; a stop request has not.
        if (ch_.Stopped()) ch_.Message(kErrStopped, "stopped on request; the archive was left as it was");
        return 0;
    }
    if (added == 0) {
        out_.Discard();
        ch_.Message(kErrNothing, "nothing was added to " + archive_);
        return 0;
    }
    // A null pointer keeps the old comment, while any string given, an empty one included,
    // replaces it.
    std::string comment = p_.ArchiveComment ? std::string(p_.ArchiveComment) : old_.comment;
    if (!FinishArchive(comment)) return 0;
    if (p_.Move) {
        for (const Candidate& c : candidates_)
            if (!c.diskPath.empty())
                if (int err = RemoveFile(c.diskPath, p_.AllowUndo != 0); err != 0)
                    ch_.Message(kErrWrite, "cannot remove " + c.diskPath + ": " + std::strerror(err), err);
    }
    return added;
}

// Returns the number of entries removed, or 0 when nothing matched or the rewrite failed. Deletion
// is a copy of all the other entries, so an archive that loses its last entry is still written,
// with an empty directory.
int Packer::Delete() {
    if (!BeginWriting()) return 0;
    RemoveDeadTemporaries();
    if (!OpenOldArchive(true)) return 0;
    std::vector<bool> remove(old_.entries.size(), false);
    for (int s = 0; s < p_.SpecCount && p_.Specs; ++s) {
        std::string pattern = Slashes(ziptext::TextOrEmpty(p_.Specs[s].FileSpec));
        // The flags add up over the specifications, so an entry chosen by two patterns is counted
        // once.
        if (!pattern.empty()) ziptext::ChooseByPattern(pattern, oldNames_, remove);
    }
    const int removed = static_cast<int>(std::count(remove.begin(), remove.end(), true));
    if (removed == 0) {
        ch_.Message(kErrNothing, "no entry of " + archive_ + " matches; nothing deleted");
        return 0;
    }
    ch_.TotalFiles(static_cast<std::uint64_t>(removed));
    if (!BeginTemporary()) return 0;
    for (std::size_t i = 0; i < old_.entries.size(); ++i) {
        if (remove[i]) {
            ch_.NewFile(ShownName(old_.entries[i]), old_.entries[i].header.uncompressedSize);
            if (p_.Verbose) ch_.Info("deleting: " + ShownName(old_.entries[i]));
        } else if (!CopyOldEntry(old_.entries[i])) {
            out_.Discard();
            return 0;
        }
        if (ch_.Stopped()) {
            out_.Discard();
            ch_.Message(kErrStopped, "stopped on request; the archive was left as it was");
            return 0;
        }
    }
    std::string comment = p_.ArchiveComment ? std::string(p_.ArchiveComment) : old_.comment;
    return FinishArchive(comment) ? removed : 0;
}

// The result is no zip archive but a short header with the method, a marker and the CRC, followed
// by the data. Returns 1 on success and 0 otherwise.
int Packer::BufferToBuffer() {
    if (!p_.InStream || !p_.OutStream || p_.OutStreamSize < kStreamHeaderSize)
        return Fail(kErrParams, "stream buffers missing"), 0;
    const auto* in = static_cast<const unsigned char*>(p_.InStream);
    auto* out = static_cast<unsigned char*>(p_.OutStream);
    // OutStreamSize works both ways: the room on entry, the length of the result on return. It is
    // set to 0 at once, so that each failure below reports no output.
    std::uint32_t capacity = p_.OutStreamSize - kStreamHeaderSize;
    p_.OutStreamSize = 0;
    ch_.TotalFiles(1);
    ch_.TotalBytes(p_.InStreamSize);
    ch_.NewFile("", p_.InStreamSize);
    std::uint32_t crc = Crc32(0, in, p_.InStreamSize);
    unsigned char method = kMethodStored;
    std::uint32_t written = 0;
    if (p_.Level > 0 && p_.InStreamSize > 0) {
        z_stream z{};
        // Negative window bits ask zlib for raw deflate data without its own header and checksum,
        // as zip entries hold it; the CRC in the stream header serves instead.
        if (deflateInit2(&z, std::clamp(p_.Level, 1, 9), Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK) {
            z.next_in = const_cast<Bytef*>(in);
            z.avail_in = p_.InStreamSize;
            z.next_out = out + kStreamHeaderSize;
            z.avail_out = capacity;
            int rc = deflate(&z, Z_FINISH);  // stops at the end of the buffer: never past it
            // Anything but Z_STREAM_END means the room ran out before the data did. In that case,
            // and when deflate saved nothing, the method remains stored.
            if (rc == Z_STREAM_END && z.total_out < p_.InStreamSize) {
                method = kMethodDeflated;
                written = static_cast<std::uint32_t>(z.total_out);
            }
            deflateEnd(&z);
        }
    }
    if (method == kMethodStored) {
        // Stored data need room for the whole input behind the header. Input that deflates well
        // can thus succeed in a buffer in which the same input at level 0 is refused.
        if (p_.InStreamSize > capacity) return Fail(kErrParams, "output buffer too small"), 0;
        if (p_.InStreamSize) std::memmove(out + kStreamHeaderSize, in, p_.InStreamSize);
        written = p_.InStreamSize;
    }
    ch_.BytesDone(p_.InStreamSize);
    if (ch_.Stopped()) return Fail(kErrStopped, "stopped on request"), 0;
    out[0] = method;
    out[1] = kStreamHeaderMarker;
    Put32(out + 2, crc);
    p_.OutStreamSize = written + kStreamHeaderSize;
    return 1;
}

}  // namespace

// Deletion goes before the stream flags, and both streams together bypass the archive; an input
// stream alone goes to Add, which packs it as an entry. The packer is local to the callback, so it
// is destroyed with its lock and writer before the end-of-operation report, also when memory runs
// out.
int PackExec(ZipParams& params, std::atomic<bool>& stopRequest) {
    return RunOperation(params, true, stopRequest, [](ZipParams& p, CallbackChannel& channel) {
        Packer packer(p, channel);
        if (p.DeleteEntries) return packer.Delete();
        if (p.UseInStream && p.UseOutStream) return packer.BufferToBuffer();
        return packer.Add();
    });
}

}  // namespace ziplib
