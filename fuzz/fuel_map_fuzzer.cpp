// Any bytes as a fuel map of the link, ".djm" and ".mpp": a map that is read is written
// back with its values changed, and the file written must read back with those values
// and the same axes.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "link/core/FuelMapFile.h"
#include "tests/link/MapFixtures.h"

namespace {

using injection::FuelMap;
using injection::MapKind;

void ReadAndWriteBack(MapKind kind, const fuzz::Bytes& file) {
    FuelMap map;
    try {
        map = injection::ReadFuelMap(kind, file);
    } catch (const injection::EFuelMapFile&) {
        return;
    }
    // New values of the same width, so that an .mpp file keeps its length.
    auto values = map.values;
    for (auto& row : values)
        for (std::int32_t& v : row) v = v >= 0 ? v ^ 1 : v;
    const fuzz::Bytes written = injection::WriteFuelMap(map, values);
    // An .mpp file whose lines end in a bare line feed grows by the carriage returns.
    if (kind == MapKind::Mpp && written.size() > static_cast<std::size_t>(injection::kMaxMppFileSize)) return;
    const FuelMap again = injection::ReadFuelMap(kind, written);
    for (int r = 0; r < map.rows; ++r)
        for (int c = 0; c < map.columns; ++c)
            if (again.values[r][c] != values[r][c]) std::abort();
    if (again.rpm != map.rpm || again.throttle != map.throttle || again.columns != map.columns) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz::WriteSeedsIfAsked(*argc, *argv, [] {
        linktest::DjmLayout wide;
        wide.columns = 80;
        wide.remarksLength = 0;
        wide.remarks = "";
        return std::vector<fuzz::Bytes>{linktest::BuildDjm(), linktest::BuildDjm(wide), linktest::BuildMpp()};
    });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Bytes file(data, data + size);
    ReadAndWriteBack(MapKind::Djm, file);
    ReadAndWriteBack(MapKind::Mpp, file);
    return 0;
}
