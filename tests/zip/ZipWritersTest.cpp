// Writers of one archive: the component's changes and the pack library's, in this
// process and in others, each read the archive and replace it under the archive's
// lock, so that no change drops what another put in; an archive reached through a
// symbolic link is rewritten where the link leads.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "../support/SelfProcess.h"
#include "ZipComponentFixture.h"
#include "ziplibs/LibraryHarness.h"
#include "platform/runtime/FileSystem.h"

namespace ziptest {
namespace {

constexpr const char* kWriterVariable = "DYNO_ZIP_WRITER_JOB";
constexpr int kAddsPerWriter = 40;

class ZipWriters : public ZipComponent {
protected:
    // The entries of an archive, by name, as Python's zipfile reads them.
    std::set<std::string> Names(const std::string& archive) {
        std::set<std::string> names;
        for (const auto& [name, sizeAndCrc] : PythonEntries(archive)) names.insert(name);
        return names;
    }
};

// The body of one writer process: adds its files one by one to the archive named, and
// notes each add that reported success. Skipped when the test program runs as itself.
class ZipWriterProcess : public ZipComponent {};

TEST_F(ZipWriterProcess, AddsItsFilesOneByOne) {
    const char* job = std::getenv(kWriterVariable);
    if (job == nullptr) GTEST_SKIP() << "runs only as a writer process of TwoProcessesAddingLoseNoEntry";
    std::istringstream words(job);
    std::string archive, tag, doneList;
    words >> archive >> tag >> doneList;
    std::ofstream done(doneList, std::ios::app);
    for (int i = 0; i < kAddsPerWriter; ++i) {
        const std::string name = tag + "-" + std::to_string(i) + ".txt";
        WriteFile(scratch / name, "written by " + tag + TextData(200 + 37 * i, i));
        AddFiles(archive, {name.c_str()});
        if (zip->SuccessCnt() == 1) done << name << std::endl;
        else ADD_FAILURE() << name << ": " << AllMessages();
    }
}

// Two processes add at once, one through a link to the archive: every add that
// reported success is in the archive afterwards.
TEST_F(ZipWriters, TwoProcessesAddingLoseNoEntry) {
    const std::string archive = scratch / "shared.zip", link = scratch / "link.zip";
    ASSERT_EQ(::symlink("shared.zip", link.c_str()), 0);
    std::vector<pid_t> writers = {
        test_support::StartThisProgram("ZipWriterProcess.AddsItsFilesOneByOne", kWriterVariable,
                                       archive + " one " + (scratch / "one.done")),
        test_support::StartThisProgram("ZipWriterProcess.AddsItsFilesOneByOne", kWriterVariable,
                                       link + " two " + (scratch / "two.done")),
    };
    for (pid_t pid : writers) {
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed: status " << status;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    const std::set<std::string> inArchive = Names("shared.zip");
    std::size_t reported = 0;
    for (const char* list : {"one.done", "two.done"}) {
        std::istringstream lines(ReadFile(scratch / list));
        for (std::string name; std::getline(lines, name); ++reported)
            EXPECT_EQ(inArchive.count(name), 1u) << name << " was reported added and is not in the archive";
    }
    EXPECT_EQ(reported, 2u * kAddsPerWriter);
    EXPECT_EQ(inArchive.size(), reported);
    EXPECT_FALSE(fs::exists(archive + ".lock"));  // the lock goes with its last writer
}

// Each change of the component, started while another writer holds the archive and
// puts an entry in: the change waits for it, reads the archive that writer left and
// keeps its entry.
TEST_F(ZipWriters, ChangesWaitForAnotherWriterAndKeepWhatItWrote) {
    WriteFile(scratch / "a.txt", "alpha " + TextData(500));
    WriteFile(scratch / "b.txt", "beta " + TextData(700, 2));
    WriteFile(scratch / "other.txt", "the other writer's entry");
    AddFiles("source.zip", {"b.txt"});
    ASSERT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void(const std::set<std::string>& names)> check;
    } cases[] = {
        {"add", [&] { AddFiles("w.zip", {"b.txt"}); },
         [](const auto& names) { EXPECT_EQ(names, (std::set<std::string>{"a.txt", "b.txt", "other.txt"})); }},
        {"delete",
         [&] {
             zip->FSpecArgs()->Clear();
             zip->FSpecArgs()->Add("a.txt");
             zip->Delete();
         },
         [](const auto& names) { EXPECT_EQ(names, (std::set<std::string>{"other.txt"})); }},
        {"copy into it",
         [&] {
             TZipArchiver dest(nullptr);
             dest.SetUnattended(true);
             dest.SetFileName("w.zip");
             zip->SetFileName("source.zip");
             zip->FSpecArgs()->Clear();
             zip->FSpecArgs()->Add("b.txt");
             EXPECT_EQ(zip->CopyZippedFiles(&dest, false, OvrAlways), 0);
         },
         [](const auto& names) { EXPECT_EQ(names, (std::set<std::string>{"a.txt", "b.txt", "other.txt"})); }},
        {"rename", [&] { EXPECT_EQ(zip->Rename(std::vector<RenameEntry>{{"a.txt", "c.txt", 0}}, 0), 0); },
         [](const auto& names) { EXPECT_EQ(names, (std::set<std::string>{"c.txt", "other.txt"})); }},
        {"comment", [&] { zip->SetZipComment("changed meanwhile"); },
         [&](const auto& names) {
             EXPECT_EQ(names, (std::set<std::string>{"a.txt", "other.txt"}));
             std::string out;
             EXPECT_EQ(RunCommand("python3 -c \"import zipfile; print(zipfile.ZipFile('w.zip').comment.decode())\"", &out),
                       0);
             EXPECT_EQ(out, "changed meanwhile\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(scratch / "w.zip");
        AddFiles("w.zip", {"a.txt"});
        ASSERT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        // The other writer's archive: this one's and its own entry.
        fs::copy_file(scratch / "w.zip", scratch / "theirs.zip");
        std::string out;
        ASSERT_EQ(RunCommand("cd " + Quote(scratch.Path()) + " && zip -q theirs.zip other.txt", &out), 0) << out;

        fw::sys::FileWriterLock theirs;
        ASSERT_TRUE(theirs.Take(scratch / "w.zip", 0, true));
        std::atomic<bool> replaced{false};
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            fs::rename(scratch / "theirs.zip", scratch / "w.zip");
            replaced = true;
            theirs.Release();
        });
        messages.clear();
        c.change();
        other.join();
        EXPECT_TRUE(replaced);
        c.check(Names("w.zip"));
        EXPECT_EQ(UnzipTest(scratch / "w.zip", &out), 0) << out;
    }
}

// An archive reached through a symbolic link: every change rewrites the file the
// link leads to, which keeps its permission bits (and, where the super-user changes
// another user's archive, its owner); the link stays as it was.
TEST_F(ZipWriters, ChangesThroughALinkRewriteTheArchiveItLeadsTo) {
    fs::create_directories(scratch / "real");
    WriteFile(scratch / "a.txt", "alpha " + TextData(500));
    WriteFile(scratch / "b.txt", "beta " + TextData(700, 2));
    WriteFile(scratch / "c.txt", "gamma " + TextData(300, 3));
    struct Case {
        const char* what;
        std::function<void()> change;
        std::set<std::string> names;
    } cases[] = {
        {"add", [&] { AddFiles("link.zip", {"c.txt"}); }, {"a.txt", "b.txt", "c.txt"}},
        {"delete",
         [&] {
             zip->SetFileName("link.zip");
             zip->FSpecArgs()->Clear();
             zip->FSpecArgs()->Add("a.txt");
             zip->Delete();
         },
         {"b.txt"}},
        {"rename",
         [&] {
             zip->SetFileName("link.zip");
             EXPECT_EQ(zip->Rename(std::vector<RenameEntry>{{"a.txt", "c.txt", 0}}, 0), 0);
         },
         {"b.txt", "c.txt"}},
        {"comment",
         [&] {
             zip->SetFileName("link.zip");
             zip->SetZipComment("through the link");
         },
         {"a.txt", "b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(scratch / "real/a.zip");
        fs::remove(scratch / "link.zip");
        std::string out;
        ASSERT_EQ(RunCommand("cd " + Quote(scratch.Path()) + " && zip -q real/a.zip a.txt b.txt", &out), 0) << out;
        ASSERT_EQ(::chmod((scratch / "real/a.zip").c_str(), 0640), 0);
        const bool superUser = ::geteuid() == 0;
        constexpr uid_t kUser = 65534;
        if (superUser) {
            ASSERT_EQ(::chown((scratch / "real/a.zip").c_str(), kUser, kUser), 0);
        }
        const std::string before = ReadFile(scratch / "real/a.zip");
        ASSERT_EQ(::symlink("real/a.zip", (scratch / "link.zip").c_str()), 0);
        messages.clear();
        c.change();
        ASSERT_TRUE(fs::is_symlink(scratch / "link.zip")) << AllMessages();
        EXPECT_EQ(fs::read_symlink(scratch / "link.zip"), "real/a.zip");
        EXPECT_NE(ReadFile(scratch / "real/a.zip"), before) << AllMessages();
        EXPECT_EQ(Names("real/a.zip"), c.names);
        struct stat st {};
        ASSERT_EQ(::stat((scratch / "real/a.zip").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (superUser) {
            EXPECT_EQ(st.st_uid, kUser);
            EXPECT_EQ(st.st_gid, kUser);
        }
        // Neither a temporary nor a lock file is left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch / "real"), fs::directory_iterator()), 1);
    }
}

// A move holds the source archive against other writers from its read to the deletion
// of what it copied: another process adding to it meanwhile waits (here: is refused
// after its wait), and loses nothing to the deletion.
TEST_F(ZipWriters, AMoveKeepsOtherWritersOfTheSourceOutUntilItHasDeleted) {
    ArchiveBuilder source, dest;
    source.Add("x.txt", "old x");
    source.Add("y.txt", "y");
    dest.Add("x.txt", "the destination's x");
    WriteFile(scratch / "source.zip", source.Build());
    WriteFile(scratch / "dest.zip", dest.Build());
    WriteFile(scratch / "new/x.txt", "newer x, added by another process");
    TZipArchiver destination(nullptr);
    destination.SetUnattended(true);
    destination.SetFileName("dest.zip");
    zip->SetFileName("source.zip");
    zip->FSpecArgs()->Clear();
    zip->FSpecArgs()->Add("x.txt");
    // While the move runs (it asks about x.txt, which both hold), another process adds
    // a newer x.txt to the source through the pack library.
    int added = -1;
    std::string otherMessages;
    zip->OnCopyZipOverwrite = [&](TObject*, AnsiString, bool& overwrite) {
        overwrite = true;
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t other = ::fork();
        ASSERT_GE(other, 0);
        if (other == 0) {
            ::close(pipeEnds[0]);
            Recorder recorder;
            PackRequest add((scratch / "source.zip"), recorder);
            add.p.WriterWait = 300;
            add.Spec(scratch / "new/x.txt");
            const int count = add.Run();
            const std::string text = recorder.Messages();
            (void)!::write(pipeEnds[1], text.data(), text.size());
            ::_exit(count);
        }
        ::close(pipeEnds[1]);
        char buffer[512];
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) otherMessages.append(buffer, static_cast<std::size_t>(n));
        ::close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(other, &status, 0), other);
        ASSERT_TRUE(WIFEXITED(status));
        added = WEXITSTATUS(status);
    };
    ASSERT_EQ(zip->CopyZippedFiles(&destination, true, OvrConfirm), 0) << AllMessages();
    ASSERT_GE(added, 0);
    EXPECT_EQ(added, 0) << "the other writer was not kept out: " << otherMessages;
    EXPECT_NE(otherMessages.find("another process"), std::string::npos) << otherMessages;
    // What the other process added is in the source, or it was told it was not added.
    const auto left = PythonEntries("source.zip");
    if (added == 1) {
        EXPECT_EQ(left.count("x.txt"), 1u) << "the other process's x.txt was deleted by the move";
    } else {
        EXPECT_EQ(left.count("x.txt"), 0u);
    }
    EXPECT_EQ(left.count("y.txt"), 1u);
    EXPECT_EQ(PythonEntries("dest.zip").at("x.txt"), std::to_string(5) + " " + CrcHex("old x"));
}

// A rename killed while it writes leaves its new archive beside the old one; the next
// writer of the archive removes it, also when that is the pack library.
TEST_F(ZipWriters, NewArchiveOfAKilledRenameIsRemovedByTheNextAdd) {
    ArchiveBuilder builder;
    builder.Add("a.txt", TextData(5000));
    WriteFile(scratch / "k.zip", builder.Build());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        zip->SetFileName("k.zip");
        zip->OnProgress = [](TObject*, ProgressType type, AnsiString, std::int64_t) {
            if (type == NewFile) ::_exit(0);
        };
        zip->Rename({{"a.txt", "b.txt", 0}}, 0);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto leftBehind = [&] {
        std::vector<std::string> names;
        for (const auto& file : fs::directory_iterator(scratch.Path()))
            if (file.path().filename().string().rfind("k.zip.~" + std::to_string(child) + "-", 0) == 0)
                names.push_back(file.path().filename().string());
        return names;
    };
    ASSERT_EQ(leftBehind().size(), 1u) << "the killed rename left no new archive";
    WriteFile(scratch / "more.txt", "more");
    AddFiles("k.zip", {"more.txt"});
    ASSERT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    EXPECT_EQ(leftBehind(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ziptest
