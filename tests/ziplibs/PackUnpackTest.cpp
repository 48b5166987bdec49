// The two zip libraries through their real entries (loaded from the program's
// directory): archives they write are ordinary zip files, archives other tools write
// are read, and damaged or hostile archives fail cleanly.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

#include "platform/runtime/FileSystem.h"
#include "ziplibs/ArchiveReader.h"
#include "ziplibs/LibraryHarness.h"
#include "ziplibs/UnpackArchive.h"

namespace ziptest {
namespace {

using namespace zipabi;

std::map<std::string, ziplib::ArchiveEntry> Directory(const std::string& archive) {
    ziplib::FileSource source;
    EXPECT_TRUE(source.Open(archive));
    ziplib::ArchiveDirectory dir;
    ziplib::ArchiveError error;
    EXPECT_TRUE(ziplib::ReadArchiveDirectory(source, dir, error)) << error.text;
    std::map<std::string, ziplib::ArchiveEntry> byName;
    for (auto& e : dir.entries) byName[e.name] = e;
    return byName;
}

class ZipLibraries : public LibraryTest {
protected:
    int Pack(const std::string& spec) { return PackRequest(archive, recorder).Spec(in + "/" + spec).Run(); }
    int Unpack(const std::string& spec = "", bool overwrite = true) {
        UnpackRequest r(archive, out, recorder);
        if (!spec.empty()) r.Spec(spec);
        r.p.OverWrite = overwrite ? 1 : 0;
        return r.Run();
    }
    // Writes the bytes as the archive and extracts all of it into an empty folder,
    // with only this run's reports.
    int UnpackAfresh(const std::string& bytes) {
        WriteFile(archive, bytes);
        fs::remove_all(out);
        fs::create_directories(out);
        recorder.reports.clear();
        return Unpack();
    }
};

TEST_F(ZipLibraries, ReportTheirVersions) {
    EXPECT_EQ(LoadedLibraries::Get().packVersion(), 170);
    EXPECT_EQ(LoadedLibraries::Get().unpackVersion(), 170);
}

TEST_F(ZipLibraries, RoundTripGivesAnOrdinaryZipFileAndTheSameBytes) {
    std::map<std::string, std::string> files = {
        {"vandorzip.diz", TestFileMember(340856)},
        {"notes.txt", TextData(20000)},
        {"noise.bin", RandomData(5000)},   // deflate would grow it: stored instead
        {"inner.zip", TextData(3000, 9)},  // suffix in the store list: stored although it packs well
        {"empty.dat", ""},
    };
    for (auto& [name, data] : files) WriteFile(in + "/" + name, data);
    PackRequest r(archive, recorder);
    r.p.StoreSuffixes = ".gif:.png:.zip";
    r.Spec(in + "/*");
    ASSERT_EQ(r.Run(), 5) << recorder.Messages();

    auto dir = Directory(archive);
    ASSERT_EQ(dir.size(), 5u);
    EXPECT_EQ(dir["vandorzip.diz"].header.method, zipfmt::kMethodDeflated);
    EXPECT_LT(dir["vandorzip.diz"].header.compressedSize, 340856u / 2);
    EXPECT_EQ(dir["notes.txt"].header.method, zipfmt::kMethodDeflated);
    EXPECT_EQ(dir["noise.bin"].header.method, zipfmt::kMethodStored);
    EXPECT_EQ(dir["inner.zip"].header.method, zipfmt::kMethodStored);
    EXPECT_EQ(dir["empty.dat"].header.method, zipfmt::kMethodStored);

    std::string output;
    EXPECT_EQ(UnzipTest(archive, &output), 0) << output;
    ASSERT_EQ(PythonList(archive, &output), 0) << output;
    for (auto& [name, data] : files)
        EXPECT_NE(output.find(name + " " + std::to_string(data.size()) + " " + CrcHex(data)), std::string::npos)
            << name << " in\n" << output;

    ASSERT_EQ(Unpack(), 5) << recorder.Messages();
    for (auto& [name, data] : files) EXPECT_EQ(ReadFile(out + "/" + name), data) << name;
    // Progress reached the component: totals first, then one new-file report per file, end last.
    ASSERT_FALSE(recorder.reports.empty());
    EXPECT_EQ(recorder.reports.back().action, kActionEndOfOperation);
    EXPECT_EQ(recorder.Of(kActionNewFile).size(), 10u);  // five packed, five unpacked
}

TEST_F(ZipLibraries, DirectoryNamesAndRecursionFollowTheOptions) {
    WriteFile(in + "/top.txt", "top");
    WriteFile(in + "/sub/deep/leaf.txt", "leaf");
    WriteFile(in + "/sub/.hidden", "hidden");
    WriteFile(in + "/sub/skip.log", "log");
    PackRequest r(archive, recorder);
    r.p.JunkDirNames = 0;
    r.p.NoDirEntries = 0;
    r.Spec("*.txt", true, in).Spec("sub", true, in).Exclude("*.log");
    ASSERT_EQ(r.Run(), 2) << recorder.Messages();
    auto dir = Directory(archive);
    EXPECT_EQ(dir.count("top.txt"), 1u);
    EXPECT_EQ(dir.count("sub/deep/leaf.txt"), 1u);
    EXPECT_EQ(dir.count("sub/"), 1u);  // separate directory entries were asked for
    EXPECT_EQ(dir.count("sub/deep/"), 1u);
    EXPECT_EQ(dir.count("sub/.hidden"), 0u);
    EXPECT_EQ(dir.count("sub/skip.log"), 0u);
    std::string output;
    EXPECT_EQ(UnzipTest(archive, &output), 0) << output;

    UnpackRequest u(archive, out, recorder);
    u.p.DirNames = 1;
    ASSERT_EQ(u.Run(), 2);
    EXPECT_EQ(ReadFile(out + "/sub/deep/leaf.txt"), "leaf");
    // Without directory names every file lands in the base directory.
    fs::remove_all(out);
    fs::create_directories(out);
    ASSERT_EQ(Unpack(), 2);
    EXPECT_EQ(ReadFile(out + "/leaf.txt"), "leaf");
}

// A tree added with separate folder entries and recursion keeps its empty folders,
// also one whose only content is another empty folder, and extraction brings them back.
TEST_F(ZipLibraries, EmptyFoldersAreStoredAndExtracted) {
    WriteFile(in + "/tree/top.txt", "top");
    WriteFile(in + "/tree/sub/leaf.txt", "leaf");
    fs::create_directories(in + "/tree/empty");
    fs::create_directories(in + "/tree/sub/hollow/inner");
    PackRequest r(archive, recorder);
    r.p.JunkDirNames = 0;
    r.p.NoDirEntries = 0;
    ASSERT_EQ(r.Spec("tree", true, in).Run(), 2) << recorder.Messages();

    std::string output;
    ASSERT_EQ(PythonList(archive, &output), 0) << output;
    for (const char* folder : {"tree/", "tree/empty/", "tree/sub/", "tree/sub/hollow/", "tree/sub/hollow/inner/"})
        EXPECT_NE(output.find(std::string(folder) + " 0 "), std::string::npos) << folder << " in\n" << output;
    EXPECT_EQ(UnzipTest(archive, &output), 0) << output;

    UnpackRequest u(archive, out, recorder);
    u.p.DirNames = 1;
    ASSERT_EQ(u.Run(), 2) << recorder.Messages();
    EXPECT_TRUE(fs::is_directory(out + "/tree/empty"));
    EXPECT_TRUE(fs::is_directory(out + "/tree/sub/hollow/inner"));
    EXPECT_EQ(ReadFile(out + "/tree/sub/leaf.txt"), "leaf");
}

TEST_F(ZipLibraries, ReadArchivesWrittenByOtherTools) {
    WriteFile(in + "/a.txt", TextData(50000));
    WriteFile(in + "/d/b.bin", RandomData(3000));
    std::string output;
    struct Maker {
        const char* what;
        std::string command;
    } makers[] = {
        {"zip -r", "cd " + Quote(in) + " && zip -q -r " + Quote(scratch / "z1.zip") + " a.txt d"},
        // Written to a pipe: sizes follow the data in data descriptors.
        {"zip to a pipe", "cd " + Quote(in) + " && zip -q - a.txt d/b.bin > " + Quote(scratch / "z2.zip")},
        {"python zipfile", "cd " + Quote(in) + " && python3 -c \"import zipfile; z = zipfile.ZipFile('" +
                               scratch / "z3.zip" + "', 'w'); z.write('a.txt', compress_type=zipfile.ZIP_DEFLATED);"
                               " z.write('d/b.bin'); z.close()\""},
    };
    int n = 1;
    for (const Maker& m : makers) {
        SCOPED_TRACE(m.what);
        ASSERT_EQ(RunCommand(m.command, &output), 0) << output;
        archive = scratch / ("z" + std::to_string(n++) + ".zip");
        fs::remove_all(out);
        fs::create_directories(out);
        recorder.reports.clear();
        EXPECT_EQ(Unpack(), 2) << recorder.Messages();
        EXPECT_EQ(ReadFile(out + "/a.txt"), ReadFile(in + "/a.txt"));
        EXPECT_EQ(ReadFile(out + "/b.bin"), ReadFile(in + "/d/b.bin"));
        // The pack library can add to it, and the result is still sound.
        WriteFile(in + "/c.txt", "added later");
        EXPECT_EQ(Pack("c.txt"), 1) << recorder.Messages();
        EXPECT_EQ(UnzipTest(archive, &output), 0) << output;
    }
}

TEST_F(ZipLibraries, AddReplacesUpdatesAndFreshensByTime) {
    const std::time_t older = 1600000000, newer = 1700000000;
    struct Case {
        const char* what;
        bool update, freshen;
        std::time_t fileTime;
        bool inArchive;
        bool expectWritten;
    } cases[] = {
        {"plain add replaces an older entry", false, false, newer, true, true},
        {"plain add replaces a newer entry too", false, false, older, true, true},
        {"update replaces an older entry", true, false, newer, true, true},
        {"update keeps a newer entry", true, false, older, true, false},
        {"update adds a missing entry", true, false, newer, false, true},
        {"freshen replaces an older entry", false, true, newer, true, true},
        {"freshen keeps a newer entry", false, true, older, true, false},
        {"freshen adds nothing new", false, true, newer, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(archive);
        WriteFile(in + "/other.txt", "other");
        WriteFile(in + "/m.txt", "first");
        SetMTime(in + "/m.txt", (older + newer) / 2);
        ASSERT_EQ(PackRequest(archive, recorder).Spec(in + "/other.txt").Run(), 1);
        if (c.inArchive) {
            ASSERT_EQ(Pack("m.txt"), 1);
        }
        std::string before = ReadFile(archive);
        WriteFile(in + "/m.txt", "second version");
        SetMTime(in + "/m.txt", c.fileTime);
        PackRequest r(archive, recorder);
        r.p.Update = c.update;
        r.p.Freshen = c.freshen;
        int added = r.Spec(in + "/m.txt").Run();
        EXPECT_EQ(added, c.expectWritten ? 1 : 0);
        auto dir = Directory(archive);
        EXPECT_EQ(dir.count("other.txt"), 1u);
        if (!c.expectWritten) {
            EXPECT_EQ(ReadFile(archive), before);
            continue;
        }
        ASSERT_EQ(dir.count("m.txt"), 1u);
        EXPECT_EQ(dir["m.txt"].header.uncompressedSize, std::string("second version").size());
        EXPECT_EQ(dir.size(), 2u);  // replaced, not added twice
    }
}

TEST_F(ZipLibraries, DeleteRemovesMatchingEntriesOnly) {
    for (const char* name : {"a.txt", "b.txt", "c.dat"}) WriteFile(in + "/" + name, name);
    ASSERT_EQ(Pack("*"), 3);
    PackRequest r(archive, recorder);
    r.p.DeleteEntries = 1;
    r.p.Grow = 0;
    r.Spec("*.TXT");  // names compare without case, as the program's users expect
    EXPECT_EQ(r.Run(), 2) << recorder.Messages();
    auto dir = Directory(archive);
    ASSERT_EQ(dir.size(), 1u);
    EXPECT_EQ(dir.count("c.dat"), 1u);
    std::string output;
    EXPECT_EQ(UnzipTest(archive, &output), 0) << output;

    std::string before = ReadFile(archive);
    PackRequest none(archive, recorder);
    none.p.DeleteEntries = 1;
    none.Spec("nothing.here");
    EXPECT_EQ(none.Run(), 0);
    EXPECT_TRUE(recorder.HasMessageClass(kErrNothing));
    EXPECT_EQ(ReadFile(archive), before);
}

TEST_F(ZipLibraries, FailedPackLeavesTheOldArchiveAndNoTemporaryFile) {
    WriteFile(in + "/a.txt", TextData(300000));
    WriteFile(in + "/b.txt", TextData(300000, 5));
    ASSERT_EQ(Pack("a.txt"), 1);
    std::string before = ReadFile(archive);
    auto filesIn = [&](const std::string& dir) {
        std::size_t n = 0;
        for (auto& e : fs::directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
        return n;
    };
    std::size_t filesBefore = filesIn(scratch.Path());

    struct Case {
        const char* what;
        std::function<bool(ZCallBackStruct&)> answer;
    } cases[] = {
        {"callback asks to stop during the data",
         [](ZCallBackStruct& r) { return r.ActionCode == kActionBytesDone; }},
        {"stop request through Exec(null) from inside a callback",
         [](ZCallBackStruct& r) {
             if (r.ActionCode == kActionNewFile) LoadedLibraries::Get().pack(nullptr);
             return false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.reports.clear();
        recorder.answer = c.answer;
        EXPECT_EQ(PackRequest(archive, recorder).Spec(in + "/*.txt").Run(), 0);
        EXPECT_TRUE(recorder.HasMessageClass(kErrStopped)) << recorder.Messages();
        EXPECT_EQ(ReadFile(archive), before);
        EXPECT_EQ(filesIn(scratch.Path()), filesBefore);
    }
    // The stop request does not outlive its operation.
    recorder.answer = nullptr;
    EXPECT_EQ(PackRequest(archive, recorder).Spec(in + "/b.txt").Run(), 1);

    // An archive that is not a zip file is refused and left as it was.
    WriteFile(archive, "this is not a zip archive at all, just text");
    recorder.reports.clear();
    EXPECT_EQ(Pack("a.txt"), 0);
    EXPECT_TRUE(recorder.HasMessageClass(kErrArchive)) << recorder.Messages();
    EXPECT_EQ(ReadFile(archive), "this is not a zip archive at all, just text");
}

// Names up to the folder's limit of 255 bytes: an archive so named is written and
// added to, also through a temporary folder on another file system (the archive is
// then copied in beside itself), and an entry so named is extracted, new and over an
// existing file. Nothing is left beside them.
TEST_F(ZipLibraries, NamesUpToTheFolderLimitArePackedAddedToAndExtracted) {
    struct stat scratchInfo {}, shmInfo {};
    const bool otherFileSystem = stat(scratch.Path().c_str(), &scratchInfo) == 0 &&
                                 stat("/dev/shm", &shmInfo) == 0 && shmInfo.st_dev != scratchInfo.st_dev;
    for (std::size_t length : {250u, 254u, 255u}) {
        for (bool throughOtherFileSystem : {false, true}) {
            if (throughOtherFileSystem && !otherFileSystem) continue;
            SCOPED_TRACE(std::to_string(length) + (throughOtherFileSystem ? " through /dev/shm" : ""));
            ScratchDir place;
            const std::string from = place / "in", to = place / "out";
            fs::create_directories(from);
            fs::create_directories(to);
            const std::string longArchive = place / (std::string(length - 4, 'a') + ".zip");
            const std::string entry(length, 'e');
            WriteFile(from + "/" + entry, "long name");
            WriteFile(from + "/b.txt", "second");
            auto pack = [&](const std::string& file) {
                PackRequest r(longArchive, recorder);
                if (throughOtherFileSystem) r.p.TempDir = r.Keep("/dev/shm");
                return r.Spec(from + "/" + file).Run();
            };
            ASSERT_EQ(pack(entry), 1) << recorder.Messages();
            ASSERT_EQ(pack("b.txt"), 1) << recorder.Messages();
            EXPECT_EQ(Directory(longArchive).size(), 2u);

            WriteFile(to + "/b.txt", "old");
            for (int round = 0; round < 2; ++round) {  // a new file, then one replaced
                UnpackRequest r(longArchive, to, recorder);
                r.p.OverWrite = 1;
                ASSERT_EQ(r.Run(), 2) << recorder.Messages();
                EXPECT_EQ(ReadFile(to + "/" + entry), "long name");
                EXPECT_EQ(ReadFile(to + "/b.txt"), "second");
            }
            std::size_t files = 0;
            for (auto& e : fs::directory_iterator(place.Path())) files += e.is_regular_file() ? 1 : 0;
            for (auto& e : fs::directory_iterator(to)) files += e.is_regular_file() ? 1 : 0;
            EXPECT_EQ(files, 3u);
        }
    }
}

TEST_F(ZipLibraries, StopDuringExtractKeepsWhatWasDone) {
    for (int i = 0; i < 3; ++i) WriteFile(in + "/f" + std::to_string(i), TextData(1000, i));
    ASSERT_EQ(Pack("f*"), 3);
    int newFiles = 0;
    recorder.answer = [&](ZCallBackStruct& r) {
        return r.ActionCode == kActionNewFile && ++newFiles == 2;
    };
    EXPECT_EQ(Unpack(), 1);
    EXPECT_TRUE(recorder.HasMessageClass(kErrStopped));
    EXPECT_TRUE(Exists(out + "/f0"));
    EXPECT_FALSE(Exists(out + "/f1"));  // no half-written file either
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

// Extraction onto a file system that fills up names the system's reason, for a file
// whose bytes the writer still held when the disk was full as for one that met it on
// the way; what fits comes out whole.
TEST_F(ZipLibraries, ExtractionOntoAFullDiskNamesTheReason) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can mount a small file system";
    // A file system of 64 KiB of its own, seen by this process alone.
    if (::unshare(CLONE_NEWNS) != 0) GTEST_SKIP() << "no mounts of its own here: " << std::strerror(errno);
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
    ASSERT_EQ(::mount("tmpfs", out.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{out};
    WriteFile(in + "/small.txt", "fits");
    WriteFile(in + "/held.bin", RandomData(100 * 1024));     // less than the writer holds
    WriteFile(in + "/passing.bin", RandomData(600 * 1024));  // more than it holds
    ASSERT_EQ(Pack("*"), 3) << recorder.Messages();
    for (const char* member : {"held.bin", "passing.bin"}) {
        SCOPED_TRACE(member);
        recorder.reports.clear();
        UnpackRequest r(archive, out, recorder);
        r.Spec("small.txt").Spec(member);
        r.p.OverWrite = 1;
        EXPECT_EQ(r.Run(), 1) << recorder.Messages();
        const std::string reason = std::strerror(ENOSPC);
        bool named = false;
        for (const auto& m : recorder.Of(kActionMessage))
            named |= (m.arg1 & 0xFF) == kErrWrite && m.arg1 >> 8 == ENOSPC &&
                     m.text.find(member) != std::string::npos && m.text.find(reason) != std::string::npos;
        EXPECT_TRUE(named) << recorder.Messages();
        EXPECT_EQ(ReadFile(out + "/small.txt"), "fits");
        EXPECT_FALSE(Exists(out + "/" + member));
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    }
}

// A writer that holds the archive longer than the wait makes an add refused, naming
// the archive, which stays as it was; once that writer is done the add goes in.
TEST_F(ZipLibraries, AnAddWaitsForAnotherWriterThenIsRefused) {
    WriteFile(in + "/a.txt", "alpha");
    WriteFile(in + "/b.txt", "beta");
    ASSERT_EQ(Pack("a.txt"), 1);
    const std::string before = ReadFile(archive);
    {
        fw::sys::FileWriterLock other;
        ASSERT_TRUE(other.Take(archive, 0, true));
        recorder.reports.clear();
        PackRequest r(archive, recorder);
        r.p.WriterWait = 300;
        r.Spec(in + "/b.txt");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(r.Run(), 0);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        ASSERT_EQ(recorder.Of(kActionMessage).size(), 1u) << recorder.Messages();
        const auto refusal = recorder.Of(kActionMessage)[0];
        EXPECT_EQ(refusal.arg1 & 0xFF, kErrWrite);
        EXPECT_NE(refusal.text.find(archive), std::string::npos) << refusal.text;
        EXPECT_NE(refusal.text.find("another process"), std::string::npos) << refusal.text;
        EXPECT_EQ(ReadFile(archive), before);
    }
    EXPECT_EQ(Pack("b.txt"), 1) << recorder.Messages();
    EXPECT_EQ(Directory(archive).size(), 2u);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 3);  // in, out, the archive
}

// A run killed during an extraction leaves its temporaries beside the targets; they
// carry the run's process id, and the next extraction into the folder removes them.
// Temporaries of a living process stay.
TEST_F(ZipLibraries, TemporariesOfAKilledExtractionAreRemovedByTheNext) {
    for (int i = 0; i < 3; ++i) WriteFile(in + "/f" + std::to_string(i), TextData(1000, i));
    ASSERT_EQ(Pack("f*"), 3);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed before anything is put in place: the first file waits in its temporary.
        int newFiles = 0;
        recorder.answer = [&](ZCallBackStruct& r) {
            if (r.ActionCode == kActionNewFile && ++newFiles == 2) _exit(0);
            return false;
        };
        Unpack();
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> left;
    for (auto& f : fs::directory_iterator(out)) left.push_back(f.path().filename().string());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("f0.~" + std::to_string(child) + "-", 0), 0u) << left[0];
    const std::string living = out + "/f1.~1-0";  // process 1 lives as long as the system
    WriteFile(living, "being written");

    ASSERT_EQ(Unpack(), 3) << recorder.Messages();
    std::vector<std::string> now;
    for (auto& f : fs::directory_iterator(out)) now.push_back(f.path().filename().string());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, (std::vector<std::string>{"f0", "f1", "f1.~1-0", "f2"}));
}

// Entries stored as links, or other special files, come out as plain files with the
// bits of a new file, not with the link's 0777.
TEST_F(ZipLibraries, SpecialEntriesComeOutAsPlainFilesWithPlainBits) {
    ArchiveBuilder b;
    b.Add("link", "target.txt");
    b.entries.back().header.externalAttributes = 0120777u << 16;
    b.Add("fifo", "");
    b.entries.back().header.externalAttributes = 010777u << 16;
    b.Add("script.sh", "#!/bin/sh");
    b.entries.back().header.externalAttributes = 0100750u << 16;
    WriteFile(archive, b.Build());
    ASSERT_EQ(Unpack(), 3) << recorder.Messages();
    const mode_t mask = umask(022);
    umask(mask);
    struct Case {
        const char* name;
        mode_t mode;
    } cases[] = {{"link", 0666 & ~mask}, {"fifo", 0666 & ~mask}, {"script.sh", 0750}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat st {};
        ASSERT_EQ(lstat((out + "/" + c.name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
    EXPECT_EQ(ReadFile(out + "/link"), "target.txt");
}

// A base folder that does not exist is refused before anything is written, and
// nothing lands in the current folder instead.
TEST_F(ZipLibraries, AMissingBaseFolderIsRefusedAndNothingIsWrittenElsewhere) {
    WriteFile(in + "/a.txt", "a");
    ASSERT_EQ(Pack("a.txt"), 1);
    const std::string missing = scratch / "missing";
    recorder.reports.clear();
    UnpackRequest r(archive, missing, recorder);
    r.p.OverWrite = 1;
    EXPECT_EQ(r.Run(), 0);
    EXPECT_TRUE(recorder.HasMessageClass(kErrOpen)) << recorder.Messages();
    EXPECT_NE(recorder.Messages().find(missing), std::string::npos) << recorder.Messages();
    EXPECT_FALSE(Exists(missing));
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_TRUE(recorder.Of(kActionNewFile).empty());
}

TEST_F(ZipLibraries, ExistingFilesFollowOverwriteUpdateAndFreshen) {
    WriteFile(in + "/m.txt", "archived");
    SetMTime(in + "/m.txt", 1650000000);
    ASSERT_EQ(Pack("m.txt"), 1);
    struct Case {
        const char* what;
        int overwrite, update, freshen;
        bool onDisk;
        std::time_t diskTime;
        std::function<bool(ZCallBackStruct&)> answer;
        std::string expect;
        int skipType;  // -1: not skipped
    } cases[] = {
        {"overwrite on", 1, 0, 0, true, 1700000000, nullptr, "archived", -1},
        {"overwrite off keeps the file", 0, 0, 0, true, 1600000000, nullptr, "disk", stFileExists},
        {"the callback overrides the default",
         0, 0, 0, true, 1600000000,
         [](ZCallBackStruct& r) {
             if (r.ActionCode == kActionFileExists) {
                 EXPECT_TRUE(r.Arg1 & 0x10000);  // the file on disk is older
                 r.Arg2 = 1;
             }
             return false;
         },
         "archived", -1},
        {"update replaces an older file", 0, 1, 0, true, 1600000000, nullptr, "archived", -1},
        {"update keeps a newer file", 0, 1, 0, true, 1700000000, nullptr, "disk", stNoOverwrite},
        {"freshen writes no new file", 0, 0, 1, false, 0, nullptr, "", stOnFreshen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(out + "/m.txt");
        if (c.onDisk) {
            WriteFile(out + "/m.txt", "disk");
            SetMTime(out + "/m.txt", c.diskTime);
        }
        recorder.reports.clear();
        recorder.answer = c.answer;
        UnpackRequest u(archive, out, recorder);
        u.p.OverWrite = c.overwrite;
        u.p.Update = c.update;
        u.p.Freshen = c.freshen;
        EXPECT_EQ(u.Run(), c.skipType < 0 ? 1 : 0);
        EXPECT_EQ(Exists(out + "/m.txt") ? ReadFile(out + "/m.txt") : "", c.expect);
        auto skipped = recorder.Of(kActionSkipped);
        if (c.skipType >= 0) {
            ASSERT_EQ(skipped.size(), 1u);
            EXPECT_EQ(skipped[0].arg2, c.skipType + 1);
        } else {
            EXPECT_TRUE(skipped.empty());
        }
    }
}

TEST_F(ZipLibraries, DamagedArchivesFailWithAMessage) {
    ArchiveBuilder b;
    b.Add("one.txt", "first member");
    b.Add("two.txt", "second member");
    const std::string good = b.Build();
    const std::size_t cd = b.centralStart, end = b.endRecord;
    const std::size_t dataOfOne = zipfmt::kLocalHeaderSize + 7;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        int extracted;      // entries that still come out intact
        int errorClass;
    } cases[] = {
        {"not a zip file", [](std::string& a) { a = "plain text, no zip here " + std::string(100, 'x'); },
         0, kErrArchive},
        {"empty file", [](std::string& a) { a.clear(); }, 0, kErrArchive},
        {"truncated in the central directory", [&](std::string& a) { a.resize(cd + 30); }, 0, kErrArchive},
        {"truncated in the data", [&](std::string& a) { a.erase(dataOfOne + 3, 20); }, 0, kErrArchive},
        {"wrong CRC", [&](std::string& a) { a[dataOfOne] ^= 0x20; }, 1, kErrCrc},
        {"name length past the directory", [&](std::string& a) { Poke16(a, cd + 28, 0xFFFF); }, 0, kErrArchive},
        {"comment length past the directory", [&](std::string& a) { Poke16(a, cd + 32, 0x7FFF); }, 0, kErrArchive},
        {"archive comment past the file", [&](std::string& a) { Poke16(a, end + 20, 500); }, 0, kErrArchive},
        {"central directory offset out of range", [&](std::string& a) { Poke32(a, end + 16, 0x7FFFFFF0); },
         0, kErrArchive},
        {"central directory size beyond the file", [&](std::string& a) { Poke32(a, end + 12, 0x00FFFFFF); },
         0, kErrArchive},
        {"entry count beyond the directory", [&](std::string& a) { Poke16(a, end + 8, 60000); Poke16(a, end + 10, 60000); },
         0, kErrArchive},
        {"local header offset out of range", [&](std::string& a) { Poke32(a, cd + 42, 0x00FFFFFF); }, 0, kErrArchive},
        {"compressed size past the directory", [&](std::string& a) {
             Poke32(a, cd + 20, 0x00FFFFFF); }, 1, kErrArchive},
        {"spanned set part", [&](std::string& a) { Poke16(a, end + 4, 1); Poke16(a, end + 6, 1); }, 0, kErrSpanned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        EXPECT_EQ(UnpackAfresh(bytes), c.extracted) << recorder.Messages();
        EXPECT_TRUE(recorder.HasMessageClass(c.errorClass)) << recorder.Messages();
        for (auto& f : fs::directory_iterator(out))  // whatever came out is intact
            EXPECT_TRUE(ReadFile(f.path()) == "first member" || ReadFile(f.path()) == "second member")
                << f.path();
    }
}

// Places that stand in the 64-bit extra field (as behind an entry beyond 4 GiB) are
// read for every entry, and checked like any other: a value missing from the field, or
// one pointing outside the archive, makes the directory damaged.
TEST_F(ZipLibraries, PlacesInTheSixtyFourBitExtraFieldAreReadAndChecked) {
    ArchiveBuilder b;
    b.Add("one.txt", "first member");
    b.Add("two.txt", "second member");
    b.placesInExtraField = true;
    const std::string good = b.Build("SFX");
    const std::size_t cd = b.centralStart, block = cd + zipfmt::kCentralHeaderSize + 7;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        int extracted;
    } cases[] = {
        {"as written", [](std::string&) {}, 2},
        {"a place beyond the directory", [&](std::string& a) { Poke32(a, block + 4, 0x00FFFFFF); }, 0},
        {"a place at the end of 64 bits", [&](std::string& a) { Poke32(a, block + 8, 0xFFFFFFFF); }, 0},
        {"the place missing from the field", [&](std::string& a) { Poke16(a, block + 2, 4); }, 0},
        {"a first disk missing from the field", [&](std::string& a) { Poke16(a, cd + 34, 0xFFFF); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        EXPECT_EQ(UnpackAfresh(bytes), c.extracted) << recorder.Messages();
        EXPECT_EQ(recorder.HasMessageClass(kErrArchive), c.extracted == 0) << recorder.Messages();
        if (c.extracted == 0) continue;
        EXPECT_EQ(ReadFile(out + "/one.txt"), "first member");
        EXPECT_EQ(ReadFile(out + "/two.txt"), "second member");
    }
}

TEST_F(ZipLibraries, EntriesWhoseDataOverlapAreRefusedWithAMessage) {
    WriteFile(archive, OverlappingArchive(200, TextData(1 << 20)));
    for (bool test : {false, true}) {
        SCOPED_TRACE(test ? "testing" : "extracting");
        fs::remove_all(out);
        fs::create_directories(out);
        recorder.reports.clear();
        UnpackRequest r(archive, out, recorder);
        r.p.OverWrite = 1;
        r.p.Test = test ? 1 : 0;
        EXPECT_EQ(r.Run(), 1) << recorder.Messages();
        EXPECT_TRUE(recorder.HasMessageClass(kErrArchive)) << recorder.Messages();
        const std::string said = recorder.Messages();
        EXPECT_NE(said.find("overlap"), std::string::npos) << said;
        EXPECT_NE(said.find("203 entries"), std::string::npos) << said;
        std::vector<std::string> written;
        for (auto& f : fs::directory_iterator(out)) written.push_back(f.path().filename().string());
        EXPECT_EQ(written, test ? std::vector<std::string>{} : std::vector<std::string>{"own.txt"});
    }
}

// Adding to or deleting from such an archive would copy the shared data once per
// entry, and one entry into memory would unpack it: both are refused the same way,
// and the archive is left as it was.
TEST_F(ZipLibraries, EntriesWhoseDataOverlapAreNeitherCopiedNorUnpackedIntoMemory) {
    const std::string bomb = OverlappingArchive(200, TextData(1 << 20));
    WriteFile(archive, bomb);
    WriteFile(in + "/new.txt", "new");
    struct Case {
        const char* what;
        std::function<int()> run;
    } cases[] = {
        {"add", [&] { return Pack("new.txt"); }},
        {"delete",
         [&] {
             PackRequest r(archive, recorder);
             r.p.DeleteEntries = 1;
             r.p.Grow = 0;
             return r.Spec("own.txt").Run();
         }},
        {"one entry into memory",
         [&] {
             std::vector<unsigned char> buffer(1 << 20);
             UnpackRequest u(archive, "", recorder);
             u.p.UseOutStream = 1;
             u.p.OutStream = buffer.data();
             u.p.OutStreamSize = static_cast<std::uint32_t>(buffer.size());
             return u.Spec("copy7.bin").Run();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.reports.clear();
        EXPECT_EQ(c.run(), 0);
        EXPECT_TRUE(recorder.HasMessageClass(kErrArchive)) << recorder.Messages();
        EXPECT_NE(recorder.Messages().find("overlap"), std::string::npos) << recorder.Messages();
        EXPECT_EQ(ReadFile(archive), bomb);
    }
}

// An archive with one entry beyond 4 GiB (written as Python's zipfile writes one):
// every entry is listed, the small ones are extracted and tested (those stored behind
// the large one too, whose places lie beyond 4 GiB), and the large one alone is
// refused with its own reason, also into memory; adding to the archive is refused
// (its entries could not be copied as they are) and leaves it as it was.
TEST_F(ZipLibraries, AnEntryBeyondFourGiBIsRefusedAndTheOthersAreExtracted) {
    const std::uint64_t hugeSize = (std::uint64_t{1} << 32) + 16;
    WriteArchiveWithHugeEntry(archive, {{"a.txt", "first"}, {"b.txt", "second"}}, "huge.bin", hugeSize,
                              {{"c.txt", "third"}, {"d.txt", "fourth"}});
    std::string output;
    ASSERT_EQ(RunCommand("python3 -c \"import sys, zipfile; print([(i.filename, i.file_size, i.header_offset) for i "
                         "in zipfile.ZipFile(sys.argv[1]).infolist()])\" " + Quote(archive), &output), 0)
        << output;
    EXPECT_NE(output.find("('huge.bin', " + std::to_string(hugeSize) + ", "), std::string::npos) << output;

    auto dir = Directory(archive);
    ASSERT_EQ(dir.size(), 5u);
    EXPECT_TRUE(dir["huge.bin"].beyondLimits);
    for (const char* name : {"a.txt", "d.txt"}) EXPECT_FALSE(dir[name].beyondLimits) << name;
    EXPECT_GT(dir["d.txt"].localOffset, hugeSize);
    EXPECT_NE(output.find("('d.txt', 6, " + std::to_string(dir["d.txt"].localOffset) + ")"), std::string::npos)
        << output;

    for (bool test : {false, true}) {
        SCOPED_TRACE(test ? "testing" : "extracting");
        recorder.reports.clear();
        UnpackRequest r(archive, out, recorder);
        r.p.OverWrite = 1;
        r.p.Test = test ? 1 : 0;
        EXPECT_EQ(r.Run(), 4) << recorder.Messages();
        const auto messages = recorder.Of(kActionMessage);
        ASSERT_EQ(messages.size(), 1u) << recorder.Messages();
        EXPECT_EQ(messages.back().arg1 & 0xFF, kErrTooLarge) << recorder.Messages();
        EXPECT_NE(messages.back().text.find("huge.bin"), std::string::npos) << recorder.Messages();
        EXPECT_FALSE(Exists(out + "/huge.bin"));
    }
    const std::pair<const char*, const char*> extracted[] = {
        {"a.txt", "first"}, {"b.txt", "second"}, {"c.txt", "third"}, {"d.txt", "fourth"}};
    for (const auto& [name, data] : extracted) EXPECT_EQ(ReadFile(out + "/" + name), data) << name;

    std::vector<unsigned char> buffer(16);
    for (const auto& [name, data] : {std::pair<std::string, std::string>{"huge.bin", ""}, {"d.txt", "fourth"}}) {
        SCOPED_TRACE(name);
        recorder.reports.clear();
        UnpackRequest u(archive, "", recorder);
        u.p.UseOutStream = 1;
        u.p.OutStream = buffer.data();
        u.p.OutStreamSize = static_cast<std::uint32_t>(buffer.size());
        EXPECT_EQ(u.Spec(name).Run(), data.empty() ? 0 : 1) << recorder.Messages();
        EXPECT_EQ(recorder.HasMessageClass(kErrTooLarge), data.empty()) << recorder.Messages();
        if (!data.empty()) {
            EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + data.size()), data);
        }
    }

    WriteFile(in + "/new.txt", "new");
    struct stat before {};
    stat(archive.c_str(), &before);
    recorder.reports.clear();
    EXPECT_EQ(Pack("new.txt"), 0);
    EXPECT_TRUE(recorder.HasMessageClass(kErrTooLarge)) << recorder.Messages();
    struct stat after {};
    stat(archive.c_str(), &after);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// An archive past 4 GiB (another program's, its entries each below 4 GiB): deleting an
// entry rewrites it with the places beyond 4 GiB in the 64-bit extra field and the
// directory behind the 64-bit end record, and every entry stays readable. The large
// entry is a hole of a sparse file; its copy is written in full.
TEST_F(ZipLibraries, DeleteFromAnArchivePastFourGiBKeepsItsEntriesInPlace) {
    constexpr std::uint64_t kLarge = 0xFFFFFFF0;  // just below 4 GiB: what follows it lies beyond
    std::int64_t freeBytes = 0, totalBytes = 0;
    if (!fw::sys::DiskSpace(scratch.Path(), freeBytes, totalBytes) || freeBytes < (std::int64_t{10} << 30))
        GTEST_SKIP() << "the copy needs 4 GiB on the disk, and room to spare";
    WriteArchiveWithHugeEntry(archive, {{"gone.txt", "deleted"}, {"first.txt", "first member"}}, "large.bin", kLarge,
                              {{"behind.txt", "behind the large one"}});
    PackRequest r(archive, recorder);
    r.p.DeleteEntries = 1;
    r.p.Grow = 0;
    r.Spec("gone.txt");
    ASSERT_EQ(r.Run(), 1) << recorder.Messages();
    auto dir = Directory(archive);
    ASSERT_EQ(dir.size(), 3u);
    EXPECT_EQ(dir.count("gone.txt"), 0u);
    EXPECT_GT(dir.at("behind.txt").localOffset, 0xFFFFFFFFu);
    EXPECT_EQ(dir.at("large.bin").header.uncompressedSize, kLarge);
    // Another reader finds every entry where the directory says, and its data.
    std::string listing;
    ASSERT_EQ(RunCommand("python3 -c \"import zipfile; z = zipfile.ZipFile('" + archive +
                             "'); print([(i.filename, i.file_size) for i in z.infolist()]); "
                             "print(z.read('first.txt').decode(), '|', z.read('behind.txt').decode())\"",
                         &listing), 0) << listing;
    EXPECT_EQ(listing, "[('first.txt', 12), ('large.bin', " + std::to_string(kLarge) +
                           "), ('behind.txt', 20)]\nfirst member | behind the large one\n");
    recorder.reports.clear();
    UnpackRequest unpack(archive, out, recorder);
    unpack.Spec("behind.txt");
    EXPECT_EQ(unpack.Run(), 1) << recorder.Messages();
    EXPECT_EQ(ReadFile(out + "/behind.txt"), "behind the large one");
}

TEST_F(ZipLibraries, DeflatedDataThatDoNotMatchTheirSizesAreRejected) {
    WriteFile(in + "/big.txt", TextData(100000));
    ASSERT_EQ(Pack("big.txt"), 1);
    std::string bytes = ReadFile(archive);
    auto dir = Directory(archive);
    std::size_t cd = bytes.size() - zipfmt::kEndRecordSize - (zipfmt::kCentralHeaderSize + 7);
    // Declared smaller than the data inflate to: the reader must stop at the declared size.
    Poke32(bytes, cd + 24, 1000);
    WriteFile(archive, bytes);
    EXPECT_EQ(Unpack(), 0);
    EXPECT_TRUE(recorder.HasMessageClass(kErrCrc)) << recorder.Messages();
    EXPECT_FALSE(Exists(out + "/big.txt"));
}

TEST_F(ZipLibraries, EntryNamesCannotLeaveTheTargetDirectory) {
    ArchiveBuilder b;
    b.Add("../escape.txt", "outside");
    b.Add("sub/../../escape2.txt", "outside");
    b.Add("/tmp/absolute.txt", "absolute");
    b.Add("C:\\windows\\drive.txt", "drive");
    b.Add("ok.txt", "fine");
    WriteFile(archive, b.Build());
    std::string target = out + "/deep";
    fs::create_directories(target);
    UnpackRequest u(archive, target, recorder);
    u.p.DirNames = 1;
    EXPECT_EQ(u.Run(), 3) << recorder.Messages();
    EXPECT_FALSE(Exists(out + "/escape.txt"));
    EXPECT_FALSE(Exists(scratch / "escape2.txt"));
    EXPECT_EQ(ReadFile(target + "/tmp/absolute.txt"), "absolute");
    EXPECT_EQ(ReadFile(target + "/windows/drive.txt"), "drive");
    EXPECT_EQ(ReadFile(target + "/ok.txt"), "fine");
    auto skipped = recorder.Of(kActionSkipped);
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0].arg2, stUnsafeName + 1);

    // A link planted inside the target does not lead the extraction outside.
    ArchiveBuilder viaLink;
    viaLink.Add("link/planted.txt", "through a link");
    WriteFile(archive, viaLink.Build());
    fs::create_directory_symlink(scratch / "in", target + "/link");
    recorder.reports.clear();
    UnpackRequest l(archive, target, recorder);
    l.p.DirNames = 1;
    EXPECT_EQ(l.Run(), 0);
    EXPECT_FALSE(Exists(in + "/planted.txt"));
}

TEST(SafeRelativePath, KeepsOnlyNamesInsideTheTarget) {
    struct Case {
        const char* name;
        const char* expect;  // nullptr: refused
    } cases[] = {
        {"a/b.txt", "a/b.txt"}, {"a\\b.txt", "a/b.txt"}, {"./a//b", "a/b"}, {"/etc/passwd", "etc/passwd"},
        {"C:/x.txt", "x.txt"},  {"..", nullptr},         {"a/../b", nullptr}, {"", nullptr},
        {"/", nullptr},         {"..\\x", nullptr},
    };
    for (const Case& c : cases) {
        auto got = ziplib::SafeRelativePath(c.name);
        if (c.expect) {
            ASSERT_TRUE(got.has_value()) << c.name;
            EXPECT_EQ(*got, c.expect);
        } else {
            EXPECT_FALSE(got.has_value()) << c.name;
        }
    }
}

TEST_F(ZipLibraries, PasswordsEncryptAndOtherToolsDecrypt) {
    std::string secret = TextData(20000, 3);
    WriteFile(in + "/secret.txt", secret);
    PackRequest r(archive, recorder);
    r.p.Encrypt = 1;
    r.p.Password = "dyno pw";  // the component copies it into each spec entry without its own
    ASSERT_EQ(r.Spec(in + "/secret.txt", false, "", "", true).Run(), 1) << recorder.Messages();
    EXPECT_TRUE(Directory(archive)["secret.txt"].header.flags & zipfmt::kFlagEncrypted);
    std::string output;
    EXPECT_EQ(UnzipTest(archive, &output, "dyno pw"), 0) << output;
    EXPECT_NE(UnzipTest(archive, &output, "wrong"), 0);
    ASSERT_EQ(PythonList(archive, &output, "dyno pw"), 0) << output;
    EXPECT_NE(output.find("secret.txt 20000 " + CrcHex(secret)), std::string::npos) << output;

    // Extracting without the password asks through the callback, up to the count allowed.
    int asked = 0;
    recorder.answer = [&](ZCallBackStruct& rec) {
        if (rec.ActionCode == kActionPassword) {
            EXPECT_EQ(rec.Arg1 & 1, 0);  // asked for extracting
            strcpy(rec.Text, ++asked == 1 ? "wrong" : "dyno pw");
            rec.Arg1 = 1;
        }
        return false;
    };
    UnpackRequest u(archive, out, recorder);
    u.p.PasswordReqCount = 2;
    EXPECT_EQ(u.Run(), 1) << recorder.Messages();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ReadFile(out + "/secret.txt"), secret);

    // No answer: the entry is skipped as having no password.
    fs::remove(out + "/secret.txt");
    recorder.answer = nullptr;
    recorder.reports.clear();
    EXPECT_EQ(Unpack(), 0);
    auto skipped = recorder.Of(kActionSkipped);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].arg2, stBadPassword + 1);

    // Adding with encryption but no password asks the component; no answer: not added.
    recorder.reports.clear();
    PackRequest ask(archive + "2", recorder);
    ask.p.Encrypt = 1;
    EXPECT_EQ(ask.Spec(in + "/secret.txt", false, "", "", true).Run(), 0);
    ASSERT_EQ(recorder.Of(kActionPassword).size(), 1u);
    EXPECT_EQ(recorder.Of(kActionPassword)[0].arg1 & 1, 1);  // asked for adding
    EXPECT_FALSE(Exists(archive + "2"));
}

TEST_F(ZipLibraries, CrcErrorAnswerDecidesWhetherTheFileIsKept) {
    ArchiveBuilder b;
    b.Add("bad.txt", "damaged member");
    std::string bytes = b.Build();
    bytes[zipfmt::kLocalHeaderSize + 7] ^= 1;
    WriteFile(archive, bytes);
    for (int answer : {2, 0, 1}) {
        SCOPED_TRACE(answer);
        fs::remove(out + "/bad.txt");
        recorder.answer = [answer](ZCallBackStruct& r) {
            if (r.ActionCode == kActionCrcError) r.Arg1 = answer;
            return false;
        };
        EXPECT_EQ(Unpack(), answer == 1 ? 1 : 0);
        EXPECT_EQ(Exists(out + "/bad.txt"), answer == 1);
    }
}

TEST_F(ZipLibraries, MemoryBlocksPackAndUnpackWithinTheirBuffers) {
    for (const std::string& data : {TestFileMember(200000), RandomData(200000), std::string("x")}) {
        SCOPED_TRACE(data.size());
        // Exactly the capacity the component gives: input size + 6, no byte more.
        std::vector<unsigned char> packed(data.size() + kStreamHeaderSize);
        PackRequest r("", recorder);
        r.p.ArchivePath = nullptr;
        r.p.UseInStream = r.p.UseOutStream = 1;
        r.p.InStream = data.data();
        r.p.InStreamSize = static_cast<std::uint32_t>(data.size());
        r.p.OutStream = packed.data();
        r.p.OutStreamSize = static_cast<std::uint32_t>(packed.size());
        ASSERT_EQ(r.Run(), 1) << recorder.Messages();
        ASSERT_LE(r.p.OutStreamSize, packed.size());
        packed.resize(r.p.OutStreamSize);

        std::vector<unsigned char> unpacked(data.size());
        UnpackRequest u("", "", recorder);
        u.p.ArchivePath = nullptr;
        u.p.UseInStream = u.p.UseOutStream = 1;
        u.p.InStream = packed.data();
        u.p.InStreamSize = static_cast<std::uint32_t>(packed.size());
        u.p.OutStream = unpacked.data();
        u.p.OutStreamSize = static_cast<std::uint32_t>(unpacked.size());
        ASSERT_EQ(u.Run(), 1) << recorder.Messages();
        EXPECT_EQ(std::string(unpacked.begin(), unpacked.end()), data);

        // A damaged block or a wrong size is refused.
        packed.back() ^= 0x55;
        u.p.InStream = packed.data();
        EXPECT_EQ(u.Run(), 0);
        packed.back() ^= 0x55;
        u.p.OutStreamSize = static_cast<std::uint32_t>(unpacked.size() - 1);
        EXPECT_EQ(u.Run(), 0);
    }
}

TEST_F(ZipLibraries, MemoryBlockBecomesANamedEntryAndComesBackIntoABuffer) {
    std::string data = TestFileMember(50000);
    PackRequest r(archive, recorder);
    r.p.UseInStream = 1;
    r.p.InStream = data.data();
    r.p.InStreamSize = static_cast<std::uint32_t>(data.size());
    r.p.StreamFileAttr = 0x20;
    r.p.StreamFileDate = (44u << 25) | (6u << 21) | (15u << 16) | (12u << 11);  // 2024-06-15 12:00
    ASSERT_EQ(r.Spec("vandorzip.diz").Run(), 1) << recorder.Messages();
    auto dir = Directory(archive);
    ASSERT_EQ(dir.count("vandorzip.diz"), 1u);
    EXPECT_EQ(dir["vandorzip.diz"].header.dosDateTime, r.p.StreamFileDate);

    std::vector<unsigned char> buffer(data.size());
    UnpackRequest u(archive, "", recorder);
    u.p.UseOutStream = 1;
    u.p.OutStream = buffer.data();
    u.p.OutStreamSize = static_cast<std::uint32_t>(buffer.size());
    ASSERT_EQ(u.Spec("VANDORZIP.DIZ").Run(), 1) << recorder.Messages();
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), data);
    // A buffer smaller than the entry is refused before anything is written into it.
    u.p.OutStreamSize = 100;
    EXPECT_EQ(u.Run(), 0);
}

// A caller that has just read the whole archive hands its bytes over: the library
// works on them and does not read the file (here another archive under that name);
// without them it reads the file. Damaged bytes are refused as a damaged file is.
TEST_F(ZipLibraries, AnArchiveTheCallerReadIsUnpackedFromItsBytes) {
    const std::string given = RandomData(3000, 7), onDisk = RandomData(3000, 8);
    ArchiveBuilder a, b;
    a.Add("run.dat", given);
    b.Add("run.dat", onDisk);
    const std::string bytes = a.Build();
    WriteFile(archive, b.Build());
    std::string damaged = bytes;
    damaged[zipfmt::kLocalHeaderSize + 7 + 100] ^= 0x10;  // a data byte of the member
    struct Case {
        const char* name;
        const std::string* bytes;
        bool toFiles;
        int result;
        const std::string* extracted;
    } const cases[] = {
        {"given, into memory", &bytes, false, 1, &given},
        {"given, into a folder", &bytes, true, 1, &given},
        {"none, into memory", nullptr, false, 1, &onDisk},
        {"none, into a folder", nullptr, true, 1, &onDisk},
        {"damaged, into memory", &damaged, false, 0, nullptr},
        {"damaged, into a folder", &damaged, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out);
        fs::create_directories(out);
        recorder.reports.clear();
        std::vector<unsigned char> buffer(3000);
        UnpackRequest u(archive, out, recorder);
        u.Spec("run.dat");
        u.p.InArchive = c.bytes ? c.bytes->data() : nullptr;
        u.p.InArchiveSize = c.bytes ? c.bytes->size() : 0;
        if (!c.toFiles) {
            u.p.UseOutStream = 1;
            u.p.OutStream = buffer.data();
            u.p.OutStreamSize = static_cast<std::uint32_t>(buffer.size());
        }
        ASSERT_EQ(u.Run(), c.result) << recorder.Messages();
        if (c.extracted == nullptr) {
            EXPECT_TRUE(recorder.HasMessageClass(kErrCrc)) << recorder.Messages();
            EXPECT_FALSE(Exists(out + "/run.dat"));
        } else if (c.toFiles) {
            EXPECT_EQ(ReadFile(out + "/run.dat"), *c.extracted);
        } else {
            EXPECT_EQ(std::string(buffer.begin(), buffer.end()), *c.extracted);
        }
    }
    // Nothing under the name at all: the bytes are all there is.
    UnpackRequest u(scratch / "gone.zip", out, recorder);
    std::vector<unsigned char> buffer(3000);
    u.Spec("run.dat");
    u.p.InArchive = bytes.data();
    u.p.InArchiveSize = bytes.size();
    u.p.UseOutStream = 1;
    u.p.OutStream = buffer.data();
    u.p.OutStreamSize = static_cast<std::uint32_t>(buffer.size());
    ASSERT_EQ(u.Run(), 1) << recorder.Messages();
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), given);
}

TEST_F(ZipLibraries, TheArchiveIsNeverPackedIntoItself) {
    archive = in + "/self.zip";
    WriteFile(in + "/a.txt", "a");
    ASSERT_EQ(Pack("*"), 1);
    EXPECT_EQ(Pack("*"), 1) << recorder.Messages();  // now the archive lies in the folder packed
    auto dir = Directory(archive);
    EXPECT_EQ(dir.size(), 1u);
    EXPECT_EQ(dir.count("self.zip"), 0u);
}

TEST_F(ZipLibraries, RecordOfAnotherVersionIsRefused) {
    WriteFile(in + "/a.txt", "a");
    PackRequest r(archive, recorder);
    r.p.RecordVersion = 6;
    EXPECT_EQ(r.Spec(in + "/a.txt").Run(), 0);
    EXPECT_TRUE(recorder.HasMessageClass(kErrParams));
    EXPECT_FALSE(Exists(archive));
}

}  // namespace
}  // namespace ziptest
