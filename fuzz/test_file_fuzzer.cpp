// Any bytes as the record of a test file (the member "vandorzip.diz" of a .z8p, .z8e or
// .z6p archive): decoded in each layout as it is (the wrong size is refused) or, when no
// layout has its size, repeated to the size of the layout its first byte names (see
// TestFileInput.h); loaded into a slot as the load buttons do, and evaluated as the
// graphs page does: the four roller runs, or the brake run. A record read from a file is
// written back and must read back. The reader runs here at its own speed; the views of
// a loaded record are drawn by test_file_views_fuzzer.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "FuzzSupport.h"
#include "TestFileInput.h"
#include "evaluation/core/BrakeEvaluation.h"
#include "evaluation/core/RunEvaluation.h"
#include "files/TestFileRecord.h"
#include "files/TestFileSlot.h"
#include "state/RollerConstants.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

namespace {

using files::TestFileLayout;

constexpr int kSlot = 1;

void EvaluateRollerRuns() {
    for (int run = 0; run < state::kRunsPerSlot; ++run) {
        evaluation::EvaluationSettings s;
        s.zoviTypeCode = slot_header_words[kSlot][0];
        s.ratio = slot_header_values[kSlot][run];
        s.corrFactor = corr_factor[kSlot];
        for (int item : {0, 1}) {
            s.smoothingItem = item;
            evaluation::EvaluateRun(
                std::span<const std::uint32_t>(&slot_speed_counts[kSlot][run * state::kRunSamples], state::kRunSamples), s);
        }
    }
}

void EvaluateBrakeRun() {
    const evaluation::BrakeRun run{std::span<const double>(brake_speed_raw[kSlot], state::kBrakeSamples),
                                   std::span<const double>(brake_torque_raw[kSlot], state::kBrakeSamples),
                                   std::span<const double>(brake_third_values[kSlot], state::kBrakeSamples),
                                   std::span<const std::uint16_t>(brake_sample_flags[kSlot], state::kBrakeSamples)};
    evaluation::BrakeSettings s;
    s.torqueCalFactor = brake_header_values[kSlot][6] == 0.0 ? 1.0 : brake_header_values[kSlot][6];
    if (const auto roller = state::RollerConstantOf(brake_header_words[kSlot][0])) s.rollerConstant = roller->k;
    s.corrFactor = corr_factor[kSlot];
    s.headerWord1 = brake_header_words[kSlot][1];
    for (bool steps : {false, true}) {
        s.stepType = steps;
        evaluation::EvaluateBrakeRun(run, s);
    }
}

void LoadAndEvaluate(const fuzz::Bytes& member, TestFileLayout layout, files::TestFileRecord& record) {
    try {
        files::DecodeIntoSlot(member, layout, kSlot);
    } catch (const files::ETestFileError&) {
        return;
    }
    if (layout == TestFileLayout::Z8e) EvaluateBrakeRun();
    else EvaluateRollerRuns();
    if (layout == TestFileLayout::Z6p) return;  // read only
    files::DecodeTestRecord(member, layout, record);
    files::DecodeTestRecord(files::EncodeTestRecord(record, layout), layout, record);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    state::AllocateSharedBuffers();  // the slots, as the program's start allocates them
    return fuzz::WriteSeedsIfAsked(*argc, *argv, fuzz::TestFileSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<files::TestFileRecord> record = files::NewTestRecord();
    fuzz::ForEachTestFileReading(data, size, [](const fuzz::Bytes& member, TestFileLayout layout) {
        LoadAndEvaluate(member, layout, *record);
    });
    return 0;
}
