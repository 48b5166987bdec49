// Renaming entries and copying them between archives: the results are read back by
// Python's zipfile and tested by unzip, and failures leave the archive untouched.
#include <sys/resource.h>

#include <csignal>
#include <functional>

#include "ZipComponentFixture.h"

namespace ziptest {
namespace {

// Renames entries and copies them between archives, then checks the outcome from outside the
// component. The fixture makes a four-entry archive with the zip program; other tests put theirs
// together with ArchiveBuilder. A test writes the file, lets SetFileName list it, makes the
// change, and compares names and contents as Python reads them, or the raw bytes where the change
// must be refused. The names to copy or delete wait in FSpecArgs, and a copy takes out those it
// has done. The last test needs the super-user and looks at who owns the files afterwards.
class ZipRewrite : public ZipComponent {
protected:
    // a.txt, data.txt and dir/x.txt made by zip, whose local extra fields differ
    // from the central ones, and "-" read from a pipe, which has a data descriptor.
    std::string MakeArchive(const std::string& archive, const std::string& seed) {
        // The seed goes into the contents, so that entries of one name from two archives can be
        // told apart and a copy of the wrong one shows.
        WriteFile(scratch / "src/a.txt", "alpha " + seed + TextData(900, 3));
        WriteFile(scratch / "src/data.txt", "data " + seed);
        WriteFile(scratch / "src/dir/x.txt", TextData(3000, 4) + seed);
        std::string out;
        // The second zip run adds to the archive of the first, so "-" comes last. The date test
        // counts on the order a.txt, data.txt, dir/x.txt, "-".
        EXPECT_EQ(RunCommand("cd " + Quote(scratch / "src") + " && zip -q -X- " + Quote(scratch / archive) +
                             " a.txt data.txt dir/x.txt && echo piped " + seed + " | zip -q " +
                             Quote(scratch / archive) + " -", &out), 0) << out;
        return ReadFile(scratch / archive);
    }
    // Asks for status 0, so a mere warning, which gives 1, fails as well. The test with a program
    // in front therefore calls UnzipTest itself.
    void ExpectUnzipTestPasses(const std::string& archive) {
        std::string out;
        EXPECT_EQ(UnzipTest(scratch / archive, &out), 0) << out;
    }
};

TEST_F(ZipRewrite, RenamesWholeNamesAndFoldersAndKeepsEveryEntryIntact) {
    MakeArchive("r.zip", "1");
    const auto before = PythonEntries("r.zip");
    zip->SetFileName("r.zip");
    ASSERT_EQ(zip->Count(), 4) << AllMessages();
    // Either slash will do. A name ending in one stands for a folder and changes the front of the
    // entries below it: dir/x.txt loses "dir/" and gains "new/sub/". The third field is the
    // entry's own date.
    std::vector<RenameEntry> renames = {{"a.txt", "b.txt", 0}, {"dir/", "new\\sub\\", 0}};
    ASSERT_EQ(zip->Rename(renames, 0), 0) << AllMessages();

    auto after = PythonEntries("r.zip");
    // Contents are looked up under the old names and expected under the new ones. data.txt ends in
    // the characters a.txt, so a replacement inside names would have caught it too.
    std::map<std::string, std::string> expected = {{"b.txt", before.at("a.txt")},
                                                   {"data.txt", before.at("data.txt")},  // not "datb.txt"
                                                   {"new/sub/x.txt", before.at("dir/x.txt")},
                                                   {"-", before.at("-")}};
    EXPECT_EQ(after, expected);
    ExpectUnzipTestPasses("r.zip");
    ASSERT_EQ(zip->Count(), 4);  // listed again
    EXPECT_EQ(zip->DirEntry(0).FileName, "b.txt");
}

TEST_F(ZipRewrite, ADateGivenForAllEntriesGivesWayToARenamesOwnDate) {
    MakeArchive("d.zip", "2");
    zip->SetFileName("d.zip");
    // Packed as in a zip header: years since 1980 from bit 25, month from bit 21, day from bit 16,
    // hour from bit 11. 40 gives 2020, and the whole value is 0x50CF6000; the second date comes to
    // 0x52434000.
    const std::uint32_t all = (40u << 25) | (6u << 21) | (15u << 16) | (12u << 11);   // 2020-06-15 12:00
    const std::uint32_t own = (41u << 25) | (2u << 21) | (3u << 16) | (8u << 11);     // 2021-02-03 08:00
    // data.txt gets a new name and its own date. The three entries missing from the list take the
    // date of the second argument, so that one also reaches entries that are not renamed.
    ASSERT_EQ(zip->Rename(std::vector<RenameEntry>{{"data.txt", "data2.txt", own}}, all), 0) << AllMessages();
    std::string out;
    ASSERT_EQ(RunCommand("python3 -c \"import zipfile; [print(i.filename, '%d-%02d-%02d' % i.date_time[:3]) for i in "
                         "zipfile.ZipFile('d.zip').infolist()]\"", &out), 0) << out;
    EXPECT_EQ(out, "a.txt 2020-06-15\ndata2.txt 2021-02-03\ndir/x.txt 2020-06-15\n- 2020-06-15\n");
    ExpectUnzipTestPasses("d.zip");  // local headers carry the same dates
}

// Names that only change hands, or an entry's own name in other letters' case, leave
// every entry a name of its own.
TEST_F(ZipRewrite, EntriesCanTradeNamesOrTakeTheirOwnInOtherCase) {
    MakeArchive("t.zip", "8");
    const auto before = PythonEntries("t.zip");
    zip->SetFileName("t.zip");
    // The pairs must be matched against the names before the change. Done one after the other,
    // they would turn a.txt into data.txt and straight back, and both entries would end as a.txt.
    // The third pair needs a clash check that does not hold an entry's own old name against it.
    ASSERT_EQ(zip->Rename(std::vector<RenameEntry>{{"a.txt", "data.txt", 0}, {"data.txt", "a.txt", 0}, {"dir\\x.txt", "dir\\X.TXT", 0}}, 0), 0)
        << AllMessages();
    const std::map<std::string, std::string> expected = {{"data.txt", before.at("a.txt")},
                                                         {"a.txt", before.at("data.txt")},
                                                         {"dir/X.TXT", before.at("dir/x.txt")},
                                                         {"-", before.at("-")}};
    EXPECT_EQ(PythonEntries("t.zip"), expected);
}

TEST_F(ZipRewrite, ProgramInFrontOfTheArchiveIsKept) {
    MakeArchive("plain.zip", "3");
    // 27 bytes of script and 500 of filler. The archive's offsets were written without them, so
    // each is 527 lower than the true position in s.zip.
    const std::string stub = "#!/bin/sh\necho stub\nexit 0\n" + std::string(500, 'S');
    WriteFile(scratch / "s.zip", stub + ReadFile(scratch / "plain.zip"));
    zip->SetFileName("s.zip");
    messages.clear();
    ASSERT_EQ(zip->Rename(std::vector<RenameEntry>{{"a.txt", "z.txt", 0}}, 0), 0) << AllMessages();
    EXPECT_EQ(ReadFile(scratch / "s.zip").substr(0, stub.size()), stub);
    EXPECT_EQ(PythonEntries("s.zip").count("z.txt"), 1u);
    // Offsets still count from the archive's start, as they did: unzip warns about
    // the bytes in front (exit status 1) and finds every entry sound.
    std::string out;
    EXPECT_EQ(UnzipTest(scratch / "s.zip", &out), 1) << out;
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
}

TEST_F(ZipRewrite, RefusedRenamesLeaveTheArchiveAsItWas) {
    // Compared after every case. As each rename is refused, one archive serves them all without
    // being made again.
    const std::string original = MakeArchive("f.zip", "4");
    zip->SetFileName("f.zip");
    // A message of 0 means that no code is checked. Emptying the folder name turns dir/x.txt into
    // x.txt, the very name a.txt asks for in the same list. A file called dir clashes because
    // dir/x.txt needs a folder there, and data.txt/x.txt would need a folder where data.txt is a
    // file.
    struct Case {
        const char* what;
        std::vector<RenameEntry> renames;
        int result;
        int message;
    } cases[] = {
        {"wildcard in the source", {{"*.txt", "b.txt", 0}}, -7, 10189},
        {"wildcard in the destination", {{"a.txt", "b?.txt", 0}}, -7, 10189},
        {"file renamed to a folder name", {{"a.txt", "folder\\", 0}}, -10, 0},
        // The archive would hold two entries of one name, one of them lost to an extraction.
        {"onto the name of a kept entry", {{"a.txt", "data.txt", 0}}, -7, 10190},
        {"onto it in other letters' case", {{"a.txt", "DATA.TXT", 0}}, -7, 10190},
        {"two entries onto one new name", {{"a.txt", "c.txt", 0}, {"data.txt", "c.txt", 0}}, -7, 10190},
        {"a folder's entry onto a kept one", {{"a.txt", "x.txt", 0}, {"dir\\", "", 0}}, -7, 10190},
        // An extraction could make only one of a file and a folder of one name.
        {"a file onto a folder's name", {{"a.txt", "dir", 0}}, -7, 10191},
        {"a folder onto a file's name", {{"dir\\", "data.txt\\", 0}}, -7, 10191},
        // Names an extraction would not write where they point.
        {"onto a name above the folder", {{"a.txt", "..\\..\\x", 0}}, -7, 10192},
        {"onto an absolute name", {{"a.txt", "/etc/x", 0}}, -7, 10192},
        {"a folder onto an absolute one", {{"dir\\", "\\tmp\\", 0}}, -7, 10192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        EXPECT_EQ(zip->Rename(c.renames, 0), c.result);
        if (c.message) {
            EXPECT_EQ(zip->ErrCode(), c.message) << AllMessages();
        }
        // The last pair of the list is the one to be named: of two entries going to c.txt, that is
        // data.txt. The emptied folder name is an empty text, which find meets at once, so in that
        // case the source name carries the check.
        if (c.message == 10190) {  // names the entry and the name it cannot take
            const std::string& text = zip->Message().str();
            EXPECT_NE(text.find(c.renames.back().SourceName.str()), std::string::npos) << text;
            EXPECT_NE(text.find(c.renames.back().DestName.str()), std::string::npos) << text;
        }
        if (c.message == 10191 || c.message == 10192) {  // names the name refused
            const std::string& text = zip->Message().str();
            std::string name = c.renames.back().DestName.str();
            std::replace(name.begin(), name.end(), '/', '\\');
            if (name.size() > 1 && name.back() == '\\') name.pop_back();
            EXPECT_NE(text.find(name), std::string::npos) << text;
        }
        EXPECT_EQ(ReadFile(scratch / "f.zip"), original);
    }
}

// The listing shows a character that Windows-1252 has not as '?': renaming by that
// name is refused with the reason, not as a wildcard.
TEST_F(ZipRewrite, AListedNameOutsideWindows1252IsRefusedWithItsReason) {
    ArchiveBuilder b;
    // CE A9 is one character in UTF-8, the Greek capital omega, so the listing shows one question
    // mark for the two bytes.
    b.Add("\xCE\xA9mega.txt", "omega");
    b.entries[0].header.flags = zipfmt::kFlagUtf8;
    const std::string original = b.Build();
    WriteFile(scratch / "u.zip", original);
    zip->SetFileName("u.zip");
    ASSERT_EQ(zip->Count(), 1);
    const AnsiString listed = zip->DirEntry(0).FileName;
    ASSERT_EQ(listed, "?mega.txt");
    messages.clear();
    EXPECT_EQ(zip->Rename(std::vector<RenameEntry>{{listed, "omega.txt", 0}}, 0), -7);
    // The question mark is a wildcard too, and wildcards are refused with 10189 in the test above.
    // The name of a listed entry has to be told apart from a pattern and gets 10188.
    EXPECT_EQ(zip->ErrCode(), 10188) << AllMessages();
    EXPECT_NE(zip->Message().Pos("Windows-1252"), 0);
    EXPECT_NE(zip->Message().Pos("?mega.txt"), 0);
    EXPECT_EQ(ReadFile(scratch / "u.zip"), original);
}

TEST_F(ZipRewrite, ArchiveThatCannotBeWrittenAgainIsLeftWhole) {
    // A folder of its own, so that the count at the end sees this archive and what was left beside
    // it, nothing else.
    fs::create_directories(scratch / "full");
    const std::string original = MakeArchive("full/l.zip", "7");
    zip->SetFileName("full/l.zip");
    // Files may grow to half the archive only: the new archive cannot be completed.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error the component can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; with the hard one as it was, the old value can be put back
    // without special rights.
    small.rlim_cur = original.size() / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = zip->Rename(std::vector<RenameEntry>{{"a.txt", "b.txt", 0}}, 0);
    // Limit and handler go back before the first check, since they hold for the whole process and
    // would affect whatever else the test run writes.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, -7);
    EXPECT_EQ(zip->ErrCode(), 11028) << AllMessages();
    EXPECT_EQ(ReadFile(scratch / "full/l.zip"), original);
    int files = 0;
    for ([[maybe_unused]] const auto& f : fs::directory_iterator(scratch / "full")) ++files;
    EXPECT_EQ(files, 1);  // no half-written archive left beside it
}

TEST_F(ZipRewrite, DamagedArchivesAreRefusedWithTheirMessageAndKept) {
    ArchiveBuilder builder;
    builder.Add("one.txt", "first entry");
    builder.Add("two.txt", "second entry");
    const std::string good = builder.Build();
    // The second central header starts after the fixed part of the first and the 7 bytes of its
    // name, one.txt. Inside it the compressed size is at 20 and the local header offset at 42; a
    // local header has its name length at 26.
    const std::size_t secondHeader = builder.centralStart + zipfmt::kCentralHeaderSize + 7;
    // A local header has 30 bytes before the name, so the first entry's data begin at 30 + 7 = 37,
    // and an offset of 40 lands inside them, where no header starts. Cutting the file at endRecord
    // takes away the record that leads to the directory.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        int message;
    } cases[] = {
        {"local header offset past the directory",
         [&](std::string& a) { Poke32(a, secondHeader + 42, 0x7FFFFFF0); }, 10201},
        {"local header offset onto the data", [&](std::string& a) { Poke32(a, secondHeader + 42, 40); }, 11014},
        {"compressed size past the directory",
         [&](std::string& a) { Poke32(a, secondHeader + 20, 0x00FFFFFF); }, 11014},
        {"local name length past the end of the file", [&](std::string& a) { Poke16(a, 26, 0xFFFF); }, 11014},
        {"no end record", [&](std::string& a) { a.resize(builder.endRecord); }, 11011},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        c.damage(bad);
        // Listed while sound, damaged afterwards: the rename reads the archive again.
        WriteFile(scratch / "bad.zip", good);
        zip->SetFileName("bad.zip");
        WriteFile(scratch / "bad.zip", bad);
        messages.clear();
        // Three of the cases damage only the second entry, though one.txt is the one renamed: a
        // rename has to check the entries it does not name as well.
        EXPECT_EQ(zip->Rename(std::vector<RenameEntry>{{"one.txt", "uno.txt", 0}}, 0), -7);
        EXPECT_EQ(zip->ErrCode(), c.message) << AllMessages();
        EXPECT_EQ(ReadFile(scratch / "bad.zip"), bad);
    }
}

TEST_F(ZipRewrite, CopiesEntriesReplacingKeepingOrAskingAboutThoseBothHold) {
    MakeArchive("source.zip", "new");
    const auto fromSource = PythonEntries("source.zip");
    ArchiveBuilder builder;
    builder.Add("a.txt", "the destination's own a.txt");
    builder.Add("data.txt", "the destination's own data.txt");
    builder.Add("keep.txt", "only in the destination");
    WriteFile(scratch / "dest0.zip", builder.Build("", "destination comment"));
    const auto fromDest = PythonEntries("dest0.zip");

    struct Case {
        const char* what;
        OvrOpts mode;
        bool answer;  // of OnCopyZipOverwrite for OvrConfirm
        bool taken;   // a.txt and data.txt come from the source
    } cases[] = {
        {"always", OvrAlways, false, true},
        {"never", OvrNever, false, false},
        {"asked, yes", OvrConfirm, true, true},
        {"asked, no", OvrConfirm, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(scratch / "dest.zip", ReadFile(scratch / "dest0.zip"));
        TZipArchiver dest(nullptr);
        dest.SetUnattended(true);
        dest.SetFileName("dest.zip");
        zip->SetFileName("source.zip");
        std::vector<std::string> asked;
        // The event refers to asked and c of this pass, so it is set again in each. The copy
        // called from inside must return -6 and leave the outer one undisturbed, as the checks
        // after it show.
        zip->OnCopyZipOverwrite = [&](TObject*, AnsiString file, bool& overwrite) {
            asked.push_back(file.str());
            EXPECT_EQ(zip->CopyZippedFiles(&dest, false, OvrAlways), -6);  // busy meanwhile
            overwrite = c.answer;
        };
        zip->FSpecArgs()->Clear();
        for (const char* name : {"a.txt", "data.txt", "dir\\x.txt", "-"}) zip->FSpecArgs()->Add(name);
        ASSERT_EQ(zip->CopyZippedFiles(&dest, false, c.mode), 0) << AllMessages();

        std::map<std::string, std::string> expected = {
            {"a.txt", (c.taken ? fromSource : fromDest).at("a.txt")},
            {"data.txt", (c.taken ? fromSource : fromDest).at("data.txt")},
            {"keep.txt", fromDest.at("keep.txt")},
            {"dir/x.txt", fromSource.at("dir/x.txt")},
            {"-", fromSource.at("-")}};
        EXPECT_EQ(PythonEntries("dest.zip"), expected);
        ExpectUnzipTestPasses("dest.zip");
        // Three entries of its own and four asked for, two of them under shared names: 3 + 4 - 2 =
        // 5, whether the shared ones are replaced or kept.
        EXPECT_EQ(dest.Count(), 5);
        EXPECT_EQ(dest.ZipComment(), "destination comment");
        EXPECT_EQ(asked.size(), c.mode == OvrConfirm ? 2u : 0u);
        // The source's list keeps exactly the names that were not copied.
        EXPECT_EQ(zip->FSpecArgs()->Count(), c.taken ? 0 : 2);
        if (!c.taken) {
            EXPECT_EQ(zip->FSpecArgs()->Strings(0), "a.txt");
        }
    }
}

TEST_F(ZipRewrite, CopiedEntriesCanBeDeletedFromTheSource) {
    MakeArchive("source.zip", "6");
    ArchiveBuilder builder;
    builder.Add("a.txt", "kept in the destination");
    WriteFile(scratch / "dest.zip", builder.Build());
    TZipArchiver dest(nullptr);
    dest.SetUnattended(true);
    dest.SetFileName("dest.zip");
    zip->SetFileName("source.zip");
    zip->FSpecArgs()->Clear();
    for (const char* name : {"a.txt", "data.txt"}) zip->FSpecArgs()->Add(name);
    // The true asks for a move. What is deleted must follow what was copied and not what was asked
    // for, or the source's a.txt, skipped under OvrNever, would be lost.
    ASSERT_EQ(zip->CopyZippedFiles(&dest, true, OvrNever), 0) << AllMessages();
    // data.txt moved; a.txt was skipped, so the source keeps it.
    auto source = PythonEntries("source.zip");
    EXPECT_EQ(source.count("data.txt"), 0u);
    EXPECT_EQ(source.count("a.txt"), 1u);
    EXPECT_EQ(PythonEntries("dest.zip").count("data.txt"), 1u);
    ASSERT_EQ(zip->FSpecArgs()->Count(), 1);
    EXPECT_EQ(zip->FSpecArgs()->Strings(0), "a.txt");
}

// On Linux "Report.txt" and "report.txt" are two files, and an archive may hold both:
// an entry spelt as asked is the one meant; only when none is, the case is not looked at.
TEST_F(ZipRewrite, TwinsDifferingInCaseAreCopiedMovedRenamedAndDeletedOneByOne) {
    ArchiveBuilder twins;
    twins.Add("Report.txt", "upper case");
    twins.Add("report.txt", "lower");
    twins.Add("other.txt", "other");
    const std::string original = twins.Build();
    // Runs once on the spot, as the archive has to be on disk for Python to read it. The result
    // holds the contents under the original names.
    const auto all = [&] {
        WriteFile(scratch / "twins.zip", original);
        return PythonEntries("twins.zip");
    }();
    ArchiveBuilder empty;
    empty.Add("d.txt", "destination");
    // Returns a function for the loop to run later; name is captured by value because the
    // parameter is gone by then. The destination is opened inside, so it lists the dest.zip just
    // written for that case.
    const auto moving = [this](const char* name) {
        return [this, name] {
            TZipArchiver dest(nullptr);
            dest.SetUnattended(true);
            dest.SetFileName("dest.zip");
            zip->FSpecArgs()->Clear();
            zip->FSpecArgs()->Add(name);
            EXPECT_EQ(zip->CopyZippedFiles(&dest, true, OvrAlways), 0) << AllMessages();
        };
    };
    const auto deleting = [this](const char* name) {
        return [this, name] {
            zip->FSpecArgs()->Clear();
            zip->FSpecArgs()->Add(name);
            zip->Delete();
            // Exactly one: a match that ignored case from the start would take both twins.
            EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        };
    };
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> left;      // in twins.zip
        std::vector<std::string> received;  // by dest.zip, besides d.txt
    } cases[] = {
        {"moved", moving("report.txt"), {"Report.txt", "other.txt"}, {"report.txt"}},
        {"moved, the other spelling", moving("Report.txt"), {"report.txt", "other.txt"}, {"Report.txt"}},
        {"deleted", deleting("report.txt"), {"Report.txt", "other.txt"}, {}},
        {"deleted without an exact spelling", deleting("OTHER.TXT"), {"Report.txt", "report.txt"}, {}},
        {"renamed", [&] { EXPECT_EQ(zip->Rename({{"report.txt", "low.txt", 0}}, 0), 0) << AllMessages(); },
         {"Report.txt", "low.txt", "other.txt"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(scratch / "twins.zip", original);
        WriteFile(scratch / "dest.zip", empty.Build());
        zip->SetFileName("twins.zip");
        c.run();
        std::map<std::string, std::string> left;
        // low.txt is not among the original names; its contents are those of report.txt, from
        // which it was made.
        for (const std::string& name : c.left) left[name] = all.at(name == "low.txt" ? "report.txt" : name);
        EXPECT_EQ(PythonEntries("twins.zip"), left);
        auto received = PythonEntries("dest.zip");
        received.erase("d.txt");
        std::map<std::string, std::string> expected;
        for (const std::string& name : c.received) expected[name] = all.at(name);
        EXPECT_EQ(received, expected);
    }
    // Into memory, each by its own spelling.
    WriteFile(scratch / "twins.zip", original);
    zip->SetFileName("twins.zip");
    for (const std::string name : {"Report.txt", "report.txt"}) {
        SCOPED_TRACE(name);
        TZipStream* stream = zip->ExtractFileToStream(name.c_str());
        ASSERT_NE(stream, nullptr) << AllMessages();
        // Built with the stream's size, 10 or 5 bytes, so that no ending zero is needed.
        EXPECT_EQ(std::string(static_cast<const char*>(stream->Memory()), static_cast<std::size_t>(stream->Size())),
                  name == "Report.txt" ? "upper case" : "lower");
    }
}

TEST_F(ZipRewrite, RefusedCopiesLeaveTheDestinationAsItWas) {
    MakeArchive("source.zip", "5");
    ArchiveBuilder builder;
    builder.Add("d.txt", "destination");
    const std::string destBytes = builder.Build();
    WriteFile(scratch / "dest.zip", destBytes);
    TZipArchiver dest(nullptr);
    dest.SetUnattended(true);
    dest.SetFileName("dest.zip");
    zip->SetFileName("source.zip");

    zip->FSpecArgs()->Clear();
    zip->FSpecArgs()->Add("missing.txt");
    EXPECT_EQ(zip->CopyZippedFiles(&dest, false, OvrAlways), -7);
    EXPECT_EQ(zip->ErrCode(), 10183);

    // Another component on the same file: the refusal has to go by the archive, not by the object.
    // Further down the component is even given itself as the destination.
    TZipArchiver same(nullptr);
    same.SetUnattended(true);
    same.SetFileName("source.zip");
    zip->FSpecArgs()->Clear();
    zip->FSpecArgs()->Add("a.txt");
    EXPECT_EQ(zip->CopyZippedFiles(&same, false, OvrAlways), -7);
    EXPECT_EQ(zip->ErrCode(), 10180);
    EXPECT_EQ(zip->CopyZippedFiles(zip.get(), true, OvrAlways), -7);  // a move would delete what it copied
    EXPECT_EQ(zip->ErrCode(), 10180);
    EXPECT_EQ(PythonEntries("source.zip").size(), 4u);
    EXPECT_EQ(ReadFile(scratch / "dest.zip"), destBytes);
}

TEST_F(ZipRewrite, CopyIntoAnArchiveOfMaximumSizeIsRefused) {
    MakeArchive("source.zip", "6");
    // 65535 entries: as many as an end record can count.
    ArchiveBuilder full;
    // The names run from f0 to f65534. The end record counts in 16 bits, so one entry more would
    // wrap round to 0.
    for (int i = 0; i < 65535; ++i) full.Add("f" + std::to_string(i), "");
    const std::string fullBytes = full.Build();
    WriteFile(scratch / "full.zip", fullBytes);
    TZipArchiver dest(nullptr);
    dest.SetUnattended(true);
    dest.SetFileName("full.zip");
    ASSERT_EQ(dest.Count(), 65535);
    zip->SetFileName("source.zip");
    zip->FSpecArgs()->Clear();
    zip->FSpecArgs()->Add("a.txt");
    EXPECT_EQ(zip->CopyZippedFiles(&dest, false, OvrAlways), -7);
    EXPECT_EQ(zip->ErrCode(), 10187);
    EXPECT_EQ(ReadFile(scratch / "full.zip"), fullBytes);
    EXPECT_EQ(dest.Count(), 65535);
    // Replacing an entry keeps the count, and goes.
    ASSERT_EQ(zip->Rename({{"data.txt", "f7", 0}}, 0), 0) << AllMessages();
    zip->FSpecArgs()->Clear();
    zip->FSpecArgs()->Add("f7");
    EXPECT_EQ(zip->CopyZippedFiles(&dest, false, OvrAlways), 0) << AllMessages();
    EXPECT_EQ(dest.Count(), 65535);
}

// The super-user adding to, deleting from or renaming in another user's archive leaves
// it that user's, with its permission bits, as an extraction or a copy over a file of
// his leaves that file his (with the entry's or the source's bits): the user can still
// write each of them himself.
TEST_F(ZipRewrite, ChangesAsTheSuperUserLeaveAnotherUsersFilesHis) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can change another user's files";
    constexpr int kUser = 65534;  // nobody
    // The user may pass through the folders down to the scratch folder.
    for (fs::path folder = scratch.Path(); folder != folder.root_path(); folder = folder.parent_path())
        fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    WriteFile(scratch / "new.txt", "new");
    fs::create_directories(scratch / "out");
    // Lists theirs.zip again before the change, since MakeArchive writes it anew for each case.
    // The change is copied into the returned function, which outlives this call.
    auto changeEntries = [&](std::function<void()> change) {
        return [this, change] {
            zip->SetFileName("theirs.zip");
            change();
        };
    };
    struct Case {
        const char* what;
        const char* file;  // the user's file
        unsigned keptMode;  // 0: the bits come from elsewhere
        std::function<void()> change;
    } cases[] = {
        {"add", "theirs.zip", 0640, changeEntries([&] { AddFiles("theirs.zip", {"new.txt"}); })},
        {"delete", "theirs.zip", 0640, changeEntries([&] {
             zip->FSpecArgs()->Clear();
             zip->FSpecArgs()->Add("data.txt");
             zip->Delete();
         })},
        {"rename", "theirs.zip", 0640, changeEntries([&] {
             EXPECT_EQ(zip->Rename({{"data.txt", "renamed.txt", 0}}, 0), 0) << AllMessages();
         })},
        {"extract over it", "out/data.txt", 0, [&] {
             zip->SetFileName("theirs.zip");
             zip->SetExtrBaseDir((scratch / "out").c_str());
             zip->SetExtrOptions(ExtrOpts{ExtrOverWrite});
             zip->FSpecArgs()->Clear();
             zip->FSpecArgs()->Add("data.txt");
             zip->Extract();
             EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
         }},
        {"copy over it", "out/copy.txt", 0, [&] { EXPECT_EQ(zip->CopyFileA("new.txt", "out/copy.txt"), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // zip adds to an archive that exists, so a leftover would carry entries of the case
        // before, such as mine.txt, into this one.
        fs::remove(scratch / "theirs.zip");
        MakeArchive("theirs.zip", "7");
        const std::string file = scratch / c.file;
        if (!fs::exists(file)) WriteFile(file, "the user's");
        ASSERT_EQ(::chown(file.c_str(), kUser, kUser), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        c.change();
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        // A new inode shows that the file was replaced. Written in place, it would have kept its
        // owner by itself, and the checks below would prove nothing.
        EXPECT_NE(after.st_ino, before.st_ino) << "not replaced";
        EXPECT_EQ(after.st_uid, static_cast<uid_t>(kUser));
        EXPECT_EQ(after.st_gid, static_cast<gid_t>(kUser));
        if (c.keptMode != 0) {
            EXPECT_EQ(after.st_mode & 07777, c.keptMode);
        }
        // The user saves it: an entry added to an archive, a line to another file.
        std::string out;
        // setpriv gives up user, group and extra groups, leaving Python only the user's rights.
        // Opening with 'a' changes the file where it lies, which takes rights on the file and not
        // on its folder.
        EXPECT_EQ(RunCommand("setpriv --reuid=" + std::to_string(kUser) + " --regid=" + std::to_string(kUser) +
                                 " --clear-groups /usr/bin/python3 -c \"import sys, zipfile; p = sys.argv[1]; "
                                 "zipfile.ZipFile(p, 'a').writestr('mine.txt', 'mine') if p.endswith('.zip') "
                                 "else open(p, 'a').write('mine')\" " + Quote(file),
                             &out),
                  0)
            << out;
        if (fs::path(file).extension() == ".zip") {
            EXPECT_EQ(PythonEntries(c.file).count("mine.txt"), 1u);
        }
    }
}

}  // namespace
}  // namespace ziptest
