/*
 * Works out the tip coordinates of the needles in advance, so that drawing one takes a table
 * lookup instead of trigonometry. The tables hold zeros until their build function has run, and a
 * needle drawn earlier would point to the screen's corner.
 */
#include "bench/NeedleTables.h"

#include <cmath>

#include "platform/runtime/Numbers.h"

std::int32_t speed_needle_x[bench::kNeedleEntries] = {}, speed_needle_y[bench::kNeedleEntries] = {};
std::int32_t rpm_needle_x[bench::kNeedleEntries] = {}, rpm_needle_y[bench::kNeedleEntries] = {};
std::int32_t dial_needle_x[4][bench::kNeedleEntries] = {}, dial_needle_y[4][bench::kNeedleEntries] = {};
NeedleTable eddy_needle_points[kEddyNeedles] = {};

namespace bench {

void BuildNeedleTable(int centreX, int centreY, int length, std::int32_t* x, std::int32_t* y) {
    for (int i = 0; i < 360; ++i) {
        // Screen y grows downwards, so positions turn clockwise from the lower left: 0 is 120
        // degrees, 150 is straight up and 240 points right. For the speed needle, position 0 ends
        // at (134, 339).
        const double angle = ((i + 120) % 360) * 3.14159 / 180.0;
        x[i] = TruncToInt(centreX + length * std::cos(angle));
        y[i] = TruncToInt(centreY + length * std::sin(angle));
    }
}

}  // namespace bench

void build_speedo_needle_tables() {
    bench::BuildNeedleTable(197, 230, 126, speed_needle_x, speed_needle_y);
    bench::BuildNeedleTable(577, 230, 126, rpm_needle_x, rpm_needle_y);
    for (int d = 0; d < 4; ++d)
        bench::BuildNeedleTable(bench::kSmallDialX[d], bench::kSmallDialY, 77, dial_needle_x[d], dial_needle_y[d]);
}

void build_eddy_needle_tables() {
    bench::BuildNeedleTable(197, 230, 126, eddy_needle_points[enSpeed].x, eddy_needle_points[enSpeed].y);
    bench::BuildNeedleTable(577, 230, 126, eddy_needle_points[enRpm].x, eddy_needle_points[enRpm].y);
    // Fills three dials, and relies on their enum values following enDial1 without a gap.
    for (int d = 0; d < 3; ++d)
        bench::BuildNeedleTable(bench::kSmallDialX[d], bench::kSmallDialY, 77, eddy_needle_points[enDial1 + d].x,
                                eddy_needle_points[enDial1 + d].y);
}
