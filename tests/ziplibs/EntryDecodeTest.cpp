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

// What a decoder must make of the damaged data: the data whole, a refusal, or (where a
// damage can leave a stream that still decodes, as flipped bits in stored data) at
// least a result the entry's CRC or size refuses.
enum class Outcome { Whole, Refused, RefusedOrCaughtByCrc };

struct Case {
    const char* what;
    std::function<void(std::string& compressed)> damage;
    std::ptrdiff_t areaChange;  // the area against the data's size
    Outcome outcome;
};

// Random data whose deflated form is exactly `target` bytes long (deflate stores noise,
// so its size follows the data's size byte for byte between block headers).
std::string NoiseDeflatingTo(std::size_t target) {
    std::size_t size = target;
    for (int tries = 0; tries < 50; ++tries) {
        const std::string data = RandomData(size, 11);
        const std::size_t got = Deflate(data).size();
        if (got == target) return data;
        size = got < target ? size + 1 : size - 1;
    }
    ADD_FAILURE() << "no noise deflates to " << target << " bytes";
    return {};
}

void ExpectOutcome(const Decoded& d, Outcome outcome, const std::string& data, std::uint32_t crc,
                   const char* path) {
    SCOPED_TRACE(path);
    const bool whole = d.status == ziplib::CodecStatus::Ok && d.result.size == data.size() && d.result.crc == crc;
    switch (outcome) {
    case Outcome::Whole:
        ASSERT_EQ(d.status, ziplib::CodecStatus::Ok);
        EXPECT_TRUE(whole);
        EXPECT_EQ(d.bytes, data);
        break;
    case Outcome::Refused:
        EXPECT_EQ(d.status, ziplib::CodecStatus::DataError);
        break;
    case Outcome::RefusedOrCaughtByCrc:
        EXPECT_FALSE(whole) << "damaged data passed as the entry's own";
        break;
    }
}

TEST(EntryDecode, MemoryAndSinkGiveTheSameBytesAndRefuseTheSameData) {
    const Case cases[] = {
        {"intact", [](std::string&) {}, 0, Outcome::Whole},
        {"area one byte short", [](std::string&) {}, -1, Outcome::Refused},
        {"area larger than the data", [](std::string&) {}, 100, Outcome::Whole},
        {"data cut in half", [](std::string& c) { c.resize(c.size() / 2); }, 0, Outcome::Refused},
        {"last byte missing", [](std::string& c) { c.pop_back(); }, 0, Outcome::Refused},
        {"bytes after the end of the stream", [](std::string& c) { c += std::string(16, '\x7f'); }, 0, Outcome::Whole},
        {"bits flipped in the middle", [](std::string& c) { c[c.size() / 2] ^= 0x5A; }, 0,
         Outcome::RefusedOrCaughtByCrc},
        {"not deflate at all", [](std::string& c) { c.assign(c.size(), '\xff'); }, 0, Outcome::Refused},
    };
    // A test-file member of about 23 kB deflated (one block of the decoder), noise that
    // deflates to exactly one block and to one byte more (where inflating in one call
    // ends), and noise of 150 kB (many blocks).
    const std::string inputs[] = {TestFileMember(50000), NoiseDeflatingTo(65536), NoiseDeflatingTo(65537),
                                  RandomData(150000)};
    for (const std::string& data : inputs) {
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
            ExpectOutcome(memory, c.outcome, data, crc, "into memory");
            ExpectOutcome(sink, c.outcome, data, crc, "into a sink");
            EXPECT_EQ(memory.status, sink.status);
            if (sink.status != ziplib::CodecStatus::Ok) continue;
            EXPECT_EQ(memory.result.size, sink.result.size);
            EXPECT_EQ(memory.result.crc, sink.result.crc);
            EXPECT_EQ(memory.bytes, sink.bytes);
            EXPECT_EQ(memory.progressed, compressed.size());
        }
    }
}

}  // namespace
}  // namespace ziptest
