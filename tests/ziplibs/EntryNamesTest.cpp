// Entry names through the libraries' real entries: names that differ only in case
// are two files on this system and stay two entries, an exact name is matched before
// one that differs in case, and a new name given while adding never gives the
// archive two entries of one name.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

#include "ziplibs/ArchiveReader.h"
#include "ziplibs/LibraryHarness.h"

namespace ziptest {
namespace {

using namespace zipabi;

// The entries of the archive, name to size, as this system's reader finds them
// (each name once), and as Python's zipfile reads them (every entry's data read
// and checked) when checkedByPython.
std::map<std::string, std::size_t> Entries(const std::string& archive, bool checkedByPython = false) {
    ziplib::FileSource source;
    EXPECT_TRUE(source.Open(archive));
    ziplib::ArchiveDirectory dir;
    ziplib::ArchiveError error;
    EXPECT_TRUE(ziplib::ReadArchiveDirectory(source, dir, error)) << error.text;
    std::map<std::string, std::size_t> entries;
    for (const auto& e : dir.entries)
        EXPECT_TRUE(entries.emplace(e.name, e.header.uncompressedSize).second) << "two entries named " << e.name;
    if (!checkedByPython) return entries;
    std::string output;
    EXPECT_EQ(PythonList(archive, &output), 0) << output;
    std::string expected;  // "name size crc" per entry, in their order
    for (const auto& e : dir.entries) {
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08x", e.header.crc32);
        expected += e.name + " " + std::to_string(e.header.uncompressedSize) + " " + crc + "\n";
    }
    EXPECT_EQ(output, expected);
    return entries;
}

// The names Info-ZIP's unzip lists.
std::multiset<std::string> UnzipListed(const std::string& archive) {
    std::string output;
    EXPECT_EQ(RunCommand("unzip -Z1 " + Quote(archive), &output), 0) << output;
    std::multiset<std::string> names;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        if (end > start) names.insert(output.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

class EntryNames : public LibraryTest {
protected:
    struct Held {
        std::string name, content;
        std::time_t time = 1700000000;
    };
    // Writes the archive holding these entries in this order.
    void ArchiveHolding(const std::vector<Held>& entries) {
        ArchiveBuilder builder;
        for (const Held& e : entries) {
            builder.Add(e.name, e.content);
            builder.entries.back().header.dosDateTime = zipfmt::DosDateTimeFromTime(e.time);
        }
        WriteFile(archive, builder.Build());
        fs::remove_all(in);
        recorder.reports.clear();
    }
    std::string Extracted(const std::string& spec) {
        fs::remove_all(out);
        fs::create_directories(out);
        UnpackRequest u(archive, out, recorder);
        u.Spec(spec);
        const int count = u.Run();
        std::set<std::string> names;
        for (const auto& f : fs::directory_iterator(out)) names.insert(f.path().filename().string());
        std::string shown = std::to_string(count) + ":";
        for (const std::string& name : names) shown += " " + name;
        return shown;
    }
};

TEST_F(EntryNames, AFolderOfCaseTwinsIsStoredWhole) {
    WriteFile(in + "/Report.txt", "upper case");
    WriteFile(in + "/report.txt", "lower");
    WriteFile(in + "/sub/A.dat", "1");
    WriteFile(in + "/sub/a.dat", "22");
    PackRequest r(archive, recorder);
    r.p.JunkDirNames = 0;
    ASSERT_EQ(r.Spec("*", true, in).Run(), 4) << recorder.Messages();
    EXPECT_EQ(Entries(archive, true), (std::map<std::string, std::size_t>{
                                          {"Report.txt", 10}, {"report.txt", 5}, {"sub/A.dat", 1}, {"sub/a.dat", 2}}));
    EXPECT_EQ(UnzipListed(archive), (std::multiset<std::string>{"Report.txt", "report.txt", "sub/A.dat", "sub/a.dat"}));

    UnpackRequest u(archive, out, recorder);
    u.p.DirNames = 1;
    ASSERT_EQ(u.Run(), 4) << recorder.Messages();
    EXPECT_EQ(ReadFile(out + "/Report.txt"), "upper case");
    EXPECT_EQ(ReadFile(out + "/report.txt"), "lower");
    EXPECT_EQ(ReadFile(out + "/sub/a.dat"), "22");
}

// A file added replaces the entry of exactly its name; only where there is none, the
// entry whose name differs from it in case alone.
TEST_F(EntryNames, AnAddReplacesTheExactNameFirst) {
    const std::string added = "the new content";
    struct Case {
        const char* what;
        std::vector<Held> held;
        const char* file;
        std::map<std::string, std::size_t> expected;
    } cases[] = {
        {"twins held, the lower one added", {{"Report.txt", "upper"}, {"report.txt", "lower"}}, "report.txt",
         {{"Report.txt", 5}, {"report.txt", added.size()}}},
        {"twins held, the upper one added", {{"report.txt", "lower"}, {"Report.txt", "upper"}}, "Report.txt",
         {{"Report.txt", added.size()}, {"report.txt", 5}}},
        {"another case held", {{"REPORT.TXT", "capitals"}}, "report.txt", {{"report.txt", added.size()}}},
        {"exact one held after another case", {{"REPORT.TXT", "capitals"}, {"report.txt", "lower"}}, "report.txt",
         {{"REPORT.TXT", 8}, {"report.txt", added.size()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveHolding(c.held);
        WriteFile(in + "/" + c.file, added);
        ASSERT_EQ(PackRequest(archive, recorder).Spec(in + "/" + c.file).Run(), 1) << recorder.Messages();
        EXPECT_EQ(Entries(archive, &c == &cases[0]), c.expected);  // one also read by Python
    }

    // Update compares with the entry the file would replace: here the newer twin.
    ArchiveHolding({{"Report.txt", "upper", 1500000000}, {"report.txt", "lower", 1700000000}});
    WriteFile(in + "/report.txt", added);
    SetMTime(in + "/report.txt", 1600000000);
    const std::string before = ReadFile(archive);
    PackRequest update(archive, recorder);
    update.p.Update = 1;
    EXPECT_EQ(update.Spec(in + "/report.txt").Run(), 0);
    EXPECT_EQ(ReadFile(archive), before);
}

TEST_F(EntryNames, DeleteAndExtractChooseTheExactNameFirst) {
    ArchiveHolding({{"Report.txt", "upper"}, {"report.txt", "lower"}, {"other.txt", "other"}});
    const std::string twins = ReadFile(archive);
    EXPECT_EQ(Extracted("report.txt"), "1: report.txt");
    EXPECT_EQ(Extracted("Report.txt"), "1: Report.txt");
    EXPECT_EQ(Extracted("REPORT.TXT"), "2: Report.txt report.txt");  // no exact name: every case of it
    EXPECT_EQ(Extracted("r*.txt"), "1: report.txt");
    EXPECT_EQ(Extracted("R*.TXT"), "2: Report.txt report.txt");

    char buffer[64] = {};
    UnpackRequest memory(archive, out, recorder);
    memory.p.UseOutStream = 1;
    memory.p.OutStream = buffer;
    memory.p.OutStreamSize = sizeof buffer;
    memory.Spec("Report.txt");
    ASSERT_EQ(memory.Run(), 1) << recorder.Messages();
    EXPECT_EQ(std::string(buffer), "upper");

    struct Case {
        const char* spec;
        std::map<std::string, std::size_t> left;
    } cases[] = {
        {"report.txt", {{"Report.txt", 5}, {"other.txt", 5}}},
        {"Report.txt", {{"report.txt", 5}, {"other.txt", 5}}},
        {"REPORT.TXT", {{"other.txt", 5}}},  // no exact name: every case of it
        {"*.TXT", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        WriteFile(archive, twins);
        PackRequest r(archive, recorder);
        r.p.DeleteEntries = 1;
        r.Spec(c.spec);
        ASSERT_EQ(r.Run(), static_cast<int>(3 - c.left.size())) << recorder.Messages();
        EXPECT_EQ(Entries(archive), c.left);
    }
}

TEST_F(EntryNames, ExclusionsChooseTheExactNameFirst) {
    WriteFile(in + "/Report.txt", "upper");
    WriteFile(in + "/report.txt", "lower");
    WriteFile(in + "/sub/Report.txt", "deeper");
    struct Case {
        const char* exclude;
        std::map<std::string, std::size_t> stored;
    } cases[] = {
        {"report.txt", {{"Report.txt", 5}, {"sub/Report.txt", 6}}},
        {"Report.txt", {{"report.txt", 5}}},  // also by the name of the file alone
        {"sub/report.txt", {{"Report.txt", 5}, {"report.txt", 5}}},  // no exact name: every case of it
        {"r*", {{"Report.txt", 5}, {"sub/Report.txt", 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exclude);
        fs::remove(archive);
        PackRequest r(archive, recorder);
        r.p.JunkDirNames = 0;
        ASSERT_EQ(r.Spec("*", true, in).Exclude(c.exclude).Run(), static_cast<int>(c.stored.size()))
            << recorder.Messages();
        EXPECT_EQ(Entries(archive), c.stored);
    }
}

// New names given while adding (the component's OnSetNewName) that would give the
// archive two entries of one name are refused, naming the file and the new name; the
// archive and the files (also with the move option) stay as they were.
TEST_F(EntryNames, ANewNameThatIsTakenIsRefused) {
    struct Case {
        const char* what;
        std::vector<Held> held;
        std::vector<std::string> files;
        std::map<std::string, std::string> renames;
        std::string refusal;  // empty: the add succeeds
    } cases[] = {
        {"onto a held name", {{"b.txt", "b"}}, {"a.txt"}, {{"a.txt", "b.txt"}}, "a.txt cannot be renamed to b.txt"},
        {"onto a held name spelt another way", {{"docs.txt", "d"}}, {"a.txt"}, {{"a.txt", "/docs.txt"}},
         "a.txt cannot be renamed to docs.txt"},
        {"two files onto one name", {{"x.txt", "x"}}, {"a.txt", "c.txt"}, {{"a.txt", "new.txt"}, {"c.txt", "new.txt"}},
         "c.txt cannot be renamed to new.txt"},
        {"onto a file added with it", {}, {"a.txt", "b.txt"}, {{"a.txt", "b.txt"}}, "a.txt cannot be renamed to b.txt"},
        {"a replacing file onto a held name after it", {{"a.txt", "old a"}, {"z.txt", "z"}}, {"a.txt"},
         {{"a.txt", "z.txt"}}, "a.txt cannot be renamed to z.txt"},
        {"onto a free name", {{"b.txt", "b"}}, {"a.txt"}, {{"a.txt", "c.txt"}}, ""},
        {"onto a name another file leaves", {{"b.txt", "b"}}, {"a.txt", "b.txt"},
         {{"a.txt", "b.txt"}, {"b.txt", "c.txt"}}, ""},
        {"onto a case twin of a held name", {{"b.txt", "b"}}, {"a.txt"}, {{"a.txt", "B.txt"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveHolding(c.held);
        const std::string before = Exists(archive) ? ReadFile(archive) : "";
        for (const std::string& f : c.files) WriteFile(in + "/" + f, "new " + f);
        recorder.answer = [&](ZCallBackStruct& r) {
            if (r.ActionCode != kActionNewName) return false;
            const auto rename = c.renames.find(r.Text);
            if (rename != c.renames.end()) {
                std::snprintf(r.Text, sizeof r.Text, "%s", rename->second.c_str());
                r.Arg1 = 1;
            }
            return false;
        };
        PackRequest r(archive, recorder);
        r.p.Move = 1;
        const int added = r.Spec(in + "/*.txt").Run();
        recorder.answer = nullptr;
        for (const std::string& f : c.files) EXPECT_EQ(Exists(in + "/" + f), !c.refusal.empty()) << f;
        if (c.refusal.empty()) {
            EXPECT_EQ(added, static_cast<int>(c.files.size())) << recorder.Messages();
            Entries(archive, true);  // no name twice, and readable
            continue;
        }
        EXPECT_EQ(added, 0);
        EXPECT_EQ(Exists(archive) ? ReadFile(archive) : "", before);
        EXPECT_TRUE(recorder.HasMessageClass(kErrName)) << recorder.Messages();
        EXPECT_NE(recorder.Messages().find(c.refusal + ": another entry of the archive has that name, or takes it"),
                  std::string::npos)
            << recorder.Messages();
    }
}

// A rewrite killed before its end leaves its temporary beside the archive (the pack
// library's, also in the temporary folder it was given, or the component's own
// rewrites', all named alike); the next add removes those whose process has ended and
// keeps those of living processes.
TEST_F(EntryNames, AnAddRemovesTheTemporariesOfEndedRewrites) {
    ArchiveHolding({{"a.txt", "a"}});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string ended = std::to_string(child);
    const std::string spool = scratch / "spool";
    const std::vector<std::string> dead = {scratch / ("test.z8p.~" + ended + "-0"),
                                           spool + "/test.z8p.~" + ended + "-4"};
    const std::vector<std::string> kept = {scratch / "test.z8p.~1-0", scratch / ("other.zip.~" + ended + "-0"),
                                           spool + "/test.z8p.~1-2"};
    for (const std::string& path : dead) WriteFile(path, TextData(1000));
    for (const std::string& path : kept) WriteFile(path, TextData(1000));

    WriteFile(in + "/b.txt", "b");
    PackRequest r(archive, recorder);
    r.p.TempDir = spool.c_str();
    ASSERT_EQ(r.Spec(in + "/b.txt").Run(), 1) << recorder.Messages();
    for (const std::string& path : dead) EXPECT_FALSE(Exists(path)) << path;
    for (const std::string& path : kept) EXPECT_TRUE(Exists(path)) << path;
    EXPECT_EQ(Entries(archive), (std::map<std::string, std::size_t>{{"a.txt", 1}, {"b.txt", 1}}));
}

}  // namespace
}  // namespace ziptest
