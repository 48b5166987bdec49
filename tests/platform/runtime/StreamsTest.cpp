/*
 * Runs memory streams, file streams and the safe saving of files, and checks the bytes that end up
 * in memory or on disk. The fixture makes a temporary folder before a test and deletes it
 * afterwards, and also resets the file name mapper. Expected contents are written and read back
 * with standard streams that bypass the runtime's own file code, so a fault there cannot hide
 * itself. The saving tests also count folder entries, because a leftover half-written file would
 * show only there. Some of them need help from the system: a file-size limit makes writes fail,
 * and a forked child ends in the middle of a save.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FileSizeLimit.h"
#include "support/EndedProcess.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/SysUtils.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class StreamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/runtime-streams-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // A mapper outlives the test body that sets it; without this reset the one from
        // FileNamesPassTheMapping would go on changing names in later tests.
        fw::SetFileNameMapper({});
        fs::remove_all(dir_);
    }

    AnsiString PathOf(const char* name) const { return AnsiString((dir_ / name).string()); }

    // Opens the name's bytes as they are, without the runtime's mapping. A missing file gives ""
    // just like an empty one, so only a comparison with non-empty text shows that the file exists.
    static std::string ReadAll(const AnsiString& name) {
        std::ifstream in(name.c_str(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteAll(const AnsiString& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the caller goes on.
        std::ofstream(name.c_str(), std::ios::binary) << bytes;
    }
    // Counts files, folders and links directly in the test folder and does not descend:
    // settings.ini plus folder/inside gives 2.
    std::size_t FilesInDir() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
};

// Exposes the block view of the memory stream, as the zip component's stream does.
class ViewStream : public TMemoryStream {
public:
    using TCustomMemoryStream::SetPointer;
};

}  // namespace

TEST_F(StreamsTest, MemoryStreamReadWriteSeek) {
    TMemoryStream s;
    s.WriteBuffer("abcdef", 6);
    EXPECT_EQ(s.Size(), 6);
    EXPECT_EQ(s.Position(), 6);
    EXPECT_EQ(s.Seek(-2, soFromEnd), 4);
    char buf[8] = {};
    // From position 4 only two of the eight bytes asked for exist. The zeroed buffer supplies the
    // terminator that the string comparison needs.
    EXPECT_EQ(s.Read(buf, 8), 2);
    EXPECT_STREQ(buf, "ef");
    EXPECT_EQ(s.Read(buf, 8), 0);
    // The position is 6 after the reads, so 6 - 3 = 3, and "XY" then replaces "de" without
    // changing the size.
    EXPECT_EQ(s.Seek(-3, soFromCurrent), 3);
    s.WriteBuffer("XY", 2);
    EXPECT_EQ(std::string(static_cast<char*>(s.Memory()), 6), "abcXYf");
    s.SetPosition(8);  // writing past the end fills the gap with zeros
    s.WriteBuffer("Z", 1);
    EXPECT_EQ(std::string(static_cast<char*>(s.Memory()), 9), std::string("abcXYf\0\0Z", 9));
    // The position stood at 9 after the write of "Z"; shrinking the stream pulls it back to the
    // new end.
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2);
    s.SetPosition(-5);  // a negative position reads and writes nothing
    EXPECT_EQ(s.Read(buf, 1), 0);
    EXPECT_EQ(s.Write("q", 1), 0);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_THROW(s.SetSize(-1), EStreamError);
}

TEST_F(StreamsTest, ShortReadsAndFailedWritesRaise) {
    TMemoryStream s;
    s.WriteBuffer("abc", 3);
    s.SetPosition(0);
    char buf[4];
    // ReadBuffer takes all or raises: four bytes are asked for and three exist. The position is
    // set again afterwards, so the next check does not depend on where the failed read left it.
    EXPECT_THROW(s.ReadBuffer(buf, 4), EReadError);
    s.SetPosition(0);
    EXPECT_NO_THROW(s.ReadBuffer(buf, 3));
    // The stream is at its end here, yet asking for zero bytes is met by zero bytes and is no
    // error.
    EXPECT_NO_THROW(s.ReadBuffer(buf, 0));

    const AnsiString name = PathOf("readonly.bin");
    WriteAll(name, "data");
    TFileStream file(name, fmOpenRead);
    EXPECT_THROW(file.WriteBuffer("x", 1), EWriteError);
    EXPECT_EQ(ReadAll(name), "data");
}

TEST_F(StreamsTest, FileStreamCreateReopenSeekAndSize) {
    const AnsiString name = PathOf("test.dat");
    {
        TFileStream out(name, fmCreate);
        out.WriteBuffer("0123456789", 10);
        EXPECT_EQ(out.Size(), 10);
        // Cutting the file from 10 to 6 bytes also moves the position from 10 to 6. The block then
        // closes the file, which has to happen before the exclusive open below.
        out.SetSize(6);
        EXPECT_EQ(out.Position(), 6);
    }
    {
        TFileStream io(name, fmOpenReadWrite | fmShareExclusive);
        EXPECT_EQ(io.Size(), 6);
        EXPECT_EQ(io.Seek(-2, soFromEnd), 4);
        char two[2];
        io.ReadBuffer(two, 2);
        EXPECT_EQ(std::string(two, 2), "45");
        // "AB" lands on bytes 1 and 2, so "012345" becomes "0AB345"; the end of the block closes
        // the file before it is read back.
        io.SetPosition(1);
        io.WriteBuffer("AB", 2);
    }
    EXPECT_EQ(ReadAll(name), "0AB345");
    TFileStream again(name, fmCreate);  // fmCreate empties an existing file
    EXPECT_EQ(again.Size(), 0);
}

TEST_F(StreamsTest, OpenFailuresNameTheFile) {
    const AnsiString missing = PathOf("missing.ini");
    try {
        TFileStream in(missing, fmOpenRead | fmShareDenyWrite);
        FAIL();
    } catch (const EFOpenError& e) {
        // The whole message is compared, so the file name, the punctuation and the system's reason
        // are all part of what callers may rely on.
        EXPECT_EQ(e.Message, "Cannot open file \"" + missing + "\". No such file or directory");
    }
    // A create that fails raises its own class, different from the one for a failed open; here the
    // parent folders are missing.
    EXPECT_THROW(TFileStream(PathOf("no/such/dir.bin"), fmCreate), EFCreateError);
    EXPECT_THROW(TFileStream(AnsiString(dir_.string()), fmOpenRead), EFOpenError);  // a folder
}

TEST_F(StreamsTest, FileNamesPassTheMapping) {
    WriteAll(PathOf("caf\xC3\xA9.txt"), "utf8 name");
    TStringList list;
    list.LoadFromFile(PathOf("caf\xE9.txt"));  // Windows-1252 e-acute reaches the system as UTF-8
    EXPECT_EQ(list[0], "utf8 name");

    // The returned string is used as the system's file name. The temporary folder's path holds no
    // backslash, so only the two separators in "\sub\f.txt" change.
    fw::SetFileNameMapper([](const AnsiString& name) {
        std::string s = name.str();
        std::replace(s.begin(), s.end(), '\\', '/');
        return s;
    });
    fs::create_directory(dir_ / "sub");
    TStringList out;
    out.Add("x");
    out.SaveToFile(AnsiString(dir_.string()) + "\\sub\\f.txt");
    EXPECT_EQ(ReadAll(PathOf("sub/f.txt")), "x\r\n");
}

TEST_F(StreamsTest, CopyFrom) {
    TMemoryStream source;
    source.WriteBuffer("0123456789", 10);
    TMemoryStream dest;
    // The source stands at its end, position 10, so this also shows that a count of 0 rewinds it
    // before copying.
    EXPECT_EQ(dest.CopyFrom(&source, 0), 10);  // 0: all of it, from the start
    EXPECT_EQ(std::string(static_cast<char*>(dest.Memory()), 10), "0123456789");
    source.SetPosition(7);
    // Only three bytes follow position 7, so a copy of five cannot be met. The next copy uses a
    // new destination, which keeps anything delivered here out of its result.
    EXPECT_THROW(dest.CopyFrom(&source, 5), EReadError);
    source.SetPosition(2);
    TMemoryStream part;
    EXPECT_EQ(part.CopyFrom(&source, 3), 3);
    EXPECT_EQ(std::string(static_cast<char*>(part.Memory()), 3), "234");

    // large copies go in blocks
    std::string big(200000, '\0');
    // Keeps the low byte of i * 7: index 37 gives 259, stored as 3. Because 7 is odd, all 256 byte
    // values occur, zeros and line ends included, so a copy that treated the data as text would be
    // noticed.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    TMemoryStream bigSource;
    bigSource.WriteBuffer(big.data(), static_cast<int>(big.size()));
    const AnsiString name = PathOf("big.bin");
    {
        TFileStream file(name, fmCreate);
        file.CopyFrom(&bigSource, 0);
    }
    EXPECT_EQ(ReadAll(name), big);
    TMemoryStream loaded;
    loaded.LoadFromFile(name);
    EXPECT_EQ(loaded.Size(), 200000);
    EXPECT_EQ(std::memcmp(loaded.Memory(), big.data(), big.size()), 0);
}

TEST_F(StreamsTest, ViewedBlockIsWrittenInPlaceUntilTheStreamMustGrow) {
    char block[4] = {'a', 'b', 'c', 'd'};
    ViewStream s;
    // The stream now works on the caller's array, with size 4. The array is on the stack, so the
    // stream must not free it.
    s.SetPointer(block, 4);
    char two[2];
    s.ReadBuffer(two, 2);
    EXPECT_EQ(std::string(two, 2), "ab");
    s.WriteBuffer("X", 1);
    EXPECT_EQ(block[2], 'X');        // written into the viewed block
    // The position is 3 and two bytes would end at 5, past the block's 4. The stream has to copy
    // "abX" to its own memory first and write "YZ" there, so block[3] keeps its 'd'.
    s.WriteBuffer("YZ", 2);          // needs a fifth byte: moves to its own block
    EXPECT_EQ(std::string(block, 4), "abXd");
    EXPECT_NE(s.Memory(), static_cast<void*>(block));
    EXPECT_EQ(std::string(static_cast<char*>(s.Memory()), 5), "abXYZ");
}

TEST_F(StreamsTest, SavingReplacesTheFileOnlyWhenComplete) {
    const AnsiString name = PathOf("settings.ini");
    WriteAll(name, "old contents");
    // These bits (0640) are checked again after the save: a newly made file would not have them
    // unless the save carries them over.
    fs::permissions(name.c_str(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // a writer that fails half-way leaves the old file and no stray file
    EXPECT_THROW(SaveFileSafely(name,
                                [](TStream& s) {
                                    // Bytes have already gone to the new file when the exception
                                    // is raised, so the save must both drop that file and pass the
                                    // exception on.
                                    s.WriteBuffer("new", 3);
                                    throw EWriteError("Stream write error");
                                }),
                 EWriteError);
    EXPECT_EQ(ReadAll(name), "old contents");
    EXPECT_EQ(FilesInDir(), 1u);

    TStringList list;
    list.Add("new contents");
    list.SaveToFile(name);
    EXPECT_EQ(ReadAll(name), "new contents\r\n");
    EXPECT_EQ(FilesInDir(), 1u);
    EXPECT_EQ(fs::status(name.c_str()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // the target cannot be replaced (it is a folder): an error, the folder untouched
    fs::create_directory(dir_ / "folder");
    fs::create_directory(dir_ / "folder" / "inside");
    // The new file can be written beside the folder but cannot take its place, so this failure
    // comes late and the new file still has to be removed; the count of 2 is settings.ini and the
    // folder.
    EXPECT_THROW(list.SaveToFile(PathOf("folder")), EFCreateError);
    EXPECT_TRUE(fs::is_directory(dir_ / "folder" / "inside"));
    EXPECT_EQ(FilesInDir(), 2u);

    // no folder to write in
    EXPECT_THROW(list.SaveToFile(PathOf("gone/x.ini")), EFCreateError);

    TMemoryStream memory;
    memory.WriteBuffer("bytes", 5);
    // The position is 5, at the end, yet the file receives the whole stream: saving does not start
    // from the position.
    memory.SaveToFile(name);
    EXPECT_EQ(ReadAll(name), "bytes");
}

TEST_F(StreamsTest, LoadingAMissingFileKeepsTheLines) {
    TStringList list;
    list.Add("kept");
    // The open has to fail before the old lines are cleared; clearing first would lose them for a
    // file that was never read.
    EXPECT_THROW(list.LoadFromFile(PathOf("absent.txt")), EFOpenError);
    EXPECT_EQ(list.Count(), 1);
    TMemoryStream memory;
    memory.WriteBuffer("kept", 4);
    EXPECT_THROW(memory.LoadFromFile(PathOf("absent.bin")), EFOpenError);
    EXPECT_EQ(memory.Size(), 4);
}

namespace {

}  // namespace

TEST_F(StreamsTest, SavingRefusesReadOnlyFilesAndWritesThroughLinks) {
    const AnsiString locked = PathOf("locked.ini");
    WriteAll(locked, "old");
    fs::permissions(locked.c_str(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        // Replacing a file by renaming needs write permission only on its folder, so the system
        // alone would not protect a read-only target; the save has to refuse it itself.
        SaveFileSafely(locked, [](TStream& s) { s.WriteBuffer("new", 3); });
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const EFCreateError& e) {
        // Pos counts from 1 and gives 0 when the text is not found.
        EXPECT_NE(e.Message.Pos("read-only"), 0) << e.Message.c_str();
    }
    EXPECT_EQ(ReadAll(locked), "old");
    EXPECT_EQ(fs::status(locked.c_str()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // settings.ini -> link.ini -> real/target.ini (relative links): the target gets the bytes
    fs::create_directory(dir_ / "real");
    WriteAll(PathOf("real/target.ini"), "old");
    // A relative link is resolved from the folder that holds the link, not from the current
    // folder.
    fs::create_symlink("real/target.ini", dir_ / "link.ini");
    fs::create_symlink("link.ini", dir_ / "settings.ini");
    SaveFileSafely(PathOf("settings.ini"), [](TStream& s) { s.WriteBuffer("new", 3); });
    EXPECT_TRUE(fs::is_symlink(dir_ / "settings.ini"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ini"));
    EXPECT_EQ(ReadAll(PathOf("real/target.ini")), "new");
    // One entry means that no temporary file stayed beside the real target either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 1);

    // a link to a file that does not exist yet makes that file
    fs::create_symlink("real/later.ini", dir_ / "later.ini");
    SaveFileSafely(PathOf("later.ini"), [](TStream& s) { s.WriteBuffer("first", 5); });
    EXPECT_EQ(ReadAll(PathOf("real/later.ini")), "first");

    // a loop of links is an error, not a replaced link
    fs::create_symlink("loop-b", dir_ / "loop-a");
    fs::create_symlink("loop-a", dir_ / "loop-b");
    EXPECT_THROW(SaveFileSafely(PathOf("loop-a"), [](TStream& s) { s.WriteBuffer("x", 1); }), EFCreateError);
    EXPECT_TRUE(fs::is_symlink(dir_ / "loop-a"));
}

TEST_F(StreamsTest, SavingRemovesWhatKilledWritersLeftAndKeepsLiveOnes) {
    const AnsiString name = PathOf("run.ini");
    WriteAll(name, "old");
    // Leftovers are named after the saved file, then ".~", the writer's process id, "-" and a
    // number. The process id decides whether a leftover may go, and the part before it decides
    // whose it is.
    const std::string dead = "run.ini.~" + std::to_string(EndedProcess()) + "-7";
    const std::string living = "run.ini.~" + std::to_string(getppid()) + "-0";  // a writer still running
    const std::string other = "other.ini.~" + std::to_string(EndedProcess()) + "-1";  // another file's
    for (const std::string& n : {dead, living, other}) WriteAll(PathOf(n.c_str()), "half");
    SaveFileSafely(name, [](TStream& s) { s.WriteBuffer("new", 3); });
    EXPECT_EQ(ReadAll(name), "new");
    EXPECT_FALSE(fs::exists(dir_ / dead));
    EXPECT_TRUE(fs::exists(dir_ / living));
    EXPECT_TRUE(fs::exists(dir_ / other));
}

TEST_F(StreamsTest, ASaveThatRunsOutOfRoomKeepsTheOldFile) {
    // The file-size limit stands in for a full disk: writes past it fail.
    const AnsiString name = PathOf("map.bin");
    WriteAll(name, "old contents");
    const std::string big(64 * 1024, 'x');
    bool raised = false;
    {
        // The limit should cover the save alone, so it has a block of its own and the checks on
        // the result run after it.
        FileSizeLimit full(4096);
        try {
            SaveFileSafely(name, [&](TStream& s) { s.WriteBuffer(big.data(), static_cast<int>(big.size())); });
        } catch (const EWriteError& e) {
            raised = true;
            EXPECT_NE(e.Message.Pos(strerror(EFBIG)), 0) << e.Message.c_str();  // the reason is told
        }
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(ReadAll(name), "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(StreamsTest, FilesWithTheLongestNamesAreSavedAndWhatDeadWritersLeftIsFound) {
    // Names of 247 to 255 bytes: the new file beside one must not take the whole name.
    // "ä" spelled in two bytes lies across the point where a shortened name is cut.
    for (const std::size_t length : {std::size_t{247}, std::size_t{250}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        // The four bytes of ".ini" complete the length. For 247 the stem has 243 bytes; pairs fill
        // 200 to 241 and byte 242 stays 'r'.
        std::string stem(length - 4, 'r');
        for (std::size_t at = 200; at + 1 < stem.size(); at += 2) stem.replace(at, 2, "\xC3\xA4");
        const fs::path file = dir_ / (stem + ".ini");
        // Each "ä" is a single byte here, so the 247-byte name has only 226 characters in this
        // spelling. A length check has to use the system's spelling.
        const AnsiString name(Utf8ToCp1252(file.string()));  // the program's spelling
        std::ofstream(file, std::ios::binary) << "old";
        // A writer killed half-way leaves its new file beside the old one.
        const pid_t writer = fork();
        if (writer == 0) {
            try {
                SaveFileSafely(name, [](TStream& s) {
                    s.WriteBuffer("half", 4);
                    // _exit runs no destructors, so the half-written file stays as it would after
                    // a kill. Status 0 proves that the writer was reached; a save that raises or
                    // returns ends with 1 below.
                    _exit(0);
                });
            } catch (...) {
            }
            _exit(1);
        }
        int status = -1;
        // Waiting also releases the child's process id; until then the system still lists it, and
        // its leftover might pass for a live writer's.
        waitpid(writer, &status, 0);
        ASSERT_EQ(status, 0) << "the killed writer could not make its new file";
        EXPECT_EQ(FilesInDir(), 2u);
        SaveFileSafely(name, [](TStream& s) { s.WriteBuffer("new", 3); });
        // ReadAll does no conversion, so it needs the UTF-8 spelling and not the name given to the
        // save.
        EXPECT_EQ(ReadAll(AnsiString(file.string())), "new");
        EXPECT_EQ(FilesInDir(), 1u);  // neither the new file nor the dead writer's is left
        fs::remove(file);
    }
}
