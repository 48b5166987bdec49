#pragma once
// What the two test-file targets share: their seeds (a roller test of four runs and a
// brake test, written by the program's own writer) and the readings of one input. An
// input is tried as it is in each layout (a layout refuses the wrong size); an input no
// layout has the size of is also repeated to the size of the layout its first byte
// names, so that every input reaches the fields.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "files/TestFileRecord.h"
#include "state/SharedBuffers.h"

namespace fuzz {

inline std::vector<Bytes> TestFileSeeds() {
    auto record = files::NewTestRecord();
    files::SetRecordText(*record, stRemark1, "Seed run on the bench", 68);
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
    return {files::EncodeTestRecord(*record, files::TestFileLayout::Z8p),
            files::EncodeTestRecord(*record, files::TestFileLayout::Z8e)};
}

// Calls `read` with each member the input gives and the layout to read it in.
inline void ForEachTestFileReading(const std::uint8_t* data, std::size_t size,
                                   const std::function<void(const Bytes&, files::TestFileLayout)>& read) {
    using files::TestFileLayout;
    constexpr TestFileLayout kLayouts[] = {TestFileLayout::Z8p, TestFileLayout::Z8e, TestFileLayout::Z6p};
    const Bytes asItIs(data, data + size);
    for (TestFileLayout layout : kLayouts) read(asItIs, layout);
    if (size == 0 || files::LayoutOfRecordSize(size) != TestFileLayout::None) return;
    const TestFileLayout layout = kLayouts[data[0] % 3];
    read(Repeated(data + 1, size - 1, files::TestRecordSize(layout)), layout);
}

}  // namespace fuzz
