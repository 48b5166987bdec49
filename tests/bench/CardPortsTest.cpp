// The card's ports over both access paths: counter composition and re-arming, the
// converter's input and the brake output, the converter card's address choice, and
// what happens without a card or without pulses.
#include <gtest/gtest.h>

#include "ScriptedPorts.h"
#include "bench/CardPorts.h"
#include "platform/kernel/HardwareWait.h"
#include "state/TestControl.h"

using namespace benchtest;

namespace {

class CardPortsTest : public PortsTest, public ::testing::WithParamInterface<Path> {
protected:
    void SetUp() override { Open(GetParam()); }
};

TEST_P(CardPortsTest, CounterBytesComposeInvertedWithTheHighHalfFirst) {
    ports_->idle[Zovi(0)] = 0xFF;  // roller input high
    ports_->reads[Zovi(9)] = {0xFE, 0xFF};
    ports_->reads[Zovi(10)] = {0x00, 0x10};
    ports_->log.clear();
    EXPECT_EQ(read_counter32(), 126975.0);
    const std::vector<PortAccess> rearm = {
        {true, Zovi(9), 0xFF}, {true, Zovi(9), 0xFF}, {true, Zovi(10), 0xFF}, {true, Zovi(10), 0xFF}};
    EXPECT_EQ(ports_->Writes(), rearm);
}

TEST(ComposeCount, AllOnesIsZeroTicks) {
    EXPECT_EQ(bench::ComposeCount(0xFF, 0xFF, 0xFF, 0xFF), 0u);
    EXPECT_EQ(bench::ComposeCount(0x00, 0x00, 0x00, 0x00), 0xFFFFFFFFu);
    EXPECT_EQ(bench::ComposeCount(0xFE, 0xFF, 0x00, 0x10), 126975u);
}

TEST_P(CardPortsTest, CounterChipsGetTheirSevenModeWords) {
    ports_->log.clear();
    init_counter_chips();
    const std::vector<PortAccess> expected = {
        {true, Zovi(3), 0x99},  {true, Zovi(7), 0x70},  {true, Zovi(7), 0xB4}, {true, Zovi(11), 0x70},
        {true, Zovi(11), 0xB4}, {true, Zovi(7), 0x34}, {true, Zovi(11), 0x30}};
    EXPECT_EQ(ports_->Writes(), expected);
}

TEST_P(CardPortsTest, ConverterReadComposesTwelveBits) {
    ports_->reads[0x280] = {0xAB};
    ports_->reads[0x281] = {0xC7};
    ports_->log.clear();
    EXPECT_EQ(adc_read(5), 0xABC);
    const std::vector<PortAccess> expected = {
        {true, 0x281, 5}, {true, 0x280, 0}, {false, 0x280, 0xAB}, {false, 0x281, 0xC7}};
    EXPECT_EQ(ports_->log, expected);
}

TEST_P(CardPortsTest, BrakeOutputWritesLowByteThenHighNibble) {
    struct Case {
        unsigned value;
        std::uint8_t low, high;
    };
    for (Case c : {Case{4095, 0xFF, 0x0F}, Case{0, 0, 0}, Case{3276, 0xCC, 0x0C}, Case{0x1ABC, 0xBC, 0x0A}}) {
        ports_->log.clear();
        dac_write(c.value);
        const std::vector<PortAccess> expected = {{true, 0x286, c.low}, {true, 0x285, c.high}};
        EXPECT_EQ(ports_->log, expected) << c.value;
    }
}

// The address choice moves the converter; on the driver-toolkit path the card item
// it borrows is given back.
TEST_P(CardPortsTest, ConverterAddressChoiceMovesThePortsAndRestoresTheItem) {
    io_card_index = 2;
    card_item = 1;
    ports_->log.clear();
    dac_write(0x123);
    write_port_plus1(15);
    adc_read(3);
    for (const PortAccess& access : ports_->log) {
        EXPECT_GE(access.port, 0x2A0);
        EXPECT_LE(access.port, 0x2A6);
    }
    EXPECT_EQ(ports_->log.front(), (PortAccess{true, 0x2A6, 0x23}));
    EXPECT_EQ(card_item, 1);
}

TEST_P(CardPortsTest, AddressChoiceOutsideTheFourIsRefused) {
    io_card_index = 4;
    card_item = 1;
    ports_->log.clear();
    EXPECT_THROW(dac_write(0), EConverterChoice);
    EXPECT_TRUE(ports_->log.empty());
    EXPECT_EQ(card_item, 1);
}

TEST_P(CardPortsTest, SecondSpeedReadingWithoutPickUpLeavesTheIgnitionCounters) {
    rpm_pickup_on = 0;
    ports_->reads[Zovi(0)] = {0xFF, 0xFF, 0xFB};  // roller high, high, then low
    ports_->reads[Zovi(5)] = {0xFF, 0xFF};
    ports_->reads[Zovi(6)] = {0x00, 0xFF};
    ports_->log.clear();
    EXPECT_EQ(read_counter32_b(), 255.0);
    EXPECT_FALSE(ports_->Touched(Zovi(4)));
    EXPECT_FALSE(ports_->Touched(Zovi(8)));
}

// With the pick-up, one ignition cycle inside the roller's high phase is measured:
// ignition low, re-arm, high, low, then its counters are read.
TEST_P(CardPortsTest, SecondSpeedReadingMeasuresOneIgnitionCycle) {
    rpm_pickup_on = 1;
    ignition_period = 7;
    // Each poll reads the ignition bit, and the roller bit when that does not end it.
    ports_->reads[Zovi(0)] = {0xFD,          // ignition low: re-arm
                              0xFD, 0xFD,    // still low, roller high
                              0xFF,          // ignition high
                              0xFD,          // ignition low: read the counters
                              0xFB};         // roller low
    ports_->reads[Zovi(4)] = {0x00, 0xFF};   // low half
    ports_->reads[Zovi(8)] = {0xFF, 0xFF};   // high half
    rpm_pickup_on = 1;
    read_counter32_b();
    EXPECT_EQ(ignition_period, 255u);
    rpm_pickup_on = 0;
}

TEST_P(CardPortsTest, RollerFallingFirstCutsTheIgnitionMeasurementShort) {
    rpm_pickup_on = 1;
    ignition_period = 7;
    ports_->reads[Zovi(0)] = {0xFF, 0xFB};  // ignition high, roller low
    ports_->reads[Zovi(5)] = {0xFF, 0xFF};
    ports_->reads[Zovi(6)] = {0xFE, 0xFF};
    EXPECT_EQ(read_counter32_b(), 1.0);
    EXPECT_EQ(ignition_period, 7u);
    EXPECT_FALSE(ports_->Touched(Zovi(8)));
    rpm_pickup_on = 0;
}

TEST_P(CardPortsTest, AChosenWaitLimitEndsThePollOfAStoppedRollerWithAStall) {
    kernel::SetHardwareWaitLimit(20'000'000);  // 20 ms
    ports_->idle[Zovi(0)] = 0xFB;              // roller input stays low
    EXPECT_THROW(read_counter32(), EBenchStalled);
    kernel::SetHardwareWaitLimit(0);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, CardPortsTest,
                         ::testing::Values(Path::VirtualDevice, Path::DriverToolkit), PathName);

// "XP driver error" at start-up leaves the toolkit path without a card: reads are
// refused with a clear error, writes (the brake output of start-up) go nowhere.
TEST_F(PortsTest, WithoutACardReadsAreRefusedAndWritesIgnored) {
    ports_ = std::make_shared<ScriptedPorts>();
    ports::Connect(ports_);
    use_driver_toolkit = 1;
    card_handle = nullptr;
    io_card_index = 0;
    EXPECT_FALSE(bench::CardReady());
    EXPECT_THROW(read_port(0), ECardNotOpen);
    EXPECT_THROW(adc_read(0), ECardNotOpen);
    dac_write(0);
    write_port(3, 0x99);
    EXPECT_TRUE(ports_->log.empty());
}

}  // namespace
