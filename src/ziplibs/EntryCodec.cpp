#include "ziplibs/EntryCodec.h"

#include <fcntl.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace ziplib {

namespace {
constexpr std::size_t kBlock = 64 * 1024;
}

FileInput::~FileInput() {
    if (fd_ >= 0) close(fd_);
}

bool FileInput::Open(const std::string& path) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

bool FileInput::Rewind() { return lseek(fd_, 0, SEEK_SET) == 0; }

long FileInput::Read(void* dst, std::size_t n) {
    for (;;) {
        ssize_t got = read(fd_, dst, n);
        if (got < 0 && errno == EINTR) continue;
        return static_cast<long>(got);
    }
}

long MemoryInput::Read(void* dst, std::size_t n) {
    std::size_t take = std::min(n, size_ - position_);
    if (take) std::memcpy(dst, data_ + position_, take);
    position_ += take;
    return static_cast<long>(take);
}

CodecStatus MeasureInput(EntryInput& input, std::uint32_t& crc, std::uint64_t& size) {
    if (!input.Rewind()) return CodecStatus::ReadError;
    std::vector<unsigned char> buf(kBlock);
    crc = 0;
    size = 0;
    for (;;) {
        long got = input.Read(buf.data(), buf.size());
        if (got < 0) return CodecStatus::ReadError;
        if (got == 0) break;
        crc = zipfmt::Crc32(crc, buf.data(), static_cast<std::size_t>(got));
        size += static_cast<std::uint64_t>(got);
    }
    return input.Rewind() ? CodecStatus::Ok : CodecStatus::ReadError;
}

namespace {

// Writes to the archive, encrypting on the way when a cipher is set.
class EncryptingOutput {
public:
    EncryptingOutput(ArchiveWriter& out, std::optional<TraditionalCipher>& cipher)
        : out_(out), cipher_(cipher) {}
    bool Write(unsigned char* data, std::size_t n) {
        if (cipher_)
            for (std::size_t i = 0; i < n; ++i) data[i] = cipher_->Encrypt(data[i]);
        written_ += n;
        return out_.Write(data, n);
    }
    std::uint64_t Written() const { return written_; }

private:
    ArchiveWriter& out_;
    std::optional<TraditionalCipher>& cipher_;
    std::uint64_t written_ = 0;
};

struct Deflater {
    z_stream z{};
    bool open = false;
    ~Deflater() {
        if (open) deflateEnd(&z);
    }
};

}  // namespace

CodecStatus EncodeEntry(EntryInput& input, ArchiveWriter& out, int level,
                        const std::optional<std::string>& password, std::uint32_t knownCrc,
                        const ProgressFunc& progress, EncodeResult& result) {
    result = EncodeResult{};
    if (!input.Rewind()) return CodecStatus::ReadError;
    std::optional<TraditionalCipher> cipher;
    EncryptingOutput sink(out, cipher);
    if (password) {
        cipher.emplace(*password);
        unsigned char header[TraditionalCipher::kHeaderSize];
        std::random_device random;
        for (int i = 0; i < TraditionalCipher::kHeaderSize - 1; ++i)
            header[i] = static_cast<unsigned char>(random());
        header[TraditionalCipher::kHeaderSize - 1] = static_cast<unsigned char>(knownCrc >> 24);
        if (!sink.Write(header, sizeof header)) return CodecStatus::WriteError;
    }
    Deflater deflater;
    if (level >= 0) {
        if (deflateInit2(&deflater.z, std::clamp(level, 1, 9), Z_DEFLATED, -MAX_WBITS, 8,
                         Z_DEFAULT_STRATEGY) != Z_OK)
            return CodecStatus::WriteError;
        deflater.open = true;
    }
    std::vector<unsigned char> in(kBlock), packed(kBlock + 1024);
    bool finished = false;
    while (!finished) {
        long got = input.Read(in.data(), in.size());
        if (got < 0) return CodecStatus::ReadError;
        finished = got == 0;
        result.crc = zipfmt::Crc32(result.crc, in.data(), static_cast<std::size_t>(got));
        result.uncompressedSize += static_cast<std::uint64_t>(got);
        if (result.uncompressedSize > 0xFFFFFFFEull) return CodecStatus::TooLarge;
        if (!deflater.open) {
            if (got > 0 && !sink.Write(in.data(), static_cast<std::size_t>(got)))
                return CodecStatus::WriteError;
        } else {
            deflater.z.next_in = in.data();
            deflater.z.avail_in = static_cast<uInt>(got);
            int rc;
            do {
                deflater.z.next_out = packed.data();
                deflater.z.avail_out = static_cast<uInt>(packed.size());
                rc = deflate(&deflater.z, finished ? Z_FINISH : Z_NO_FLUSH);
                if (rc == Z_STREAM_ERROR) return CodecStatus::WriteError;
                std::size_t produced = packed.size() - deflater.z.avail_out;
                if (produced && !sink.Write(packed.data(), produced)) return CodecStatus::WriteError;
            } while (deflater.z.avail_out == 0 || (finished && rc != Z_STREAM_END));
        }
        if (got > 0 && progress && !progress(static_cast<std::uint64_t>(got)))
            return CodecStatus::Stopped;
    }
    result.compressedSize = sink.Written();
    if (result.compressedSize > 0xFFFFFFFEull) return CodecStatus::TooLarge;
    return CodecStatus::Ok;
}

std::optional<TraditionalCipher> OpenEncrypted(const ByteSource& source, std::uint64_t dataStart,
                                               const zipfmt::CentralHeader& header,
                                               const std::string& password) {
    unsigned char head[TraditionalCipher::kHeaderSize];
    if (header.compressedSize < sizeof head || !source.Read(dataStart, head, sizeof head))
        return std::nullopt;
    TraditionalCipher cipher(password);
    unsigned char last = 0;
    for (unsigned char b : head) last = cipher.Decrypt(b);
    unsigned char check = (header.flags & zipfmt::kFlagDataDescriptor)
                              ? static_cast<unsigned char>(header.dosDateTime >> 8)
                              : static_cast<unsigned char>(header.crc32 >> 24);
    if (last != check) return std::nullopt;
    return cipher;
}

namespace {
struct Inflater {
    z_stream z{};
    bool open = false;
    ~Inflater() {
        if (open) inflateEnd(&z);
    }
};

// Where decoded data go: to a sink through a block of its own, or straight into a
// memory area of sizeLimit bytes (no copy of the inflated bytes).
class DecodeOutput {
public:
    DecodeOutput(const SinkFunc* sink, unsigned char* memory, std::uint64_t sizeLimit, DecodeResult& result)
        : sink_(sink), memory_(memory), limit_(sizeLimit), result_(result) {}

    // Where the inflater writes next, and how much room it has there: the memory
    // area's rest, or the block (which also takes any data past a full area, so that
    // they are seen and refused).
    unsigned char* Next() {
        return Room() > 0 ? memory_ + result_.size : Block();
    }
    uInt RoomAtNext() {
        const std::uint64_t room = Room();
        return room > 0 ? static_cast<uInt>(std::min<std::uint64_t>(room, 1u << 30)) : static_cast<uInt>(kBlock);
    }
    // Counts n bytes written at `at` (from Next, or an input block of stored data).
    CodecStatus Deliver(const unsigned char* at, std::size_t n) {
        if (n > limit_ - result_.size) return CodecStatus::DataError;
        result_.crc = zipfmt::Crc32(result_.crc, at, n);
        bool written = true;
        if (memory_ == nullptr) written = (*sink_)(at, n);
        else if (at != memory_ + result_.size && n > 0) std::memcpy(memory_ + result_.size, at, n);
        result_.size += n;
        return written ? CodecStatus::Ok : CodecStatus::WriteError;
    }

    // The whole memory area is still free (nothing delivered yet).
    bool AreaEmpty() const { return memory_ != nullptr && result_.size == 0; }
    std::uint64_t AreaSize() const { return limit_; }

private:
    std::uint64_t Room() const { return memory_ != nullptr ? limit_ - result_.size : 0; }
    unsigned char* Block() {
        // Left unfilled: each inflate writes what is then taken from it.
        if (!block_) block_ = std::make_unique_for_overwrite<unsigned char[]>(kBlock);
        return block_.get();
    }

    const SinkFunc* sink_;
    unsigned char* memory_;
    std::uint64_t limit_;
    DecodeResult& result_;
    std::unique_ptr<unsigned char[]> block_;
};

// Deflated data all in hand, inflated in one call straight into the empty memory
// area: no steps and no sliding window kept. Data that inflate to more than the area
// holds, and damaged data, are refused.
CodecStatus InflateWhole(const unsigned char* in, std::size_t size, DecodeOutput& output) {
    struct Release {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    // One inflater a thread, made once: it keeps nothing from one call to the next
    // but its tables, which each call builds afresh.
    thread_local const std::unique_ptr<libdeflate_decompressor, Release> inflater(libdeflate_alloc_decompressor());
    if (!inflater) throw std::bad_alloc();
    unsigned char* area = output.Next();
    std::size_t produced = 0;
    const libdeflate_result rc = libdeflate_deflate_decompress(inflater.get(), in, size, area,
                                                               static_cast<std::size_t>(output.AreaSize()), &produced);
    if (rc != LIBDEFLATE_SUCCESS) return CodecStatus::DataError;
    return output.Deliver(area, produced);
}

CodecStatus Decode(const ByteSource& source, std::uint64_t dataStart, std::uint64_t compressedSize,
                   std::uint16_t method, TraditionalCipher* cipher, DecodeOutput& output,
                   const ProgressFunc& progress) {
    const bool deflated = method == zipfmt::kMethodDeflated;
    // Deflated data of one block going into a memory area are inflated whole; data
    // of more blocks, or going to a sink, step by step.
    const bool whole = deflated && output.AreaEmpty() && compressedSize > 0 && compressedSize <= kBlock &&
                       output.AreaSize() <= std::numeric_limits<std::size_t>::max();
    // Read (and deciphered) into `into`: n bytes from `at`.
    auto readInto = [&](unsigned char* into, std::uint64_t at, std::size_t n) {
        if (!source.Read(at, into, n)) return false;
        if (cipher)
            for (std::size_t i = 0; i < n; ++i) into[i] = cipher->Decrypt(into[i]);
        return true;
    };
    if (whole) {  // where they lie when the source keeps them in memory already
        const auto size = static_cast<std::size_t>(compressedSize);
        std::unique_ptr<unsigned char[]> read;
        const unsigned char* data = cipher == nullptr ? source.View(dataStart, size) : nullptr;
        if (data == nullptr) {
            read = std::make_unique_for_overwrite<unsigned char[]>(size);  // all of it read next
            if (!readInto(read.get(), dataStart, size)) return CodecStatus::ReadError;
            data = read.get();
        }
        if (CodecStatus s = InflateWhole(data, size, output); s != CodecStatus::Ok) return s;
        return progress && !progress(compressedSize) ? CodecStatus::Stopped : CodecStatus::Ok;
    }
    Inflater inflater;
    if (deflated) {
        if (inflateInit2(&inflater.z, -MAX_WBITS) != Z_OK) return CodecStatus::DataError;
        inflater.open = true;
    }
    // Left unfilled: each read writes what is then taken from it.
    const auto in = std::make_unique_for_overwrite<unsigned char[]>(kBlock);
    std::uint64_t position = dataStart, remaining = compressedSize;
    bool streamEnd = !deflated;
    // One inflate step into the output: zlib's code, and where and how much it wrote.
    unsigned char* target = nullptr;
    std::size_t produced = 0;
    auto step = [&](int flush) {
        target = output.Next();
        const uInt room = output.RoomAtNext();
        inflater.z.next_out = target;
        inflater.z.avail_out = room;
        const int rc = inflate(&inflater.z, flush);
        produced = room - inflater.z.avail_out;
        return rc;
    };
    while (remaining > 0) {
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kBlock));
        if (!readInto(in.get(), position, take)) return CodecStatus::ReadError;
        position += take;
        remaining -= take;
        if (!deflated) {
            if (CodecStatus s = output.Deliver(in.get(), take); s != CodecStatus::Ok) return s;
        } else if (!streamEnd) {
            inflater.z.next_in = in.get();
            inflater.z.avail_in = static_cast<uInt>(take);
            // With the last input given, the inflater is told so: a stream that ends in
            // this call then keeps no sliding window (no copy of its last 32 kB).
            const int flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
            while (inflater.z.avail_in > 0 && !streamEnd) {
                const int rc = step(flush);
                if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return CodecStatus::DataError;
                if (CodecStatus s = output.Deliver(target, produced); s != CodecStatus::Ok) return s;
                streamEnd = rc == Z_STREAM_END;
                if (rc == Z_BUF_ERROR && produced == 0) break;
            }
        }
        if (progress && !progress(take)) return CodecStatus::Stopped;
    }
    // Output still held back by the inflater once all input was given.
    while (inflater.open && !streamEnd) {
        inflater.z.next_in = nullptr;
        inflater.z.avail_in = 0;
        const int rc = step(Z_FINISH);
        if (CodecStatus s = output.Deliver(target, produced); s != CodecStatus::Ok) return s;
        if (rc == Z_STREAM_END) break;
        if (produced == 0) return CodecStatus::DataError;  // compressed data end too early
    }
    return CodecStatus::Ok;
}

}  // namespace

CodecStatus DecodeEntry(const ByteSource& source, std::uint64_t dataStart,
                        std::uint64_t compressedSize, std::uint16_t method,
                        TraditionalCipher* cipher, std::uint64_t sizeLimit, const SinkFunc& sink,
                        const ProgressFunc& progress, DecodeResult& result) {
    result = DecodeResult{};
    DecodeOutput output(&sink, nullptr, sizeLimit, result);
    return Decode(source, dataStart, compressedSize, method, cipher, output, progress);
}

CodecStatus DecodeEntryInto(const ByteSource& source, std::uint64_t dataStart, std::uint64_t compressedSize,
                            std::uint16_t method, TraditionalCipher* cipher, unsigned char* memory,
                            std::uint64_t size, const ProgressFunc& progress, DecodeResult& result) {
    result = DecodeResult{};
    DecodeOutput output(nullptr, memory, size, result);
    return Decode(source, dataStart, compressedSize, method, cipher, output, progress);
}

}  // namespace ziplib
