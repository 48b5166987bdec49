#pragma once
// Test helpers shared by the zip library and zip component tests: a scratch
// directory, file helpers, outside zip tools, and a builder of archives byte by byte
// (for archives that are damaged on purpose).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "ziplibs/ZipFormat.h"

namespace ziptest {

namespace fs = std::filesystem;

inline std::string ProgramDirectory() {
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "ziptest.XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        path_ = name.data();
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline bool Exists(const std::string& path) { return fs::exists(path); }

// Sets a file's modification time (seconds since the epoch).
inline void SetMTime(const std::string& path, std::time_t t) {
    struct timespec times[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

inline std::string TextData(std::size_t size, unsigned seed = 1) {
    std::string s;
    std::mt19937 rng(seed);
    while (s.size() < size) s += "sample " + std::to_string(rng() % 1000) + " rpm, ";
    s.resize(size);
    return s;
}

inline std::string RandomData(std::size_t size, unsigned seed = 2) {
    std::string s(size, '\0');
    std::mt19937 rng(seed);
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// A test-file member of the kind the program saves: mostly small integers and doubles.
inline std::string TestFileMember(std::size_t size) {
    std::string s;
    s.reserve(size);
    std::mt19937 rng(7);
    double value = 0;
    while (s.size() < size) {
        value += (rng() % 200) * 0.01;
        std::int16_t word = static_cast<std::int16_t>(rng() % 40);
        s.append(reinterpret_cast<const char*>(&value), sizeof value);
        s.append(reinterpret_cast<const char*>(&word), sizeof word);
        s.append(2, '\0');
    }
    s.resize(size);
    return s;
}

// Runs a shell command; returns its exit status and (optionally) its output.
inline int RunCommand(const std::string& command, std::string* output = nullptr) {
    std::string full = command + " 2>&1";
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    std::string text;
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
    int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// `unzip -t` of Debian's unzip: 0 when every entry tests OK.
inline int UnzipTest(const std::string& archive, std::string* output = nullptr,
                     const std::string& password = "") {
    std::string pw = password.empty() ? "" : " -P " + Quote(password);
    return RunCommand("unzip -t" + pw + " " + Quote(archive), output);
}

// Python's zipfile: prints "name size crc" per entry after reading every entry.
inline int PythonList(const std::string& archive, std::string* output,
                      const std::string& password = "") {
    std::string script =
        "import sys, zipfile, zlib\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "pw = sys.argv[2].encode() if len(sys.argv) > 2 else None\n"
        "for i in z.infolist():\n"
        "    data = z.read(i, pwd=pw)\n"
        "    print(i.filename, len(data), '%08x' % (zlib.crc32(data) & 0xffffffff))\n";
    std::string path = fs::temp_directory_path() / ("ziptest_list_" + std::to_string(getpid()) + ".py");
    WriteFile(path, script);
    int rc = RunCommand("python3 " + Quote(path) + " " + Quote(archive) +
                     (password.empty() ? "" : " " + Quote(password)),
                 output);
    fs::remove(path);
    return rc;
}

inline std::string CrcHex(const std::string& data) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", zipfmt::Crc32(0, data.data(), data.size()));
    return buf;
}

// Appends v little-endian in 8 bytes.
inline void Append64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>(v >> (8 * i));
}
// The 64-bit extra block (id 1) of the values given, in their order.
inline std::string Zip64Block(const std::vector<std::uint64_t>& values) {
    std::string block("\x01\x00", 2);
    block += static_cast<char>(8 * values.size());
    block += '\0';
    for (std::uint64_t v : values) Append64(block, v);
    return block;
}

// Builds a stored-only archive byte by byte, with hooks to damage it.
class ArchiveBuilder {
public:
    struct Entry {
        std::string name, data, comment;
        zipfmt::CentralHeader header;
    };
    void Add(const std::string& name, const std::string& data) {
        Entry e;
        e.name = name;
        e.data = data;
        e.header.method = zipfmt::kMethodStored;
        e.header.versionNeeded = 10;
        e.header.dosDateTime = (44u << 25) | (1u << 21) | (1u << 16);  // 2024-01-01
        e.header.crc32 = zipfmt::Crc32(0, data.data(), data.size());
        e.header.compressedSize = e.header.uncompressedSize = static_cast<std::uint32_t>(data.size());
        e.header.nameLength = static_cast<std::uint16_t>(name.size());
        e.header.externalAttributes = 0100644u << 16;
        entries.push_back(e);
    }
    // Builds the archive; central-directory offsets and the end record can be changed
    // afterwards through the returned positions.
    std::string Build(const std::string& prefix = "", const std::string& comment = "") {
        std::string out = prefix;
        for (Entry& e : entries) {
            e.header.localHeaderOffset = static_cast<std::uint32_t>(out.size() - prefix.size());
            zipfmt::LocalHeader l;
            l.versionNeeded = e.header.versionNeeded;
            l.flags = e.header.flags;
            l.method = e.header.method;
            l.dosDateTime = e.header.dosDateTime;
            l.crc32 = e.header.crc32;
            l.compressedSize = e.header.compressedSize;
            l.uncompressedSize = e.header.uncompressedSize;
            l.nameLength = static_cast<std::uint16_t>(e.name.size());
            unsigned char raw[zipfmt::kLocalHeaderSize];
            zipfmt::EncodeLocalHeader(l, raw);
            out.append(reinterpret_cast<char*>(raw), sizeof raw);
            out += e.name + e.data;
        }
        centralStart = out.size();
        for (const Entry& e : entries) {
            unsigned char raw[zipfmt::kCentralHeaderSize];
            zipfmt::CentralHeader h = e.header;
            h.commentLength = static_cast<std::uint16_t>(e.comment.size());
            std::string extra;
            if (placesInExtraField) {
                extra = Zip64Block({h.localHeaderOffset});
                h.localHeaderOffset = 0xFFFFFFFF;
                h.extraLength = static_cast<std::uint16_t>(extra.size());
            }
            zipfmt::EncodeCentralHeader(h, raw);
            out.append(reinterpret_cast<char*>(raw), sizeof raw);
            out += e.name + extra + e.comment;
        }
        zipfmt::EndRecord end;
        end.entriesOnDisk = end.totalEntries = static_cast<std::uint16_t>(entries.size());
        end.centralSize = static_cast<std::uint32_t>(out.size() - centralStart);
        end.centralOffset = static_cast<std::uint32_t>(centralStart - prefix.size());
        end.commentLength = static_cast<std::uint16_t>(comment.size());
        unsigned char raw[zipfmt::kEndRecordSize];
        zipfmt::EncodeEndRecord(end, raw);
        endRecord = out.size();
        out.append(reinterpret_cast<char*>(raw), sizeof raw);
        out += comment;
        return out;
    }
    std::vector<Entry> entries;
    // The central headers give each entry's place as a writer does beyond 4 GiB: in
    // the 64-bit extra field, the header's own field saturated.
    bool placesInExtraField = false;
    std::size_t centralStart = 0;  // position of the central directory in the result
    std::size_t endRecord = 0;     // position of the end record in the result
};

// CRC-32 of n zero bytes, without n bytes to read: the CRCs of 2^k zeros combined.
inline std::uint32_t ZeroCrc(std::uint64_t n) {
    const unsigned char zero = 0;
    uLong power = crc32(0, &zero, 1), crc = 0;
    for (std::uint64_t length = 1; n != 0; n >>= 1, length <<= 1) {
        if (n & 1) crc = crc32_combine(crc, power, static_cast<z_off_t>(length));
        power = crc32_combine(power, power, static_cast<z_off_t>(length));
    }
    return static_cast<std::uint32_t>(crc);
}

// Writes what Python's zipfile writes for a member beyond 4 GiB: the small stored
// entries given, then a stored entry of hugeSize zero bytes whose sizes stand in the
// 64-bit extra field (local and central), then the small stored entries `after` it,
// whose places lie beyond 4 GiB and stand in the 64-bit extra field of their central
// headers, and a central directory beyond 4 GiB behind a 64-bit end record. The
// zeros are a hole of a sparse file: nothing like 4 GiB is written. unzip -t and
// Python's zipfile take it as a sound archive.
inline void WriteArchiveWithHugeEntry(const std::string& path,
                                      const std::vector<std::pair<std::string, std::string>>& small,
                                      const std::string& hugeName, std::uint64_t hugeSize,
                                      const std::vector<std::pair<std::string, std::string>>& after = {}) {
    using namespace zipfmt;
    ArchiveBuilder builder;
    for (const auto& [name, data] : small) builder.Add(name, data);
    std::string front = builder.Build();
    front.resize(builder.centralStart);  // the local records of the small entries
    auto put64 = Append64;
    auto put32 = [](std::string& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
    };
    const std::string extra = Zip64Block({hugeSize, hugeSize});
    ArchiveBuilder::Entry huge;
    huge.name = hugeName;
    huge.header.specVersion = huge.header.versionNeeded = 45;
    huge.header.dosDateTime = (44u << 25) | (1u << 21) | (1u << 16);
    huge.header.crc32 = ZeroCrc(hugeSize);
    huge.header.compressedSize = huge.header.uncompressedSize = 0xFFFFFFFF;
    huge.header.nameLength = static_cast<std::uint16_t>(hugeName.size());
    huge.header.extraLength = static_cast<std::uint16_t>(extra.size());
    huge.header.externalAttributes = 0100644u << 16;
    huge.header.localHeaderOffset = static_cast<std::uint32_t>(front.size());
    LocalHeader local;
    local.versionNeeded = 45;
    local.dosDateTime = huge.header.dosDateTime;
    local.crc32 = huge.header.crc32;
    local.compressedSize = local.uncompressedSize = 0xFFFFFFFF;
    local.nameLength = huge.header.nameLength;
    local.extraLength = huge.header.extraLength;
    unsigned char raw[kCentralHeaderSize];
    EncodeLocalHeader(local, raw);
    front.append(reinterpret_cast<char*>(raw), kLocalHeaderSize);
    front += hugeName + extra;

    // The entries behind the large one: their local records, and the 64-bit blocks
    // that give their places.
    const std::uint64_t behindStart = front.size() + hugeSize;
    ArchiveBuilder behind;
    for (const auto& [name, data] : after) behind.Add(name, data);
    std::string behindRecords = behind.Build();
    behindRecords.resize(behind.centralStart);
    std::vector<std::string> placeBlocks;
    for (ArchiveBuilder::Entry& e : behind.entries) {
        placeBlocks.push_back(Zip64Block({behindStart + e.header.localHeaderOffset}));
        e.header.localHeaderOffset = 0xFFFFFFFF;
        e.header.specVersion = e.header.versionNeeded = 45;
        e.header.extraLength = static_cast<std::uint16_t>(placeBlocks.back().size());
    }
    const std::uint64_t centralStart = behindStart + behindRecords.size();

    std::string tail;
    for (const ArchiveBuilder::Entry& e : builder.entries) {
        EncodeCentralHeader(e.header, raw);
        tail.append(reinterpret_cast<char*>(raw), sizeof raw);
        tail += e.name;
    }
    EncodeCentralHeader(huge.header, raw);
    tail.append(reinterpret_cast<char*>(raw), sizeof raw);
    tail += hugeName + extra;
    for (std::size_t i = 0; i < behind.entries.size(); ++i) {
        EncodeCentralHeader(behind.entries[i].header, raw);
        tail.append(reinterpret_cast<char*>(raw), sizeof raw);
        tail += behind.entries[i].name + placeBlocks[i];
    }
    const std::uint64_t centralSize = tail.size(), zip64End = centralStart + tail.size();
    const std::uint64_t count = builder.entries.size() + 1 + behind.entries.size();
    put32(tail, kZip64EndRecordSig);
    put64(tail, kZip64EndRecordSize - 12);
    tail += std::string("\x2d\x03\x2d\x00", 4);  // made by 4.5 on Unix, needs 4.5
    put32(tail, 0);
    put32(tail, 0);
    put64(tail, count);
    put64(tail, count);
    put64(tail, centralSize);
    put64(tail, centralStart);
    put32(tail, kZip64LocatorSig);
    put32(tail, 0);
    put64(tail, zip64End);
    put32(tail, 1);
    EndRecord end;
    end.entriesOnDisk = end.totalEntries = static_cast<std::uint16_t>(count);
    end.centralSize = static_cast<std::uint32_t>(centralSize);
    end.centralOffset = 0xFFFFFFFF;
    EncodeEndRecord(end, raw);
    tail.append(reinterpret_cast<char*>(raw), kEndRecordSize);

    tail.insert(0, behindRecords);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::pwrite(fd, front.data(), front.size(), 0) == static_cast<ssize_t>(front.size()) &&
                         ::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(behindStart)) ==
                             static_cast<ssize_t>(tail.size());
    if (fd >= 0) ::close(fd);
    if (!written) throw std::runtime_error("cannot write " + path);
}

inline void Poke16(std::string& bytes, std::size_t at, std::uint16_t v) {
    zipfmt::Put16(reinterpret_cast<unsigned char*>(&bytes[at]), v);
}
inline void Poke32(std::string& bytes, std::size_t at, std::uint32_t v) {
    zipfmt::Put32(reinterpret_cast<unsigned char*>(&bytes[at]), v);
}

// An archive whose directory lists entries over records that share bytes: the first
// `copies` further names over the record of "record.bin", and "in.txt" over a local
// record that stands inside the data of "outer.bin". "own.txt" stands alone.
inline std::string OverlappingArchive(int copies, const std::string& record) {
    ArchiveBuilder inner;
    inner.Add("in.txt", "inner member");
    const std::string nested = inner.Build().substr(0, inner.centralStart);
    ArchiveBuilder b;
    b.Add("record.bin", record);
    b.Add("outer.bin", nested);
    b.Add("own.txt", "own member");
    std::string bytes = b.Build();
    std::string central = bytes.substr(b.centralStart, b.endRecord - b.centralStart);
    auto listed = [&](const std::string& name, const ArchiveBuilder::Entry& like, std::uint32_t at) {
        zipfmt::CentralHeader h = like.header;
        h.nameLength = static_cast<std::uint16_t>(name.size());
        h.localHeaderOffset = at;
        unsigned char raw[zipfmt::kCentralHeaderSize];
        zipfmt::EncodeCentralHeader(h, raw);
        central += std::string(reinterpret_cast<char*>(raw), sizeof raw) + name;
    };
    for (int i = 0; i < copies; ++i) listed("copy" + std::to_string(i) + ".bin", b.entries[0], 0);
    const std::uint32_t outerData = b.entries[1].header.localHeaderOffset + zipfmt::kLocalHeaderSize + 9;
    listed("in.txt", inner.entries[0], outerData);
    zipfmt::EndRecord end;
    end.entriesOnDisk = end.totalEntries = static_cast<std::uint16_t>(copies + 4);
    end.centralSize = static_cast<std::uint32_t>(central.size());
    end.centralOffset = static_cast<std::uint32_t>(b.centralStart);
    unsigned char raw[zipfmt::kEndRecordSize];
    zipfmt::EncodeEndRecord(end, raw);
    return bytes.substr(0, b.centralStart) + central + std::string(reinterpret_cast<char*>(raw), sizeof raw);
}

}  // namespace ziptest
