// The emulated driver-toolkit device, fed with the records its card library sends.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "RecordingBackend.h"
#include "platform/kernel/Devices.h"
#include "platform/kernel/Errors.h"
#include "platform/ports/DriverToolkitRecords.h"
#include "platform/ports/EmulatedDrivers.h"

namespace portstest {
namespace {

namespace toolkit = ports::toolkit;

// Copies the record's raw memory, so a comparison covers field offsets and padding as well as
// values.
std::vector<std::uint8_t> Bytes(const void* record, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    return {bytes, bytes + size};
}

// Stores the low byte first, whatever the host's own order: 0x1B9 with width 4 becomes B9 01 00
// 00. Nothing grows the vector, so it must already reach offset + width, and a width above 8 would
// shift too far.
void PutLe(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Connects a recording backend, switches on the request log and then opens the device. The order
// matters, since the device name can only be opened while a backend is connected. Teardown closes
// the handle before dropping the connection.
class ToolkitDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = std::make_shared<RecordingBackend>();
        ports::Connect(backend_);
        ports::Drivers()->log.Enable(true);
        device_ = CreateFileA(toolkit::kDeviceName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        ASSERT_NE(device_, INVALID_HANDLE_VALUE);
    }
    void TearDown() override {
        CloseHandle(device_);
        ports::Disconnect();
    }

    // One request as the card library makes it: the record in, a 4-byte status out,
    // pre-set to "failed".
    std::uint32_t Send(std::uint32_t code, void* record, std::uint32_t size) {
        std::uint32_t status = 0xFFFFFFFFu;
        DWORD returned = 0;
        // Two results are kept apart here. The call itself must succeed and return 4 bytes even
        // when the driver refuses the request; the refusal is in the status. Requests that fail as
        // calls therefore cannot go through this helper and use DeviceIoControl directly.
        EXPECT_TRUE(DeviceIoControl(device_, code, record, size, &status, sizeof status, &returned,
                                    nullptr));
        EXPECT_EQ(returned, 4u);
        return status;
    }

    static toolkit::Registration BenchCard() {
        toolkit::Registration record;
        // Clears unused items and padding too, and leaves cardHandle at 0, which the tests take to
        // mean not registered.
        std::memset(&record, 0, sizeof record);
        // Each pair is a first port and a length: 0x1B0 with 12 covers 0x1B0 to 0x1BB. The last
        // four ranges are not contiguous; 0x288 to 0x28F, for instance, belongs to no item.
        const std::uint32_t ranges[6][2] = {{0x1B0, 12}, {0x1F0, 12}, {0x280, 8},
                                            {0x290, 8},  {0x2A0, 8},  {0x2B0, 8}};
        record.itemCount = 6;
        for (int i = 0; i < 6; ++i) {
            record.items[i].kind = toolkit::kResourcePorts;
            record.items[i].exclusive = 1;
            record.items[i].firstPort = ranges[i][0];
            record.items[i].length = ranges[i][1];
        }
        return record;
    }

    // The transfer record of a one-byte access at an item's first port + offset.
    static toolkit::Transfer ByteTransfer(std::uint32_t firstPort, std::uint32_t offset, bool read,
                                          std::uint8_t* buffer) {
        toolkit::Transfer record;
        // Needed because a test compares the whole record byte for byte, including the part no
        // field below sets.
        std::memset(&record, 0, sizeof record);
        record.address = firstPort + offset;
        record.command = read ? toolkit::kReadByte : toolkit::kWriteByte;
        record.byteCount = 1;
        record.one = 1;
        // The record carries the buffer's address, not its contents, so the buffer must outlive
        // the request. A null buffer becomes 0.
        record.valueBuffer = reinterpret_cast<std::uintptr_t>(buffer);
        return record;
    }

    // Returns the live log, not a snapshot: clearing it or sending another request changes what
    // the reference shows.
    const std::vector<ports::DriverRequest>& Log() const { return ports::Drivers()->log.Entries(); }

    std::shared_ptr<RecordingBackend> backend_;
    HANDLE device_ = INVALID_HANDLE_VALUE;
};

TEST_F(ToolkitDeviceTest, TheVersionIsAnsweredAtTheStartOfTheRecord) {
    for (std::uint32_t version : {622u, 623u}) {
        ports::Drivers()->toolkit.SetVersion(version);
        toolkit::VersionRecord record;
        std::memset(&record, 0, sizeof record);
        EXPECT_EQ(Send(toolkit::kIoctlVersion, &record, sizeof record), toolkit::kStatusOk);
        // The version comes back in the input record, which the driver writes into; the separate
        // 4-byte output holds the status alone.
        EXPECT_EQ(record.version, version);
        EXPECT_NE(record.driverInfo[0], '\0');
    }
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].code, toolkit::kIoctlVersion);
    // By now the answer has overwritten the record, yet the logged input is still 132 zero bytes.
    // The log must therefore copy the input before the driver answers.
    EXPECT_EQ(Log()[0].input, std::vector<std::uint8_t>(132, 0)) << "logged as sent";
    EXPECT_EQ(Log()[0].outputSize, 4u);
}

TEST_F(ToolkitDeviceTest, TheBenchCardRegistersOnceAndUnregisters) {
    toolkit::Registration card = BenchCard();
    EXPECT_EQ(Send(toolkit::kIoctlRegister, &card, sizeof card), toolkit::kStatusOk);
    EXPECT_NE(card.cardHandle, 0u);
    EXPECT_EQ(ports::Drivers()->toolkit.RegisteredCards(), 1u);

    // The ranges are held exclusively: a second card with the same ranges is refused.
    toolkit::Registration second = BenchCard();
    EXPECT_EQ(Send(toolkit::kIoctlRegister, &second, sizeof second), toolkit::kStatusConflict);
    // A refused registration must leave the handle at 0, so the caller cannot mistake the record
    // for a registered card.
    EXPECT_EQ(second.cardHandle, 0u);

    EXPECT_EQ(Send(toolkit::kIoctlUnregister, &card, sizeof card), toolkit::kStatusOk);
    EXPECT_EQ(ports::Drivers()->toolkit.RegisteredCards(), 0u);
    // The same record is sent a second time: once its card is gone, it no longer names a
    // registration.
    EXPECT_EQ(Send(toolkit::kIoctlUnregister, &card, sizeof card), toolkit::kStatusNotRegistered);
    // This record was refused above and still has handle 0, which must not match a card either.
    EXPECT_EQ(Send(toolkit::kIoctlUnregister, &second, sizeof second), toolkit::kStatusNotRegistered);
}

TEST_F(ToolkitDeviceTest, BadRegistrationsAreRefused) {
    toolkit::Registration none = BenchCard();
    none.itemCount = 0;
    EXPECT_EQ(Send(toolkit::kIoctlRegister, &none, sizeof none), toolkit::kStatusBadRequest);
    toolkit::Registration tooMany = BenchCard();
    tooMany.itemCount = 21;
    EXPECT_EQ(Send(toolkit::kIoctlRegister, &tooMany, sizeof tooMany), toolkit::kStatusBadRequest);
    toolkit::Registration memory = BenchCard();
    // One unsupported item in the middle is enough to refuse the whole card, even though the other
    // five are valid.
    memory.items[3].kind = toolkit::kResourceMemory;
    EXPECT_EQ(Send(toolkit::kIoctlRegister, &memory, sizeof memory), toolkit::kStatusUnsupported);
    toolkit::Registration beyond = BenchCard();
    // The item keeps its length of 8, so it would end at 0x10003, past the last port 0xFFFF.
    beyond.items[5].firstPort = 0xFFFC;
    EXPECT_EQ(Send(toolkit::kIoctlRegister, &beyond, sizeof beyond), toolkit::kStatusBadRequest);
    EXPECT_EQ(Send(toolkit::kIoctlRegister, &none, 100), toolkit::kStatusBadRequest);
    // No refusal may leave a partly registered card behind.
    EXPECT_EQ(ports::Drivers()->toolkit.RegisteredCards(), 0u);
}

TEST_F(ToolkitDeviceTest, ByteTransfersAreSentAndServedByteForByte) {
    toolkit::Registration card = BenchCard();
    ASSERT_EQ(Send(toolkit::kIoctlRegister, &card, sizeof card), toolkit::kStatusOk);
    // Drops the registration request, so that entry 0 below is the transfer.
    ports::Drivers()->log.Clear();

    // A write of 0xFF to offset 9 of item 0.
    std::uint8_t value = 0xFF;
    toolkit::Transfer write = ByteTransfer(0x1B0, 9, false, &value);
    EXPECT_EQ(Send(toolkit::kIoctlTransfer, &write, sizeof write), toolkit::kStatusOk);
    // The record is 32 bytes: address at 0, command at 4 (23 writes a byte), byte count at 8, the
    // constant one at 12, zeros from 16, and the buffer address as 8 bytes at 24.
    std::vector<std::uint8_t> expected(32, 0);
    PutLe(expected, 0, 0x1B9, 4);
    PutLe(expected, 4, 23, 4);
    PutLe(expected, 8, 1, 4);
    PutLe(expected, 12, 1, 4);
    PutLe(expected, 24, reinterpret_cast<std::uintptr_t>(&value), 8);
    // Compared after the request, so this also shows that the driver left the record unchanged.
    EXPECT_EQ(Bytes(&write, sizeof write), expected);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].input, expected);
    // The record holds only a pointer, so the log keeps the transferred bytes separately.
    EXPECT_EQ(Log()[0].data, std::vector<std::uint8_t>{0xFF});

    // A read at offset 0 of item 1.
    backend_->values[0x1F0] = 0xC3;
    std::uint8_t read = 0;
    toolkit::Transfer request = ByteTransfer(0x1F0, 0, true, &read);
    EXPECT_EQ(Send(toolkit::kIoctlTransfer, &request, sizeof request), toolkit::kStatusOk);
    EXPECT_EQ(request.address, 0x1F0u);
    EXPECT_EQ(request.command, 20u);
    // The byte arrives through the address in the record, not through the output buffer, which
    // carries the status.
    EXPECT_EQ(read, 0xC3);

    std::vector<Access> expectedAccesses = {{true, 0x1B9, 0xFF}, {false, 0x1F0, 0xC3}};
    EXPECT_EQ(backend_->accesses, expectedAccesses);
}

TEST_F(ToolkitDeviceTest, WiderTransfersUseConsecutivePortsLowByteFirst) {
    toolkit::Registration card = BenchCard();
    ASSERT_EQ(Send(toolkit::kIoctlRegister, &card, sizeof card), toolkit::kStatusOk);
    std::uint8_t word[2] = {0x34, 0x12};
    // Starts from a byte transfer and widens it below; command and byte count must change
    // together, and the buffer must hold two bytes. The address is 0x280 + 5 = 0x285, so 0x34 goes
    // there and 0x12 to 0x286.
    toolkit::Transfer write = ByteTransfer(0x280, 5, false, word);
    write.command = toolkit::kWriteWord;
    write.byteCount = 2;
    EXPECT_EQ(Send(toolkit::kIoctlTransfer, &write, sizeof write), toolkit::kStatusOk);
    std::vector<Access> expected = {{true, 0x285, 0x34}, {true, 0x286, 0x12}};
    EXPECT_EQ(backend_->accesses, expected);
}

TEST_F(ToolkitDeviceTest, TransfersOutsideTheRulesTouchNoPort) {
    toolkit::Registration card = BenchCard();
    ASSERT_EQ(Send(toolkit::kIoctlRegister, &card, sizeof card), toolkit::kStatusOk);
    std::uint8_t value = 0;
    struct Case {
        const char* what;
        std::uint32_t address, command, count;
        bool buffer;
        std::uint32_t status;
    };
    // In the second case 0x1BB is the last port of item 0, so a word would also need 0x1BC, which
    // no item holds. The whole transfer is refused, including the byte that would have fitted.
    const Case cases[] = {
        {"port of no card", 0x300, toolkit::kReadByte, 1, true, toolkit::kStatusNotRegistered},
        {"range running out of the card", 0x1BB, toolkit::kReadWord, 2, true, toolkit::kStatusNotRegistered},
        {"memory command", 0x1B0, 43, 1, true, toolkit::kStatusUnsupported},
        {"width code beyond the table", 0x1B0, 0, 1, true, toolkit::kStatusBadRequest},
        {"count that does not fit the command", 0x1B0, toolkit::kWriteByte, 2, true, toolkit::kStatusBadRequest},
        {"no value buffer", 0x1B0, toolkit::kReadByte, 1, false, toolkit::kStatusBadRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With a first port of 0, the offset is the full address, so a case can name any port.
        toolkit::Transfer record = ByteTransfer(0, c.address, true, c.buffer ? &value : nullptr);
        record.command = c.command;
        record.byteCount = c.count;
        EXPECT_EQ(Send(toolkit::kIoctlTransfer, &record, sizeof record), c.status);
    }
    // Must come before the backend refusal below, because it covers the requests the driver itself
    // turns down.
    EXPECT_TRUE(backend_->accesses.empty());

    // Here the card does own the port, but the backend throws. The driver has to turn that
    // exception into a status, so the call itself still succeeds.
    backend_->refused.insert(0x1B0);
    toolkit::Transfer refused = ByteTransfer(0x1B0, 0, true, &value);
    EXPECT_EQ(Send(toolkit::kIoctlTransfer, &refused, sizeof refused), toolkit::kStatusPortRefused);
}

TEST_F(ToolkitDeviceTest, RequestsTheDriverDoesNotKnowFailAsRequests) {
    std::uint32_t status = 0xFFFFFFFFu;
    // Starts at a non-zero value so that the later check for 0 shows the failed call really reset
    // it.
    DWORD returned = 5;
    toolkit::VersionRecord record{};
    EXPECT_FALSE(DeviceIoControl(device_, 0x95382000u, &record, sizeof record, &status,
                                 sizeof status, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    // Two bytes cannot hold the 4-byte status, so the call fails and the status variable keeps its
    // preset value.
    EXPECT_FALSE(DeviceIoControl(device_, toolkit::kIoctlVersion, &record, sizeof record, &status, 2,
                                 &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(status, 0xFFFFFFFFu);
    EXPECT_EQ(returned, 0u);
    // A record that is too short is treated differently: there is room for a status, so the call
    // succeeds and the status carries the refusal.
    EXPECT_EQ(Send(toolkit::kIoctlVersion, &record, 100), toolkit::kStatusBadRequest);
}

TEST_F(ToolkitDeviceTest, TheLogHoldsExactlyTheRequestsReceived) {
    // Open, ask the version, close: no registration, so the log holds no unregister.
    HANDLE own = CreateFileA(toolkit::kDeviceName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    toolkit::VersionRecord record{};
    std::uint32_t status = 0xFFFFFFFFu;
    DWORD returned = 0;
    DeviceIoControl(own, toolkit::kIoctlVersion, &record, sizeof record, &status, sizeof status,
                    &returned, nullptr);
    // Closed before the log is examined, so anything sent on closing would show up. The single
    // entry also shows that opening and closing are not logged as requests.
    CloseHandle(own);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].device, "PORTDRV6");
    EXPECT_EQ(Log()[0].code, toolkit::kIoctlVersion);
    EXPECT_EQ(Log()[0].status, toolkit::kStatusOk);
}

}  // namespace
}  // namespace portstest
