/*
 * Checks the turning of error codes into text, the last-error value and the mapping from errno. A
 * failed FormatMessageA returns 0 and leaves its reason in GetLastError, so each refusal is
 * checked in that order, with no other call between the two. The text comes either from the
 * system's messages or from a string the caller passes.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/kernel/Errors.h"

namespace {

constexpr DWORD kSystemFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

TEST(FormatMessageTest, AllocatesTheSystemTextForTheCaller) {
    char* text = nullptr;
    // With ALLOCATE_BUFFER the buffer argument is really the address of the caller's pointer,
    // hence the cast, and the size of 0 sets no minimum. The caller owns the text and frees it
    // with LocalFree, which returns null on success.
    DWORD length = FormatMessageA(kSystemFlags | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                                  ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                  reinterpret_cast<LPSTR>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(length, std::strlen(text));
    EXPECT_EQ(std::string(text), "The system cannot find the file specified.\r\n");
    EXPECT_EQ(LocalFree(text), nullptr);
}

TEST(FormatMessageTest, FillsTheCallersBufferOnlyWhenItIsLargeEnough) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    // The text has 19 characters with its line end, so 10 bytes cannot hold it; the 'x' fill shows
    // that no cut text is left behind.
    EXPECT_EQ(FormatMessageA(kSystemFlags, nullptr, ERROR_ACCESS_DENIED, 0, buffer, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buffer[0], 'x');
    DWORD length = FormatMessageA(kSystemFlags, nullptr, ERROR_ACCESS_DENIED, 0, buffer,
                                  sizeof buffer, nullptr);
    EXPECT_EQ(std::string(buffer, length), "Access is denied.\r\n");
}

TEST(FormatMessageTest, RefusesCodesWithoutAText) {
    char buffer[64];
    EXPECT_EQ(FormatMessageA(kSystemFlags, nullptr, 99999, 0, buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

TEST(FormatMessageTest, CopiesAGivenStringWithItsInsertsLeftAsTheyAre) {
    char buffer[64];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  "Port %1 failed", 0, 0, buffer, sizeof buffer, nullptr);
    EXPECT_EQ(std::string(buffer, length), "Port %1 failed");
    // Without IGNORE_INSERTS the %1 asks for an argument, and the null argument list has none.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_STRING, "Port %1 failed", 0, 0, buffer,
                             sizeof buffer, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(LastErrorTest, BelongsToTheCallingThread) {
    SetLastError(ERROR_GEN_FAILURE);
    std::thread other([] { SetLastError(ERROR_ACCESS_DENIED); });
    // Joining first makes sure the other thread has set its own value before this one is read.
    other.join();
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
}

TEST(LastErrorTest, ErrnoValuesMapToTheirCodes) {
    EXPECT_EQ(kernel::ErrorFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(kernel::ErrorFromErrno(EACCES), ERROR_ACCESS_DENIED);
    EXPECT_EQ(kernel::ErrorFromErrno(EPERM), ERROR_ACCESS_DENIED);
    EXPECT_EQ(kernel::ErrorFromErrno(ENAMETOOLONG), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(kernel::ErrorFromErrno(EIO), ERROR_GEN_FAILURE);
}

}  // namespace
