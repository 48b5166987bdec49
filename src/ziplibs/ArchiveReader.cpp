#include "ziplibs/ArchiveReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ziplibs/ZipAbi.h"

namespace ziplib {

using namespace zipfmt;

FileSource::~FileSource() {
    if (fd_ >= 0) close(fd_);
}

bool FileSource::Open(const std::string& path) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st {};
    if (fstat(fd_, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool FileSource::Read(std::uint64_t offset, void* dst, std::size_t n) const {
    if (offset > size_ || n > size_ - offset) return false;
    auto* p = static_cast<unsigned char*>(dst);
    while (n > 0) {
        ssize_t got = pread(fd_, p, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool MemorySource::Read(std::uint64_t offset, void* dst, std::size_t n) const {
    if (offset > size_ || n > size_ - offset) return false;
    if (n > 0) std::memcpy(dst, data_ + offset, n);
    return true;
}

std::int64_t FindEndRecord(const ByteSource& source) {
    std::uint64_t size = source.Size();
    if (size < kEndRecordSize) return -1;
    std::uint64_t window = std::min<std::uint64_t>(size, kEndRecordSize + kMaxCommentLength);
    std::uint64_t base = size - window;
    std::string tail(window, '\0');
    if (!source.Read(base, tail.data(), tail.size())) return -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(tail.data());
    // From the end backwards: the first record whose comment fits inside the file.
    for (std::uint64_t i = window - kEndRecordSize + 1; i-- > 0;) {
        if (Get32(bytes + i) != kEndRecordSig) continue;
        std::uint64_t commentLength = Get16(bytes + i + 20);
        if (i + kEndRecordSize + commentLength <= window) return static_cast<std::int64_t>(base + i);
    }
    return -1;
}

namespace {

bool Fail(ArchiveError& error, int errorClass, std::string text) {
    error.errorClass = errorClass;
    error.text = std::move(text);
    return false;
}

bool IsZip64Sized(const CentralHeader& h) {
    return h.compressedSize == 0xFFFFFFFF || h.uncompressedSize == 0xFFFFFFFF ||
           h.localHeaderOffset == 0xFFFFFFFF;
}

bool HasZip64Locator(const ByteSource& source, std::uint64_t endPos) {
    unsigned char sig[4];
    return endPos >= 20 && source.Read(endPos - 20, sig, 4) && Get32(sig) == kZip64LocatorSig;
}

}  // namespace

bool ReadArchiveDirectory(const ByteSource& source, ArchiveDirectory& dir, ArchiveError& error) {
    using namespace zipabi;
    dir = ArchiveDirectory{};
    std::int64_t found = FindEndRecord(source);
    if (found < 0) return Fail(error, kErrArchive, "not a zip archive (no end of central directory)");
    std::uint64_t endPos = static_cast<std::uint64_t>(found);
    unsigned char raw[kEndRecordSize];
    if (!source.Read(endPos, raw, sizeof raw)) return Fail(error, kErrArchive, "end record unreadable");
    EndRecord end = DecodeEndRecord(raw);
    if (end.diskNumber != 0 || end.centralDisk != 0)
        return Fail(error, kErrSpanned, "archive is one part of a spanned set");
    if (HasZip64Locator(source, endPos))
        return Fail(error, kErrTooLarge, "archive uses 64-bit extensions, which are not supported");
    if (end.entriesOnDisk != end.totalEntries)
        return Fail(error, kErrArchive, "entry counts of the end record disagree");
    if (end.centralSize > endPos)
        return Fail(error, kErrArchive, "central directory larger than the archive");
    std::uint64_t centralStart = endPos - end.centralSize;
    if (end.centralOffset > centralStart)
        return Fail(error, kErrArchive, "central directory offset out of range");
    std::uint64_t shift = centralStart - end.centralOffset;  // data in front of the archive
    if (static_cast<std::uint64_t>(end.totalEntries) * kCentralHeaderSize > end.centralSize)
        return Fail(error, kErrArchive, "central directory too short for its entry count");

    std::string central(end.centralSize, '\0');
    if (!source.Read(centralStart, central.data(), central.size()))
        return Fail(error, kErrArchive, "central directory unreadable");
    dir.comment.resize(end.commentLength);
    if (!source.Read(endPos + kEndRecordSize, dir.comment.data(), dir.comment.size()))
        return Fail(error, kErrArchive, "archive comment runs past the end of the file");

    const auto* p = reinterpret_cast<const unsigned char*>(central.data());
    std::size_t pos = 0, limit = central.size();
    dir.entries.reserve(end.totalEntries);
    for (unsigned i = 0; i < end.totalEntries; ++i) {
        if (limit - pos < kCentralHeaderSize)
            return Fail(error, kErrArchive, "central directory incomplete");
        if (Get32(p + pos) != kCentralHeaderSig)
            return Fail(error, kErrArchive, "bad central directory header signature");
        ArchiveEntry e;
        e.header = DecodeCentralHeader(p + pos);
        pos += kCentralHeaderSize;
        std::size_t variable = std::size_t{e.header.nameLength} + e.header.extraLength +
                               e.header.commentLength;
        if (limit - pos < variable)
            return Fail(error, kErrArchive, "entry name, extra field or comment runs past the directory");
        e.name.assign(central, pos, e.header.nameLength);
        pos += e.header.nameLength;
        e.extra.assign(central, pos, e.header.extraLength);
        pos += e.header.extraLength;
        e.comment.assign(central, pos, e.header.commentLength);
        pos += e.header.commentLength;
        if (IsZip64Sized(e.header))
            return Fail(error, kErrTooLarge, "entry uses 64-bit sizes, which are not supported");
        e.localOffset = e.header.localHeaderOffset + shift;
        if (e.localOffset + kLocalHeaderSize > centralStart)
            return Fail(error, kErrArchive, "local header offset out of range");
        dir.entries.push_back(std::move(e));
    }
    dir.centralStart = centralStart;
    dir.endRecordPos = endPos;
    return true;
}

bool LocateEntry(const ByteSource& source, const ArchiveDirectory& dir, const ArchiveEntry& entry,
                 EntryExtent& extent, ArchiveError& error) {
    using namespace zipabi;
    unsigned char raw[kLocalHeaderSize];
    if (!source.Read(entry.localOffset, raw, sizeof raw) || Get32(raw) != kLocalHeaderSig)
        return Fail(error, kErrArchive, "bad local header of " + entry.name);
    LocalHeader local = DecodeLocalHeader(raw);
    std::uint64_t dataStart =
        entry.localOffset + kLocalHeaderSize + local.nameLength + local.extraLength;
    std::uint64_t dataEnd = dataStart + entry.header.compressedSize;
    if (dataEnd > dir.centralStart)
        return Fail(error, kErrArchive, "data of " + entry.name + " run past the central directory");
    std::uint64_t recordEnd = dataEnd;
    if (entry.header.flags & kFlagDataDescriptor) {
        unsigned char sig[4];
        bool withSignature = source.Read(dataEnd, sig, 4) && Get32(sig) == kDataDescriptorSig;
        recordEnd += withSignature ? 16 : 12;
        if (recordEnd > dir.centralStart)
            return Fail(error, kErrArchive, "data descriptor of " + entry.name + " missing");
    }
    extent.dataStart = dataStart;
    extent.recordEnd = recordEnd;
    return true;
}

}  // namespace ziplib
