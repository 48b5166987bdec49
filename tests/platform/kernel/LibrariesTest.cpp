/*
 * Checks the Windows-style library calls on Linux with a real shared object, the sample library
 * beside the test program. Tests copy it into a scratch folder under different names, then ask for
 * it by a Windows spelling. ResolveLibrary shows which file a request leads to, LoadLibraryA or
 * LoadLibraryFound opens it, and GetProcAddress proves that the sample was loaded. Failures are
 * checked by the null result and by the error code, read before another library call can change
 * it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/Errors.h"
#include "platform/kernel/Libraries.h"

namespace {

namespace fs = std::filesystem;

using AnswerFunction = int (*)();  // the sample's entry

class LibrariesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps the folders of test programs running at the same time apart.
        folder_ = fs::temp_directory_path() / ("dyno_libraries_" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Sample() const { return kernel::ProgramDirectory() + "/libkernelsample.so"; }

    fs::path folder_;
};

TEST_F(LibrariesTest, AWindowsNameFindsTheLibraryBesideTheProgram) {
    ASSERT_TRUE(fs::exists(Sample())) << Sample();
    // The request differs from libkernelsample.so in case, prefix and extension, and names no
    // folder, so the program's own folder has to be searched.
    HMODULE module = LoadLibraryA("KERNELSAMPLE.DLL");
    ASSERT_NE(module, nullptr) << kernel::LastLibraryError();
    auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(module, "SampleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(module, "NoSuchEntry"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(LibrariesTest, ANamedFolderIsSearchedWithEitherSeparatorAndAnyCase) {
    struct Case {
        const char* fileOnDisk;
        const char* requested;
    };
    const Case cases[] = {
        {"Pack.DLL", "PACK.dll"},          // the name itself
        {"libpack.so", "Pack.DLL"},        // lib<name>.so
        {"pack.so", "PACK.DLL"},           // <name>.so
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileOnDisk);
        // Emptied for each case, or a file left by the previous one could answer the request and
        // hide a failing name rule.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy_file(Sample(), folder_ / c.fileOnDisk);
        std::string windowsPath = folder_.string();
        for (char& ch : windowsPath)
            if (ch == '/') ch = '\\';
        // With folder /tmp/x the first case asks for \tmp\x\PACK.dll and must get /tmp/x/Pack.DLL,
        // spelled as on disk.
        std::string requested = windowsPath + "\\" + c.requested;
        EXPECT_EQ(kernel::ResolveLibrary(requested), (folder_ / c.fileOnDisk).string());
        HMODULE module = LoadLibraryA(requested.c_str());
        ASSERT_NE(module, nullptr) << kernel::LastLibraryError();
        EXPECT_NE(GetProcAddress(module, "SampleAnswer"), nullptr);
        FreeLibrary(module);
    }
}

// Library paths are the program's text: a folder "Bibliothèken" is named with the
// Windows-1252 byte of its accent and found under its UTF-8 name on disk.
TEST_F(LibrariesTest, ALibraryPathIsTheProgramsText) {
    const fs::path folder = folder_ / "Biblioth\xC3\xA8ken";
    fs::create_directories(folder);
    fs::copy_file(Sample(), folder / "libpack.so");
    const std::string requested = folder_.string() + "/Biblioth\xE8ken/PACK.DLL";
    // The folder keeps the caller's byte E8 in the answer; only the file name changes to the one
    // found.
    EXPECT_EQ(kernel::ResolveLibrary(requested), folder_.string() + "/Biblioth\xE8ken/libpack.so");
    HMODULE module = LoadLibraryA(requested.c_str());
    ASSERT_NE(module, nullptr) << kernel::LastLibraryError();
    EXPECT_NE(GetProcAddress(module, "SampleAnswer"), nullptr);
    FreeLibrary(module);
    // A value set beforehand shows that the call really writes the path, and further down that a
    // failure clears it.
    std::string found = "stale";
    module = kernel::LoadLibraryFound(requested, found);
    ASSERT_NE(module, nullptr) << kernel::LastLibraryError();
    EXPECT_EQ(found, folder_.string() + "/Biblioth\xE8ken/libpack.so");
    FreeLibrary(module);

    // A library the program cannot name is not handed to it under a '?' name.
    const fs::path unnamed = folder_ / "\xE6\x97\xA5";
    // The folder's name is a single character, U+65E5, for which Windows-1252 has no byte.
    fs::create_directories(unnamed);
    fs::copy_file(Sample(), unnamed / "libpack.so");
    EXPECT_EQ(kernel::ResolveLibrary(folder_.string() + "/?/PACK.DLL"), "");
    EXPECT_EQ(LoadLibraryA((folder_.string() + "/?/PACK.DLL").c_str()), nullptr);
    found = "stale";
    EXPECT_EQ(kernel::LoadLibraryFound(folder_.string() + "/?/PACK.DLL", found), nullptr);
    EXPECT_EQ(found, "");
}

TEST_F(LibrariesTest, AMissingOrBrokenLibraryIsReportedAsSuch) {
    EXPECT_EQ(LoadLibraryA((folder_.string() + "/NOTHERE.DLL").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load. The file is found despite its case, so the error concerns its content and not a
    // missing module.
    std::ofstream(folder_ / "broken.dll") << "not a shared object";
    EXPECT_EQ(LoadLibraryA((folder_.string() + "/BROKEN.DLL").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    EXPECT_FALSE(kernel::LastLibraryError().empty());
    std::string found = "stale";
    EXPECT_EQ(kernel::LoadLibraryFound(folder_.string() + "/BROKEN.DLL", found), nullptr);
    EXPECT_EQ(found, "");

    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_EQ(GetProcAddress(nullptr, "SampleAnswer"), nullptr);
    // This code belongs to the GetProcAddress call just above, not to FreeLibrary.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(LibrariesTest, TheProgramDirectoryHoldsTheRunningProgram) {
    std::string folder = kernel::ProgramDirectory();
    EXPECT_TRUE(fs::exists(fs::path(folder) / "kernel_tests")) << folder;
    // Sample() appends "/libkernelsample.so", so the folder must come without a closing slash.
    EXPECT_NE(folder.back(), '/');
}

}  // namespace
