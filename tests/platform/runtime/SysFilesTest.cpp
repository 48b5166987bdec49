// The runtime's file functions on program names, in a folder whose name holds a
// Windows-1252 letter that UTF-8 spells with two bytes ("wörk").
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "FileSizeLimit.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SystemText.h"

namespace fs = std::filesystem;

namespace {

// Keeps the same folder in two spellings: root_ and OnDisk use UTF-8 for the standard library and
// system calls, dir_ uses Windows-1252 for the functions under test. A test that makes a file one
// way and looks for it the other thus also checks the conversion.
class SysFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/runtime-sysfiles-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directory(root_ / "w\xC3\xB6rk");
        // Ends in a slash, so tests append a name directly.
        dir_ = AnsiString(root_.string()) + "/w\xF6rk/";  // the program's spelling
    }
    void TearDown() override { fs::remove_all(root_); }

    // The system's spelling of a name inside the folder.
    fs::path OnDisk(const char* utf8Name) const { return root_ / "w\xC3\xB6rk" / utf8Name; }
    // Replaces the contents of an existing file. The default is a single byte, which the search
    // test relies on when it expects a size of 1.
    void MakeFile(const char* utf8Name, const std::string& bytes = "x") const {
        std::ofstream(OnDisk(utf8Name), std::ios::binary) << bytes;
    }
    static std::string ReadFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Gathers the names in a set, because a folder search promises no order. FindClose also runs
    // when FindFirst found nothing.
    std::set<std::string> Found(const AnsiString& pattern, int attr) const {
        std::set<std::string> names;
        TSearchRec rec;
        for (int r = FindFirst(dir_ + pattern, attr, rec); r == 0; r = FindNext(rec)) names.insert(rec.Name.str());
        FindClose(rec);
        return names;
    }

    fs::path root_;
    AnsiString dir_;
};

}  // namespace

TEST(FileNames, SplitAndChangeByTable) {
    // The columns are the name, then path, folder, file, extension and the name with ".bak". The
    // folder loses its last separator unless it is a root such as "C:\" or "/". A colon splits off
    // a drive only after one leading letter, so "C:name.ini" is split while "ab:c" and "12:30.z8p"
    // stay whole. A dot in a folder name, as in "v1.2/run", starts no extension.
    struct Case {
        const char* name;
        const char* path;
        const char* dir;
        const char* file;
        const char* ext;
        const char* withBak;
    } cases[] = {
        {"C:\\data\\run1.z8p", "C:\\data\\", "C:\\data", "run1.z8p", ".z8p", "C:\\data\\run1.bak"},
        {"/home/w\xF6rk/a.b.txt", "/home/w\xF6rk/", "/home/w\xF6rk", "a.b.txt", ".txt", "/home/w\xF6rk/a.b.bak"},
        {"noext", "", "", "noext", "", "noext.bak"},
        {"dir.d/file", "dir.d/", "dir.d", "file", "", "dir.d/file.bak"},
        {"C:\\", "C:\\", "C:\\", "", "", "C:\\.bak"},
        {"/x", "/", "/", "x", "", "/x.bak"},
        {"C:name.ini", "C:", "C:", "name.ini", ".ini", "C:name.bak"},
        {"/runs/12:30.z8p", "/runs/", "/runs", "12:30.z8p", ".z8p", "/runs/12:30.bak"},
        {"ab:c", "", "", "ab:c", "", "ab:c.bak"},
        {"v1.2/run", "v1.2/", "v1.2", "run", "", "v1.2/run.bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractFilePath(c.name), c.path);
        EXPECT_EQ(ExtractFileDir(c.name), c.dir);
        EXPECT_EQ(ExtractFileName(c.name), c.file);
        EXPECT_EQ(ExtractFileExt(c.name), c.ext);
        EXPECT_EQ(ChangeFileExt(c.name, ".bak"), c.withBak);
    }
    // An empty extension removes the old one together with its dot.
    EXPECT_EQ(ChangeFileExt("a/run.z8p", ""), "a/run");
    EXPECT_EQ(ExtractFileDrive("C:\\x"), "C:");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a"), "a/");
    // A backslash already counts as a separator, so no slash is added after it.
    EXPECT_EQ(IncludeTrailingPathDelimiter("a\\"), "a\\");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a/"), "a");
}

TEST(FileNames, MasksByTable) {
    // Case is ignored, for "Ä" and "ä" too. "*.*" also fits names without a dot, while "*." fits
    // only those. "abcabd" against "*abd" needs the star to try again: "ab" matches at 0, fails on
    // "c", and the match succeeds from 3. A mask must use up the name, so "*.tx" does not fit
    // "a.txt".
    struct Case {
        const char* name;
        const char* mask;
        bool fits;
    } cases[] = {
        {"run1.Z8P", "*.z8p", true},      {"run1.z8e", "*.z*", true},      {"RUN1.z8p", "r?n1.*", true},
        {"noext", "*.*", true},           {"noext", "*.", true},           {"a.txt", "*.", false},
        {"\xC4rger.txt", "\xE4*", true},  {"a.txt", "*.tx", false},        {"abcabd", "*abd", true},
        {"", "*", true},                  {"ab", "a?c", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.fits) << c.name << " ~ " << c.mask;
}

TEST(FileNames, ExpandResolvesDotsAgainstTheCurrentFolder) {
    // Asked for at run time, so the test passes from whatever folder it is started in.
    const AnsiString here = GetCurrentDir();
    EXPECT_EQ(ExpandFileName("a/./b/../c.txt"), here + "/a/c.txt");
    EXPECT_EQ(ExpandFileName("/x/y/../../z"), "/z");
    // The drive letter is dropped, backslashes become slashes, and the separator at the end is
    // kept.
    EXPECT_EQ(ExpandFileName("C:\\top\\sub\\"), "/top/sub/");
    // Going up from the root stays at the root. An empty name stays empty, whereas "." gives the
    // current folder.
    EXPECT_EQ(ExpandFileName("/.."), "/");
    EXPECT_EQ(ExpandFileName(""), "");
    EXPECT_EQ(ExpandFileName("."), here);
}

TEST_F(SysFilesTest, ExistenceCreationAndRemovalInANonAsciiFolder) {
    MakeFile("d\xC3\xA9j\xC3\xA0.txt");
    // The same name as the file just made, with one byte for each accented letter instead of two.
    const AnsiString file = dir_ + "d\xE9j\xE0.txt";
    EXPECT_TRUE(DirectoryExists(dir_));
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir_));            // a folder is no file
    EXPECT_FALSE(DirectoryExists(file));
    // Only the first accent is missing, which makes it another file: letters are converted, never
    // simplified.
    EXPECT_FALSE(FileExists(dir_ + "dej\xE0.txt"));

    // Makes both missing levels in one call and accepts the slash at the end.
    EXPECT_TRUE(ForceDirectories(dir_ + "n\xE9u/tiefer/"));
    EXPECT_TRUE(fs::is_directory(OnDisk("n\xC3\xA9u/tiefer")));
    EXPECT_TRUE(ForceDirectories(dir_ + "n\xE9u"));  // already there
    EXPECT_FALSE(ForceDirectories(""));
    EXPECT_TRUE(CreateDir(dir_ + "leer"));
    EXPECT_FALSE(CreateDir(dir_ + "leer"));
    // The folder still holds "tiefer", and removal does not descend into it.
    EXPECT_FALSE(RemoveDir(dir_ + "n\xE9u"));  // not empty
    EXPECT_TRUE(RemoveDir(dir_ + "leer"));

    EXPECT_FALSE(DeleteFile(dir_ + "n\xE9u"));    // never a folder
    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(fs::exists(OnDisk("d\xC3\xA9j\xC3\xA0.txt")));
    EXPECT_FALSE(DeleteFile(file));
}

TEST_F(SysFilesTest, RenameNeverReplacesAnExistingFile) {
    MakeFile("alt.txt", "old");
    MakeFile("besetzt.txt", "keep me");
    // The system's rename replaces an existing target without asking, so the refusal has to come
    // from RenameFile; the contents are read back to show that nothing was lost.
    EXPECT_FALSE(RenameFile(dir_ + "alt.txt", dir_ + "besetzt.txt"));
    std::ifstream kept(OnDisk("besetzt.txt"));
    std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(text, "keep me");
    EXPECT_TRUE(RenameFile(dir_ + "alt.txt", dir_ + "neu\xDF.txt"));
    EXPECT_TRUE(fs::exists(OnDisk("neu\xC3\x9F.txt")));
    EXPECT_FALSE(RenameFile(dir_ + "alt.txt", dir_ + "x.txt"));  // gone
}

TEST_F(SysFilesTest, FindFirstPatternsAndAttributes) {
    MakeFile("run1.z8p");
    MakeFile("RUN2.Z8P");
    MakeFile("f\xC3\xBCr.z8e");
    MakeFile(".versteckt.z8p");
    // These bytes have no counterpart in Windows-1252, so the search must leave the file out; it
    // appears in none of the expected sets although it matches "*.z8p".
    MakeFile("\xE6\x97\xA5.z8p");  // a name the program cannot spell
    fs::create_directory(OnDisk("sub.z8p"));
    MakeFile("nurlesen.txt");
    chmod(OnDisk("nurlesen.txt").c_str(), 0444);

    // The attributes add kinds of entries to the ordinary files and filter nothing out: hidden
    // names and folders appear only when asked for, while the read-only nurlesen.txt also turns up
    // under faDirectory. "F?R.*" finds the name with "ü" because the question mark covers one
    // letter in the program's spelling, though it takes two bytes on disk.
    struct Case {
        const char* pattern;
        int attr;
        std::set<std::string> names;
    } cases[] = {
        {"*.z8p", 0, {"run1.z8p", "RUN2.Z8P"}},
        {"*.z8p", faHidden, {"run1.z8p", "RUN2.Z8P", ".versteckt.z8p"}},
        {"*.z8p", faDirectory, {"run1.z8p", "RUN2.Z8P", "sub.z8p"}},
        {"*.*", faDirectory, {".", "..", "run1.z8p", "RUN2.Z8P", "f\xFCr.z8e", "sub.z8p", "nurlesen.txt"}},
        {"F?R.*", faReadOnly, {"f\xFCr.z8e"}},
        {"*.txt", faArchive, {"nurlesen.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Found(c.pattern, c.attr), c.names);
    }

    TSearchRec rec;
    ASSERT_EQ(FindFirst(dir_ + "nurlesen.txt", faAnyFile, rec), 0);
    // Read-only comes from the missing write permission (0444); archive is reported for an
    // ordinary file without having been set.
    EXPECT_EQ(rec.Attr, faReadOnly | faArchive);
    EXPECT_EQ(rec.Size, 1);
    EXPECT_EQ(rec.Time, FileAge(dir_ + "nurlesen.txt"));
    // The pattern is an exact name, so a second match cannot exist and 18 reports the end of the
    // search.
    EXPECT_EQ(FindNext(rec), 18);
    FindClose(rec);
    ASSERT_EQ(FindFirst(dir_ + "sub.z8p", faAnyFile, rec), 0);
    EXPECT_EQ(rec.Attr, faDirectory);
    FindClose(rec);
    // The two failures differ: 2 when the folder exists but nothing matches, 3 when the folder
    // itself is missing.
    EXPECT_EQ(FindFirst(dir_ + "*.nix", faAnyFile, rec), 2);
    EXPECT_EQ(FindFirst(dir_ + "fehlt/*.*", faAnyFile, rec), 3);
    EXPECT_EQ(FindNext(rec), 18);  // after a failed start

    EXPECT_EQ(FileGetAttr(dir_ + "nurlesen.txt"), faReadOnly | faArchive);
    // Passing 0 clears read-only, yet the archive flag is still reported afterwards.
    EXPECT_EQ(FileSetAttr(dir_ + "nurlesen.txt", 0), 0);
    EXPECT_EQ(FileGetAttr(dir_ + "nurlesen.txt"), faArchive);
    // Hidden is derived from the dot at the start of the name.
    EXPECT_EQ(FileGetAttr(dir_ + ".versteckt.z8p"), faHidden | faArchive);
    EXPECT_EQ(FileGetAttr(dir_ + "fehlt"), -1);
}

TEST_F(SysFilesTest, StampsRoundTripThroughTheFile) {
    MakeFile("zeit.dat");
    const AnsiString name = dir_ + "zeit.dat";
    // File dates store seconds in steps of two, so the even 58 survives the round trip; 59 would
    // not.
    const int stamp = DateTimeToFileDate(EncodeDate(2003, 7, 14) + EncodeTime(9, 30, 58, 0));
    EXPECT_EQ(FileSetDate(name, stamp), 0);
    EXPECT_EQ(FileAge(name), stamp);
    EXPECT_DOUBLE_EQ(FileDateToDateTime(FileAge(name)), EncodeDate(2003, 7, 14) + EncodeTime(9, 30, 58, 0));

    // The system call needs the converted name; the program's bytes would name a file that does
    // not exist.
    const int fd = open(fw::SystemFileName(name).c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const int other = DateTimeToFileDate(EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 0, 0));
    EXPECT_EQ(FileSetDate(fd, other), 0);
    EXPECT_EQ(FileGetDate(fd), other);
    // The month sits above bit 21 and the day above bit 16, so this is day 1 of month 13. It must
    // be refused before the file is touched, which is why the earlier stamp is checked again.
    EXPECT_NE(FileSetDate(fd, (13 << 21) | (1 << 16)), 0);  // month 13
    EXPECT_EQ(FileGetDate(fd), other);
    close(fd);
    EXPECT_EQ(FileGetDate(-1), -1);
    EXPECT_EQ(FileAge(dir_ + "fehlt"), -1);
    EXPECT_EQ(FileAge(dir_), -1);  // a folder has no file age
    EXPECT_NE(FileSetDate(dir_ + "fehlt", stamp), 0);
}

TEST_F(SysFilesTest, DiskSpaceOfTheCurrentAndTheRootDrive) {
    // 0 is the current drive and 3 the root file system. The other numbers tried, 1 and 4, have no
    // drive behind them and give -1.
    EXPECT_GT(DiskSize(0), 0);
    EXPECT_GE(DiskFree(0), 0);
    EXPECT_LE(DiskFree(0), DiskSize(0));
    EXPECT_GT(DiskSize(3), 0);
    EXPECT_EQ(DiskFree(4), -1);
    EXPECT_EQ(DiskSize(1), -1);
}

TEST_F(SysFilesTest, CurrentFolderCrossesInTheProgramsSpelling) {
    // The current folder belongs to the whole process, so it is kept here and restored below,
    // before the fixture deletes the folder the test has entered.
    const AnsiString before = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(dir_));
    // The current folder comes without a final slash, unlike dir_.
    EXPECT_EQ(GetCurrentDir() + "/", dir_);
    EXPECT_EQ(ExpandFileName("a.txt"), dir_ + "a.txt");
    fs::create_directory(OnDisk("\xE6\x97\xA5"));
    // Uses the system call directly because no program name can express this folder. The two
    // checks that follow want an exception, not a path with replaced letters that would lead
    // elsewhere.
    ASSERT_EQ(chdir(OnDisk("\xE6\x97\xA5").c_str()), 0);  // a folder the program cannot spell
    EXPECT_THROW(GetCurrentDir(), fw::ESystemText);
    EXPECT_THROW(ExpandFileName("a.txt"), fw::ESystemText);
    ASSERT_TRUE(SetCurrentDir(before));
    EXPECT_FALSE(SetCurrentDir(dir_ + "fehlt"));
}

// The super-user (or another user who may write the folder) saving or copying over a
// user's file leaves it that user's, with its permission bits, so he can still read it.
TEST_F(SysFilesTest, ASaveOrACopyOverAnotherUsersFileLeavesItTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another user";
    MakeFile("run.z8p", "new run");
    const std::string source = OnDisk("run.z8p").string();
    struct Case {
        const char* how;
        // An ASSERT inside one of these functions leaves only that function, so the checks after
        // the call still run and report.
        std::function<void(const std::string& target)> replace;
    } cases[] = {
        {"a safe save",
         [](const std::string& target) {
             fw::SaveSystemFileSafely(target, "theirs", [](TStream& s) { s.WriteBuffer("new run", 7); });
         }},
        {"a copy", [&](const std::string& target) { ASSERT_EQ(fw::sys::CopyFile(source, target), 0); }},
    };
    // Numbers are enough for chown; no such accounts have to exist. User and group differ, so
    // mixing them up would be noticed.
    constexpr uid_t kTheirUser = 4321;
    constexpr gid_t kTheirGroup = 4322;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        MakeFile("theirs.z8p", "old run");
        const std::string target = OnDisk("theirs.z8p").string();
        // Set again in every round, because the file left by the round before must not decide the
        // result. The bits follow the change of owner and differ from what a new file usually
        // gets.
        ASSERT_EQ(::chown(target.c_str(), kTheirUser, kTheirGroup), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        c.replace(target);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(ReadFile(target), "new run");
        EXPECT_EQ(st.st_uid, kTheirUser);
        EXPECT_EQ(st.st_gid, kTheirGroup);
        // The mask drops the file type from st_mode and keeps only the permission bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

// A lock file the super-user makes beside another user's file (or beside one about
// to be made in that user's folder) is that user's, as are the folders he makes there
// for settings; an existing lock file is opened as it is.
TEST_F(SysFilesTest, LocksAndFoldersMadeBesideAnotherUsersFilesAreTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another user";
    constexpr uid_t kTheirUser = 4321;
    constexpr gid_t kTheirGroup = 4322;
    fs::create_directory(OnDisk("theirs"));
    // The folder's owner is one number above the file's, so the results show which of the two a
    // new lock took its owner from.
    ASSERT_EQ(::chown(OnDisk("theirs").c_str(), kTheirUser + 1, kTheirGroup + 1), 0);
    MakeFile("theirs/run.ini", "[Run]");
    ASSERT_EQ(::chown(OnDisk("theirs/run.ini").c_str(), kTheirUser, kTheirGroup), 0);
    MakeFile("theirs/kept.ini.lock", "");
    struct Case {
        const char* guarded;
        uid_t user;
        gid_t group;
    } cases[] = {
        {"theirs/run.ini", kTheirUser, kTheirGroup},          // the file's owner
        {"theirs/new.ini", kTheirUser + 1, kTheirGroup + 1},  // a new file: the folder's
        {"theirs/kept.ini", 0, 0},                            // an existing lock stays as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guarded);
        const std::string guarded = OnDisk(c.guarded).string(), lock = guarded + ".lock";
        // Returns an open descriptor, which the caller closes, or a negative value with the reason
        // in errno.
        const int fd = fw::sys::OpenLockFileOf(guarded, lock);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ::close(fd);
        struct stat st {};
        ASSERT_EQ(::stat(lock.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.user);
        EXPECT_EQ(st.st_gid, c.group);
    }
    // Two levels are missing, and both must end up with the owner of "theirs", not only the first
    // one made.
    ASSERT_TRUE(fw::sys::CreateDirectories(OnDisk("theirs/registry/deeper").string(), true));
    for (const char* folder : {"theirs/registry", "theirs/registry/deeper"}) {
        struct stat st {};
        ASSERT_EQ(::stat(OnDisk(folder).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kTheirUser + 1) << folder;
        EXPECT_EQ(st.st_gid, kTheirGroup + 1) << folder;
    }
}

TEST_F(SysFilesTest, ACopyReplacesItsTargetOnlyWhenComplete) {
    const std::string big(64 * 1024, 'n');
    MakeFile("run.z8p", big);
    MakeFile("old.z8p", "old run");
    fs::permissions(OnDisk("old.z8p"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("old.z8p", OnDisk("alias.z8p"));
    const std::string source = OnDisk("run.z8p").string();
    // A full disk: the copy breaks off half-way.
    int replacing = 0, making = 0;
    {
        FileSizeLimit full(4096);
        // The source has 65536 bytes and the limit allows 4096, so the copy fails after it has
        // begun. An existing target must survive that, and a new one must not appear.
        replacing = fw::sys::CopyFile(source, OnDisk("old.z8p").string());
        making = fw::sys::CopyFile(source, OnDisk("new.z8p").string());
    }
    EXPECT_EQ(replacing, EFBIG);
    EXPECT_EQ(making, EFBIG);
    EXPECT_EQ(ReadFile(OnDisk("old.z8p")), "old run");
    EXPECT_FALSE(fs::exists(OnDisk("new.z8p")));
    // The three entries are run.z8p, old.z8p and the link.
    EXPECT_EQ(std::distance(fs::directory_iterator(OnDisk("")), fs::directory_iterator()), 3);  // nothing half-made

    // Complete: through the link, which stays; the replaced file keeps its permissions.
    ASSERT_EQ(fw::sys::CopyFile(source, OnDisk("alias.z8p").string()), 0);
    EXPECT_TRUE(fs::is_symlink(OnDisk("alias.z8p")));
    EXPECT_EQ(ReadFile(OnDisk("old.z8p")), big);
    EXPECT_EQ(fs::status(OnDisk("old.z8p")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The copy takes its time stamp from the source, although its permissions come from the file
    // it replaces.
    EXPECT_EQ(fs::last_write_time(OnDisk("old.z8p")), fs::last_write_time(OnDisk("run.z8p")));

    // A copier killed half-way leaves its copy beside the target; the next copy there
    // clears it away.
    const pid_t copier = fork();
    // The callback ends the child during the copy without any cleanup, leaving the partial file. A
    // copy that finished without calling it would also exit with 0; the count of 4 below tells the
    // two apart.
    if (copier == 0) _exit(fw::sys::CopyFile(source, OnDisk("old.z8p").string(), [](std::int64_t) -> bool { _exit(0); }));
    int status = -1;
    waitpid(copier, &status, 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(OnDisk("")), fs::directory_iterator()), 4);
    // The child has been waited for, so its process id is free and its leftover can be recognised
    // as a dead copier's. The count returns to 3.
    ASSERT_EQ(fw::sys::CopyFile(source, OnDisk("old.z8p").string()), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(OnDisk("")), fs::directory_iterator()), 3);

    // A target whose name has the longest length a name can have.
    const std::string longest(255, 'L');
    MakeFile(longest.c_str(), "old");
    ASSERT_EQ(fw::sys::CopyFile(source, OnDisk(longest.c_str()).string()), 0);
    EXPECT_EQ(ReadFile(OnDisk(longest.c_str())), big);
    EXPECT_EQ(std::distance(fs::directory_iterator(OnDisk("")), fs::directory_iterator()), 4);
}

TEST_F(SysFilesTest, ADeleteThatMayBeUndoneGoesIntoTheTrashWhateverTheNameLength) {
    const char* oldData = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may no longer be good after setenv. Later oldData is
    // only compared with null, which tells an unset variable from an empty one.
    const std::string savedData = oldData ? oldData : "";
    fs::create_directory(root_ / "data");
    // Moves the trash into the test's folder, so the user's own trash is not touched and the
    // fixture removes everything.
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    // The info file adds ".trashinfo", 10 bytes, to the trashed name: 8 becomes 18, but 250
    // becomes 260 and no longer fits in 255. Long names therefore have to be shortened in the
    // trash.
    for (const std::size_t length : {std::size_t{8}, std::size_t{250}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string name(length, 't');
        MakeFile(name.c_str(), "kept for undo");
        EXPECT_EQ(fw::sys::RemoveFile(OnDisk(name.c_str()).string(), true), 0);
        EXPECT_FALSE(fs::exists(OnDisk(name.c_str())));
        // The file waits in the trash, and its info names where it came from.
        bool found = false;
        for (const auto& entry : fs::directory_iterator(root_ / "data/Trash/info")) {
            const std::string info = ReadFile(entry.path());
            // Entries from earlier rounds are still there. The line end in the search text
            // matters, as the path with 8 letters is also the beginning of the one with 250.
            if (info.find("Path=" + OnDisk(name.c_str()).string() + "\n") == std::string::npos) continue;
            found = true;
            // Without its extension the info file's name is the name in the files folder; the
            // original name cannot be used, since it may have been shortened.
            const std::string trashed = entry.path().stem().string();
            EXPECT_EQ(ReadFile(root_ / "data/Trash/files" / trashed), "kept for undo");
        }
        EXPECT_TRUE(found);
    }
    if (oldData) setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}
