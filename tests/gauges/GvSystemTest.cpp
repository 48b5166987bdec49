// The non-visual system components: file copy, folder scan, run-once, lock keys and
// the string list, on scratch files and folders with non-ASCII names.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "gauges/GvCopyFile.h"
#include "gauges/GvDirScan.h"
#include "gauges/GvKeyStatus.h"
#include "gauges/GvRunOnce.h"
#include "platform/framework/Application.h"
#include "platform/framework/LockKeys.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysFiles.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder named "gv-<pid>-wörk" (in the program's Windows-1252 text).
class Scratch : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        root = AnsiString("/tmp/gv-") + AnsiString(std::to_string(::getpid()).c_str()) + "-w\xF6rk";
        // A run that was killed may have left a folder under the same process id.
        fs::remove_all(Sys(root));
        fs::create_directories(Sys(root));
    }
    void TearDown() override { fs::remove_all(Sys(root)); }

    // The program's names are Windows-1252 text, so each one has to be converted before it goes to
    // std::filesystem or a stream.
    static std::string Sys(const AnsiString& name) { return fw::SystemFileName(name); }
    AnsiString In(const char* name) const { return root + "/" + name; }
    static void Write(const AnsiString& name, const std::string& bytes) {
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement, before the code under test opens it.
        std::ofstream(Sys(name), std::ios::binary) << bytes;
    }
    static std::string Read(const AnsiString& name) {
        std::ifstream in(Sys(name), std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every name in the scratch folder (leftovers of a copy would show here).
    std::set<std::string> Names() const {
        std::set<std::string> names;
        // These names are in the system's encoding, not in the program's, so only plain ASCII
        // names compare directly with the literals of a test.
        for (const auto& e : fs::directory_iterator(Sys(root))) names.insert(e.path().filename().string());
        return names;
    }

    AnsiString root;
};

// --- File copy ---

struct CopyCase {
    const char* name;
    int size;
    // The values fit a loop that ends at the first block that is not full and reports that one
    // too. 2560 bytes give 1024, 2048 and then 2560 after a block of 512; exactly 1024 bytes need
    // a second, empty block, so the total comes twice; an empty file reports 0 once.
    std::vector<std::int64_t> progress;  // totals reported, block size 1024
};
// GoogleTest finds this by its name and signature and shows the case's name in messages instead of
// its raw bytes.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

// Scratch is already a test class, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class CopySizes : public Scratch, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopySizes, CopiesInBlocksAndReportsEachTotal) {
    const std::string bytes(static_cast<std::size_t>(GetParam().size), 'x');
    // The literal is split because f is a hex digit: written in one piece, the escape after \x
    // would run on into the next letters.
    Write(In("Pr\xFC" "fstand.dat"), bytes);
    TGvCopyFile copy(nullptr);
    copy.SetSourceFile(In("Pr\xFC" "fstand.dat"));
    copy.SetDestFile(In("Kopie \xE9t\xE9.dat"));
    std::vector<std::int64_t> totals;
    std::int64_t announced = -1;
    int after = 0;
    copy.BeforeOpen = [&](TObject*, std::int64_t size, TDateTime, TDateTime) { announced = size; };
    copy.OnProgress = [&](TObject*, std::int64_t total, bool& cancel) {
        // The flag arrives as false each time, so a handler that ignores it lets the copy go on.
        EXPECT_FALSE(cancel);
        totals.push_back(total);
    };
    copy.AfterCopy = [&](TObject*) { ++after; };
    EXPECT_EQ(copy.Execute(), TGvCopyOutcome::Copied);
    EXPECT_EQ(Read(In("Kopie \xE9t\xE9.dat")), bytes);
    EXPECT_EQ(totals, GetParam().progress);
    // BeforeOpen is given the size of the source, which a progress display needs as its maximum
    // before the first block.
    EXPECT_EQ(announced, GetParam().size);
    EXPECT_EQ(after, 1);
}

// The last argument makes the case's name part of the test's name. GoogleTest allows only letters,
// digits and underscores there, so a new case must not have spaces in its name.
INSTANTIATE_TEST_SUITE_P(Sources, CopySizes,
                         ::testing::Values(CopyCase{"Empty", 0, {0}},
                                           CopyCase{"ExactlyOneBlock", 1024, {1024, 1024}},
                                           CopyCase{"TwoAndAHalfBlocks", 2560, {1024, 2048, 2560}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scratch, ACancelledCopyLeavesTheOldDestinationAndNoPartialFile) {
    // 5000 bytes make four full blocks and a fifth of 904, so a cancel at the second block comes
    // well before the end.
    Write(In("quelle.bin"), std::string(5000, 'n'));
    Write(In("ziel.bin"), "old contents");
    TGvCopyFile copy(nullptr);
    copy.SetSourceFile(In("quelle.bin"));
    copy.SetDestFile(In("ziel.bin"));
    int blocks = 0;
    // Sets the flag only on the second report: ++blocks is compared with 2, and the result goes to
    // cancel.
    copy.OnProgress = [&](TObject*, std::int64_t, bool& cancel) { cancel = ++blocks == 2; };
    TGvCopyOutcome seenAfter = TGvCopyOutcome::None;
    // AfterCopy runs for a cancelled copy as well, and by then Outcome already holds the result.
    copy.AfterCopy = [&](TObject*) { seenAfter = copy.Outcome(); };
    EXPECT_EQ(copy.Execute(), TGvCopyOutcome::Cancelled);
    EXPECT_EQ(blocks, 2) << "the copy stops after the block whose report cancelled it";
    EXPECT_EQ(seenAfter, TGvCopyOutcome::Cancelled);
    EXPECT_EQ(Read(In("ziel.bin")), "old contents");
    // Exactly these two names may be left: a file with the blocks copied so far would appear as a
    // third.
    EXPECT_EQ(Names(), (std::set<std::string>{"quelle.bin", "ziel.bin"}));
}

TEST_F(Scratch, TerminateFromAProgressHandlerCancelsToo) {
    Write(In("a"), std::string(3000, 'a'));
    TGvCopyFile copy(nullptr);
    copy.SetSourceFile(In("a"));
    copy.SetDestFile(In("b"));
    // Terminate is called while Execute is still running, and the handler leaves its own cancel
    // flag alone. The first of three blocks is enough to stop the copy.
    copy.OnProgress = [&](TObject*, std::int64_t, bool&) { copy.Terminate(); };
    EXPECT_EQ(copy.Execute(), TGvCopyOutcome::Cancelled);
    EXPECT_FALSE(FileExists(In("b")));
}

TEST_F(Scratch, OverwriteModesAndTheirEvent) {
    struct Case {
        const char* what;
        TGvOverwriteMode mode;
        int handler;  // 0 none, 1 keeps the old file, 2 allows
        bool replaced;
    } cases[] = {{"always, handler never asked", omAlways, 1, true},
                 {"event without a handler", omEvent, 0, true},
                 {"event refused", omEvent, 1, false},
                 {"event allowed", omEvent, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are written afresh for each case, since a case that replaces the old file
        // changes the start for the next one.
        Write(In("neu"), "new");
        Write(In("alt"), "old");
        TGvCopyFile copy(nullptr);
        copy.SetSourceFile(In("neu"));
        copy.SetDestFile(In("alt"));
        copy.SetOverwrite(c.mode);
        int asked = 0, after = 0;
        // With no handler set the event mode must overwrite, so case 0 leaves BeforeOverwrite
        // empty.
        if (c.handler != 0) {
            copy.BeforeOverwrite = [&](TObject*, bool& overwrite) {
                ++asked;
                // The answer is preset to true: a handler has to act to keep the old file, not to
                // replace it.
                EXPECT_TRUE(overwrite);
                overwrite = c.handler == 2;
            };
        }
        copy.AfterCopy = [&](TObject*) { ++after; };
        EXPECT_EQ(copy.Execute(), c.replaced ? TGvCopyOutcome::Copied : TGvCopyOutcome::Skipped);
        EXPECT_EQ(Read(In("alt")), c.replaced ? "new" : "old");
        // The handler is asked once, and only in event mode; omAlways goes past it even when one
        // is set.
        EXPECT_EQ(asked, c.mode == omEvent && c.handler != 0 ? 1 : 0);
        EXPECT_EQ(after, 1) << "AfterCopy also follows a skipped copy";
    }
}

TEST_F(Scratch, CopyDateTimeCarriesTheSourceStamp) {
    Write(In("s"), "stamp");
    const int stamp = DateTimeToFileDate(EncodeDate(2003, 4, 5) + EncodeTime(6, 7, 8, 0));
    ASSERT_EQ(FileSetDate(In("s"), stamp), 0);
    // The order matters. The first pass leaves "d" with the old stamp, so the second one also
    // shows that a plain copy does not keep the stamp of the file it replaces.
    for (bool carry : {true, false}) {
        TGvCopyFile copy(nullptr);
        copy.SetSourceFile(In("s"));
        copy.SetDestFile(In("d"));
        copy.SetCopyDateTime(carry);
        copy.Execute();
        EXPECT_EQ(FileAge(In("d")) == stamp, carry);
    }
}

TEST_F(Scratch, CopyingAFileOntoItselfKeepsItsContents) {
    Write(In("selbst.txt"), std::string(4000, 's'));
    TGvCopyFile copy(nullptr);
    copy.SetSourceFile(In("selbst.txt"));
    copy.SetDestFile(In("selbst.txt"));
    // Opening the destination for writing in place would empty the source before it was read. The
    // data goes into a new file first, so all 4000 bytes survive.
    EXPECT_EQ(copy.Execute(), TGvCopyOutcome::Copied);
    EXPECT_EQ(Read(In("selbst.txt")), std::string(4000, 's'));
}

// A destination that is a link is followed: the file it leads to is replaced whole
// (by a new file renamed over it) and the link stays a link.
TEST_F(Scratch, ADestinationLinkIsFollowedAndItsFileReplaced) {
    Write(In("wichtig.txt"), "old");
    fs::create_symlink(Sys(In("wichtig.txt")), Sys(In("link.txt")));
    Write(In("s"), "copied");
    TGvCopyFile copy(nullptr);
    copy.SetSourceFile(In("s"));
    copy.SetDestFile(In("link.txt"));
    EXPECT_EQ(copy.Execute(), TGvCopyOutcome::Copied);
    EXPECT_TRUE(fs::is_symlink(Sys(In("link.txt"))));
    EXPECT_EQ(Read(In("wichtig.txt")), "copied");
    // Reading through the link gives the new contents too, so it still leads to the same name.
    EXPECT_EQ(Read(In("link.txt")), "copied");
}

TEST_F(Scratch, AMissingSourceRaisesAndCopiesNothing) {
    TGvCopyFile copy(nullptr);
    copy.SetSourceFile(In("fehlt"));
    copy.SetDestFile(In("d"));
    int after = 0;
    copy.AfterCopy = [&](TObject*) { ++after; };
    // A source that cannot be opened raises instead of giving an outcome, and it does so before
    // AfterCopy or a destination file can come about.
    EXPECT_THROW(copy.Execute(), EFOpenError);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(FileExists(In("d")));
}

// --- Folder scan ---

// root: Prüfstand.txt, daten.dat, .versteckt.txt, Unterordner/ß.txt,
// Unterordner/tief/tiefer.txt, schleife -> root, draußen -> a folder beside root.
class ScanTree : public Scratch {
protected:
    void SetUp() override {
        Scratch::SetUp();
        // This folder lies beside root and not in it, so that a scan which follows the link would
        // leave the tree.
        outside = root + "-drau\xDF" "en";
        fs::remove_all(Sys(outside));
        fs::create_directories(Sys(outside));
        Write(outside + "/geheim.txt", "x");
        Write(In("Pr\xFC" "fstand.txt"), "x");
        Write(In("daten.dat"), "x");
        Write(In(".versteckt.txt"), "x");
        fs::create_directories(Sys(In("Unterordner/tief")));
        Write(In("Unterordner/\xDF.txt"), "x");
        Write(In("Unterordner/tief/tiefer.txt"), "x");
        // A link back to root: a scan that entered it would go round without end.
        fs::create_directory_symlink(Sys(root), Sys(In("schleife")));
        fs::create_directory_symlink(Sys(outside), Sys(In("drau\xDF" "en")));
    }
    void TearDown() override {
        // The base class removes only root, so the outer folder has to go here. Removing root then
        // deletes the links in it and not what they lead to.
        fs::remove_all(Sys(outside));
        Scratch::TearDown();
    }

    // Runs a scan of root; returns "folder-relative/name" of every entry located.
    std::set<std::string> Located(TGvDirScan& scan) {
        std::set<std::string> found;
        scan.SetPath(root);
        // The handler refers to the local set and is still installed after the return, so the same
        // scan must be given another OnLocate before it runs again.
        scan.OnLocate = [&](TObject* sender, const AnsiString& path, const TSearchRec& rec, bool&) {
            EXPECT_EQ(sender, &scan);
            // The path reported begins with root and ends with a separator; without the root part,
            // a file directly in it becomes "/daten.dat".
            const std::string folder(path.c_str() + root.Length());
            found.insert(folder + rec.Name.c_str());
        };
        scan.Execute();
        return found;
    }

    AnsiString outside;
};

// The attributes add special kinds of entries to the ordinary files and do not take ordinary files
// away: with fatDirectory alone "/daten.dat" is still found. The mask selects what is reported and
// not which folders are entered, so "*.txt" also reaches the files under Unterordner.
TEST_F(ScanTree, MaskAttributesAndRecursionChooseTheEntries) {
    struct Case {
        const char* what;
        const char* mask;
        TFileAttributes attributes;
        bool recursive;
        std::set<std::string> found;
    } cases[] = {
        {"default attributes, this folder", "*.*", {fatArchive, fatReadonly}, false,
         {"/Pr\xFC" "fstand.txt", "/daten.dat"}},
        {"text files, every folder", "*.txt", {fatArchive, fatReadonly}, true,
         {"/Pr\xFC" "fstand.txt", "/Unterordner/\xDF.txt", "/Unterordner/tief/tiefer.txt"}},
        {"hidden ones too", "*.txt", {fatArchive, fatHidden}, false, {"/Pr\xFC" "fstand.txt", "/.versteckt.txt"}},
        {"an empty mask is every name", "  ", {fatArchive}, false, {"/Pr\xFC" "fstand.txt", "/daten.dat"}},
        {"folders, links reported but not entered", "*", {fatDirectory}, true,
         {"/.", "/..", "/Unterordner", "/schleife", "/drau\xDF" "en", "/Pr\xFC" "fstand.txt", "/daten.dat",
          "/Unterordner/.", "/Unterordner/..", "/Unterordner/tief", "/Unterordner/\xDF.txt",
          "/Unterordner/tief/.", "/Unterordner/tief/..", "/Unterordner/tief/tiefer.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scanner for each case, so that no setting or handler is carried over from the one
        // before.
        TGvDirScan scan(nullptr);
        scan.SetMask(c.mask);
        scan.SetAttributes(c.attributes);
        scan.SetRecursive(c.recursive);
        int notified = 0;
        scan.OnNotify = [&](TObject*) { ++notified; };
        EXPECT_EQ(Located(scan), c.found);
        // OnNotify comes once at the end of the whole scan, not once per folder.
        EXPECT_EQ(notified, 1);
        EXPECT_FALSE(scan.Scanning());
    }
}

TEST_F(ScanTree, EntersEachRealFolderOnceAndNeverFollowsALinkOutOfTheTree) {
    TGvDirScan scan(nullptr);
    std::vector<std::string> entered;
    scan.SetPath(root);  // no trailing separator: the scan adds one
    scan.OnPathChange = [&](TObject*, const AnsiString& path) { entered.push_back(path.c_str() + root.Length()); };
    scan.Execute();
    // A folder is announced before those below it, each path with its trailing separator. Neither
    // schleife nor the folder beside root appears.
    EXPECT_EQ(entered, (std::vector<std::string>{"/", "/Unterordner/", "/Unterordner/tief/"}));
}

TEST_F(ScanTree, CancelInOnLocateEndsTheScanWithoutOnNotify) {
    TGvDirScan scan(nullptr);
    // This path already has its separator, unlike the one in the test above.
    scan.SetPath(root + "/");
    scan.SetMask("*.txt");
    int located = 0, notified = 0;
    scan.OnLocate = [&](TObject*, const AnsiString&, const TSearchRec&, bool& cancel) {
        ++located;
        cancel = true;
    };
    scan.OnNotify = [&](TObject*) { ++notified; };
    scan.Execute();
    // Without the cancel there would be three text files, one in root and two below it.
    EXPECT_EQ(located, 1);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(scan.Scanning());
    // The next scan starts afresh.
    scan.OnLocate = nullptr;
    scan.Execute();
    EXPECT_EQ(notified, 1);
}

TEST_F(ScanTree, AScannerDestroyedByItsOwnHandlerStopsAtOnce) {
    // A plain pointer, because the handler deletes the scanner; a smart pointer would delete it a
    // second time.
    auto* scan = new TGvDirScan(nullptr);
    scan->SetPath(root);
    int located = 0;
    scan->OnLocate = [&](TObject* sender, const AnsiString&, const TSearchRec&, bool&) {
        // The count comes before the delete: the handler is stored in the scanner, so what it
        // captured may be gone afterwards.
        ++located;
        delete static_cast<TGvDirScan*>(sender);
    };
    scan->Execute();  // returns (under the address sanitizer: without touching the freed scanner)
    EXPECT_EQ(located, 1);
}

TEST(GvDirScanAttributes, TheSearchWordSumsTheChosenBits) {
    TGvDirScan scan(nullptr);
    // The folder need not exist. Execute works out the search word before it finds nothing, and a
    // missing folder raises no error.
    scan.SetPath("/nonexistent-gv-folder");
    scan.Execute();
    EXPECT_EQ(scan.Attr(), faArchive + faReadOnly);
    scan.SetAttributes({fatArchive, fatReadonly, fatHidden, fatSystem, fatDirectory});
    scan.Execute();
    // The six attribute bits add up to 63. Without the volume bit of 8 that leaves 55 = 1 + 2 + 4
    // + 16 + 32, the five chosen ones.
    EXPECT_EQ(scan.Attr(), 63 - faVolumeID);
}

// --- Run-once ---

// The title of the test program whose process is pid.
AnsiString RunOnceTitle(long pid) {
    // The lock belongs to the title, so the process id in it keeps separate test runs apart. A
    // second process can still build the same title when it is told the first one's id.
    return AnsiString("gv-run-once-") + AnsiString(std::to_string(pid).c_str()) + " Pr\xFC" "fstand";
}

class RunOnce : public ::testing::Test {
protected:
    void SetUp() override {
        oldTitle = Application->Title();
        Application->SetTitle(RunOnceTitle(::getpid()));
    }
    void TearDown() override { Application->SetTitle(oldTitle); }

    // Loaded makes the check for an earlier copy, so the settings and handlers must be in place
    // before it; setUp runs in between for that reason. The caller owns the result, and destroying
    // it gives up the lock.
    static std::unique_ptr<TGvRunOnce> Start(std::function<void(TGvRunOnce&)> setUp = {}) {
        auto once = std::make_unique<TGvRunOnce>(nullptr);
        once->SetTerminate(false);  // the test program must go on
        if (setUp) setUp(*once);
        once->Loaded();
        return once;
    }

    AnsiString oldTitle;
};

TEST_F(RunOnce, TheFirstCopyRunsAndASecondOneIsRefusedUntilTheFirstEnds) {
    int exists = 0;
    auto first = Start([&](TGvRunOnce& o) { o.OnExists = [&](TObject*) { ++exists; }; });
    EXPECT_TRUE(first->Active());
    EXPECT_TRUE(first->FirstInstance());
    EXPECT_EQ(exists, 0);

    auto second = Start([&](TGvRunOnce& o) { o.OnExists = [&](TObject*) { ++exists; }; });
    // Active says that the check was made, not that it was won: the refused copy is active too,
    // and only FirstInstance tells them apart.
    EXPECT_TRUE(second->Active());
    EXPECT_FALSE(second->FirstInstance());
    EXPECT_EQ(exists, 1);

    // The first copy must be gone before the third one starts, as its lock is released by its
    // destructor.
    second.reset();
    first.reset();
    auto third = Start();
    EXPECT_TRUE(third->FirstInstance()) << "the lock went with the first copy";
}

// Settings restored later (a form storage loads the component again) do not run the
// check a second time: the first copy keeps its lock and is not told it exists.
TEST_F(RunOnce, LoadingItAgainKeepsTheFirstCopysLock) {
    int exists = 0;
    auto once = Start([&](TGvRunOnce& o) { o.OnExists = [&](TObject*) { ++exists; }; });
    ASSERT_TRUE(once->FirstInstance());
    once->BeginLoading();
    once->FinishLoading();
    EXPECT_TRUE(once->FirstInstance());
    EXPECT_EQ(exists, 0);
}

// A copy that ends as a crash ends (no destructor, no clean-up), in a process of its
// own: its exit code tells whether it was the first copy. `asUser`, when not 0, is
// the user it runs as.
int CopyThatDies(uid_t asUser = 0) {
    // The child takes the title over from the parent and does not build one from its own process
    // id, so it asks for the same lock as the tests that call this.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user is changed, the process no longer has the right to
        // change its group. Exit code 2 marks a switch that failed, apart from 0 for a first copy
        // and 1 for a refused one.
        if (asUser != 0 && (::setgid(asUser) != 0 || ::setuid(asUser) != 0)) ::_exit(2);
        auto* once = new TGvRunOnce(nullptr);  // never freed: the copy dies holding it
        once->SetTerminate(false);
        once->SetRestorePrevInst(false);
        once->Loaded();
        ::_exit(once->FirstInstance() ? 0 : 1);
    }
    int status = 0;
    // A child that a signal ended has no exit code, so -1 stands for it and matches none of the
    // expected values.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(RunOnce, ALockLeftByACopyThatDiedIsTakenOver) {
    ASSERT_EQ(CopyThatDies(), 0);
    // The file is still there after the copy's death, so what follows shows that a lock is judged
    // by its holder and not by the mere presence of its file.
    ASSERT_TRUE(fs::exists(TGvRunOnce::LockFileName(Application->Title())));
    auto once = Start();
    EXPECT_TRUE(once->FirstInstance());
}

// Without a runtime folder the locks lie in the temporary folder that all users
// share: a lock another user's copy left there when it died stops no other user,
// whose copies are kept apart only from each other.
TEST_F(RunOnce, WithoutARuntimeFolderADeadCopyOfAnotherUserStopsNobody) {
    // Only root may switch to another user in the child.
    if (::geteuid() != 0) GTEST_SKIP() << "needs a second user (run as root)";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The value is copied into a string because the pointer from getenv need not stay valid once
    // the variable is removed.
    const std::string keptRuntime = runtime != nullptr ? runtime : "";
    const char* temp = std::getenv("TMPDIR");
    const std::string keptTemp = temp != nullptr ? temp : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("TMPDIR");  // the system's /tmp, where every user may write
    const uid_t nobody = 65534;

    // The order of the four copies carries the test: root leaves a dead lock, the other user
    // starts in spite of it, leaves one too and starts again, and then root comes back.
    ASSERT_EQ(CopyThatDies(), 0) << "root's copy ran, and died holding its lock";
    EXPECT_EQ(CopyThatDies(nobody), 0) << "another user's copy is not stopped by it";
    EXPECT_EQ(CopyThatDies(nobody), 0) << "nor by its own copy that died";
    auto once = Start();
    EXPECT_TRUE(once->FirstInstance()) << "root's next copy takes its dead lock over";

    // The other user's lock file, left by its copy that died.
    std::string othersLock = TGvRunOnce::LockFileName(Application->Title());
    // With an error code the removal does not throw, so a file that is not there does no harm.
    std::error_code ignored;
    // The name was built for user 0, so "run-once-0-", 11 characters long, is exchanged for the
    // part with the other user's number. This has to come before the variables are restored,
    // because the folder depends on them.
    if (const auto at = othersLock.find("run-once-0-"); at != std::string::npos)
        fs::remove(othersLock.replace(at, 11, "run-once-" + std::to_string(nobody) + "-"), ignored);
    // An empty string here means that the variable was not set before, and then it stays unset.
    if (!keptRuntime.empty()) ::setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
    if (!keptTemp.empty()) ::setenv("TMPDIR", keptTemp.c_str(), 1);
}

// The second copy in a process of its own (this test program run again for the test
// below): it shows the message and tells its application to end.
TEST(RunOnceSecondProcess, ShowsTheMessageAndTerminates) {
    const char* firstPid = std::getenv("GV_RUN_ONCE_FIRST_PID");
    // In a normal run of the whole program the variable is missing and the test is skipped; only
    // the child process started below gets past this line.
    if (!firstPid) GTEST_SKIP() << "run by the test below";
    Application->SetTitle(RunOnceTitle(std::atol(firstPid)));
    int exists = 0;
    // The answer has to be queued before Loaded, which shows a modal message that nobody is there
    // to close.
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrOk));
    TGvRunOnce once(nullptr);
    once.SetShowMessage(true);
    once.SetMessageText("Das Programm l\xE4uft schon.");
    once.OnExists = [&](TObject*) { ++exists; };
    // SetTerminate is not called here, unlike in Start, so the default applies and the refused
    // copy ends its application.
    once.Loaded();
    EXPECT_EQ(exists, 1);
    EXPECT_FALSE(once.FirstInstance());
    // The list must not be empty before back() is used on it.
    ASSERT_FALSE(fw::ShownBoxes().empty());
    EXPECT_EQ(fw::ShownBoxes().back().Kind, fw::BoxKind::MessageDlg);
    EXPECT_EQ(fw::ShownBoxes().back().Text, "Das Programm l\xE4uft schon.");
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(RunOnce, ASecondProcessIsRefusedWithTheMessage) {
    // The first copy lives in this process and holds its lock until the test returns, so the child
    // surely finds it.
    auto first = Start();
    ASSERT_TRUE(first->FirstInstance());
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("GV_RUN_ONCE_FIRST_PID", QString::number(::getpid()));
    second.setProcessEnvironment(env);
    // Both output channels come as one text, so a failure in the child can be shown whole in the
    // messages below.
    second.setProcessChannelMode(QProcess::MergedChannels);
    // The filter names the test above; if that one is renamed, this text has to follow.
    second.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=RunOnceSecondProcess.ShowsTheMessageAndTerminates"});
    ASSERT_TRUE(second.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(second.readAll());
    EXPECT_EQ(second.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough: it would also be 0 if the child's test had been skipped
    // or if the filter matched nothing. Only a test that really ran and passed gives this line.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// --- Lock keys and the string list ---

TEST(GvKeyStatus, SettingTheKeysNotifiesOnlyOnAChange) {
    TGvKeyStatus keys(nullptr);
    int changes = 0;
    keys.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &keys);
        ++changes;
    };
    EXPECT_EQ(keys.Keys(), TGvKeyStateTypes{});
    keys.SetKeys(TGvKeyStateTypes{});
    EXPECT_EQ(changes, 0);
    // Two locks change in one call, and that makes one report.
    keys.SetKeys(TGvKeyStateTypes{ksNUM, ksSCROLL});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(keys.Keys(), (TGvKeyStateTypes{ksNUM, ksSCROLL}));
    // The same two keys in another order are the same set, so nothing is reported.
    keys.SetKeys(TGvKeyStateTypes{ksSCROLL, ksNUM});
    EXPECT_EQ(changes, 1);
    keys.SetKeys(TGvKeyStateTypes{});  // leave the keyboard as it was
}

TEST(GvKeyStatus, MonitoringRunsOnlyWhileAskedFor) {
    auto keys = std::make_unique<TGvKeyStatus>(nullptr);
    EXPECT_FALSE(keys->Monitoring());
    keys->SetMonitorEvents(true);
    EXPECT_TRUE(keys->Monitoring());
    keys->SetMonitorEvents(false);
    EXPECT_FALSE(keys->Monitoring());
    keys->SetMonitorEvents(true);
    // The component is destroyed with its monitoring still on, unlike after the
    // SetMonitorEvents(false) above.
    keys.reset();  // stops its timer with it
    // Lets events that are still waiting run now that the component is gone; one meant for its
    // timer would reach a destroyed object.
    QCoreApplication::processEvents();
}

// Needs an X display (the test command runs it on one): a lock switched behind the
// component's back is seen within a few of its 100 ms looks.
TEST(GvKeyStatus, OnTheXServerMonitoringSeesCapsLock) {
    if (!fw::LockKeysVisible()) GTEST_SKIP() << "no X display: the lock keys cannot be seen";
    const bool capsBefore = fw::LockKeyOn(fw::LockKey::Caps);
    TGvKeyStatus keys(nullptr);
    int changes = 0;
    keys.OnChange = [&](TObject*) { ++changes; };
    // A first look by hand takes in the locks as they are. The counter is then set back, so that
    // only the switch made below can count.
    keys.Timer();
    changes = 0;
    keys.SetMonitorEvents(true);
    // The lock is switched at the keyboard and not through the component, so only the monitoring
    // can notice it.
    ASSERT_TRUE(fw::SetLockKey(fw::LockKey::Caps, !capsBefore));
    QElapsedTimer waited;
    waited.start();
    // The loop ends at the first change and gives up after two seconds, so a missed change fails
    // the test instead of hanging it.
    while (changes == 0 && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(changes, 1);
    // 500 ms are five looks, enough for a slow start of the timer.
    EXPECT_LT(waited.elapsed(), 500);
    EXPECT_EQ(keys.Keys().Contains(ksCAPS), !capsBefore);
    // The monitoring stops before the lock is set back, so the clean-up is not observed as another
    // change.
    keys.SetMonitorEvents(false);
    keys.SetKeys(capsBefore ? TGvKeyStateTypes{ksCAPS} : TGvKeyStateTypes{});
    EXPECT_EQ(fw::LockKeyOn(fw::LockKey::Caps), capsBefore) << "setting Keys switches the lock";
}

// Needs an X display: Scroll Lock goes through the keyboard's indicator, and another
// component's look sees it as the program left it.
TEST(GvKeyStatus, OnTheXServerSettingTheKeysSwitchesScrollLock) {
    if (!fw::LockKeysVisible()) GTEST_SKIP() << "no X display: the lock keys cannot be seen";
    const bool scrollBefore = fw::LockKeyOn(fw::LockKey::Scroll);
    TGvKeyStatus keys(nullptr);
    keys.Timer();
    // The first round switches the lock over and the second one back, so both directions are
    // tested and the keyboard ends as it was found.
    for (const bool on : {!scrollBefore, scrollBefore}) {
        TGvKeyStateTypes wanted = keys.Keys();  // the other locks as they are
        if (on) wanted << ksSCROLL;
        else wanted >> ksSCROLL;
        keys.SetKeys(wanted);
        EXPECT_EQ(fw::LockKeyOn(fw::LockKey::Scroll), on);
        // A component made after the switch knows nothing of it, so what its look finds can only
        // come from the keyboard.
        TGvKeyStatus other(nullptr);
        other.Timer();
        EXPECT_EQ(other.Keys().Contains(ksSCROLL), on);
    }
}

TEST(GvStringList, PassesTheListsEventsAndSettingsOn) {
    TGvStringList list(nullptr);
    std::vector<std::string> events;
    list.OnChanging = [&](TObject* sender) {
        // The sender is the component itself and not the string list inside it, which is where the
        // event starts.
        EXPECT_EQ(sender, &list);
        events.push_back("changing");
    };
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        events.push_back("change");
    };
    list.Strings()->Add("Rolle");
    list.Strings()->Add("Bremse");
    // Checked before the sorting and SetStrings below, which may add events of their own. Each Add
    // gives one pair, with "changing" ahead of "change".
    EXPECT_EQ(events, (std::vector<std::string>{"changing", "change", "changing", "change"}));
    EXPECT_EQ(list.Count(), 2);
    list.SetSorted(true);
    EXPECT_TRUE(list.Sorted());
    // Sorting puts the strings already in the list in order too: "Bremse" was added second and now
    // comes first.
    EXPECT_EQ(list.Strings()->Strings(0), "Bremse");
    TStringList other;
    other.Add("Motor");
    list.SetStrings(&other);
    // SetStrings replaces the contents: the two earlier strings are gone and only "Motor" is left.
    EXPECT_EQ(list.Count(), 1);
}

}  // namespace
