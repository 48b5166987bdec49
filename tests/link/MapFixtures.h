#pragma once
// Fuel-map files built byte by byte from their published layouts, independently of
// the program's codecs: a .djm with 3 remark bytes, 10 rpm points, 5 cells beyond the
// map and 2 stray bytes at the end, and an .mpp with a title, its landmarks and text
// after the value section.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace linktest {

using Bytes = std::vector<std::uint8_t>;

struct DjmLayout {
    std::int16_t remarksLength = 3;
    std::string remarks = "R1\0";
    std::int16_t columns = 10;
    std::int32_t firstRpm = 1000;
    std::int32_t rpmStep = 1000;
    int extraCells = 5;
    int strayBytes = 2;
    std::int32_t throttle[9] = {2, 5, 10, 15, 20, 30, 50, 75, 100};
};

// Map row k (1..9), column c of the fixture.
inline std::int32_t DjmValue(int k, int c) { return 100 * k + c; }
inline std::int16_t DjmHeaderWord(int i) { return static_cast<std::int16_t>(0x1100 + i); }
inline std::int16_t DjmDimsWord(int j) { return static_cast<std::int16_t>(0x2200 + j); }
inline std::int32_t DjmCell0() { return 0x12345678; }
inline std::int32_t DjmExtraCell(int i) { return -7 - 1000 * i; }

inline void Put16(Bytes& b, std::size_t at, std::int16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF);
}
inline void Put32(Bytes& b, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}
inline std::int32_t Get32(const Bytes& b, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | b[at + static_cast<std::size_t>(i)];
    return static_cast<std::int32_t>(u);
}

// `saved` is `file` with just the 4 bytes at `at` changed, to `value`.
inline void ExpectOnlyCellChanged(const Bytes& file, const Bytes& saved, std::size_t at, std::int32_t value) {
    ASSERT_EQ(saved.size(), file.size());
    for (std::size_t i = 0; i < file.size(); ++i)
        if (i < at || i >= at + 4) ASSERT_EQ(saved[i], file[i]) << "byte " << i;
    EXPECT_EQ(Get32(saved, at), value);
}

// Byte offset of cell i of a .djm with N remark bytes.
inline std::size_t DjmCellOffset(int n, int i) { return 80 + static_cast<std::size_t>(n) + 4 * static_cast<std::size_t>(i); }

inline Bytes BuildDjm(const DjmLayout& l = {}) {
    const int n = l.remarksLength;
    const int cells = 10 * l.columns + 1 + l.extraCells;
    Bytes b(static_cast<std::size_t>(80 + n + 4 * cells + l.strayBytes), 0);
    for (int i = 0; i < 14; ++i) Put16(b, 2 * static_cast<std::size_t>(i), DjmHeaderWord(i));
    Put16(b, 12, l.remarksLength);
    std::memcpy(b.data() + 28, l.remarks.data(), std::min<std::size_t>(l.remarks.size(), static_cast<std::size_t>(n)));
    for (int i = 0; i < 9; ++i) Put32(b, 28 + static_cast<std::size_t>(n) + 4 * static_cast<std::size_t>(i), l.throttle[i]);
    for (int j = 0; j < 8; ++j) Put16(b, 64 + static_cast<std::size_t>(n) + 2 * static_cast<std::size_t>(j), DjmDimsWord(j));
    Put16(b, 66 + static_cast<std::size_t>(n), l.columns);
    Put32(b, DjmCellOffset(n, 0), DjmCell0());
    for (int c = 0; c < l.columns; ++c) Put32(b, DjmCellOffset(n, c + 1), l.firstRpm + c * l.rpmStep);
    for (int k = 1; k <= 9; ++k)
        for (int c = 0; c < l.columns; ++c) Put32(b, DjmCellOffset(n, l.columns * k + c + 1), DjmValue(k, c));
    for (int i = 0; i < l.extraCells; ++i) Put32(b, DjmCellOffset(n, 10 * l.columns + 1 + i), DjmExtraCell(i));
    for (int i = 0; i < l.strayBytes; ++i) b[b.size() - 1 - static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xA0 + i);
    return b;
}

struct MppLayout {
    std::string title = "Track map, 2nd gear";
    std::int32_t throttle[8] = {0, 5, 10, 20, 40, 60, 80, 95};
    std::int32_t firstRpm = 2000;
    std::int32_t rpmStep = 250;
    std::string tail = "[Fine]\r\nchecksum=4711\r\n";
};

// Value block b (0..7), line c (0..29) of the fixture.
inline std::int32_t MppValue(int b, int c) { return 10 * b - c; }

// The text before the value lines: "[RB]\r\n", the title, 8 bytes and the second
// "]" (so the title ends 8 bytes before it), 12 bytes, the throttle and rpm lines,
// then "[Iniezione\r\n" (the values start 7 bytes after its "z").
inline std::string MppHead(const MppLayout& l = {}) {
    std::string s = "[RB]\r\n" + l.title + "\r\n[Throt]" + "\r\nLines=08\r\n";
    for (int i = 0; i < 8; ++i) s += std::to_string(l.throttle[i]) + "\r\n";
    for (int c = 0; c < 30; ++c) s += std::to_string(l.firstRpm + c * l.rpmStep) + "\r\n";
    return s + "[Iniezione\r\n";
}

inline std::string MppValues(const MppLayout& = {}) {
    std::string s;
    for (int b = 0; b < 8; ++b)
        for (int c = 0; c < 30; ++c) s += std::to_string(MppValue(b, c)) + "\r\n";
    return s;
}

inline Bytes BuildMpp(const MppLayout& l = {}) {
    const std::string s = MppHead(l) + MppValues(l) + l.tail;
    return Bytes(s.begin(), s.end());
}

inline Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A map value expected in a screen row and column.
struct MapCell {
    int screenRow, column;
    std::int32_t value;
};

// A damaged map file and a part of the message that refuses it.
struct HostileCase {
    const char* what;
    int kind;  // 0 .djm, 1 .mpp
    std::function<Bytes()> build;
    const char* reason;
};
std::vector<HostileCase> HostileMapFiles();

}  // namespace linktest
