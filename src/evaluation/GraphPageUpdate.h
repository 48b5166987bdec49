#pragma once
// The "Update " button of the Graphs page (and F2): reads the graph settings from the
// main window, applies the "Clear" and copy boxes of the four slots and redraws the
// result graph: grid, the chosen run of every slot and the max values; or, when a
// "Show Test" box of the brake-test group is checked, the brake-controlled test slots
// instead (setup_result_graph).
#include <cstdint>

// The whole page update, as the button's OnClick runs it.
void update_graph_page();

namespace evaluation {
// Whether a "Show Test" box of the brake-test group is checked: the page then shows
// the brake-controlled test slots, not the main tests' sessions.
bool BrakeTestsShown();
}  // namespace evaluation

// The brake-test branch: axes, grid, each shown slot's points and the legend.
void setup_result_graph();
// Fills the brake plot's arrays from a brake-test slot; returns one past the last
// output point (0 for an empty slot).
std::int32_t fill_graph_arrays(std::int32_t slot, std::int32_t step_type);
void plot_brake_slot(std::int32_t slot, std::int32_t step_type);
// count - 5 spline segments through spline_points.
void draw_brake_spline(std::int32_t count);
void draw_graph_legend();
// roller_const = the roller constant of the type code in word `word` of the slot's
// brake header; a code outside the table leaves it as it was.
void select_run_factor(std::int32_t slot, std::int32_t word);
