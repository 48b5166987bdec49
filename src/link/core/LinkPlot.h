#pragma once
// How a fuel map becomes a 3-D surface: the plot's ranges, colour scale and z values.
// One matrix column per map row and one matrix row per rpm column; x runs over the
// throttle rows (10 units a row), y over the rpm columns (column count x rpm step),
// z 15 units beyond the lowest and highest map value.
#include <array>
#include <cstdint>
#include <vector>

#include "link/core/FuelMapFile.h"

namespace injection {

struct PlotFill {
    int rows = 0;     // matrix columns
    int columns = 0;  // matrix rows
    double xHigh = 0.0;  // set first, then xLow
    double xLow = 0.0;
    double yHigh = 0.0;
    double yLow = 0.0;
    double zHigh = 0.0;
    double zLow = 0.0;
    double scaleHigh = 0.0;
    double scaleLow = 0.0;
    double viewAngleZ = 235.0;
    // z of matrix element (row i + 1, column c + 1) at [i][c].
    std::vector<std::vector<double>> z;
};

// The surface of `values` ([screen row][column]) for the small view of the link
// window or the large view (whose .mpp x axis runs the other way).
PlotFill FillOf(MapKind kind, int djmColumns, std::int32_t rpmStep,
                const std::array<std::array<std::int32_t, kGridColumns>, kGridRows>& values, bool largeView);

}  // namespace injection
