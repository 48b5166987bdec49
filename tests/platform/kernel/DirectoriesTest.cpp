/*
 * Checks that the current and temporary folders reach the program in Windows-1252 text, and that a
 * folder this text cannot spell is refused with an error instead of being given wrongly. The
 * kernel functions beside them still return such a folder in the system's UTF-8. The tests change
 * the working folder and TMPDIR, which belong to the whole process, so the fixture saves both and
 * puts them back. Test folders lie under one temporary folder named with the process id.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/kernel/Directories.h"
#include "platform/kernel/Errors.h"
#include "platform/runtime/Cp1252.h"

namespace {

namespace fs = std::filesystem;

class DirectoriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = fs::current_path();
        // The process id keeps test runs going on at the same time out of each other's folders.
        // The path is fixed here, before a test changes TMPDIR.
        base_ = fs::temp_directory_path() / ("dyno_dirs_" + std::to_string(getpid()));
        fs::create_directories(base_);
        if (const char* tmp = std::getenv("TMPDIR")) savedTmp_ = tmp;
    }
    void TearDown() override {
        // The working folder is moved out first, so the tree is not removed from under the
        // process.
        fs::current_path(saved_);
        fs::remove_all(base_);
        if (savedTmp_) setenv("TMPDIR", savedTmp_->c_str(), 1);
        else unsetenv("TMPDIR");
    }
    // A folder under the test's own, by its name in the system's text.
    fs::path Folder(const std::string& name) const {
        // A folder that already exists is no error, so a name may be asked for again.
        fs::create_directories(base_ / name);
        return base_ / name;
    }
    // The program's spelling of a system path made of Windows-1252 characters.
    static std::string Program(const fs::path& path) { return Utf8ToCp1252(path.string()); }

    fs::path saved_;
    fs::path base_;
    // Empty when TMPDIR was not set, which differs from set to empty text and is restored by
    // unsetting.
    std::optional<std::string> savedTmp_;
};

// A folder name in the system's UTF-8 and a name Windows-1252 cannot hold.
const char kWork[] = "w\xC3\xB6rk \xE2\x82\xAC";               // "wörk €"
// Windows-1252 has no character for either of them, so no spelling exists for the program.
const char kJapanese[] = "\xE6\x97\xA5\xE6\x9C\xAC";             // two kanji

TEST_F(DirectoriesTest, TheCurrentDirectoryComesInTheProgramsText) {
    const fs::path work = Folder(kWork);
    fs::current_path(work);
    char buffer[4096];
    const std::string expected = Program(work);
    // The result counts the bytes written without the terminator, and in the program's text: the
    // name in kWork takes 9 bytes in UTF-8 but 6 here.
    ASSERT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    // ö is the single byte F6 and the euro sign the single byte 80.
    EXPECT_NE(expected.find("w\xF6rk \x80"), std::string::npos);
    // The program's spelling leads back to the same folder.
    fs::current_path(saved_);
    ASSERT_TRUE(SetCurrentDirectoryA(buffer));
    EXPECT_EQ(fs::current_path(), work);
}

TEST_F(DirectoriesTest, AFolderTheProgramCannotSpellIsNotHandedOut) {
    fs::current_path(Folder(kJapanese));
    char buffer[4096] = "untouched";
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    // The refusal leaves the buffer as it was, so no half-converted name can be taken for a path.
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), 0u) << "no size for a name that cannot be given";
    // The kernel's own function does no conversion and still names the folder.
    EXPECT_EQ(kernel::SystemCurrentDirectory(), (base_ / kJapanese).string());
    EXPECT_FALSE(kernel::SystemErrorText(ERROR_NO_UNICODE_TRANSLATION).empty());
}

TEST_F(DirectoriesTest, TheTemporaryFolderComesInTheProgramsTextOrNotAtAll) {
    struct Case {
        std::optional<std::string> tmpdir;
        DWORD length;          // 0: refused
        std::string expected;  // the program's text
    };
    const std::string work = (base_ / kWork).string();
    // Unset and empty both give /tmp/. A slash is added only where it is missing: /var/tmp/ stays
    // at 9 characters, while the work folder grows by one.
    const Case cases[] = {
        {std::nullopt, 5, "/tmp/"},
        {"", 5, "/tmp/"},
        {"/var/tmp/", 9, "/var/tmp/"},
        {work, static_cast<DWORD>(Program(work).size() + 1), Program(work) + "/"},
        {(base_ / kJapanese).string(), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir.value_or("(unset)"));
        if (c.tmpdir) setenv("TMPDIR", c.tmpdir->c_str(), 1);
        else unsetenv("TMPDIR");
        char buffer[4096] = "untouched";
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), c.length);
        // The refused case must leave the buffer's first text in place.
        EXPECT_EQ(std::string(buffer), c.length ? c.expected : "untouched");
        // The length of a success leaves out the terminator, but the size needed includes it: for
        // /tmp/ the first is 5 and the second 6.
        if (c.length == 0) EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
        else EXPECT_EQ(GetTempPathA(2, buffer), c.length + 1) << "too small a buffer: the size needed";
    }
    // The same folder the program was refused is still given in UTF-8 by the kernel's function,
    // with the slash added.
    setenv("TMPDIR", (base_ / kJapanese).c_str(), 1);
    EXPECT_EQ(kernel::SystemTempDirectory(), (base_ / kJapanese).string() + "/");
}

TEST_F(DirectoriesTest, TheCurrentDirectoryComesBackWithItsLength) {
    std::string expected = fs::current_path().string();
    char buffer[4096];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    // Too small a buffer: the size needed, terminator included, and nothing written.
    char small[2] = {'x', 'y'};
    // Two bytes cannot hold the path, so the result is its length plus one for the terminator.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), expected.size() + 1);
    EXPECT_EQ(small[0], 'x');
    // A size of 0 with no buffer is the way to ask how much room is needed.
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), expected.size() + 1);
}

TEST_F(DirectoriesTest, SettingTakesWindowsSeparatorsAndReportsAMissingFolder) {
    // The parent is the fixture's own folder, spelled out again.
    fs::path folder = fs::temp_directory_path() / ("dyno_dirs_" + std::to_string(getpid())) / "inner";
    fs::create_directories(folder);
    std::string windowsPath = folder.string();
    // Each slash becomes a backslash, so the call must turn them back to find the folder.
    for (char& c : windowsPath)
        if (c == '/') c = '\\';
    EXPECT_TRUE(SetCurrentDirectoryA(windowsPath.c_str()));
    EXPECT_EQ(fs::current_path(), folder);
    EXPECT_FALSE(SetCurrentDirectoryA("no_such_folder_here"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // An empty name gets an error of its own, different from that of a missing folder.
    EXPECT_FALSE(SetCurrentDirectoryA(""));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    // The process steps out of the folder before it is removed. TearDown then finds nothing left
    // to remove, which is no error.
    fs::current_path(saved_);
    fs::remove_all(folder.parent_path());
}

}  // namespace
