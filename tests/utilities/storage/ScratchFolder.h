#pragma once
// A scratch folder per test ("/tmp/ux-storage-<pid>-XXXXXX/wörk"), which is also the
// configuration folder (XDG_CONFIG_HOME) for the time of the test, so ini files
// and the registry stand-in start empty. Names are given in the program's text.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/SystemText.h"

class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedConfig_ = old;
        std::string pattern = "/tmp/ux-storage-" + std::to_string(getpid()) + "-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = root_ / "w\xC3\xB6rk";
        std::filesystem::create_directories(dir_);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    }
    void TearDown() override {
        if (savedConfig_) setenv("XDG_CONFIG_HOME", savedConfig_->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink()) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                               std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }

    // The system's path of a name below the scratch folder ("a/b.txt", UTF-8).
    std::filesystem::path Sys(const std::string& relative) const { return dir_ / relative; }
    // The same in the program's text (Windows-1252).
    AnsiString Name(const std::string& relative) const { return fw::ProgramTextOrEmpty(Sys(relative).string()); }
    AnsiString Folder() const { return Name("").SubString(1, Name("").Length() - 1); }
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(Sys(relative).parent_path());
        std::ofstream(Sys(relative), std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Read(const std::string& relative) const { return ReadFile(Sys(relative)); }

    std::filesystem::path root_;
    std::filesystem::path dir_;

private:
    std::optional<std::string> savedConfig_;
};
