/*
 * Extracts or tests the entries of an archive, unpacks one entry into a caller's buffer, or
 * unpacks a packed memory stream. Each operation gets its own Unpacker, which reads the archive
 * directory, chooses entries by their shown names and decodes them. Extraction to files has two
 * phases: ExtractOne leaves each finished file in a temporary, and PutInPlace moves them all to
 * their targets at the end. Until then a file counts only provisionally. Reasons for failure
 * travel through the callback channel, while the return value is just a count.
 */
#include "ziplibs/UnpackArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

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

// Rebuilds the name from its parts, so leading and doubled slashes and "." parts vanish:
// "C:\dir\.\a.txt" becomes "dir/a.txt". A ".." part or a zero byte refuses the whole name instead
// of being trimmed away, and so does a name with nothing left.
std::optional<std::string> SafeRelativePath(std::string_view entryName) {
    std::string name(entryName);
    std::replace(name.begin(), name.end(), '\\', '/');
    // System calls end a path at a zero byte, so the name used on disk would differ from the name
    // examined here.
    if (name.find('\0') != std::string::npos) return std::nullopt;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        name.erase(0, 2);
    std::string result;
    std::size_t start = 0;
    // The "<=" gives an empty name, or one ending in a slash, a last empty part, which is dropped;
    // end + 1 then exceeds the size and ends the loop.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view part(name.data() + start, end - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") {
            if (!result.empty()) result += '/';
            result += part;
        }
        start = end + 1;
    }
    if (result.empty()) return std::nullopt;
    return result;
}

namespace {

// Holds the state of one operation. OpenArchive sets source_ and dir_, on which the entry methods
// rely. The parameters and the channel are held by reference and must outlive the object. Copying
// is disabled because the destructor deletes files and source_ may point into the object itself.
class Unpacker {
public:
    Unpacker(UnzipParams& p, CallbackChannel& ch) : p_(p), ch_(ch) {}
    ~Unpacker();
    Unpacker(const Unpacker&) = delete;
    Unpacker& operator=(const Unpacker&) = delete;
    int ExtractFiles();
    int ExtractToBuffer();
    int BufferToBuffer();

private:
    bool OpenArchive();
    std::string ShownName(const ArchiveEntry& e) const;
    // One flag per entry name: whether the operation's specifications choose it.
    std::vector<bool> Selected(const std::vector<std::string>& shownNames) const;
    std::vector<std::string> ShownNames() const;
    bool ExtractOne(std::size_t index);
    // Extracted files wait complete in temporaries beside their targets, then each
    // takes its target's name by a rename (PutFilesInPlace: those replacing existing
    // files after one sync). Returns how many of them could not be put in place.
    int PutInPlace();
    // systemError: the system's error number behind the reason (sent with the message).
    bool Skip(const std::string& name, UnZipSkipTypes type, int errorClass, const std::string& why,
              int systemError = 0);
    std::optional<TraditionalCipher> Unlock(const ArchiveEntry& e, std::uint64_t dataStart,
                                            const std::string& shown);
    bool MakeDirectories(const std::string& relativeDir);
    // Where a file entry goes, relative to the base folder; empty for a directory
    // entry or an unsafe name.
    std::string RelativeTarget(const std::string& shown) const;
    // The folder's limit on the length of a name, asked once per folder.
    std::size_t NameLimitOf(const std::string& folder);
    // Removes what killed runs left beside the targets of the chosen entries.
    void RemoveDeadTemporaries(const std::vector<std::size_t>& chosen);
    // Permission bits of an extracted file: the stored ones of a regular file made on
    // a Unix system, else those of a new file.
    mode_t ModeOf(const ArchiveEntry& e) const;
    // Into the sink, or straight into memory of `limit` bytes when memory is given.
    CodecStatus Decode(const ArchiveEntry& e, const EntryExtent& extent, TraditionalCipher* cipher,
                       std::uint64_t limit, const SinkFunc& sink, DecodeResult& result,
                       unsigned char* memory = nullptr);
    // Returns false so that bool methods can return the call directly; methods returning a count
    // write "Fail(...), 0" to report and then return 0.
    bool Fail(int errorClass, const std::string& text, int systemError = 0) {
        ch_.Message(errorClass, text, systemError);
        return false;
    }

    UnzipParams& p_;
    CallbackChannel& ch_;
    std::string archive_, base_;
    FileSource file_;
    std::optional<MemorySource> given_;  // the caller's reading of the whole file (InArchive)
    // Points at file_ until OpenArchive switches it to given_ for an archive supplied in memory.
    const ByteSource* source_ = &file_;
    ArchiveDirectory dir_;
    struct Extracted {
        std::string temp, target, relative, shown;
        std::uint32_t dosDateTime = 0;
        bool replaces = false;  // the target existed before this run
    };
    std::vector<Extracted> extracted_;
    // Holds indexes, not pointers, because extracted_ may move its elements when it grows.
    std::unordered_map<std::string, std::size_t> waitingFor_;  // target -> its file in extracted_
    // The file waiting to replace target, or null.
    Extracted* Waiting(const std::string& target);
    // A stamp's time; the conversion asks for the time zone each time, so each stamp
    // is converted once.
    std::time_t TimeOfStamp(std::uint32_t dosDateTime);
    std::unordered_map<std::uint32_t, std::time_t> stampTimes_;
    mode_t defaultMode_ = 0644;  // of a new file, read once for the operation (ExtractFiles)
    std::vector<bool> overlapping_;  // entries sharing their data with another (ExtractFiles)
    // Keys are paths relative to base_ without a trailing slash, one for each level.
    std::set<std::string> madeDirectories_;  // folders made or found under the base folder
    std::map<std::string, std::size_t> nameLimits_;
    // Once set, it holds for all later entries of the operation.
    bool askNoMorePasswords_ = false;
    // The last password obtained by asking that opened an entry; Unlock tries it on later entries
    // before asking again.
    std::string lastGoodPassword_;
};

// Removes temporaries that never went through PutInPlace, for example when an exception ends
// ExtractFiles early. After PutInPlace the list is empty.
Unpacker::~Unpacker() {
    for (const Extracted& file : extracted_) unlink(file.temp.c_str());
}

// The pointer leads into extracted_ and is valid only until an element is added there.
Unpacker::Extracted* Unpacker::Waiting(const std::string& target) {
    auto found = waitingFor_.find(target);
    return found == waitingFor_.end() ? nullptr : &extracted_[found->second];
}

std::time_t Unpacker::TimeOfStamp(std::uint32_t dosDateTime) {
    // The 0 is a placeholder inserted only for a stamp not seen before; "added" tells whether it
    // still has to be converted.
    auto [at, added] = stampTimes_.try_emplace(dosDateTime, 0);
    if (added) at->second = TimeFromDosDateTime(dosDateTime);
    return at->second;
}

bool Unpacker::OpenArchive() {
    archive_ = ziptext::TextOrEmpty(p_.ArchivePath);
    // The path is required even for an archive given in memory, since messages name the archive by
    // it.
    if (archive_.empty()) return Fail(kErrParams, "no archive name given");
    if (p_.InArchive != nullptr) {
        given_.emplace(p_.InArchive, static_cast<std::size_t>(p_.InArchiveSize));
        source_ = &*given_;
    } else if (!file_.Open(archive_)) {
        return Fail(kErrOpen, "cannot open archive " + archive_ + ": " + std::strerror(errno), errno);
    }
    ArchiveError error;
    if (!ReadArchiveDirectory(*source_, dir_, error)) return Fail(error.errorClass, archive_ + ": " + error.text);
    return true;
}

std::string Unpacker::ShownName(const ArchiveEntry& e) const {
    return ziptext::StoredNameToUtf8(e.name, e.header.flags, p_.CodePage, e.header.hostSystem, e.header.specVersion);
}

std::vector<std::string> Unpacker::ShownNames() const {
    std::vector<std::string> names;
    names.reserve(dir_.entries.size());
    for (const ArchiveEntry& e : dir_.entries) names.push_back(ShownName(e));
    return names;
}

std::vector<bool> Unpacker::Selected(const std::vector<std::string>& shownNames) const {
    if (p_.SpecCount <= 0 || !p_.Specs) return std::vector<bool>(shownNames.size(), true);
    std::vector<bool> chosen(shownNames.size(), false);
    // Specifications add up: each marks its matches and unmarks none. Empty ones are passed over,
    // so a list of only empty ones chooses nothing, unlike a missing list, which chooses every
    // entry.
    for (int i = 0; i < p_.SpecCount; ++i) {
        std::string pattern = ziptext::TextOrEmpty(p_.Specs[i].FileSpec);
        if (!pattern.empty()) ziptext::ChooseByPattern(pattern, shownNames, chosen);
    }
    return chosen;
}

// Returns false so that ExtractOne can return the call as "not extracted". With an empty reason
// only the skip notice goes out, which suits skips that follow from the caller's own choice or
// were already explained.
bool Unpacker::Skip(const std::string& name, UnZipSkipTypes type, int errorClass, const std::string& why,
                    int systemError) {
    if (!why.empty()) ch_.Message(errorClass, why, systemError);
    ch_.Skipped(name, type, errorClass);
    return false;
}

std::optional<TraditionalCipher> Unpacker::Unlock(const ArchiveEntry& e, std::uint64_t dataStart,
                                                  const std::string& shown) {
    // The caller's password and the last one that worked are tried first, so a run of entries with
    // one password asks only once.
    for (const std::string& known : {ziptext::TextOrEmpty(p_.Password), lastGoodPassword_})
        if (!known.empty())
            if (auto cipher = OpenEncrypted(*source_, dataStart, e.header, known)) return cipher;
    // At most 15 questions per entry, whatever the caller sets. The channel is told how many
    // remain: a count of 3 passes 3, then 2, then 1.
    int allowed = static_cast<int>(std::min<std::uint32_t>(p_.PasswordReqCount, 15));
    for (int attempt = 0; attempt < allowed && !askNoMorePasswords_ && !ch_.Stopped(); ++attempt) {
        CallbackChannel::PasswordAnswer a = ch_.AskPassword(false, allowed - attempt);
        // "Ask no more" ends the questions for the whole operation, though a password given with
        // that answer is still tried. An empty answer ends them for this entry only.
        askNoMorePasswords_ = a.askNoMore;
        if (a.password.empty()) break;
        if (auto cipher = OpenEncrypted(*source_, dataStart, e.header, a.password)) {
            lastGoodPassword_ = a.password;
            return cipher;
        }
    }
    return std::nullopt;
}

// Walks the path one level at a time and records each prefix. For "a/b/c" with "a/b" already
// known, only the last level touches the disk.
bool Unpacker::MakeDirectories(const std::string& relativeDir) {
    if (madeDirectories_.count(relativeDir) != 0) return true;
    std::string path = base_;
    std::size_t start = 0;
    while (start < relativeDir.size()) {
        std::size_t end = relativeDir.find('/', start);
        if (end == std::string::npos) end = relativeDir.size();
        path = JoinPath(path, relativeDir.substr(start, end - start));
        if (madeDirectories_.count(relativeDir.substr(0, end)) != 0) {
            start = end + 1;
            continue;
        }
        struct stat st {};
        // lstat does not follow links, so a link in the path fails the directory test below and
        // files are not led through it to a place outside the base folder.
        if (lstat(path.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;  // a file or a link where a directory belongs
        } else if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        madeDirectories_.insert(relativeDir.substr(0, end));
        start = end + 1;
    }
    return true;
}

// Without DirNames the folders are dropped, so entries from different folders may get the same
// target; ExtractOne resolves that through Waiting.
std::string Unpacker::RelativeTarget(const std::string& shown) const {
    if (shown.empty() || shown.back() == '/' || shown.back() == '\\') return {};
    std::optional<std::string> safe = SafeRelativePath(shown);
    if (!safe) return {};
    return p_.DirNames ? *safe : FileNameOf(*safe);
}

std::size_t Unpacker::NameLimitOf(const std::string& folder) {
    auto found = nameLimits_.try_emplace(folder, 0).first;
    // 0 stands for "not asked yet", both in a new element and as the value tested here.
    if (found->second == 0) found->second = fw::sys::NameLimit(folder);
    return found->second;
}

// Derives targets by the same rule as ExtractOne, so it looks beside the very files this run will
// write.
void Unpacker::RemoveDeadTemporaries(const std::vector<std::size_t>& chosen) {
    std::vector<std::string> targets;
    for (std::size_t index : chosen)
        if (std::string relative = RelativeTarget(ShownName(dir_.entries[index])); !relative.empty())
            targets.push_back(JoinPath(base_, relative));
    fw::sys::RemoveDeadTemporariesBeside(targets);
}

mode_t Unpacker::ModeOf(const ArchiveEntry& e) const {
    // On Unix-made entries the upper 16 bits hold the file mode: 0x81A40000 gives 0x81A4, octal
    // 100644, a regular file with permissions 0644.
    const std::uint32_t stored = e.header.externalAttributes >> 16;
    if (e.header.hostSystem != kHostUnix || stored == 0) return defaultMode_;
    // A link, device or other special file comes out as a plain file with plain bits.
    if ((stored & S_IFMT) != 0 && (stored & S_IFMT) != S_IFREG) return defaultMode_;
    // The mask drops the set-user-ID, set-group-ID and sticky bits, so an archive cannot set them
    // on extracted files.
    return stored & 0777;
}

CodecStatus Unpacker::Decode(const ArchiveEntry& e, const EntryExtent& extent, TraditionalCipher* cipher,
                             std::uint64_t limit, const SinkFunc& sink, DecodeResult& result,
                             unsigned char* memory) {
    // The encryption header counts as part of compressedSize, so start and length both shift: an
    // encrypted entry of 112 bytes has 100 bytes of data, beginning 12 bytes after dataStart.
    std::uint64_t skip = cipher ? TraditionalCipher::kHeaderSize : 0;
    // The result carries a stop request into the decoder, so a long entry need not run to its end.
    auto progress = [this](std::uint64_t n) {
        ch_.BytesDone(n);
        return !ch_.Stopped();
    };
    if (memory != nullptr)
        return DecodeEntryInto(*source_, extent.dataStart + skip, e.header.compressedSize - skip, e.header.method,
                               cipher, memory, limit, progress, result);
    return DecodeEntry(*source_, extent.dataStart + skip, e.header.compressedSize - skip, e.header.method,
                       cipher, limit, sink, progress, result);
}

// Returns true when the entry tested intact or its finished file waits in a temporary. False
// covers skips, directories and stops alike. The checks on name, target, method, position and
// password all come before the temporary is created, so an entry refused by them leaves nothing on
// disk.
bool Unpacker::ExtractOne(std::size_t index) {
    const ArchiveEntry& e = dir_.entries[index];
    std::string shown = ShownName(e);
    bool isDirectory = !shown.empty() && (shown.back() == '/' || shown.back() == '\\');
    std::optional<std::string> safe = SafeRelativePath(shown);
    if (!safe) return Skip(shown, stUnsafeName, kErrName, "unsafe entry name skipped: " + shown);
    if (isDirectory) {
        if (p_.DirNames && !p_.Test && !MakeDirectories(*safe))
            return Fail(kErrWrite, "cannot create the directory " + *safe);
        // Even a directory that was made returns false, because only files are counted.
        return false;
    }
    // The reason stays empty because ExtractFiles has already sent the message about overlapping
    // entries.
    if (overlapping_[index]) return Skip(shown, stGeneralExtractError, kErrArchive, "");
    if (e.beyondLimits)
        return Skip(shown, stGeneralExtractError, kErrTooLarge, archive_ + ": " + BeyondLimitsText(shown));
    // Cannot be empty here: refused names and directory entries have returned above.
    std::string relative = RelativeTarget(shown);
    std::string target = JoinPath(base_, relative);

    bool foundOnDisk = false;  // an existing file the extracted one will replace
    if (!p_.Test) {
        // A file of this run that waits for the target stands for it already.
        const Extracted* waiting = Waiting(target);
        struct stat st {};
        // lstat makes a link count as an existing file, even one that leads nowhere. The call is
        // skipped when a file of this run is waiting, and st then stays zeroed.
        foundOnDisk = !waiting && lstat(target.c_str(), &st) == 0;
        bool exists = waiting || foundOnDisk;
        if (exists && !waiting && S_ISDIR(st.st_mode))
            return Skip(shown, stGeneralExtractError, kErrWrite, target + " is a directory");
        // When nothing exists this value comes from the zeroed st and means nothing; "older"
        // therefore also requires "exists".
        std::uint32_t existingTime = waiting ? waiting->dosDateTime : DosDateTimeFromTime(st.st_mtime);
        // Equal stamps do not count as older, so updating again from an unchanged archive skips
        // the files already extracted.
        bool older = exists && existingTime < e.header.dosDateTime;
        bool byDate = p_.Update || p_.Freshen;
        // Freshen alone touches only files that exist; together with Update, missing files are
        // extracted too.
        if (p_.Freshen && !p_.Update && !exists) return Skip(shown, stOnFreshen, kErrNone, "");
        if (byDate && exists && !older) return Skip(shown, stNoOverwrite, kErrNone, "");
        // The caller is consulted only when no date rule applies, and is told whether the existing
        // file is older and what the overwrite setting says.
        if (exists && !byDate && !ch_.FileExists(static_cast<int>(index), older, p_.OverWrite != 0))
            return Skip(shown, stFileExists, kErrNone, "");
    }
    if (e.header.method != kMethodStored && e.header.method != kMethodDeflated)
        return Skip(shown, stCompressionUnknown, kErrMethod,
                    shown + ": compression method " + std::to_string(e.header.method) + " not supported");
    EntryExtent extent;
    ArchiveError error;
    if (!LocateEntry(*source_, dir_, e, extent, error))
        return Skip(shown, stGeneralExtractError, error.errorClass, archive_ + ": " + error.text);
    std::optional<TraditionalCipher> cipher;
    if (e.header.flags & kFlagEncrypted) {
        // Unlocking comes before NewFile, so an entry that stays locked is never announced as
        // being unpacked.
        cipher = Unlock(e, extent.dataStart, shown);
        if (!cipher) return Skip(shown, stBadPassword, kErrPassword, shown + ": no or a wrong password");
    }
    ch_.NewFile(shown, e.header.uncompressedSize);
    // Last chance to stop before a temporary is created.
    if (ch_.Stopped()) return false;

    ArchiveWriter out;
    if (!p_.Test) {
        std::string parent = DirectoryOf(relative);
        if (relative.find('/') != std::string::npos && !MakeDirectories(parent))
            return Skip(shown, stGeneralExtractError, kErrWrite, "cannot create the directory of " + target);
        // The temporary lies beside its target because a rename works only within one file system.
        if (!out.CreateTemporary(target, NameLimitOf(DirectoryOf(target))))
            return Skip(shown, stGeneralExtractError, kErrWrite,
                        "cannot create " + target + ": " + std::strerror(out.Error()), out.Error());
    }
    // Testing discards the data but still decodes all of it, which yields the size and CRC
    // compared below.
    SinkFunc sink = [&](const unsigned char* data, std::size_t n) { return p_.Test || out.Write(data, n); };
    DecodeResult result;
    CodecStatus s = Decode(e, extent, cipher ? &*cipher : nullptr, e.header.uncompressedSize, sink, result);
    if (s == CodecStatus::Stopped) return false;
    if (s == CodecStatus::WriteError)
        return Skip(shown, stGeneralExtractError, kErrWrite, "cannot write " + target + ": " + std::strerror(out.Error()),
                    out.Error());
    if (s == CodecStatus::ReadError) return Skip(shown, stGeneralExtractError, kErrArchive, archive_ + ": cannot read " + shown);
    bool intact = s == CodecStatus::Ok && result.size == e.header.uncompressedSize && result.crc == e.header.crc32;
    if (!intact) {
        int answer = ch_.CrcError(result.crc, e.header.crc32);
        // The answer 1 keeps a file whose size or CRC is wrong, but only if decoding itself ended
        // with Ok. A broken stream is refused whatever the answer, and a test never accepts
        // damage.
        if (p_.Test || answer != 1 || s != CodecStatus::Ok)
            return Skip(shown, stCrcError, kErrCrc, shown + ": data damaged (CRC or size does not match)");
    }
    if (p_.Test) {
        if (p_.Verbose) ch_.Info("testing: " + shown + "  OK");
        return true;
    }
    std::string temp = out.Path();
    out.KeepOwnerOf(target);  // a file it replaces stays its owner's
    // What the writer still held goes to the disk here: a full disk may first show now.
    if (!out.Close(false))
        return Skip(shown, stGeneralExtractError, kErrWrite, "cannot write " + target + ": " + std::strerror(out.Error()),
                    out.Error());
    chmod(temp.c_str(), ModeOf(e));
    // Set after the writer is closed, since a later write would move the modification time to the
    // present.
    SetModificationTime(temp, TimeOfStamp(e.header.dosDateTime));
    // From here extracted_ answers for the temporary: PutInPlace moves it, or the destructor
    // removes it.
    out.Release();
    Extracted file{temp, target, relative, shown, e.header.dosDateTime, foundOnDisk};
    if (Extracted* earlier = Waiting(target)) {
        // foundOnDisk is false whenever a file was already waiting, so the knowledge that the
        // target existed before this run must be taken over from the earlier entry.
        file.replaces = earlier->replaces;
        unlink(earlier->temp.c_str());  // replaced by this entry before it ever reached the target
        *earlier = std::move(file);
    } else {
        // The size before push_back is the index the new element will get, so these two lines must
        // keep their order.
        waitingFor_.emplace(target, extracted_.size());
        extracted_.push_back(std::move(file));
    }
    return true;
}

// Results are matched to files by position, so the list handed over must keep the order of
// extracted_.
int Unpacker::PutInPlace() {
    std::vector<WaitingFile> waiting;
    waiting.reserve(extracted_.size());
    for (const Extracted& file : extracted_) waiting.push_back({file.temp, file.target, file.replaces});
    std::vector<Placement> placed = PutFilesInPlace(waiting);
    int failed = 0;
    for (std::size_t i = 0; i < extracted_.size(); ++i) {
        const Extracted& file = extracted_[i];
        if (placed[i].error != 0) {
            Skip(file.shown, stGeneralExtractError, kErrWrite,
                 (placed[i].unwritten ? "cannot write " : "cannot create ") + file.target + ": " +
                     std::strerror(placed[i].error),
                 placed[i].error);
            ++failed;
        } else if (p_.Verbose) {
            ch_.Info("extracting: " + file.relative);
        }
    }
    // Both are emptied together, because waitingFor_ holds indexes into extracted_ and the
    // destructor would otherwise unlink these paths again.
    extracted_.clear();
    waitingFor_.clear();
    return failed;
}

int Unpacker::ExtractFiles() {
    if (!OpenArchive()) return 0;
    base_ = ziptext::TextOrEmpty(p_.BaseDir);
    if (base_.empty()) base_ = ".";
    struct stat baseInfo {};
    // A test writes nothing and so needs no folder.
    if (!p_.Test && (stat(base_.c_str(), &baseInfo) != 0 || !S_ISDIR(baseInfo.st_mode)))
        return Fail(kErrOpen, "the folder to extract into does not exist: " + base_), 0;
    defaultMode_ = DefaultFileMode();
    std::vector<std::size_t> chosen;
    std::uint64_t totalBytes = 0;
    const std::vector<bool> selected = Selected(ShownNames());
    for (std::size_t i = 0; i < dir_.entries.size(); ++i)
        if (selected[i]) {
            chosen.push_back(i);
            // The size of an entry beyond the limits is left out of the total, but the entry stays
            // chosen so that ExtractOne reports it.
            if (!dir_.entries[i].beyondLimits) totalBytes += dir_.entries[i].header.uncompressedSize;
        }
    if (chosen.empty()) {
        ch_.Message(kErrNothing, "no entry of " + archive_ + " matches");
        return 0;
    }
    // Entries pointing at another's data would unpack the same bytes again and again.
    overlapping_ = OverlappingEntries(*source_, dir_);
    std::size_t refused = 0;
    for (std::size_t index : chosen)
        if (overlapping_[index]) {
            // Refused entries will not be decoded, so their bytes leave the total. They remain in
            // chosen and are reported one by one as skipped.
            totalBytes -= dir_.entries[index].header.uncompressedSize;
            // True only for the first refused entry, which is named. With three refused, one
            // message names the first and a second gives the number 3.
            if (refused++ == 0)
                ch_.Message(kErrArchive, archive_ + ": " + OverlapText(ShownName(dir_.entries[index])));
        }
    if (refused > 1)
        ch_.Message(kErrArchive, archive_ + ": " + std::to_string(refused) +
                                     " entries overlap others and are not unpacked");
    // Done before this run creates temporaries of its own.
    if (!p_.Test) RemoveDeadTemporaries(chosen);
    ch_.TotalFiles(chosen.size());
    ch_.TotalBytes(totalBytes);
    int count = 0;
    for (std::size_t index : chosen) {
        if (ExtractOne(index)) ++count;
        // A stop ends the loop but not the operation: files already finished are still put in
        // place below.
        if (ch_.Stopped()) {
            ch_.Message(kErrStopped, "stopped on request");
            break;
        }
    }
    // Files that could not take their target's name are subtracted: five extracted with one failed
    // placement return 4. A test leaves nothing waiting, so its count stands.
    return count - PutInPlace();
}

// Unpacks one entry straight into the caller's memory. Only the first specification is used, and
// as a plain name, so '*' and '?' have no special meaning here.
int Unpacker::ExtractToBuffer() {
    if (!OpenArchive()) return 0;
    if (p_.SpecCount < 1 || !p_.Specs || !p_.Specs[0].FileSpec || !p_.OutStream)
        return Fail(kErrParams, "no entry or output buffer given"), 0;
    std::string wanted = p_.Specs[0].FileSpec;
    const std::size_t index = ziptext::FindEntryName(ShownNames(), wanted);
    // An index equal to the number of entries is how FindEntryName reports that no name matched.
    if (index == dir_.entries.size()) return Fail(kErrNothing, "no entry " + wanted + " in " + archive_), 0;
    const ArchiveEntry& e = dir_.entries[index];
    if (e.beyondLimits) return Fail(kErrTooLarge, archive_ + ": " + BeyondLimitsText(wanted)), 0;
    if (OverlappingEntries(*source_, dir_)[index]) return Fail(kErrArchive, archive_ + ": " + OverlapText(wanted)), 0;
    // Checked before decoding, because the buffer must hold the complete entry; a larger buffer is
    // accepted.
    if (e.header.uncompressedSize > p_.OutStreamSize)
        return Fail(kErrParams, wanted + " is larger than the output buffer"), 0;
    if (e.header.method != kMethodStored && e.header.method != kMethodDeflated)
        return Fail(kErrMethod, wanted + ": compression method not supported"), 0;
    EntryExtent extent;
    ArchiveError error;
    if (!LocateEntry(*source_, dir_, e, extent, error)) return Fail(error.errorClass, archive_ + ": " + error.text), 0;
    std::optional<TraditionalCipher> cipher;
    if (e.header.flags & kFlagEncrypted) {
        cipher = Unlock(e, extent.dataStart, wanted);
        if (!cipher) return Fail(kErrPassword, wanted + ": no or a wrong password"), 0;
    }
    ch_.TotalFiles(1);
    ch_.TotalBytes(e.header.uncompressedSize);
    ch_.NewFile(wanted, e.header.uncompressedSize);
    auto* out = static_cast<unsigned char*>(p_.OutStream);
    DecodeResult result;
    CodecStatus s = Decode(e, extent, cipher ? &*cipher : nullptr, e.header.uncompressedSize, nullptr, result, out);
    if (s == CodecStatus::Stopped) return Fail(kErrStopped, "stopped on request"), 0;
    // Unlike extraction to files, damage is never put to the caller as a question. Data is decoded
    // directly into the buffer, so after a return of 0 it may hold part of the entry.
    if (s != CodecStatus::Ok || result.size != e.header.uncompressedSize || result.crc != e.header.crc32)
        return Fail(kErrCrc, wanted + ": data damaged (CRC or size does not match)"), 0;
    return 1;
}

// The input is a short header followed by the data: the method in byte 0, a marker in byte 1 and
// the CRC of the unpacked data from byte 2.
int Unpacker::BufferToBuffer() {
    // The size test must come first: it allows the header bytes to be read and keeps the
    // subtraction for the data length from wrapping around.
    if (!p_.InStream || !p_.OutStream || p_.InStreamSize < kStreamHeaderSize)
        return Fail(kErrParams, "stream buffers missing or too short"), 0;
    const auto* in = static_cast<const unsigned char*>(p_.InStream);
    unsigned char method = in[0];
    if (in[1] != kStreamHeaderMarker || (method != kMethodStored && method != kMethodDeflated))
        return Fail(kErrArchive, "the input is not a packed stream"), 0;
    MemorySource source(in + kStreamHeaderSize, p_.InStreamSize - kStreamHeaderSize);
    auto* out = static_cast<unsigned char*>(p_.OutStream);
    ch_.TotalFiles(1);
    ch_.NewFile("", p_.OutStreamSize);
    DecodeResult result;
    auto progress = [this](std::uint64_t n) {
        ch_.BytesDone(n);
        return !ch_.Stopped();
    };
    CodecStatus s = DecodeEntryInto(source, 0, source.Size(), method, nullptr, out, p_.OutStreamSize, progress, result);
    if (s == CodecStatus::Stopped) return Fail(kErrStopped, "stopped on request"), 0;
    // OutStreamSize has to equal the unpacked size exactly. A buffer that is merely large enough
    // fails here, since the stream's header is not consulted for a length.
    if (s != CodecStatus::Ok || result.size != p_.OutStreamSize || result.crc != Get32(in + 2))
        return Fail(kErrCrc, "packed stream damaged (CRC or size does not match)"), 0;
    return 1;
}

}  // namespace

// Picks the operation from the two stream flags. Both set means memory to memory and must be
// tested first, because the output flag alone means archive to memory. An input flag without the
// output flag has no effect on the choice and leads to extraction into files.
int UnpackExec(UnzipParams& params, std::atomic<bool>& stopRequest) {
    return RunOperation(params, false, stopRequest, [](UnzipParams& p, CallbackChannel& channel) {
        Unpacker unpacker(p, channel);
        if (p.UseInStream && p.UseOutStream) return unpacker.BufferToBuffer();
        if (p.UseOutStream) return unpacker.ExtractToBuffer();
        return unpacker.ExtractFiles();
    });
}

}  // namespace ziplib
