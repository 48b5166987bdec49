// The file list's preview: choosing a file shows its first remark line and the
// file's date and time; other files say what they are not; a damaged file is
// reported and shows nothing of an earlier choice.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "GoldenTestFiles.h"
#include "TestFileWindow.h"
#include "files/TestFileHandlers.h"
#include "files/TestFileLoad.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/Memo.h"
#include "platform/framework/ModalAnswers.h"
#include "state/Settings.h"

namespace testfiles {
namespace {

// 5 March 2008, 13:07:58 local time.
std::time_t March5th2008() {
    std::tm t{};
    t.tm_year = 2008 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 13;
    t.tm_min = 7;
    t.tm_sec = 58;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class TestFilePreview : public TestFileWindow {
protected:
    void SetUp() override {
        TestFileWindow::SetUp();
        files::BindTestFileHandlers(c);  // as the main window binds the list
    }
    std::string Memo() const { return c.readfilememo->Text().str(); }
    std::string Date() const { return c.readfiledate->Text().str(); }
    std::string Time() const { return c.readfiletime->Text().str(); }
};

TEST_F(TestFilePreview, ChosenFileShowsItsFirstRemarkLineAndStamp) {
    struct Case {
        const char* file;
        std::string (*build)();
        int format;
    };
    for (const Case& k : {Case{"roller.z8p", golden::BuildZ8pMember, 2}, Case{"eddy.z8e", golden::BuildZ8eMember, 3},
                          Case{"older.z6p", golden::BuildZ6pMember, 1}}) {
        SCOPED_TRACE(k.file);
        PackMember(FilePath(k.file), k.build());
        ziptest::SetMTime(FilePath(k.file), March5th2008());
        c.readfilememo->SetText("");
        Choose(FilePath(k.file));
        EXPECT_TRUE(fw::ShownBoxes().empty()) << LastBoxText();
        // The remark fills its 68 bytes: all of it shows, nothing of the next field.
        EXPECT_EQ(Memo(), golden::kHeaderTexts[0].text);
        EXPECT_EQ(Date(), "3/5/2008");
        EXPECT_EQ(Time(), "13:7:58");
        EXPECT_EQ(loaded_file_format, k.format);
    }
}

TEST_F(TestFilePreview, OtherFilesSayTheyAreNoTestFiles) {
    ziptest::WriteFile(FilePath("notes.zip"), "not a test file");
    ziptest::SetMTime(FilePath("notes.zip"), March5th2008() + 3600);
    loaded_file_format = 2;
    Choose(FilePath("notes.zip"));
    EXPECT_TRUE(fw::ShownBoxes().empty()) << LastBoxText();
    EXPECT_EQ(Memo(), "File is not 8/6.xx format (*.z8/6p)");
    EXPECT_EQ(Date(), "3/5/2008");
    EXPECT_EQ(Time(), "14:7:58");
    EXPECT_EQ(loaded_file_format, 0);
}

// A damaged file is reported; the memo, date and time of the file chosen before do
// not stay beside its name.
TEST_F(TestFilePreview, DamagedFileIsReportedAndShowsNothing) {
    PackMember(FilePath("good.z8p"), golden::BuildZ8pMember());
    PackMember(FilePath("short.z8p"), golden::BuildZ8pMember().substr(0, 1000));
    ziptest::WriteFile(FilePath("broken.z8p"), "no zip archive at all");
    const struct {
        const char* file;
        const char* message;
    } cases[] = {{"short.z8p", "Cannot read zipfile: the test record has 1000 bytes, a .z8p record has 180064 bytes"},
                 {"broken.z8p", "Cannot read zipfile: "}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        Choose(FilePath("good.z8p"));
        ASSERT_FALSE(Memo().empty());
        fw::ClearShownBoxes();
        AnswerFileError();
        Choose(FilePath(k.file));
        ASSERT_EQ(fw::ShownBoxes().size(), 1u) << "one box: the zip component shows none of its own";
        EXPECT_EQ(LastBoxText().rfind(k.message, 0), 0u) << LastBoxText();
        EXPECT_EQ(Memo(), "");
        EXPECT_EQ(Date(), "");
        EXPECT_EQ(Time(), "");
        EXPECT_TRUE(ziptest::fs::is_empty(Temp()));
    }
}

// Moving to another folder leaves no file chosen: nothing of the last file stays.
TEST_F(TestFilePreview, NoChosenFileShowsNothing) {
    PackMember(FilePath("good.z8p"), golden::BuildZ8pMember());
    Choose(FilePath("good.z8p"));
    ASSERT_FALSE(Date().empty());
    ziptest::fs::create_directories(FilePath("empty"));
    c.filelistbox->SetDirectory(FilePath("empty").c_str());
    EXPECT_EQ(c.filelistbox->FileName(), "");
    EXPECT_TRUE(fw::ShownBoxes().empty()) << LastBoxText();
    EXPECT_EQ(Memo(), "");
    EXPECT_EQ(Date(), "");
    EXPECT_EQ(Time(), "");
    EXPECT_EQ(loaded_file_format, 0);
}

}  // namespace
}  // namespace testfiles
