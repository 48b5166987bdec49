// Deflated entry data decoded into memory and into a sink: one block of data going
// into memory is inflated whole, anything else step by step, and both ways must give
// the same bytes, sizes and refusals (the sink always goes step by step, so it is the
// reference here).
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "ziplibs/ArchiveReader.h"
#include "ziplibs/EntryCodec.h"
#include "ziplibs/ZipFormat.h"
#include "ziplibs/ZipTestSupport.h"

namespace ziptest {
namespace {

// Raw deflate by zlib alone, at the level the pack library uses.
std::string Deflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct Decoded {
    ziplib::CodecStatus status;
    std::string bytes;
    ziplib::DecodeResult result;
    std::uint64_t progressed = 0;
};

// The compressed data sit after a few unrelated bytes, as in an archive.
constexpr std::size_t kLead = 30;

Decoded IntoMemory(const std::string& source, std::uint64_t compressedSize, std::size_t area) {
    Decoded d;
    std::vector<unsigned char> memory(area + 1, 0xA5);  // one guard byte past the area
    ziplib::MemorySource bytes(source.data(), source.size());
    auto progress = [&](std::uint64_t n) { return d.progressed += n, true; };
    d.status = ziplib::DecodeEntryInto(bytes, kLead, compressedSize, zipfmt::kMethodDeflated, nullptr,
                                       memory.data(), area, progress, d.result);
    EXPECT_EQ(memory[area], 0xA5) << "written past the area";
    d.bytes.assign(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(d.result.size, area)));
    return d;
}

Decoded IntoSink(const std::string& source, std::uint64_t compressedSize, std::size_t limit) {
    Decoded d;
    ziplib::MemorySource bytes(source.data(), source.size());
    auto sink = [&](const unsigned char* data, std::size_t n) {
        d.bytes.append(reinterpret_cast<const char*>(data), n);
        return true;
    };
    auto progress = [&](std::uint64_t n) { return d.progressed += n, true; };
    d.status = ziplib::DecodeEntry(bytes, kLead, compressedSize, zipfmt::kMethodDeflated, nullptr, limit, sink,
                                   progress, d.result);
    return d;
}

struct Case {
    const char* what;
    std::function<void(std::string& compressed)> damage;
    std::ptrdiff_t areaChange;  // the area against the data's size
};

TEST(EntryDecode, MemoryAndSinkGiveTheSameBytesAndRefuseTheSameData) {
    const Case cases[] = {
        {"intact", [](std::string&) {}, 0},
        {"area one byte short", [](std::string&) {}, -1},
        {"area larger than the data", [](std::string&) {}, 100},
        {"data cut in half", [](std::string& c) { c.resize(c.size() / 2); }, 0},
        {"last byte missing", [](std::string& c) { c.pop_back(); }, 0},
        {"bytes after the end of the stream", [](std::string& c) { c += std::string(16, '\x7f'); }, 0},
        {"bits flipped in the middle", [](std::string& c) { c[c.size() / 2] ^= 0x5A; }, 0},
        {"not deflate at all", [](std::string& c) { c.assign(c.size(), '\xff'); }, 0},
    };
    // A test-file member of about 23 kB deflated (one block of the decoder) and noise
    // of 150 kB (many blocks).
    for (const std::string& data : {TestFileMember(50000), RandomData(150000)}) {
        const std::string deflated = Deflate(data);
        const std::uint32_t crc = zipfmt::Crc32(0, data.data(), data.size());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(deflated.size()) + " bytes deflated");
            std::string compressed = deflated;
            c.damage(compressed);
            const std::string source = std::string(kLead, 'L') + compressed + "after";
            const auto area = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(data.size()) + c.areaChange);

            const Decoded memory = IntoMemory(source, compressed.size(), area);
            const Decoded sink = IntoSink(source, compressed.size(), area);
            EXPECT_EQ(memory.status, sink.status);
            if (sink.status != ziplib::CodecStatus::Ok) continue;
            EXPECT_EQ(memory.result.size, sink.result.size);
            EXPECT_EQ(memory.result.crc, sink.result.crc);
            EXPECT_EQ(memory.bytes, sink.bytes);
            EXPECT_EQ(memory.progressed, compressed.size());
            // What comes out whole and matches its CRC is the data.
            if (memory.result.crc == crc && memory.result.size == data.size()) {
                EXPECT_EQ(memory.bytes, data);
            }
        }
    }
}

}  // namespace
}  // namespace ziptest
