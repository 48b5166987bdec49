/*
 * Turns the recorded counts of each slot's chosen run into curves and maximum texts and draws
 * them. evaluate_all_slots picks the runs; for each, evaluate_slot gathers the settings, has
 * EvaluateRun compute and stores the result in the shared slot tables, from which draw_run_curves
 * draws. A slot's tables hold one run at a time, so each run must be drawn before the next of that
 * slot is evaluated.
 */
#include "evaluation/SlotEvaluation.h"

#include <algorithm>

#include "evaluation/EvaluationState.h"
#include "evaluation/ResultGraph.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/RadioGroup.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

namespace evaluation {

EvaluationSettings GatherSettings(int slot, int run) {
    EvaluationSettings s;
    TForm1Controls* form = Form1Controls;
    s.zoviTypeCode = slot_header_words[slot][0];
    s.ratio = slot_header_values[slot][run];
    s.counterClockHz = counter_clock_hz;
    s.corrFactor = corr_factor[slot];
    // Without the main window the boxes count as unticked and the smoothing as item -1.
    s.speedAsMph = form != nullptr && fw::CheckedOf(form->mphflagbox);
    s.torqueFtLbs = form != nullptr && fw::CheckedOf(form->torquebox);
    s.smoothingItem = form != nullptr ? fw::ItemIndexOf(form->smoothing) : -1;
    // Also an output: StoreEvaluation writes back the level that a run with samples returned.
    s.smoothingLevel = smoothing_level;
    s.graphHpMin = graph_hp_min;
    s.addNegativeHp = add_negative_hp == 1;
    s.showPower = show_slot_hp[slot] == 1;
    s.showTorque = show_slot_tq[slot] == 1;
    s.showBmep = show_bmep == 1;
    s.xIsSpeed = graph_x_is_speed != 0;
    s.speedInMph = speed_in_mph == 1;
    s.powerInKw = show_power_kw == 1;
    s.engineVolume = engine_volume;
    s.bmepStrokeFactor = bmep_stroke_factor;
    return s;
}

void StoreEvaluation(int slot, const RunCurves& c) {
    // The order must match the rc indexes of slot_result_curves, by which draw_run_curves finds
    // speed, power and torque.
    const std::vector<double>* curves[kResultCurves] = {&c.time, &c.speed, &c.power, &c.torque};
    for (int k = 0; k < kResultCurves; ++k) std::copy(curves[k]->begin(), curves[k]->end(), slot_result_curves[k][slot]);
    std::copy(c.bmep.begin(), c.bmep.end(), plot_ratio_curves[slot]);
    // The work curves have no slot index, so they hold the run evaluated last.
    std::copy(c.accel.begin(), c.accel.end(), eval_work_curves[0]);
    std::copy(c.smoothed.begin(), c.smoothed.end(), eval_work_curves[1]);
    slot_curve_points[slot] = c.curvePoints;
    if (c.samples == 0) {
        // An empty run has no maxima: its slot's texts name no other run's.
        for (auto* texts : {max_power_text, max_torque_text, max_speed_text, max_rpm_text}) StoreMaxText(texts[slot], "");
        // Returns before the shared roller_speed_const and smoothing_level, so an empty run leaves
        // both as they were.
        return;
    }
    roller_speed_const = c.speedFactor;
    smoothing_level = c.smoothingLevel;
    StoreMaxText(max_power_text[slot], c.maxPowerText.c_str());
    StoreMaxText(max_torque_text[slot], c.maxTorqueText.c_str());
    StoreMaxText(max_speed_text[slot], c.maxSpeedText.c_str());
    StoreMaxText(max_rpm_text[slot], c.maxRpmText.c_str());
}

}  // namespace evaluation

void evaluate_slot(std::int32_t slot, std::int32_t run) {
    if (slot < 0 || slot >= state::kSlots || run < 0 || run >= state::kRunsPerSlot || slot_speed_counts == nullptr)
        return;
    const std::uint32_t* counts = &slot_speed_counts[slot][run * state::kRunSamples];
    const auto curves = evaluation::EvaluateRun(std::span<const std::uint32_t>(counts, state::kRunSamples),
                                                evaluation::GatherSettings(slot, run));
    evaluation::StoreEvaluation(slot, curves);
}

namespace {

bool AnyRunChosen(int slot) {
    for (int j = 0; j < state::kRunsPerSlot; ++j)
        if (run_choice_flags[slot][j] == 1) return true;
    return false;
}

void EvaluateAndDraw(int slot, int run) {
    evaluate_slot(slot, run);
    slot_drawn[slot] = 1;
    slot_evaluated[slot] = 1;
    draw_run_curves(slot, run);
}

}  // namespace

void evaluate_all_slots() {
    for (int s = 0; s < state::kSlots; ++s) {
        slot_drawn[s] = 0;
        slot_evaluated[s] = 0;
        // Where several runs are flagged the last one wins: flags 1, 0, 1, 0 give run 2.
        for (int j = 0; j < state::kRunsPerSlot; ++j)
            if (run_choice_flags[s][j] == 1) slot_run_index[s] = j;
    }
    // Slot 0 is left for the end, so its curves lie on top of the others.
    for (int s = 3; s >= 1; --s)
        if (AnyRunChosen(s)) EvaluateAndDraw(s, slot_run_index[s]);
    if (show_all_runs == 1) {
        // All runs pass through slot 0's tables, flagged or not, so the last run's results are the
        // ones that stay there.
        for (int r = 0; r < state::kRunsPerSlot; ++r) EvaluateAndDraw(0, r);
    } else if (AnyRunChosen(0)) {
        EvaluateAndDraw(0, slot_run_index[0]);
    }
}
