/*
 * Exercises the port bus with no backend, with one recording backend, and with one backend
 * replaced by another. Ports and emulated device names exist only while a backend is connected,
 * and a device handle belongs to the connection it was opened under. The connection is shared by
 * the whole process, so the fixture disconnects after each test to keep one test's backend out of
 * the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingBackend.h"
#include "platform/kernel/Devices.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Version.h"
#include "platform/ports/DriverToolkitRecords.h"
#include "platform/ports/PortBus.h"
#include "platform/ports/VirtualDeviceRecords.h"

namespace portstest {
namespace {

HANDLE OpenVirtualDevice() {
    return CreateFileA(ports::vxd::kDeviceName, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE,
                       nullptr);
}

class PortBusTest : public ::testing::Test {
protected:
    void TearDown() override { ports::Disconnect(); }
};

TEST_F(PortBusTest, WithoutABackendNoPortAndNoDriverIsThere) {
    EXPECT_FALSE(ports::Connected());
    EXPECT_THROW(ports::in(0x1B0), EPortAccess);
    EXPECT_THROW(ports::out(0x1B0, 0), EPortAccess);
    EXPECT_EQ(OpenVirtualDevice(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CreateFileA(ports::toolkit::kDeviceName, GENERIC_READ, 3, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, nullptr),
              INVALID_HANDLE_VALUE);
}

TEST_F(PortBusTest, ABackendServesThePortsAndNamesTheBench) {
    auto backend = std::make_shared<RecordingBackend>();
    ports::Connect(backend);
    ports::out(0x285, 0x0F);
    EXPECT_EQ(ports::in(0x285), 0x0F);
    EXPECT_EQ(backend->accesses.size(), 2u);
    EXPECT_EQ(kernel::BenchDescription(), "recording backend");
    ports::Disconnect();
    EXPECT_EQ(kernel::BenchDescription(), "");
}

TEST_F(PortBusTest, HandlesOfAnEarlierConnectionAreRefused) {
    auto first = std::make_shared<RecordingBackend>();
    ports::Connect(first);
    HANDLE device = OpenVirtualDevice();
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    // Connecting again without disconnecting first is enough to make the handle opened above
    // stale.
    ports::Connect(std::make_shared<RecordingBackend>());

    ports::vxd::PortRequest request{0x1B0, 0}, answer{};
    DWORD returned = 0;
    // The literal 8 is the size of a PortRequest, so the record itself is well formed and only the
    // old handle can cause the failure.
    EXPECT_FALSE(DeviceIoControl(device, ports::vxd::kIoctlReadPort, &request, 8, &answer, 8,
                                 &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    // A stale handle must not reach the backend it was opened on, although the test still holds
    // that backend alive.
    EXPECT_TRUE(first->accesses.empty());
    // A handle whose connection is gone must still close normally.
    EXPECT_TRUE(CloseHandle(device));

    HANDLE fresh = OpenVirtualDevice();
    EXPECT_TRUE(DeviceIoControl(fresh, ports::vxd::kIoctlReadPort, &request, 8, &answer, 8,
                                &returned, nullptr));
    CloseHandle(fresh);
}

}  // namespace
}  // namespace portstest
