// Loading the libraries (with libraries that are wrong on purpose), the parameter
// records the component fills, and the property rules.
#include <cstring>

#include "ZipComponentFixture.h"
#include "platform/runtime/DateTime.h"
#include "zip/ZipRecords.h"

namespace ziptest {
namespace {

// The result has no trailing slash, so callers add "/" and a file name themselves.
std::string FakeFolder(const std::string& which) { return ProgramDirectory() + "/zipfakes/" + which; }

// Each fake folder drives a full add through the component. The whole list of reported codes is
// compared, so an extra, missing or reordered message fails the case.
TEST_F(ZipComponent, WrongLibrariesAreReportedAndUnloaded) {
    struct Case {
        const char* folder;
        // Codes in the order they must be reported; "noexec", for example, must give 10602 and
        // then 10606.
        std::vector<int> ids;
    } cases[] = {
        {"old", {10605}},
        {"noversion", {10603, 10606}},
        {"noexec", {10602, 10606}},
        {"zeroversion", {10606}},
    };
    // The input really exists, so a failed add can't be put down to a missing file.
    WriteFile(scratch / "a.txt", "a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        zip->SetDLLDirectory(FakeFolder(c.folder).c_str());
        // Messages pile up across operations; without this, the second case would also see the
        // first one's 10605.
        messages.clear();
        AddFiles("x.zip", {"a.txt"});
        std::vector<int> ids;
        for (const auto& m : messages) ids.push_back(m.code);
        EXPECT_EQ(ids, c.ids) << AllMessages();
        EXPECT_EQ(zip->SuccessCnt(), 0);
        EXPECT_FALSE(zip->PackDllLoaded());
        EXPECT_FALSE(Exists(scratch / "x.zip"));
    }
    // The too-old library's message names its file.
    ArchiveBuilder b;
    // Extraction needs an archive to open, and the refused adds above must not have left one.
    b.Add("a.txt", "a");
    WriteFile(scratch / "x.zip", b.Build());
    zip->SetDLLDirectory(FakeFolder("old").c_str());
    zip->SetFileName("x.zip");
    messages.clear();
    zip->FSpecArgs()->Add("a.txt");
    zip->Extract();
    // Fatal on purpose, because back() on an empty vector is undefined.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().code, 10705);
    EXPECT_NE(messages.back().text.find(FakeFolder("old") + "/libunpackdll.so"), std::string::npos)
        << messages.back().text;
}

// A library loaded by an operation goes away with it, while one loaded explicitly stays until it
// is explicitly unloaded. Version and path queries are checked in both states.
TEST_F(ZipComponent, LibrariesLoadForOneOperationUnlessLoadedBefore) {
    WriteFile(scratch / "a.txt", "a");
    zip->SetVerbose(true);
    AddFiles("x.zip", {"a.txt"});
    EXPECT_EQ(zip->SuccessCnt(), 1);
    EXPECT_FALSE(zip->PackDllLoaded());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].code, 0);
    EXPECT_EQ(messages[0].text, "Loaded PackDll ver : 170 from " + ProgramDirectory() + "/libpackdll.so");

    // The explicit load returns the library's version, and the add that follows must leave the
    // library in place.
    EXPECT_EQ(zip->Load_Zip_Dll(), 170);
    AddFiles("x.zip", {"a.txt"});
    EXPECT_TRUE(zip->PackDllLoaded());  // it was loaded before the operation
    EXPECT_EQ(zip->ZipVers(), 170);
    // The PackDll part appears just while that library is loaded. After the unload the text ends
    // in the space that preceded the comma.
    EXPECT_EQ(zip->FullVersionString(), "ZipArchiver 1.7.0.5 , PackDll 1.7.0.0");
    zip->Unload_Zip_Dll();
    EXPECT_EQ(zip->FullVersionString(), "ZipArchiver 1.7.0.5 ");
    EXPECT_EQ(zip->GetUnpackDllPath(), ProgramDirectory() + "/libunpackdll.so");

    // A higher minimum than the library offers refuses it.
    zip->SetMinPackDllVers(200);
    messages.clear();
    AddFiles("x.zip", {"a.txt"});
    EXPECT_TRUE(Reported(10605));
    EXPECT_EQ(zip->SuccessCnt(), 0);

    zip->SetTrace(true);
    // The minimum must come back down from 200 first, or this load would be refused like the add
    // above.
    zip->SetMinPackDllVers(170);
    messages.clear();
    EXPECT_EQ(zip->Load_Zip_Dll(), 170);
    ASSERT_FALSE(messages.empty());
    // With trace on, the load is announced under 10601 instead of the 0 seen earlier with verbose
    // alone.
    EXPECT_EQ(messages[0].code, 10601);
    EXPECT_NE(messages[0].text.find("/libpackdll.so"), std::string::npos);
}

TEST_F(ZipComponent, PropertyRules) {
    EXPECT_EQ(zip->AddCompLevel(), 9);
    EXPECT_EQ(zip->BufSize(), 8192);
    EXPECT_EQ(zip->HowToDelete(), htdFinal);  // the fixture's choice; the default is htdAllowUndo
    // A separate component that skips the fixture's setup shows the built-in default.
    EXPECT_EQ(TZipArchiver(nullptr).HowToDelete(), htdAllowUndo);
    // A trailing separator is dropped, whether it is a slash or a backslash.
    zip->SetDLLDirectory("/opt/dyno/libs/");
    EXPECT_EQ(zip->DLLDirectory(), "/opt/dyno/libs");
    zip->SetDLLDirectory("C:\\dyno\\");
    EXPECT_EQ(zip->DLLDirectory(), "C:\\dyno");
    // Values above the limit are cut to it rather than rejected: 40 is stored as 15.
    zip->SetPasswordReqCount(40);
    EXPECT_EQ(zip->PasswordReqCount(), 15u);
    // A minimum below 170 is raised to 170, while a higher one such as 180 is kept.
    zip->SetMinPackDllVers(150);
    EXPECT_EQ(zip->MinPackDllVers(), 170);
    zip->SetMinUnpackDllVers(180);
    EXPECT_EQ(zip->MinUnpackDllVers(), 180);
    // The assignment is accepted but changes nothing the getter returns.
    zip->SetVersionInfo("9.99");
    EXPECT_EQ(zip->VersionInfo(), "1.70 ");
    EXPECT_TRUE(zip->AddStoreSuffixes().Contains(assJAR));
    EXPECT_FALSE(zip->AddStoreSuffixes().Contains(assEXE));
    TStringList lines;
    lines.Add("one");
    lines.Add("two");
    zip->SetFSpecArgs(&lines);
    // Emptying the source list is the actual check: a shared list would now count 0.
    lines.Clear();
    EXPECT_EQ(zip->FSpecArgs()->Count(), 2);  // copied, not shared
}

// Fills the parameter record directly, without running an operation, and checks how each option
// turns into a field.
TEST_F(ZipComponent, PackRecordFollowsTheOptions) {
    zip->SetAddOptions(AddOpts{AddFreshen, AddUpdate, AddRecurseDirs, AddMove, AddZipTime, AddHiddenFiles});
    zip->SetPassword("pw");
    zip->SetDate(EncodeDate(2024, 6, 15));
    zip->SetTempDir("/var/tmp");
    zip->SetAddCompLevel(6);
    zip->SetCodePage(cpOEM);
    zip::detail::PackRecord record;
    zip->SetZipSwitches(record, "/data/run.z8p", 170);
    const zipabi::ZipParams& p = record.params;
    EXPECT_EQ(p.Caller, zip.get());
    EXPECT_EQ(p.Callback, &TZipArchiver::ZCallback);
    EXPECT_EQ(p.Version, 170);
    EXPECT_EQ(p.Update, 1);
    EXPECT_EQ(p.Freshen, 0);  // update wins over freshen
    EXPECT_EQ(p.Recurse, 1);
    EXPECT_EQ(p.Move, 1);
    EXPECT_EQ(p.LatestTime, 1);
    EXPECT_EQ(p.HiddenFiles, 1);
    // This flag and the next are negative: they are 1 when the option is absent, and the second
    // record below shows them at 0.
    EXPECT_EQ(p.NoDirEntries, 1);  // AddSeparateDirs not set
    EXPECT_EQ(p.JunkDirNames, 1);  // AddDirNames not set
    EXPECT_EQ(p.Level, 6);
    EXPECT_EQ(p.Quiet, 1);
    EXPECT_EQ(p.Grow, 1);
    EXPECT_EQ(p.CodePage, 2);
    // The date is passed as month, day and two-digit year, so 15 June 2024 becomes "061524".
    EXPECT_STREQ(p.Date, "061524");
    EXPECT_STREQ(p.Password, "pw");
    EXPECT_STREQ(p.ArchivePath, "/data/run.z8p");
    EXPECT_STREQ(p.TempDir, "/var/tmp");
    EXPECT_EQ(p.ArchiveComment, nullptr);
    EXPECT_EQ(p.AllowUndo, 0);
    // A string comparison, so the order of the suffixes matters as well as their presence.
    EXPECT_STREQ(p.StoreSuffixes,
                 ".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:.jar");
    EXPECT_EQ(p.RecordVersion, 7);

    // An empty set must give a null pointer, not an empty string.
    zip->SetAddStoreSuffixes(AddStoreExts{});
    zip->SetAddOptions(AddOpts{AddFreshen, AddDirNames, AddSeparateDirs});
    // A new record, so no field can be left over from the first. Freshen is set this time because
    // AddUpdate is absent.
    zip::detail::PackRecord second;
    zip->SetZipSwitches(second, "a.zip", 170);
    EXPECT_EQ(second.params.StoreSuffixes, nullptr);
    EXPECT_EQ(second.params.Freshen, 1);
    EXPECT_EQ(second.params.NoDirEntries, 0);
    EXPECT_EQ(second.params.JunkDirNames, 0);
}

// A leading ">" turns recursion on for that line and "|" turns it off. Text after "<" replaces the
// record's password, and a bare "<" removes both password and encryption.
TEST_F(ZipComponent, SpecLinesCarryRecursionAndPasswords) {
    zip->SetPassword("record pw");
    zip->SetAddOptions(AddOpts{AddEncrypt});
    zip->SetRootDir("/bench/files");
    zip::detail::PackRecord record;
    zip->SetZipSwitches(record, "a.zip", 170);
    // Leaves text unchanged, so the expected names can be plain literals.
    auto identity = [](const AnsiString& s) { return s.str(); };
    struct Case {
        const char* line;
        const char* spec;
        const char* password;  // nullptr: none
        int encrypt;
        int recurse;
    } cases[] = {
        {"plain.txt", "plain.txt", "record pw", 1, 0},
        {">deep\\*.dat", "deep\\*.dat", "record pw", 1, 1},
        {"|flat.txt", "flat.txt", "record pw", 1, 0},
        {"open.txt<", "open.txt", nullptr, 0, 0},
        {"own.txt<own pw", "own.txt", "own pw", 1, 0},
    };
    // Lines go in by table order, which lets the loop below pair Spec(i) with cases[i].
    for (const Case& c : cases) record.AddSpec(c.line, true, zip->RootDir(), identity);
    record.Seal();
    // Fatal, since the loop would otherwise index entries that don't exist.
    ASSERT_EQ(record.params.SpecCount, 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].line);
        const zipabi::ZipFileSpecEntry& e = record.Spec(i);
        EXPECT_STREQ(e.FileSpec, cases[i].spec);
        if (cases[i].password) {
            EXPECT_STREQ(e.Password, cases[i].password);
        } else {
            // Checked as a pointer, because "open.txt<" must give no password at all rather than
            // an empty one.
            EXPECT_EQ(e.Password, nullptr);
        }
        EXPECT_EQ(e.Encrypt, cases[i].encrypt);
        EXPECT_EQ(e.Recurse, cases[i].recurse);
        EXPECT_STREQ(e.RootDir, "/bench/files/");  // kept with its trailing slash
    }
    // A line with text after "<" encrypts even without AddEncrypt.
    zip->SetAddOptions(AddOpts{});
    zip::detail::PackRecord plain;
    zip->SetZipSwitches(plain, "a.zip", 170);
    plain.AddSpec("own.txt<own pw", true, "", identity);
    EXPECT_EQ(plain.Spec(0).Encrypt, 1);
}

// The unpack counterpart: when both are requested, update again suppresses freshen.
TEST_F(ZipComponent, UnpackRecordFollowsTheOptions) {
    zip->SetExtrOptions(ExtrOpts{ExtrFreshen, ExtrUpdate, ExtrDirNames, ExtrOverWrite, ExtrTest});
    // Below the limit of 15, so it reaches the record unchanged.
    zip->SetPasswordReqCount(4);
    zip::detail::UnpackRecord record;
    zip->SetUnZipSwitches(record, "b.zip", 170);
    const zipabi::UnzipParams& p = record.params;
    EXPECT_EQ(p.Update, 1);
    EXPECT_EQ(p.Freshen, 0);
    EXPECT_EQ(p.DirNames, 1);
    EXPECT_EQ(p.OverWrite, 1);
    EXPECT_EQ(p.Test, 1);
    EXPECT_EQ(p.PasswordReqCount, 4u);
    ASSERT_NE(p.Password, nullptr);  // always present, empty without a password
    EXPECT_STREQ(p.Password, "");
}

}  // namespace
}  // namespace ziptest
