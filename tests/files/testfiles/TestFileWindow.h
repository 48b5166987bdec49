#pragma once
// The part of the main window the test files work with, built on a form of the
// test's own: the slot boxes, the weather and correction boxes, the file list, the
// save dialog and the zip component. Each test gets fresh shared buffers, a folder
// for its test files, a working folder of its own (the current folder) and a private
// temporary folder (TMPDIR), and can pack golden members into archives.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/TestFileRecord.h"
#include "platform/framework/Forms.h"
#include "state/MainWindowControls.h"
#include "ziplibs/ZipTestSupport.h"

namespace testfiles {

using ziptest::ScratchDir;

class TestFileWindow : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // The folder the file list shows.
    std::string Files() const { return scratch / "files"; }
    std::string FilePath(const std::string& name) const { return Files() + "/" + name; }
    // The program's working folder and the temporary folder (system text).
    std::string Work() const { return scratch / workName; }
    std::string Temp() const { return scratch / tempName; }

    // Packs a member under the name "vandorzip.diz" into a new archive (with another
    // component than the window's).
    void PackMember(const std::string& archive, const std::string& member);
    // Chooses the file in the file list (its full path).
    void Choose(const std::string& path);
    // The member the archive holds, read back by another component.
    std::string MemberOf(const std::string& archive);

    // Every byte a slot holds: its roller and brake samples, headers, weather,
    // correction factor and texts.
    std::vector<unsigned char> SlotBytes(int slot) const;
    // The text of every box of the window, by name.
    std::map<std::string, std::string> BoxTexts() const;
    // Fills slot `slot` with values no file carries (to see what a load replaces).
    void FillSlotWithOldTest(int slot);

    // The text of the last box shown, and how many were shown.
    std::string LastBoxText() const;

    // The names of the two folders; a fixture may give others before SetUp.
    std::string workName = "work";
    std::string tempName = "tmp";
    ScratchDir scratch;
    std::unique_ptr<TForm> form;
    TForm1Controls c;

private:
    std::string oldCwd_;
    std::string oldTmpDir_;
    bool hadTmpDir_ = false;
};

// Answers the save dialog with a path and the "File error" box that follows, if any.
void AnswerSave(const std::string& path);
void AnswerFileError();

}  // namespace testfiles
