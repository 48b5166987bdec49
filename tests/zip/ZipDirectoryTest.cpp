// The component's own directory reader: edge cases of the listing, hostile archives
// (every length, count and offset checked against the file), the archive comment and
// how entry names are read (the UTF-8 flag, the OEM names of DOS archives).
#include "ZipComponentFixture.h"

namespace ziptest {
namespace {

// Builds archives in memory, damages some of them, and checks what the component lists when it
// opens them. List writes the bytes to t.zip, clears what earlier listings recorded and sets the
// file name, which makes the component read the directory. The tests then compare the entries,
// data start, error code and recorded events. A refused archive ends with an empty name and no
// entries, while a warning or a missing file keeps the name. Settings such as the code page have
// to be in place before List, because they act during the reading.
class ZipDirectory : public ZipComponent {
protected:
    std::vector<int> seqNos;
    void SetUp() override {
        // The base has to run first: it creates the component that the next line attaches a
        // handler to.
        ZipComponent::SetUp();
        zip->OnNewName = [this](TObject*, int seq, const ZipDirEntry&) { seqNos.push_back(seq); };
    }
    void List(const std::string& bytes) {
        WriteFile(scratch / "t.zip", bytes);
        // The records are cleared before the name is set, because setting it fires the events.
        // What a test sees afterwards belongs to this listing alone.
        messages.clear();
        seqNos.clear();
        dirUpdates = 0;
        zip->SetFileName("t.zip");
    }
};

TEST_F(ZipDirectory, EmptyArchiveListsNothing) {
    ArchiveBuilder b;
    std::string bytes = b.Build();
    // 22 bytes is an end record with no comment, so the archive holds nothing else.
    ASSERT_EQ(bytes.size(), 22u);
    List(bytes);
    EXPECT_EQ(zip->Count(), 0);
    EXPECT_EQ(zip->ZipDataStart(), 0);
    EXPECT_EQ(zip->ZipFileName(), "t.zip");
    EXPECT_TRUE(messages.empty()) << AllMessages();
    EXPECT_EQ(dirUpdates, 1);
}

TEST_F(ZipDirectory, EmptyArchiveWithACommentStartsAtItsEnd) {
    // Only an archive that is nothing but its end record starts at 0.
    ArchiveBuilder b;
    List(b.Build("", "bench 3 results"));
    EXPECT_EQ(zip->Count(), 0);
    // The 22 bytes of the end record plus the 15 characters of the comment, which is the length of
    // the whole file.
    EXPECT_EQ(zip->ZipDataStart(), 22 + 15);
    EXPECT_EQ(zip->ZipComment(), "bench 3 results");
    EXPECT_TRUE(messages.empty()) << AllMessages();
}

TEST_F(ZipDirectory, DataInFrontIsAWarningAndTheDataStartIsFound) {
    ArchiveBuilder b;
    b.Add("one.txt", "1");
    b.Add("two.txt", "22");
    List(b.Build(std::string(1000, 'S')));
    // A warning only: the entries and the file name stay, unlike with the refused archives further
    // down.
    EXPECT_TRUE(Reported(10203)) << AllMessages();
    EXPECT_EQ(zip->Count(), 2);
    EXPECT_EQ(zip->ZipDataStart(), 1000);
    EXPECT_EQ(zip->ZipFileName(), "t.zip");
    // The libraries read such an archive too.
    zip->FSpecArgs()->Add("two.txt");
    zip->Extract();
    // FSpecArgs names only two.txt, so one success is right although the archive has two entries.
    EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    EXPECT_EQ(ReadFile(scratch / "two.txt"), "22");
}

TEST_F(ZipDirectory, DirectoryEntriesAreDroppedButStillCounted) {
    ArchiveBuilder b;
    b.Add("a.txt", "a");
    b.Add("dir/", "");
    b.Add("dir/b.txt", "b");
    List(b.Build());
    ASSERT_EQ(zip->Count(), 2);
    EXPECT_EQ(zip->DirEntry(1).FileName, "dir\\b.txt");
    // The sequence number is the place in the archive's directory, counted from 1. The dropped
    // "dir/" uses up number 2, so numbers and DirEntry indexes drift apart.
    EXPECT_EQ(seqNos, (std::vector<int>{1, 3}));
    // The option works while a directory is read, so the same archive is listed again to see it.
    zip->SetUseDirOnlyEntries(true);
    List(b.Build());
    EXPECT_EQ(zip->Count(), 3);
    EXPECT_EQ(seqNos, (std::vector<int>{1, 2, 3}));
    // With three entries the valid indexes are 0 to 2; one past the end throws.
    EXPECT_THROW(zip->DirEntry(3), EListError);
}

TEST_F(ZipDirectory, MissingFileListsEmptyWithOneUpdate) {
    // Starts the count afresh, so the 1 below is the update from this SetFileName.
    dirUpdates = 0;
    zip->SetFileName("not-there.zip");
    EXPECT_EQ(zip->Count(), 0);
    EXPECT_EQ(dirUpdates, 1);
    EXPECT_TRUE(messages.empty());
    // The name of a missing file is kept because that is how a new archive begins: AddFiles sets
    // the name first and then calls Add.
    EXPECT_EQ(zip->ZipFileName(), "not-there.zip");
}

TEST_F(ZipDirectory, EntryFieldsComeFromTheCentralHeader) {
    ArchiveBuilder b;
    b.Add("f.bin", "0123456789");
    b.entries[0].comment = "about f";
    b.entries[0].header.flags = zipfmt::kFlagEncrypted;
    b.entries[0].header.hostSystem = 3;
    // The entry's fields are changed before Build, which writes them into the bytes.
    List(b.Build());
    ASSERT_EQ(zip->Count(), 1) << AllMessages();
    const ZipDirEntry& e = zip->DirEntry(0);
    EXPECT_EQ(e.HostVersionNo, 3);
    // The host system, 3, and the version, 20, are separate values in the listing and must not be
    // mixed up.
    EXPECT_EQ(e.MadeByVersion, 20);
    EXPECT_EQ(e.UncompressedSize, 10u);
    EXPECT_EQ(e.CRC32, zipfmt::Crc32(0, "0123456789", 10));
    EXPECT_EQ(e.DateTime, b.entries[0].header.dosDateTime);
    EXPECT_EQ(e.FileNameLength, 5);
    EXPECT_EQ(e.FileComment, "about f");
    EXPECT_TRUE(e.Encrypted);
    EXPECT_TRUE(e.ExtraData.empty());
}

TEST_F(ZipDirectory, HostileArchivesAreRefusedWithTheirMessage) {
    ArchiveBuilder b;
    b.Add("one.txt", "first");
    b.Add("two.txt", "second");
    const std::string good = b.Build();
    // Both offsets are taken after Build and describe the undamaged archive. They fit every case
    // because each one starts from a fresh copy of it.
    const std::size_t cd = b.centralStart, end = b.endRecord;
    // Each damage function changes one thing, and id is the error it must give. From the start of
    // the end record, 6 is the directory's disk, 8 and 10 the entry counts, 12 the directory's
    // size and 16 its offset. In the first central header 28, 30 and 32 are the lengths of name,
    // extra field and comment.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        int id;
    } cases[] = {
        {"not a zip file at all", [](std::string& a) { a = std::string(70000, 'x'); }, 11011},
        {"end record cut off", [&](std::string& a) { a.resize(end + 10); }, 11011},
        {"truncated central directory", [&](std::string& a) { a.erase(cd + 50, 40); }, 10201},
        {"more entries than the directory holds", [&](std::string& a) { Poke16(a, end + 8, 65535); Poke16(a, end + 10, 65535); },
         11013},
        {"bad central header signature", [&](std::string& a) { a[cd + 2] = 'X'; }, 11015},
        {"name length past the file", [&](std::string& a) { Poke16(a, cd + 28, 65535); }, 11017},
        {"extra field length past the file", [&](std::string& a) { Poke16(a, cd + 30, 65535); }, 10201},
        {"file comment length past the file", [&](std::string& a) { Poke16(a, cd + 32, 65535); }, 11022},
        {"central directory offset out of range", [&](std::string& a) { Poke32(a, end + 16, 0xFFFFFF00); }, 10201},
        {"central directory larger than the file", [&](std::string& a) { Poke32(a, end + 12, 0x7FFFFFFF); }, 10201},
        {"central directory on another disk", [&](std::string& a) { Poke16(a, end + 6, 3); }, 11037},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, so the damage of one case does not reach the next.
        std::string bytes = good;
        c.damage(bytes);
        List(bytes);
        EXPECT_EQ(zip->ErrCode(), c.id) << AllMessages();
        // Nothing of a refused archive may remain, not even its name or the entries read before
        // the fault was met.
        EXPECT_EQ(zip->ZipFileName(), "");
        EXPECT_EQ(zip->Count(), 0);
        EXPECT_EQ(zip->ZipDataStart(), 0);
        // The owner is told once even on failure, so a display can drop the previous listing.
        EXPECT_EQ(dirUpdates, 1);
    }
}

TEST_F(ZipDirectory, TruncatedCentralDirectoryOfAShortArchiveGivesIncomplete) {
    ArchiveBuilder b;
    b.Add("one.txt", "first");
    b.Add("two.txt", "second");
    std::string bytes = b.Build();
    // The end record still counts two entries, but only the first header is left.
    std::string cut = bytes.substr(0, b.centralStart + zipfmt::kCentralHeaderSize + 7) + bytes.substr(b.endRecord);
    // There is no comment, so the end record starts 22 bytes before the end, and its size field is
    // 12 further on. The size is set to what is left, one header plus the 7 letters of "one.txt",
    // so only the missing second entry is wrong.
    Poke32(cut, cut.size() - 22 + 12, zipfmt::kCentralHeaderSize + 7);
    List(cut);
    EXPECT_EQ(zip->ErrCode(), 11013) << AllMessages();
    EXPECT_EQ(zip->ZipFileName(), "");
}

TEST_F(ZipDirectory, ArchiveCommentIsRewrittenThroughANewFile) {
    WriteFile(scratch / "m.txt", TextData(5000));
    AddFiles("c.zip", {"m.txt"});
    ASSERT_EQ(zip->SuccessCnt(), 1);
    zip->SetZipComment("Dyno test, roller 2");
    EXPECT_EQ(zip->ZipComment(), "Dyno test, roller 2");
    // Setting the same name again makes the component read the file, so the next check sees the
    // stored comment and not a remembered one.
    zip->SetFileName("c.zip");  // read back from the file
    EXPECT_EQ(zip->ZipComment(), "Dyno test, roller 2");
    std::string output;
    EXPECT_EQ(UnzipTest(scratch / "c.zip", &output), 0) << output;
    EXPECT_NE(output.find("Dyno test, roller 2"), std::string::npos) << output;
    // A later add keeps the comment.
    WriteFile(scratch / "n.txt", "n");
    AddFiles("c.zip", {"n.txt"});
    EXPECT_EQ(zip->ZipComment(), "Dyno test, roller 2");

    zip->SetZipComment("");
    std::string bytes = ReadFile(scratch / "c.zip");
    // With the comment gone the file must end in a bare end record: its length field, the last two
    // bytes, is 0, and its signature stands 22 bytes before the end. Leftover comment bytes would
    // break both checks.
    EXPECT_EQ(zipfmt::Get16(reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size() - 2), 0);
    EXPECT_EQ(zipfmt::Get32(reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size() - 22),
              zipfmt::kEndRecordSig);
    EXPECT_EQ(UnzipTest(scratch / "c.zip", &output), 0) << output;

    // Without an archive the comment cannot be written.
    zip->SetFileName("");
    zip->SetZipComment("lost");
    EXPECT_EQ(zip->ErrCode(), 10102);
}

TEST_F(ZipDirectory, EntryNamesAreReadByTheirFlagAndCodePage) {
    // The literal is split because b and e are hex digits: written in one piece, "\x81ber" would
    // take them into the escape.
    const char* oem = "\x81" "ber.txt";
    const char* utf8 = "\xC3\xBC" "ber.txt";
    // The columns are the chosen rule, the host system in the header, the stored bytes, the flags
    // and the name expected. A converted name has the single byte FC for the u-umlaut, whether it
    // was stored as OEM 81 or as UTF-8 C3 BC.
    struct Case {
        CPOpts codePage;
        std::uint8_t host;
        const char* stored;
        std::uint16_t flags;
        const char* expect;
    } cases[] = {
        {cpAUTO, 0, oem, 0, "\xFC" "ber.txt"},   // made on MS-DOS: OEM 0x81 is u-umlaut
        {cpAUTO, 3, oem, 0, "\x81" "ber.txt"},   // made on Unix: left as it is
        {cpNone, 0, oem, 0, "\x81" "ber.txt"},
        {cpOEM, 3, oem, 0, "\xFC" "ber.txt"},
        // The UTF-8 flag wins over every code-page rule.
        {cpAUTO, 0, utf8, zipfmt::kFlagUtf8, "\xFC" "ber.txt"},
        {cpOEM, 0, utf8, zipfmt::kFlagUtf8, "\xFC" "ber.txt"},
        // Well-formed UTF-8 without the flag, as zip on Unix writes it.
        {cpAUTO, 3, utf8, 0, "\xFC" "ber.txt"},
        {cpNone, 3, utf8, 0, "\xC3\xBC" "ber.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ArchiveBuilder b;
        b.Add(c.stored, "x");
        b.entries[0].header.hostSystem = c.host;
        b.entries[0].header.flags = c.flags;
        // Has to come before List, since names are converted while the directory is read.
        zip->SetCodePage(c.codePage);
        List(b.Build());
        ASSERT_EQ(zip->Count(), 1);
        EXPECT_EQ(zip->DirEntry(0).FileName, c.expect);
    }
}

}  // namespace
}  // namespace ziptest
