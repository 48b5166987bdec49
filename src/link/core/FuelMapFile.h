#pragma once
// The fuel maps of the two outside injection modules the link edits, as files:
//
// - ".djm" (binary, little-endian): 14 header words (word 6 = N, the
//   length of the remarks block, signed), N remark bytes, the throttle axis (9 x
//   int32), 8 dimension words (word 1 = C, the number of rpm points), then int32
//   cells: cell 0, the C rpm points, nine rows of C values, and any further cells.
// - ".mpp" (text, CR LF lines): a title between the first two "]", 8
//   throttle lines from 13 bytes after the second "]", 30 rpm lines, and 7 bytes after
//   the landmark "zione" 8 blocks of 30 value lines; everything else is the module's.
//
// A file is taken apart completely before anything is used: every length, count and
// landmark is checked against the data, and a file that does not hold a whole map is
// refused with the reason (EFuelMapFile). A map keeps the bytes it was read from, and
// a map file is written back as those bytes with only the map values replaced, so
// whatever the link does not edit (the other header and dimension words, cell 0, extra
// cells, the text around the .mpp values) goes back into the file as it was.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/SysUtils.h"

namespace injection {

using Bytes = std::vector<std::uint8_t>;

enum class MapKind { Djm = 0, Mpp = 1 };

inline constexpr int kGridColumns = 80;  // rpm points the link window shows
inline constexpr int kGridRows = 10;     // throttle rows the link window shows
inline constexpr int kDjmMapRows = 9;
inline constexpr int kMppMapRows = 8;
inline constexpr int kMppColumns = 30;
// The module files are small; larger data is not a map of these modules.
inline constexpr int kMaxRemarksLength = 20000;
inline constexpr int kMaxDjmCells = 20000;
inline constexpr int kMaxMppFileSize = 20000;
inline constexpr int kMaxMppTitleLength = 499;
inline constexpr int kMaxMppLineLength = 19;
// No engine on the bench turns faster: a map's rpm points lie from 0 to this.
inline constexpr std::int32_t kMaxMapRpm = 50000;

class EFuelMapFile : public Exception {
public:
    using Exception::Exception;
};

// The rpm axis of a map: first and last rpm point and their spacing (always above 0
// for a map that was read, whose rpm points all lie from 0 to kMaxMapRpm).
struct RpmAxis {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t step = 0;
};

// A map as the link window shows it. Screen rows count from the top: row 0 holds the
// last throttle row of the file. Cells off the map are 0.
struct FuelMap {
    MapKind kind = MapKind::Mpp;
    int columns = 0;  // C (.djm) or 30 (.mpp)
    int rows = 0;     // 9 (.djm) or 8 (.mpp)
    std::array<std::array<std::int32_t, kGridColumns>, kGridRows> values{};  // [screen row][column]
    std::array<std::int32_t, kGridColumns> rpm{};
    std::array<std::int32_t, kGridRows> throttle{};  // per screen row; rows below the map are 0
    RpmAxis axis;
    std::string remarks;                  // .djm remarks up to their first zero byte, or the .mpp title
    std::int32_t remarksLength = 0;       // N (.djm)
    std::int32_t fileSize = 0;
    // The file as read, and where its parts lie.
    Bytes file;
    std::size_t cellsOffset = 0;    // .djm: byte offset of cell 0
    std::size_t valuesOffset = 0;   // .mpp: first byte of the value lines
    std::size_t valuesEnd = 0;      // .mpp: first byte after the 240 value lines
};

// Takes a file apart; raises EFuelMapFile with the reason when it holds no sound map.
FuelMap ReadDjm(const Bytes& file);
FuelMap ReadMpp(const Bytes& file);
FuelMap ReadFuelMap(MapKind kind, const Bytes& file);

// The file of `map` (as read) with its map values replaced by `values` ([screen
// row][column], as in FuelMap::values). Off-map cells of `values` are not used.
Bytes WriteDjm(const FuelMap& map, const std::array<std::array<std::int32_t, kGridColumns>, kGridRows>& values);
Bytes WriteMpp(const FuelMap& map, const std::array<std::array<std::int32_t, kGridColumns>, kGridRows>& values);
Bytes WriteFuelMap(const FuelMap& map, const std::array<std::array<std::int32_t, kGridColumns>, kGridRows>& values);

// The file extension of a kind (".djm", ".mpp"), and a chosen name with it appended
// unless the name already ends in it (in any case).
const char* MapExtension(MapKind kind);
std::string WithMapExtension(const std::string& name, MapKind kind);

}  // namespace injection
