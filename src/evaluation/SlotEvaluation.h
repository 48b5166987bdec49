#pragma once
// The slot evaluation as the program calls it: evaluate_slot turns one run of a slot
// into the shared result curves (slot_result_curves, the slot's BMEP curve in
// plot_ratio_curves) and maximum texts, from the slot's counts, type code, run ratio
// and correction factor, the graph settings and three boxes of the main window
// ("Show speed as MPH", "Graph Smoothing", "Torque in Ft.lbs"). evaluate_all_slots
// evaluates and draws the chosen run of each slot, slot 0 last (on top), or all four
// runs of slot 0 with "All". The arithmetic is evaluation::EvaluateRun.
#include <cstdint>

#include "evaluation/core/RunEvaluation.h"

namespace evaluation {
// The settings of a slot's run as the shared state and the main window give them.
EvaluationSettings GatherSettings(int slot, int run);
// Stores a run's evaluation in the slot's shared curves and texts.
void StoreEvaluation(int slot, const RunCurves& curves);
}  // namespace evaluation

// Slot 0..3, run 0..3; others do nothing.
void evaluate_slot(std::int32_t slot, std::int32_t run);
void evaluate_all_slots();
