// Any bytes as the record of a test file, read as test_file_fuzzer reads them
// (TestFileInput.h); a record that loads goes into all four slots and the program draws
// every view of them (ProgramViews.h), each slot showing another of its runs: the
// roller runs, or the brake run of a brake-test record.
#include <cstdint>
#include <cstdlib>

#include "ProgramViews.h"
#include "TestFileInput.h"
#include "files/TestFileSlot.h"
#include "state/SharedBuffers.h"

namespace {

using files::TestFileLayout;

fuzz::ProgramViews& Views() {
    static fuzz::ProgramViews views;
    return views;
}

void LoadAndDraw(const fuzz::Bytes& member, TestFileLayout layout) {
    try {
        for (int slot = 0; slot < state::kSlots; ++slot) files::DecodeIntoSlot(member, layout, slot);
    } catch (const files::ETestFileError&) {
        return;
    }
    Views().DrawEveryView(layout == TestFileLayout::Z8e);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Views();  // the program's start allocates the slots
    return fuzz::WriteSeedsIfAsked(*argc, *argv, fuzz::TestFileSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ForEachTestFileReading(data, size, [](const fuzz::Bytes& member, TestFileLayout layout) {
        LoadAndDraw(member, layout);
    });
    return 0;
}
