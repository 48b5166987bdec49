/*
 * Builds new zip archives out of the records of existing ones, moving the packed data as it
 * stands. OpenSourceArchive gathers the directory, the extent of each entry and the offset shift;
 * WriteArchive then sends the front bytes, the local parts, the central headers and the end record
 * through one ArchiveOutput. That order matters, because the output's running position supplies
 * the offsets that the later records store.
 */
#include "zip/ArchiveCopy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Streams.h"
#include "zip/EZipArchiver.h"
#include "ziplibs/TextRules.h"
#include "ziplibs/ZipAbi.h"

namespace zip::detail {

using namespace zipfmt;

ArchiveWriteLock::ArchiveWriteLock(const AnsiString& archive) {
    if (lock_.Take(fw::SystemFileName(archive), zipabi::kWriterWait, true)) return;
    // EWOULDBLOCK means the lock was still held by another writer when the wait ended; other
    // errors are reported with the system's own text.
    if (errno == EWOULDBLOCK) throw EZipArchiver(10208, archive);
    throw EZipArchiver(10209, archive, AnsiString(std::strerror(errno)));
}

void OpenSourceArchive(const AnsiString& name, SourceArchive& archive, int spannedId) {
    if (name.IsEmpty() || !archive.file.Open(fw::SystemFileName(name))) throw EZipArchiver(10102, true);
    ziplib::ArchiveError error;
    if (!ziplib::ReadArchiveDirectory(archive.file, archive.dir, error)) {
        if (error.errorClass == zipabi::kErrSpanned) throw EZipArchiver(spannedId, true);
        if (error.errorClass == zipabi::kErrTooLarge) throw EZipArchiver(10205, true);
        // Reached when the failure is neither a spanned set nor a size limit. Looking for the end
        // record separates a file that has none (11011) from one whose directory could not be read
        // (10201).
        if (ziplib::FindEndRecord(archive.file) < 0) throw EZipArchiver(11011, true);
        throw EZipArchiver(10201, true);
    }
    if (archive.dir.entries.size() > 0xFFFF) throw EZipArchiver(10205, true);
    // Entries are copied record by record: one beyond the format's limits cannot be,
    // and overlapping ones would each copy the shared data again.
    if (!ziplib::EntriesCanBeCopied(archive.file, archive.dir, error))
        throw EZipArchiver(error.errorClass == zipabi::kErrTooLarge ? 10205 : 10207, true);
    unsigned char raw[kEndRecordSize];
    if (!archive.file.Read(archive.dir.endRecordPos, raw, sizeof raw)) throw EZipArchiver(11011, true);
    archive.end = DecodeEndRecord(raw);
    // The difference between where the directory really lies and where the end record says it
    // lies. With 1000 bytes of program in front, a directory at 5000 is recorded as 4000, giving a
    // shift of 1000.
    archive.shift = archive.dir.centralStart - archive.end.centralOffset;
    if (archive.end.centralOffset == 0xFFFFFFFF) archive.shift = 0;  // 64-bit end record: none shifted
    // Starts at the directory and is lowered to the smallest local offset in the loop: entries at
    // 1000 and 3000 give 1000. WriteArchive copies everything before this point as front data.
    archive.dataStart = archive.dir.centralStart;
    archive.extents.resize(archive.dir.entries.size());
    for (std::size_t i = 0; i < archive.dir.entries.size(); ++i) {
        const auto& entry = archive.dir.entries[i];
        if (!ziplib::LocateEntry(archive.file, archive.dir, entry, archive.extents[i], error))
            throw EZipArchiver(11014, true);
        archive.dataStart = std::min(archive.dataStart, entry.localOffset);
    }
}

AnsiString EntryName(const ziplib::ArchiveEntry& entry, int codePage) {
    return EntryName(entry.name, entry.header, codePage);
}

AnsiString EntryName(const std::string& stored, const zipfmt::CentralHeader& header, int codePage) {
    std::string name = Utf8ToCp1252(
        ziptext::StoredNameToUtf8(stored, header.flags, codePage, header.hostSystem, header.specVersion));
    std::replace(name.begin(), name.end(), '/', '\\');
    return AnsiString(name);
}

// The reverse of EntryName: docs\a.txt becomes docs/a.txt. The UTF-8 bit is cleared as well as
// set, so one left from an earlier name does not survive, and the other bits of flags stay as they
// were.
std::string StoredName(const AnsiString& name, std::uint16_t& flags) {
    std::string stored = Cp1252ToUtf8(name.str());
    std::replace(stored.begin(), stored.end(), '\\', '/');
    if (ziptext::NeedsUtf8Flag(stored)) flags |= kFlagUtf8;
    else flags &= static_cast<std::uint16_t>(~kFlagUtf8);
    return stored;
}

void ArchiveOutput::Write(const void* data, std::size_t n, int failureId) {
    try {
        stream_.WriteBuffer(data, static_cast<int>(n));
    } catch (const Exception&) {
        throw EZipArchiver(failureId, true);
    }
    // Advanced only after the write has succeeded, so Position counts just the bytes the stream
    // accepted.
    position_ += n;
}

void ArchiveOutput::Copy(const ziplib::ByteSource& source, std::uint64_t offset, std::uint64_t length, int readId,
                         int writeId) {
    // Blocks are at most 65536 bytes: a length of 150000 is moved as 65536, 65536 and 18928. A
    // length of 0 makes an empty buffer and skips the loop.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, 65536)));
    while (length > 0) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
        if (!source.Read(offset, buffer.data(), n)) throw EZipArchiver(readId, true);
        Write(buffer.data(), n, writeId);
        if (progress) progress(static_cast<std::int64_t>(n));
        offset += n;
        length -= n;
    }
}

std::uint32_t ArchiveOutput::Offset32(std::uint64_t position) const {
    // The value 0xFFFFFFFF itself is refused too, because zip uses it to mark an offset held in a
    // 64-bit field; 4294967294 is the largest that passes.
    if (position >= 0xFFFFFFFFu) throw EZipArchiver(10205, true);
    return static_cast<std::uint32_t>(position);
}

void WriteLocalPart(const SourceArchive& archive, std::size_t index, const std::string& name, std::uint16_t flags,
                    std::uint32_t dateTime, ArchiveOutput& out) {
    const auto& entry = archive.dir.entries[index];
    const auto& extent = archive.extents[index];
    unsigned char header[kLocalHeaderSize];
    if (!archive.file.Read(entry.localOffset, header, sizeof header)) throw EZipArchiver(11012, true);
    if (Get32(header) != kLocalHeaderSig) throw EZipArchiver(11014, true);
    const LocalHeader local = DecodeLocalHeader(header);
    // Uses the old name's length, since this is a position in the source. For a record at 1000
    // with an 8-byte name the extra field starts at 1038, however long the new name is.
    const std::uint64_t extraStart = entry.localOffset + kLocalHeaderSize + local.nameLength;
    if (name.size() > 0xFFFF) throw EZipArchiver(11016, true);
    // Patches the raw header in place, so the fields not touched here, such as the checksum and
    // sizes, go out exactly as read.
    Put16(header + 6, flags);
    if (dateTime != 0) Put32(header + 10, dateTime);
    Put16(header + 26, static_cast<std::uint16_t>(name.size()));
    out.Write(header, sizeof header, 11028);
    out.Write(name.data(), name.size(), 11028);
    out.Copy(archive.file, extraStart, local.extraLength, 11018, 11028);
    out.Copy(archive.file, extent.dataStart, extent.recordEnd - extent.dataStart, 11021, 11028);
}

void WriteCentralHeader(const CentralHeader& header, const std::string& name, const std::string& extra,
                        const std::string& comment, ArchiveOutput& out) {
    CentralHeader h = header;
    // Checked before the casts below, which would otherwise cut a longer length to 16 bits and
    // make readers lose their place in the directory.
    if (name.size() > 0xFFFF || extra.size() > 0xFFFF || comment.size() > 0xFFFF) throw EZipArchiver(11029, true);
    h.nameLength = static_cast<std::uint16_t>(name.size());
    h.extraLength = static_cast<std::uint16_t>(extra.size());
    h.commentLength = static_cast<std::uint16_t>(comment.size());
    unsigned char raw[kCentralHeaderSize];
    EncodeCentralHeader(h, raw);
    out.Write(raw, sizeof raw, 11029);
    out.Write(name.data(), name.size(), 11029);
    out.Write(extra.data(), extra.size(), 11019);
    out.Write(comment.data(), comment.size(), 11022);
}

// The date-time stays 0, which keeps the stored one. The result points at from, so that archive
// must outlive the plan.
PlannedEntry Unchanged(const SourceArchive& from, std::size_t index) {
    const auto& entry = from.dir.entries[index];
    return PlannedEntry{&from, index, entry.name, entry.header.flags};
}

void WriteArchive(const SourceArchive& base, int frontId, std::vector<PlannedEntry>& plan, ArchiveOutput& out,
                  const std::function<void(const PlannedEntry&)>& starting) {
    CheckEntryCount(plan.size());
    out.Copy(base.file, 0, base.dataStart, frontId, frontId);
    for (PlannedEntry& p : plan) {
        // Taken before the local part goes out, so it marks the header's first byte; the second
        // loop needs it for the central header.
        p.offset = out.Position();
        if (starting) starting(p);
        WriteLocalPart(*p.from, p.index, p.name, p.flags, p.dateTime, out);
    }
    const std::uint64_t centralStart = out.Position();
    for (const PlannedEntry& p : plan) {
        const auto& entry = p.from->dir.entries[p.index];
        CentralHeader h = entry.header;
        // Flags and date-time repeat what WriteLocalPart put in the local header, so both headers
        // of the entry agree.
        h.flags = p.flags;
        if (p.dateTime != 0) h.dosDateTime = p.dateTime;
        h.diskNumberStart = 0;
        // The shift is base's even for entries from another archive, because base's front bytes
        // lead the new file. With a shift of 1000, an entry written at 3000 is stored as 2000.
        h.localHeaderOffset = out.Offset32(p.offset - base.shift);
        WriteCentralHeader(h, p.name, entry.extra, entry.comment, out);
    }
    WriteEndRecord(plan.size(), centralStart, out.Position(), base.shift, base.dir.comment, out);
}

void CheckEntryCount(std::size_t entries) {
    if (entries > kMaxArchiveEntries) throw EZipArchiver(10187, true);
}

void WriteEndRecord(std::size_t entries, std::uint64_t centralStart, std::uint64_t centralEnd,
                    std::uint64_t offsetBase, const std::string& comment, ArchiveOutput& out) {
    CheckEntryCount(entries);
    EndRecord end;
    end.entriesOnDisk = end.totalEntries = static_cast<std::uint16_t>(entries);
    end.centralSize = out.Offset32(centralEnd - centralStart);
    end.centralOffset = out.Offset32(centralStart - offsetBase);
    // A longer comment is cut to the limit, and the write below uses this same length, so the
    // record and the bytes after it match.
    end.commentLength = static_cast<std::uint16_t>(std::min<std::size_t>(comment.size(), kMaxCommentLength));
    unsigned char raw[kEndRecordSize];
    EncodeEndRecord(end, raw);
    out.Write(raw, sizeof raw, 11030);
    out.Write(comment.data(), end.commentLength, 11023);
}

}  // namespace zip::detail
