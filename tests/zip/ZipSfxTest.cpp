// Self-extracting archives: the option block behind the stub, the offsets shifted
// there and back, listing and extracting the program by this component and by
// unzip, the stub's icon, and stubs or programs whose offsets lie.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "StubPrograms.h"
#include "ZipComponentFixture.h"
#include "platform/graphics/Icon.h"
#include "platform/runtime/SysFiles.h"
#include "zip/ProgramIcon.h"

namespace ziptest {
namespace {

// Turns archives into self-extracting programs and back, and checks the bytes, names and access of
// what comes out. A program is a stub, an option block and the archive, whose offsets are as a
// rule moved by the length of the first two. SetUp installs this script as the stub: it hands its
// own file to unzip, and exec keeps the shell from reading on into the binary part. A conversion
// removes the old file and moves the component to the new name, so a test makes a new archive or
// calls SetFileName before it goes on. Replacing and finding a stub's icon are also tested
// directly, on programs built in memory.
const std::string kStub = "#!/bin/sh\nexec unzip -o \"$0\"\n" + std::string(300, '#') + "\n";

class ZipSfx : public ZipComponent {
protected:
    void SetUp() override {
        ZipComponent::SetUp();
        WriteFile(scratch / "ArcSFX.bin", kStub);
        zip->SetSFXPath((scratch / "ArcSFX.bin").c_str());
    }
    // A deflated archive with a comment, written by Python.
    std::string MakeArchive(const std::string& name) {
        // run.log has 6 * 400 = 2400 bytes and sub/table.csv 6 * 50 = 300, the sizes looked for
        // after extraction.
        std::string out;
        EXPECT_EQ(RunCommand("python3 -c \"import zipfile; z = zipfile.ZipFile('" + name +
                             "', 'w', zipfile.ZIP_DEFLATED); z.writestr('run.log', 'speed ' * 400); "
                             "z.writestr('sub/table.csv', '1;2;3\\n' * 50); z.comment = b'bench'; z.close()\"", &out),
                  0) << out;
        return ReadFile(scratch / name);
    }
    // The block states its own length in its bytes 6 and 7, low byte first: 18 00 in hex is 24.
    // The casts keep a byte of 128 or more from turning negative when it is widened. The program
    // must reach at least 8 bytes past the stub.
    std::string OptionBlockOf(const std::string& program, const std::string& stub = kStub) {
        std::size_t size = static_cast<unsigned char>(program[stub.size() + 6]) |
                           (static_cast<unsigned char>(program[stub.size() + 7]) << 8);
        return program.substr(stub.size(), size);
    }
};

TEST_F(ZipSfx, OptionBlockHoldsTheTextsAndSwitchesBehindTheStub) {
    // The block is ZQL, a byte of switches, 0 and 1, its length in two bytes, then four texts,
    // each behind a byte with its length. The mixed case adds up to 8 + 4 + 5 + 1 + 6 = 24. The
    // size check is stored the other way round: 20 hex is set when it is off. The literals hold
    // zeros, so std::string is told how many bytes to take.
    struct Case {
        const char* what;
        const char *caption, *dir, *command, *message;
        SFXOpts options;
        OvrOpts overwrite;
        std::string block;
    } cases[] = {
        {"all texts empty", "", "", "", "", SFXOpts() << SFXCheckSize, OvrConfirm,
         std::string("ZQL\0\0\1\x0c\0\0\0\0\0", 12)},
        {"mixed lengths, no size check", "Cap", "C:\\x", "", "hello", SFXOpts(), OvrConfirm,
         std::string("ZQL\x20\0\1\x18\0\3Cap\4C:\\x\0\5hello\0\0\0", 24)},
        {"every switch", "", "", "", "",
         SFXOpts() << SFXAskCmdLine << SFXAskFiles << SFXHideOverWriteBox << SFXCheckSize << SFXAutoRun
                   << SFXNoSuccessMsg,
         OvrAlways, std::string("ZQL\xcf\0\1\x0c\0\0\0\0\0", 12)},
        {"never overwrite", "", "", "", "", SFXOpts() << SFXCheckSize, OvrNever,
         std::string("ZQL\x10\0\1\x0c\0\0\0\0\0", 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The conversion before used up o.zip and left the component at o.exe, so the archive is
        // made and named again.
        MakeArchive("o.zip");
        zip->SetFileName("o.zip");
        zip->SetSFXCaption(c.caption);
        zip->SetSFXDefaultDir(c.dir);
        zip->SetSFXCommandLine(c.command);
        zip->SetSFXMessage(c.message);
        zip->SetSFXOptions(c.options);
        zip->SetSFXOverWriteMode(c.overwrite);
        ASSERT_EQ(zip->ConvertSFX(), 0) << AllMessages();
        EXPECT_EQ(OptionBlockOf(ReadFile(scratch / "o.exe")), c.block);
        fs::remove(scratch / "o.exe");
    }
}

TEST_F(ZipSfx, TextsOfAtMost255CharactersAreAccepted) {
    MakeArchive("t.zip");
    zip->SetFileName("t.zip");
    zip->SetSFXMessage(std::string(255, 'm').c_str());
    ASSERT_EQ(zip->ConvertSFX(), 0) << AllMessages();
    // 293 with its two low bits cleared is 292: the length is a multiple of four, like the 12 and
    // 24 bytes above.
    EXPECT_EQ(OptionBlockOf(ReadFile(scratch / "t.exe")).size(), (255u + 23u + 15u) & ~3u);

    const std::string archive = MakeArchive("u.zip");
    zip->SetFileName("u.zip");
    // One byte holds a text's length, so 255 is the most it can state. With 256 no program may
    // appear, and the archive stays as it was.
    zip->SetSFXMessage(std::string(256, 'm').c_str());
    messages.clear();
    EXPECT_EQ(zip->ConvertSFX(), -9);
    EXPECT_TRUE(Reported(10801)) << AllMessages();
    EXPECT_FALSE(Exists(scratch / "u.exe"));
    EXPECT_EQ(ReadFile(scratch / "u.zip"), archive);
}

TEST_F(ZipSfx, ProgramIsListedAndExtractedByBothAndTurnsBackIntoTheSameArchive) {
    const std::string archive = MakeArchive("bench.zip");
    zip->SetFileName("bench.zip");
    zip->SetSFXCaption("Bench data");
    zip->SetSFXDefaultDir("C:\\Bench");
    zip->SetSFXOptions(SFXOpts() << SFXAutoRun);
    zip->SetSFXOverWriteMode(OvrNever);
    ASSERT_EQ(zip->ConvertSFX(), 0) << AllMessages();
    EXPECT_FALSE(Exists(scratch / "bench.zip"));
    EXPECT_EQ(zip->ZipFileName(), "bench.exe");
    const std::string program = ReadFile(scratch / "bench.exe");
    EXPECT_EQ(program.substr(0, kStub.size()), kStub);
    const std::size_t front = kStub.size() + OptionBlockOf(program).size();
    EXPECT_EQ(zip->ZipDataStart(), static_cast<std::int64_t>(front));
    EXPECT_EQ(zip->IsArcSFX("bench.exe"), 1);
    ASSERT_EQ(zip->Count(), 2);
    EXPECT_EQ(zip->ZipComment(), "bench");

    // Offsets count from the start of the program: unzip reads it without a warning.
    std::string out;
    EXPECT_EQ(UnzipTest(scratch / "bench.exe", &out), 0) << out;
    // $0 is ../bench.exe here, so unzip opens the program itself and writes into by-unzip.
    EXPECT_EQ(RunCommand("cd " + Quote(scratch.Path()) + " && mkdir -p by-unzip && cd by-unzip && sh ../bench.exe",
                         &out), 0) << out;
    EXPECT_EQ(ReadFile(scratch / "by-unzip/sub/table.csv").size(), 300u);
    TZipStream* stream = zip->ExtractFileToStream("run.log");
    ASSERT_NE(stream, nullptr) << AllMessages();
    EXPECT_EQ(stream->Size(), 2400);

    // Four settings are changed, so that the old values found after ConvertZIP can only have come
    // from the program's option block.
    zip->SetSFXCaption("changed");
    zip->SetSFXDefaultDir("");
    zip->SetSFXOptions(SFXOpts() << SFXCheckSize);
    zip->SetSFXOverWriteMode(OvrAlways);
    ASSERT_EQ(zip->ConvertZIP(), 0) << AllMessages();
    EXPECT_EQ(zip->ZipFileName(), "bench.zip");
    EXPECT_FALSE(Exists(scratch / "bench.exe"));
    EXPECT_EQ(ReadFile(scratch / "bench.zip"), archive);  // every offset as it was
    EXPECT_EQ(zip->SFXCaption(), "Bench data");
    EXPECT_EQ(zip->SFXDefaultDir(), "C:\\Bench");
    EXPECT_TRUE(zip->SFXOptions() == (SFXOpts() << SFXAutoRun));
    EXPECT_EQ(zip->SFXOverWriteMode(), OvrNever);
}

TEST_F(ZipSfx, ArchiveWithDataInFrontOfItsOffsetsKeepsItsOffsets) {
    const std::string archive = MakeArchive("inner.zip");
    WriteFile(scratch / "shifted.zip", "junk in front" + archive);
    zip->SetFileName("shifted.zip");
    ASSERT_EQ(zip->ConvertSFX(), 0) << AllMessages();
    const std::string program = ReadFile(scratch / "shifted.exe");
    const std::size_t front = kStub.size() + OptionBlockOf(program).size();
    // The archive's offsets did not count the 13 bytes of junk before either, so they are not
    // shifted for the stub: the whole file goes behind the block unchanged.
    EXPECT_EQ(program.substr(front), "junk in front" + archive);
    // Back again, everything in front of the archive's first entry is the program.
    ASSERT_EQ(zip->ConvertZIP(), 0) << AllMessages();
    EXPECT_EQ(ReadFile(scratch / "shifted.zip"), archive);
}

TEST_F(ZipSfx, NewProgramNamedForAddGetsTheStubFirst) {
    WriteFile(scratch / "in/a.txt", TextData(5000));
    // made.exe does not exist yet, so Add has to write the stub before the archive. That unzip
    // gives 0 below shows that the offsets count the bytes in front.
    AddFiles("made.exe", {"in/a.txt"});
    ASSERT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    const std::string program = ReadFile(scratch / "made.exe");
    EXPECT_EQ(program.substr(0, kStub.size()), kStub);
    EXPECT_EQ(zip->IsArcSFX("made.exe"), 1);
    std::string out;
    EXPECT_EQ(UnzipTest(scratch / "made.exe", &out), 0) << out;
    // Adding again keeps the program in front.
    WriteFile(scratch / "in/b.txt", "second");
    AddFiles("made.exe", {"in/b.txt"});
    EXPECT_EQ(ReadFile(scratch / "made.exe").substr(0, kStub.size()), kStub);
    EXPECT_EQ(zip->Count(), 2);
    EXPECT_EQ(UnzipTest(scratch / "made.exe", &out), 0) << out;
}

// The program runs where its stub runs: it takes the stub's execute bits, less the
// umask, when it is new, when it replaces a file and when it is made for Add.
// A program is run by those who may read it (the stub reads its archive from itself)
// where the stub may be run; it is no more open to others than its archive, and an
// archive made from it again keeps its access.
TEST_F(ZipSfx, ProgramTakesTheStubsExecuteBitsAndItsArchivesAccess) {
    WriteFile(scratch / "in/a.txt", TextData(500));
    // A class of users gets the execute bit if it may read the program, the stub has that bit and
    // the umask allows it. Umask 026 makes the archive 0640; it would let others execute, but they
    // cannot read, so the program is 0750. A stub of 0700 gives 0744: all read it, its owner runs
    // it.
    struct Case {
        const char* what;
        mode_t stub, mask;
        int archive;   // the archive's mode, or -1 as the umask makes it
        int replaced;  // the mode of the file the program replaces, or -1
        bool forAdd;
        mode_t program;
    } cases[] = {
        {"runnable stub", 0755, 022, -1, -1, false, 0755},
        {"stub its owner runs", 0700, 022, -1, -1, false, 0744},
        {"umask keeps others out", 0755, 027, -1, -1, false, 0750},
        {"umask keeps others from reading only", 0755, 026, -1, -1, false, 0750},
        {"stub nobody runs", 0644, 022, -1, -1, false, 0644},
        {"private archive", 0755, 022, 0600, -1, false, 0700},
        {"archive its group reads", 0755, 0, 0640, -1, false, 0750},
        {"archive others may write", 0755, 0, 0666, -1, false, 0777},
        {"replacing a file its owner reads", 0755, 022, -1, 0600, false, 0700},
        {"made for Add", 0755, 022, -1, -1, true, 0755},
        {"made for Add, stub its group runs", 0750, 022, -1, -1, true, 0754},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod((scratch / "ArcSFX.bin").c_str(), c.stub), 0);
        // The umask holds for the whole process and passes to the Python that makes p.zip, so it
        // is set before the files are made and put back at the end of the pass.
        const mode_t oldMask = ::umask(c.mask);
        if (c.replaced >= 0) {
            WriteFile(scratch / "p.exe", "old");
            ::chmod((scratch / "p.exe").c_str(), static_cast<mode_t>(c.replaced));
        }
        if (c.forAdd) {
            AddFiles("p.exe", {"in/a.txt"});
            EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        } else {
            MakeArchive("p.zip");
            if (c.archive >= 0) ::chmod((scratch / "p.zip").c_str(), static_cast<mode_t>(c.archive));
            zip->SetFileName("p.zip");
            EXPECT_EQ(zip->ConvertSFX(), 0) << AllMessages();
        }
        struct stat st {};
        ASSERT_EQ(::stat((scratch / "p.exe").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.program) << std::oct << (st.st_mode & 07777);
        // Two cases get here, one converted and one made by Add. So the folder run is cleared
        // first, and the file looked for differs.
        if (c.program == 0755) {
            // Run as a program, not through the shell.
            std::string out;
            EXPECT_EQ(RunCommand("cd " + Quote(scratch.Path()) + " && rm -rf run && mkdir run && cd run && ../p.exe",
                                 &out), 0) << out;
            EXPECT_TRUE(Exists(scratch / (c.forAdd ? "run/a.txt" : "run/run.log"))) << out;
        }
        if (!c.forAdd) {
            ASSERT_EQ(zip->ConvertZIP(), 0) << AllMessages();
            ASSERT_EQ(::stat((scratch / "p.zip").c_str(), &st), 0);
            // The archive drops the execute bits and keeps the others: 0750 becomes 0640, and 0777
            // becomes 0666.
            EXPECT_EQ(st.st_mode & 07777, c.program & 0666) << "archive again: " << std::oct << (st.st_mode & 07777);
            fs::remove(scratch / "p.zip");
        }
        ::umask(oldMask);
        fs::remove(scratch / "p.exe");
    }
}

TEST_F(ZipSfx, StubIconIsReplacedAndReadBack) {
    WriteFile(scratch / "win.bin", MiniProgram(0x11));
    zip->SetSFXPath((scratch / "win.bin").c_str());
    const std::string icon = IconFile(0x77);
    zip->SFXIcon()->LoadFromBytes(std::span(reinterpret_cast<const std::uint8_t*>(icon.data()), icon.size()));
    ASSERT_FALSE(zip->SFXIcon()->Empty());
    MakeArchive("i.zip");
    zip->SetFileName("i.zip");
    ASSERT_EQ(zip->ConvertSFX(), 0) << AllMessages();
    const std::string program = ReadFile(scratch / "i.exe");
    // An icon file begins with a 6-byte header and a 16-byte entry. Only the 744 bytes of image
    // behind these 22 go into the program.
    EXPECT_EQ(program.substr(ProgramLayout::image, 744), icon.substr(22));

    // This component was given no icon, so the one it holds after ConvertZIP was read from the
    // program. It must save as a whole icon file, with the 22 bytes in front made again.
    TZipArchiver other(nullptr);
    other.SetUnattended(true);
    other.SetHowToDelete(htdFinal);
    other.SetFileName("i.exe");
    ASSERT_EQ(other.ConvertZIP(), 0);
    ASSERT_FALSE(other.SFXIcon()->Empty());
    std::vector<std::uint8_t> back = other.SFXIcon()->SaveToBytes();
    EXPECT_EQ(std::string(back.begin(), back.end()), icon);
}

TEST_F(ZipSfx, DamagedStubsGiveAnErrorCodeAndAreLeftAlone) {
    using L = ProgramLayout;
    const std::vector<std::uint8_t> iconFile = [] {
        std::string f = IconFile(0x55);
        return std::vector<std::uint8_t>(f.begin(), f.end());
    }();
    // A file that is no program, or whose newer header is not to be found, gives 0: there is no
    // icon to replace. -11 stands for tables that point where they must not, -10 for a program
    // without a fitting icon. A resource directory has its count of numbered entries at 14 and its
    // first entry at 16, with the target at 20, so the last case turns that entry's type into 14,
    // where an icon has 3.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        int result;
    } cases[] = {
        {"sound", [](std::string&) {}, 0},
        {"not a program at all", [](std::string& b) { b[0] = 'X'; }, 0},
        {"new header offset past the end", [](std::string& b) { Poke32(b, 0x3C, 0xFFFFFFF0); }, 0},
        {"section table past the end", [](std::string& b) { Poke16(b, L::pe + 6, 0xFFFF); }, -11},
        {"section data past the end", [](std::string& b) { Poke32(b, L::table + 20, 0xFFFFFF00); }, -11},
        {"directory with 65535 entries", [](std::string& b) { Poke16(b, L::raw + 14, 0xFFFF); }, -11},
        {"subdirectory outside the section", [](std::string& b) { Poke32(b, L::raw + 20, 0x8FFFFFFF); }, -11},
        {"icon image outside the section", [](std::string& b) { Poke32(b, L::dataEntry, 0x1000 + 800); }, -11},
        {"icon image before the section", [](std::string& b) { Poke32(b, L::dataEntry, 0x10); }, -11},
        {"icon image over its own directories", [](std::string& b) { Poke32(b, L::dataEntry, 0x1000); }, -11},
        {"icon of another size", [](std::string& b) { Poke32(b, L::dataEntry + 4, 1000); }, -10},
        {"no icon resource", [](std::string& b) { Poke32(b, L::raw + 16, 14); }, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = MiniProgram(0x22);
        c.damage(bytes);
        std::vector<std::uint8_t> program(bytes.begin(), bytes.end());
        EXPECT_EQ(zip::detail::ReplaceIcon(program, iconFile), c.result);
        // Only the sound program may change. The two others that give 0 have to stay byte for byte
        // the same, like those with an error code.
        if (c.result != 0 || std::string(c.what) != "sound") {
            EXPECT_EQ(std::string(program.begin(), program.end()), bytes);
        }
    }
    std::vector<std::uint8_t> program(MiniProgram(0).size());
    std::string sound = MiniProgram(0);
    program.assign(sound.begin(), sound.end());
    // The program is sound here, so -12 can only be about the 700 zero bytes given as the icon
    // file.
    EXPECT_EQ(zip::detail::ReplaceIcon(program, std::vector<std::uint8_t>(700)), -12);
}

TEST_F(ZipSfx, ResourceTreesThatShareDirectoriesAreWalkedOnce) {
    using zip::detail::IconSearch;
    // The high bit of an entry's target marks another directory instead of data.
    constexpr std::uint32_t kSub = 0x80000000u;
    // Three levels of n entries each, every entry of a level pointing to the one
    // directory of the next: walking each path would look at n^3 entries.
    const std::size_t n = 3000;
    // 3000 entries on each of three levels make 3000 * 3000 * 3000, or 27 billion, paths, against
    // 9000 entries when each directory is read once.
    auto shared = [&](bool iconAtTheEnd) { return SharedResourceProgram(n, iconAtTheEnd); };
    // Directories that overlap (each starts 8 bytes after the last and claims 65535
    // entries) are all distinct, but together too many to walk.
    auto overlapping = [] {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> types;
        // The root takes 16 + 20 * 8 = 176 bytes, so the directories start at 176, 184 and so on
        // up to 328.
        for (std::uint32_t k = 0; k < 20; ++k) types.push_back({3, kSub | (16 + 20 * 8 + 8 * k)});
        std::string section = Dir(types);
        // Leaves room for the last directory too: 328 + 16 + 8 * 65535 = 524624, within the 524632
        // bytes of the section.
        section += std::string(16 + 8 * 65535 + 20 * 8, '\0');
        // Directories start at steps of 8, so the count is written at byte 14 from each such step.
        for (std::size_t at = 16 + 20 * 8; at + 16 <= section.size(); at += 8) Poke16(section, at + 14, 65535);
        return ProgramWithResources(section);
    };
    struct Case {
        const char* what;
        std::string program;
        IconSearch result;
        std::size_t offset;
    };
    const auto [withIcon, iconAt] = shared(true);
    const Case cases[] = {
        {"shared directories, no icon", shared(false).first, IconSearch::NoIcon, 0},
        {"shared directories, the icon behind the last entry", withIcon, IconSearch::Found, iconAt},
        {"overlapping directories of 65535 entries", overlapping(), IconSearch::Damaged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> program(c.program.begin(), c.program.end());
        std::size_t offset = 0;
        EXPECT_EQ(zip::detail::FindProgramIcon(program, offset), c.result);
        if (c.result == IconSearch::Found) {
            EXPECT_EQ(offset, c.offset);
        }
    }
    // The same program behind an archive: turned back into the archive at once.
    MakeArchive("shared.zip");
    zip->SetFileName("shared.zip");
    WriteFile(scratch / "ArcSFX.bin", shared(false).first);
    ASSERT_EQ(zip->ConvertSFX(), 0) << AllMessages();
    zip->SetFileName("shared.exe");
    EXPECT_EQ(zip->ConvertZIP(), 0) << AllMessages();
    std::string out;
    EXPECT_EQ(UnzipTest(scratch / "shared.zip", &out), 0) << out;
}

TEST_F(ZipSfx, OptionsOfTheOlderBlockLayoutAreReadBack) {
    MakeArchive("old.zip");
    zip->SetFileName("old.zip");
    // An empty caption brings the block down to the 12 bytes that are replaced below.
    zip->SetSFXCaption("");
    ASSERT_EQ(zip->ConvertSFX(), 0) << AllMessages();
    // The older block has three bytes of mark, one of switches, the lengths 3, 2 and 0, then Cap
    // and D: with nothing between: 7 + 5 = 12. As the size stays the same, the archive behind it
    // does not move and its offsets still hold.
    std::string program = ReadFile(scratch / "old.exe");
    // Twelve bytes either way: the older block has three lengths up front and no message.
    program.replace(kStub.size(), 12, std::string("ZQK\x88\x03\x02", 6) + std::string(1, '\0') + "CapD:");
    WriteFile(scratch / "old.exe", program);
    zip->SetFileName("old.exe");
    zip->SetSFXMessage("kept");
    ASSERT_EQ(zip->ConvertZIP(), 0) << AllMessages();
    EXPECT_EQ(zip->SFXCaption(), "Cap");
    EXPECT_EQ(zip->SFXDefaultDir(), "D:");
    EXPECT_EQ(zip->SFXCommandLine(), "");
    EXPECT_EQ(zip->SFXMessage(), "kept");
    EXPECT_EQ(zip->SFXOverWriteMode(), OvrAlways);
    EXPECT_TRUE(zip->SFXOptions() == (SFXOpts() << SFXCheckSize));  // bit 7 means nothing there
}

TEST_F(ZipSfx, ProgramsWhoseOffsetsLieAreRefused) {
    MakeArchive("p.zip");
    zip->SetFileName("p.zip");
    zip->SetSFXCaption("caption");
    ASSERT_EQ(zip->ConvertSFX(), 0) << AllMessages();
    const std::string good = ReadFile(scratch / "p.exe");
    const std::size_t block = kStub.size();

    // An option block whose text length runs past the program: options not taken.
    std::string lying = good;
    // Byte 8 of the block is the length of the caption, 7 as it was written. A block that cannot
    // be read costs only the settings: the conversion below still succeeds.
    lying[block + 8] = static_cast<char>(250);
    WriteFile(scratch / "p.exe", lying);
    zip->SetFileName("p.exe");
    zip->SetSFXCaption("kept");
    ASSERT_EQ(zip->ConvertZIP(), 0) << AllMessages();
    EXPECT_EQ(zip->SFXCaption(), "kept");
    std::string out;
    EXPECT_EQ(UnzipTest(scratch / "p.zip", &out), 0) << out;

    // A central directory whose entry points outside the archive.
    ASSERT_EQ(zip->ConvertSFX(), 0) << AllMessages();
    std::string bad = ReadFile(scratch / "p.exe");
    // Finds the last central header, which has its local header offset at 42. The program is
    // listed before the change, so ConvertZIP has to notice it while reading the file again.
    const std::size_t central = bad.rfind(std::string("PK\1\2", 4));
    Poke32(bad, central + 42, 0x7FFFFFFF);
    zip->SetFileName("p.exe");  // listed while sound
    WriteFile(scratch / "p.exe", bad);
    messages.clear();
    EXPECT_EQ(zip->ConvertZIP(), -3);
    EXPECT_EQ(zip->ErrCode(), 10201) << AllMessages();
    EXPECT_EQ(ReadFile(scratch / "p.exe"), bad);
    EXPECT_FALSE(Exists(scratch / "p.zip"));
}

TEST_F(ZipSfx, RecognisesSelfExtractingArchives) {
    MakeArchive("r.zip");
    zip->SetFileName("r.zip");
    ASSERT_EQ(zip->ConvertSFX(), 0) << AllMessages();
    std::string program = ReadFile(scratch / "r.exe");
    std::string installer = program;
    // The text has 42 characters and covers as many # signs of the stub, so the length and the
    // offsets stay right. This text alone sets the file apart from r.exe.
    installer.replace(100, 42, "InstallShield Self-Extracting Stub Program");
    WriteFile(scratch / "installer.exe", installer);
    std::string wrongOffset = program;
    // Byte 16 of the end record begins the offset of the central directory, and 3 lies inside the
    // stub.
    Poke32(wrongOffset, program.rfind(std::string("PK\5\6", 4)) + 16, 3);
    WriteFile(scratch / "wrong.exe", wrongOffset);
    WriteFile(scratch / "plain.bin", std::string(5000, 'x'));
    EXPECT_EQ(zip->IsArcSFX("r.exe"), 1);
    EXPECT_EQ(zip->IsArcSFX("installer.exe"), 0);
    EXPECT_EQ(zip->IsArcSFX("wrong.exe"), 0);
    EXPECT_EQ(zip->IsArcSFX("plain.bin"), 0);
    messages.clear();
    EXPECT_EQ(zip->IsArcSFX("missing.exe"), -7);
    EXPECT_EQ(zip->ErrCode(), 11001);
}

TEST_F(ZipSfx, ConversionsCheckTheirNames) {
    MakeArchive("n.zip");
    fs::rename(scratch / "n.zip", scratch / "n.dat");
    zip->SetFileName("n.dat");
    EXPECT_EQ(zip->ConvertSFX(), -9);
    EXPECT_TRUE(Reported(10803));
    EXPECT_EQ(zip->ConvertZIP(), -3);
    EXPECT_TRUE(Reported(10902));
    fs::rename(scratch / "n.dat", scratch / "n.exe");
    zip->SetFileName("n.exe");
    EXPECT_EQ(zip->ConvertZIP(), -9);  // no program in front
    EXPECT_TRUE(Reported(10903));
    // A stub that is there but cannot be read (a socket opens for nobody).
    fs::rename(scratch / "n.exe", scratch / "n.zip");
    zip->SetFileName("n.zip");
    fs::remove(scratch / "ArcSFX.bin");
    // Taking away read permission would not stop the super-user, but a socket's file cannot be
    // opened by him either. bind creates that file and fails if the name is taken, so the old stub
    // had to go first.
    const int unreadable = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string stub = scratch / "ArcSFX.bin";
    // The path and its ending zero must fit into sun_path, a short array of fixed size.
    ASSERT_LT(stub.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, stub.c_str(), stub.size() + 1);
    ASSERT_EQ(bind(unreadable, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    messages.clear();
    EXPECT_EQ(zip->ConvertSFX(), -3);
    EXPECT_EQ(zip->ErrCode(), 11001) << AllMessages();
    EXPECT_FALSE(Exists(scratch / "n.exe"));
    close(unreadable);
    fs::rename(scratch / "n.zip", scratch / "n.exe");
    zip->SetFileName("n.exe");
    zip->SetSFXPath("nowhere.bin");
    fs::remove(scratch / "ArcSFX.bin");
    fs::rename(scratch / "n.exe", scratch / "n.zip");
    zip->SetFileName("n.zip");
    // Neither nowhere.bin nor ArcSFX.bin is there now. A stub that is not found gives -9, unlike
    // the -3 for one that cannot be read, and the path that was set is emptied.
    EXPECT_EQ(zip->ConvertSFX(), -9);
    EXPECT_TRUE(Reported(10802));
    EXPECT_EQ(zip->SFXPath(), "");
}

}  // namespace
}  // namespace ziptest
