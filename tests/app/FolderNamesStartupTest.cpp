// The program in folders named beyond ASCII: started in a working folder "wörk" with
// the temporary folder "tëmp", it reads its four settings files, saves them, saves
// and loads a test file, and leaves the operator's own "vandorzip.diz" in the working
// folder alone; started in a folder whose name its text cannot hold, it says so and
// ends before it reads or writes anything there.
#include "StartupFixture.h"

#include <cstdlib>

#include "app/DefaultSettings.h"
#include "platform/framework/Button.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/Label.h"
#include "platform/runtime/Cp1252.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

using namespace apptest;

namespace {

const char kOperatorsFile[] = "the operator's own file";

// The program's spelling of a system path made of Windows-1252 characters.
AnsiString Program(const fs::path& path) { return AnsiString(Utf8ToCp1252(path.string())); }

// Moves the start into a sub-folder of the given name, with a temporary folder
// (TMPDIR) of the given name beside it.
class FolderNamesTest : public StartupTest {
protected:
    void Enter(const std::string& workName, const std::string& tempName) {
        parent_ = folder_;
        folder_ = parent_ / workName;
        temp_ = parent_ / tempName;
        fs::create_directories(folder_);
        fs::create_directories(temp_);
        fs::current_path(folder_);
        if (const char* tmp = std::getenv("TMPDIR")) oldTmp_ = tmp;
        setenv("TMPDIR", temp_.c_str(), 1);
    }
    void TearDown() override {
        StartupTest::TearDown();
        if (oldTmp_) setenv("TMPDIR", oldTmp_->c_str(), 1);
        else unsetenv("TMPDIR");
        std::error_code error;
        if (!parent_.empty()) fs::remove_all(parent_, error);
    }
    std::string ReadText(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path parent_;
    fs::path temp_;
    std::optional<std::string> oldTmp_;
};

TEST_F(FolderNamesTest, InAWorkingFolderWithAnUmlautSettingsAndTestFilesWork) {
    Enter("w\xC3\xB6rk", "t\xC3\xABmp");
    ConnectBench();
    CopyShippedDefaults();
    std::ofstream(folder_ / "vandorzip.diz") << kOperatorsFile;
    Start();
    EXPECT_TRUE(fw::ShownBoxes().empty()) << fw::ShownBoxes().front().Text.str();  // the four files were read
    EXPECT_EQ(AnsiString(program_dir), Program(folder_));
    EXPECT_EQ(Form1->companylabel->Caption(), AnsiString("Your company"));

    // "Save settings" writes the main settings file into the working folder, the
    // lambda table window its table.
    fs::remove(folder_ / "vandor_ruva8.ini");
    fs::remove(folder_ / "vandor_lookup.ini");
    Form1->firmanavnedit->SetText("M\xFCller Pr\xFC" "fst\xE4nde");
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Vandor zovi"));
    Form1->saveinifile->Click();
    EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString("Ini file saved"));
    const std::vector<std::uint8_t> settings = Read("vandor_ruva8.ini");
    ASSERT_EQ(settings.size(), 202u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&settings[28])), "M\xFCller Pr\xFC" "fst\xE4nde");
    state::Window(Form14)->save_lmb_lookup->Click();
    EXPECT_EQ(Read("vandor_lookup.ini"), app::DefaultLambdaTableFile());

    // A test file saved from slot 0 and loaded into slot 1.
    for (int k = 0; k < state::kSlotSamples; ++k) slot_speed_counts[0][k] = static_cast<std::uint32_t>(2000 + k);
    Form1->remarklinebox1a->SetText("Lauf in w\xF6rk");
    const size_t shown = fw::ShownBoxes().size();
    fw::QueueAnswer(fw::BoxAnswer::SaveFile(Program(folder_ / "pr\xC3\xBC" "fung")));
    Form1->save_filebutton->Click();
    EXPECT_EQ(fw::ShownBoxes().size(), shown + 1) << fw::ShownBoxes().back().Text.str();  // the dialog only
    ASSERT_TRUE(fs::exists(folder_ / "pr\xC3\xBC" "fung.z8p"));
    Form1->filelistbox->Update();
    Form1->filelistbox->SetFileName(Program(folder_ / "pr\xC3\xBC" "fung.z8p"));
    Form1->load_blue->Click();
    EXPECT_EQ(fw::ShownBoxes().size(), shown + 1) << fw::ShownBoxes().back().Text.str();
    EXPECT_EQ(slot_speed_counts[1][7], 2007u);
    EXPECT_EQ(Form1->remarklinebox2a->Text(), AnsiString("Lauf in w\xF6rk"));

    EXPECT_EQ(ReadText(folder_ / "vandorzip.diz"), kOperatorsFile);
    EXPECT_TRUE(fs::is_empty(temp_)) << "no scratch folder is left behind";
}

TEST_F(FolderNamesTest, AWorkingFolderTheProgramCannotNameEndsTheStartWithAMessage) {
    Enter("\xE6\x97\xA5\xE6\x9C\xAC", "tmp");
    ConnectBench();
    CopyShippedDefaults();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Vandor zovi"));
    Start();
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    EXPECT_EQ(fw::ShownBoxes()[0].Text.Pos("The working folder \"" + Program(parent_) + "/??\" cannot be used: it holds "
                                           "the character U+65E5"),
              1)
        << fw::ShownBoxes()[0].Text.str();
    EXPECT_EQ(exitCode_, 1);
    EXPECT_STREQ(program_dir, "");
}

}  // namespace
