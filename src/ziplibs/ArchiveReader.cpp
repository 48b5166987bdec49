/*
 * Finds and checks the structure of a zip archive in a byte source, which is a file or a block of
 * memory. ReadArchiveDirectory drives the reading: it looks for the end record from the back, lets
 * ReadDirectoryEnd take in the 64-bit variant, and turns the central directory into entries with
 * offsets from the start of the source. LocateEntry needs that directory and follows an entry to
 * its local header to learn where its data and descriptor end; the overlap check is built on it.
 * Sources may keep a held block and a read-ahead block, which later reads are served from.
 * Failures come back as false or a null pointer, with a text where the caller passes an error
 * object.
 */
#include "ziplibs/ArchiveReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "ziplibs/ZipAbi.h"

namespace ziplib {

using namespace zipfmt;

// The source owns the block, so the pointer lasts until the next successful Hold or a ReleaseHeld.
// The old block is replaced after the read succeeded: a failure leaves it usable, and the read
// itself may copy from it.
const unsigned char* ByteSource::Hold(std::uint64_t offset, std::size_t n) const {
    auto bytes = std::make_unique_for_overwrite<unsigned char[]>(std::max<std::size_t>(n, 1));  // all of it read next
    if (!ReadToHold(offset, bytes.get(), n)) return nullptr;
    held_ = std::move(bytes);
    heldSize_ = n;
    heldAt_ = offset;
    return held_.get();
}

// False means that the block does not cover the range, not that reading failed. Comparing
// differences avoids a wrap in offset + n: a block of 500 bytes at 1000 serves 300 bytes at 1200,
// but not 301.
bool ByteSource::ReadHeld(std::uint64_t offset, void* dst, std::size_t n) const {
    if (!held_ || offset < heldAt_ || offset - heldAt_ > heldSize_ || n > heldSize_ - (offset - heldAt_))
        return false;
    if (n > 0) std::memcpy(dst, held_.get() + (offset - heldAt_), n);
    return true;
}

// Hands the block over if it matches the range exactly; a larger block that merely contains the
// range is refused. Afterwards the source holds nothing.
std::unique_ptr<unsigned char[]> ByteSource::ReleaseHeld(std::uint64_t offset, std::size_t n) {
    if (!held_ || heldAt_ != offset || heldSize_ != n) return nullptr;
    heldSize_ = 0;
    heldAt_ = 0;
    return std::move(held_);
}

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    identity.size = static_cast<std::uint64_t>(st.st_size);
    identity.modifiedSeconds = st.st_mtim.tv_sec;
    identity.modifiedNanoseconds = st.st_mtim.tv_nsec;
    identity.changedSeconds = st.st_ctim.tv_sec;
    identity.changedNanoseconds = st.st_ctim.tv_nsec;
    return identity;
}

// Looks the file up by path, so a file put in its place shows up as a different identity. The
// forced sync asks network file systems for current attributes, and makedev brings the device
// number into the form IdentityOf stores, so that the two can be compared.
bool CurrentIdentity(const std::string& path, FileIdentity& identity, bool& directory) {
    struct statx st {};
    if (path.empty() || statx(AT_FDCWD, path.c_str(), AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &st) != 0) return false;
    directory = S_ISDIR(st.stx_mode);
    identity.device = static_cast<std::uint64_t>(makedev(st.stx_dev_major, st.stx_dev_minor));
    identity.inode = st.stx_ino;
    identity.size = st.stx_size;
    identity.modifiedSeconds = st.stx_mtime.tv_sec;
    identity.modifiedNanoseconds = st.stx_mtime.tv_nsec;
    identity.changedSeconds = st.stx_ctime.tv_sec;
    identity.changedNanoseconds = st.stx_ctime.tv_nsec;
    return true;
}

// Tells whether a later write would have to show in the stamps. If both stamps are multiples of a
// hundredth of a second, the file system may store coarse times, and 2 more seconds must have
// passed. A stamp of 100.000 s at 101.5 s is not settled (102 is not below 101.5), while
// 100.123456789 s is.
bool StampsSettled(const FileIdentity& identity, const std::timespec& now) {
    constexpr std::int64_t kBillion = 1'000'000'000;
    const std::int64_t modified = identity.modifiedSeconds * kBillion + identity.modifiedNanoseconds;
    const std::int64_t changed = identity.changedSeconds * kBillion + identity.changedNanoseconds;
    const std::int64_t at = std::int64_t{now.tv_sec} * kBillion + now.tv_nsec;
    constexpr std::int64_t kHundredth = kBillion / 100;
    const bool coarse = identity.modifiedNanoseconds % kHundredth == 0 && identity.changedNanoseconds % kHundredth == 0;
    return std::max(modified, changed) + (coarse ? 2 * kBillion : 0) < at;
}

FileSource::~FileSource() {
    if (fd_ >= 0) close(fd_);
}

bool FileSource::Open(const std::string& path) {
    // The clock first: a write after the identity is taken is stamped no earlier.
    std::timespec before {};
    // Without a clock reading the file still opens, but settled_ stays false.
    const bool clocked = clock_gettime(CLOCK_REALTIME_COARSE, &before) == 0;
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st {};
    if (fstat(fd_, &st) != 0) return false;
    // A directory can be opened for reading, so the type is checked here; errno is set because no
    // system call failed. The descriptor stays in fd_ and is closed by the destructor.
    if (!S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    identity_ = IdentityOf(st);
    settled_ = clocked && StampsSettled(identity_, before);
    return true;
}

std::unique_ptr<unsigned char[]> FileSource::TakeWholeFile() {
    // Gives the bytes away just when a single Hold covered the file from offset 0 to its end;
    // otherwise the result is null.
    return ReleaseHeld(0, static_cast<std::size_t>(std::min<std::uint64_t>(size_, SIZE_MAX)));
}

// Goes past the read-ahead block, so bytes meant to be held are not copied twice.
bool FileSource::ReadToHold(std::uint64_t offset, void* dst, std::size_t n) const {
    if (offset > size_ || n > size_ - offset) return false;
    return ReadHeld(offset, dst, n) || ReadFile(offset, dst, n);
}

// Tries the held block, then reads large pieces directly and small ones through a read-ahead
// block, which spares a system call per header field. It changes that block without a lock
// although it is const, so two threads must not read from one source at once.
bool FileSource::Read(std::uint64_t offset, void* dst, std::size_t n) const {
    if (offset > size_ || n > size_ - offset) return false;
    if (ReadHeld(offset, dst, n)) return true;
    if (n > kReadAhead / 2) return ReadFile(offset, dst, n);
    if (!block_ || offset < blockAt_ || offset - blockAt_ > blockSize_ || n > blockSize_ - (offset - blockAt_)) {
        if (!block_) block_ = std::make_unique_for_overwrite<unsigned char[]>(kReadAhead);
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kReadAhead, size_ - offset));
        // Set to 0 before refilling, so that a failed read does not leave half-overwritten bytes
        // counting as valid.
        blockSize_ = 0;
        if (!ReadFile(offset, block_.get(), size)) return false;
        blockAt_ = offset;
        blockSize_ = size;
    }
    if (n > 0) std::memcpy(dst, block_.get() + (offset - blockAt_), n);
    return true;
}

// pread may deliver less than asked or be interrupted, so it is repeated until n bytes are there.
// Getting 0 bytes means the file has become shorter than when it was opened, and counts as
// failure.
bool FileSource::ReadFile(std::uint64_t offset, void* dst, std::size_t n) const {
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

const unsigned char* MemorySource::Hold(std::uint64_t offset, std::size_t n) const {
    if (offset > size_ || n > size_ - offset) return nullptr;
    // Points into the memory itself without a copy, so the pointer is good for as long as that
    // memory is.
    return data_ + offset;
}

std::int64_t FindEndRecord(const ByteSource& source) {
    std::uint64_t size = source.Size();
    if (size < kEndRecordSize) return -1;
    // An end record is 22 bytes followed by a comment of at most 65,535, so it must begin within
    // the last 65,557 bytes.
    std::uint64_t window = std::min<std::uint64_t>(size, kEndRecordSize + kMaxCommentLength);
    std::uint64_t base = size - window;
    const unsigned char* bytes = source.Hold(base, window);
    if (bytes == nullptr) return -1;
    // From the end backwards: the first record whose comment fits inside the file.
    for (std::uint64_t i = window - kEndRecordSize + 1; i-- > 0;) {
        if (Get32(bytes + i) != kEndRecordSig) continue;
        std::uint64_t commentLength = Get16(bytes + i + 20);
        // A signature that happens to lie in the comment is passed over when the length behind it
        // runs past the end. Bytes after the comment are allowed.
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

}  // namespace

bool ReadDirectoryEnd(const ByteSource& source, std::uint64_t endPos, DirectoryEnd& end, std::string& why) {
    end = DirectoryEnd{};
    unsigned char raw[kEndRecordSize];
    if (!source.Read(endPos, raw, sizeof raw)) {
        why = "end record unreadable";
        return false;
    }
    end.record = DecodeEndRecord(raw);
    // The plain values are the starting point; they are replaced as a whole if a 64-bit end record
    // follows from the locator.
    end.values = {end.record.diskNumber,   end.record.centralDisk, end.record.entriesOnDisk,
                  end.record.totalEntries, end.record.centralSize, end.record.centralOffset};
    end.centralEnd = endPos;
    unsigned char locator[kZip64LocatorSize];
    // An archive without a locator is an ordinary one, so this is success, not failure.
    if (endPos < kZip64LocatorSize || !source.Read(endPos - kZip64LocatorSize, locator, sizeof locator) ||
        Get32(locator) != kZip64LocatorSig)
        return true;
    // The 64-bit end record lies where the locator says or, in an archive with data
    // in front of it, right before the locator.
    const std::uint64_t locatorPos = endPos - kZip64LocatorSize;
    unsigned char record[kZip64EndRecordSize];
    auto recordAt = [&](std::uint64_t pos) {
        // The order matters: pos is compared first, so the subtraction cannot wrap, and a
        // successful call leaves the bytes in record for decoding below.
        return pos <= locatorPos && locatorPos - pos >= kZip64EndRecordSize &&
               source.Read(pos, record, sizeof record) && Get32(record) == kZip64EndRecordSig;
    };
    std::uint64_t pos = Zip64EndRecordOffset(locator);
    if (!recordAt(pos)) {
        pos = locatorPos - std::min<std::uint64_t>(locatorPos, kZip64EndRecordSize);
        if (!recordAt(pos)) {
            why = "the 64-bit end record the archive announces is missing";
            return false;
        }
    }
    end.values = DecodeZip64EndRecord(record);
    // The central directory ends where the 64-bit end record begins, not at the ordinary one.
    end.centralEnd = pos;
    return true;
}

bool ReadArchiveDirectory(const ByteSource& source, ArchiveDirectory& dir, ArchiveError& error) {
    using namespace zipabi;
    dir = ArchiveDirectory{};
    std::int64_t found = FindEndRecord(source);
    if (found < 0) return Fail(error, kErrArchive, "not a zip archive (no end of central directory)");
    std::uint64_t endPos = static_cast<std::uint64_t>(found);
    DirectoryEnd directoryEnd;
    std::string why;
    if (!ReadDirectoryEnd(source, endPos, directoryEnd, why)) return Fail(error, kErrArchive, why);
    const Zip64EndRecord& end = directoryEnd.values;
    if (end.diskNumber != 0 || end.centralDisk != 0)
        return Fail(error, kErrSpanned, "archive is one part of a spanned set");
    if (end.entriesOnDisk != end.totalEntries)
        return Fail(error, kErrArchive, "entry counts of the end record disagree");
    if (end.centralSize > directoryEnd.centralEnd)
        return Fail(error, kErrArchive, "central directory larger than the archive");
    // Counted back from the end, because the stored offset is too small when data precede the
    // archive. With the directory ending at 5100, a size of 100 and a stored offset of 4000, it
    // starts at 5000 and shift is 1000.
    std::uint64_t centralStart = directoryEnd.centralEnd - end.centralSize;
    if (end.centralOffset > centralStart)
        return Fail(error, kErrArchive, "central directory offset out of range");
    std::uint64_t shift = centralStart - end.centralOffset;  // data in front of the archive
    // Checked before space is reserved, so a made-up entry count cannot ask for more memory than
    // the directory could account for.
    if (end.totalEntries > end.centralSize / kCentralHeaderSize)
        return Fail(error, kErrArchive, "central directory too short for its entry count");

    std::string central(end.centralSize, '\0');
    if (!source.Read(centralStart, central.data(), central.size()))
        return Fail(error, kErrArchive, "central directory unreadable");
    dir.comment.resize(directoryEnd.record.commentLength);
    if (!source.Read(endPos + kEndRecordSize, dir.comment.data(), dir.comment.size()))
        return Fail(error, kErrArchive, "archive comment runs past the end of the file");

    const auto* p = reinterpret_cast<const unsigned char*>(central.data());
    std::size_t pos = 0, limit = central.size();
    dir.entries.reserve(end.totalEntries);
    for (std::uint64_t i = 0; i < end.totalEntries; ++i) {
        // pos does not pass limit, since each step forward was checked first; the subtraction
        // therefore cannot wrap.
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
        // Noted before ApplyZip64Values overwrites the fields it is judged by.
        const bool saturated = HasSaturatedFields(e.header);
        Zip64Values values;
        if (!ReadZip64Values(e.header, e.extra, values))
            return Fail(error, kErrArchive, "64-bit sizes or place of " + e.name + " missing");
        ApplyZip64Values(e.header, values);
        // An entry that is too large is marked, not refused, so the rest of the archive stays
        // readable; LocateEntry and EntriesCanBeCopied turn it down later.
        e.beyondLimits = !values.SizesFit();
        if (saturated && !e.beyondLimits) {
            // The sizes now stand in the header itself, which is how a copy writes them
            // (with the place the entry takes there).
            e.extra = WithoutZip64Extra(e.extra);
            e.header.extraLength = static_cast<std::uint16_t>(e.extra.size());
        }
        // Offsets count from where the archive begins, shift bytes into the file.
        if (values.localHeaderOffset > centralStart - shift ||
            centralStart - shift - values.localHeaderOffset < kLocalHeaderSize)
            return Fail(error, kErrArchive, "local header offset out of range");
        e.localOffset = values.localHeaderOffset + shift;
        dir.entries.push_back(std::move(e));
    }
    dir.centralStart = centralStart;
    dir.endRecordPos = endPos;
    return true;
}

bool LocateEntry(const ByteSource& source, const ArchiveDirectory& dir, const ArchiveEntry& entry,
                 EntryExtent& extent, ArchiveError& error) {
    using namespace zipabi;
    if (entry.beyondLimits) return Fail(error, kErrTooLarge, BeyondLimitsText(entry.name));
    unsigned char raw[kLocalHeaderSize];
    if (!source.Read(entry.localOffset, raw, sizeof raw) || Get32(raw) != kLocalHeaderSig)
        return Fail(error, kErrArchive, "bad local header of " + entry.name);
    LocalHeader local = DecodeLocalHeader(raw);
    // The lengths come from the local header, whose extra field may differ from the one in the
    // directory.
    std::uint64_t dataStart =
        entry.localOffset + kLocalHeaderSize + local.nameLength + local.extraLength;
    // An entry whose local header has 64-bit sizes ends in a data descriptor with 64-bit sizes.
    std::string localExtra(local.extraLength, '\0');
    bool zip64 = source.Read(entry.localOffset + kLocalHeaderSize + local.nameLength, localExtra.data(),
                             localExtra.size()) &&
                 HasZip64Extra(localExtra);
    // The size is taken from the directory, since a local header with a descriptor flag may hold
    // zero.
    std::uint64_t dataEnd = dataStart + entry.header.compressedSize;
    if (dataEnd > dir.centralStart)
        return Fail(error, kErrArchive, "data of " + entry.name + " run past the central directory");
    std::uint64_t recordEnd = dataEnd;
    if (entry.header.flags & kFlagDataDescriptor) {
        unsigned char sig[4];
        bool withSignature = source.Read(dataEnd, sig, 4) && Get32(sig) == kDataDescriptorSig;
        // Checksum plus two sizes: 12 bytes with 32-bit sizes, 20 with 64-bit ones, and 4 more
        // with the optional signature.
        recordEnd += (withSignature ? 4 : 0) + 4 + (zip64 ? 16 : 8);
        if (recordEnd > dir.centralStart)
            return Fail(error, kErrArchive, "data descriptor of " + entry.name + " missing");
    }
    extent.dataStart = dataStart;
    extent.recordEnd = recordEnd;
    return true;
}

std::vector<bool> OverlappingEntries(const ByteSource& source, const ArchiveDirectory& dir) {
    struct Record {
        std::uint64_t start, end;
        std::size_t index;
    };
    std::vector<Record> records;
    records.reserve(dir.entries.size());
    for (std::size_t i = 0; i < dir.entries.size(); ++i) {
        EntryExtent extent;
        ArchiveError ignored;
        // An entry that cannot be located has no known end, so it takes no part in the comparison
        // and stays unmarked.
        if (LocateEntry(source, dir, dir.entries[i], extent, ignored))
            records.push_back({dir.entries[i].localOffset, extent.recordEnd, i});
    }
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.start < b.start; });
    // A record that starts before the furthest end of those before it shares bytes with
    // the one reaching furthest; every overlapping pair is found so (the one of the two
    // that starts later meets it, or the furthest record overlaps both).
    std::vector<bool> overlapping(dir.entries.size(), false);
    const Record* furthest = nullptr;
    for (const Record& r : records) {
        // With records 0-100, 10-20 and 50-60, the last two do not touch each other but both start
        // before 100, so all three are marked. A record starting exactly at 100 would not be.
        if (furthest && r.start < furthest->end) overlapping[r.index] = overlapping[furthest->index] = true;
        if (!furthest || r.end > furthest->end) furthest = &r;
    }
    return overlapping;
}

std::string BeyondLimitsText(const std::string& entryName) {
    return entryName + ": its size reaches 4 GiB, which is not supported";
}

std::string OverlapText(const std::string& entryName) {
    return "the data of " + entryName + " overlap those of another entry (possible zip bomb)";
}

bool EntriesCanBeCopied(const ByteSource& source, const ArchiveDirectory& dir, ArchiveError& error) {
    // Size comes first because the overlap check leaves out entries LocateEntry refuses, and those
    // beyond the limits are among them. A result of true does not vouch for local headers;
    // LocateEntry reports a bad one when asked for that entry.
    for (const ArchiveEntry& e : dir.entries)
        if (e.beyondLimits) return Fail(error, zipabi::kErrTooLarge, BeyondLimitsText(e.name));
    const std::vector<bool> overlapping = OverlappingEntries(source, dir);
    for (std::size_t i = 0; i < overlapping.size(); ++i)
        if (overlapping[i]) return Fail(error, zipabi::kErrArchive, OverlapText(dir.entries[i].name));
    return true;
}

}  // namespace ziplib
