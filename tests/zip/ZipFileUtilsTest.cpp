// The component's file utilities.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "ZipComponentFixture.h"

namespace ziptest {
namespace {

TEST_F(ZipComponent, CopyFileKeepsTheDestinationUnlessTheCopyIsComplete) {
    WriteFile(scratch / "src.bin", RandomData(100000));
    SetMTime(scratch / "src.bin", 1650000000);
    EXPECT_EQ(zip->CopyFileA("src.bin", "dst.bin"), 0);
    EXPECT_EQ(ReadFile(scratch / "dst.bin"), ReadFile(scratch / "src.bin"));
    struct stat st {};
    ASSERT_EQ(stat((scratch / "dst.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1650000000);

    EXPECT_EQ(zip->CopyFileA("missing.bin", "new.bin"), -3);
    EXPECT_FALSE(Exists(scratch / "new.bin"));

    // A source whose contents differ from its stated size (a /proc file states 0).
    WriteFile(scratch / "dst.bin", "the old destination");
    EXPECT_EQ(zip->CopyFileA("/proc/self/status", "dst.bin"), -9);
    EXPECT_EQ(ReadFile(scratch / "dst.bin"), "the old destination");
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 2);
}

// Names up to the folder's limit of 255 bytes: the copy beside such a destination is
// cut short, and an archive so named is written, added to and extracted from, with an
// entry so named; nothing is left beside them.
TEST_F(ZipComponent, NamesUpToTheFolderLimitAreCopiedPackedAndExtracted) {
    for (std::size_t length : {250u, 255u}) {
        SCOPED_TRACE(length);
        for (auto& e : fs::directory_iterator(scratch.Path())) fs::remove_all(e.path());
        const std::string copy(length, 'c'), archive = std::string(length - 4, 'a') + ".zip", entry(length, 'e');
        WriteFile(scratch / "src.bin", RandomData(5000));
        EXPECT_EQ(zip->CopyFileA("src.bin", copy.c_str()), 0);
        EXPECT_EQ(zip->CopyFileA("src.bin", copy.c_str()), 0);  // over the first copy
        EXPECT_TRUE(ReadFile(scratch / copy) == ReadFile(scratch / "src.bin"));

        WriteFile(scratch / entry, "long name");
        AddFiles(archive, {entry.c_str()});
        EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        AddFiles(archive, {"src.bin"});
        EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        ASSERT_EQ(zip->Count(), 2);
        fs::create_directory(scratch / "out");
        zip->SetExtrBaseDir((scratch / "out").c_str());
        zip->Extract();
        EXPECT_EQ(zip->SuccessCnt(), 2) << AllMessages();
        EXPECT_EQ(ReadFile(scratch / ("out/" + entry)), "long name");
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 5);
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch / "out"), fs::directory_iterator()), 2);
    }
}

TEST_F(ZipComponent, TemporaryNamesAreNewAndInTheTempDir) {
    fs::create_directory(scratch / "tmp");
    zip->SetTempDir((scratch / "tmp").c_str());
    AnsiString first = zip->MakeTempFileName("", "");
    AnsiString second = zip->MakeTempFileName("run", ".tmp");
    EXPECT_EQ(zip->TempDir(), (scratch / "tmp/").c_str());
    EXPECT_EQ(first.Pos((scratch / "tmp/zip").c_str()), 1) << first.str();
    EXPECT_EQ(first.SubString(first.Length() - 3, 4), ".zip");
    EXPECT_EQ(second.SubString(second.Length() - 3, 4), ".tmp");
    EXPECT_NE(first, second);
    EXPECT_FALSE(Exists(first.str()));
}

// TMPDIR is the system's text: the name comes back in the program's spelling, or not
// at all when the program cannot spell the folder.
TEST_F(ZipComponent, TemporaryNamesFollowTheSystemTextOfTmpdir) {
    const char* saved = std::getenv("TMPDIR");
    const std::string previous = saved ? saved : "";
    const fs::path accented = scratch / "t\xC3\xABmp";  // "tëmp" in UTF-8
    fs::create_directory(accented);
    setenv("TMPDIR", accented.c_str(), 1);
    AnsiString name = zip->MakeTempFileName("", "");
    EXPECT_EQ(name.Pos((scratch.Path() + "/t\xEBmp/zip").c_str()), 1) << name.str();
    setenv("TMPDIR", (scratch / "\xE6\x97\xA5").c_str(), 1);  // a kanji folder
    fs::create_directory(scratch / "\xE6\x97\xA5");
    EXPECT_EQ(zip->MakeTempFileName("", ""), AnsiString());
    if (saved) setenv("TMPDIR", previous.c_str(), 1); else unsetenv("TMPDIR");
}

TEST_F(ZipComponent, SmallPathHelpers) {
    EXPECT_EQ(TZipArchiver::AppendSlash(""), "");
    EXPECT_EQ(TZipArchiver::AppendSlash("dir\\"), "dir\\");
    EXPECT_EQ(TZipArchiver::AppendSlash("dir/"), "dir/");
    EXPECT_EQ(TZipArchiver::AppendSlash("dir"), "dir/");
    AnsiString path = "C:\\bench\\run.z8p";
    TZipArchiver::RemoveDriveSpec(path);
    EXPECT_EQ(path, "bench\\run.z8p");
    AnsiString plain = "bench/run.z8p";
    TZipArchiver::RemoveDriveSpec(plain);
    EXPECT_EQ(plain, "bench/run.z8p");
    fs::create_directory(scratch / "folder");
    EXPECT_FALSE(TZipArchiver::FileExists("folder"));
    WriteFile(scratch / "file", "x");
    EXPECT_TRUE(TZipArchiver::FileExists("file"));
    EXPECT_EQ(zip->EraseFile("nothing", htdFinal), -1);
    EXPECT_EQ(zip->EraseFile("file", htdFinal), 0);
    EXPECT_FALSE(Exists(scratch / "file"));
}

}  // namespace
}  // namespace ziptest
