// The driver-toolkit card library against the emulated driver: the records it
// sends, byte for byte, the version threshold, registration and its undoing.
#include <gtest/gtest.h>

#include <cstring>

#include "ScriptedPorts.h"

using namespace benchtest;
namespace toolkit = ports::toolkit;

namespace {

// Each test gets a fresh ScriptedPorts behind the emulated driver, with the driver's request log
// switched on. A test checks the library from two sides: the request log shows which records were
// sent, and the log in ports_ shows which port accesses came of them. The card in card_ is closed
// after the test, so a test that closes it itself must also set card_ to null.
class CardLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ports_ = std::make_shared<ScriptedPorts>();
        ports::Connect(ports_);
        ports::Drivers()->log.Enable(true);
    }
    void TearDown() override {
        // Closed while the driver is still connected, so that the unregister request can reach it.
        // card_ is still null here after a refused open.
        card_close(card_);
        ports::Disconnect();
    }
    const std::vector<ports::DriverRequest>& Requests() { return ports::Drivers()->log.Entries(); }
    int CountOf(std::uint32_t code) {
        int count = 0;
        for (const auto& request : Requests()) count += request.code == code;
        return count;
    }
    // Searches the log from its end, so requests of other kinds sent after the transfer are passed
    // over. Without a transfer it records a failure and returns a zeroed record, and the test runs
    // on.
    toolkit::Transfer LastTransfer() {
        for (auto it = Requests().rbegin(); it != Requests().rend(); ++it)
            if (it->code == toolkit::kIoctlTransfer) {
                toolkit::Transfer transfer{};
                EXPECT_EQ(it->input.size(), sizeof transfer);
                std::memcpy(&transfer, it->input.data(), sizeof transfer);
                return transfer;
            }
        ADD_FAILURE() << "no transfer was sent";
        return {};
    }

    std::shared_ptr<ScriptedPorts> ports_;
    TCardRecord* card_ = nullptr;
};

TEST_F(CardLibraryTest, DriverVersionBelow623IsRefusedWithNothingHeld) {
    ports::Drivers()->toolkit.SetVersion(622);
    EXPECT_EQ(card_open(&card_), 0);
    EXPECT_EQ(card_, nullptr);
    // The version is judged before anything is registered, so a refusal leaves nothing to undo.
    EXPECT_EQ(CountOf(toolkit::kIoctlRegister), 0);
    EXPECT_EQ(ports::Drivers()->toolkit.RegisteredCards(), 0u);

    ports::Drivers()->toolkit.SetVersion(623);
    EXPECT_EQ(card_open(&card_), 1);
    ASSERT_NE(card_, nullptr);
    EXPECT_NE(card_->registration.cardHandle, 0u);
}

TEST_F(CardLibraryTest, RegistersTheSixPortRangesExclusively) {
    ASSERT_EQ(card_open(&card_), 1);
    const toolkit::Registration& sent = card_->registration;
    EXPECT_EQ(sent.itemCount, 6u);
    // First port and length of each range. The position in this list is the item number the read
    // and write calls take: item 2 with offset 4 is port 0x284.
    const std::uint32_t ranges[6][2] = {{0x1B0, 12}, {0x1F0, 12}, {0x280, 8}, {0x290, 8}, {0x2A0, 8}, {0x2B0, 8}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sent.items[i].kind, toolkit::kResourcePorts);
        EXPECT_EQ(sent.items[i].exclusive, 1u);
        EXPECT_EQ(sent.items[i].firstPort, ranges[i][0]);
        EXPECT_EQ(sent.items[i].length, ranges[i][1]);
    }
    // The record has a fixed number of items; those past the six in use must stay zero.
    for (std::size_t i = 6; i < toolkit::kMaxResourceItems; ++i) EXPECT_EQ(sent.items[i].kind, 0u);
    EXPECT_EQ(sent.reserved804, 0u);
}

TEST_F(CardLibraryTest, ByteWriteAndReadSendTheirTransferRecords) {
    ASSERT_EQ(card_open(&card_), 1);
    EXPECT_EQ(card_write_byte(card_, 0, 9, 0xFF), 0u);
    toolkit::Transfer write = LastTransfer();
    // Item 0 starts at 0x1B0, and offset 9 gives 0x1B9.
    EXPECT_EQ(write.address, 0x1B9u);
    EXPECT_EQ(write.command, 23u);
    EXPECT_EQ(write.byteCount, 1u);
    EXPECT_EQ(write.one, 1u);
    EXPECT_EQ(write.reserved16, 0u);
    EXPECT_EQ(write.reserved20, 0u);
    EXPECT_EQ(ports_->log.back(), (PortAccess{true, 0x1B9, 0xFF}));

    ports_->reads[0x1F0] = {0x5A};
    EXPECT_EQ(card_read_byte(card_, 1, 0), 0x5A);
    toolkit::Transfer read = LastTransfer();
    EXPECT_EQ(read.address, 0x1F0u);
    EXPECT_EQ(read.command, 20u);
    EXPECT_EQ(read.byteCount, 1u);
}

TEST_F(CardLibraryTest, WiderMembersMoveTheirWidth) {
    ASSERT_EQ(card_open(&card_), 1);
    // The lower port holds the low byte, so 0x34 at 0x280 and 0x12 at 0x281 read as 0x1234.
    ports_->reads[0x280] = {0x34};
    ports_->reads[0x281] = {0x12};
    EXPECT_EQ(card_read_word(card_, 2, 0), 0x1234);
    EXPECT_EQ(LastTransfer().command, 21u);
    EXPECT_EQ(LastTransfer().byteCount, 2u);
    EXPECT_EQ(card_write_dword(card_, 2, 4, 0xA1B2C3D4u), 0u);
    EXPECT_EQ(LastTransfer().command, 25u);
    EXPECT_EQ(LastTransfer().byteCount, 4u);
    // Four bytes from 0x284 end at 0x287, lowest byte first, so the last write carries the top
    // byte 0xA1.
    EXPECT_EQ(ports_->Writes().back(), (PortAccess{true, 0x287, 0xA1}));
}

TEST(CardTransferCommand, ByDirectionWidthAndKind) {
    struct Case {
        bool read;
        int width;
        std::uint32_t kind, command;
    };
    // Widths 0, 1 and 2 move 1, 2 and 4 bytes. The kind 2 commands lie 20 above those of kind 3,
    // as 43 does above 23. A width outside 0 to 3 gives 0.
    const Case cases[] = {
        {true, 0, 3, 20},  {true, 1, 3, 21},  {true, 2, 3, 22},  {true, 3, 3, 26},  {false, 0, 3, 23},
        {false, 1, 3, 24}, {false, 2, 3, 25}, {false, 3, 3, 27}, {true, 0, 2, 40},  {true, 3, 2, 46},
        {false, 0, 2, 43}, {false, 3, 2, 47}, {true, 4, 3, 0},   {false, -1, 3, 0}, {false, 4, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(card_transfer_command(c.read, c.width, c.kind), c.command)
            << (c.read ? "read" : "write") << " width " << c.width << " kind " << c.kind;
}

// A second card asks for the same exclusive ranges: the driver refuses it, the
// library sends no unregister for it and keeps nothing.
TEST_F(CardLibraryTest, RefusedRegistrationIsUndoneWithoutUnregister) {
    ASSERT_EQ(card_open(&card_), 1);
    ports::Drivers()->log.Clear();
    // Starts as a non-null value, so the null check below proves that card_open itself clears the
    // pointer when it fails.
    TCardRecord* second = reinterpret_cast<TCardRecord*>(0x1);
    EXPECT_EQ(card_open(&second), 0);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(CountOf(toolkit::kIoctlRegister), 1);
    EXPECT_EQ(CountOf(toolkit::kIoctlUnregister), 0);
    EXPECT_EQ(ports::Drivers()->toolkit.RegisteredCards(), 1u);
}

TEST_F(CardLibraryTest, CloseUnregistersARegisteredCardAndLeavesNullAlone) {
    ASSERT_EQ(card_open(&card_), 1);
    ports::Drivers()->log.Clear();
    card_close(card_);
    // Keeps TearDown from closing the same record a second time.
    card_ = nullptr;
    EXPECT_EQ(CountOf(toolkit::kIoctlUnregister), 1);
    EXPECT_EQ(ports::Drivers()->toolkit.RegisteredCards(), 0u);
    card_close(nullptr);
}

TEST_F(CardLibraryTest, NoDeviceMeansNoCard) {
    ports::Disconnect();
    EXPECT_EQ(card_open(&card_), 0);
    EXPECT_EQ(card_, nullptr);
    EXPECT_EQ(card_ioctl(toolkit::kIoctlVersion, INVALID_HANDLE_VALUE, nullptr, 0, 0), kCardRequestFailed);
    ports::Connect(ports_);
}

}  // namespace
