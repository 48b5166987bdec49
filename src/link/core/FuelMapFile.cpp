/*
 * Parses the two fuel map formats from bytes in memory into one screen-oriented map, and writes
 * edited values back among the bytes they came from. Both readers throw with a reason at the first
 * failed check and derive the rpm axis from the points they read. The offsets a reader stores are
 * what the matching writer relies on, so a map must have been read before it can be written. Text
 * maps go through a line reader that tracks its byte position; binary maps use fixed offsets
 * shifted by the remarks length.
 */
#include "link/core/FuelMapFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "platform/runtime/Format.h"

namespace injection {
namespace {

constexpr std::size_t kDjmHeaderBytes = 28;
constexpr std::size_t kDjmThrottleBytes = 36;
constexpr std::size_t kDjmDimsBytes = 16;
constexpr std::size_t kDjmFixedBytes = kDjmHeaderBytes + kDjmThrottleBytes + kDjmDimsBytes;  // 80
constexpr std::size_t kDjmRemarksWord = 6;
constexpr std::size_t kDjmColumnsWord = 1;

[[noreturn]] void Refuse(const AnsiString& reason) { throw EFuelMapFile(reason); }

std::int16_t I16At(const Bytes& b, std::size_t at) {
    // Bytes FF FF give -1, not 65535, so a length with its top bit set fails the range checks of
    // ReadDjm. The caller must know that at + 1 lies inside the data.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
}

std::int32_t I32At(const Bytes& b, std::size_t at) {
    const std::uint32_t u = static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                            (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                            (static_cast<std::uint32_t>(b[at + 3]) << 24);
    return static_cast<std::int32_t>(u);
}

void PutI32(Bytes& b, std::size_t at, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

// first, last and (last - first) / (points - 1) of the map's rpm points; a map with a
// point outside 0 .. kMaxMapRpm, or whose points do not rise far enough for a step of
// at least 1 rpm, is refused.
RpmAxis AxisOf(const std::array<std::int32_t, kGridColumns>& rpm, int points) {
    // Needs at least 2 points, because the step divides by points - 1; ReadDjm refuses fewer and
    // an .mpp map has 30.
    for (int c = 0; c < points; ++c) {
        const std::int32_t point = rpm[static_cast<std::size_t>(c)];
        if (point < 0 || point > kMaxMapRpm)
            Refuse(Format("Rpm point %d of the map is %d; the link takes rpm points from 0 to %d.", c + 1, point,
                          kMaxMapRpm));
    }
    const std::int32_t first = rpm[0], last = rpm[static_cast<std::size_t>(points - 1)];
    // Only the two ends decide the step, and the division drops the fraction: 1000 to 8000 over 29
    // points gives 250, 1000 to 2000 over 4 points gives 333.
    const std::int64_t step = (static_cast<std::int64_t>(last) - first) / (points - 1);
    // The link calculation divides by the step, so 0 must not get through; 0 to 20 rpm over 30
    // points already gives 0.
    if (step <= 0)
        Refuse(Format("The rpm points run from %d to %d over %d columns: the map has no rpm step above 0.", first,
                      last, points));
    if (step > std::numeric_limits<std::int32_t>::max()) Refuse("The rpm step of the map is too large.");
    return {first, last, static_cast<std::int32_t>(step)};
}

// --- .mpp lines ---

class LineReader {
public:
    LineReader(const Bytes& data, std::size_t position) : data_(data), position_(position) {}

    // Next leaves the position one past the end when its CR is the last byte, so it is held to the
    // data size before it serves as an offset.
    std::size_t Position() const { return std::min(position_, data_.size()); }

    // The next line: bytes up to the CR that ends it; the byte after that CR is
    // skipped. A line must hold 1..19 bytes and end before the data does.
    std::string Next(const char* what, int number) {
        std::string line;
        std::size_t at = position_;
        for (;; ++at) {
            if (at >= data_.size())
                Refuse(Format("The file ends inside %s line %d.", what, number));
            const char byte = static_cast<char>(data_[at]);
            if (byte == '\r') {
                if (line.empty()) Refuse(Format("%s line %d is empty.", Capitalised(what).c_str(), number));
                break;
            }
            line.push_back(byte);
            if (line.size() > static_cast<std::size_t>(kMaxMppLineLength))
                Refuse(Format("%s line %d is longer than %d characters.", Capitalised(what).c_str(), number,
                              kMaxMppLineLength));
        }
        position_ = at + 2;
        return line;
    }

    // The line as an integer, read as the C library's atoi reads it: leading white
    // space, an optional sign, the digits up to the first other character (none: 0).
    std::int32_t NextInteger(const char* what, int number) {
        const std::string line = Next(what, number);
        std::size_t i = 0;
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        bool negative = false;
        if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
        std::int64_t value = 0;
        // The check after each digit keeps the 64-bit value far from overflow. It lets 2147483648
        // pass because the sign is applied only afterwards: -2147483648 is valid, while the
        // positive number is refused below.
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
            value = value * 10 + (line[i] - '0');
            if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
                Refuse(Format("%s line %d holds a number out of range.", Capitalised(what).c_str(), number));
        }
        if (negative) value = -value;
        if (value > std::numeric_limits<std::int32_t>::max())
            Refuse(Format("%s line %d holds a number out of range.", Capitalised(what).c_str(), number));
        return static_cast<std::int32_t>(value);
    }

private:
    static AnsiString Capitalised(const char* what) {
        AnsiString s(what);
        if (!s.IsEmpty()) s[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
        return s;
    }

    const Bytes& data_;
    std::size_t position_;
};

// Returns data.size() when nothing is found, and callers test for that. A start past the end
// counts as not found, which lets ReadMpp search from p1 + 1 even when the first bracket is
// missing.
std::size_t Find(const Bytes& data, std::size_t from, const char* what) {
    const std::size_t n = std::strlen(what);
    if (from > data.size()) return data.size();
    const auto it = std::search(data.begin() + static_cast<std::ptrdiff_t>(from), data.end(), what, what + n);
    return static_cast<std::size_t>(it - data.begin());
}

}  // namespace

FuelMap ReadDjm(const Bytes& file) {
    if (file.size() < kDjmFixedBytes)
        Refuse(Format("The file holds %d bytes; a .djm map has at least %d.", static_cast<int>(file.size()),
                      static_cast<int>(kDjmFixedBytes)));
    FuelMap map;
    map.kind = MapKind::Djm;
    map.rows = kDjmMapRows;
    map.fileSize = static_cast<std::int32_t>(file.size());
    const std::int32_t n = I16At(file, 2 * kDjmRemarksWord);
    if (n < 0 || n > kMaxRemarksLength)
        Refuse(Format("The remarks length in the header is %d; it must lie between 0 and %d.", n, kMaxRemarksLength));
    const auto remarks = static_cast<std::size_t>(n);
    // Checked before the dimension words are read, since the remarks push them back: 100 bytes of
    // remarks put the throttle axis at byte 128, the dimensions at 164 and cell 0 at 180.
    if (file.size() < kDjmFixedBytes + remarks)
        Refuse(Format("The header gives %d bytes of remarks, but the file ends before the map's dimensions.", n));
    map.remarksLength = n;
    const auto remarksBegin = file.begin() + static_cast<std::ptrdiff_t>(kDjmHeaderBytes);
    map.remarks.assign(remarksBegin, std::find(remarksBegin, remarksBegin + n, std::uint8_t{0}));

    const std::size_t throttleAt = kDjmHeaderBytes + remarks;
    const std::size_t dimsAt = throttleAt + kDjmThrottleBytes;
    map.cellsOffset = dimsAt + kDjmDimsBytes;
    const int columns = I16At(file, dimsAt + 2 * kDjmColumnsWord);
    if (columns < 2 || columns > kGridColumns)
        Refuse(Format("The map has %d rpm points; the link takes 2 to %d.", columns, kGridColumns));
    map.columns = columns;
    const std::size_t cells = (file.size() - map.cellsOffset) / 4;
    if (cells > static_cast<std::size_t>(kMaxDjmCells))
        Refuse(Format("The file holds %d cells; a .djm map has at most %d.", static_cast<int>(cells),
                      kMaxDjmCells));
    // Cell 0, one row of rpm points and nine rows of values: 20 columns need 201 cells. Past this
    // check the cell reads below stay inside the file.
    const std::size_t needed = static_cast<std::size_t>(10 * columns + 1);
    if (cells < needed)
        Refuse(Format("The file holds %d cells, but a map of %d rpm points needs %d.", static_cast<int>(cells), columns,
                      static_cast<int>(needed)));
    const auto cell = [&](int i) { return I32At(file, map.cellsOffset + 4 * static_cast<std::size_t>(i)); };

    for (int c = 0; c < columns; ++c) map.rpm[static_cast<std::size_t>(c)] = cell(c + 1);
    map.axis = AxisOf(map.rpm, columns);
    // The first throttle value in the file goes to screen row 8 and the last to row 0; row 9 stays
    // 0.
    for (int i = 0; i < kDjmMapRows; ++i) map.throttle[static_cast<std::size_t>(8 - i)] = I32At(file, throttleAt + 4 * static_cast<std::size_t>(i));
    // Row k of the file starts at cell columns * k + 1. With 20 columns, row 1 starts at cell 21,
    // after cell 0 and the 20 rpm cells, and lands on screen row 8. WriteDjm must use the same
    // mapping.
    for (int k = 1; k <= kDjmMapRows; ++k)
        for (int c = 0; c < columns; ++c)
            map.values[static_cast<std::size_t>(9 - k)][static_cast<std::size_t>(c)] = cell(columns * k + c + 1);
    map.file = file;
    return map;
}

FuelMap ReadMpp(const Bytes& file) {
    if (file.size() > static_cast<std::size_t>(kMaxMppFileSize))
        Refuse(Format("The file holds %d bytes; an .mpp map has at most %d.", static_cast<int>(file.size()),
                      kMaxMppFileSize));
    FuelMap map;
    map.kind = MapKind::Mpp;
    map.rows = kMppMapRows;
    map.columns = kMppColumns;
    map.fileSize = static_cast<std::int32_t>(file.size());
    const std::size_t p1 = Find(file, 0, "]");
    const std::size_t p2 = Find(file, p1 + 1, "]");
    if (p2 >= file.size()) Refuse("The file has no title: it lacks the two \"]\" that enclose it.");
    // Without this the unsigned subtraction for the title length could wrap round to a huge
    // number; a gap of exactly 11 gives an empty title.
    if (p2 < p1 + 11) Refuse("The title's brackets are too close together to enclose a title.");
    // The title starts 3 bytes after the first bracket and ends 8 before the second: brackets at
    // 10 and 40 enclose bytes 13 to 31, a length of 19.
    const std::size_t titleLength = p2 - 8 - (p1 + 3);
    if (titleLength > static_cast<std::size_t>(kMaxMppTitleLength))
        Refuse(Format("The title is %d bytes long; the link takes at most %d.", static_cast<int>(titleLength),
                      kMaxMppTitleLength));
    map.remarks.assign(file.begin() + static_cast<std::ptrdiff_t>(p1 + 3),
                       file.begin() + static_cast<std::ptrdiff_t>(p2 - 8));

    LineReader lines(file, p2 + 13);
    for (int i = 0; i < kMppMapRows; ++i)
        map.throttle[static_cast<std::size_t>(7 - i)] = lines.NextInteger("throttle", i + 1);
    for (int c = 0; c < kMppColumns; ++c) map.rpm[static_cast<std::size_t>(c)] = lines.NextInteger("rpm", c + 1);
    // The search begins behind the rpm lines, so the same word in the title cannot be taken for
    // the landmark.
    const std::size_t landmark = Find(file, lines.Position(), "zione");
    if (landmark >= file.size()) Refuse("The file has no value section (the landmark \"zione\" is missing).");
    map.valuesOffset = landmark + 7;
    if (map.valuesOffset > file.size()) Refuse("The file ends before its value section.");
    LineReader values(file, map.valuesOffset);
    for (int b = 0; b < kMppMapRows; ++b)
        for (int c = 0; c < kMppColumns; ++c)
            map.values[static_cast<std::size_t>(7 - b)][static_cast<std::size_t>(c)] =
                values.NextInteger("value", b * kMppColumns + c + 1);
    map.valuesEnd = values.Position();
    map.axis = AxisOf(map.rpm, kMppColumns);
    map.file = file;
    return map;
}

FuelMap ReadFuelMap(MapKind kind, const Bytes& file) {
    return kind == MapKind::Djm ? ReadDjm(file) : ReadMpp(file);
}

// Overwrites the nine value rows in a copy of the file, so the size stays the same and the map's
// offsets fit the result too.
Bytes WriteDjm(const FuelMap& map, const std::array<std::array<std::int32_t, kGridColumns>, kGridRows>& values) {
    Bytes out = map.file;
    const int columns = map.columns;
    for (int k = 1; k <= kDjmMapRows; ++k)
        for (int c = 0; c < columns; ++c)
            PutI32(out, map.cellsOffset + 4 * static_cast<std::size_t>(columns * k + c + 1),
                   values[static_cast<std::size_t>(9 - k)][static_cast<std::size_t>(c)]);
    return out;
}

// Joins the bytes before the values, 240 new lines and the bytes after the old ones. The length
// changes with the number of digits, so the map's valuesEnd need not fit the result.
Bytes WriteMpp(const FuelMap& map, const std::array<std::array<std::int32_t, kGridColumns>, kGridRows>& values) {
    Bytes out(map.file.begin(), map.file.begin() + static_cast<std::ptrdiff_t>(map.valuesOffset));
    // Counts down from row 7, because the file's first block was read into that row.
    for (int row = kMppMapRows - 1; row >= 0; --row)
        for (int c = 0; c < kMppColumns; ++c) {
            const AnsiString line =
                Format("%d\r\n", values[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)]);
            out.insert(out.end(), line.c_str(), line.c_str() + line.Length());
        }
    out.insert(out.end(), map.file.begin() + static_cast<std::ptrdiff_t>(map.valuesEnd), map.file.end());
    return out;
}

Bytes WriteFuelMap(const FuelMap& map, const std::array<std::array<std::int32_t, kGridColumns>, kGridRows>& values) {
    return map.kind == MapKind::Djm ? WriteDjm(map, values) : WriteMpp(map, values);
}

const char* MapExtension(MapKind kind) { return kind == MapKind::Djm ? ".djm" : ".mpp"; }

std::string WithMapExtension(const std::string& name, MapKind kind) {
    const std::string ext = MapExtension(kind);
    if (name.size() >= ext.size()) {
        // Compared in lower case, so "MAP.DJM" comes back unchanged for a .djm map, while
        // "map.mpp" becomes "map.mpp.djm".
        std::string tail = name.substr(name.size() - ext.size());
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
        if (tail == ext) return name;
    }
    return name + ext;
}

}  // namespace injection
