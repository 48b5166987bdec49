#pragma once
// A zip component on a headless framework: modal boxes are scripted (an unexpected
// box fails the test), messages and directory updates are recorded, and every test
// works in its own scratch folder, which is also the current folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/framework/ModalAnswers.h"
#include "zip/ZipArchiver.h"
#include "ziplibs/ZipTestSupport.h"

namespace ziptest {

class ZipComponent : public ::testing::Test {
protected:
    struct ReportedMessage {
        int code;
        std::string text;
    };

    void SetUp() override {
        fw::SetModalMode(fw::ModalMode::Scripted);
        fw::ClearAnswers();
        fw::ClearShownBoxes();
        fw::SetUnansweredBoxReporter([](const AnsiString& box) { ADD_FAILURE() << "unexpected box: " << box.str(); });
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;
        EXPECT_EQ(chdir(scratch.Path().c_str()), 0);
        zip = std::make_unique<TZipArchiver>(nullptr);
        zip->SetUnattended(true);
        zip->SetHowToDelete(htdFinal);
        zip->OnMessage = [this](TObject*, int code, AnsiString text) { messages.push_back({code, text.str()}); };
        zip->OnDirUpdate = [this](TObject*) { ++dirUpdates; };
    }
    void TearDown() override {
        zip.reset();
        if (!oldCwd_.empty()) {
            EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
        }
        EXPECT_EQ(fw::PendingAnswers(), 0) << "answers left unused";
        fw::ClearAnswers();
    }
    bool Reported(int code) const {
        for (const auto& m : messages)
            if (m.code == code) return true;
        return false;
    }
    std::string AllMessages() const {
        std::string all;
        for (const auto& m : messages) all += std::to_string(m.code) + ": " + m.text + "\n";
        return all;
    }
    // Adds the named files (relative to the scratch folder) to the archive.
    void AddFiles(const std::string& archive, std::initializer_list<const char*> names) {
        zip->SetFileName(archive.c_str());
        zip->FSpecArgs()->Clear();
        for (const char* n : names) zip->FSpecArgs()->Add(n);
        zip->Add();
    }

    // name -> "size crc" as Python's zipfile reads them (every entry's data checked).
    std::map<std::string, std::string> PythonEntries(const std::string& archive) {
        std::string out;
        EXPECT_EQ(PythonList(scratch / archive, &out), 0) << out;
        std::map<std::string, std::string> entries;
        std::istringstream lines(out);
        std::string name, size, crc;
        while (lines >> name >> size >> crc) entries[name] = size + " " + crc;
        return entries;
    }

    ScratchDir scratch;
    std::unique_ptr<TZipArchiver> zip;
    std::vector<ReportedMessage> messages;
    int dirUpdates = 0;

private:
    std::string oldCwd_;
};

}  // namespace ziptest
