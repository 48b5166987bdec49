// Test files between the program's Windows-1252 names and the system's UTF-8 ones:
// with a working folder, a temporary folder and an archive named with umlauts a
// test goes out and comes back whole, the scratch record stays in its private
// folder (the operator's own "vandorzip.diz" in the working folder is left alone);
// a temporary folder the program cannot name stops a save with a message saying so,
// and nothing is written anywhere.
#include <gtest/gtest.h>

#include <string>

#include "GoldenTestFiles.h"
#include "TestFileWindow.h"
#include "files/TestFileBoxes.h"
#include "files/TestFileControls.h"
#include "files/TestFileLoad.h"
#include "files/TestFileSave.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/runtime/Cp1252.h"
#include "state/SharedBuffers.h"
#include "state/SlotTexts.h"

namespace testfiles {
namespace {

// The program's spelling of a system path made of Windows-1252 characters.
AnsiString Program(const std::string& system) { return AnsiString(Utf8ToCp1252(system)); }

const char kOperatorsFile[] = "the operator's own file";

class FolderNames : public TestFileWindow {
protected:
    void SetUp() override {
        TestFileWindow::SetUp();
        for (int f = 0; f < kSlotTextFields; ++f)
            files::TestTextBox(c, static_cast<SlotTextField>(f), 0)->SetText(("text " + std::to_string(f)).c_str());
        c.baroedit->SetText("1008");
        c.tempedit->SetText("18.5");
        c.fugtedit->SetText("55");
        ziptest::WriteFile(Work() + "/vandorzip.diz", kOperatorsFile);
    }
    void ChooseProgramName(const AnsiString& path) {
        c.filelistbox->Update();
        c.filelistbox->SetFileName(path);
        ASSERT_EQ(c.filelistbox->FileName(), path);
    }
};

class UmlautFolders : public FolderNames {
public:
    UmlautFolders() {
        workName = "w\xC3\xB6rk";
        tempName = "t\xC3\xABmp";
    }
};

class UnnamableTempFolder : public FolderNames {
public:
    UnnamableTempFolder() { tempName = "\xE6\x97\xA5\xE6\x9C\xAC"; }
};

TEST_F(UmlautFolders, ATestGoesOutAndComesBackWholeAndTheWorkingFolderIsLeftAlone) {
    for (int k = 0; k < state::kSlotSamples; ++k) slot_speed_counts[0][k] = static_cast<std::uint32_t>(1000 + k);
    c.remarklinebox1a->SetText("Pr\xFC" "fstand \x80");
    const std::string archive = Files() + "/l\xC3\xA4uf";
    AnswerSave(Utf8ToCp1252(archive));
    save_testfile();
    EXPECT_EQ(fw::ShownBoxes().size(), 1u) << LastBoxText();  // the dialog only
    ASSERT_TRUE(ziptest::Exists(archive + ".z8p"));
    EXPECT_EQ(MemberOf(Utf8ToCp1252(archive + ".z8p")).size(), golden::kZ8pSize);

    ChooseProgramName(Program(archive + ".z8p"));
    load_testfile(2);
    EXPECT_EQ(fw::ShownBoxes().size(), 1u) << LastBoxText();
    EXPECT_EQ(slot_speed_counts[2][5], 1005u);
    EXPECT_EQ(c.remarklinebox3a->Text(), "Pr\xFC" "fstand \x80");

    EXPECT_EQ(ziptest::ReadFile(Work() + "/vandorzip.diz"), kOperatorsFile);
    EXPECT_TRUE(ziptest::fs::is_empty(Temp())) << "the scratch folders are gone";
}

// A load never puts the member into the working folder, where the operator keeps a
// file of its name.
TEST_F(UmlautFolders, ALoadLeavesTheWorkingFolderAlone) {
    PackMember(FilePath("old.z8p"), golden::BuildZ8pMember());
    Choose(FilePath("old.z8p"));
    load_testfile(3);
    EXPECT_TRUE(fw::ShownBoxes().empty()) << LastBoxText();
    EXPECT_EQ(slot_speed_counts[3][1], golden::pattern::SpeedCount(1));
    EXPECT_EQ(ziptest::ReadFile(Work() + "/vandorzip.diz"), kOperatorsFile);
    EXPECT_TRUE(ziptest::fs::is_empty(Temp()));
}

TEST_F(UnnamableTempFolder, SaveSaysTheTemporaryFolderCannotBeUsedAndWritesNothing) {
    const std::string refusal = "The temporary folder \"" + Utf8ToCp1252(Temp()) +
                                "/\" cannot be used: it holds the character U+65E5, which the program's text "
                                "(Windows-1252) cannot hold";
    AnswerSave(FilePath("run"));
    AnswerFileError();
    save_testfile();
    EXPECT_EQ(LastBoxText(), "Cannot save file: " + refusal);
    EXPECT_FALSE(ziptest::Exists(FilePath("run.z8p")));
    EXPECT_EQ(ziptest::ReadFile(Work() + "/vandorzip.diz"), kOperatorsFile);
    EXPECT_TRUE(ziptest::fs::is_empty(Temp()));
}

}  // namespace
}  // namespace testfiles
