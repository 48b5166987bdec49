// Each test program writes its temporary files into a folder of its own inside the
// temporary folder it was given (TMPDIR, a non-ASCII one included), and removes that
// folder when its tests have run: what a test leaves behind does not pile up in the
// system's temporary folder, and programs a test starts share the folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

class ScratchFolderListener : public ::testing::EmptyTestEventListener {
public:
    ScratchFolderListener() {
        std::error_code failed;
        std::string pattern = (std::filesystem::temp_directory_path(failed) / "dyno-tests-XXXXXX").string();
        if (failed || !mkdtemp(pattern.data())) return;  // the tests write where they were told
        folder_ = pattern;
        setenv("TMPDIR", folder_.c_str(), 1);
    }

private:
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    std::string folder_;
};

// Call before anything asks for the temporary folder.
inline void GiveTheTestsAScratchFolder() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScratchFolderListener);
}
