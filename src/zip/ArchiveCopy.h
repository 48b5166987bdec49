#pragma once
// Record-by-record copying of zip archives for the component's own rewrites
// (renaming, copying entries, self-extracting programs, spanned sets): an archive
// read with every entry's local part checked against the file, and an output that
// counts its position. Failures are EZipArchiver exceptions with the message id of
// what went wrong.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/FileSystem.h"
#include "ziplibs/ArchiveReader.h"

class TStream;

namespace zip::detail {

// An archive opened for copying.
struct SourceArchive {
    ziplib::FileSource file;
    ziplib::ArchiveDirectory dir;
    std::vector<ziplib::EntryExtent> extents;  // one per entry, in directory order
    zipfmt::EndRecord end;                      // as stored
    std::uint64_t shift = 0;      // bytes in front of the archive that its offsets do not count
    std::uint64_t dataStart = 0;  // first local header (the central directory when empty)
};

// The lock every writer of an archive holds (the pack library's writers too) from its
// read of the archive to its replacement: a change never drops what another writer
// put in meanwhile. Another writer is waited for (zipabi::kWriterWait), then the change
// is refused naming the archive (10208, or 10209 with the system's reason).
class ArchiveWriteLock {
public:
    explicit ArchiveWriteLock(const AnsiString& archive);

private:
    fw::sys::FileWriterLock lock_;
};

// Opens and checks the archive; spannedId is the message for a part of a spanned set.
void OpenSourceArchive(const AnsiString& name, SourceArchive& archive, int spannedId);

// The stored name of an entry in the program's text, '/' shown as '\'.
AnsiString EntryName(const ziplib::ArchiveEntry& entry, int codePage);
AnsiString EntryName(const std::string& stored, const zipfmt::CentralHeader& header, int codePage);
// A name in the program's text as stored ('\' written as '/'), and the flags it needs.
std::string StoredName(const AnsiString& name, std::uint16_t& flags);

class ArchiveOutput {
public:
    explicit ArchiveOutput(TStream& stream) : stream_(stream) {}
    std::uint64_t Position() const { return position_; }
    // Writes n bytes; failureId on a failed write.
    void Write(const void* data, std::size_t n, int failureId);
    // Copies length bytes of the source from offset on; readId on a short read.
    void Copy(const ziplib::ByteSource& source, std::uint64_t offset, std::uint64_t length, int readId,
              int writeId);
    // The position as a 32-bit offset of the format (10205 when it does not fit).
    std::uint32_t Offset32(std::uint64_t position) const;
    std::function<void(std::int64_t)> progress;  // bytes copied, per block

private:
    TStream& stream_;
    std::uint64_t position_ = 0;
};

// Writes an entry's local part: its local header (name length, name, and a non-zero
// date-time replaced), its local extra field, its data and data descriptor.
void WriteLocalPart(const SourceArchive& archive, std::size_t index, const std::string& name,
                    std::uint16_t flags, std::uint32_t dateTime, ArchiveOutput& out);
// Writes a central header with its name, extra field and comment.
void WriteCentralHeader(const zipfmt::CentralHeader& header, const std::string& name, const std::string& extra,
                        const std::string& comment, ArchiveOutput& out);
// One entry of an archive being written: entry index of the archive from, under the
// stored name with flags, re-dated when dateTime is not 0.
struct PlannedEntry {
    const SourceArchive* from;
    std::size_t index;
    std::string name;
    std::uint16_t flags = 0;
    std::uint32_t dateTime = 0;
    std::uint64_t offset = 0;  // of its local header in the new archive (set while written)
};
// The entry as it stands in from, to be written unchanged.
PlannedEntry Unchanged(const SourceArchive& from, std::size_t index);
// Writes a whole archive of the planned entries, in their order, behind the bytes in
// front of base's entries (a self-extractor's program), with base's comment and its
// offsets counted as base counts them (frontId: the message when that program cannot
// be copied). starting is told of each entry before it is written.
void WriteArchive(const SourceArchive& base, int frontId, std::vector<PlannedEntry>& plan, ArchiveOutput& out,
                  const std::function<void(const PlannedEntry&)>& starting = {});

// Entries an archive written here can hold (its end record counts them in 16 bits).
inline constexpr std::size_t kMaxArchiveEntries = 0xFFFF;
// Refuses (10187) an archive of more entries than that, before anything is written.
void CheckEntryCount(std::size_t entries);
// Writes the end record of a one-file archive and its comment (10187 for too many entries).
void WriteEndRecord(std::size_t entries, std::uint64_t centralStart, std::uint64_t centralEnd,
                    std::uint64_t offsetBase, const std::string& comment, ArchiveOutput& out);

}  // namespace zip::detail
