/*
 * Turns the boxes of the Graphs page into the shared graph settings and redraws the plot from
 * them. update_graph_page takes one of two paths: with a brake test shown it hands over to
 * setup_result_graph, otherwise it applies the clear and copy boxes, sets the run flags, draws the
 * grid and has the slots evaluated. On the brake path each shown slot is filled into the shared
 * work arrays, mapped to pixels and drawn before the next slot reuses them. Settings travel in
 * globals, so units, axes and factors have to be set before the steps that read them.
 */
#include "evaluation/GraphPageUpdate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "bench/CardPorts.h"
#include "evaluation/CurveRun.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/ResultGraph.h"
#include "evaluation/SlotEvaluation.h"
#include "evaluation/core/BrakeEvaluation.h"
#include "evaluation/core/GraphLayout.h"
#include "files/TestFileSave.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Edit.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/RadioGroup.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Pen.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"
#include "state/MainWindowControls.h"
#include "state/RollerConstants.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/SlotTexts.h"
#include "state/TextNumbers.h"

namespace {

TForm1Controls& F() { return *Form1Controls; }
// A box that does not exist counts as 0; the field name goes along to the number reader.
std::int32_t IntOf(TEdit* edit, const char* field) {
    return edit != nullptr ? state::FieldWholeNumber(edit->Text(), field) : 0;
}

// Every axis box is read before any axis changes.
void ReadAxes() {
    const std::int32_t axes[6] = {IntOf(F().startkmhedit, "Min. Kph"), IntOf(F().endkmhedit, "Max. Kph"),
                                  IntOf(F().starthpedit, "Min. Hp"),    IntOf(F().endhpedit, "Max. Hp"),
                                  IntOf(F().startrpmedit, "Min. Rpm"),  IntOf(F().endrpmedit, "Max. Rpm")};
    graph_speed_min = axes[0];
    graph_speed_max = axes[1];
    graph_hp_min = axes[2];
    graph_hp_max = axes[3];
    graph_rpm_min = axes[4];
    graph_rpm_max = axes[5];
}

// The index is not checked: s has to be 0 to 3.
TRadioGroup* RunGroup(int s) {
    TRadioGroup* groups[4] = {F().test1group, F().test2group, F().test3group, F().test4group};
    return groups[s];
}

// The first `length` characters of slot 0's text into slot k.
void CopyText(SlotTextField field, int k, std::size_t length) {
    // The text is copied into a string of its own first, so cutting it to length leaves slot 0's
    // text whole.
    std::string text = state::GetSlotText(field, 0).c_str();
    if (text.size() > length) text.resize(length);
    state::SetSlotText(field, k, text.c_str());
}

void SetTextOf(TControl* box, SlotTextField field, int slot) {
    if (box != nullptr) box->SetText(state::GetSlotText(field, slot));
}

// Slot 0's header texts, counts, analog channels, header and factor into slot k (1..3),
// and the texts into test k + 1's header boxes.
void CopySlotZeroTo(int k) {
    copy_header_texts();
    for (SlotTextField field : {stRemark1, stRemark2, stRemark3}) CopyText(field, k, 68);
    for (SlotTextField field : {stMake, stModel, stOwner}) CopyText(field, k, 22);
    corr_factor[k] = corr_factor[0];
    std::copy(std::begin(slot_speed_counts[0]), std::end(slot_speed_counts[0]), slot_speed_counts[k]);
    std::copy(std::begin(slot_rpm_counts[0]), std::end(slot_rpm_counts[0]), slot_rpm_counts[k]);
    // The size is that of one slot's row, which holds only while each channel points to rows of
    // fixed size. With a plain pointer per slot, sizeof would give the size of the pointer.
    for (auto* channel : slot_analog)
        std::memcpy(channel[k], channel[0], sizeof(channel[0]));
    std::copy(std::begin(slot_header_words[0]), std::end(slot_header_words[0]), slot_header_words[k]);
    std::copy(std::begin(slot_header_values[0]), std::end(slot_header_values[0]), slot_header_values[k]);
    // Entry 0 is an unused filler, so the slot number k (1 to 3) indexes these tables directly.
    TControl* make[4] = {nullptr, F().makebox2, F().makebox3, F().makebox4};
    TControl* model[4] = {nullptr, F().modelbox2, F().modelbox3, F().modelbox4};
    TControl* owner[4] = {nullptr, F().ownerbox2, F().ownerbox3, F().ownerbox4};
    TControl* remarks[4][3] = {{},
                               {F().remarklinebox2a, F().remarklinebox2b, F().remarklinebox2c},
                               {F().remarklinebox3a, F().remarklinebox3b, F().remarklinebox3c},
                               {F().remarklinebox4a, F().remarklinebox4b, F().remarklinebox4c}};
    // The boxes are filled from slot k's stored texts, not from slot 0's, so this has to follow
    // the copying above; the boxes then show the texts as cut.
    SetTextOf(make[k], stMake, k);
    SetTextOf(model[k], stModel, k);
    SetTextOf(owner[k], stOwner, k);
    SetTextOf(remarks[k][0], stRemark1, k);
    SetTextOf(remarks[k][1], stRemark2, k);
    SetTextOf(remarks[k][2], stRemark3, k);
}

// A brake test's power is the brake's own, uncorrected, live, on this page and from
// its file alike: its file keeps no correction factor, and slot 0's factor is the
// main test's (the weather at its end, or the operator's choice after it).
constexpr double kBrakeTestFactor = 1.0;

// Item 0 puts speed along the x axis and any other item rpm; 1, the rpm item, is the fallback
// value.
int ScaleItem() { return fw::ItemIndexOr(F().scalegroup, 1); }

// The legend's top speed of a brake-test slot in the unit shown, from the speeds of its
// `count` points as the fill left them (empty for an empty slot), on either axis and
// whether or not any point lies within the power axis.
void StoreBrakeMaxSpeed(int slot, const double* x, int count) {
    if (count <= 0) {
        evaluation::StoreMaxText(brake_max_speed_text[slot], "");
        return;
    }
    double largest = 0.0;
    for (int i = 0; i <= count - 2; ++i) largest = std::max(largest, x[i]);
    char text[64];
    // speed_unit_factor has to be set before this runs, as plot_brake_slot does: a top speed of
    // 100 with the factor 0.6214 is stored as "62.14".
    std::snprintf(text, sizeof text, "%.2f", largest * speed_unit_factor);
    evaluation::StoreMaxText(brake_max_speed_text[slot], text);
}

}  // namespace

// One ticked box is enough. The window pointer is tested first because F() dereferences it
// unchecked.
bool evaluation::BrakeTestsShown() {
    if (Form1Controls == nullptr) return false;
    for (TCheckBox* box : {F().showtest1, F().showtest2, F().showtest3, F().showtest4})
        if (fw::CheckedOf(box)) return true;
    return false;
}

void update_graph_page() {
    if (Form1Controls == nullptr || slot_speed_counts == nullptr) return;
    // The brake path leaves here, so the clear and copy boxes stay ticked, the run flags keep
    // their values and graph_zoomed is not reset until a later update takes the main-test path.
    if (evaluation::BrakeTestsShown()) {
        setup_result_graph();
        return;
    }
    // A set graph_zoomed keeps the current axis limits for this one redraw instead of the boxes'
    // values. It is cleared right after, so the next update reads the boxes again.
    if (graph_zoomed == 0) ReadAxes();
    graph_zoomed = 0;
    // With this box ticked, redrawing also writes 0 to the card's output; it is not a pure screen
    // update.
    if (fw::CheckedOf(F().enablebrakebox)) dac_write(0);
    add_negative_hp = fw::CheckedOf(F().addminuscheck) ? 1 : 0;
    show_air_curve = fw::CheckedOf(F().showaircheckbox) ? 1 : 0;
    // Bmep is offered on the rpm axis only. The volume is entered in ccm and kept in litres, so
    // 1998 becomes 1.998; a two-stroke takes half the stroke factor of the other case.
    if (fw::CheckedOf(F().bmepcheck) && ScaleItem() == 1) {
        show_bmep = 1;
        engine_volume = state::FieldNumber(fw::TextOf(F().engineedit), "Engine volume (ccm)") * 0.001;
        bmep_stroke_factor = fw::CheckedOf(F().twostrokecheck) ? 6500.0 : 13000.0;
    } else {
        show_bmep = 0;
    }
    show_power_kw = fw::CheckedOf(F().kwflagbox) ? 1 : 0;
    speed_in_mph = fw::CheckedOf(F().mphflagbox) ? 1 : 0;
    TCheckBox* clears[4] = {F().reset1, F().reset2, F().reset3, F().reset4};
    // Clearing comes before the run groups are read below: the index -1 matches no run, so all
    // four flags of that slot become 0 in this same update.
    for (int s = 0; s < 4; ++s)
        if (fw::CheckedOf(clears[s])) fw::SetItemIndexOf(RunGroup(s), -1);
    for (TCheckBox* box : clears) fw::SetCheckedOf(box, false);
    graph_x_is_speed = ScaleItem() == 0 ? 1 : 0;
    TCheckBox* copies[3] = {F().copy12, F().copy13, F().copy14};
    // The ticks are removed after the copying, so one tick copies once and later updates do not
    // overwrite slot k again. The copying precedes evaluate_all_slots, which thus runs with the
    // new contents in place.
    for (int k = 1; k <= 3; ++k)
        if (fw::CheckedOf(copies[k - 1])) CopySlotZeroTo(k);
    for (TCheckBox* box : copies) fw::SetCheckedOf(box, false);
    TCheckBox* powers[4] = {F().test1hp, F().test2hp, F().test3hp, F().test4hp};
    TCheckBox* torques[4] = {F().test1tq, F().test2tq, F().test3tq, F().test4tq};
    for (int s = 0; s < 4; ++s) {
        const int item = fw::ItemIndexOf(RunGroup(s));
        // At most one flag per slot is 1: item 2 gives 0, 0, 1, 0, and no selection (-1) gives
        // four zeros.
        for (int j = 0; j < 4; ++j) run_choice_flags[s][j] = item == j ? 1 : 0;
        show_slot_hp[s] = fw::CheckedOf(powers[s]) ? 1 : 0;
        show_slot_tq[s] = fw::CheckedOf(torques[s]) ? 1 : 0;
    }
    if (graph_x_is_speed == 1)
        draw_grid_x_speed();
    else
        draw_grid_x_rpm();
    evaluate_all_slots();
    draw_max_values();
}

// ---- brake-controlled tests --------------------------------------------------------

void select_run_factor(std::int32_t slot, std::int32_t word) {
    // Both indexes are checked here, so a bad slot or word leaves roller_const untouched, just as
    // an unknown type code does.
    if (brake_header_words == nullptr || slot < 0 || slot >= state::kSlots || word < 0 || word >= state::kHeaderEntries)
        return;
    if (const auto roller = state::RollerConstantOf(brake_header_words[slot][word])) roller_const = roller->k;
}

// Works through shared state: it leaves speed in work array 0, power in work array 2, and the
// point count and last step point in their globals. The caller has to use them before the next
// slot is filled.
std::int32_t fill_graph_arrays(std::int32_t slot, std::int32_t step_type) {
    if (slot < 0 || slot >= state::kSlots || brake_speed_raw == nullptr) return 0;
    // Everything is zeroed before the test for an empty slot, so no points of the slot drawn
    // before remain in the work arrays, whichever way this returns.
    for (double* array : graph_work_arrays) std::fill(array, array + state::kBrakeSamples, 0.0);
    for (std::int32_t* counts : graph_work_counts) std::fill(counts, counts + state::kGraphWorkCounts, 0);
    std::fill(spline_points, spline_points + state::kBrakeSamples, SplinePoint{0, 0});
    // A calibration factor of 0.0 in the header counts as not given and becomes 1.0.
    torque_cal_factor = brake_header_values[slot][6] == 0.0 ? 1.0 : brake_header_values[slot][6];
    evaluation::BrakeRun run{std::span<const double>(brake_speed_raw[slot], state::kBrakeSamples),
                             std::span<const double>(brake_torque_raw[slot], state::kBrakeSamples),
                             std::span<const double>(brake_third_values[slot], state::kBrakeSamples),
                             std::span<const std::uint16_t>(brake_sample_flags[slot], state::kBrakeSamples)};
    // A first speed sample of 0.0 marks the slot as empty. brake_last_step_point keeps its old
    // value here; plot_brake_slot does not reach it, since a point count of 0 ends its search
    // without a start.
    if (brake_speed_raw[slot][0] == 0.0) {
        brake_point_count = 0;
        evaluation::StoreMaxText(brake_max_power_text[slot], "");
        return 0;
    }
    speed_numerator_unit = speed_count_numerator;
    // Has to run before roller_const is copied into the settings below; word 0 of the slot's
    // header holds the type code.
    select_run_factor(slot, 0);
    evaluation::BrakeSettings s;
    s.stepType = step_type == 1;
    s.torqueCalFactor = torque_cal_factor;
    s.hpCalFactor = hp_cal_factor;
    s.speedNumerator = speed_numerator_unit;
    s.counterClockHz = counter_clock_hz;
    s.rollerConstant = roller_const;
    s.inertiaCompensation = fw::CheckedOf(F().acc_comp_check);
    s.powerInKw = show_power_kw == 1;
    s.corrFactor = kBrakeTestFactor;
    s.headerWord1 = brake_header_words[slot][1];
    const evaluation::BrakePointsResult fill = evaluation::EvaluateBrakeRun(run, s);
    std::copy(fill.x.begin(), fill.x.end(), graph_work_arrays[0]);
    std::copy(fill.power.begin(), fill.power.end(), graph_work_arrays[2]);
    evaluation::StoreMaxText(brake_max_power_text[slot], fill.maxPowerText.c_str());
    // Two bounds leave this function: the count, in which plot_brake_slot looks for its first
    // point, and the returned output end, up to which it maps points to pixels.
    brake_point_count = fill.count;
    brake_last_step_point = fill.lastStepPoint;
    return fill.outputEnd;
}

void draw_brake_spline(std::int32_t count) { evaluation::DrawSpline(count, count - 5); }

void plot_brake_slot(std::int32_t slot, std::int32_t step_type) {
    TCanvas* plot = F().grafwin != nullptr ? F().grafwin->Canvas() : nullptr;
    if (plot == nullptr || slot < 0 || slot >= state::kSlots) return;
    const bool onSpeed = graph_x_is_speed == 1;
    const auto map = onSpeed ? evaluation::MappingOf(graph_speed_min, graph_speed_max, graph_hp_min, graph_hp_max)
                             : evaluation::MappingOf(graph_rpm_min, graph_rpm_max, graph_hp_min, graph_hp_max);
    // The fill has to come before the next line, because it sets brake_point_count for this slot.
    const int nOut = fill_graph_arrays(slot, step_type);
    const int n = brake_point_count;
    speed_unit_factor = speed_in_mph == 1 ? 0.6214 : 1.0;
    plot->Pen()->SetColor(evaluation::kSlotColors[slot]);
    const double* x = graph_work_arrays[0];
    const double* power = graph_work_arrays[2];
    // Stored before the search for a start point, so a slot whose curve lies wholly below the
    // power axis still gets its legend speed.
    StoreBrakeMaxSpeed(slot, x, n);
    int start = -1;
    // Finds the first point, from index 2 on, whose power reaches the axis minimum. Only the start
    // is cut this way: later points that fall below the minimum are still mapped.
    for (int i = 2; i < n; ++i)
        if (power[i] >= graph_hp_min) {
            start = i;
            break;
        }
    if (start < 0) return;
    // Turns speed into rpm for the rpm axis: with a ratio of 40, a speed of 100 is placed at 4000
    // rpm.
    const double ratio = brake_header_values[slot][0];
    std::int32_t* columns = slot_aux_tables[0];
    std::int32_t* rows = slot_aux_tables[1];
    // Points up to the last output point: the tables hold 10000 entries.
    const int end = std::min(nOut, state::kBrakeSamples);
    for (int i = start; i < end; ++i) {
        rows[i] = map.Row(power[i]);
        columns[i] = onSpeed ? TruncToInt((x[i] - map.xMin) * map.xScale * speed_unit_factor)
                             : TruncToInt((x[i] * ratio - map.xMin) * map.xScale);
    }
    if (step_type == 0) {
        int count = 0;
        // The spline reads from entry 0, so the points are moved to the front: with start 7 and
        // end 50, points 7 to 49 become entries 0 to 42 and count is 43.
        for (int i = start; i < end; ++i) spline_points[count++] = {columns[i], rows[i]};
        draw_brake_spline(count);
    } else if (brake_last_step_point >= 2) {
        std::vector<TPoint> steps;
        for (int i = 3; i <= brake_last_step_point && i < end; ++i) steps.emplace_back(columns[i], rows[i]);
        evaluation::DrawCurveRun(*plot, {columns[2], rows[2]}, steps);
    }
}

// Shows the texts stored while the slots were plotted, so it runs after them. A slot not plotted
// this time may still hold older texts; the shown flags tell the panel which slots count.
void draw_graph_legend() {
    TCheckBox* shows[4] = {F().showtest1, F().showtest2, F().showtest3, F().showtest4};
    bool shown[4];
    for (int s = 0; s < 4; ++s) shown[s] = fw::CheckedOf(shows[s]);
    const double factors[4] = {kBrakeTestFactor, kBrakeTestFactor, kBrakeTestFactor, kBrakeTestFactor};
    // The brake tests' power is the brake's, with the roller's inertia added while the
    // Setup page's "Inertia compensation" is ticked: the panel says which.
    const bool inertia = fw::CheckedOf(F().acc_comp_check);
    const char* note = show_power_kw == 1 ? (inertia ? "Kw brake + inertia" : "Kw at the brake only")
                                          : (inertia ? "Hp brake + inertia" : "Hp at the brake only");
    evaluation::DrawMaxPanel(shown, brake_max_power_text, brake_max_speed_text, factors, note);
}

void setup_result_graph() {
    // Without the edit box the text "0,68" is read instead, and a result of 0 becomes 1.0. This
    // has to precede the plotting, as fill_graph_arrays passes the factor on.
    hp_cal_factor = state::FieldNumber(F().hp_reg_edit != nullptr ? F().hp_reg_edit->Text() : AnsiString("0,68"), "Hp const.");
    if (hp_cal_factor == 0.0) hp_cal_factor = 1.0;
    // Read on each call, whatever graph_zoomed says; both the grid and the pixel mapping take
    // their limits from here.
    ReadAxes();
    if (ScaleItem() == 0) {
        draw_grid_x_speed();
        graph_x_is_speed = 1;
    } else {
        draw_grid_x_rpm();
        graph_x_is_speed = 0;
    }
    // The units first: the curves and the legend's numbers are in the units its headings name.
    show_power_kw = fw::CheckedOf(F().kwflagbox) ? 1 : 0;
    speed_in_mph = fw::CheckedOf(F().mphflagbox) ? 1 : 0;
    TCheckBox* shows[4] = {F().showtest1, F().showtest2, F().showtest3, F().showtest4};
    TCheckBox* steps[4] = {F().use_samplenr_check, F().use_samplenr_check2, F().use_samplenr_check3,
                           F().use_samplenr_check4};
    // A ticked step box draws the averaged step points joined by straight lines; otherwise the
    // slot is drawn as a spline.
    for (int s = 0; s < 4; ++s)
        if (fw::CheckedOf(shows[s])) plot_brake_slot(s, fw::CheckedOf(steps[s]) ? 1 : 0);
    draw_graph_legend();
}
