// Entry names in the component's adds through the real pack library: files whose
// names differ in case alone stay two entries, and a new name from OnSetNewName that
// another entry has is refused with the library's message, which names the entries
// as the system spells paths.
#include "ZipComponentFixture.h"

namespace ziptest {
namespace {

TEST_F(ZipComponent, AddKeepsCaseTwinsAndRefusesANewNameThatIsTaken) {
    const std::string folder = scratch / "w\xC3\xB6rk";  // the disk's UTF-8
    const std::string archive = "w\xF6rk/t.zip";        // the program's text
    WriteFile(folder + "/docs/Report.txt", "upper");
    WriteFile(folder + "/docs/report.txt", "lower");
    WriteFile(folder + "/docs/b.txt", "held");
    zip->SetAddOptions(AddOpts{AddDirNames});
    AddFiles(archive, {"w\xF6rk/docs/*.txt"});
    EXPECT_EQ(zip->SuccessCnt(), 3) << AllMessages();
    const auto entries = PythonEntries("w\xC3\xB6rk/t.zip");
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.count("w\xC3\xB6rk/docs/Report.txt"), 1u) << entries.size();
    EXPECT_EQ(entries.count("w\xC3\xB6rk/docs/report.txt"), 1u);

    const std::string before = ReadFile(folder + "/t.zip");
    WriteFile(folder + "/docs/a.txt", "new");
    zip->OnSetNewName = [](TObject*, AnsiString& name, bool& changed) {
        const std::string text = name.str();
        if (text.size() < 5 || text.compare(text.size() - 5, 5, "a.txt") != 0) return;
        name = AnsiString(text.substr(0, text.size() - 5) + "b.txt");
        changed = true;
    };
    zip->SetAddOptions(AddOpts{AddDirNames, AddMove});
    messages.clear();
    AddFiles(archive, {"w\xF6rk/docs/a.txt"});
    EXPECT_EQ(zip->SuccessCnt(), 0);
    EXPECT_EQ(zip->ErrCode(), zipabi::kErrName) << AllMessages();
    EXPECT_NE(zip->Message().str().find("w\xF6rk/docs/a.txt cannot be renamed to w\xF6rk/docs/b.txt"),
              std::string::npos)
        << AllMessages();
    EXPECT_EQ(ReadFile(folder + "/t.zip"), before);
    EXPECT_TRUE(Exists(folder + "/docs/a.txt"));
}

}  // namespace
}  // namespace ziptest
