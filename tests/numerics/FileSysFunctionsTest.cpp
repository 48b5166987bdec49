// The suite's file functions on a scratch tree with non-ASCII names, symbolic
// links and read-only files, and the name helpers by tables.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Component.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SystemText.h"
#include "numerics/FileSysFunctions.h"

namespace fs = std::filesystem;

namespace {

// Runs the file functions on a real scratch folder made anew for each test, and checks the outcome
// through std::filesystem and plain streams rather than through the functions under test. The
// fixture keeps two names of that folder: root_ in the program's one-byte text, which the tested
// functions take, and rootSys_ as the system's path. At and SysAt give both forms of the same
// relative name, and Write and Read go through SysAt. The tests after the fixture's own cover
// names, passwords, drives and the environment, mostly without touching files.
const AnsiString Work("w\xF6rk");  // "wörk" in the program's text

class FileSysFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep apart the folders of tests that run at the same
        // time.
        rootSys_ = fs::path(::testing::TempDir()) / ("zelfs-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended early may have left a folder of this name, and the tests count on
        // starting from an empty one.
        fs::remove_all(rootSys_);
        fs::create_directories(rootSys_);
        root_ = fw::ProgramText(rootSys_.string(), "scratch");
    }
    void TearDown() override {
        std::error_code ec;
        // Some tests take write permission away, and entries cannot be removed from a folder
        // without it, so the owner's rights come back first. The nofollow option keeps the change
        // off a link's target.
        for (auto it = fs::recursive_directory_iterator(rootSys_, ec); it != fs::recursive_directory_iterator(); ++it)
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
        fs::remove_all(rootSys_, ec);
    }
    // The program's name of a path below the scratch folder.
    AnsiString At(const AnsiString& rel) const { return root_ + "/" + rel; }
    fs::path SysAt(const AnsiString& rel) const { return fw::SystemFileName(At(rel)); }
    // Creates missing parent folders and replaces the contents of an existing file.
    void Write(const AnsiString& rel, const std::string& bytes) const {
        fs::create_directories(SysAt(rel).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a tested function opens it.
        std::ofstream(SysAt(rel), std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, so only a non-empty expected text proves that the
    // file exists.
    std::string Read(const AnsiString& rel) const {
        std::ifstream in(SysAt(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path rootSys_;
    AnsiString root_;
};

std::string Bytes(std::size_t n) {
    std::string s(n, '\0');
    // Byte i is (7 * i + 3) mod 256, so the data starts 3, 10, 17 and takes every byte value
    // before repeating after 256 bytes.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 3);
    return s;
}

TEST_F(FileSysFunctions, CopyReportsProgressPerBlockAndKeepsTheDate) {
    Write(Work + "/a.bin", Bytes(20000));
    // The source is made 50 hours old, so a copy that merely got the current time would fail the
    // FileAge comparison.
    fs::last_write_time(SysAt(Work + "/a.bin"), fs::file_time_type::clock::now() - std::chrono::hours(50));
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    const int r = FileCopyFeedBk(At(Work + "/a.bin"), At("b.bin"), false,
                                 [&](std::int64_t c, std::int64_t t) { calls.emplace_back(c, t); });
    EXPECT_EQ(r, fcOk);
    // Two reports of 0 come before the data, then one follows each block of 8192 bytes; the last
    // block holds the remaining 20000 - 16384 = 3616.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {0, 20000}, {0, 20000}, {8192, 20000}, {16384, 20000}, {20000, 20000}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Read("b.bin"), Bytes(20000));
    EXPECT_EQ(FileAge(At("b.bin")), FileAge(At(Work + "/a.bin")));

    fs::create_directories(SysAt("into"));
    EXPECT_EQ(FileCopyFeedBk(At(Work + "/a.bin"), At("into"), false), fcOk) << "onto a folder: into it";
    EXPECT_EQ(Read("into/a.bin"), Bytes(20000));
    // A missing source is thrown, not returned as one of the fc codes.
    EXPECT_THROW(FileCopyFeedBk(At("missing"), At("c.bin"), false), EInOutError);
}

TEST_F(FileSysFunctions, CopyOntoItselfLeavesTheFileWhole) {
    Write("same.txt", "contents that must survive");
    // The link gives the same file a second name, so comparing names is not enough to recognise
    // it.
    fs::create_symlink(SysAt("same.txt"), SysAt("link.txt"));
    EXPECT_EQ(FileCopyFeedBk(At("same.txt"), At("same.txt"), false), fcSameFile);
    EXPECT_EQ(FileCopyFeedBk(At("same.txt"), At("link.txt"), false), fcSameFile);
    EXPECT_EQ(FileCopyFeedBk(At("same.txt"), root_, false), fcSameFile) << "onto its own folder";
    // Opening the target for writing before the check would have emptied the source.
    EXPECT_EQ(Read("same.txt"), "contents that must survive");
}

TEST_F(FileSysFunctions, AbortedCopyKeepsTheOldTargetAndLeavesNoPartialFile) {
    Write("big.bin", Bytes(100000));
    Write("old.bin", "old target");
    auto abortAfterFirstBlock = [](std::int64_t copied, std::int64_t) {
        // The reports of 0 are let through, so the abort comes when part of the data has already
        // been copied.
        if (copied > 0) AbortAnyFileCopying();
    };
    EXPECT_EQ(FileCopyFeedBk(At("big.bin"), At("old.bin"), false, abortAfterFirstBlock), fcAborted);
    EXPECT_EQ(Read("old.bin"), "old target");
    EXPECT_EQ(FileCopyFeedBk(At("big.bin"), At("new.bin"), false, abortAfterFirstBlock), fcAborted);
    EXPECT_FALSE(fs::exists(SysAt("new.bin")));
    // The two entries are big.bin and old.bin; a temporary file left by either aborted copy would
    // be a third.
    EXPECT_EQ(std::distance(fs::directory_iterator(rootSys_), fs::directory_iterator()), 2) << "no scratch left";
    EXPECT_EQ(FileCopyFeedBk(At("big.bin"), At("new.bin"), false), fcOk) << "the next copy clears the flag";
}

TEST_F(FileSysFunctions, TreeCopySkipsLinkedFoldersAndItsOwnTarget) {
    Write(Work + "/one.txt", "1");
    Write(Work + "/sub/t\xE4st.txt", "2");
    fs::create_directory_symlink(rootSys_, SysAt(Work + "/sub/up"));  // a loop back up
    std::vector<std::string> begun;
    // The target lies inside the source, so a walk that entered it would copy its own output
    // again.
    const int failures = CopyFileTree(At(Work), At(Work + "/copy"), false,
                                      [&](std::int64_t, std::int64_t, const AnsiString& name, int count) {
                                          begun.push_back(std::to_string(count) + " " + name.str());
                                      });
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Read(Work + "/copy/one.txt"), "1");
    EXPECT_EQ(Read(Work + "/copy/sub/t\xE4st.txt"), "2");
    // The linked folder is left out altogether: neither its contents nor the link itself reaches
    // the copy.
    EXPECT_FALSE(fs::exists(SysAt(Work + "/copy/sub/up")));
    EXPECT_FALSE(fs::exists(SysAt(Work + "/copy/copy")));
    EXPECT_FALSE(begun.empty());

    EXPECT_EQ(CopyFileTree(At(Work), At("W\xD6RK"), false), 0);
    // The trailing slash makes the two names differ as text although they mean one folder, which
    // counts as no failure.
    EXPECT_EQ(CopyFileTree(At(Work), At(Work) + "/", false), 0) << "the same folder";
}

// A component of the kind the unit's event types are for: it copies a folder and
// tells its user each file begun (a message) and the share of the file done (a number).
class TFolderCopier : public TComponent {
public:
    using TComponent::TComponent;
    int Run(const AnsiString& Source, const AnsiString& Dest) {
        return CopyFileTree(Source, Dest, false,
                            [this](std::int64_t copied, std::int64_t total, const AnsiString& name, int) {
                                // The copy reports several times for one file, so the name is
                                // compared with the last one to raise the event once per file. An
                                // event without a handler is skipped.
                                if (name != lastName_ && OnFileBegun) OnFileBegun(this, name);
                                lastName_ = name;
                                // An empty file has a total of 0 and gives no number, which avoids
                                // dividing by zero.
                                if (OnProgress && total > 0) OnProgress(this, static_cast<double>(copied) / total);
                            });
    }
    TStringFeedback OnFileBegun;
    TNumericFeedback OnProgress;

private:
    AnsiString lastName_;
};

TEST_F(FileSysFunctions, AComponentReportsThroughTheUnitsMessageAndNumberEvents) {
    Write(Work + "/a.bin", Bytes(20000));
    TFolderCopier copier(nullptr);
    std::vector<std::string> begun;
    std::vector<double> shares;
    copier.OnFileBegun = [&](TObject* sender, const AnsiString& msg) {
        EXPECT_EQ(sender, &copier);
        begun.push_back(msg.str());
    };
    copier.OnProgress = [&](TObject* sender, double num) {
        EXPECT_EQ(sender, &copier);
        shares.push_back(num);
    };
    EXPECT_EQ(copier.Run(At(Work), At("copy")), 0);
    // Fatal, because the next line reads begun[0].
    ASSERT_EQ(begun.size(), 1u);
    // The name passed on is that of the target file, not of the source.
    EXPECT_NE(begun[0].find("copy/a.bin"), std::string::npos) << begun[0];
    ASSERT_FALSE(shares.empty());
    EXPECT_DOUBLE_EQ(shares.front(), 0.0);
    EXPECT_DOUBLE_EQ(shares.back(), 1.0);
    // Equal neighbours count as sorted, so the repeated 0 at the start is allowed.
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
}

TEST_F(FileSysFunctions, DeletingATreeNeverFollowsLinksOut) {
    Write("outside/keep.txt", "keep");
    Write(Work + "/a.txt", "a");
    Write(Work + "/sub/b.txt", "b");
    fs::create_directory_symlink(SysAt("outside"), SysAt(Work + "/sub/dirlink"));
    fs::create_symlink(SysAt("outside/keep.txt"), SysAt(Work + "/filelink"));
    fs::create_symlink(SysAt("nowhere"), SysAt(Work + "/dangling"));
    // An empty result means that everything was deleted; otherwise the result names the entry that
    // stopped the work.
    EXPECT_EQ(DelDirTree(At(Work)).str(), "");
    // symlink_status looks at the name itself. A plain exists would follow a link and report a
    // dangling one as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(SysAt(Work))));
    EXPECT_EQ(Read("outside/keep.txt"), "keep");
}

TEST_F(FileSysFunctions, DeletingALinkedFolderRemovesOnlyTheLink) {
    Write("target/keep.txt", "keep");
    fs::create_directory_symlink(SysAt("target"), SysAt(Work));
    // With a trailing slash the system resolves the link to the folder behind it, so the slash
    // must go before the link can be recognised and removed.
    EXPECT_EQ(DelDirTree(At(Work) + "/").str(), "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(SysAt(Work))));
    EXPECT_EQ(Read("target/keep.txt"), "keep");
}

TEST_F(FileSysFunctions, FindingAndRenamingThroughTheTree) {
    Write(Work + "/a/READ.ME", "x");
    Write(Work + "/b/c/T\xC4ST.Txt", "y");
    Write("outside/T\xC4ST.TXT", "z");
    fs::create_directory_symlink(SysAt("outside"), SysAt(Work + "/a/link"));
    // The search goes down two levels, ignores case even for the accented letter, and returns the
    // name as spelled on disk. The file behind the link would have given another path.
    EXPECT_EQ(FileDetect(At(Work + "/t\xE4st.txt")).str(), At(Work + "/b/c/T\xC4ST.Txt").str());
    EXPECT_EQ(FileDetect(At(Work + "/none.txt")).str(), "");

    // Passing false gives lower case, and the mask is applied in the subfolders too.
    SetAllFilenameCase(At(Work + "/*.*"), false);
    EXPECT_TRUE(fs::exists(SysAt(Work + "/a/read.me")));
    EXPECT_TRUE(fs::exists(SysAt(Work + "/b/c/t\xE4st.txt")));
    EXPECT_TRUE(fs::exists(SysAt("outside/T\xC4ST.TXT"))) << "a linked folder is not entered";
    // Lower-casing this name would give that of the file renamed above, which still holds "y".
    Write(Work + "/b/c/T\xC4ST.TXT", "clash");
    EXPECT_THROW(SetAllFilenameCase(At(Work + "/b/c/*.txt"), false), EInOutError);
    EXPECT_EQ(Read(Work + "/b/c/t\xE4st.txt"), "y") << "an existing name is never replaced";
    // The folder x does not exist, so the ".." has to be resolved in the text before the current
    // folder is put in front.
    EXPECT_EQ(DOSToWinPath("x/../y.txt").str(), (GetCurrentDir() + "/y.txt").str());
}

TEST_F(FileSysFunctions, DeletingATreeStopsAtAReadOnlyFile) {
    Write(Work + "/sub/locked.txt", "x");
    Write(Work + "/sub/free.txt", "y");
    // On POSIX systems deleting depends on the folder's permission, not the file's, so the
    // function has to check for read-only files itself.
    fs::permissions(SysAt(Work + "/sub/locked.txt"), fs::perms::owner_read);
    // The result names the file that stopped the deletion. Whether free.txt is already gone
    // depends on the order of the walk, so it is not checked.
    EXPECT_EQ(DelDirTree(At(Work)).str(), At(Work + "/sub/locked.txt").str());
    EXPECT_TRUE(fs::exists(SysAt(Work + "/sub/locked.txt")));
    EXPECT_TRUE(fs::is_directory(SysAt(Work + "/sub")));
    EXPECT_EQ(DelDirTree("").str(), "");
}

TEST_F(FileSysFunctions, DeleteByMaskRemovesLinksNotTheirTargets) {
    Write("outside/t.tmp", "t");
    Write(Work + "/a.tmp", "a");
    Write(Work + "/b.TMP", "b");
    Write(Work + "/.hidden.tmp", "h");
    Write(Work + "/c.txt", "c");
    fs::create_symlink(SysAt("outside/t.tmp"), SysAt(Work + "/l.tmp"));
    // The three are a.tmp, b.TMP, as case is ignored, and the link l.tmp. The hidden file matches
    // the mask's ending but is left alone.
    EXPECT_EQ(DeleteFiles(At(Work + "/*.tmp")), 3);
    EXPECT_TRUE(fs::exists(SysAt(Work + "/.hidden.tmp")));
    EXPECT_TRUE(fs::exists(SysAt(Work + "/c.txt")));
    EXPECT_EQ(Read("outside/t.tmp"), "t");
}

TEST_F(FileSysFunctions, QueriesOfFilesAndFolders) {
    Write(Work + "/f.dat", std::string(1234, 'x'));
    EXPECT_EQ(GetFileSize(At(Work + "/f.dat")), 1234);
    EXPECT_EQ(GetFileSize(At(Work + "/none")), -1);
    EXPECT_TRUE(DirExists(At(Work)));
    EXPECT_FALSE(DirExists(At(Work + "/f.dat")));
    EXPECT_FALSE(DirExists(""));
    EXPECT_FALSE(DirEmpty(At(Work)));
    fs::create_directories(SysAt("empty"));
    EXPECT_TRUE(DirEmpty(At("empty")));
    // A folder that does not exist counts as empty, and further down as read-only.
    EXPECT_TRUE(DirEmpty(At("none")));
    fs::create_symlink(SysAt("nowhere"), SysAt("empty/dangling"));
    EXPECT_FALSE(DirEmpty(At("empty"))) << "a dangling link is an entry";
    EXPECT_FALSE(DirIsReadOnly(At(Work)));
    // The query must not leave a file of this name behind in the folder it examined.
    EXPECT_FALSE(fs::exists(SysAt(Work + "/$%$LO%$.$$$")));
    // The superuser may write regardless of the permission bits, so this part holds only for other
    // users.
    if (::geteuid() != 0) {
        fs::permissions(SysAt("empty"), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(DirIsReadOnly(At("empty")));
    }
    EXPECT_TRUE(DirIsReadOnly(At("none")));

    TStringList files;
    Write(Work + "/sub/g.dat", "g");
    Write(Work + "/sub/h.txt", "h");
    // A scan that followed this link would return to the scratch root and meet the same files
    // again under longer names.
    fs::create_directory_symlink(rootSys_, SysAt(Work + "/sub/loop"));
    ScanFilesToStrList(At(Work + "/*.dat"), true, &files);
    // A set, because the test does not rely on the order in which the files are found.
    std::set<std::string> found;
    for (int i = 0; i < files.Count(); ++i) found.insert(files.Strings(i).str());
    EXPECT_EQ(found, (std::set<std::string>{At(Work + "/f.dat").str(), At(Work + "/sub/g.dat").str()}));
}

TEST_F(FileSysFunctions, TextFilesAppendCountAndSearch) {
    fs::create_directories(SysAt(Work));
    const AnsiString file = At(Work + "/log.txt");
    AppendToTextFile(file, "0123456789ab");
    AppendToTextFile(file, "second");
    TStringList more;
    more.Add("third");
    more.Add("fourth");
    AppendToTextFile(file, &more);
    // Each appended text gets its own CR LF, the last included, and the first call creates the
    // file.
    EXPECT_EQ(Read(Work + "/log.txt"), "0123456789ab\r\nsecond\r\nthird\r\nfourth\r\n");
    EXPECT_EQ(CountLinesInTextFile(file), 4);
    EXPECT_TRUE(DetectStringInFile(file, "9ab", false, 10)) << "starts at character 10";
    EXPECT_FALSE(DetectStringInFile(file, "ab", false, 10)) << "starts at character 11";
    EXPECT_TRUE(DetectStringInFile(file, "SEC", true, 13)) << "12 + 1 characters, line ends not counted";
    // The limit of 100 reaches well past the word, so only the difference in case can make this
    // fail.
    EXPECT_FALSE(DetectStringInFile(file, "SEC", false, 100));
    EXPECT_THROW(CountLinesInTextFile(At("none.txt")), EInOutError);
    EXPECT_THROW(DetectStringInFile(At("none.txt"), "x", false, 10), EInOutError);

    // On an open file: counted from its start, and left at its start.
    const std::pair<const char*, int> counts[] = {{"one\r\ntwo\r\nthree", 3}, {"one\n\n", 2}, {"", 0}};
    for (const auto& [text, lines] : counts) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        // Writing leaves the position at the end of the text, so a count that did not go back to
        // the start would give 0.
        std::fputs(text, f);
        EXPECT_EQ(CountLinesInTextFile(f), lines) << text;
        EXPECT_EQ(std::ftell(f), 0);
        std::fclose(f);
    }
    std::FILE* folder = std::fopen("/", "r");  // opens, but cannot be read
    ASSERT_NE(folder, nullptr);
    // A read error must not pass for the end of the file, which would give a count of 0 lines.
    EXPECT_THROW(CountLinesInTextFile(folder), EInOutError);
    std::fclose(folder);
}

struct NameCase {
    const char* what;
    AnsiString got;
    const char* expected;
};

TEST(FileSysNames, PathAndNameHelpers) {
    // The extension begins at the first dot of the file name, so "a.b.c" becomes "a", while a dot
    // in a folder name, as in "/x.y/a.b", is left alone.
    const NameCase cases[] = {
        {"strip extension", StripExtension("c:\\x\\a.b.c"), "c:\\x\\a"},
        {"strip extension /", StripExtension("/x.y/a.b"), "/x.y/a"},
        {"default ext", EnsureDefaultFileExt("c:\\x\\a", "txt"), "c:\\x\\a.txt"},
        {"default .ext", EnsureDefaultFileExt("c:\\x\\a", ".txt"), "c:\\x\\a.txt"},
        {"ext kept", EnsureDefaultFileExt("c:\\x\\a.dat", "txt"), "c:\\x\\a.dat"},
        {"no ext given", EnsureDefaultFileExt("a", ""), "a"},
        {"strip path", StripPath("c:\\x\\a.txt"), "a.txt"},
        {"strip path drive", StripPath("c:a.txt"), "a.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got.str(), c.expected) << c.what;
    // Drives count from 0, so C is 2. A digit is itself a drive number counted from 1, so "1:"
    // gives 0, and -1 means that no drive is named.
    EXPECT_EQ(ExtractDrive("c:\\data"), 2);
    EXPECT_EQ(ExtractDrive("data\\c"), -1);
    EXPECT_EQ(ExtractDrive("1:"), 0);
    EXPECT_EQ(ExtractDrive(""), -1);
    EXPECT_TRUE(IsRootDir(" c:\\ "));
    EXPECT_TRUE(IsRootDir("/"));
    EXPECT_FALSE(IsRootDir("c:\\x"));
    EXPECT_TRUE(IsDOS83Path("c:\\abc.txt"));
    EXPECT_TRUE(IsDOS83Path(""));
    EXPECT_FALSE(IsDOS83Path("c:\\abcdefghi.txt"));
    EXPECT_FALSE(IsDOS83Path("c:\\a b.txt"));
    // Eight characters are the most a name may have, in folders as well as files; the nine of
    // "abcdefghi" above are too many.
    EXPECT_TRUE(IsDOS83Path("c:\\12345678\\x.txt"));
}

TEST(FileSysNames, PasswordsArePronounceable) {
    // Each pair is the length asked for and the length given: requests are held to 4 to 14, so 3
    // gives 4 and 20 gives 14.
    for (const auto& [len, expected] : {std::pair{3, 4}, {20, 14}, {9, 9}, {4, 4}, {14, 14}}) {
        for (int round = 0; round < 20; ++round) {
            const std::string p = InventPassword(len).str();
            ASSERT_EQ(static_cast<int>(p.size()), expected) << len;
            // From nine characters on the two digits stand at index 6; in shorter passwords they
            // are the last two characters.
            const std::size_t digitsAt = p.size() >= 9 ? 6 : p.size() - 2;
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(p[digitsAt])) &&
                        std::isdigit(static_cast<unsigned char>(p[digitsAt + 1])))
                << p;
            std::string letters = p;
            letters.erase(digitsAt, 2);
            const std::string vowels = "aeiouy";
            for (std::size_t i = 0; i < letters.size(); ++i) {
                // Counted from the end, odd places are vowels, so the letters end in one. A
                // password of 4 has two letters, consonant then vowel; one of 9 has seven and
                // starts with a vowel.
                const bool vowelPlace = (letters.size() - i) % 2 == 1;
                EXPECT_EQ(vowels.find(letters[i]) != std::string::npos, vowelPlace) << p;
            }
        }
    }
}

TEST(FileSysNames, DrivesAreTheRootFileSystemAsCAndNothingElse) {
    struct Case {
        unsigned char drive;
        int type;
    };
    // Drive numbers start at 0 for A. Only 2 is a fixed disk (3); other letters up to 25 have no
    // root folder (1), and numbers beyond are unknown (0).
    const Case cases[] = {{0, 1}, {1, 1}, {2, 3}, {3, 1}, {25, 1}, {26, 0}, {255, 0}};
    for (const Case& c : cases) EXPECT_EQ(GetDiskDriveType(c.drive), c.type) << int(c.drive);
    EXPECT_TRUE(DiskIsReadOnly(0)) << "A: has no folder";
    EXPECT_TRUE(DiskIsReadOnly(26));
    // The expected answer is asked of the system, as it depends on the user who runs the test.
    EXPECT_EQ(DiskIsReadOnly(2), ::access("/", W_OK) != 0) << "C: is the root file system";
    EXPECT_FALSE(std::filesystem::exists("/$%$LO%$.$$$"));
    EXPECT_GT(DiskFreeExtended(2), 0.0L);
    EXPECT_EQ(DiskFreeExtended(0), -1.0L);
}

TEST(FileSysNames, EnvironmentIsReadIgnoringCase) {
    ::setenv("ZEL_TEST_VAR", "v\xC3\xA4lue", 1);
    EXPECT_EQ(GetEnviroVar("zel_test_var").str(), "v\xE4lue");
    // This name is only the beginning of the variable's name, so a match on the prefix alone would
    // be wrong.
    EXPECT_EQ(GetEnviroVar("ZEL_TEST").str(), "");
    ::unsetenv("ZEL_TEST_VAR");
    EXPECT_EQ(GetTempDir().str().back(), '/');
    EXPECT_EQ(GetWindowsDir(), "/usr");
    EXPECT_EQ(GetSystemDir(), "/usr/lib");
}

}  // namespace
