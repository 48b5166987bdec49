// Saving and loading a test file through the zip archive component and its libraries:
// one 340,856-byte member (the brake-test layout: mostly small integers and doubles)
// packed into a new archive, and extracted again over an existing scratch file. And a
// self-extracting archive turned back into an archive when its program is large and
// its resource tree points many entries at one directory. And 2,000 small files
// extracted into an empty folder, by the component and, on the same archive, by unzip.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/framework/ModalAnswers.h"
#include "zip/ProgramIcon.h"
#include "zip/StubPrograms.h"
#include "zip/ZipArchiver.h"
#include "ziplibs/ZipTestSupport.h"

namespace {

constexpr std::size_t kMemberSize = 340856;

struct BenchFolder {
    ziptest::ScratchDir scratch;
    std::string oldCwd;
    TZipArchiver zip{nullptr};
    BenchFolder() {
        fw::SetModalMode(fw::ModalMode::Scripted);
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) oldCwd = cwd;
        if (chdir(scratch.Path().c_str()) != 0) throw std::runtime_error("chdir failed");
        ziptest::WriteFile(scratch / "vandorzip.diz", ziptest::TestFileMember(kMemberSize));
        zip.SetUnattended(true);
        zip.SetHowToDelete(htdFinal);
    }
    ~BenchFolder() {
        if (!oldCwd.empty() && chdir(oldCwd.c_str()) != 0) std::perror("chdir");
    }
    void Pack(const char* archive) {
        zip.SetFileName(archive);
        zip.FSpecArgs()->Clear();
        zip.FSpecArgs()->Add("vandorzip.diz");
        zip.Add();
        zip.SetFileName("");
    }
};

void BM_ZipPackTestFileMember(benchmark::State& state) {
    BenchFolder f;
    f.zip.SetAddCompLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::filesystem::remove(f.scratch / "run.z8e");
        f.Pack("run.z8e");
        if (f.zip.SuccessCnt() != 1) state.SkipWithError("pack failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMemberSize));
    state.counters["archive_bytes"] = static_cast<double>(std::filesystem::file_size(f.scratch / "run.z8e"));
}
BENCHMARK(BM_ZipPackTestFileMember)->Arg(9)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_ZipUnpackTestFileMember(benchmark::State& state) {
    BenchFolder f;
    f.Pack("run.z8e");
    f.zip.SetExtrOptions(ExtrOpts{ExtrOverWrite});
    for (auto _ : state) {
        f.zip.SetFileName("run.z8e");
        f.zip.FSpecArgs()->Clear();
        f.zip.FSpecArgs()->Add("vandorzip.diz");
        f.zip.Extract();
        f.zip.SetFileName("");
        if (f.zip.SuccessCnt() != 1) state.SkipWithError("unpack failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMemberSize));
}
BENCHMARK(BM_ZipUnpackTestFileMember)->Unit(benchmark::kMillisecond);

void BM_ZipStreamRoundTrip(benchmark::State& state) {
    BenchFolder f;
    std::string member = ziptest::TestFileMember(kMemberSize);
    TMemoryStream in;
    in.WriteBuffer(member.data(), static_cast<int>(member.size()));
    TMemoryStream packed;
    for (auto _ : state) {
        packed.LoadFromStream(f.zip.AddStreamToStream(&in));
        if (!f.zip.ExtractStreamToStream(&packed, kMemberSize)) state.SkipWithError("stream round trip failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMemberSize));
}
BENCHMARK(BM_ZipStreamRoundTrip)->Unit(benchmark::kMillisecond);

// What every operation pays for its library: loading the unpack library and
// unloading it again (here through the version query, which does just that).
void BM_ZipUnpackLibraryLoad(benchmark::State& state) {
    BenchFolder f;
    for (auto _ : state)
        if (f.zip.UnzVers() == 0) state.SkipWithError("no unpack library");
}
BENCHMARK(BM_ZipUnpackLibraryLoad)->Unit(benchmark::kMicrosecond);

// The icon search over a program of 3 x n resource entries that all lead to one
// directory per level and to no icon (n = 3000 is a 73 KB program): the whole tree is
// walked.
void BM_ProgramIconSharedTree(benchmark::State& state) {
    const std::string program = ziptest::SharedResourceProgram(static_cast<std::size_t>(state.range(0)), false).first;
    const std::vector<std::uint8_t> bytes(program.begin(), program.end());
    for (auto _ : state) {
        std::size_t offset = 0;
        if (zip::detail::FindProgramIcon(bytes, offset) != zip::detail::IconSearch::NoIcon)
            state.SkipWithError("the walk did not end with no icon");
        benchmark::DoNotOptimize(offset);
    }
    state.counters["program_bytes"] = static_cast<double>(program.size());
}
BENCHMARK(BM_ProgramIconSharedTree)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// ConvertZIP of a self-extracting archive whose program is that 73 KB stub, with the
// test-file member behind it.
void BM_ZipConvertZipLargeProgram(benchmark::State& state) {
    BenchFolder f;
    ziptest::WriteFile(f.scratch / "ArcSFX.bin", ziptest::SharedResourceProgram(3000, false).first);
    f.zip.SetSFXPath((f.scratch / "ArcSFX.bin").c_str());
    f.Pack("sfx.zip");
    f.zip.SetFileName("sfx.zip");
    if (f.zip.ConvertSFX() != 0) state.SkipWithError("no self-extracting archive");
    const std::string program = ziptest::ReadFile(f.scratch / "sfx.exe");
    for (auto _ : state) {
        state.PauseTiming();
        ziptest::WriteFile(f.scratch / "sfx.exe", program);
        f.zip.SetFileName("sfx.exe");
        state.ResumeTiming();
        if (f.zip.ConvertZIP() != 0) state.SkipWithError("ConvertZIP failed");
    }
    state.counters["program_bytes"] = static_cast<double>(program.size());
}
BENCHMARK(BM_ZipConvertZipLargeProgram)->Unit(benchmark::kMillisecond);

// An archive of 2,000 text files of 100 to 2,100 bytes, extracted into an empty folder:
// each round starts from an empty "out" (emptied with the timing paused); the archive
// lies in the scratch folder.
struct ManyFiles {
    static constexpr int kFiles = 2000;
    BenchFolder f;
    ManyFiles() {
        for (int i = 0; i < kFiles; ++i)
            ziptest::WriteFile(f.scratch / ("in/f" + std::to_string(i) + ".txt"),
                               ziptest::TextData(100 + static_cast<std::size_t>(i), static_cast<unsigned>(i)));
        f.zip.SetFileName("many.zip");
        f.zip.SetRootDir((f.scratch / "in").c_str());
        f.zip.FSpecArgs()->Add("*.txt");
        f.zip.Add();
        f.zip.SetRootDir("");
        std::filesystem::create_directories(f.scratch / "out");
    }
    void EmptyOutput(benchmark::State& state) {
        state.PauseTiming();
        std::filesystem::remove_all(f.scratch / "out");
        std::filesystem::create_directories(f.scratch / "out");
        state.ResumeTiming();
    }
};

void BM_ZipExtractManySmallFiles(benchmark::State& state) {
    ManyFiles m;
    m.f.zip.SetExtrBaseDir((m.f.scratch / "out").c_str());
    m.f.zip.SetExtrOptions(ExtrOpts{ExtrOverWrite});
    for (auto _ : state) {
        m.EmptyOutput(state);
        m.f.zip.SetFileName("many.zip");
        m.f.zip.Extract();
        if (m.f.zip.SuccessCnt() != ManyFiles::kFiles) state.SkipWithError("not every file was extracted");
    }
    state.counters["files"] = ManyFiles::kFiles;
}
BENCHMARK(BM_ZipExtractManySmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same archive by unzip (which writes each file in place, with no sync), for comparison.
void BM_UnzipToolExtractManySmallFiles(benchmark::State& state) {
    ManyFiles m;
    const std::string command = "unzip -o -qq " + ziptest::Quote(m.f.scratch / "many.zip") + " -d " +
                                ziptest::Quote(m.f.scratch / "out");
    for (auto _ : state) {
        m.EmptyOutput(state);
        if (ziptest::RunCommand(command) != 0) state.SkipWithError("unzip failed");
    }
    state.counters["files"] = ManyFiles::kFiles;
}
BENCHMARK(BM_UnzipToolExtractManySmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
