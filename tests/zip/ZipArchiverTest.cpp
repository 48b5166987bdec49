// The zip component end to end with the real libraries: the bench program's road for
// test files, round trips of files and memory streams, replace/update/freshen/delete,
// stop requests, damaged archives and hostile entry names, an archive changed between
// its listing and an extraction.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "ZipComponentFixture.h"
#include "zip/ZipMessages.h"
#include "ziplibs/ArchiveReader.h"
#include "ziplibs/ZipAbi.h"

// What the component keeps of its last listing.
struct ZipArchiverTestAccess {
    static bool HoldsListedBytes(const TZipArchiver& zip) { return zip.FListed != nullptr; }
};

namespace ziptest {
namespace {

TEST_F(ZipComponent, BenchProgramSavesAndLoadsATestFile) {
    const std::string member = TestFileMember(340856);
    for (const char* archive : {"run1.z8e", "run1.z8e"}) {  // the second save replaces the member
        WriteFile(scratch / "vandorzip.diz", member);
        zip->SetFileName(archive);
        zip->FSpecArgs()->Clear();
        zip->FSpecArgs()->Add("vandorzip.diz");
        zip->Add();
        EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        EXPECT_EQ(zip->FSpecArgs()->Count(), 0);
        ASSERT_EQ(zip->Count(), 1);
        EXPECT_EQ(zip->DirEntry(0).FileName, "vandorzip.diz");
        EXPECT_EQ(zip->DirEntry(0).UncompressedSize, member.size());
        EXPECT_EQ(zip->DirEntry(0).CRC32, zipfmt::Crc32(0, member.data(), member.size()));
        zip->SetFileName("");
        EXPECT_EQ(zip->Count(), 0);
        fs::remove(scratch / "vandorzip.diz");
    }
    std::string output;
    EXPECT_EQ(UnzipTest(scratch / "run1.z8e", &output), 0) << output;

    WriteFile(scratch / "vandorzip.diz", "scratch file left from before");
    zip->SetFileName("run1.z8e");
    zip->FSpecArgs()->Clear();
    zip->FSpecArgs()->Add("vandorzip.diz");
    zip->SetExtrOptions(zip->ExtrOptions() << ExtrOverWrite);
    zip->Extract();
    EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    zip->SetFileName("");
    EXPECT_EQ(ReadFile(scratch / "vandorzip.diz"), member);
    EXPECT_EQ(fw::ShownBoxes().size(), 0u);
}

TEST_F(ZipComponent, FilesRoundTripAndOtherToolsAgree) {
    std::map<std::string, std::string> files = {
        {"a.txt", TextData(30000)}, {"b.bin", RandomData(4000)}, {"c.dat", TestFileMember(1000)}};
    for (auto& [name, data] : files) WriteFile(scratch / name, data);
    AddFiles("mixed.zip", {"*.txt", "b.bin", "c.dat"});
    EXPECT_EQ(zip->SuccessCnt(), 3) << AllMessages();
    ASSERT_EQ(zip->Count(), 3);
    std::string output;
    EXPECT_EQ(UnzipTest(scratch / "mixed.zip", &output), 0) << output;
    ASSERT_EQ(PythonList(scratch / "mixed.zip", &output), 0) << output;
    for (auto& [name, data] : files)
        EXPECT_NE(output.find(name + " " + std::to_string(data.size()) + " " + CrcHex(data)), std::string::npos);

    fs::create_directory(scratch / "out");
    zip->SetExtrBaseDir((scratch / "out").c_str());
    zip->Extract();  // no file specifications: every entry
    EXPECT_EQ(zip->SuccessCnt(), 3) << AllMessages();
    for (auto& [name, data] : files) EXPECT_EQ(ReadFile(scratch / ("out/" + name)), data);
    // The process's current folder is not moved to the extraction folder.
    EXPECT_EQ(fs::current_path(), fs::path(scratch.Path()));
}

TEST_F(ZipComponent, ReadsAnArchiveWrittenByAnotherTool) {
    WriteFile(scratch / "src/sub/deep.txt", TextData(8000));
    WriteFile(scratch / "src/top.txt", "top");
    std::string output;
    ASSERT_EQ(RunCommand("cd " + Quote(scratch / "src") + " && zip -q -r ../other.zip top.txt sub", &output), 0)
        << output;
    zip->SetUseDirOnlyEntries(false);
    zip->SetFileName("other.zip");
    ASSERT_EQ(zip->Count(), 2) << AllMessages();  // the directory entry "sub/" is not listed
    EXPECT_EQ(zip->DirEntry(0).FileName, "top.txt");
    EXPECT_EQ(zip->DirEntry(1).FileName, "sub\\deep.txt");
    zip->FSpecArgs()->Add("sub\\deep.txt");
    zip->Extract();
    EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    EXPECT_EQ(ReadFile(scratch / "deep.txt"), ReadFile(scratch / "src/sub/deep.txt"));
}

// Names with letters beyond ASCII: the program says "m\xFCller.txt" (Windows-1252),
// the disk and the other tools say "müller.txt" (UTF-8). Whoever wrote the archive,
// the name lists, extracts and deletes by the name it was added with, and the other
// tools list what the component wrote under the same name.
TEST_F(ZipComponent, EntryNamesWithUmlautsRoundTripWithOtherTools) {
    const std::string ansiName = "m\xFC" "ller.txt", diskName = "m\xC3\xBC" "ller.txt";
    const std::string data = TextData(5000);
    WriteFile(scratch / ("in/" + diskName), data);
    WriteFile(scratch / "in/plain.txt", "ascii");
    const std::string in = Quote(scratch / "in");
    struct Maker {
        const char* what;
        std::function<void(const std::string& archive)> make;
    } makers[] = {
        {"the component",
         [&](const std::string& archive) {
             zip->SetRootDir((scratch / "in").c_str());
             AddFiles(archive, {ansiName.c_str(), "plain.txt"});
             zip->SetRootDir("");
             EXPECT_EQ(zip->SuccessCnt(), 2) << AllMessages();
         }},
        {"python zipfile",
         [&](const std::string& archive) {
             std::string out;
             EXPECT_EQ(RunCommand("cd " + in + " && python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w', "
                                  "zipfile.ZIP_DEFLATED); z.write(sys.argv[2]); z.write('plain.txt'); z.close()\" " +
                                  Quote(scratch / archive) + " " + Quote(diskName), &out), 0) << out;
         }},
        {"zip on Unix (UTF-8 without the flag)",
         [&](const std::string& archive) {
             std::string out;
             EXPECT_EQ(RunCommand("cd " + in + " && LC_ALL=C.UTF-8 zip -q " + Quote(scratch / archive) + " " +
                                  Quote(diskName) + " plain.txt", &out), 0) << out;
         }},
    };
    int n = 0;
    for (const Maker& m : makers) {
        SCOPED_TRACE(m.what);
        const std::string archive = "names" + std::to_string(++n) + ".zip";
        m.make(archive);
        if (n == 1) {  // the component flags the non-ASCII name as UTF-8, the ASCII one not
            zip->SetFileName(archive.c_str());
            ASSERT_EQ(zip->Count(), 2) << AllMessages();
            EXPECT_EQ(zip->DirEntry(0).Flag & zipfmt::kFlagUtf8, zipfmt::kFlagUtf8);
            EXPECT_EQ(zip->DirEntry(1).Flag & zipfmt::kFlagUtf8, 0);
        }
        std::string listing;
        // Python reads names without the flag as OEM 437, so it lists zip's names wrongly.
        EXPECT_EQ(RunCommand("PYTHONIOENCODING=utf-8 python3 -c \"import sys, zipfile; print(zipfile.ZipFile("
                             "sys.argv[1]).namelist())\" " + Quote(scratch / archive), &listing), 0) << listing;
        if (n < 3) {
            EXPECT_NE(listing.find("'" + diskName + "'"), std::string::npos) << listing;
        }
        EXPECT_EQ(RunCommand("LC_ALL=C.UTF-8 unzip -Z1 " + Quote(scratch / archive), &listing), 0) << listing;
        EXPECT_NE(listing.find(diskName + "\n"), std::string::npos) << listing;

        zip->SetFileName(archive.c_str());
        ASSERT_EQ(zip->Count(), 2) << AllMessages();
        EXPECT_EQ(zip->DirEntry(0).FileName, ansiName);
        TZipStream* stream = zip->ExtractFileToStream(ansiName.c_str());
        ASSERT_NE(stream, nullptr) << AllMessages();
        EXPECT_EQ(std::string(static_cast<const char*>(stream->Memory()), stream->Size()), data);
        fs::remove_all(scratch / "out");
        fs::create_directories(scratch / "out");
        zip->SetExtrBaseDir((scratch / "out").c_str());
        zip->FSpecArgs()->Add(ansiName.c_str());
        zip->Extract();
        EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        EXPECT_EQ(ReadFile(scratch / ("out/" + diskName)), data);
        fs::remove(scratch / ("out/" + diskName));
        zip->FSpecArgs()->Add("m?ller.*");  // '?' stands for the one letter
        zip->Extract();
        EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        EXPECT_EQ(ReadFile(scratch / ("out/" + diskName)), data);
        zip->FSpecArgs()->Add(ansiName.c_str());
        zip->Delete();
        EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        ASSERT_EQ(zip->Count(), 1);
        EXPECT_EQ(zip->DirEntry(0).FileName, "plain.txt");
    }
}

// Archives with the 64-bit extensions of the format: zip reading standard input (a
// 64-bit end record), zip writing to a pipe (64-bit sizes in the local header and
// the data descriptor), Python with more than 65535 entries. They list, extract,
// and (within 65535 entries) take another member so that the other tools still
// read them.
TEST_F(ZipComponent, ArchivesWith64BitExtensionsAreRead) {
    struct Case {
        const char* what;
        const char* command;  // makes the archive a.zip in the scratch folder
        int count;
        const char* name;     // an entry and its data
        std::string data;
        bool addable;
    } cases[] = {
        {"zip reading standard input", "printf 'streamed data' | zip -q - - > a.zip", 1, "-", "streamed data", true},
        {"zip writing to a pipe", "printf 'piped data' | zip -q - - | cat > a.zip", 1, "-", "piped data", true},
        {"python with 70000 entries",
         "python3 -c \"import zipfile; z = zipfile.ZipFile('a.zip', 'w'); [z.writestr('f%05d.txt' % i, 'entry %d' % i) "
         "for i in range(70000)]; z.close()\"",
         70000, "f69999.txt", "entry 69999", false},
    };
    WriteFile(scratch / "later.txt", "added later");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(scratch / "a.zip");
        std::string output;
        ASSERT_EQ(RunCommand(std::string("cd ") + Quote(scratch.Path()) + " && " + c.command, &output), 0) << output;
        messages.clear();
        zip->SetFileName("a.zip");
        EXPECT_TRUE(messages.empty()) << AllMessages();
        ASSERT_EQ(zip->Count(), c.count);
        EXPECT_EQ(zip->ZipDataStart(), 0);
        EXPECT_EQ(zip->DirEntry(c.count - 1).FileName, c.name);
        EXPECT_EQ(zip->DirEntry(c.count - 1).UncompressedSize, c.data.size());
        TZipStream* stream = zip->ExtractFileToStream(c.name);
        ASSERT_NE(stream, nullptr) << AllMessages();
        EXPECT_EQ(std::string(static_cast<const char*>(stream->Memory()), stream->Size()), c.data);
        fs::remove_all(scratch / "out");
        fs::create_directories(scratch / "out");
        zip->SetExtrBaseDir((scratch / "out").c_str());
        zip->FSpecArgs()->Add(c.name);
        zip->Extract();
        EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        EXPECT_EQ(ReadFile(scratch / "out/" + c.name), c.data);
        if (!c.addable) continue;
        AddFiles("a.zip", {"later.txt"});
        EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        EXPECT_EQ(zip->Count(), c.count + 1);
        EXPECT_EQ(UnzipTest(scratch / "a.zip", &output), 0) << output;
    }
}

// An archive with one entry beyond 4 GiB (as Python's zipfile writes one) is listed
// whole, the large entry with the format's saturated sizes and the ones stored behind
// it with a saturated place; all others are extracted, tested and read into memory,
// and the large one is refused with its own reason as the operation's error, also
// into memory (no buffer of its size is made).
TEST_F(ZipComponent, AnEntryBeyondFourGibIsListedAndOnlyItIsRefused) {
    const std::uint64_t hugeSize = (std::uint64_t{1} << 32) + 16;
    WriteArchiveWithHugeEntry(scratch / "big.zip", {{"a.txt", "first"}, {"b.txt", "second"}}, "huge.bin", hugeSize,
                              {{"c.txt", "third"}, {"d.txt", "fourth"}});
    zip->SetFileName("big.zip");
    EXPECT_EQ(zip->ErrCode(), 0) << AllMessages();
    EXPECT_TRUE(messages.empty()) << AllMessages();
    ASSERT_EQ(zip->Count(), 5);
    EXPECT_EQ(zip->DirEntry(2).FileName, "huge.bin");
    EXPECT_EQ(zip->DirEntry(2).UncompressedSize, 0xFFFFFFFFu);
    EXPECT_EQ(zip->DirEntry(4).FileName, "d.txt");
    EXPECT_EQ(zip->DirEntry(4).RelOffLocalHdr, 0xFFFFFFFFu);
    EXPECT_GT(zip->DirEntry(4).LocalHeaderOffset, hugeSize);
    EXPECT_EQ(zip->ZipDataStart(), 0);

    const std::pair<const char*, const char*> small[] = {
        {"a.txt", "first"}, {"b.txt", "second"}, {"c.txt", "third"}, {"d.txt", "fourth"}};
    fs::create_directories(scratch / "out");
    zip->SetExtrBaseDir((scratch / "out").c_str());
    for (const bool test : {false, true}) {
        SCOPED_TRACE(test ? "testing" : "extracting");
        messages.clear();
        zip->SetExtrOptions(test ? ExtrOpts{ExtrTest} : ExtrOpts{});
        zip->Extract();
        EXPECT_EQ(zip->SuccessCnt(), 4) << AllMessages();
        EXPECT_EQ(zip->ErrCode(), zipabi::kErrTooLarge) << AllMessages();
        EXPECT_NE(zip->Message().Pos("huge.bin"), 0) << AllMessages();
    }
    for (const auto& [name, data] : small) EXPECT_EQ(ReadFile(scratch / "out/" + std::string(name)), data) << name;
    EXPECT_FALSE(Exists(scratch / "out/huge.bin"));

    EXPECT_EQ(zip->ExtractFileToStream("huge.bin"), nullptr);
    EXPECT_EQ(zip->ErrCode(), 10504) << AllMessages();
    EXPECT_NE(zip->Message().Pos("huge.bin"), 0);
    for (const auto& [name, data] : small) {
        TZipStream* stream = zip->ExtractFileToStream(name);
        ASSERT_NE(stream, nullptr) << name << AllMessages();
        EXPECT_EQ(std::string(static_cast<const char*>(stream->Memory()), stream->Size()), data);
    }

    // Rewriting it is refused with the reason, and leaves it as it was.
    struct stat before {};
    ASSERT_EQ(::stat((scratch / "big.zip").c_str(), &before), 0);
    EXPECT_EQ(zip->Rename({{"d.txt", "e.txt", 0}}, 0), -7);
    EXPECT_EQ(zip->ErrCode(), 10205) << AllMessages();
    struct stat after {};
    ASSERT_EQ(::stat((scratch / "big.zip").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
}

// An archive whose entries share their data: adding to it would copy the shared data
// once per entry, and one entry into memory would unpack it; both are refused with
// the reason, and the archive is left as it was.
TEST_F(ZipComponent, EntriesSharingTheirDataAreNeitherCopiedNorExtractedIntoMemory) {
    const std::string bomb = OverlappingArchive(50, TextData(1 << 16));
    WriteFile(scratch / "bomb.zip", bomb);
    WriteFile(scratch / "new.txt", "new");
    struct Case {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"one entry into memory", [&] { EXPECT_EQ(zip->ExtractFileToStream("copy7.bin"), nullptr); }},
        {"adding a file", [&] { AddFiles("bomb.zip", {"new.txt"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zip->SetFileName("bomb.zip");
        messages.clear();
        c.run();
        EXPECT_EQ(zip->SuccessCnt(), 0);
        EXPECT_EQ(zip->ErrCode(), zipabi::kErrArchive) << AllMessages();
        EXPECT_NE(zip->Message().Pos("overlap"), 0) << AllMessages();
        EXPECT_EQ(ReadFile(scratch / "bomb.zip"), bomb);
    }
}

TEST_F(ZipComponent, ReplaceUpdateFreshenAndDeleteKeepTheDirectoryCurrent) {
    WriteFile(scratch / "a.txt", "a v1");
    WriteFile(scratch / "b.txt", "b v1");
    SetMTime(scratch / "a.txt", 1600000000);
    SetMTime(scratch / "b.txt", 1600000000);
    AddFiles("set.zip", {"a.txt", "b.txt"});
    ASSERT_EQ(zip->Count(), 2);
    int updates = dirUpdates;

    // Update: only the newer file goes in; freshen adds no new file.
    WriteFile(scratch / "a.txt", "a version two");
    SetMTime(scratch / "a.txt", 1700000000);
    WriteFile(scratch / "c.txt", "c new");
    zip->SetAddOptions(AddOpts{AddFreshen});
    AddFiles("set.zip", {"*.txt"});
    EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    ASSERT_EQ(zip->Count(), 2);
    EXPECT_EQ(zip->DirEntry(0).UncompressedSize, std::string("a version two").size());
    zip->SetAddOptions(AddOpts{AddUpdate});
    AddFiles("set.zip", {"*.txt"});
    EXPECT_EQ(zip->SuccessCnt(), 1);  // c.txt only: a and b are not newer than their entries
    EXPECT_EQ(zip->Count(), 3);
    EXPECT_GT(dirUpdates, updates);  // every change listed the archive again

    zip->FSpecArgs()->Add("a.txt");
    zip->FSpecArgs()->Add("c.*");
    zip->Delete();
    EXPECT_EQ(zip->SuccessCnt(), 2) << AllMessages();
    ASSERT_EQ(zip->Count(), 1);
    EXPECT_EQ(zip->DirEntry(0).FileName, "b.txt");
    std::string output;
    EXPECT_EQ(UnzipTest(scratch / "set.zip", &output), 0) << output;
}

TEST_F(ZipComponent, MemoryStreamsRoundTrip) {
    for (const std::string& data : {TestFileMember(100000), RandomData(70000)}) {
        SCOPED_TRACE(data.size());
        TMemoryStream in;
        in.WriteBuffer(data.data(), static_cast<int>(data.size()));
        TZipStream* packed = zip->AddStreamToStream(&in);
        ASSERT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        ASSERT_NE(packed, nullptr);
        EXPECT_EQ(packed->Position(), zipabi::kStreamHeaderSize);
        TMemoryStream copy;
        copy.LoadFromStream(packed);
        TZipStream* unpacked = zip->ExtractStreamToStream(&copy, data.size());
        ASSERT_NE(unpacked, nullptr) << AllMessages();
        EXPECT_EQ(std::string(static_cast<char*>(unpacked->Memory()), unpacked->Size()), data);
    }

    // A stream stored under a name, then read back by name into the component's stream.
    const std::string member = TestFileMember(20000);
    zip->ZipStream()->Clear();
    zip->ZipStream()->WriteBuffer(member.data(), static_cast<int>(member.size()));
    zip->SetFileName("streams.zip");
    zip->AddStreamToFile("vandorzip.diz", 0, 0x20);
    EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    ASSERT_EQ(zip->Count(), 1);
    TZipStream* back = zip->ExtractFileToStream("VANDORZIP.DIZ");
    ASSERT_NE(back, nullptr) << AllMessages();
    EXPECT_EQ(std::string(static_cast<char*>(back->Memory()), back->Size()), member);
}

TEST_F(ZipComponent, PreconditionsReportTheirMessagesWithoutALibraryCall) {
    int progress = 0;
    zip->OnProgress = [&](TObject*, ProgressType, AnsiString, std::int64_t) { ++progress; };
    struct Case {
        const char* what;
        std::function<void()> run;
        int id;
    } cases[] = {
        {"add with nothing to add", [&] { zip->SetFileName("x.zip"); zip->Add(); }, 10301},
        {"add without archive name", [&] { zip->SetFileName(""); zip->FSpecArgs()->Add("a"); zip->Add(); }, 10102},
        {"encryption without password while unattended",
         [&] { zip->SetFileName("x.zip"); zip->SetAddOptions(AddOpts{AddEncrypt}); zip->FSpecArgs()->Add("a"); zip->Add(); },
         10302},
        {"spanning with update",
         [&] { zip->SetAddOptions(AddOpts{AddDiskSpan, AddUpdate}); zip->FSpecArgs()->Add("a"); zip->Add(); }, 10303},
        {"spanning to a program file",
         [&] { zip->SetFileName("x.exe"); zip->SetAddOptions(AddOpts{AddDiskSpan}); zip->FSpecArgs()->Add("a"); zip->Add(); },
         11041},
        {"wildcard in a stream's name", [&] { zip->SetFileName("x.zip"); zip->AddStreamToFile("a*.diz", 0, 0); }, 10307},
        {"the component's own stream as input", [&] { EXPECT_EQ(zip->AddStreamToStream(zip->ZipStream()), nullptr); }, 10306},
        {"delete with nothing to delete", [&] { zip->Delete(); }, 10401},
        {"extract from a missing archive", [&] { zip->SetFileName("missing.zip"); zip->Extract(); }, 10102},
        {"extract into a missing folder",
         [&] {
             WriteFile(scratch / "a.txt", "a");
             AddFiles("x.zip", {"a.txt"});
             fs::remove(scratch / "a.txt");
             messages.clear();
             progress = 0;
             zip->SetExtrBaseDir((scratch / "missing").c_str());
             zip->SetExtrOptions(ExtrOpts{ExtrOverWrite});
             zip->Extract();
             zip->SetExtrBaseDir("");
             EXPECT_NE(zip->Message().Pos((scratch / "missing").c_str()), 0) << AllMessages();
             EXPECT_FALSE(Exists(scratch / "a.txt"));  // not in the current folder instead
         },
         10503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zip->SetAddOptions(AddOpts{});
        messages.clear();
        c.run();
        EXPECT_TRUE(Reported(c.id)) << AllMessages();
        EXPECT_EQ(zip->ErrCode(), c.id);
        EXPECT_EQ(zip->SuccessCnt(), 0);
        EXPECT_FALSE(zip->PackDllLoaded());
        EXPECT_EQ(progress, 0);
        zip->FSpecArgs()->Clear();
    }
    // An entry name that is not in the archive makes no library call either.
    WriteFile(scratch / "a.txt", "a");
    AddFiles("x.zip", {"a.txt"});
    progress = 0;
    messages.clear();
    EXPECT_EQ(zip->ExtractFileToStream("b.txt"), nullptr);
    EXPECT_EQ(progress, 0);
    // ... and says so.
    EXPECT_EQ(zip->ErrCode(), 10183) << AllMessages();
    EXPECT_NE(zip->Message().Pos("b.txt"), 0) << AllMessages();
}

TEST_F(ZipComponent, AStopFromAnEventEndsTheOperationAndIsReported) {
    WriteFile(scratch / "big.txt", TextData(2000000));
    WriteFile(scratch / "small.txt", "small");
    AddFiles("keep.zip", {"small.txt"});
    const std::string before = ReadFile(scratch / "keep.zip");
    int updatesSeen = 0;
    zip->OnProgress = [&](TObject*, ProgressType type, AnsiString, std::int64_t) {
        if (type == ProgressUpdate && ++updatesSeen == 2) zip->SetCancel(true);
    };
    AddFiles("keep.zip", {"big.txt"});
    EXPECT_EQ(zip->SuccessCnt(), 0);
    EXPECT_EQ(updatesSeen, 2);  // no more work after the stop
    EXPECT_EQ(zip->ErrCode(), zipabi::kErrStopped) << AllMessages();
    EXPECT_EQ(ReadFile(scratch / "keep.zip"), before);
    EXPECT_TRUE(zip->FSpecArgs()->Count() == 0);

    // The next operation runs normally.
    zip->OnProgress = nullptr;
    AddFiles("keep.zip", {"big.txt"});
    EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
}

TEST_F(ZipComponent, DamagedArchiveAtExtractionGivesTheLibrarysErrorAndNoFile) {
    ArchiveBuilder b;
    b.Add("vandorzip.diz", "member bytes");
    std::string bytes = b.Build();
    bytes[zipfmt::kLocalHeaderSize + 13] ^= 0x40;  // a data byte: the CRC no longer matches
    WriteFile(scratch / "bad.z8p", bytes);
    int skipped = -1;
    zip->OnExtractSkipped = [&](TObject*, AnsiString, UnZipSkipTypes type, int) { skipped = type; };
    zip->SetFileName("bad.z8p");
    ASSERT_EQ(zip->Count(), 1);
    zip->FSpecArgs()->Add("vandorzip.diz");
    zip->Extract();
    EXPECT_EQ(zip->SuccessCnt(), 0);
    EXPECT_EQ(zip->ErrCode(), zipabi::kErrCrc) << AllMessages();
    EXPECT_EQ(skipped, stCrcError);
    EXPECT_FALSE(Exists(scratch / "vandorzip.diz"));
}

TEST_F(ZipComponent, WorkOnADamagedArchiveIsRefusedAsDamagedAndLeavesItAsItIs) {
    WriteFile(scratch / "big.txt", RandomData(300000));
    WriteFile(scratch / "more.txt", "more");
    AddFiles("good.zip", {"big.txt"});
    ASSERT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    const std::string cut = ReadFile(scratch / "good.zip").substr(0, 200000);
    WriteFile(scratch / "cut.zip", cut);
    zip->SetFileName("");
    messages.clear();
    AddFiles("cut.zip", {"more.txt"});
    EXPECT_EQ(zip->ErrCode(), 10206) << AllMessages();
    EXPECT_FALSE(Reported(10102)) << AllMessages();
    EXPECT_NE(zip->Message().str().find("cut.zip"), std::string::npos) << zip->Message().str();
    EXPECT_EQ(zip->SuccessCnt(), 0);
    EXPECT_EQ(ReadFile(scratch / "cut.zip"), cut);

    zip->SetFileName("cut.zip");
    zip->SetExtrBaseDir((scratch / "out").c_str());
    zip->FSpecArgs()->Add("big.txt");
    zip->Extract();
    EXPECT_EQ(zip->ErrCode(), 10206) << AllMessages();
    EXPECT_FALSE(Exists(scratch / "out/big.txt"));

    // Another name, given and missing, is no damaged archive.
    zip->SetFileName("none.zip");
    zip->FSpecArgs()->Add("big.txt");
    zip->Extract();
    EXPECT_EQ(zip->ErrCode(), 10102) << AllMessages();
}

TEST_F(ZipComponent, ClaimedSizesAreCheckedAgainstTheArchiveBeforeABufferIsMade) {
    constexpr const char* kSize = "does not fit the archive";
    constexpr const char* kPlace = "lies past the end of the archive";
    struct Case {
        const char* what;
        std::uint32_t compressed, uncompressed;
        std::uint64_t place;  // of the local header; 0: where it is
        const char* says;
    } cases[] = {
        // A hundred-odd bytes claiming 4 GiB: the compressed size alone runs past the archive.
        {"4 GiB stored", 0xFFFFFFF0u, 0xFFFFFFF0u, 0, kSize},
        {"200 MB deflated from 200 kB", 200000, 200000000, 0, kSize},
        // Data that fit the archive but could never inflate to the claimed size.
        {"one byte inflating to 1 MB", 1, 1000000, 0, kSize},
        // A place past the end is named as a place, not as a size.
        {"placed past the end", 1, 1, 0x00FFFFFF, kPlace},
        {"placed past the end in the 64-bit field", 1, 1, 0x100000000, kPlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveBuilder b;
        b.Add("big.bin", "x");
        b.entries[0].header.method = zipfmt::kMethodDeflated;
        b.entries[0].header.compressedSize = c.compressed;
        b.entries[0].header.uncompressedSize = c.uncompressed;
        b.placesInExtraField = c.place > 0xFFFFFFFF;
        std::string bytes = b.Build();
        ASSERT_LT(bytes.size(), 130u);
        if (b.placesInExtraField) {
            const std::size_t block = b.centralStart + zipfmt::kCentralHeaderSize + 7;
            bytes.replace(block + 4, 8, Zip64Block({c.place}).substr(4));
        } else if (c.place != 0) {
            Poke32(bytes, b.centralStart + 42, static_cast<std::uint32_t>(c.place));
        }
        WriteFile(scratch / "crafted.zip", bytes);
        zip->SetFileName("crafted.zip");
        ASSERT_EQ(zip->Count(), 1);
        messages.clear();
        EXPECT_EQ(zip->ExtractFileToStream("big.bin"), nullptr);
        EXPECT_EQ(zip->ErrCode(), 10501) << AllMessages();
        EXPECT_NE(zip->Message().Pos(c.says), 0) << zip->Message().str();
        EXPECT_EQ(zip->ZipStream()->Size(), 0);
    }
    // A sound entry of the same archive shape still comes out.
    ArchiveBuilder b;
    b.Add("small.bin", "payload");
    WriteFile(scratch / "sound.zip", b.Build());
    zip->SetFileName("sound.zip");
    TZipStream* out = zip->ExtractFileToStream("small.bin");
    ASSERT_NE(out, nullptr) << AllMessages();
    EXPECT_EQ(std::string(static_cast<const char*>(out->Memory()), out->Size()), "payload");
    // The stream holds exactly the entry last extracted, and nothing after a failure.
    ArchiveBuilder two;
    two.Add("long.bin", "a much longer payload");
    two.Add("short.bin", "tiny");
    WriteFile(scratch / "two.zip", two.Build());
    zip->SetFileName("two.zip");
    ASSERT_NE(zip->ExtractFileToStream("long.bin"), nullptr) << AllMessages();
    out = zip->ExtractFileToStream("short.bin");
    ASSERT_NE(out, nullptr) << AllMessages();
    EXPECT_EQ(std::string(static_cast<const char*>(out->Memory()), out->Size()), "tiny");
    EXPECT_EQ(zip->ExtractFileToStream("none.bin"), nullptr);
    EXPECT_EQ(zip->ZipStream()->Size(), 0);
}

// An extraction after a listing works on the bytes the listing read while the archive
// is still the file that was read; whatever happened to it since (rewritten in place,
// replaced, grown, cut, deleted) has it read afresh, never the old bytes.
TEST_F(ZipComponent, AnArchiveChangedSinceItsListingIsReadAfresh) {
    const std::string path = scratch / "member.zip";
    const std::string first(40, 'a'), second(40, 'b'), comment = "the first version";
    auto archiveOf = [](const std::string& data, const std::string& archiveComment) {
        ArchiveBuilder b;
        b.Add("member.bin", data);
        return b.Build("", archiveComment);
    };
    auto rewrite = [&](const std::string& bytes) {  // the same file (inode) with other bytes
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(bytes.size())), 0);
        close(fd);
    };
    auto replace = [&](const std::string& bytes) {  // another file under the name
        WriteFile(scratch / "new.zip", bytes);
        ASSERT_EQ(rename((scratch / "new.zip").c_str(), path.c_str()), 0);
    };
    // The listing keeps the bytes of a file whose stamps have settled (a write after it
    // would stamp the file anew); a file just written settles within a clock tick.
    auto settled = [&] {
        struct stat st {};
        std::timespec now {};
        return stat(path.c_str(), &st) == 0 && clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
               ziplib::StampsSettled(ziplib::IdentityOf(st), now);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        const std::string* extracted;  // null: no archive any more
    } const cases[] = {
        {"unchanged", [] {}, &first},
        {"rewritten in place, the same size", [&] { rewrite(archiveOf(second, comment)); }, &second},
        {"replaced by a file of the same size", [&] { replace(archiveOf(second, comment)); }, &second},
        {"grown", [&] { rewrite(archiveOf(second, comment + " and a longer one")); }, &second},
        {"cut", [&] { rewrite(archiveOf(second, "")); }, &second},
        {"deleted", [&] { fs::remove(path); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        WriteFile(path, archiveOf(first, comment));
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             !settled() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        zip->SetFileName("member.zip");
        ASSERT_EQ(zip->Count(), 1);
        ASSERT_TRUE(ZipArchiverTestAccess::HoldsListedBytes(*zip));
        c.change();
        messages.clear();
        TZipStream* stream = zip->ExtractFileToStream("member.bin");
        if (c.extracted == nullptr) {
            EXPECT_EQ(stream, nullptr);
            EXPECT_EQ(zip->ErrCode(), 10102) << AllMessages();
            continue;
        }
        ASSERT_NE(stream, nullptr) << AllMessages();
        EXPECT_EQ(std::string(static_cast<const char*>(stream->Memory()), stream->Size()), *c.extracted);
        // Into a folder alike.
        fs::remove(scratch / "member.bin");
        zip->FSpecArgs()->Add("member.bin");
        zip->Extract();
        EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        EXPECT_EQ(ReadFile(scratch / "member.bin"), *c.extracted);
    }
}

TEST_F(ZipComponent, EntryNamedDotDotIsNotWrittenOutsideTheTarget) {
    ArchiveBuilder b;
    b.Add("../x", "escaped");
    b.Add("sub/ok.txt", "inside");
    WriteFile(scratch / "evil.zip", b.Build());
    fs::create_directories(scratch / "target");
    zip->SetFileName("evil.zip");
    zip->SetExtrBaseDir((scratch / "target").c_str());
    zip->SetExtrOptions(ExtrOpts{ExtrDirNames, ExtrOverWrite});
    zip->Extract();
    EXPECT_EQ(zip->SuccessCnt(), 1);
    EXPECT_FALSE(Exists(scratch / "x"));
    EXPECT_EQ(ReadFile(scratch / "target/sub/ok.txt"), "inside");
    EXPECT_EQ(zip->ErrCode(), zipabi::kErrName) << AllMessages();
}

TEST_F(ZipComponent, PasswordProtectedMember) {
    const std::string member = TestFileMember(30000);
    WriteFile(scratch / "vandorzip.diz", member);
    zip->SetPassword("roller");
    zip->SetAddOptions(AddOpts{AddEncrypt});
    AddFiles("locked.z8p", {"vandorzip.diz"});
    ASSERT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    EXPECT_TRUE(zip->DirEntry(0).Encrypted);
    std::string output;
    EXPECT_EQ(UnzipTest(scratch / "locked.z8p", &output, "roller"), 0) << output;

    // Unattended without a password and without a handler: a warning, the entry is
    // skipped without asking, and the request count is back afterwards.
    fs::remove(scratch / "vandorzip.diz");
    zip->SetPassword("");
    zip->SetPasswordReqCount(3);
    int skipType = -1;
    zip->OnExtractSkipped = [&](TObject*, AnsiString, UnZipSkipTypes type, int) { skipType = type; };
    zip->FSpecArgs()->Add("vandorzip.diz");
    zip->Extract();
    EXPECT_TRUE(Reported(10502)) << AllMessages();
    EXPECT_EQ(zip->SuccessCnt(), 0);
    EXPECT_EQ(skipType, stBadPassword);
    EXPECT_EQ(zip->PasswordReqCount(), 3u);
    EXPECT_FALSE(Exists(scratch / "vandorzip.diz"));

    // The handler answers: the member comes out.
    zip->OnPasswordError = [](TObject*, bool, AnsiString& pw, AnsiString, unsigned&, TPasswordButton&) {
        pw = "roller";
    };
    zip->FSpecArgs()->Add("vandorzip.diz");
    zip->Extract();
    EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    EXPECT_EQ(ReadFile(scratch / "vandorzip.diz"), member);
}

TEST_F(ZipComponent, RootFolderIsKeptWithATrailingSlash) {
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {{"in", "in/"}, {"in/", "in/"}, {"/data/w\xF6rk", "/data/w\xF6rk/"}, {"", ""}};
    for (const auto& c : cases) {
        zip->SetRootDir(c.given);
        EXPECT_EQ(zip->RootDir(), c.kept) << c.given;
    }
}

TEST_F(ZipComponent, MessagesGoToABoxUnlessUnattended) {
    zip->SetUnattended(false);
    fw::QueueAnswer(fw::BoxAnswer::Message());
    zip->ShowZipMessage(10102, " (extra)");
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    EXPECT_EQ(fw::ShownBoxes()[0].Kind, fw::BoxKind::ShowMessage);
    EXPECT_EQ(fw::ShownBoxes()[0].Text, zip->Message());
    EXPECT_EQ(zip->ErrCode(), 10102);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, 10102);
    EXPECT_EQ(messages[0].text, zip->Message().str());

    zip->SetUnattended(true);
    zip->ShowZipMessage(10102, "");
    EXPECT_EQ(fw::ShownBoxes().size(), 1u);  // no second box
    EXPECT_EQ(messages.size(), 2u);

    // An id without a text still gives a message.
    zip->ShowZipMessage(19999, "");
    EXPECT_EQ(zip->Message(),
              "ArcMsgxx.res is probably not linked to the executable\nMissing String ID is: 19999");
}

TEST_F(ZipComponent, ExceptionsCarryTheirIdAndFormattedText) {
    EZipArchiver plain(10102, false);
    EXPECT_EQ(plain.FResIdent, 10102);
    EXPECT_FALSE(plain.FDisplayMsg);
    EXPECT_EQ(plain.Message, LoadZipStr(10102, ""));
    EZipArchiver withNumber(10304, 7);
    EXPECT_TRUE(withNumber.FDisplayMsg);
    EXPECT_NE(withNumber.Message.Pos("(error 7)"), 0) << withNumber.Message.str();
    EZipArchiver withText(11004, AnsiString("/media/floppy/"));
    EXPECT_NE(withText.Message.Pos("/media/floppy/"), 0);
    EZipArchiver missing(19998, true);
    EXPECT_EQ(missing.Message, "ArcMsgxx.res is probably not linked to the executable\nMissing String ID is: 19998");
    EXPECT_EQ(missing.FResIdent, 19998);

    zip->ShowExceptionError(withText);
    EXPECT_EQ(zip->ErrCode(), 11004);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().code, 0);
    EXPECT_EQ(messages.back().text, withText.Message.str());
}

}  // namespace
}  // namespace ziptest
