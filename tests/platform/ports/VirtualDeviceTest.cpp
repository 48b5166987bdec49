// The emulated virtual bench device: one port read or write per request.
#include <gtest/gtest.h>

#include <memory>

#include "RecordingBackend.h"
#include "platform/kernel/Devices.h"
#include "platform/kernel/Errors.h"
#include "platform/ports/EmulatedDrivers.h"
#include "platform/ports/VirtualDeviceRecords.h"

namespace portstest {
namespace {

namespace vxd = ports::vxd;

// Opens the device over a fresh recording backend, and closes it before disconnecting. The log is
// not switched on here, so a test that reads it must enable it first.
class VirtualDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = std::make_shared<RecordingBackend>();
        ports::Connect(backend_);
        // As start-up opens it: access 0, no sharing, create-new, delete on close.
        device_ = CreateFileA(vxd::kDeviceName, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE,
                              nullptr);
        ASSERT_NE(device_, INVALID_HANDLE_VALUE);
    }
    void TearDown() override {
        CloseHandle(device_);
        ports::Disconnect();
    }

    // The input is taken by value so that a case can pass a braced record. A smaller outSize only
    // announces less room; the buffer behind it is always a full record. The returned count is
    // dropped, so a test that needs it calls DeviceIoControl itself.
    BOOL Request(DWORD code, vxd::PortRequest in, vxd::PortRequest& out, DWORD outSize = 8) {
        DWORD returned = 0;
        return DeviceIoControl(device_, code, &in, sizeof in, &out, outSize, &returned, nullptr);
    }

    std::shared_ptr<RecordingBackend> backend_;
    HANDLE device_ = INVALID_HANDLE_VALUE;
};

TEST_F(VirtualDeviceTest, ReadsAndWritesReachThePortBus) {
    ports::Drivers()->log.Enable(true);
    backend_->values[0x1B0] = 0xFB;
    // Filled with a pattern so that a field the device leaves unwritten would be noticed.
    vxd::PortRequest answer{0xDEADBEEF, 0xDEADBEEF};
    DWORD returned = 0;
    vxd::PortRequest read{0x1B0, 0};
    ASSERT_TRUE(DeviceIoControl(device_, vxd::kIoctlReadPort, &read, sizeof read, &answer,
                                sizeof answer, &returned, nullptr));
    // The byte read comes back in the record's first field, where the request held the port, and
    // the second field is cleared.
    EXPECT_EQ(answer.port, 0xFBu);
    EXPECT_EQ(answer.value, 0u);
    EXPECT_EQ(returned, 8u);

    vxd::PortRequest ignored{};
    EXPECT_TRUE(Request(vxd::kIoctlWritePort, {0x2A6, 0x10F}, ignored));  // the low byte counts
    std::vector<Access> expected = {{false, 0x1B0, 0xFB}, {true, 0x2A6, 0x0F}};
    EXPECT_EQ(backend_->accesses, expected);

    const auto& log = ports::Drivers()->log.Entries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].device, "duvuvadaro1.VXD");
    EXPECT_EQ(log[0].code, 1001u);
    // The port is logged low byte first: 0x1B0 is B0 01 00 00, followed by a zero value.
    EXPECT_EQ(log[0].input, (std::vector<std::uint8_t>{0xB0, 0x01, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(log[0].data, std::vector<std::uint8_t>{0xFB});
    EXPECT_EQ(log[1].code, 1002u);
    // The log shows the byte that reached the port, 0x0F, not the 0x10F in the request.
    EXPECT_EQ(log[1].data, std::vector<std::uint8_t>{0x0F});
}

TEST_F(VirtualDeviceTest, MalformedRequestsAreRefused) {
    vxd::PortRequest out{};
    struct Case {
        const char* what;
        DWORD code;
        vxd::PortRequest in;
        DWORD outSize;
        DWORD error;
    };
    // The last case matters because 0x10000 cut to 16 bits would be port 0; it must be refused
    // rather than shortened.
    const Case cases[] = {
        {"unknown code", 1003, {0x1B0, 0}, 8, ERROR_INVALID_FUNCTION},
        {"read without room for the answer", vxd::kIoctlReadPort, {0x1B0, 0}, 4, ERROR_INSUFFICIENT_BUFFER},
        {"port beyond 16 bits", vxd::kIoctlWritePort, {0x10000, 1}, 8, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Request(c.code, c.in, out, c.outSize));
        EXPECT_EQ(GetLastError(), c.error);
    }
    DWORD returned = 0;
    // Four bytes hold the port field alone. A read needs no value, yet the full 8-byte record is
    // still required.
    std::uint32_t shortInput = 0x1B0;
    EXPECT_FALSE(DeviceIoControl(device_, vxd::kIoctlReadPort, &shortInput, 4, &out, 8, &returned,
                                 nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_TRUE(backend_->accesses.empty());

    // The backend now throws for this port, and the device must report that as a failed call with
    // an error code instead of letting the exception out.
    backend_->refused.insert(0x1B0);
    EXPECT_FALSE(Request(vxd::kIoctlReadPort, {0x1B0, 0}, out));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace portstest
