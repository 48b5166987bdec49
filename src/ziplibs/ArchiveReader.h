#pragma once
// Reading an existing archive for the two libraries: the end record, the central
// directory and each entry's local header, with every length, count and offset
// checked against the size of the file before it is used.
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ziplibs/ZipFormat.h"

namespace ziplib {

// Random-access bytes: an archive file or a memory block.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads exactly n bytes at offset; false when they are not all there.
    virtual bool Read(std::uint64_t offset, void* dst, std::size_t n) const = 0;
    // The n bytes at offset in memory, or null when they are not all there. A file
    // keeps them (one run at a time) and serves later reads inside them from memory:
    // the tail read in search of the end record holds the directory of most
    // archives, and the whole of a small one.
    virtual const unsigned char* Hold(std::uint64_t offset, std::size_t n) const;
    // The n bytes at offset where a source in memory keeps them (nothing copied), or
    // null: not all there, or a source that would read them first.
    virtual const unsigned char* View(std::uint64_t, std::size_t) const { return nullptr; }

protected:
    // Copies the bytes from the run held, when they lie inside it.
    bool ReadHeld(std::uint64_t offset, void* dst, std::size_t n) const;
    // Fills a new run to hold (Read, unless a source has a shorter way).
    virtual bool ReadToHold(std::uint64_t offset, void* dst, std::size_t n) const { return Read(offset, dst, n); }
    // The run held, given up, when it is exactly these bytes; else null.
    std::unique_ptr<unsigned char[]> ReleaseHeld(std::uint64_t offset, std::size_t n);

private:
    mutable std::unique_ptr<unsigned char[]> held_;
    mutable std::size_t heldSize_ = 0;
    mutable std::uint64_t heldAt_ = 0;
};

// What tells one state of a file from another without reading it: its device, inode,
// size and both stamps (the change stamp moves with every write, and no program can
// set it back).
struct FileIdentity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const struct stat& st);
// The identity of the file at path as the system has it now (a network file system is
// asked afresh, not answered from its cache); false when nothing can be looked at
// there. `directory`: the name is a folder's.
bool CurrentIdentity(const std::string& path, FileIdentity& identity, bool& directory);

// Whether any write to the file after `now` gives it stamps other than those of the
// identity: its later stamp lies before `now` (the coarse clock the system stamps
// files with, read before the identity was taken), by two seconds where the stamps
// are coarse themselves (whole hundredths, as a FAT drive keeps them) and a write
// within the same two seconds may keep them.
bool StampsSettled(const FileIdentity& identity, const std::timespec& now);

class FileSource : public ByteSource {
public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    // False with errno set when the file cannot be opened.
    bool Open(const std::string& path);
    std::uint64_t Size() const override { return size_; }
    // Small reads are served from a block of the file read ahead (kReadAhead bytes
    // from the first one missed): the headers and data of small entries, read one
    // after another, cost one read of the file per block instead of several each.
    bool Read(std::uint64_t offset, void* dst, std::size_t n) const override;
    static constexpr std::size_t kReadAhead = 512 * 1024;

    // The file as the opening found it, and whether a write after the opening changes
    // that identity (StampsSettled): then equal identities taken later say that the
    // bytes read through this source are still the file's.
    const FileIdentity& Identity() const { return identity_; }
    bool Settled() const { return settled_; }
    // The bytes held when they are the whole file, given up (the source then holds
    // none); else null. The search for the end record holds all of a small archive.
    std::unique_ptr<unsigned char[]> TakeWholeFile();

protected:
    // Straight from the file into the run: the read-ahead block would keep no more.
    bool ReadToHold(std::uint64_t offset, void* dst, std::size_t n) const override;

private:
    bool ReadFile(std::uint64_t offset, void* dst, std::size_t n) const;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    FileIdentity identity_;
    bool settled_ = false;
    mutable std::unique_ptr<unsigned char[]> block_;
    mutable std::uint64_t blockAt_ = 0;
    mutable std::size_t blockSize_ = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const void* data, std::size_t size)
        : data_(static_cast<const unsigned char*>(data)), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, void* dst, std::size_t n) const override;
    const unsigned char* Hold(std::uint64_t offset, std::size_t n) const override;
    const unsigned char* View(std::uint64_t offset, std::size_t n) const override { return Hold(offset, n); }

private:
    const unsigned char* data_;
    std::size_t size_;
};

struct ArchiveEntry {
    zipfmt::CentralHeader header;
    std::string name;      // as stored (bytes), '/' separators
    std::string extra;
    std::string comment;
    // Position of the local header in the file, in full: an entry stored beyond 4 GiB
    // (behind a large one) keeps its header's field saturated, and its values from the
    // 64-bit extra field are read here; the others take the values into their headers.
    std::uint64_t localOffset = 0;
    // A size of the entry needs the format's 64-bit extension (an entry of 4 GiB or
    // more): such an entry is listed (its saturated fields and its extra field as
    // stored) but neither unpacked nor copied.
    bool beyondLimits = false;
};

struct ArchiveDirectory {
    std::vector<ArchiveEntry> entries;
    std::string comment;
    std::uint64_t centralStart = 0;   // position of the central directory in the file
    std::uint64_t endRecordPos = 0;
};

struct ArchiveError {
    int errorClass = 0;  // zipabi::ZipLibError
    std::string text;
};

// Reads the directory; false with a reason when the archive is damaged, spanned or
// not a zip archive at all. Entries beyond the plain format's limits are kept and
// marked (beyondLimits).
bool ReadArchiveDirectory(const ByteSource& source, ArchiveDirectory& dir, ArchiveError& error);

// What a writer that copies the entries of an archive refuses: an entry beyond the
// plain format's limits (kErrTooLarge), or entries whose data overlap (kErrArchive,
// OverlapText). False with the reason.
bool EntriesCanBeCopied(const ByteSource& source, const ArchiveDirectory& dir, ArchiveError& error);
// The reasons, given the entry's name as shown.
std::string BeyondLimitsText(const std::string& entryName);
std::string OverlapText(const std::string& entryName);

// Where an entry's data lie: checks the entry's local header against the file.
struct EntryExtent {
    std::uint64_t dataStart = 0;    // first byte of the (possibly encrypted) data
    std::uint64_t recordEnd = 0;    // end of the data and of a data descriptor
};
bool LocateEntry(const ByteSource& source, const ArchiveDirectory& dir, const ArchiveEntry& entry,
                 EntryExtent& extent, ArchiveError& error);

// Which entries' local records (header, data and data descriptor) share bytes with
// another entry's: an archive whose directory points many entries at one record
// would unpack that record again and again (a "zip bomb"). One flag per entry of the
// directory; an entry whose record cannot be located is not flagged here.
std::vector<bool> OverlappingEntries(const ByteSource& source, const ArchiveDirectory& dir);

// Locates the end record in the last 64 KiB + 22 bytes of the source; returns its
// position, or -1 when there is none. Scans each candidate position once.
std::int64_t FindEndRecord(const ByteSource& source);

// The end of the central directory: the end record's values, or those of the 64-bit
// end record where the archive has one (more than 65535 entries, or written by zip
// to a pipe).
struct DirectoryEnd {
    zipfmt::EndRecord record;          // as stored; its comment follows it
    zipfmt::Zip64EndRecord values;     // the end record's, or the 64-bit record's
    std::uint64_t centralEnd = 0;      // where the central directory ends in the file
};
// Reads the end record at endPos and the 64-bit end record it announces; false with
// a reason when that one is missing. Nothing is checked against the file yet.
bool ReadDirectoryEnd(const ByteSource& source, std::uint64_t endPos, DirectoryEnd& end, std::string& why);

}  // namespace ziplib
