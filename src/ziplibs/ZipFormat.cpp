/*
 * Translates the fixed-size records of a zip archive between raw bytes and structs, field by field
 * at fixed offsets, and adds the ZIP64, date and CRC helpers around them. The decoders check
 * neither signature nor length, so the caller must already have located a complete record; the
 * encoders write the signature themselves. For large archives, ReadZip64Values takes the true
 * values from an entry's extra field, and ApplyZip64Values then puts those that fit back into the
 * header. Dates travel as one 32-bit DOS value with the date in the high half.
 */
#include "ziplibs/ZipFormat.h"

#include <zlib.h>

#include <algorithm>

#include "ziplibs/FoldedCrc.h"

namespace zipfmt {

EndRecord DecodeEndRecord(const unsigned char* p) {
    EndRecord r;
    r.diskNumber = Get16(p + 4);
    r.centralDisk = Get16(p + 6);
    r.entriesOnDisk = Get16(p + 8);
    r.totalEntries = Get16(p + 10);
    r.centralSize = Get32(p + 12);
    r.centralOffset = Get32(p + 16);
    r.commentLength = Get16(p + 20);
    return r;
}

void EncodeEndRecord(const EndRecord& r, unsigned char* p) {
    Put32(p, kEndRecordSig);
    Put16(p + 4, r.diskNumber);
    Put16(p + 6, r.centralDisk);
    Put16(p + 8, r.entriesOnDisk);
    Put16(p + 10, r.totalEntries);
    Put32(p + 12, r.centralSize);
    Put32(p + 16, r.centralOffset);
    Put16(p + 20, r.commentLength);
}

CentralHeader DecodeCentralHeader(const unsigned char* p) {
    CentralHeader h;
    // Bytes 4 and 5 are two halves of one field, format version low and host system high, so they
    // are read singly.
    h.specVersion = p[4];
    h.hostSystem = p[5];
    h.versionNeeded = Get16(p + 6);
    h.flags = Get16(p + 8);
    h.method = Get16(p + 10);
    h.dosDateTime = Get32(p + 12);
    h.crc32 = Get32(p + 16);
    h.compressedSize = Get32(p + 20);
    h.uncompressedSize = Get32(p + 24);
    h.nameLength = Get16(p + 28);
    h.extraLength = Get16(p + 30);
    h.commentLength = Get16(p + 32);
    h.diskNumberStart = Get16(p + 34);
    h.internalAttributes = Get16(p + 36);
    h.externalAttributes = Get32(p + 38);
    h.localHeaderOffset = Get32(p + 42);
    return h;
}

// Fills the fixed part only. Name, extra field and comment follow it in that order, and their
// lengths here must match what is written.
void EncodeCentralHeader(const CentralHeader& h, unsigned char* p) {
    Put32(p, kCentralHeaderSig);
    p[4] = h.specVersion;
    p[5] = h.hostSystem;
    Put16(p + 6, h.versionNeeded);
    Put16(p + 8, h.flags);
    Put16(p + 10, h.method);
    Put32(p + 12, h.dosDateTime);
    Put32(p + 16, h.crc32);
    Put32(p + 20, h.compressedSize);
    Put32(p + 24, h.uncompressedSize);
    Put16(p + 28, h.nameLength);
    Put16(p + 30, h.extraLength);
    Put16(p + 32, h.commentLength);
    Put16(p + 34, h.diskNumberStart);
    Put16(p + 36, h.internalAttributes);
    Put32(p + 38, h.externalAttributes);
    Put32(p + 42, h.localHeaderOffset);
}

namespace {

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
std::uint64_t Get64(const unsigned char* p) { return Get32(p) | (std::uint64_t{Get32(p + 4)} << 32); }

// Calls visit(id, data) for each block of an extra field; a block that runs past
// the field ends the walk.
template <typename Visit>
void ForEachExtraBlock(std::string_view extra, Visit visit) {
    const auto* p = reinterpret_cast<const unsigned char*>(extra.data());
    std::size_t pos = 0;
    // pos never passes the end, so the unsigned subtraction cannot wrap. One to three bytes left
    // over are ignored.
    while (extra.size() - pos >= 4) {
        const std::uint16_t id = Get16(p + pos), size = Get16(p + pos + 2);
        // With 10 bytes in the field and a block claiming 8, only 6 remain after the block's
        // header, so the walk stops.
        if (extra.size() - pos - 4 < size) break;
        // The visitor gets the block with its 4-byte header, which lets WithoutZip64Extra copy it
        // unchanged.
        visit(id, extra.substr(pos, 4u + size));
        pos += 4u + size;
    }
}

}  // namespace

Zip64EndRecord DecodeZip64EndRecord(const unsigned char* p) {
    Zip64EndRecord r;
    r.diskNumber = Get32(p + 16);
    r.centralDisk = Get32(p + 20);
    r.entriesOnDisk = Get64(p + 24);
    r.totalEntries = Get64(p + 32);
    r.centralSize = Get64(p + 40);
    r.centralOffset = Get64(p + 48);
    return r;
}

// The offset comes straight from the archive, with no check that it lies inside the file.
std::uint64_t Zip64EndRecordOffset(const unsigned char* locator) { return Get64(locator + 8); }

namespace {
void Put64(unsigned char* p, std::uint64_t v) {
    Put32(p, static_cast<std::uint32_t>(v));
    Put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
}  // namespace

void EncodeZip64EndRecord(const Zip64EndRecord& r, unsigned char* p) {
    Put32(p, kZip64EndRecordSig);
    // The 12 bytes left out are the signature (4) and this size field itself (8).
    Put64(p + 4, kZip64EndRecordSize - 12);  // the record's size after this field
    Put16(p + 12, static_cast<std::uint16_t>(kZip64Version | (kHostUnix << 8)));
    Put16(p + 14, kZip64Version);
    Put32(p + 16, r.diskNumber);
    Put32(p + 20, r.centralDisk);
    Put64(p + 24, r.entriesOnDisk);
    Put64(p + 32, r.totalEntries);
    Put64(p + 40, r.centralSize);
    Put64(p + 48, r.centralOffset);
}

void EncodeZip64Locator(std::uint64_t recordOffset, unsigned char* p) {
    Put32(p, kZip64LocatorSig);
    Put32(p + 4, 0);  // the disk of the 64-bit end record
    Put64(p + 8, recordOffset);
    Put32(p + 16, 1);  // disks in all
}

// The block holds the offset alone, so it suits a header whose two sizes are not saturated;
// otherwise ReadZip64Values would take the offset for a size.
std::string Zip64PlaceExtra(std::uint64_t localHeaderOffset) {
    unsigned char block[12];
    Put16(block, kZip64ExtraId);
    Put16(block + 2, 8);
    Put64(block + 4, localHeaderOffset);
    return std::string(reinterpret_cast<const char*>(block), sizeof block);
}

// Returns false when a saturated field has no value in the block, leaving values partly filled.
// Without saturated fields it succeeds even if there is no block. Only the first ZIP64 block
// counts.
bool ReadZip64Values(const CentralHeader& h, std::string_view extra, Zip64Values& values) {
    std::string_view block;
    bool found = false;
    ForEachExtraBlock(extra, [&](std::uint16_t id, std::string_view whole) {
        if (id == kZip64ExtraId && !found) block = whole.substr(4), found = true;
    });
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    std::size_t pos = 0;
    // Each saturated field takes the next value of the block, which must be there.
    auto take = [&](std::uint32_t field, std::uint64_t& value) {
        value = field;
        // Unsaturated fields use no space in the block: with only compressed size and offset at
        // 0xFFFFFFFF, they are read from bytes 0 and 8.
        if (field != 0xFFFFFFFF) return true;
        if (block.size() - pos < 8) return false;
        value = Get64(p + pos);
        pos += 8;
        return true;
    };
    // The order of these calls is the order of the values in the block and must not change.
    if (!take(h.uncompressedSize, values.uncompressedSize) || !take(h.compressedSize, values.compressedSize) ||
        !take(h.localHeaderOffset, values.localHeaderOffset))
        return false;
    values.diskNumberStart = h.diskNumberStart;
    // The disk number saturates at 16 bits and its replacement has 4 bytes, so take cannot handle
    // it.
    if (h.diskNumberStart != 0xFFFF) return true;
    if (block.size() - pos < 4) return false;
    values.diskNumberStart = Get32(p + pos);
    return true;
}

// A value too large for its field leaves the field alone, so a saturated marker stays: offset
// 0x5000 replaces 0xFFFFFFFF, 0x120000000 does not.
void ApplyZip64Values(CentralHeader& h, const Zip64Values& values) {
    auto put = [](std::uint32_t& field, std::uint64_t value) {
        if (value <= 0xFFFFFFFF) field = static_cast<std::uint32_t>(value);
    };
    put(h.uncompressedSize, values.uncompressedSize);
    put(h.compressedSize, values.compressedSize);
    put(h.localHeaderOffset, values.localHeaderOffset);
    if (values.diskNumberStart <= 0xFFFF) h.diskNumberStart = static_cast<std::uint16_t>(values.diskNumberStart);
}

// Drops every ZIP64 block, and also any malformed tail the walk does not reach. The header's
// extraLength must then be set to the new size.
std::string WithoutZip64Extra(std::string_view extra) {
    std::string kept;
    ForEachExtraBlock(extra, [&](std::uint16_t id, std::string_view block) {
        if (id != kZip64ExtraId) kept += block;
    });
    return kept;
}

bool HasZip64Extra(std::string_view extra) {
    bool found = false;
    ForEachExtraBlock(extra, [&](std::uint16_t id, std::string_view) { found = found || id == kZip64ExtraId; });
    return found;
}

// Each field lies 2 bytes lower than in the central header, which has the extra version and host
// bytes in front.
LocalHeader DecodeLocalHeader(const unsigned char* p) {
    LocalHeader h;
    h.versionNeeded = Get16(p + 4);
    h.flags = Get16(p + 6);
    h.method = Get16(p + 8);
    h.dosDateTime = Get32(p + 10);
    h.crc32 = Get32(p + 14);
    h.compressedSize = Get32(p + 18);
    h.uncompressedSize = Get32(p + 22);
    h.nameLength = Get16(p + 26);
    h.extraLength = Get16(p + 28);
    return h;
}

void EncodeLocalHeader(const LocalHeader& h, unsigned char* p) {
    Put32(p, kLocalHeaderSig);
    Put16(p + 4, h.versionNeeded);
    Put16(p + 6, h.flags);
    Put16(p + 8, h.method);
    Put32(p + 10, h.dosDateTime);
    Put32(p + 14, h.crc32);
    Put32(p + 18, h.compressedSize);
    Put32(p + 22, h.uncompressedSize);
    Put16(p + 26, h.nameLength);
    Put16(p + 28, h.extraLength);
}

std::uint32_t DosDateTimeFromTime(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return (1u << 21) | (1u << 16);  // 1980-01-01
    // The year has 7 bits counted from 1980, hence 2107 as the last one.
    int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
    if (year != tm.tm_year + 1900) {  // outside the DOS range: clamp to its ends
        return year == 1980 ? ((1u << 21) | (1u << 16))
                            : ((127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) |
                               (59u << 5) | 29u);
    }
    std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) |
                         (static_cast<std::uint32_t>(tm.tm_mon + 1) << 5) |
                         static_cast<std::uint32_t>(tm.tm_mday);
    std::uint32_t time = (static_cast<std::uint32_t>(tm.tm_hour) << 11) |
                         (static_cast<std::uint32_t>(tm.tm_min) << 5) |
                         static_cast<std::uint32_t>(tm.tm_sec / 2);
    // With the date on top, plain unsigned comparison orders times. 2024-03-15 14:30:20 gives
    // 0x586F73CA; seconds are halved, so an odd second is rounded down.
    return (date << 16) | time;
}

// Damaged fields are clamped instead of refused: 0 becomes 1980-01-01 00:00. A day the month
// lacks, such as February 31, is carried into March by mktime.
std::time_t TimeFromDosDateTime(std::uint32_t dos) {
    std::tm tm{};
    std::uint32_t date = dos >> 16, time = dos & 0xFFFF;
    tm.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
    tm.tm_mon = std::clamp(static_cast<int>((date >> 5) & 0x0F), 1, 12) - 1;
    tm.tm_mday = std::clamp(static_cast<int>(date & 0x1F), 1, 31);
    tm.tm_hour = std::min(static_cast<int>((time >> 11) & 0x1F), 23);
    tm.tm_min = std::min(static_cast<int>((time >> 5) & 0x3F), 59);
    tm.tm_sec = std::min(static_cast<int>(time & 0x1F) * 2, 59);
    // Lets mktime work out whether daylight saving applied, since the DOS value holds local time
    // without saying so.
    tm.tm_isdst = -1;
    return mktime(&tm);
}

// Returns midnight of the day, or 0 for unusable text; no valid date gives 0 because the month is
// at least 1. "031524" gives 0x586F0000. Characters after the sixth are ignored.
std::uint32_t DosDateTimeFromMmddyy(std::string_view text) {
    if (text.size() < 6) return 0;
    int digits[6];
    for (int i = 0; i < 6; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        digits[i] = text[i] - '0';
    }
    int month = digits[0] * 10 + digits[1];
    int day = digits[2] * 10 + digits[3];
    int yy = digits[4] * 10 + digits[5];
    if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
    // 80 to 99 mean 1980 to 1999 and 00 to 79 mean 2000 to 2079, which keeps year - 1980 from
    // going negative.
    int year = yy < 80 ? 2000 + yy : 1900 + yy;
    std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) |
                         (static_cast<std::uint32_t>(month) << 5) | static_cast<std::uint32_t>(day);
    return date << 16;
}

// Continues a running CRC, so data can be passed in pieces, starting from 0. A zero length returns
// crc unchanged without calling zlib, which would reset it to 0 for a null pointer.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t length) {
    const auto* p = static_cast<const Bytef*>(data);
    if (length >= detail::kFoldedCrcMinimum && detail::FoldedCrcAvailable()) {
        // The folded routine gets a whole number of steps; zlib continues from its result over the
        // remainder.
        const std::size_t folded = length - length % detail::kFoldedCrcStep;
        crc = detail::FoldedCrc32(crc, p, folded);
        p += folded;
        length -= folded;
    }
    while (length > 0) {
        // zlib takes a 32-bit length, so longer data goes in pieces of at most 1 GiB.
        uInt n = static_cast<uInt>(std::min<std::size_t>(length, 1u << 30));
        crc = static_cast<std::uint32_t>(crc32(crc, p, n));
        p += n;
        length -= n;
    }
    return crc;
}

}  // namespace zipfmt
