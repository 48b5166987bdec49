#pragma once
// The data of one entry: compressing (stored or deflated, optionally encrypted) into
// an archive being written, and decompressing out of an archive being read, with the
// CRC and the sizes counted on the way.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ziplibs/ArchiveReader.h"
#include "ziplibs/FileOps.h"
#include "ziplibs/TraditionalCipher.h"

namespace ziplib {

// Bytes to compress: a file or a memory block, readable more than once.
class EntryInput {
public:
    virtual ~EntryInput() = default;
    virtual bool Rewind() = 0;
    // Bytes read (0 at the end), or -1 on a read error (errno set).
    virtual long Read(void* dst, std::size_t n) = 0;
};

class FileInput : public EntryInput {
public:
    ~FileInput() override;
    bool Open(const std::string& path);
    bool Rewind() override;
    long Read(void* dst, std::size_t n) override;

private:
    int fd_ = -1;
};

class MemoryInput : public EntryInput {
public:
    MemoryInput(const void* data, std::size_t size)
        : data_(static_cast<const unsigned char*>(data)), size_(size) {}
    bool Rewind() override { position_ = 0; return true; }
    long Read(void* dst, std::size_t n) override;

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Called after each block with the bytes just read; false stops the work.
using ProgressFunc = std::function<bool(std::uint64_t bytes)>;

struct EncodeResult {
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;   // including an encryption header
    std::uint64_t uncompressedSize = 0;
};

enum class CodecStatus { Ok, Stopped, ReadError, WriteError, DataError, TooLarge };

// CRC and size of an input (read once from its start).
CodecStatus MeasureInput(EntryInput& input, std::uint32_t& crc, std::uint64_t& size);

// Writes the entry's data at the writer's position: stored (level < 0) or deflated
// at level, encrypted with password when it is given (the CRC must then be known in
// advance: it seeds the header's check byte).
CodecStatus EncodeEntry(EntryInput& input, ArchiveWriter& out, int level,
                        const std::optional<std::string>& password, std::uint32_t knownCrc,
                        const ProgressFunc& progress, EncodeResult& result);

// Receives decompressed data; false stops (for example when an output is full).
using SinkFunc = std::function<bool(const unsigned char* data, std::size_t n)>;

struct DecodeResult {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

// Checks a password against an encrypted entry's 12-byte header; on success the
// cipher is positioned at the first data byte.
std::optional<TraditionalCipher> OpenEncrypted(const ByteSource& source, std::uint64_t dataStart,
                                               const zipfmt::CentralHeader& header,
                                               const std::string& password);

// Decompresses compressedSize bytes at dataStart (after the encryption header when
// cipher is given) into sink; produces at most sizeLimit bytes (more is DataError).
CodecStatus DecodeEntry(const ByteSource& source, std::uint64_t dataStart,
                        std::uint64_t compressedSize, std::uint16_t method,
                        TraditionalCipher* cipher, std::uint64_t sizeLimit, const SinkFunc& sink,
                        const ProgressFunc& progress, DecodeResult& result);
// The same straight into memory of `size` bytes, which takes at most that many
// (more is DataError): the inflater writes there itself, nothing is copied.
CodecStatus DecodeEntryInto(const ByteSource& source, std::uint64_t dataStart, std::uint64_t compressedSize,
                            std::uint16_t method, TraditionalCipher* cipher, unsigned char* memory,
                            std::uint64_t size, const ProgressFunc& progress, DecodeResult& result);

}  // namespace ziplib
