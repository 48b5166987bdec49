/*
 * Owns the large sample, work and link buffers and publishes them through global raw pointers.
 * Allocation builds a complete Blocks object first, then the slot texts, and only then stores the
 * owner and lets PointAt set the globals; release runs the other way round. The single owner,
 * blocks, also serves as the allocated flag that the public functions test. The globals own
 * nothing, so no user may free them or keep a copy past ReleaseSharedBuffers. Nothing here locks,
 * so allocation and release must not overlap with use of the buffers.
 */
#include "state/SharedBuffers.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "state/SlotTexts.h"

using namespace state;

// A pointer to whole rows: the first index steps over kSlotSamples counts, so one contiguous block
// serves all slots and no table of row pointers is needed.
std::uint32_t (*slot_speed_counts)[kSlotSamples] = nullptr;
std::uint32_t (*slot_rpm_counts)[kSlotSamples] = nullptr;
// An array of pointers, one per channel, each to its own block. The indices after the channel are
// slot, run and sample.
std::uint16_t (*slot_analog[kAnalogChannels])[kRunsPerSlot][kRunSamples] = {};
std::uint16_t (*slot_throttle_pct)[kRunsPerSlot][kRunSamples] = nullptr;
std::int16_t (*slot_header_words)[kHeaderEntries] = nullptr;
double (*slot_header_values)[kHeaderEntries] = nullptr;

double (*brake_speed_raw)[kBrakeSamples] = nullptr;
double (*brake_torque_raw)[kBrakeSamples] = nullptr;
double (*brake_third_values)[kBrakeSamples] = nullptr;
std::uint16_t (*brake_sample_flags)[kBrakeSamples] = nullptr;
std::uint16_t (*brake_analog[kAnalogChannels])[kBrakeSamples] = {};
std::int16_t (*brake_header_words)[kHeaderEntries] = nullptr;
double (*brake_header_values)[kHeaderEntries] = nullptr;

double (*slot_result_curves[kResultCurves])[kRunSamples] = {};
double* eval_work_curves[2] = {};
SplinePoint* spline_points = nullptr;
double* graph_work_arrays[5] = {};
std::int32_t* graph_work_counts[2] = {};
double (*plot_point_arrays[kPlotQuantities])[kPlotColumns] = {};
std::uint32_t (*plot_column_flags)[kPlotColumns] = nullptr;
std::int32_t* plot_bmep_rows = nullptr;
double (*plot_ratio_curves)[kBrakeSamples] = nullptr;
std::int32_t* slot_aux_tables[2] = {};
std::uint32_t* run_ignition_periods = nullptr;
double* run_rpm_speed_ratio = nullptr;

std::uint8_t* link_file_buffer = nullptr;
std::uint8_t* link_aux_buffer = nullptr;
std::uint8_t* link_header = nullptr;
std::uint8_t* link_dims = nullptr;
std::uint8_t* link_params = nullptr;
std::uint8_t* link_cells = nullptr;

namespace {

// A block of zeroed memory mapped from the system: its pages are the system's zero
// pages until the program first writes them, so blocks the session never uses cost
// neither time nor memory (the allocator's calloc clears memory it had before).
struct UnmapBlock {
    // munmap needs the size as well as the address, so the deleter carries it. ClearBlock reads
    // the same value.
    std::size_t length = 0;
    // unique_ptr calls its deleter only for a non-null pointer, so a Block that was never filled
    // unmaps nothing.
    void operator()(void* block) const { munmap(block, length); }
};
// T may itself be an array, such as double[kBrakeSamples]. get() then returns a pointer to rows,
// which is exactly the type of the matching global, and no cast is needed.
template <class T>
using Block = std::unique_ptr<T[], UnmapBlock>;

// The owner of every block; the global pointers point into it.
struct Blocks {
    // Brake-test buffers first, then the slot buffers, the work arrays and the link
    // buffers, as the main window allocates them.
    Block<double[kBrakeSamples]> brakeSpeed, brakeTorque, brakeThird;
    Block<std::uint16_t[kBrakeSamples]> brakeFlags;
    Block<std::uint16_t[kBrakeSamples]> brakeAnalog[kAnalogChannels];
    Block<std::int16_t[kHeaderEntries]> brakeWords;
    Block<double[kHeaderEntries]> brakeValues;

    Block<std::uint32_t[kSlotSamples]> speedCounts, rpmCounts;
    Block<std::uint16_t[kRunsPerSlot][kRunSamples]> analog[kAnalogChannels];
    Block<std::uint16_t[kRunsPerSlot][kRunSamples]> throttle;
    Block<std::int16_t[kHeaderEntries]> headerWords;
    Block<double[kHeaderEntries]> headerValues;

    Block<double[kRunSamples]> resultCurves[kResultCurves];
    Block<double> evalWork[2];
    Block<SplinePoint> spline;
    Block<double> graphWork[5];
    Block<std::int32_t> graphCounts[2];
    Block<double[kPlotColumns]> plotPoints[kPlotQuantities];
    Block<std::uint32_t[kPlotColumns]> columnFlags;
    Block<std::int32_t> bmepRows;
    Block<double[kBrakeSamples]> ratioCurves;
    Block<std::int32_t> auxTables[2];
    Block<std::uint32_t> ignitionPeriods;
    Block<double> ratioWork;

    Block<std::uint8_t> linkFile, linkAux, linkHeader, linkDims, linkParams, linkCells;
};

// Non-null exactly while the buffers are allocated. It is set only after everything has been
// obtained, so a failed allocation leaves it null.
std::unique_ptr<Blocks> blocks;

// Sets every number of the block to zero: the system gives the block back its zero
// pages, so channels that read zero cost neither writes nor memory.
template <class T>
void ClearBlock(Block<T>& block) {
    // On a private anonymous mapping Linux drops the pages and supplies zeros at the next access.
    // The mapping keeps its address, so the global pointers stay valid. This would not hold for
    // memory from the ordinary allocator, whose blocks share pages with others.
    madvise(block.get(), block.get_deleter().length, MADV_DONTNEED);
}

// Maps room for count elements of T, where T can be a whole row: brakeSpeed with 4 slots of 10,000
// doubles takes 4 x 80,000 = 320,000 bytes. Any block held before is unmapped by the assignment at
// the end.
template <class T>
void Make(Block<T>& block, std::size_t count) {
    // No constructor runs on mapped memory, so a type that needs one is rejected at compile time.
    static_assert(std::is_trivially_default_constructible_v<T>, "a block holds plain numbers");
    const std::size_t length = count * sizeof(T);
    void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not null, so a null test would miss it.
    if (memory == MAP_FAILED) throw std::bad_alloc();
    block = Block<T>(static_cast<T*>(memory), UnmapBlock{length});
}

// If one Make throws, the local owner is destroyed and unmaps the blocks made so far, so the
// caller sees either a full set or none. The counts are in elements of each Block's type: kSlots
// where the element is a row per slot, the full length where it is a single value.
std::unique_ptr<Blocks> MakeBlocks() {
    auto b = std::make_unique<Blocks>();
    Make(b->brakeSpeed, kSlots);
    Make(b->brakeTorque, kSlots);
    Make(b->brakeThird, kSlots);
    Make(b->brakeFlags, kSlots);
    for (auto& channel : b->brakeAnalog) Make(channel, kSlots);
    Make(b->brakeWords, kSlots);
    Make(b->brakeValues, kSlots);

    Make(b->speedCounts, kSlots);
    Make(b->rpmCounts, kSlots);
    for (auto& channel : b->analog) Make(channel, kSlots);
    Make(b->throttle, kSlots);
    Make(b->headerWords, kSlots);
    Make(b->headerValues, kSlots);

    for (auto& curve : b->resultCurves) Make(curve, kSlots);
    for (auto& work : b->evalWork) Make(work, kRunSamples);
    Make(b->spline, kSplinePoints);
    for (auto& work : b->graphWork) Make(work, kBrakeSamples);
    for (auto& counts : b->graphCounts) Make(counts, kGraphWorkCounts);
    for (auto& points : b->plotPoints) Make(points, kSlots);
    Make(b->columnFlags, kSlots);
    Make(b->bmepRows, kBrakeSamples);
    Make(b->ratioCurves, kSlots);
    for (auto& table : b->auxTables) Make(table, kBrakeSamples);
    Make(b->ignitionPeriods, kBrakeSamples);
    Make(b->ratioWork, kRunSamples);

    Make(b->linkFile, kLinkFileBufferSize);
    Make(b->linkAux, kLinkAuxBufferSize);
    Make(b->linkHeader, kLinkHeaderSize);
    Make(b->linkDims, kLinkDimsSize);
    Make(b->linkParams, kLinkParamsSize);
    Make(b->linkCells, kLinkCellsSize);
    return b;
}

// Sets every global from b, or to null when b is null, so allocation and release share one list. A
// buffer added to Blocks needs its line here too, or its global stays null.
void PointAt(Blocks* b) {
    brake_speed_raw = b ? b->brakeSpeed.get() : nullptr;
    brake_torque_raw = b ? b->brakeTorque.get() : nullptr;
    brake_third_values = b ? b->brakeThird.get() : nullptr;
    brake_sample_flags = b ? b->brakeFlags.get() : nullptr;
    for (int c = 0; c < kAnalogChannels; ++c) brake_analog[c] = b ? b->brakeAnalog[c].get() : nullptr;
    brake_header_words = b ? b->brakeWords.get() : nullptr;
    brake_header_values = b ? b->brakeValues.get() : nullptr;

    slot_speed_counts = b ? b->speedCounts.get() : nullptr;
    slot_rpm_counts = b ? b->rpmCounts.get() : nullptr;
    for (int c = 0; c < kAnalogChannels; ++c) slot_analog[c] = b ? b->analog[c].get() : nullptr;
    slot_throttle_pct = b ? b->throttle.get() : nullptr;
    slot_header_words = b ? b->headerWords.get() : nullptr;
    slot_header_values = b ? b->headerValues.get() : nullptr;

    for (int k = 0; k < kResultCurves; ++k) slot_result_curves[k] = b ? b->resultCurves[k].get() : nullptr;
    for (int k = 0; k < 2; ++k) eval_work_curves[k] = b ? b->evalWork[k].get() : nullptr;
    spline_points = b ? b->spline.get() : nullptr;
    for (int k = 0; k < 5; ++k) graph_work_arrays[k] = b ? b->graphWork[k].get() : nullptr;
    for (int k = 0; k < 2; ++k) graph_work_counts[k] = b ? b->graphCounts[k].get() : nullptr;
    for (int k = 0; k < kPlotQuantities; ++k) plot_point_arrays[k] = b ? b->plotPoints[k].get() : nullptr;
    plot_column_flags = b ? b->columnFlags.get() : nullptr;
    plot_bmep_rows = b ? b->bmepRows.get() : nullptr;
    plot_ratio_curves = b ? b->ratioCurves.get() : nullptr;
    for (int k = 0; k < 2; ++k) slot_aux_tables[k] = b ? b->auxTables[k].get() : nullptr;
    run_ignition_periods = b ? b->ignitionPeriods.get() : nullptr;
    run_rpm_speed_ratio = b ? b->ratioWork.get() : nullptr;

    link_file_buffer = b ? b->linkFile.get() : nullptr;
    link_aux_buffer = b ? b->linkAux.get() : nullptr;
    link_header = b ? b->linkHeader.get() : nullptr;
    link_dims = b ? b->linkDims.get() : nullptr;
    link_params = b ? b->linkParams.get() : nullptr;
    link_cells = b ? b->linkCells.get() : nullptr;
}

}  // namespace

namespace state {

// Gives all or nothing: both steps that can throw come before the globals of this file are
// touched. If the slot texts fail, made goes out of scope and unmaps its blocks.
void AllocateSharedBuffers() {
    if (blocks) return;
    auto made = MakeBlocks();
    detail::AllocateSlotTexts();
    // The move passes on ownership without moving the memory. PointAt has to come after it, since
    // it reads from blocks.
    blocks = std::move(made);
    PointAt(blocks.get());
}

void ReleaseSharedBuffers() {
    // The globals are cleared before the memory goes, so they never hold addresses of unmapped
    // blocks. Every step here also works when nothing is allocated.
    PointAt(nullptr);
    detail::ReleaseSlotTexts();
    blocks.reset();
}

bool SharedBuffersAllocated() { return blocks != nullptr; }

void FillDefaultAnalogSamples() {
    // Without buffers the call does nothing; the loops below would otherwise follow null pointers.
    if (!blocks) return;
    for (int c = 0; c < kAnalogChannels; ++c) {
        // Discards all channels, including channel 1, which is refilled below. Clearing afterwards
        // would wipe the 1000s.
        ClearBlock(blocks->analog[c]);
        ClearBlock(blocks->brakeAnalog[c]);
    }
    // Only index 0, channel 1, is really written: 4 x 4 x 1600 main samples and 4 x 10,000 brake
    // samples, 65,600 values in all.
    for (int s = 0; s < kSlots; ++s) {
        for (int r = 0; r < kRunsPerSlot; ++r) std::fill_n(slot_analog[0][s][r], kRunSamples, std::uint16_t{1000});
        std::fill_n(brake_analog[0][s], kBrakeSamples, std::uint16_t{1000});
    }
}

}  // namespace state
