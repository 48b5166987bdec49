/*
 * Turns a zovi type code into the constant and speed offset of the power formula. The tens digit
 * picks the table row and the offset, the units digit the column. Codes without an entry give an
 * empty optional, which callers must test before use.
 */
#include "state/RollerConstants.h"

namespace state {
namespace {

// Rows by base code 0, 10, 20, 30, 50, 60, 70, 80; columns by roller extras.
constexpr double kConstants[8][4] = {
    {0.02092050209205021, 0.02107531380753138, 0.02122175732217573, 0.021376569037656903},
    {0.028598326359832636, 0.02881171548117155, 0.02900836820083682, 0.029225941422594142},
    {0.026175732217573223, 0.026347280334728034, 0.026510460251046027, 0.026690376569037656},
    {0.03463179916317992, 0.03492887029288703, 0.034786610878661084, 0.035087866108786614},
    {0.02383682008368201, 0.02401255230125523, 0.024179916317991632, 0.024355648535564853},
    {0.032761506276150626, 0.03297071129707113, 0.0331673640167364, 0.03337656903765691},
    {0.02896234309623431, 0.02913389121338912, 0.029292887029288703, 0.029464435146443518},
    {0.03904602510460251, 0.03934309623430962, 0.039200836820083684, 0.03950209205020921},
};

}  // namespace

std::optional<RollerConstant> RollerConstantOf(int zoviTypeCode) {
    // Negative codes must go first: -5 would split into base 0 and extras -5 and index before the
    // row.
    if (zoviTypeCode < 0 || zoviTypeCode >= 90) return std::nullopt;
    const int base = zoviTypeCode / 10;  // 0..8
    const int extras = zoviTypeCode % 10;
    if (base == 4 || extras > 3) return std::nullopt;
    // Base 4 has no row, so later bases move down one: code 72 gives row 6, column 2, and offset
    // -10.
    const int row = base < 4 ? base : base - 1;
    const int offset = (base % 5) < 2 ? 11 : -10;  // 0-19 and 50-69: +11
    return RollerConstant{kConstants[row][extras], offset};
}

}  // namespace state
