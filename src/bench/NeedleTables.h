#pragma once
// End points of the needles the live test screens draw: for each needle and each
// position i = 0..359 the screen point at angle (i + 120) mod 360 degrees from the
// needle's centre, so position 0 points to the lower left, 150 straight up and 300 to
// the lower right. Tables hold 362 entries of which 0..359 are filled.
#include <cstdint>

namespace bench {
inline constexpr int kNeedleEntries = 362;
// Centres of the small dials of the live screens (dial 1 first).
inline constexpr int kSmallDialX[4] = {147, 377, 607, 837};
inline constexpr int kSmallDialY = 520;
}

// Main-test screen: speedometer (197, 230; length 126), rpm meter (577, 230; 126) and
// the four small dials (147, 377, 607, 837 at y 520; length 77).
extern std::int32_t speed_needle_x[bench::kNeedleEntries], speed_needle_y[bench::kNeedleEntries];
extern std::int32_t rpm_needle_x[bench::kNeedleEntries], rpm_needle_y[bench::kNeedleEntries];
extern std::int32_t dial_needle_x[4][bench::kNeedleEntries], dial_needle_y[4][bench::kNeedleEntries];

// Brake-test screen: speedometer, rpm meter and dials 1..3 (centres as above), each a
// pair of tables x then y.
enum EddyNeedle { enSpeed, enRpm, enDial1, enDial2, enDial3, kEddyNeedles };
struct NeedleTable {
    std::int32_t x[bench::kNeedleEntries];
    std::int32_t y[bench::kNeedleEntries];
};
extern NeedleTable eddy_needle_points[kEddyNeedles];

void build_speedo_needle_tables();
void build_eddy_needle_tables();

namespace bench {

// One needle's table (truncated toward zero, with 3.14159 for pi).
void BuildNeedleTable(int centreX, int centreY, int length, std::int32_t* x, std::int32_t* y);

}  // namespace bench
