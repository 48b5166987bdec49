#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/kernel/Directories.h"
#include "platform/kernel/Errors.h"

namespace {

namespace fs = std::filesystem;

class DirectoriesTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = fs::current_path(); }
    void TearDown() override { fs::current_path(saved_); }
    fs::path saved_;
};

TEST_F(DirectoriesTest, TheCurrentDirectoryComesBackWithItsLength) {
    std::string expected = fs::current_path().string();
    char buffer[4096];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    // Too small a buffer: the size needed, terminator included, and nothing written.
    char small[2] = {'x', 'y'};
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), expected.size() + 1);
    EXPECT_EQ(small[0], 'x');
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), expected.size() + 1);
}

TEST_F(DirectoriesTest, SettingTakesWindowsSeparatorsAndReportsAMissingFolder) {
    fs::path folder = fs::temp_directory_path() / ("dyno_dirs_" + std::to_string(getpid())) / "inner";
    fs::create_directories(folder);
    std::string windowsPath = folder.string();
    for (char& c : windowsPath)
        if (c == '/') c = '\\';
    EXPECT_TRUE(SetCurrentDirectoryA(windowsPath.c_str()));
    EXPECT_EQ(fs::current_path(), folder);
    EXPECT_FALSE(SetCurrentDirectoryA("no_such_folder_here"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(SetCurrentDirectoryA(""));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    fs::current_path(saved_);
    fs::remove_all(folder.parent_path());
}

}  // namespace
