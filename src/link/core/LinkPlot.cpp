#include "link/core/LinkPlot.h"

#include <algorithm>

namespace injection {

PlotFill FillOf(MapKind kind, int djmColumns, std::int32_t rpmStep,
                const std::array<std::array<std::int32_t, kGridColumns>, kGridRows>& values, bool largeView) {
    PlotFill f;
    const bool djm = kind == MapKind::Djm;
    f.rows = djm ? kDjmMapRows : kMppMapRows;
    f.columns = std::clamp(djm ? djmColumns : kMppColumns, 1, kGridColumns);
    if (djm) {
        f.xHigh = 0.0;
        f.xLow = f.rows * 10.0;
    } else {
        f.xHigh = largeView ? 80.0 : 0.0;
        f.xLow = largeView ? 0.0 : 80.0;
    }
    // The lowest and highest value of the map itself, so a map entirely above or
    // below the usual 0..200 still gets its own colour scale and z range.
    std::int32_t lowest = values[0][0];
    std::int32_t highest = values[0][0];
    f.z.assign(static_cast<std::size_t>(f.rows), std::vector<double>(static_cast<std::size_t>(f.columns)));
    for (int i = 0; i < f.rows; ++i)
        for (int c = 0; c < f.columns; ++c) {
            const std::int32_t v = values[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)];
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            f.z[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] = v;
        }
    f.yHigh = static_cast<double>(f.columns) * rpmStep;
    f.yLow = 0.0;
    f.zHigh = highest + 15.0;
    f.zLow = lowest - 15.0;
    f.scaleHigh = highest;
    f.scaleLow = lowest;
    return f;
}

}  // namespace injection
