// Archives spanned over numbered part files: written by Add and WriteSpan, read back
// whole by Extract and ReadSpan (the joined archive checked by unzip and Python),
// and damaged or missing parts refused with the component's messages.
#include <limits>

#include "ZipComponentFixture.h"
#include "platform/framework/Dialogs.h"
#include "platform/kernel/DiskServiceHarness.h"
#include "platform/kernel/RemovableMedia.h"

namespace ziptest {
namespace {

class ZipSpan : public ZipComponent {
protected:
    void SetUp() override {
        ZipComponent::SetUp();
        zip->SetMinFreeVolumeSize(256);
    }
    std::vector<std::string> Parts(const std::string& stem) {
        std::vector<std::string> parts;
        for (int k = 1; k < 1000; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%03d.zip", stem.c_str(), k);
            if (!Exists(scratch / name)) break;
            parts.push_back(ReadFile(scratch / name));
        }
        return parts;
    }
    // Every entry's local header, with its name and extra field, lies whole on the
    // part the central directory (on the last part) names.
    void ExpectHeadersWhole(const std::vector<std::string>& parts) {
        const std::string& last = parts.back();
        const std::size_t end = last.rfind(std::string("PK\5\6", 4));
        ASSERT_NE(end, std::string::npos);
        auto u16 = [](const std::string& s, std::size_t at) {
            return zipfmt::Get16(reinterpret_cast<const unsigned char*>(s.data() + at));
        };
        auto u32 = [](const std::string& s, std::size_t at) {
            return zipfmt::Get32(reinterpret_cast<const unsigned char*>(s.data() + at));
        };
        EXPECT_EQ(u16(last, end + 4), parts.size() - 1);
        ASSERT_EQ(u16(last, end + 6), parts.size() - 1) << "central directory on the last part";
        std::size_t pos = u32(last, end + 16);
        for (unsigned i = 0; i < u16(last, end + 10); ++i) {
            ASSERT_EQ(u32(last, pos), zipfmt::kCentralHeaderSig);
            const std::string& part = parts.at(u16(last, pos + 34));
            const std::size_t local = u32(last, pos + 42);
            ASSERT_LE(local + 30, part.size());
            EXPECT_EQ(u32(part, local), zipfmt::kLocalHeaderSig);
            EXPECT_LE(local + 30 + u16(part, local + 26) + u16(part, local + 28), part.size());
            pos += 46 + u16(last, pos + 28) + u16(last, pos + 30) + u16(last, pos + 32);
        }
    }
};

TEST_F(ZipSpan, AddSpreadsTheArchiveOverPartsThatReadBackWhole) {
    std::map<std::string, std::string> files;
    for (int i = 0; i < 5; ++i) {
        std::string name = "in/run" + std::to_string(i) + ".dat";
        files[name] = RandomData(1500 + 100 * i, static_cast<unsigned>(i + 10));
        WriteFile(scratch / name, files[name]);
    }
    zip->SetMaxVolumeSize(2000);
    zip->SetAddOptions(AddOpts{AddDiskSpan, AddDirNames});
    std::vector<int> progressTypes;
    zip->OnProgress = [&](TObject*, ProgressType type, AnsiString, std::int64_t) { progressTypes.push_back(type); };
    AddFiles("set.zip", {"in/*.dat"});
    ASSERT_EQ(zip->SuccessCnt(), 5) << AllMessages();

    const auto parts = Parts("set");
    ASSERT_GE(parts.size(), 4u);
    EXPECT_EQ(zip->ZipFileName(), AnsiString::Format("set%03d.zip", static_cast<int>(parts.size())));
    EXPECT_FALSE(Exists(scratch / "set.zip"));
    EXPECT_EQ(parts[0].substr(0, 4), std::string("PK\7\x08", 4));
    for (const auto& part : parts) EXPECT_LE(part.size(), 2000u);
    ExpectHeadersWhole(parts);
    EXPECT_NE(std::find(progressTypes.begin(), progressTypes.end(), TotalSize2Process), progressTypes.end());

    // Listed from its last part, extracted whole.
    ASSERT_EQ(zip->Count(), 5) << AllMessages();
    EXPECT_TRUE(zip->IsSpanned());
    zip->SetExtrBaseDir((scratch / "out").c_str());
    fs::create_directories(scratch / "out");
    zip->SetExtrOptions(ExtrOpts{ExtrDirNames});
    zip->FSpecArgs()->Add("*");
    zip->Extract();
    EXPECT_EQ(zip->SuccessCnt(), 5) << AllMessages();
    for (const auto& [name, data] : files) EXPECT_EQ(ReadFile(scratch / ("out/" + name)), data) << name;
    TZipStream* stream = zip->ExtractFileToStream("in\\run3.dat");
    ASSERT_NE(stream, nullptr) << AllMessages();
    EXPECT_EQ(stream->Size(), 1800);

    // Joined into one archive that outside tools read.
    AnsiString joined = "joined.zip";
    ASSERT_EQ(zip->ReadSpan(zip->ZipFileName(), joined), 0) << AllMessages();
    std::string out;
    EXPECT_EQ(UnzipTest(scratch / "joined.zip", &out), 0) << out;
    auto entries = PythonEntries("joined.zip");
    ASSERT_EQ(entries.size(), 5u);
    for (const auto& [name, data] : files)
        EXPECT_EQ(entries[name], std::to_string(data.size()) + " " + CrcHex(data)) << name;
}

TEST_F(ZipSpan, ArchiveThatFitsOnePartStillGetsTheSpanningMark) {
    WriteFile(scratch / "in/a.txt", TextData(3000));
    zip->SetAddOptions(AddOpts{AddDiskSpan});
    AddFiles("one.zip", {"in/a.txt"});
    ASSERT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    EXPECT_EQ(zip->ZipFileName(), "one001.zip");
    EXPECT_FALSE(Exists(scratch / "one002.zip"));
    EXPECT_EQ(ReadFile(scratch / "one001.zip").substr(0, 4), std::string("PK\7\x08", 4));
    AnsiString joined;  // a temporary name is made
    ASSERT_EQ(zip->ReadSpan("one001.zip", joined), 0) << AllMessages();
    std::string out;
    EXPECT_EQ(UnzipTest(joined.str(), &out), 0) << out;
    fs::remove(joined.str());
}

TEST_F(ZipSpan, EntriesWithDescriptorsAndNamesDifferingInCaseSurvive) {
    std::string out;
    ASSERT_EQ(RunCommand("cd " + Quote(scratch.Path()) +
                         " && python3 -c \"import zipfile, os; z = zipfile.ZipFile('src.zip', 'w', zipfile.ZIP_DEFLATED); "
                         "z.writestr('Case.txt', os.urandom(900)); z.writestr('case.txt', os.urandom(700)); z.close()\""
                         " && head -c 1500 /dev/urandom | zip -q src.zip -", &out), 0) << out;
    const auto before = PythonEntries("src.zip");
    zip->SetMaxVolumeSize(1000);
    ASSERT_EQ(zip->WriteSpan("src.zip", "case.zip"), 0) << AllMessages();
    const auto parts = Parts("case");
    ASSERT_GE(parts.size(), 3u);
    ExpectHeadersWhole(parts);
    AnsiString joined = "back.zip";
    ASSERT_EQ(zip->ReadSpan(AnsiString::Format("case%03d.zip", static_cast<int>(parts.size())), joined), 0)
        << AllMessages();
    EXPECT_EQ(PythonEntries("back.zip"), before);
    EXPECT_EQ(UnzipTest(scratch / "back.zip", &out), 0) << out;
}

TEST_F(ZipSpan, DirectoryLargerThanAPartIsListedThroughAllParts) {
    std::string out;
    ASSERT_EQ(RunCommand("cd " + Quote(scratch.Path()) +
                         " && python3 -c \"import zipfile; z = zipfile.ZipFile('many.zip', 'w'); "
                         "[z.writestr('a rather long folder name/entry number %03d.txt' % i, 'row %d' % i) "
                         "for i in range(40)]; z.close()\"", &out), 0) << out;
    zip->SetMaxVolumeSize(1000);
    ASSERT_EQ(zip->WriteSpan("many.zip", "many.zip"), 0) << AllMessages();
    const auto parts = Parts("many");
    ASSERT_GE(parts.size(), 5u);
    const std::string last = AnsiString::Format("many%03d.zip", static_cast<int>(parts.size())).str();
    zip->SetFileName(last.c_str());
    ASSERT_EQ(zip->Count(), 40) << AllMessages();
    EXPECT_EQ(zip->DirEntry(39).FileName, "a rather long folder name\\entry number 039.txt");
    TZipStream* stream = zip->ExtractFileToStream("a rather long folder name\\entry number 017.txt");
    ASSERT_NE(stream, nullptr) << AllMessages();
    EXPECT_EQ(std::string(static_cast<const char*>(stream->Memory()), 6), "row 17");
    fs::remove(scratch / "many002.zip");
    zip->SetFileName(last.c_str());
    EXPECT_EQ(zip->ErrCode(), 11037) << AllMessages();
    EXPECT_EQ(zip->Count(), 0);
}

TEST_F(ZipSpan, DamagedOrMissingPartsAreRefusedWithTheirMessage) {
    for (int i = 0; i < 4; ++i) WriteFile(scratch / ("in/f" + std::to_string(i)), RandomData(1200, i + 1u));
    zip->SetMaxVolumeSize(1500);
    zip->SetAddOptions(AddOpts{AddDiskSpan});
    AddFiles("d.zip", {"in/f0", "in/f1", "in/f2", "in/f3"});
    ASSERT_EQ(zip->SuccessCnt(), 4) << AllMessages();
    const auto parts = Parts("d");
    ASSERT_GE(parts.size(), 4u);
    const int count = static_cast<int>(parts.size());
    const std::string last = AnsiString::Format("d%03d.zip", count).str();
    const std::size_t central = parts.back().find(std::string("PK\1\2", 4));
    ASSERT_NE(central, std::string::npos);

    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string given;
        int message;
    } cases[] = {
        {"second part cut short", [&] { WriteFile(scratch / "d002.zip", parts[1].substr(0, 700)); }, last, 11014},
        {"second part missing", [&] { fs::remove(scratch / "d002.zip"); }, last, 11001},
        {"first part without the mark", [&] { WriteFile(scratch / "d001.zip", "XXXX" + parts[0].substr(4)); }, last, 11031},
        {"local header offset past its part",
         [&] {
             std::string bad = parts.back();
             Poke32(bad, central + 42, 0x00FFFFFF);
             WriteFile(scratch / last, bad);
         },
         last, 11014},
        {"entry on a part the set does not have",
         [&] {
             std::string bad = parts.back();
             Poke16(bad, central + 34, 40);
             WriteFile(scratch / last, bad);
         },
         last, 11014},
        {"directory longer than the part",
         [&] {
             std::string bad = parts.back();
             Poke32(bad, bad.rfind(std::string("PK\5\6", 4)) + 12, 0x0FFFFFFF);
             WriteFile(scratch / last, bad);
         },
         last, 10201},
        {"first part given", [] {}, "d001.zip", 11037},
        {"second part given", [] {}, "d002.zip", 11038},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < count; ++k) WriteFile(scratch / AnsiString::Format("d%03d.zip", k + 1).str(), parts[k]);
        c.damage();
        messages.clear();
        AnsiString joined = "j.zip";
        EXPECT_EQ(zip->ReadSpan(c.given.c_str(), joined), -7);
        EXPECT_EQ(zip->ErrCode(), c.message) << AllMessages();
        EXPECT_FALSE(Exists(scratch / "j.zip"));
    }
}

TEST_F(ZipSpan, QuestionsAboutTheTargetAreAnsweredOrRefused) {
    WriteFile(scratch / "in/a.txt", RandomData(3000));
    AddFiles("plain.zip", {"in/a.txt"});
    ASSERT_EQ(zip->SuccessCnt(), 1);
    zip->SetMaxVolumeSize(1200);
    ASSERT_EQ(zip->WriteSpan("plain.zip", "q.zip"), 0) << AllMessages();
    const std::string firstPart = ReadFile(scratch / "q001.zip");

    // Unattended, an existing part or a missing folder would need a question.
    messages.clear();
    EXPECT_EQ(zip->WriteSpan("plain.zip", "q.zip"), -7);
    EXPECT_EQ(zip->ErrCode(), 11025);
    EXPECT_EQ(ReadFile(scratch / "q001.zip"), firstPart);
    EXPECT_EQ(zip->WriteSpan("plain.zip", (scratch / "no/such/folder/q.zip").c_str()), -7);
    EXPECT_EQ(zip->ErrCode(), 11025);

    // Attended, the handler decides about each existing part.
    zip->SetUnattended(false);
    std::vector<std::string> asked;
    TZipDiskAction answer = DiskActionOk;
    zip->OnStatusDisk = [&](TObject*, int, AnsiString file, TZipDiskStatus status, TZipDiskAction& action) {
        EXPECT_TRUE(status.Contains(DiskHasSameFile));
        asked.push_back(file.str());
        action = answer;
    };
    EXPECT_EQ(zip->WriteSpan("plain.zip", "q.zip"), 0) << AllMessages();
    EXPECT_GE(asked.size(), 3u);
    EXPECT_EQ(asked[0], "q001.zip");
    answer = DiskActionCancel;
    fw::QueueAnswer(fw::BoxAnswer::Message());  // the message that the user aborted
    EXPECT_EQ(zip->WriteSpan("plain.zip", "q.zip"), -7);
    EXPECT_EQ(zip->ErrCode(), 11007);
    zip->OnStatusDisk = nullptr;
    zip->SetUnattended(true);

    // A folder that is not there is asked for, until the handler gives up.
    zip->SetUnattended(false);
    std::vector<int> diskAsked;
    zip->OnGetNextDisk = [&](TObject*, int disk, int, AnsiString, bool& cancel) {
        diskAsked.push_back(disk);
        cancel = diskAsked.size() == 2;
    };
    fw::QueueAnswer(fw::BoxAnswer::Message());
    EXPECT_EQ(zip->WriteSpan("plain.zip", (scratch / "later/q.zip").c_str()), -7);
    EXPECT_EQ(zip->ErrCode(), 11007);
    EXPECT_EQ(diskAsked, (std::vector<int>{1, 1}));
    zip->SetUnattended(true);

    // Too little room on the target.
    zip->SetMinFreeVolumeSize(5000);
    EXPECT_EQ(zip->WriteSpan("plain.zip", "r.zip"), -7);
    EXPECT_EQ(zip->ErrCode(), 11032);
    EXPECT_FALSE(Exists(scratch / "r001.zip"));
}

TEST_F(ZipSpan, EntryNamesAreShownInTheProgramsTextBothWays) {
    const std::string ansiName = "Pr\xFC" "fstand.dat", diskName = "Pr\xC3\xBC" "fstand.dat";
    WriteFile(scratch / ("in/" + diskName), RandomData(3000));
    zip->SetRootDir((scratch / "in").c_str());
    AddFiles("plain.zip", {ansiName.c_str()});
    zip->SetRootDir("");
    ASSERT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    zip->SetMaxVolumeSize(1200);
    auto copied = [&] {
        std::vector<std::string> names;
        for (const auto& m : messages)
            if (m.text.rfind("Copying: ", 0) == 0) names.push_back(m.text.substr(9));
        messages.clear();
        return names;
    };
    messages.clear();
    ASSERT_EQ(zip->WriteSpan("plain.zip", "set.zip"), 0) << AllMessages();
    EXPECT_EQ(copied(), (std::vector<std::string>{ansiName, "central directory"}));
    AnsiString joined = (scratch / "joined.zip").c_str();
    ASSERT_EQ(zip->ReadSpan(AnsiString::Format("set%03d.zip", static_cast<int>(Parts("set").size())), joined), 0)
        << AllMessages();
    EXPECT_EQ(copied(), (std::vector<std::string>{ansiName}));
}

TEST_F(ZipSpan, SetNeedingMoreThan999PartsIsRefused) {
    // Stored entries of 60 bytes on parts of 100 bytes: one entry a part.
    ArchiveBuilder builder;
    for (int i = 0; i < 1000; ++i) builder.Add("e" + std::to_string(i % 10), TextData(60, static_cast<unsigned>(i)));
    WriteFile(scratch / "many.zip", builder.Build());
    zip->SetMinFreeVolumeSize(50);
    zip->SetMaxVolumeSize(100);
    // Attended, with every question about an existing part answered yes.
    zip->SetUnattended(false);
    int asked = 0;
    zip->OnStatusDisk = [&](TObject*, int, AnsiString, TZipDiskStatus status, TZipDiskAction& action) {
        asked += status.Contains(DiskHasSameFile) || status.Contains(DiskHasPreviousPart);
        action = DiskActionOk;
    };
    fw::QueueAnswer(fw::BoxAnswer::Message());  // the refusal
    EXPECT_EQ(zip->WriteSpan("many.zip", "s.zip"), -7);
    EXPECT_EQ(zip->ErrCode(), 11048);
    EXPECT_EQ(asked, 0) << "no part is written twice";
    EXPECT_TRUE(Parts("s").empty()) << "the refused set leaves none of its parts";
    EXPECT_FALSE(Exists(scratch / "s1000.zip"));
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1)
        << "only the archive is left";
}

// A folder named as a removable drive stands for it: "swapping the disk" moves what the
// folder holds to a shelf and brings another disk's files back.
class RemovableDrive {
public:
    explicit RemovableDrive(const std::string& root) : drive_(root + "/drive"), shelf_(root + "/shelf") {
        fs::create_directories(drive_);
        fs::create_directories(shelf_);
        setenv("DYNO_REMOVABLE_DISKS", drive_.c_str(), 1);
    }
    ~RemovableDrive() { unsetenv("DYNO_REMOVABLE_DISKS"); }
    std::string Path(const std::string& name) const { return drive_ + "/" + name; }
    // Takes the disk out (onto the shelf under its label, or "blank") and puts disk in
    // ("" for a new, empty one).
    void Swap(const std::string& disk) {
        std::string label = Label();
        if (label.empty()) label = "blank" + std::to_string(++blanks_);
        Move(drive_, shelf_ + "/" + label);
        if (!disk.empty()) Move(shelf_ + "/" + disk, drive_);
    }
    std::string Label() const {
        std::string label = ReadFile(drive_ + "/.volume-label");
        while (!label.empty() && label.back() == '\n') label.pop_back();
        return label;
    }
    std::string OnShelf(const std::string& disk, const std::string& name) const {
        return ReadFile(shelf_ + "/" + disk + "/" + name);
    }
    // Puts a disk labelled label on the shelf, holding files (name: contents).
    void Shelve(const std::string& label, const std::map<std::string, std::string>& files) const {
        WriteFile(shelf_ + "/" + label + "/.volume-label", label + "\n");
        for (const auto& [name, data] : files) WriteFile(shelf_ + "/" + label + "/" + name, data);
    }
    // Puts the disk labelled disk in, or takes the disk in the drive out ("").
    fw::BoxAnswer Insert(const std::string& disk) {
        fw::BoxAnswer answer = fw::BoxAnswer::Button(IDOK);
        answer.Action = [this, disk](TComponent*) { Swap(disk); };
        return answer;
    }

private:
    static void Move(const std::string& from, const std::string& to) {
        fs::create_directories(to);
        for (const auto& e : fs::directory_iterator(from)) fs::rename(e.path(), fs::path(to) / e.path().filename());
    }
    std::string drive_, shelf_;
    int blanks_ = 0;
};

TEST_F(ZipSpan, RemovableDisksAreAskedForInTurnAndReadBackWhole) {
    WriteFile(scratch / "in/a.txt", RandomData(3000));
    AddFiles("plain.zip", {"in/a.txt"});
    ASSERT_EQ(zip->SuccessCnt(), 1);
    zip->SetMaxVolumeSize(1200);
    ASSERT_EQ(zip->WriteSpan("plain.zip", "count.zip"), 0) << AllMessages();
    const int disks = static_cast<int>(Parts("count").size());
    ASSERT_GE(disks, 3);

    RemovableDrive drive(scratch.Path());
    zip->SetUnattended(false);
    // Writing: each prompt is answered by putting in an empty disk.
    for (int k = 0; k < disks; ++k) {
        fw::BoxAnswer insert = fw::BoxAnswer::Button(IDOK);
        insert.Action = [&](TComponent*) { drive.Swap(""); };
        fw::QueueAnswer(insert);
    }
    ASSERT_EQ(zip->WriteSpan("plain.zip", drive.Path("set.zip").c_str()), 0) << AllMessages();
    drive.Swap("");  // the last disk comes out too
    const auto& boxes = fw::ShownBoxes();
    ASSERT_GE(boxes.size(), static_cast<std::size_t>(disks));
    const std::string secondPrompt = boxes[boxes.size() - static_cast<std::size_t>(disks) + 1].Text.str();
    EXPECT_EQ(secondPrompt.rfind("Please insert disk volume 2 of ", 0), 0u) << secondPrompt;
    const std::vector<std::string> parts = Parts("count");
    for (int k = 0; k < disks; ++k) {
        char label[24];
        std::snprintf(label, sizeof label, "PKBACK# %03d", k + 1);
        EXPECT_EQ(drive.OnShelf(label, "set.zip"), parts[static_cast<std::size_t>(k)]) << label;
    }

    // Reading: the last disk is in the drive; the others are asked for from the first on,
    // and a wrong disk is asked for again.
    char last[16];
    std::snprintf(last, sizeof last, "PKBACK# %03d", disks);
    drive.Swap(last);
    fw::BoxAnswer wrong = fw::BoxAnswer::Button(IDOK);
    wrong.Action = [&](TComponent*) { drive.Swap("PKBACK# 002"); };
    fw::QueueAnswer(wrong);
    for (int k = 1; k < disks; ++k) {
        fw::BoxAnswer insert = fw::BoxAnswer::Button(IDOK);
        insert.Action = [&drive, k](TComponent*) {
            char label[16];
            std::snprintf(label, sizeof label, "PKBACK# %03d", k);
            drive.Swap(label);
        };
        fw::QueueAnswer(insert);
    }
    AnsiString joined = (scratch / "joined.zip").c_str();
    ASSERT_EQ(zip->ReadSpan(drive.Path("set.zip").c_str(), joined), 0) << AllMessages();
    EXPECT_EQ(PythonEntries("joined.zip"), PythonEntries("plain.zip"));
    std::string out;
    EXPECT_EQ(UnzipTest(scratch / "joined.zip", &out), 0) << out;
    zip->SetUnattended(true);
}

TEST_F(ZipSpan, DiskWrittenInThisRunAndDisksToEraseAreAskedAbout) {
    WriteFile(scratch / "in/a.txt", RandomData(3000));
    AddFiles("plain.zip", {"in/a.txt"});
    zip->SetMaxVolumeSize(1200);
    RemovableDrive drive(scratch.Path());
    zip->SetUnattended(false);
    std::vector<TZipDiskStatus> statuses;
    zip->OnStatusDisk = [&](TObject*, int, AnsiString, TZipDiskStatus status, TZipDiskAction& action) {
        statuses.push_back(status);
        // Not a disk of this run: another one.
        action = status.Contains(DiskHasPreviousPart) ? DiskActionReject : DiskActionOk;
    };
    // Disk 1 goes in; at the prompt for disk 2 the user puts disk 1 back, is asked, says
    // no, and then gives an empty disk; then an empty disk for every further prompt.
    fw::BoxAnswer first = fw::BoxAnswer::Button(IDOK);
    fw::QueueAnswer(first);
    fw::BoxAnswer again = fw::BoxAnswer::Button(IDOK);
    again.Action = [&](TComponent*) {};  // disk 1 stays in
    fw::QueueAnswer(again);
    for (int k = 0; k < 8; ++k) {
        fw::BoxAnswer insert = fw::BoxAnswer::Button(IDOK);
        insert.Action = [&](TComponent*) { drive.Swap(""); };
        fw::QueueAnswer(insert);
    }
    EXPECT_EQ(zip->WriteSpan("plain.zip", drive.Path("set.zip").c_str()), 0) << AllMessages();
    ASSERT_GE(statuses.size(), 3u);
    for (std::size_t k = 0; k < statuses.size(); ++k) {
        // Disk 1, put back, is told as a disk of this run; every other one as empty.
        EXPECT_TRUE(statuses[k] == (TZipDiskStatus() << (k == 1 ? DiskHasPreviousPart : DiskEmpty))) << k;
    }
    EXPECT_EQ(drive.OnShelf("PKBACK# 001", "set.zip").substr(0, 4), std::string("PK\7\10", 4))
        << "disk 1 kept its part";
    fw::ClearAnswers();

    // Erasing a disk before writing asks first; no leaves the disk as it was.
    zip->OnStatusDisk = nullptr;
    drive.Swap("");
    WriteFile(drive.Path("old/notes.txt"), "keep me");
    zip->SetAddOptions(zip->AddOptions() << AddDiskSpanErase);
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));   // insert disk 1
    fw::QueueAnswer(fw::BoxAnswer::Button(IDNO));   // erase it? no
    fw::QueueAnswer(fw::BoxAnswer::Message());      // aborted by the user
    EXPECT_EQ(zip->WriteSpan("plain.zip", drive.Path("set.zip").c_str()), -7);
    EXPECT_EQ(zip->ErrCode(), 11007);
    EXPECT_EQ(ReadFile(drive.Path("old/notes.txt")), "keep me");
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));   // insert disk 1
    fw::QueueAnswer(fw::BoxAnswer::Button(IDYES));  // erase it
    fw::QueueAnswer(fw::BoxAnswer::Button(IDCANCEL));  // no disk 2
    fw::QueueAnswer(fw::BoxAnswer::Message());
    EXPECT_EQ(zip->WriteSpan("plain.zip", drive.Path("set.zip").c_str()), -7);
    EXPECT_FALSE(Exists(drive.Path("old")));
    EXPECT_EQ(drive.Label(), "PKBACK# 001");
    zip->SetUnattended(true);
}

std::string DiskName(int number) {
    char label[16];
    std::snprintf(label, sizeof label, "PKBACK# %03d", number);
    return label;
}

// Every disk put in for writing is told to OnStatusDisk as the writer finds it: empty,
// holding other files, holding this set's part; the application's answer erases it,
// takes another or ends the run. A fixed folder is told about too but never erased.
TEST_F(ZipSpan, EveryDiskIsToldAboutAndTheApplicationMayHaveItErased) {
    WriteFile(scratch / "in/a.txt", RandomData(3000));
    AddFiles("plain.zip", {"in/a.txt"});
    ASSERT_EQ(zip->SuccessCnt(), 1);
    zip->SetMaxVolumeSize(1200);
    zip->SetConfirmErase(false);
    zip->SetUnattended(false);
    std::vector<std::pair<TZipDiskStatus, std::string>> told;
    std::vector<TZipDiskAction> answers;
    zip->OnStatusDisk = [&](TObject*, int, AnsiString file, TZipDiskStatus status, TZipDiskAction& action) {
        told.emplace_back(status, file.str());
        action = told.size() <= answers.size() ? answers[told.size() - 1] : DiskActionOk;
    };
    const TZipDiskStatus empty = TZipDiskStatus() << DiskEmpty, hasFiles = TZipDiskStatus() << DiskHasFiles;

    // A fixed folder: empty for the first part, then holding the parts before; an
    // erase is not done there.
    fs::create_directories(scratch / "fixed");
    ASSERT_EQ(zip->WriteSpan("plain.zip", "fixed/set.zip"), 0) << AllMessages();
    const int disks = static_cast<int>(told.size());
    ASSERT_GE(disks, 3);
    for (int k = 0; k < disks; ++k) {
        EXPECT_TRUE(told[k].first == (k == 0 ? empty : hasFiles)) << k;
        EXPECT_EQ(told[k].second, AnsiString::Format("fixed/set%03d.zip", k + 1).str());
    }
    fs::remove_all(scratch / "fixed");
    WriteFile(scratch / "fixed/keep.txt", "keep me");
    told.clear();
    answers.assign(static_cast<std::size_t>(disks), DiskActionErase);
    ASSERT_EQ(zip->WriteSpan("plain.zip", "fixed/set.zip"), 0) << AllMessages();
    ASSERT_EQ(told.size(), static_cast<std::size_t>(disks));
    for (const auto& [status, file] : told) EXPECT_TRUE(status == hasFiles) << file;
    EXPECT_EQ(ReadFile(scratch / "fixed/keep.txt"), "keep me");

    // Removable disks: disk 1 holds other files and is erased; the next disk put in
    // holds other files and is taken out again; empty disks take the rest.
    RemovableDrive drive(scratch.Path());
    drive.Shelve("PHOTOS", {{"holiday.jpg", "sun"}});
    drive.Shelve("OLD", {{"notes/old.txt", "old notes"}});
    answers = {DiskActionErase, DiskActionReject};
    told.clear();
    fw::QueueAnswer(drive.Insert("OLD"));
    fw::QueueAnswer(drive.Insert("PHOTOS"));
    for (int k = 1; k < disks; ++k) fw::QueueAnswer(drive.Insert(""));
    ASSERT_EQ(zip->WriteSpan("plain.zip", drive.Path("set.zip").c_str()), 0) << AllMessages();
    drive.Swap("");
    ASSERT_EQ(told.size(), static_cast<std::size_t>(disks + 1));
    EXPECT_TRUE(told[0].first == hasFiles);
    EXPECT_TRUE(told[1].first == hasFiles);
    for (int k = 2; k <= disks; ++k) EXPECT_TRUE(told[k].first == empty) << k;
    EXPECT_EQ(told[0].second, drive.Path("set.zip"));
    EXPECT_EQ(drive.OnShelf(DiskName(1), "notes/old.txt"), "") << "disk 1 was erased";
    EXPECT_EQ(drive.OnShelf(DiskName(1), "set.zip").substr(0, 4), std::string("PK\7\10", 4));
    EXPECT_EQ(drive.OnShelf("PHOTOS", "holiday.jpg"), "sun") << "the disk taken out again is left as it was";
    EXPECT_EQ(drive.OnShelf("PHOTOS", "set.zip"), "");
    for (int k = 2; k <= disks; ++k) EXPECT_NE(drive.OnShelf(DiskName(k), "set.zip"), "") << k;

    // Cancel ends the run and leaves the disk as it was.
    drive.Shelve("WORK", {{"report.txt", "work"}});
    answers = {DiskActionCancel};
    told.clear();
    fw::QueueAnswer(drive.Insert("WORK"));
    fw::QueueAnswer(fw::BoxAnswer::Message());  // aborted by the user
    EXPECT_EQ(zip->WriteSpan("plain.zip", drive.Path("set.zip").c_str()), -7);
    EXPECT_EQ(zip->ErrCode(), 11007);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].first == hasFiles);
    EXPECT_EQ(ReadFile(drive.Path("report.txt")), "work");
    EXPECT_FALSE(Exists(drive.Path("set.zip")));

    // A disk with too little room is told as such; another is put in, until Cancel.
    drive.Swap("");
    zip->SetMinFreeVolumeSize(std::numeric_limits<long>::max());
    answers = {DiskActionOk, DiskActionReject, DiskActionOk, DiskActionCancel};
    told.clear();
    fw::QueueAnswer(drive.Insert(""));
    fw::QueueAnswer(drive.Insert(""));
    fw::QueueAnswer(fw::BoxAnswer::Message());
    EXPECT_EQ(zip->WriteSpan("plain.zip", drive.Path("set.zip").c_str()), -7);
    EXPECT_EQ(zip->ErrCode(), 11007);
    const TZipDiskStatus tooFull = TZipDiskStatus() << DiskTooFull;
    ASSERT_EQ(told.size(), 4u);
    EXPECT_TRUE(told[0].first == empty && told[1].first == tooFull && told[2].first == empty &&
                told[3].first == tooFull);
    EXPECT_FALSE(Exists(drive.Path("set.zip"))) << "no part is left on a disk too full";
    zip->SetUnattended(true);
}

// A set opened by a disk other than its last asks for the last disk, lists it and
// extracts the set whole (asking for the other disks from the first); given up, the
// listing and what comes next say which disk was given. Part files other than the
// last are named for what they are.
TEST_F(ZipSpan, SetOpenedByAnotherDiskThanItsLastAsksForTheLastDisk) {
    const std::string data = RandomData(3000);
    WriteFile(scratch / "in/a.txt", data);
    AddFiles("plain.zip", {"in/a.txt"});
    ASSERT_EQ(zip->SuccessCnt(), 1);
    zip->SetMaxVolumeSize(1200);
    ASSERT_EQ(zip->WriteSpan("plain.zip", "count.zip"), 0) << AllMessages();
    const std::vector<std::string> parts = Parts("count");
    const int disks = static_cast<int>(parts.size());
    ASSERT_GE(disks, 3);
    zip->SetExtrBaseDir((scratch / "out").c_str());
    zip->SetExtrOptions(ExtrOpts{ExtrOverWrite});

    // Part files: refused, saying which part was given; what comes next says it again.
    WriteFile(scratch / "notes002.zip", "not a part");
    WriteFile(scratch / "junk.zip", "PK\7\10 but no more");
    struct Refused {
        const char* name;
        int message;
        std::string said;
    } refused[] = {
        {"count001.zip", 11045, "The first part of a spanned set was given, not its last part"},
        {"count002.zip", 11038, "This is not the last part of the spanned set: part 2 was given"},
        {"notes002.zip", 11011, "The end of the central directory was not found: not a zip archive"},
        {"junk.zip", 11011, "The end of the central directory was not found: not a zip archive"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        zip->SetFileName(r.name);
        EXPECT_EQ(zip->Count(), 0);
        EXPECT_EQ(zip->ErrCode(), r.message);
        EXPECT_EQ(zip->Message().str(), r.said);
        zip->FSpecArgs()->Add("*");
        zip->Extract();
        EXPECT_EQ(zip->ErrCode(), r.message == 11011 ? 10206 : r.message) << zip->Message().str();
    }

    // Disks, in a drive: the last disk is asked for and the set read whole.
    RemovableDrive drive(scratch.Path());
    for (int k = 1; k <= disks; ++k) drive.Shelve(DiskName(k), {{"set.zip", parts[static_cast<std::size_t>(k - 1)]}});
    zip->SetUnattended(false);
    for (int given : {1, 2}) {
        SCOPED_TRACE(given);
        drive.Swap(DiskName(given));
        fw::ClearShownBoxes();
        fw::QueueAnswer(drive.Insert(DiskName(disks)));
        zip->SetFileName(drive.Path("set.zip").c_str());
        ASSERT_EQ(zip->Count(), 1) << AllMessages();
        EXPECT_TRUE(zip->IsSpanned());
        ASSERT_EQ(fw::ShownBoxes().size(), 1u);
        EXPECT_EQ(fw::ShownBoxes()[0].Text.str().rfind("Please insert last disk in set", 0), 0u)
            << fw::ShownBoxes()[0].Text.str();
        for (int k = 1; k < disks; ++k) fw::QueueAnswer(drive.Insert(DiskName(k)));
        fs::remove_all(scratch / "out");
        fs::create_directories(scratch / "out");
        zip->FSpecArgs()->Add("*");
        zip->Extract();
        EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
        EXPECT_EQ(ReadFile(scratch / "out/a.txt"), data);
        drive.Swap("");
    }

    // Given up, or where no question may be asked: the disk given is named.
    drive.Swap(DiskName(1));
    fw::QueueAnswer(fw::BoxAnswer::Button(IDCANCEL));
    fw::QueueAnswer(fw::BoxAnswer::Message());  // aborted by the user
    zip->SetFileName(drive.Path("set.zip").c_str());
    EXPECT_EQ(zip->Count(), 0);
    EXPECT_EQ(zip->ErrCode(), 11007);
    fw::QueueAnswer(fw::BoxAnswer::Message());
    zip->FSpecArgs()->Add("*");
    zip->Extract();
    EXPECT_EQ(zip->ErrCode(), 11045) << zip->Message().str();
    zip->SetUnattended(true);
    for (int given : {1, 2}) {
        drive.Swap(DiskName(given));
        zip->SetFileName(drive.Path("set.zip").c_str());
        EXPECT_EQ(zip->ErrCode(), given == 1 ? 11045 : 11038) << zip->Message().str();
    }
}

// Added onto removable disks, the set keeps its name (each disk holds it): it is
// listed from its last disk, still in the drive, and extracted asking for the others.
// Every prompt names the drive's folder.
TEST_F(ZipSpan, AddOntoRemovableDisksListsTheSetByItsOwnName) {
    const std::string data = RandomData(3000);
    WriteFile(scratch / "in/a.txt", data);
    RemovableDrive drive(scratch.Path());
    zip->SetUnattended(false);
    zip->SetMaxVolumeSize(1200);
    zip->SetAddOptions(AddOpts{AddDiskSpan});
    int disks = 0;
    for (int k = 0; k < 6; ++k) {
        fw::BoxAnswer insert = fw::BoxAnswer::Button(IDOK);
        insert.Action = [&](TComponent*) {
            drive.Swap("");
            ++disks;
        };
        fw::QueueAnswer(insert);
    }
    AddFiles(drive.Path("set.zip"), {"in/a.txt"});
    ASSERT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    ASSERT_GE(disks, 3);
    fw::ClearAnswers();  // the disks not asked for
    std::string folder = drive.Path("");
    folder.pop_back();
    ASSERT_FALSE(fw::ShownBoxes().empty());
    for (const auto& box : fw::ShownBoxes()) {
        const std::string& text = box.Text.str();
        EXPECT_EQ(text.substr(text.find('\n')), "\nin drive: " + folder) << text;
    }
    EXPECT_EQ(zip->ZipFileName().str(), drive.Path("set.zip"));
    ASSERT_EQ(zip->Count(), 1) << AllMessages();
    EXPECT_TRUE(zip->IsSpanned());

    fw::ClearShownBoxes();
    for (int k = 1; k < disks; ++k) fw::QueueAnswer(drive.Insert(DiskName(k)));
    fs::create_directories(scratch / "out");
    zip->SetExtrBaseDir((scratch / "out").c_str());
    zip->FSpecArgs()->Add("*");
    zip->Extract();
    EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
    EXPECT_EQ(ReadFile(scratch / "out/a.txt"), data);
    zip->SetUnattended(true);
}

// A set is joined into an archive of the name given, with the extension ".zip": an
// archive of that name that was not named is not replaced.
TEST_F(ZipSpan, JoinedArchiveReplacesNoFileThatWasNotNamed) {
    WriteFile(scratch / "in/a.txt", RandomData(3000));
    AddFiles("plain.zip", {"in/a.txt"});
    zip->SetMaxVolumeSize(1200);
    ASSERT_EQ(zip->WriteSpan("plain.zip", "s.zip"), 0) << AllMessages();
    const std::string last = AnsiString::Format("s%03d.zip", static_cast<int>(Parts("s").size())).str();
    WriteFile(scratch / "x.zip", "someone's archive");
    AnsiString named = "x.dat";
    EXPECT_EQ(zip->ReadSpan(last.c_str(), named), -7);
    EXPECT_EQ(zip->ErrCode(), 11050) << AllMessages();
    EXPECT_NE(zip->Message().str().find("x.zip"), std::string::npos) << zip->Message().str();
    EXPECT_EQ(ReadFile(scratch / "x.zip"), "someone's archive");
    // Named as it is, it is replaced.
    named = "x.zip";
    EXPECT_EQ(zip->ReadSpan(last.c_str(), named), 0) << AllMessages();
    EXPECT_EQ(PythonEntries("x.zip"), PythonEntries("plain.zip"));
    // A name whose ".zip" file is not there takes that name.
    named = "y.dat";
    EXPECT_EQ(zip->ReadSpan(last.c_str(), named), 0) << AllMessages();
    EXPECT_EQ(named, "y.zip");
    EXPECT_EQ(PythonEntries("y.zip"), PythonEntries("plain.zip"));
}

// A drive folder that is the mount point of a medium (as the system's mount table,
// written by the test, says): its disk is erased by formatting it, and labelled,
// through the desktop's disk service (a stand-in on a private bus); without that
// service the span is refused with what is missing.
TEST_F(ZipSpan, MediumIsFormattedAndLabelledThroughTheDiskService) {
    WriteFile(scratch / "in/a.txt", RandomData(3000));
    AddFiles("plain.zip", {"in/a.txt"});
    ASSERT_EQ(zip->SuccessCnt(), 1);
    const std::string drive = scratch / "stick", links = scratch / "links";
    fs::create_directories(drive);
    fs::create_directories(links);
    WriteFile(scratch / "mountinfo", "91 22 8:33 / " + drive + " rw shared:60 - vfat /dev/sdz1 rw\n");
    kernel::MediaTables tables;
    tables.mountInfo = scratch / "mountinfo";
    tables.fileSystems = scratch / "no-fstab";
    tables.labelLinks = links;
    const kernel::MediaTables old = kernel::SetMediaTables(tables);
    setenv("DYNO_REMOVABLE_DISKS", drive.c_str(), 1);
    zip->SetAddOptions(AddOpts{AddDiskSpanErase});
    zip->SetUnattended(false);
    struct Case {
        const char* what;
        bool service, format;
        int result, message;
        std::string log, said;
    } cases[] = {
        // The medium has no label link yet: its label is asked of the service.
        {"formatted", true, true, 0, 0,
         "ResolveDevice /dev/sdz1\nGet /dev/sdz1 IdLabel\nResolveDevice /dev/sdz1\nGet /dev/sdz1 IdLabel\n"
         "ResolveDevice /dev/sdz1\nUnmount /dev/sdz1\nFormat /dev/sdz1 vfat PKBACK# 001\nMount /dev/sdz1\n"
         "ResolveDevice /dev/sdz1\nSetLabel /dev/sdz1 PKBACK# 001\n", ""},
        {"erased", true, false, 0, 0,
         "ResolveDevice /dev/sdz1\nSetLabel /dev/sdz1 PKBACK# 001\nResolveDevice /dev/sdz1\nSetLabel /dev/sdz1 PKBACK# 001\n", ""},
        {"no service to format", false, true, -7, 11049, "", "The disk could not be formatted: the desktop's disk service (udisks2) is not running"},
        {"no service to label", false, false, -7, 11005, "", "The volume label could not be set: the desktop's disk service (udisks2) is not running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(scratch / "bus");
        fs::remove(scratch / "calls.log");
        disktest::PrivateSystemBus bus(scratch.Path());
        ASSERT_TRUE(bus.Started());
        if (c.service) {
            ASSERT_TRUE(bus.StartService(links, drive));
        }
        zip->SetFormatErase(c.format);
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));   // insert the disk
        fw::QueueAnswer(fw::BoxAnswer::Button(IDYES));  // erase it
        if (c.message) fw::QueueAnswer(fw::BoxAnswer::Message());
        EXPECT_EQ(zip->WriteSpan("plain.zip", (drive + "/set.zip").c_str()), c.result) << AllMessages();
        EXPECT_EQ(zip->ErrCode(), c.message) << AllMessages();
        EXPECT_EQ(disktest::Slurp(bus.Log()), c.log);
        EXPECT_EQ(zip->Message().str().rfind(c.said, 0), 0u) << zip->Message().str();
        EXPECT_FALSE(Exists(drive + "/.volume-label"));
        if (c.result == 0) {
            EXPECT_EQ(ReadFile(drive + "/set.zip").substr(0, 4), std::string("PK\7\10", 4));
        }
        fw::ClearAnswers();
    }
    zip->SetUnattended(true);
    unsetenv("DYNO_REMOVABLE_DISKS");
    kernel::SetMediaTables(old);
}

}  // namespace
}  // namespace ziptest
