#pragma once
// Byte layouts of the zip format's records (little-endian) and the DOS time stamps
// they carry. Shared by the two libraries and the component's directory reader.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace zipfmt {

inline constexpr std::uint32_t kLocalHeaderSig = 0x04034B50;
inline constexpr std::uint32_t kCentralHeaderSig = 0x02014B50;
inline constexpr std::uint32_t kEndRecordSig = 0x06054B50;
inline constexpr std::uint32_t kDataDescriptorSig = 0x08074B50;
inline constexpr std::uint32_t kZip64LocatorSig = 0x07064B50;
inline constexpr std::uint32_t kZip64EndRecordSig = 0x06064B50;
inline constexpr std::uint16_t kZip64ExtraId = 0x0001;

inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kZip64EndRecordSize = 56;  // without its extensible data
inline constexpr std::size_t kMaxCommentLength = 0xFFFF;

inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;
inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t kFlagUtf8 = 0x0800;

inline constexpr std::uint8_t kHostMsDos = 0;
inline constexpr std::uint8_t kHostUnix = 3;
inline constexpr std::uint8_t kSpecVersion = 20;  // 2.0: deflate, traditional encryption

inline std::uint16_t Get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void Put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// End of central directory record (without its comment).
struct EndRecord {
    std::uint16_t diskNumber = 0;
    std::uint16_t centralDisk = 0;
    std::uint16_t entriesOnDisk = 0;
    std::uint16_t totalEntries = 0;
    std::uint32_t centralSize = 0;
    std::uint32_t centralOffset = 0;
    std::uint16_t commentLength = 0;
};
EndRecord DecodeEndRecord(const unsigned char* p);  // p: 22 bytes, signature included
void EncodeEndRecord(const EndRecord& r, unsigned char* p);

// Central directory file header: the 42 bytes after the signature, in file order.
struct CentralHeader {
    std::uint8_t specVersion = kSpecVersion;
    std::uint8_t hostSystem = kHostUnix;
    std::uint16_t versionNeeded = 20;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t dosDateTime = 0;  // time in the low, date in the high 16 bits
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t extraLength = 0;
    std::uint16_t commentLength = 0;
    std::uint16_t diskNumberStart = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localHeaderOffset = 0;
};
CentralHeader DecodeCentralHeader(const unsigned char* p);  // p: 46 bytes, signature included
void EncodeCentralHeader(const CentralHeader& h, unsigned char* p);

// 64-bit extensions, written where a value does not fit its field: more than 65535
// entries, or sizes a writer to a pipe cannot know in advance.
// The 64-bit end record, which the locator in front of the end record points to.
struct Zip64EndRecord {
    std::uint32_t diskNumber = 0;
    std::uint32_t centralDisk = 0;
    std::uint64_t entriesOnDisk = 0;
    std::uint64_t totalEntries = 0;
    std::uint64_t centralSize = 0;
    std::uint64_t centralOffset = 0;
};
Zip64EndRecord DecodeZip64EndRecord(const unsigned char* p);  // p: 56 bytes, signature included
std::uint64_t Zip64EndRecordOffset(const unsigned char* locator);  // p: the 20-byte locator
// The 64-bit end record of a one-file archive (made by and needing version 4.5) and
// the locator that points to it at recordOffset.
void EncodeZip64EndRecord(const Zip64EndRecord& r, unsigned char* p);  // p: 56 bytes
void EncodeZip64Locator(std::uint64_t recordOffset, unsigned char* p);  // p: 20 bytes
// Version 4.5 of the format: the first with the 64-bit extensions.
inline constexpr std::uint16_t kZip64Version = 45;

// An entry's sizes, place and first disk in full: the central header's fields, where
// one is saturated (0xFFFFFFFF, the disk 0xFFFF) the value the 64-bit extra field
// holds for it. That field holds values only for the saturated ones, in this order.
struct Zip64Values {
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
    std::uint32_t diskNumberStart = 0;
    // The sizes fit the plain format: an entry beyond 4 GiB (or of exactly 4 GiB
    // less one byte, which its fields cannot tell from a saturated one) does not.
    bool SizesFit() const { return uncompressedSize < 0xFFFFFFFF && compressedSize < 0xFFFFFFFF; }
};
inline bool HasSaturatedFields(const CentralHeader& h) {
    return h.uncompressedSize == 0xFFFFFFFF || h.compressedSize == 0xFFFFFFFF || h.localHeaderOffset == 0xFFFFFFFF ||
           h.diskNumberStart == 0xFFFF;
}
// False when a saturated field has no value in the extra field (the field's own
// block length is checked, never trusted).
bool ReadZip64Values(const CentralHeader& h, std::string_view extra, Zip64Values& values);
// Puts the values into the header's fields where they fit them; a value that needs
// more bits leaves its field saturated.
void ApplyZip64Values(CentralHeader& h, const Zip64Values& values);
// The extra field without its 64-bit block, and whether it has one.
std::string WithoutZip64Extra(std::string_view extra);
bool HasZip64Extra(std::string_view extra);
// The 64-bit extra block that gives a local header's place beyond 4 GiB (the header's
// own field then saturated), and no sizes.
std::string Zip64PlaceExtra(std::uint64_t localHeaderOffset);

// Local file header fields that a reader needs.
struct LocalHeader {
    std::uint16_t versionNeeded = 20;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t dosDateTime = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t extraLength = 0;
};
LocalHeader DecodeLocalHeader(const unsigned char* p);  // p: 30 bytes, signature included
void EncodeLocalHeader(const LocalHeader& h, unsigned char* p);

// DOS time stamps (local time, 2-second steps, years 1980-2107).
std::uint32_t DosDateTimeFromTime(std::time_t t);
std::time_t TimeFromDosDateTime(std::uint32_t dos);
// "mmddyy" -> DOS date-time of that day's midnight; 0 when the text is not a date.
std::uint32_t DosDateTimeFromMmddyy(std::string_view text);

// CRC-32 of the zip format (zlib's).
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t length);

}  // namespace zipfmt
