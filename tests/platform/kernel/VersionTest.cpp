/*
 * Checks what GetVersionExA reports: the Linux host with its bench text by default, or a Windows
 * version once one is chosen. Both settings live outside the record and last from call to call, so
 * the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/Errors.h"
#include "platform/kernel/Version.h"

namespace {

OSVERSIONINFOA Query() {
    OSVERSIONINFOA info{};
    // The size must be filled in before the call, since a record with another size is refused.
    info.dwOSVersionInfoSize = sizeof info;
    EXPECT_TRUE(GetVersionExA(&info));
    return info;
}

class VersionTest : public ::testing::Test {
protected:
    void TearDown() override {
        kernel::ResetReportedVersion();
        kernel::SetBenchDescription({});
    }
};

TEST_F(VersionTest, ByDefaultTheHostReportsItselfAndItsBench) {
    kernel::SetBenchDescription("simulated bench (scenario main-test)");
    OSVERSIONINFOA info = Query();
    // Not a platform of the program's version table: no Windows text is composed.
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_LINUX);
    std::string service = info.szCSDVersion;
    // Searching backwards from position 0 can match only there, so this tests that the text begins
    // with "Linux".
    EXPECT_EQ(service.rfind("Linux", 0), 0u) << service;
    EXPECT_NE(service.find("simulated bench (scenario main-test)"), std::string::npos) << service;
    EXPECT_EQ(kernel::SystemDescription(), service);
}

TEST_F(VersionTest, AChosenAnswerIsReportedAsGiven) {
    kernel::SetReportedVersion(VER_PLATFORM_WIN32_NT, 5, 1, 2600, "Service Pack 2");
    OSVERSIONINFOA info = Query();
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwBuildNumber, 2600u);
    EXPECT_STREQ(info.szCSDVersion, "Service Pack 2");

    kernel::SetReportedVersion(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0, std::string(300, 'x'));
    info = Query();
    // The text field holds 128 characters with its closing zero, so 300 are cut to 127.
    EXPECT_EQ(std::string(info.szCSDVersion).size(), 127u);

    kernel::ResetReportedVersion();
    EXPECT_EQ(Query().dwPlatformId, VER_PLATFORM_LINUX);
}

TEST_F(VersionTest, ARecordOfTheWrongSizeIsRefused) {
    OSVERSIONINFOA info{};
    // Any value other than sizeof info would serve here.
    info.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionExA(&info));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_FALSE(GetVersionExA(nullptr));
}

TEST_F(VersionTest, TheSystemTextSaysWhenNoBenchIsConnected) {
    // Relies on the bench description being empty, as TearDown leaves it after the other tests.
    EXPECT_NE(kernel::SystemDescription().find("no bench connected"), std::string::npos);
}

}  // namespace
