/*
 * Opens registered devices by name through the Windows file calls, sends them control requests and
 * closes them, checking results and last-error codes. The fixture registers a device whose opener
 * builds a new EchoFile for each open; all of them write to one EchoLog, which shows how many are
 * open and which requests got through. Last error is set to 0 before many of the failing calls, so
 * the code read afterwards comes from that call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/kernel/Devices.h"
#include "platform/kernel/Errors.h"

namespace {

// A device that echoes its requests: it adds 1 to each input byte in place and
// answers the control code in the output buffer.
struct EchoLog {
    // Holds the code of each request that reached a device, refused ones too.
    std::vector<DWORD> codes;
    int open = 0;
};

class EchoFile final : public kernel::DeviceFile {
public:
    // The constructor and destructor keep the count, so a test can see that CloseHandle really
    // destroys the device.
    explicit EchoFile(EchoLog& log) : log_(log) { ++log_.open; }
    ~EchoFile() override { --log_.open; }
    BOOL Control(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                 DWORD* returned) override {
        log_.codes.push_back(code);
        // The answer is the 4-byte code, so a smaller output buffer is refused before any input
        // byte is changed. The returned count is left alone here.
        if (outSize < sizeof code) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        auto* bytes = static_cast<unsigned char*>(in);
        // With a size of 0 the loop does not run, so a null input is never touched.
        for (DWORD i = 0; i < inSize; ++i) ++bytes[i];
        std::memcpy(out, &code, sizeof code);
        *returned = sizeof code;
        return TRUE;
    }

private:
    EchoLog& log_;
};

class DevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The opener holds this fixture's pointer, so TearDown has to unregister it before the
        // fixture goes.
        kernel::RegisterDevice("EchoDev", [this](DWORD, DWORD, DWORD) {
            return std::make_unique<EchoFile>(log_);
        });
    }
    void TearDown() override { kernel::UnregisterDevice("EchoDev"); }

    static HANDLE Open(const char* name) {
        return CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }

    EchoLog log_;
};

TEST_F(DevicesTest, DeviceNamesReachTheirDeviceWhateverTheCase) {
    HANDLE first = Open("\\\\.\\EchoDev");
    HANDLE second = Open("\\\\.\\ECHODEV");
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    // Opening the same device twice gives two handles, each with its own EchoFile.
    EXPECT_NE(first, second);
    EXPECT_EQ(log_.open, 2);

    unsigned char record[3] = {1, 2, 3};
    DWORD answer = 0, returned = 0;
    EXPECT_TRUE(DeviceIoControl(first, 1001, record, sizeof record, &answer, sizeof answer,
                                &returned, nullptr));
    EXPECT_EQ(answer, 1001u);
    EXPECT_EQ(returned, 4u);
    // The input was raised in the caller's own record: 1 became 2 and 3 became 4.
    EXPECT_EQ(record[0], 2);
    EXPECT_EQ(record[2], 4);

    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_EQ(log_.open, 0);
}

TEST_F(DevicesTest, OtherNamesFailWithTheirReason) {
    struct Case {
        const char* name;
        DWORD error;
    };
    const Case cases[] = {
        {"\\\\.\\NoSuchDevice", ERROR_FILE_NOT_FOUND},
        {"EchoDev", ERROR_NOT_SUPPORTED},       // a plain file name, not a device
        {"C:\\data\\test.bin", ERROR_NOT_SUPPORTED},
        {"", ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two neighbouring cases expect the same error, so a code left over from the first would
        // hide a missing one in the second.
        SetLastError(0);
        EXPECT_EQ(Open(c.name), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(CreateFileA(nullptr, 0, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

TEST_F(DevicesTest, AnOpenerCanRefuseWithItsOwnError) {
    // An opener refuses by returning null, and the error it set must reach the caller unchanged.
    kernel::RegisterDevice("Busy", [](DWORD, DWORD, DWORD) -> std::unique_ptr<kernel::DeviceFile> {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    });
    EXPECT_EQ(Open("\\\\.\\Busy"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    kernel::UnregisterDevice("Busy");
    // Asked in lower case, though registered with a capital.
    EXPECT_FALSE(kernel::IsDeviceRegistered("busy"));
}

TEST_F(DevicesTest, ClosedAndForeignHandlesAreRefused) {
    HANDLE device = Open("\\\\.\\EchoDev");
    ASSERT_TRUE(CloseHandle(device));
    DWORD answer = 0, returned = 7;
    // A handle already closed, the invalid value, null, a small number and one far beyond 32 bits:
    // none belongs to an open device.
    for (HANDLE handle : {device, INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr),
                          reinterpret_cast<HANDLE>(std::uintptr_t{6}),
                          reinterpret_cast<HANDLE>(std::uintptr_t{1} << 40)}) {
        SetLastError(0);
        EXPECT_FALSE(DeviceIoControl(handle, 1, nullptr, 0, &answer, sizeof answer, &returned, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(CloseHandle(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    // An empty log shows that no request reached the closed device.
    EXPECT_TRUE(log_.codes.empty());
}

TEST_F(DevicesTest, ARefusedRequestReportsNoBytes) {
    HANDLE device = Open("\\\\.\\EchoDev");
    unsigned char small[2];
    // Starts at 9 so that the 0 expected below must have been written by the call; EchoFile does
    // not write it when it refuses.
    DWORD returned = 9;
    EXPECT_FALSE(DeviceIoControl(device, 5, nullptr, 0, small, sizeof small, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(returned, 0u);
    CloseHandle(device);
}

}  // namespace
