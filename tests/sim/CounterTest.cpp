// The period counters and pulse inputs as the program reads them.
#include <cmath>
#include <tuple>

#include "BenchFixture.h"
#include "BenchProgram.h"

namespace benchtest {
namespace {

constexpr std::uint16_t kZovi = 0x1B0;

class CounterTest : public SimBenchTest, public ::testing::WithParamInterface<AccessPath> {};

TEST_P(CounterTest, CounterBytesComposeThePeriodInTicks) {
    // 1 ns a busy loop: the first byte read comes exactly 126,975 ticks after the load.
    Connect("stop", "loops_per_second = 1000000000");
    ProgramPorts ports(GetParam());
    for (std::uint16_t port : {kZovi + 9, kZovi + 9, kZovi + 10, kZovi + 10}) ports.Write(port, 0xFF);
    ports.BusyWait(126'975 * 500 - 2'000);
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = ports.Read(i < 2 ? kZovi + 9 : kZovi + 10);
    EXPECT_EQ(bytes[0], 0xFE);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x10);
    EXPECT_EQ(ProgramPorts::Compose(bytes[0], bytes[1], bytes[2], bytes[3]), 126'975u);

    // The pair is latched at its first byte: a read of all four bytes later gives a
    // consistent, larger count.
    ports.BusyWait(1'000'000);
    std::uint8_t later[4];
    for (int i = 0; i < 4; ++i) later[i] = ports.Read(i < 2 ? kZovi + 9 : kZovi + 10);
    EXPECT_EQ(ProgramPorts::Compose(later[0], later[1], later[2], later[3]),
              126'975u + (8'000 + 1'000'000) / 500);
}

TEST_P(CounterTest, RollerPeriodCountsGiveTheRollerSpeed) {
    for (double speed : {12.0, 55.0, 100.0, 180.0, 290.0}) {
        SCOPED_TRACE(speed);
        Connect("roller " + std::to_string(speed) + "\nstop");
        ProgramPorts ports(GetParam());
        ports.InitCounterChips();
        ports.RearmCounters();
        for (int pass = 0; pass < 4; ++pass) {
            for (std::uint32_t count : {ports.ReadCounter32(), ports.ReadCounter32B()}) {
                double measured = kSpeedNumerator / count;
                EXPECT_NEAR(measured, speed, speed * 0.001) << "count " << count;
            }
        }
        sim::DisconnectBench();
    }
}

// "glitch": electrical noise makes the next period the program reads of that input
// very short; the readings after it are true again.
TEST_P(CounterTest, AGlitchShortensTheNextPeriodReadOnly) {
    Connect("roller 50\nclutch out\nwait 0.5\nglitch ignition\nglitch roller 100\nstop");
    ProgramPorts ports(GetParam());
    ports.InitCounterChips();
    ports.RearmCounters();
    EXPECT_NEAR(kSpeedNumerator / ports.ReadCounter32(), 50.0, 0.05) << "before the glitch";
    ports.ReadIgnitionPeriod();
    EXPECT_NEAR(ports.ignitionPeriod, 80'000.0, 100.0) << "1500 rpm idle, 360 degrees";
    ports.BusyWaitSeconds(0.5);  // the script's glitches
    ports.ReadIgnitionPeriod();
    EXPECT_EQ(ports.ignitionPeriod, 40u) << "the default glitch: 20 us";
    ports.ReadIgnitionPeriod();
    EXPECT_NEAR(ports.ignitionPeriod, 80'000.0, 100.0);
    ports.RearmCounters();
    EXPECT_EQ(ports.ReadCounter32(), 100u);
    EXPECT_NEAR(kSpeedNumerator / ports.ReadCounter32B(), 50.0, 0.05);
    EXPECT_NEAR(kSpeedNumerator / ports.ReadCounter32(), 50.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, CounterTest,
                         ::testing::Values(AccessPath::VirtualDevice, AccessPath::DriverToolkit));

class IgnitionTest : public SimBenchTest,
                     public ::testing::WithParamInterface<std::tuple<int, std::uint32_t>> {};

TEST_P(IgnitionTest, IgnitionPeriodMatchesTheProgramsRpmScale) {
    auto [degrees, rpmScale50] = GetParam();
    // Clutch in at a held roller speed: 100 km/h x 55 rpm per km/h = 5500 rpm. The
    // program re-arms a few port accesses after one impulse begins and reads a few
    // after the next: the period comes out at most 10 us short.
    Connect("roller 100\nstop", "ignition_degrees = " + std::to_string(degrees));
    ProgramPorts ports(AccessPath::VirtualDevice);
    ports.InitCounterChips();
    double trueTicks = degrees / (6.0 * 5500.0) * 2e6;
    for (int reading = 0; reading < 3; ++reading) {
        ports.ReadIgnitionPeriod();
        EXPECT_LE(ports.ignitionPeriod, trueTicks);
        EXPECT_GE(ports.ignitionPeriod, trueTicks - 20);
        EXPECT_NEAR(static_cast<double>(rpmScale50 / ports.ignitionPeriod), 5500.0, 5500 * 0.0025);
    }
}

INSTANTIATE_TEST_SUITE_P(Degrees, IgnitionTest,
                         ::testing::Values(std::make_tuple(360, 120'000'000u),
                                           std::make_tuple(720, 240'000'000u),
                                           std::make_tuple(180, 60'000'000u)));

TEST_F(SimBenchTest, SecondReadingMeasuresTheIgnitionOnlyWithThePickup) {
    auto& bench = Connect("roller 80\nstop");
    bench.EnableTrace(true);
    ProgramPorts ports(AccessPath::VirtualDevice);
    ports.InitCounterChips();
    ports.RearmCounters();
    for (int pass = 0; pass < 3; ++pass) {
        ports.ReadCounter32();
        EXPECT_NEAR(kSpeedNumerator / ports.ReadCounter32B(), 80.0, 0.08);
    }
    for (const sim::PortAccess& access : bench.Trace())
        EXPECT_TRUE(access.port != kZovi + 4 && access.port != kZovi + 8) << access.port;

    // With the pick-up the second reading also measures one ignition cycle; it starts
    // where it first sees an impulse, which may be up to one impulse (100 us) late.
    ports.rpmPickup = 1;
    ports.ignitionPeriod = 1;
    double trueTicks = 360.0 / (6.0 * 80.0 * 55.0) * 2e6;
    for (int pass = 0; pass < 6; ++pass) {
        ports.ReadCounter32();
        EXPECT_NEAR(kSpeedNumerator / ports.ReadCounter32B(), 80.0, 0.08);
        EXPECT_LE(ports.ignitionPeriod, trueTicks);
        EXPECT_GE(ports.ignitionPeriod, trueTicks - 200 - 20);
    }
}

TEST_F(SimBenchTest, IgnitionMeasurementIsCutShortWhenTheRollerPulseEndsFirst) {
    // At 200 km/h the roller input reads 1 for half of 28.4 ms; an impulse every 7200
    // degrees at 11,000 rpm is a 109 ms cycle, which never fits in that time.
    auto& bench = Connect("roller 200\nstop", "ignition_degrees = 7200");
    ProgramPorts ports(AccessPath::VirtualDevice);
    ports.InitCounterChips();
    ports.RearmCounters();
    ports.rpmPickup = 1;
    ports.ignitionPeriod = 1;
    for (int pass = 0; pass < 5; ++pass) {
        ports.ReadCounter32();
        EXPECT_NEAR(kSpeedNumerator / ports.ReadCounter32B(), 200.0, 0.2);
    }
    EXPECT_EQ(ports.ignitionPeriod, 1u);
    EXPECT_GT(bench.GetPlant().EngineRpm(), 10000.0);
}

}  // namespace
}  // namespace benchtest
