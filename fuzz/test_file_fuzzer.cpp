// Any bytes as the record of a test file (the member "vandorzip.diz" of a .z8p, .z8e or
// .z6p archive): decoded in each layout as it is (the wrong size is refused) or, when no
// layout has its size, repeated to the size of the layout its first byte names; loaded
// into a slot as the load buttons do, and evaluated as the graphs page does: the four
// roller runs, or the brake run. A record read from a file is written back and must
// read back. Then the record goes into all four slots and the program draws every view
// of them (ProgramViews.h), each slot showing another of its runs.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "FuzzSupport.h"
#include "ProgramViews.h"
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
constexpr TestFileLayout kLayouts[] = {TestFileLayout::Z8p, TestFileLayout::Z8e, TestFileLayout::Z6p};

// A roller test of four runs that speed up and a brake test that holds a few steps.
std::unique_ptr<files::TestFileRecord> SeedRecord() {
    auto record = files::NewTestRecord();
    files::SetRecordText(*record, SlotTextField(0), "Seed run on the bench", 68);
    record->correctionFactor = 1.04;
    record->headerWords[0] = 11;
    for (int run = 0; run < state::kRunsPerSlot; ++run) {
        record->headerValues[run] = 95.0 + run;
        for (int i = 0; i < 1200; ++i)
            record->speedCounts[run * state::kRunSamples + i] = static_cast<std::uint32_t>(400000 - 250 * i - 40 * run);
    }
    record->pressure = 1013.0;
    record->temperature = 21.5;
    record->humidity = 40.0;
    for (int i = 0; i < 3000; ++i) {
        record->brakeSpeed[i] = 20.0 + i / 50.0;
        record->brakeForce[i] = 150.0 + (i % 400);
        record->brakeSetPoint[i] = 20.0 + 10 * (i / 500);
        record->brakeFlags[i] = (i % 500) > 100 ? 1 : 0;
    }
    return record;
}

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

fuzz::ProgramViews& Views() {
    static fuzz::ProgramViews views;
    return views;
}

void LoadAndEvaluate(const fuzz::Bytes& member, TestFileLayout layout, files::TestFileRecord& record) {
    try {
        files::DecodeTestRecord(member, layout, record);
    } catch (const files::ETestFileError&) {
        return;
    }
    files::StoreRecordInSlot(record, layout, kSlot);
    if (layout == TestFileLayout::Z8e) EvaluateBrakeRun();
    else EvaluateRollerRuns();
    for (int slot = 0; slot < state::kSlots; ++slot) files::StoreRecordInSlot(record, layout, slot);
    Views().DrawEveryView(layout == TestFileLayout::Z8e);
    if (layout == TestFileLayout::Z6p) return;  // read only
    files::DecodeTestRecord(files::EncodeTestRecord(record, layout), layout, record);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Views();  // the program's start allocates the slots
    return fuzz::WriteSeedsIfAsked(*argc, *argv, [] {
        const auto record = SeedRecord();
        return std::vector<fuzz::Bytes>{files::EncodeTestRecord(*record, TestFileLayout::Z8p),
                                        files::EncodeTestRecord(*record, TestFileLayout::Z8e)};
    });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<files::TestFileRecord> record = files::NewTestRecord();
    const fuzz::Bytes asItIs(data, data + size);
    for (TestFileLayout layout : kLayouts) LoadAndEvaluate(asItIs, layout, *record);
    if (size == 0 || files::LayoutOfRecordSize(size) != TestFileLayout::None) return 0;
    const TestFileLayout layout = kLayouts[data[0] % 3];
    LoadAndEvaluate(fuzz::Repeated(data + 1, size - 1, files::TestRecordSize(layout)), layout, *record);
    return 0;
}
