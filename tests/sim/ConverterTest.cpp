// The converter card as the program reads it: weather inputs, analog channels,
// throttle, load cell, settle times and the brake output.
#include <cmath>
#include <string>

#include "BenchFixture.h"
#include "BenchProgram.h"

namespace benchtest {
namespace {

constexpr std::uint16_t kConverter = 0x280;

struct Weather {
    double temperature, pressure, humidity;
    bool type2;
};

class WeatherTest : public SimBenchTest, public ::testing::WithParamInterface<Weather> {};

TEST_P(WeatherTest, WeatherInputsReadBackAsTheConfiguredWeather) {
    Weather w = GetParam();
    Connect("stop", "temperature_c = " + std::to_string(w.temperature) +
                        "\npressure_mbar = " + std::to_string(w.pressure) +
                        "\nhumidity_pct = " + std::to_string(w.humidity) +
                        "\nweather_type2 = " + (w.type2 ? "on" : "off"));
    ProgramPorts ports(AccessPath::DriverToolkit);
    // The program's conversions with the default offsets of 250.
    double temperature = std::abs(ports.AdcRead(0) / 7.2 - 250.0);
    double pressure = std::abs(ports.AdcRead(1) / (w.type2 ? 4.8 : 2.53) + 250.0);
    double humidity = std::abs(ports.AdcRead(2) / 4.7 - 250.0);
    EXPECT_NEAR(temperature, w.temperature, 0.5 / 7.2);
    EXPECT_NEAR(pressure, w.pressure, 0.5 / 2.53);
    EXPECT_NEAR(humidity, w.humidity, 0.5 / 4.7);
}

INSTANTIATE_TEST_SUITE_P(Stations, WeatherTest,
                         ::testing::Values(Weather{20, 1013, 50, false}, Weather{35.5, 980, 82, false},
                                           Weather{5, 1040, 10, false}, Weather{20, 1013, 50, true}));

TEST_F(SimBenchTest, StandardWeatherGivesTheKnownRawValues) {
    Connect("stop");
    ProgramPorts ports(AccessPath::VirtualDevice);
    EXPECT_EQ(ports.AdcRead(0), 1944u);
    EXPECT_EQ(ports.AdcRead(1), 3662u) << "the type 2 station";
    EXPECT_EQ(ports.AdcRead(2), 1410u);
}

TEST_F(SimBenchTest, ConversionsNeedTheirSettleTimes) {
    Connect("stop");
    ProgramPorts ports(AccessPath::VirtualDevice);
    EXPECT_EQ(ports.AdcRead(0), 1944u);
    // No settle wait: the result is read before the conversion has ended.
    ports.delay17us = 0;
    EXPECT_EQ(ports.AdcRead(2), 1944u);
    ports.delay17us = sim::BenchConfig{}.LoopsFor(17e-6);
    EXPECT_EQ(ports.AdcRead(2), 1410u);
    // A conversion started 5 us after the select converts the channel selected before.
    ports.Write(kConverter + 1, 1);
    ports.BusyWaitSeconds(5e-6);
    ports.Write(kConverter, 0);
    ports.BusyWait(ports.delay17us);
    unsigned value = ports.Read(kConverter) * 16u + (ports.Read(kConverter + 1) >> 4);
    EXPECT_EQ(value, 1410u);
}

TEST_F(SimBenchTest, WithoutSettleTimesEveryConversionIsImmediate) {
    Connect("stop", "converter_settle = off");
    ProgramPorts ports(AccessPath::VirtualDevice);
    ports.delay17us = 0;
    EXPECT_EQ(ports.AdcRead(0), 1944u);
    EXPECT_EQ(ports.AdcRead(2), 1410u);
}

TEST_F(SimBenchTest, ThrottleAndLambdaChannelsFollowTheThrottle) {
    auto& bench = Connect("throttle 100\nwait 0.5\nthrottle 0\nstop", "channel_3_volts = 2.5");
    ProgramPorts ports(AccessPath::VirtualDevice);
    ports.BusyWaitSeconds(0.1);
    EXPECT_EQ(ports.AdcRead(12), 3686u) << "4.5 V on channel 10";
    EXPECT_EQ(ports.AdcRead(3), 696u) << "0.85 V on the lambda input of channel 1";
    EXPECT_EQ(ports.AdcRead(8), 696u) << "and of channel 6";
    EXPECT_EQ(ports.AdcRead(5), 2048u) << "a fixed 2.5 V";
    EXPECT_EQ(ports.AdcRead(6), 0u) << "channel 4";
    EXPECT_EQ(ports.AdcRead(13), 0u);
    ports.BusyWaitSeconds(1.0);
    EXPECT_DOUBLE_EQ(bench.GetOperator().Throttle(), 0.0);
    EXPECT_EQ(ports.AdcRead(12), 410u) << "0.5 V with the throttle closed";
    EXPECT_EQ(ports.AdcRead(3), 123u);
}

// Channel 2 is a temperature that rises from 1 V at the start of a test to 4 V a
// minute later; every test start begins it anew. A rising channel of the settings
// may fall as well.
TEST_F(SimBenchTest, ARisingChannelStartsAgainWithEachTest) {
    Connect("stop", "channel_5_volts = rising:4:0.5:10\nchannel_3_volts = rising:2:3:1\nchannel_3_volts = 2.5");
    ProgramPorts ports(AccessPath::VirtualDevice);
    ports.InitCounterChips();  // the mode word: a test starts
    EXPECT_EQ(ports.AdcRead(4), 819u) << "1 V";
    EXPECT_EQ(ports.AdcRead(7), 3276u) << "4 V";
    EXPECT_EQ(ports.AdcRead(5), 2048u) << "a later fixed value replaces the rise";
    ports.BusyWaitSeconds(5.0);
    EXPECT_NEAR(ports.AdcRead(4), 1024.0, 1.0) << "1.25 V";
    EXPECT_NEAR(ports.AdcRead(7), 1843.0, 1.0) << "halfway down: 2.25 V";
    ports.BusyWaitSeconds(60.0);  // 65 s in all
    EXPECT_EQ(ports.AdcRead(4), 3276u) << "held at 4 V";
    EXPECT_EQ(ports.AdcRead(7), 410u) << "held at 0.5 V";
    ports.InitCounterChips();
    EXPECT_EQ(ports.AdcRead(4), 819u) << "a new test starts cool";
}

TEST_F(SimBenchTest, TheBrakeOutputLatchesOnItsHighPartAndTheLoadCellReadsTheForce) {
    auto& bench = Connect("roller 100\nstop");
    ProgramPorts ports(AccessPath::DriverToolkit);
    ports.Write(kConverter + 6, 0x00);
    EXPECT_EQ(bench.BrakeOutput(), 0u);
    ports.Write(kConverter + 5, 0x08);
    EXPECT_EQ(bench.BrakeOutput(), 2048u);
    EXPECT_TRUE(bench.DacHistory().empty()) << "nothing kept unless a test asks for it";
    bench.RecordDacWrites(true);
    ports.DacWrite(1024);
    ports.DacWrite(2048);
    ASSERT_EQ(bench.DacHistory().size(), 2u);
    EXPECT_EQ(bench.DacHistory()[0].value, 1024u);
    EXPECT_EQ(bench.DacHistory()[1].value, 2048u);

    ports.BusyWaitSeconds(0.3);  // ten lags of the eddy brake
    const double share = 2048.0 / 4095.0;
    double force = 3000.0 * share * share * 100.0 / 110.0;
    EXPECT_NEAR(bench.GetPlant().BrakeForceN(), force, 1.0);
    EXPECT_NEAR(static_cast<double>(ports.AdcRead(15)), 2.87 * force, 2.0);
    // The program's live force: raw / 14.3 with the default calibration, x 0.68 power factor.
    double livePowerHp = ports.AdcRead(15) / 14.3 * 0.68 * 100.0 / 366.752;
    EXPECT_NEAR(livePowerHp, force * 100.0 / 3.6 / 745.7, 0.2);

    // The full brake pulls more than the load cell's range: it reads full scale.
    ports.DacWrite(4095);
    ports.BusyWaitSeconds(0.3);
    EXPECT_NEAR(bench.GetPlant().BrakeForceN(), 3000.0 * 100.0 / 110.0, 1.0);
    EXPECT_EQ(ports.AdcRead(15), 4095u);

    ports.DacWrite(0);
    ports.BusyWaitSeconds(0.3);
    EXPECT_EQ(ports.AdcRead(15), 0u);
}

TEST_F(SimBenchTest, AnalogNoiseIsBoundedAndTheSameForTheSameSeed) {
    std::vector<unsigned> first, second;
    for (std::vector<unsigned>* readings : {&first, &second}) {
        Connect("stop", "analog_noise = 2\nseed = 7");
        ProgramPorts ports(AccessPath::VirtualDevice);
        for (int i = 0; i < 50; ++i) readings->push_back(ports.AdcRead(0));
        sim::DisconnectBench();
    }
    EXPECT_EQ(first, second);
    unsigned low = 4095, high = 0;
    for (unsigned value : first) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_GE(low, 1942u);
    EXPECT_LE(high, 1946u);
    EXPECT_LT(low, high);
}

}  // namespace
}  // namespace benchtest
