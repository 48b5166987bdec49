// The file and folder routines on a scratch tree with Western European names,
// links and read-only files.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/Controls.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Streams.h"
#include "platform/kernel/WinTypes.h"
#include "platform/runtime/SysFiles.h"
#include "ScratchFolder.h"
#include "utilities/DateUtil.h"
#include "utilities/FileUtil.h"
#include "utilities/ProgressControl.h"

namespace fs = std::filesystem;

namespace {

// A progress control of another class: it keeps every position it was given.
class TRecordingGauge : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // These four accessors only store and return the values. They exist so that the property table
    // below can reach the bounds by name, and a test can read back the maximum a copy has set.
    int MaxValue() const { return max_; }
    void SetMaxValue(int v) { max_ = v; }
    int MinValue() const { return min_; }
    void SetMinValue(int v) { min_ = v; }
    // Returns the latest position, or 0 when none has been recorded, so a gauge that was never
    // moved and one that was put back to 0 read the same here. Tests that care about the
    // difference look at positions_.
    int Progress() const { return positions_.empty() ? 0 : positions_.back(); }
    void SetProgress(int v) { positions_.push_back(v); }
    std::vector<int> positions_;

private:
    int max_ = 0;
    int min_ = 0;
};

// The initializer runs before main, so the gauge is known by the time a test passes one to a copy.
// The value itself carries no information; the constant is there to run the lambda once.
const bool kGaugePublished = [] {
    fw::Publish<TRecordingGauge, TControl>("TRecordingGauge")
        .Integer("MaxValue", &TRecordingGauge::MaxValue, &TRecordingGauge::SetMaxValue)
        .Integer("MinValue", &TRecordingGauge::MinValue, &TRecordingGauge::SetMinValue)
        .Integer("Progress", &TRecordingGauge::Progress, &TRecordingGauge::SetProgress);
    // This must follow the publishing above, because GetClass looks the class up by the name it
    // was published under. The strings are the published property names, and a rename in one place
    // has to be made in both.
    RegisterProgressControl(GetClass("TRecordingGauge"), "MaxValue", "MinValue", "Progress");
    return true;
}();

class FileUtilTest : public ScratchFolderTest {};

// NormalDir adds a forward slash unless the name is empty or already ends in a separator or a
// colon: "C" becomes "C/" while "C:" stays. RemoveBackSlash takes off a closing separator of
// either kind, but leaves the roots "/", "\\" and "C:\\" alone, since without it they would name
// something else.
TEST(FileNames, FolderNamesAndValidity) {
    struct Case {
        const char* name;
        const char* normal;
        const char* removed;
    } cases[] = {
        {"", "", ""},
        {"C:", "C:", "C:"},
        {"C:\\", "C:\\", "C:\\"},
        {"/", "/", "/"},
        {"\\", "\\", "\\"},
        {"C", "C/", "C"},
        {"/tmp/w\xF6rk", "/tmp/w\xF6rk/", "/tmp/w\xF6rk"},
        {"/tmp/w\xF6rk/", "/tmp/w\xF6rk/", "/tmp/w\xF6rk"},
        {"data\\runs\\", "data\\runs\\", "data\\runs"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ux::NormalDir(c.name), c.normal) << c.name;
        EXPECT_EQ(ux::RemoveBackSlash(c.name), c.removed) << c.name;
    }
    // The wildcards count as invalid here, so a mask for DeleteFiles would not pass this check.
    // Separators and a drive's colon are accepted, as the good names below show: whole paths are
    // checked, not just last parts.
    for (const char* bad : {"", "a<b", "a>b", "a\"b", "run[1]", "a|b", "*.z8p", "run?.z8p", "a\tb"})
        EXPECT_FALSE(ux::ValidFileName(bad)) << bad;
    // The literal is split after \xFC because a hex escape takes in every hex digit that follows,
    // and the "f" of "fstand" is one. The same split appears in the UTF-8 names further down.
    for (const char* good : {"run1.z8p", "/tmp/pr\xFC" "fstand.ini", "C:\\data\\x.ini", "a b.txt"})
        EXPECT_TRUE(ux::ValidFileName(good)) << good;
}

TEST_F(FileUtilTest, QueriesAndNamesOfExistingFiles) {
    Write("Pr\xC3\xBC" "fstand/l\xC3\xA4uf.bin", std::string(1234, 'x'));
    const AnsiString file = Name("Pr\xC3\xBC" "fstand/l\xC3\xA4uf.bin");
    EXPECT_EQ(ux::GetFileSize(file), 1234);
    // A folder and a missing file both give -1, so the result alone does not tell a caller which
    // of the two it met.
    EXPECT_EQ(ux::GetFileSize(Name("Pr\xC3\xBC" "fstand")), -1);
    EXPECT_EQ(ux::GetFileSize(Name("none.bin")), -1);
    EXPECT_TRUE(ux::DirExists(Name("Pr\xC3\xBC" "fstand")));
    EXPECT_FALSE(ux::DirExists(file));
    EXPECT_TRUE(ux::HasAttr(file, faArchive));
    EXPECT_FALSE(ux::HasAttr(file, faReadOnly));
    // Taking away the write bits is what makes the file read-only to HasAttr; the archive
    // attribute stays reported beside it.
    chmod(Sys("Pr\xC3\xBC" "fstand/l\xC3\xA4uf.bin").c_str(), 0444);
    EXPECT_TRUE(ux::HasAttr(file, faReadOnly | faArchive));
    EXPECT_EQ(ux::FileDateTime(Name("none.bin")), NullDate);  // the one no-date value: 0
    // Dates count in days, so 2.0 / 86400 allows two seconds between writing the file and this
    // check.
    EXPECT_NEAR(ux::FileDateTime(file), Now(), 2.0 / 86400);
    // The file was created with the two UTF-8 bytes C3 A4, and its name comes back with the single
    // Western European byte E4: names are converted on their way from the disk to the program's
    // text.
    EXPECT_EQ(ux::ShortToLongFileName(file), "l\xE4uf.bin");
    EXPECT_EQ(ux::ShortToLongFileName(Name("none.bin")), "");
    EXPECT_EQ(ux::LongToShortPath(file), file);
    // A bare name with no such file behind it comes back unchanged, whereas ShortToLongFileName
    // above answers a missing file with an empty string.
    EXPECT_EQ(ux::ShortToLongPath("run.bin"), "run.bin");
    const AnsiString temp = ux::GetTempDir();
    ASSERT_FALSE(temp.IsEmpty());
    // AnsiString counts its characters from 1, so the index Length() is the last character. The
    // assertion before it matters, since an empty string has no such character.
    EXPECT_EQ(temp[temp.Length()], '/');
    EXPECT_EQ(ux::GetWindowsDir(), "/usr");
    EXPECT_EQ(ux::GetSystemDir(), "/usr/lib");
}

TEST_F(FileUtilTest, CopyReportsProgressBlockByBlockAndKeepsTheDate) {
    Write("src/l\xC3\xA4uf.bin", std::string(16384, 'a'));
    // Two days back, so that a copy stamped with the time of copying could not pass the date
    // comparison below.
    fs::last_write_time(Sys("src/l\xC3\xA4uf.bin"), fs::file_time_type::clock::now() - std::chrono::hours(48));
    // Writing this file makes the folder "into". The destination is then an existing folder, and
    // the copy has to take over the source's file name inside it.
    Write("into/.keep", "");
    TRecordingGauge gauge(nullptr);
    ux::CopyFile(Name("src/l\xC3\xA4uf.bin"), Name("into"), &gauge);
    EXPECT_EQ(Read("into/l\xC3\xA4uf.bin"), std::string(16384, 'a'));
    EXPECT_EQ(gauge.MaxValue(), 16384);
    // Two full blocks, one empty read, then back to 0.
    EXPECT_EQ(gauge.positions_, (std::vector<int>{0, 8192, 16384, 16384, 0}));
    EXPECT_EQ(FileAge(Name("into/l\xC3\xA4uf.bin")), FileAge(Name("src/l\xC3\xA4uf.bin")));

    // Missing folders of the destination are made.
    ux::CopyFile(Name("src/l\xC3\xA4uf.bin"), Name("deep/er/copy.bin"));
    EXPECT_EQ(Read("deep/er/copy.bin").size(), 16384u);
}

TEST_F(FileUtilTest, ACopyKeepsTheExactTimeAcrossTheAutumnClockChange) {
    // 02:30 happens twice in Berlin on 27 October 2024: first in summer time, then in winter time.
    const char* saved = std::getenv("TZ");
    // The value is copied at once because the pointer from getenv may no longer be valid after
    // setenv changes the same variable.
    const std::string oldZone = saved ? saved : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // 1729989000 is 00:30 UTC, which is 02:30 in Berlin with two hours' offset; 3600 seconds later
    // it is 01:30 UTC, again 02:30 with one hour's offset. A copy that went through local time
    // could not tell them apart. The odd second would be lost by a time format that counts in
    // steps of two seconds.
    struct Case {
        const char* what;
        time_t when;
    } cases[] = {{"02:30 summer time", 1729989000}, {"02:30 winter time", 1729992600}, {"an odd second", 1729992601}};
    for (const Case& c : cases) {
        Write("stamp.bin", "x");
        const struct timespec times[2] = {{c.when, 123456789}, {c.when, 123456789}};
        // The stamp has to be set after the write, which would otherwise put the current time on
        // the file. Both access and modification time get the same value, with a nanosecond part
        // that shows any rounding.
        ASSERT_EQ(utimensat(AT_FDCWD, Sys("stamp.bin").c_str(), times, 0), 0);
        ux::CopyFile(Name("stamp.bin"), Name("copy.bin"));
        struct stat st {};
        ASSERT_EQ(stat(Sys("copy.bin").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, c.when) << c.what;
        EXPECT_EQ(st.st_mtim.tv_nsec, 123456789) << c.what;
    }
    // The zone belongs to the whole process, so later tests would inherit Berlin time. A variable
    // that was not set before is removed instead of being left empty, and tzset makes the C
    // library read the change.
    if (saved) setenv("TZ", oldZone.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(FileUtilTest, UtilitiesThatMustNotReportSuccessFalsely) {
    // A file whose name the program's text cannot spell still fits "*.tmp".
    Write("runs/\xE6\x97\xA5\xE6\x9C\xAC.tmp", "");
    Write("runs/a.tmp", "");
    // A link to nothing counts as missing when a check follows it. The deletion therefore has to
    // work on the link itself, or "dangling.tmp" would stay behind.
    fs::create_symlink(Sys("runs/nowhere"), Sys("runs/dangling.tmp"));
    EXPECT_TRUE(ux::DeleteFiles(Name("runs/*.tmp")));
    // The text after << is evaluated only when the check fails. That is needed here, because an
    // empty folder has no first entry to name.
    EXPECT_TRUE(fs::is_empty(Sys("runs"))) << fs::begin(fs::directory_iterator(Sys("runs")))->path();

    // One value stands for "no date": the date routines' NullDate.
    EXPECT_EQ(ux::FileDateTime(Name("none.bin")), NullDate);
}

// Opening the destination for writing would cut the file to nothing before a byte of it had been
// read. The hard link is the hardest case: its path has nothing in common with the source's, so
// only the identity of the file shows that both are one.
TEST_F(FileUtilTest, CopyOntoItselfNeverEmptiesTheFile) {
    Write("run.bin", "bench data");
    fs::create_symlink(Sys("run.bin"), Sys("alias.bin"));
    fs::create_hard_link(Sys("run.bin"), Sys("hard.bin"));
    // The folder must exist, or the system could not resolve "sub/../run.bin" back to the source.
    fs::create_directory(Sys("sub"));
    for (const char* dest : {"run.bin", "alias.bin", "hard.bin", "sub/../run.bin", ""}) {
        EXPECT_THROW(ux::CopyFile(Name("run.bin"), Name(dest)), EFCreateError) << dest;
        EXPECT_EQ(Read("run.bin"), "bench data") << dest;
    }
}

TEST_F(FileUtilTest, CopyErrorsAndReadOnlyDestinations) {
    Write("run.bin", "new");
    Write("old.bin", "old");
    chmod(Sys("old.bin").c_str(), 0444);
    TRecordingGauge gauge(nullptr);
    EXPECT_THROW(ux::CopyFile(Name("none.bin"), Name("x.bin"), &gauge), EFOpenError);
    // Refused for every user, the super-user too.
    EXPECT_THROW(ux::CopyFile(Name("run.bin"), Name("old.bin"), &gauge), EFCreateError);
    EXPECT_EQ(gauge.Progress(), 0);
    EXPECT_EQ(Read("old.bin"), "old");
    // With true as the third argument the read-only destination that CopyFile has just refused is
    // replaced. The null gauge shows that progress is optional.
    ux::CopyFileEx(Name("run.bin"), Name("old.bin"), true, false, nullptr);
    EXPECT_EQ(Read("old.bin"), "new");
}

// A copy that fails part way (here: the file-size limit stops the write, as a full disk
// would) leaves the destination's old contents, owner and mode, and no new file beside it.
TEST_F(FileUtilTest, ACopyThatFailsLeavesTheOldDestinationWhole) {
    Write("big.bin", std::string(256 * 1024, 'n'));
    Write("old.bin", "the old report");
    chmod(Sys("old.bin").c_str(), 0640);
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. With the signal ignored, a write beyond the limit fails
    // with an error instead, which the copy can report.
    void (*savedSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. An ordinary process may raise that again up to the hard
    // limit, which the restoring call below depends on. At 64 KiB the 256 KiB source is stopped a
    // quarter of the way through.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(ux::CopyFile(Name("big.bin"), Name("old.bin")), Exception);
    // The limit covers every file the process writes, the test's own output included, so it is
    // lifted before the results are checked.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);
    EXPECT_EQ(Read("old.bin"), "the old report");
    struct stat st {};
    ASSERT_EQ(stat(Sys("old.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Sys(""))) ++entries;
    // The two entries are big.bin and old.bin; a third would be a partly written file that the
    // failed copy did not clean up.
    EXPECT_EQ(entries, 2) << "a new file was left beside the old one";
    // Without the limit the same copy replaces it, with the source's time.
    ux::CopyFile(Name("big.bin"), Name("old.bin"));
    EXPECT_EQ(Read("old.bin"), std::string(256 * 1024, 'n'));
    EXPECT_EQ(ux::FileDateTime(Name("old.bin")), ux::FileDateTime(Name("big.bin")));
}

// The tree gathers what makes recursive deletion hard: hidden and read-only entries, a name
// outside the program's character set, and links that lead out of the tree or nowhere. Links must
// be removed as links; following one would delete the files in "outside".
TEST_F(FileUtilTest, ClearDirStaysInsideTheFolder) {
    Write("outside/keep.txt", "mine");
    Write("outside/sub/keep2.txt", "mine too");
    Write("tree/Pr\xC3\xBC" "fung/l\xC3\xA4uf.bin", "x");
    Write("tree/.hidden", "h");
    Write("tree/ro.txt", "r");
    chmod(Sys("tree/ro.txt").c_str(), 0444);
    Write("tree/rodir/inner.txt", "i");
    // Removing an entry needs write permission on its folder, not on the entry. For an ordinary
    // user, inner.txt can go only after rodir has been made writable, while ro.txt can be removed
    // as it is.
    chmod(Sys("tree/rodir").c_str(), 0555);
    Write("tree/\xE6\x97\xA5\xE6\x9C\xAC.txt", "a name the program cannot spell");
    fs::create_directory_symlink(Sys("outside"), Sys("tree/link-to-outside"));
    fs::create_symlink(Sys("outside/keep.txt"), Sys("tree/Pr\xC3\xBC" "fung/link-to-file"));
    fs::create_symlink(Sys("nowhere"), Sys("tree/dangling"));

    // The flag says whether the folder itself goes too: false empties it and keeps it, true below
    // removes it as well.
    EXPECT_TRUE(ux::ClearDir(Name("tree"), false));
    EXPECT_TRUE(fs::is_directory(Sys("tree")));
    EXPECT_TRUE(fs::is_empty(Sys("tree")));
    EXPECT_EQ(Read("outside/keep.txt"), "mine");
    EXPECT_EQ(Read("outside/sub/keep2.txt"), "mine too");

    Write("tree2/a/b/c.txt", "c");
    fs::create_directory_symlink(Sys("outside"), Sys("tree2/a/out"));
    EXPECT_TRUE(ux::ClearDir(Name("tree2/"), true));
    EXPECT_FALSE(fs::exists(Sys("tree2")));
    EXPECT_EQ(Read("outside/keep.txt"), "mine");
    EXPECT_FALSE(ux::ClearDir(Name("tree2"), true));  // gone
}

TEST_F(FileUtilTest, DeleteFilesByMask) {
    Write("runs/a.tmp", "");
    Write("runs/b\xC3\xA4.tmp", "");
    Write("runs/.c.tmp", "");
    Write("runs/keep.z8p", "");
    // The folder's own name fits "*.tmp", yet it must survive with its contents: the mask picks
    // files only.
    Write("runs/dir.tmp/inner", "");
    // No match gives false, so the result means that something was deleted, not merely that no
    // error occurred.
    EXPECT_FALSE(ux::DeleteFiles(Name("runs/*.none")));
    EXPECT_TRUE(ux::DeleteFiles(Name("runs/*.tmp")));
    EXPECT_FALSE(fs::exists(Sys("runs/a.tmp")));
    EXPECT_FALSE(fs::exists(Sys("runs/b\xC3\xA4.tmp")));
    EXPECT_TRUE(fs::exists(Sys("runs/.c.tmp")));
    EXPECT_TRUE(fs::exists(Sys("runs/keep.z8p")));
    EXPECT_TRUE(fs::exists(Sys("runs/dir.tmp/inner")));
    const AnsiString masks[] = {Name("runs/*.z8p"), Name("runs/*.none"), Name("runs/.c*")};
    // The second argument is the index of the last mask, so 2 covers all three and -1 below stands
    // for an empty list, which succeeds. The first mask deletes keep.z8p, the second finds nothing
    // and ends the run with false.
    EXPECT_FALSE(ux::DeleteFilesEx(masks, 2));
    EXPECT_FALSE(fs::exists(Sys("runs/keep.z8p")));
    EXPECT_TRUE(fs::exists(Sys("runs/.c.tmp")));  // the search stopped at the mask that found nothing
    EXPECT_TRUE(ux::DeleteFilesEx(nullptr, -1));
}

TEST_F(FileUtilTest, MoveNeverReplacesAnExistingFile) {
    Write("a.bin", "a");
    Write("b.bin", "b");
    // The refused move raises no exception here. Both files keep their contents, and a caller has
    // to look at the files to learn that nothing moved.
    ux::MoveFile(Name("a.bin"), Name("b.bin"));
    EXPECT_EQ(Read("a.bin"), "a");
    EXPECT_EQ(Read("b.bin"), "b");
    ux::MoveFile(Name("a.bin"), Name("c\xC3\xA4.bin"));
    EXPECT_FALSE(fs::exists(Sys("a.bin")));
    EXPECT_EQ(Read("c\xC3\xA4.bin"), "a");
}

// Both streams belong to one process. Classic POSIX record locks are held per process and would
// not conflict here, so the locks must belong to the open file instead.
TEST_F(FileUtilTest, ByteRangeLocksConflictBetweenDescriptors) {
    Write("locked.bin", std::string(100, 'l'));
    TFileStream first(Name("locked.bin"), fmOpenReadWrite);
    TFileStream second(Name("locked.bin"), fmOpenReadWrite);
    EXPECT_EQ(ux::FileLock(first.Handle(), 10, 20), 0);
    // The first lock covers bytes 10 to 29 and this one asks for 25 to 34, so they overlap in 25
    // to 29. The next request starts at 30, just past the held range, and is granted.
    EXPECT_EQ(ux::FileLock(second.Handle(), 25, 10), static_cast<int>(ERROR_LOCK_VIOLATION));
    EXPECT_EQ(ux::FileLock(second.Handle(), 30, 10), 0);
    EXPECT_EQ(ux::FileUnlock(first.Handle(), 10, 20), 0);
    // Bytes 0 to 29 contain the whole range just released, so this succeeds only if the unlock
    // really took effect.
    EXPECT_EQ(ux::FileLock(second.Handle(), 0, 30), 0);
    // A bad handle is reported through the returned code, as a conflict is, and not by an
    // exception.
    EXPECT_NE(ux::FileLock(-1, 0, 1), 0);
}

// Shortcuts in a home of the test's own: the desktop's folders come from HOME,
// XDG_DATA_HOME and the user-dirs file of the scratch configuration folder.
class FileLinkTest : public ScratchFolderTest {
protected:
    // The base class comes first because root_ is used for the paths below. Old values are saved
    // before anything is changed, and only for variables that were set.
    void SetUp() override {
        ScratchFolderTest::SetUp();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
            if (const char* old = std::getenv(name)) saved_.emplace_back(name, old);
        home_ = root_ / "home";
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        // The folders of all users: the first absolute folder of each search list.
        setenv("XDG_DATA_DIRS", ("relative:" + (root_ / "system" / "share").string() + "/:/usr/share").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root_ / "system" / "xdg").c_str(), 1);
    }
    // The XDG variables are cleared before the saved values go back: one that was unset at the
    // start has no saved entry and would otherwise keep its scratch path.
    void TearDown() override {
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) unsetenv(name);
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
        ScratchFolderTest::TearDown();
    }
    // The stream truncates the file, so each call replaces the entries of the one before. An empty
    // string leaves a file with no entries, which makes the default folders apply.
    void UserDirs(const std::string& lines) const {
        fs::create_directories(root_ / "config");
        std::ofstream(root_ / "config" / "user-dirs.dirs") << lines;
    }
    fs::path home_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(FileLinkTest, ShortcutsAreLinkFilesInTheDesktopsFolders) {
    // Each case gives a folder number, the user-dirs lines in force and the place where the link
    // must appear. Case 0x00 without an entry lands in home/Desktop, while the entry
    // "$HOME/Schreibtisch" moves case 0x10 to home/Schreibtisch. With ownDataHome set, the data
    // folder is "data" below the root instead of home/.local/share.
    struct Case {
        const char* what;
        int folder;
        const char* userDirs;
        bool ownDataHome;
        const char* folderBelowRoot;
    };
    const Case cases[] = {
        {"desktop", 0x00, "", false, "home/Desktop"},
        {"desktop named by user-dirs", 0x10, "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", false,
         "home/Schreibtisch"},
        {"programs menu", 0x02, "", false, "home/.local/share/applications"},
        {"start menu under XDG_DATA_HOME", 0x0B, "", true, "data/applications"},
        {"documents without a user-dirs entry", 0x05, "", false, "home"},
        {"startup folder: what the desktop starts at login", 0x07, "", false, "config/autostart"},
        {"templates", 0x15, "", false, "home/Templates"},
        {"templates named by user-dirs", 0x15, "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n", false, "home/Vorlagen"},
        {"music", 0x0D, "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", false, "home/Musik"},
        {"videos", 0x0E, "", false, "home/Videos"},
        {"pictures", 0x27, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", false, "home/Bilder"},
        {"fonts", 0x14, "", false, "home/.local/share/fonts"},
        {"fonts under XDG_DATA_HOME", 0x14, "", true, "data/fonts"},
        {"application data", 0x1A, "", false, "home/.local/share"},
        {"application data kept on this computer", 0x1C, "", true, "data"},
        {"start menu of all users", 0x16, "", false, "system/share/applications"},
        {"programs menu of all users", 0x17, "", false, "system/share/applications"},
        {"startup folder of all users", 0x18, "", false, "system/xdg/autostart"},
        {"application data of all users", 0x23, "", false, "system/share"},
    };
    Write("run 1.z8p", "test file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDirs(c.userDirs);
        // Set or cleared on every pass, so that no case inherits the data folder of the one
        // before.
        if (c.ownDataHome) setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        // The backslash is an ordinary character in a file name here. It makes no subfolder: the
        // result is one file whose name contains it.
        ux::CreateFileLink(Name("run 1.z8p"), "Pr\xFC" "fstand\\Lauf 1", c.folder);
        const fs::path link = root_ / c.folderBelowRoot / "Pr\xC3\xBC" "fstand\\Lauf 1.desktop";
        // The two fields are escaped differently. Name keeps its UTF-8 letters and doubles the
        // backslash, while the URL writes each byte outside the plain set as percent and two hex
        // digits: the space becomes %20 and the two bytes of the umlaut in the folder's name
        // become %C3%B6.
        EXPECT_EQ(ReadFile(link), "[Desktop Entry]\nType=Link\nName=Pr\xC3\xBC" "fstand\\\\Lauf 1\nURL=file://" +
                                      root_.string() + "/w%C3%B6rk/run%201.z8p\n");
        // A second shortcut of that name replaces the first; deleting it leaves nothing.
        ux::CreateFileLink(Name("other.z8p"), "Pr\xFC" "fstand\\Lauf 1", c.folder);
        // other.z8p was never written, so a link can be made to a target that does not exist.
        EXPECT_NE(ReadFile(link).find("/w%C3%B6rk/other.z8p\n"), std::string::npos);
        ux::DeleteFileLink("Pr\xFC" "fstand\\Lauf 1", c.folder);
        EXPECT_FALSE(fs::exists(link));
        // rfind with position 0 tests only the start of the name. It would find a leftover that
        // begins like the link but ends differently, which the exists check above cannot see.
        for (const auto& entry : fs::directory_iterator(link.parent_path()))
            EXPECT_NE(entry.path().filename().string().rfind("Pr\xC3\xBC", 0), 0u) << "left: " << entry.path();
        ux::DeleteFileLink("Pr\xFC" "fstand\\Lauf 1", c.folder);  // nothing to delete: no error
    }
}

// A link's name may fill the folder's limit on a name: the new file written beside it
// before it takes the link's place has a short name.
TEST_F(FileLinkTest, AShortcutWhoseNameFillsTheLimitIsMade) {
    UserDirs("");
    Write("run 1.z8p", "test file");
    // ".desktop" has 8 characters, so 247 letters bring the full name to 255. A temporary name
    // formed by adding to it would be too long for the folder.
    const std::string name(255 - std::string(".desktop").size(), 'r');
    ux::CreateFileLink(Name("run 1.z8p"), name.c_str(), 0x00);
    const fs::path link = home_ / "Desktop" / (name + ".desktop");
    EXPECT_NE(ReadFile(link).find("/w%C3%B6rk/run%201.z8p\n"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(link.parent_path()), fs::directory_iterator()), 1) << "nothing left";
}

// The super-user replacing a user's shortcut leaves it that user's, with its mode.
TEST_F(FileLinkTest, AReplacedShortcutStaysItsOwners) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another user";
    UserDirs("");
    Write("run 1.z8p", "test file");
    ux::CreateFileLink(Name("run 1.z8p"), "Bench run", 0x00);
    const fs::path link = home_ / "Desktop" / "Bench run.desktop";
    // The user and group numbers differ from each other, so a mix-up of the two would show as
    // well.
    ASSERT_EQ(::chown(link.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(link.c_str(), 0755), 0);
    ux::CreateFileLink(Name("run 1.z8p"), "Bench run", 0x00);
    struct stat st {};
    ASSERT_EQ(::stat(link.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    // The mask 07777 includes the set-id and sticky bits, so a replacement that gained one of them
    // would fail too.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(FileLinkTest, ShortcutsThatCannotBeMadeAreRefusedWithTheirName) {
    // SetUp only points HOME at this folder and does not create it, so it has to be made before a
    // file can be put into it.
    fs::create_directories(home_);
    std::ofstream(home_ / "Desktop") << "a file where the desktop's folder would be";
    struct Case {
        const char* what;
        const char* name;
        int folder;
        const char* says;
    };
    // The first two cases use a folder that works, so only the name can be at fault. The message
    // gives folder numbers in decimal, which is why 0x19 is expected as 25.
    for (const Case& c : {Case{"name with a slash", "Bench/run", 0x02, "no file name"},
                          Case{"empty name", "", 0x02, "no file name"},
                          Case{"folder with no place here: favourites", "Bench run", 0x06, "shell folder 6"},
                          Case{"desktop of all users", "Bench run", 0x19, "shell folder 25"},
                          Case{"desktop folder taken by a file", "Bench run", 0x00, "Desktop"}}) {
        SCOPED_TRACE(c.what);
        // The exception is caught by hand because its message is checked too; EXPECT_THROW would
        // look only at the type.
        try {
            ux::CreateFileLink("/tmp/run.z8p", c.name, c.folder);
            ADD_FAILURE() << "no error";
        } catch (const EOSError& e) {
            // Pos counts from 1 and gives 0 when the text is absent. The name is looked for in its
            // quotes, so that even the empty name must appear, as a pair of quotes.
            EXPECT_NE(e.Message.Pos(AnsiString("\"") + c.name + "\""), 0) << e.Message.c_str();
            EXPECT_NE(e.Message.Pos(c.says), 0) << e.Message.c_str();
        }
        // Deleting a link that could not be made must pass quietly. The call stands outside the
        // try block, so an exception from it would fail the test.
        ux::DeleteFileLink(c.name, c.folder);
    }
}

}  // namespace
