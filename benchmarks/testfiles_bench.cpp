// Test files: the record codec alone (slot to member bytes, and member bytes into a slot), and
// the whole save (F5: texts, record, scratch member, pack, check of the archive) and
// load (extract, checks, slot, boxes) of a roller test (.z8p) and a brake test (.z8e)
// as the main window runs them, with the save dialog answered by script.
#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Medians.h"
#include "Rounds.h"
#include "bench/UnsavedRuns.h"
#include "files/TestFileArchive.h"
#include "files/TestFileLoad.h"
#include "files/TestFileRecord.h"
#include "files/TestFileSave.h"
#include "files/TestFileSlot.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/ModalAnswers.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "zip/ZipArchiver.h"
#include "ziplibs/ZipFormat.h"
#include "ziplibs/ZipTestSupport.h"

namespace {

using files::TestFileLayout;

// Slot 0 with a four-run roller test and an 8000-sample brake test shaped like real
// ones: falling period counts, slowly moving 12-bit analog readings.
void FillSlotZero() {
    for (int run = 0; run < 4; ++run)
        for (int i = 0; i < 1600; ++i) {
            const int k = run * 1600 + i;
            slot_speed_counts[0][k] = static_cast<std::uint32_t>(400000.0 / (1.0 + i * 0.01));
            slot_rpm_counts[0][k] = static_cast<std::uint32_t>(90000.0 / (1.0 + i * 0.008));
            for (int c = 0; c < 10; ++c)
                slot_analog[c][0][run][i] = static_cast<std::uint16_t>(2048 + 1500 * std::sin((i / 2) * 0.01 + c));
        }
    for (int k = 0; k < 8000; ++k) {
        brake_speed_raw[0][k] = 40.0 + 0.01 * k;
        brake_torque_raw[0][k] = 1200.0 + 300.0 * std::sin(k * 0.002);
        brake_third_values[0][k] = 50.0 + (k / 500) * 5.0;
        brake_sample_flags[0][k] = 1;
        for (int c = 0; c < 10; ++c)
            brake_analog[c][0][k] = static_cast<std::uint16_t>(2048 + 1000 * std::cos(k * 0.001 + c));
    }
}

TestFileLayout LayoutOf(const benchmark::State& state) {
    return state.range(0) == 0 ? TestFileLayout::Z8p : TestFileLayout::Z8e;
}

// The shared buffers, a scratch folder as TMPDIR and as the test-file folder, and
// the main window's controls that the save and load use.
struct Bench {
    ziptest::ScratchDir scratch;
    std::unique_ptr<TSaveDialog> dialog = std::make_unique<TSaveDialog>(nullptr);
    std::unique_ptr<TZipArchiver> zip = std::make_unique<TZipArchiver>(nullptr);
    std::unique_ptr<TFileListBox> list = std::make_unique<TFileListBox>(nullptr);
    std::unique_ptr<TCheckBox> eddy = std::make_unique<TCheckBox>(nullptr);
    TForm1Controls controls;

    Bench() {
        fw::SetModalMode(fw::ModalMode::Scripted);
        setenv("TMPDIR", scratch.Path().c_str(), 1);
        state::AllocateSharedBuffers();
        FillSlotZero();
        zip->SetUnattended(true);
        list->SetMask("*.z** ");
        list->SetDirectory(scratch.Path().c_str());
        controls.savedialog1 = dialog.get();
        controls.ZipArchiver1 = zip.get();
        controls.filelistbox = list.get();
        controls.save_eddy_check = eddy.get();
        Form1Controls = &controls;
    }
    ~Bench() {
        Form1Controls = nullptr;
        state::ReleaseSharedBuffers();
        unsetenv("TMPDIR");
    }
    std::string Archive(TestFileLayout layout) const {
        return scratch / (std::string("run") + files::TestFileExtension(layout));
    }
    // Slot 0's runs of the layout's test are taken as just recorded (whatever test an
    // earlier benchmark recorded there), which ticks "Eddy Test File" for a brake test,
    // so the save writes them without asking.
    void Save(TestFileLayout layout) {
        bench::RunsRecorded(layout == TestFileLayout::Z8e ? SlotZeroTest::Brake : SlotZeroTest::Main);
        fw::ClearShownBoxes();
        fw::QueueAnswer(fw::BoxAnswer::SaveFile((scratch / "run").c_str()));
        save_testfile();
    }
    // Saved, and chosen in the file list as the operator chooses it before a load.
    void SaveAndChoose(TestFileLayout layout) {
        Save(layout);
        list->Update();
        list->SetFileName(Archive(layout).c_str());
    }
};

void BM_TestRecordEncode(benchmark::State& state) {
    Bench b;
    const TestFileLayout layout = LayoutOf(state);
    auto record = files::NewTestRecord();
    for (auto _ : state) {
        files::RecordFromSlot(0, layout, *record);
        benchmark::DoNotOptimize(files::EncodeTestRecord(*record, layout));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files::TestRecordSize(layout)));
}
BENCHMARK(BM_TestRecordEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TestRecordDecode(benchmark::State& state) {
    Bench b;
    const TestFileLayout layout = LayoutOf(state);
    auto record = files::NewTestRecord();
    files::RecordFromSlot(0, layout, *record);
    const state::Bytes member = files::EncodeTestRecord(*record, layout);
    for (auto _ : state) files::DecodeIntoSlot(member, layout, 1);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * member.size()));
}
BENCHMARK(BM_TestRecordDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TestFileSave(benchmark::State& state) {
    Bench b;
    const TestFileLayout layout = LayoutOf(state);
    for (auto _ : state) {
        std::filesystem::remove(b.Archive(layout));
        b.Save(layout);
    }
    if (!std::filesystem::exists(b.Archive(layout))) state.SkipWithError("nothing saved");
    state.counters["archive_bytes"] = static_cast<double>(std::filesystem::file_size(b.Archive(layout)));
}
BENCHMARK(BM_TestFileSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TestFileLoad(benchmark::State& state) {
    Bench b;
    const TestFileLayout layout = LayoutOf(state);
    b.SaveAndChoose(layout);
    for (auto _ : state) load_testfile(1);
    if (!fw::ShownBoxes().empty() && fw::ShownBoxes().back().Caption == "File error")
        state.SkipWithError(fw::ShownBoxes().back().Text.c_str());
}
BENCHMARK(BM_TestFileLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor under a load: reading the archive's bytes and inflating its member with
// the inflater the load uses (libdeflate, in one call) alone: no directory, no
// checks, no slot.
class LoadFloor {
public:
    explicit LoadFloor(TestFileLayout layout) : member_(files::TestRecordSize(layout)) {}
    ~LoadFloor() { libdeflate_free_decompressor(inflater_); }
    LoadFloor(const LoadFloor&) = delete;
    LoadFloor& operator=(const LoadFloor&) = delete;

    // False when the member could not be inflated whole.
    bool Read(const std::string& path) {
        const std::string archive = ziptest::ReadFile(path);
        const auto* bytes = reinterpret_cast<const unsigned char*>(archive.data());
        const std::size_t dataStart = zipfmt::kLocalHeaderSize + zipfmt::Get16(bytes + 26) + zipfmt::Get16(bytes + 28);
        std::size_t written = 0;
        const bool whole = libdeflate_deflate_decompress(inflater_, bytes + dataStart, archive.size() - dataStart,
                                                         member_.data(), member_.size(),
                                                         &written) == LIBDEFLATE_SUCCESS &&
                           written == member_.size();
        benchmark::DoNotOptimize(member_.data());
        return whole;
    }

private:
    std::vector<unsigned char> member_;
    libdeflate_decompressor* inflater_ = libdeflate_alloc_decompressor();
};

void BM_TestFileReadAndInflate(benchmark::State& state) {
    Bench b;
    const TestFileLayout layout = LayoutOf(state);
    b.Save(layout);
    LoadFloor floor(layout);
    for (auto _ : state)
        if (!floor.Read(b.Archive(layout))) state.SkipWithError("member not inflated");
}
BENCHMARK(BM_TestFileReadAndInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A load and its floor by turns, so that the machine's drifting speed weighs on both
// alike. Iteration time: the load's; counters: the medians of both and of the
// ratios of each turn.
void BM_TestFileLoadAgainstFloor(benchmark::State& state) {
    Bench b;
    const TestFileLayout layout = LayoutOf(state);
    b.SaveAndChoose(layout);
    LoadFloor floor(layout);
    std::vector<double> loads, floors, ratios;
    load_testfile(1);
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point started = Clock::now();
        load_testfile(1);
        const Clock::time_point loaded = Clock::now();
        if (!floor.Read(b.Archive(layout))) state.SkipWithError("member not inflated");
        const Clock::time_point read = Clock::now();
        const double load = std::chrono::duration<double>(loaded - started).count();
        const double bytes = std::chrono::duration<double>(read - loaded).count();
        state.SetIterationTime(load);
        loads.push_back(load * 1e3);
        floors.push_back(bytes * 1e3);
        ratios.push_back(load / bytes);
    }
    if (!fw::ShownBoxes().empty() && fw::ShownBoxes().back().Caption == "File error")
        state.SkipWithError(fw::ShownBoxes().back().Text.c_str());
    state.counters["load_ms"] = benchstats::Median(loads);
    state.counters["floor_ms"] = benchstats::Median(floors);
    state.counters["ratio"] = benchstats::Median(ratios);
}
BENCHMARK(BM_TestFileLoadAgainstFloor)->Arg(0)->Arg(1)->Iterations(benchstats::Rounds(201))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
