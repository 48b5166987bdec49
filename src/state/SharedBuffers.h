#pragma once
// The heap buffers of the test slots, the evaluation, the graphs and the
// fuel-injection link. The main window allocates them once at start-up, at their
// full size, and releases them when it closes; each is reached through one global
// pointer and indexed slot first (slot x run x sample, or slot x sample).
//
//     slot_speed_counts[slot][run * 1600 + i]
//     slot_analog[channel - 1][slot][run][i]
//     brake_analog[channel - 1][slot][i]
//
// Between allocation and release every pointer is valid; outside that time they are
// null. Contents are undefined unless a writer filled them (the main window's
// start-up fills the analog channels: channel 1 reads 1000, the others 0).
#include <cstdint>

#include "state/Dimensions.h"

// --- Main-test slots: 4 slots x 4 runs x 1600 samples ---
// Roller period count per sample (ticks of the counter clock); a run ends at its
// first 0.
extern std::uint32_t (*slot_speed_counts)[state::kSlotSamples];
// Engine rpm per sample.
extern std::uint32_t (*slot_rpm_counts)[state::kSlotSamples];
// Raw 12-bit converter value of each analog channel (index 0 = channel 1).
extern std::uint16_t (*slot_analog[state::kAnalogChannels])[state::kRunsPerSlot][state::kRunSamples];
// Throttle position in percent per sample.
extern std::uint16_t (*slot_throttle_pct)[state::kRunsPerSlot][state::kRunSamples];
// Header words: [0] zovi type code at test time, [5] correction standard.
extern std::int16_t (*slot_header_words)[state::kHeaderEntries];
// Header values: [0..3] rpm per speed unit of runs 1 to 4.
extern double (*slot_header_values)[state::kHeaderEntries];

// --- Brake-test slots: 4 slots x 10000 samples ---
extern double (*brake_speed_raw)[state::kBrakeSamples];
extern double (*brake_torque_raw)[state::kBrakeSamples];
extern double (*brake_third_values)[state::kBrakeSamples];
extern std::uint16_t (*brake_sample_flags)[state::kBrakeSamples];
extern std::uint16_t (*brake_analog[state::kAnalogChannels])[state::kBrakeSamples];
extern std::int16_t (*brake_header_words)[state::kHeaderEntries];
extern double (*brake_header_values)[state::kHeaderEntries];

// --- Evaluation, graph and plot work buffers ---
// Evaluated curves of the chosen run of each slot.
enum ResultCurve { rcTime, rcSpeed, rcPower, rcTorque, kResultCurves };
extern double (*slot_result_curves[kResultCurves])[state::kRunSamples];
extern double* eval_work_curves[2];  // 1600 doubles each
struct SplinePoint {
    std::int32_t x;
    std::int32_t y;
};
extern SplinePoint* spline_points;           // 10100 control points
extern double* graph_work_arrays[5];         // 10000 doubles each
extern std::int32_t* graph_work_counts[2];   // 10010 integers each
// Power, torque and mean-effective pressure plotted per pixel column of each slot.
enum PlotQuantity { pqPower, pqTorque, pqBmep, kPlotQuantities };
extern double (*plot_point_arrays[kPlotQuantities])[state::kPlotColumns];
extern std::uint32_t (*plot_column_flags)[state::kPlotColumns];  // 4 x 910
extern std::int32_t* plot_bmep_rows;                             // 10000
extern double (*plot_ratio_curves)[state::kBrakeSamples];        // 4 x 10000
extern std::int32_t* slot_aux_tables[2];                         // 10000 each: column, row
// Ignition period of each sample of the run being recorded, and the work curve of
// the rpm/speed ratio check.
extern std::uint32_t* run_ignition_periods;  // 10000
extern double* run_rpm_speed_ratio;          // 1600

// --- Buffers of the fuel-injection link ---
extern std::uint8_t* link_file_buffer;  // 20,000 bytes
extern std::uint8_t* link_aux_buffer;   // 500
extern std::uint8_t* link_header;       // 200
extern std::uint8_t* link_dims;         // 200
extern std::uint8_t* link_params;       // 80,000
extern std::uint8_t* link_cells;        // 80,000

namespace state {

inline constexpr int kLinkFileBufferSize = 20000;
inline constexpr int kLinkAuxBufferSize = 500;
inline constexpr int kLinkHeaderSize = 200;
inline constexpr int kLinkDimsSize = 200;
inline constexpr int kLinkParamsSize = 80000;
inline constexpr int kLinkCellsSize = 80000;
inline constexpr int kGraphWorkCounts = 10010;

// Allocates every buffer above and the slot texts (state/SlotTexts.h) at full size;
// a second call while allocated does nothing. Raises std::bad_alloc when memory is
// short, with nothing allocated.
void AllocateSharedBuffers();
// Releases them all and sets every pointer to null; safe to call again.
void ReleaseSharedBuffers();
bool SharedBuffersAllocated();

// Channel 1 of every slot's analog samples (main and brake tests) reads 1000, the
// other channels 0.
void FillDefaultAnalogSamples();

}  // namespace state
