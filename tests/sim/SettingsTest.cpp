// The bench settings file and the operator script: what they accept, and clear
// errors for what they do not.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BenchFixture.h"
#include "sim/BenchConfig.h"
#include "sim/BenchConnection.h"
#include "sim/BenchSetupError.h"
#include "sim/BuiltinFiles.h"
#include "sim/OperatorScript.h"

namespace benchtest {
namespace {

// Feeds text to the settings parser and the operator script parser and checks what comes back: the
// fields of the parsed result for good text, a fragment of the error message for bad text. Faulty
// text goes through tables of cases whose parse is wrapped in a lambda, so that the setup error it
// throws can be caught here and handed back as a string to search. The shipped settings and
// scenarios are parsed too, which ties the built-in files to the defaults and to the script
// grammar. The tests share no state and can run in any order.
std::string SetupError(const std::function<void()>& parse) { return MessageOf<EBenchSetup>(parse); }

// Parses the built-in file and compares it field by field with a default-constructed config. A
// default changed in the struct but not in the file, or the other way round, fails here.
TEST(BenchSettingsTest, TheShippedFileSaysWhatTheDefaultsAre) {
    sim::BenchConfig shipped = sim::ParseBenchConfig(sim::FindBuiltinFile("bench.cfg"), "bench.cfg");
    sim::BenchConfig defaults;
    EXPECT_EQ(shipped.zoviBase, defaults.zoviBase);
    EXPECT_EQ(shipped.converterBase, defaults.converterBase);
    EXPECT_EQ(shipped.scenario, defaults.scenario);
    EXPECT_EQ(shipped.zoviTypeCode, defaults.zoviTypeCode);
    EXPECT_EQ(shipped.ignition, defaults.ignition);
    EXPECT_EQ(shipped.weatherType2, defaults.weatherType2);
    EXPECT_EQ(shipped.converterSettle, defaults.converterSettle);
    EXPECT_EQ(shipped.analogNoise, defaults.analogNoise);
    EXPECT_EQ(shipped.seed, defaults.seed);
    // Stops the test on a size mismatch, because the loop below indexes both curves by the length
    // of the shipped one.
    ASSERT_EQ(shipped.powerCurve.size(), defaults.powerCurve.size());
    for (std::size_t i = 0; i < shipped.powerCurve.size(); ++i) {
        EXPECT_EQ(shipped.powerCurve[i].rpm, defaults.powerCurve[i].rpm);
        EXPECT_EQ(shipped.powerCurve[i].hp, defaults.powerCurve[i].hp);
    }
    // Pointers to members let one loop compare all these fields. A double field that is missing
    // from this list is not compared, so a new setting needs an entry here.
    const double sim::BenchConfig::*numbers[] = {
        &sim::BenchConfig::ioStepUs,         &sim::BenchConfig::clockReadStepUs,
        &sim::BenchConfig::physicsStepUs,    &sim::BenchConfig::loopsPerSecond,
        &sim::BenchConfig::rollerMassKg,     &sim::BenchConfig::rollerSpeedConst,
        &sim::BenchConfig::rollerDuty,       &sim::BenchConfig::rollerLossN,
        &sim::BenchConfig::rollerAirLossN,   &sim::BenchConfig::rpmPerKmh,
        &sim::BenchConfig::idleRpm,          &sim::BenchConfig::limiterRpm,
        &sim::BenchConfig::engineDragHp,     &sim::BenchConfig::tractionLimitN,
        &sim::BenchConfig::ignitionDegrees,  &sim::BenchConfig::ignitionPulseUs,
        &sim::BenchConfig::brakeMaxN,        &sim::BenchConfig::brakeV0Kmh,
        &sim::BenchConfig::brakeLagMs,       &sim::BenchConfig::loadCellCountsPerN,
        &sim::BenchConfig::temperatureC,     &sim::BenchConfig::pressureMbar,
        &sim::BenchConfig::humidityPct,      &sim::BenchConfig::lambdaClosedV,
        &sim::BenchConfig::lambdaOpenV,      &sim::BenchConfig::throttleClosedV,
        &sim::BenchConfig::throttleOpenV,    &sim::BenchConfig::muxSettleUs,
        &sim::BenchConfig::conversionUs,     &sim::BenchConfig::stallTimeoutS,
        &sim::BenchConfig::operatorTimeoutS, &sim::BenchConfig::scriptWaitLimitS,
        &sim::BenchConfig::pressAlignLimitS, &sim::BenchConfig::pressReleaseLimitS,
        &sim::BenchConfig::reactionPauseMs,  &sim::BenchConfig::cruiseGain,
        &sim::BenchConfig::cruiseIntegral};
    // The comparison is exact, without a tolerance: the number in the file has to parse to the
    // very same double as the default.
    for (auto field : numbers) EXPECT_EQ(shipped.*field, defaults.*field);
    // The arrays are indexed by the channel number itself, from 1 to 10, so element 0 is not
    // looked at.
    for (int channel = 1; channel <= 10; ++channel) {
        EXPECT_EQ(shipped.channelVolts[channel], defaults.channelVolts[channel]);
        EXPECT_EQ(shipped.channelRise[channel], defaults.channelRise[channel]) << channel;
    }
}

TEST(BenchSettingsTest, ValuesAreReadWithTheirOwnNotation) {
    // The text mixes the freedoms the parser allows: upper-case keys, missing or extra blanks
    // around the equals sign, hexadecimal ports, an empty line, and comments both on their own
    // line and after a value.
    sim::BenchConfig config = sim::ParseBenchConfig(
        "  ZOVI_PORT = 0x1F0   # second address\n"
        "converter_port=0x2A0\n"
        "\n# comment line\n"
        "ignition = off\n"
        "weather_type2 = no\n"
        "channel_2_volts = 1.25\n"
        "channel_6_volts = auto\n"
        "engine_power = 2000:10, 8000:50\n"
        "zovi_type_code = 52\n"
        "scenario = ../my scenario.scn\n",
        "test");
    EXPECT_EQ(config.zoviBase, 0x1F0);
    EXPECT_EQ(config.converterBase, 0x2A0);
    EXPECT_FALSE(config.ignition);
    EXPECT_FALSE(config.weatherType2);
    EXPECT_EQ(config.channelVolts[2], 1.25);
    // The word auto is stored as a negative voltage. Fixed voltages are limited to 0 .. 5, so the
    // marker cannot be mistaken for one.
    EXPECT_LT(config.channelVolts[6], 0.0);
    // The pairs are separated by a comma and a blank here; the table of bad lines separates them
    // by a blank alone and still gets as far as the check for rising rpm.
    ASSERT_EQ(config.powerCurve.size(), 2u);
    EXPECT_EQ(config.powerCurve[1].rpm, 8000.0);
    EXPECT_EQ(config.powerCurve[1].hp, 50.0);
    // The blank inside the name survives; the value runs to the end of the line and is not cut at
    // the first word.
    EXPECT_EQ(config.scenario, "../my scenario.scn");
    // The second series' roller: its own speed constant and a mass from its constant.
    EXPECT_EQ(config.RollerSpeedConst(), 5.6556);
    // Type code 52 gives the constant 115.58 / 4780, which works out to about 116.84 kg. The mass
    // is derived from the code, since the text sets no roller mass.
    EXPECT_NEAR(config.RollerMassKg(), 115.58 / 4780.0 * 3.6 * 3.6 * 745.7 / 2.0, 1e-9);
}

TEST(BenchSettingsTest, RollerConstantsFollowTheTypeCodes) {
    EXPECT_DOUBLE_EQ(sim::RollerConstant(0), 100.00 / 4780.0);
    EXPECT_DOUBLE_EQ(sim::RollerConstant(32), 166.28 / 4780.0);
    EXPECT_DOUBLE_EQ(sim::RollerConstant(83), 188.82 / 4780.0);
    // A code without a roller yields 0.0 instead of an error, both outside the range (-1, 90) and
    // in the gaps between known codes (40, 49). A caller has to check for zero before using the
    // constant.
    for (int code : {-1, 4, 40, 49, 54, 90})
        EXPECT_EQ(sim::RollerConstant(code), 0.0) << code;
    // A default config gives 100.00 / 4780 * 3.6 * 3.6 * 745.7 / 2, about 101.09 kg, the same
    // formula as above with the constant of code 0.
    EXPECT_NEAR(sim::BenchConfig{}.RollerMassKg(), 101.1, 0.1);
}

TEST(BenchSettingsTest, ABadLineIsNamedWithItsFault) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Each fragment pins the part of the message that helps the user: the line number, the key,
    // the permitted range or the expected form. Some faults show up only when values are taken
    // together, such as an idle_rpm of 9000 against a limiter_rpm of 8000. The type code 2.5 is
    // refused and not cut down to 2.
    const Case cases[] = {
        {"rpm_per_kmh = 55\nrollr_duty = 0.8", "test line 2: unknown key 'rollr_duty'"},
        {"roller_duty = 0.99", "'roller_duty' must lie within 0.5 .. 0.98"},
        {"idle_rpm = fast", "'idle_rpm' needs a number, not 'fast'"},
        {"ignition = maybe", "'ignition' needs on or off"},
        {"pressure_mbar", "expected 'key = value'"},
        {"engine_power = 5000:30 4000:40", "rpm values must rise"},
        {"engine_power = 5000:30", "at least two"},
        {"engine_power = 5000-30 6000:40", "rpm:hp pairs"},
        {"zovi_type_code = 44", "names no roller"},
        {"zovi_type_code = 2.5", "names no roller"},
        {"idle_rpm = 9000\nlimiter_rpm = 8000", "idle_rpm must lie below limiter_rpm"},
        {"channel_3_volts = 7", "'channel_3_volts' must lie within 0 .. 5"},
        {"channel_4_volts = rising:1:2", "needs rising:<from volts>:<to volts>:<seconds>"},
        {"channel_4_volts = risen:1:2:3", "needs a number, not 'risen:1:2:3'"},
        {"channel_4_volts = risingly:1:2:3", "needs rising:<from volts>:<to volts>:<seconds>"},
        {"channel_4_volts = rising:1:6:10", "'channel_4_volts to' must lie within 0 .. 5"},
        {"channel_4_volts = rising:1:2:0", "'channel_4_volts seconds' must lie within"},
        {"scenario =", "needs a name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string message = SetupError([&] { sim::ParseBenchConfig(c.text, "test"); });
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
    // An unreadable file raises the same error type as a bad line, and the message carries the
    // full path.
    std::string missing = SetupError([] { sim::LoadBenchConfig("/nonexistent/bench.cfg"); });
    EXPECT_NE(missing.find("Cannot read the bench settings file /nonexistent/bench.cfg"), std::string::npos);
}

TEST(OperatorScriptTest, EveryCommandIsRead) {
    using Kind = sim::Instruction::Kind;
    // One command per line without blank lines, so the instruction at index i comes from line i +
    // 1. Inserting a line shifts the indices of all checks below it.
    sim::OperatorScript script = sim::ParseOperatorScript(
        "throttle 100 over 0.3\n"
        "THROTTLE 20\n"
        "cruise 35   # hold it\n"
        "clutch out\n"
        "ignition off\n"
        "roller 80\n"
        "roller stop\n"
        "roller free\n"
        "press remote\n"
        "press up for 0.5\n"
        "wait 1.5\n"
        "wait speed >= 190\n"
        "wait brake == 0 timeout 600\n"
        "wait start\n"
        "repeat 4\n"
        "  wait rpm < 3000\n"
        "end\n"
        "glitch ignition\n"
        "glitch roller 7\n"
        "stop\n",
        "test");
    const auto& in = script.instructions;
    // Stops here on a wrong count, as the checks below index up to 19.
    ASSERT_EQ(in.size(), 20u);
    EXPECT_EQ(in[0].kind, Kind::Throttle);
    EXPECT_EQ(in[0].value, 100.0);
    EXPECT_EQ(in[0].ramp, 0.3);
    // Without "over" the ramp is 0.
    EXPECT_EQ(in[1].ramp, 0.0);
    EXPECT_EQ(in[2].kind, Kind::Cruise);
    // The kept text has lost its comment and the blanks before it; error messages quote the
    // command.
    EXPECT_EQ(in[2].text, "cruise 35");
    EXPECT_FALSE(in[3].on);
    EXPECT_FALSE(in[4].on);
    EXPECT_EQ(in[5].value, 80.0);
    // The meaning of this flag depends on the kind of instruction: "clutch out" and "ignition off"
    // clear it, while for the roller it is set by "free" and clear when a speed is given.
    EXPECT_FALSE(in[5].on);
    EXPECT_EQ(in[6].value, 0.0);
    EXPECT_TRUE(in[7].on);
    EXPECT_EQ(in[8].button, sim::Button::Remote);
    EXPECT_EQ(in[8].value, 0.0) << "a tap";
    EXPECT_EQ(in[9].button, sim::Button::Up);
    EXPECT_EQ(in[9].value, 0.5);
    EXPECT_EQ(in[10].kind, Kind::Wait);
    EXPECT_EQ(in[11].quantity, sim::Quantity::Speed);
    EXPECT_EQ(in[11].comparison, sim::Comparison::AtLeast);
    EXPECT_EQ(in[12].comparison, sim::Comparison::Equal);
    EXPECT_EQ(in[12].timeoutS, 600.0);
    EXPECT_EQ(in[13].kind, Kind::WaitStart);
    EXPECT_EQ(in[14].count, 4);
    // A repeat and its end hold each other's index in the instruction list, not a line number: the
    // repeat at 14 points to the end at 16 and back.
    EXPECT_EQ(in[14].partner, 16);
    EXPECT_EQ(in[16].partner, 14);
    EXPECT_EQ(in[15].comparison, sim::Comparison::Below);
    EXPECT_EQ(in[17].kind, Kind::Glitch);
    EXPECT_EQ(in[17].input, sim::PulseInput::Ignition);
    // A glitch without a number gets 40 counts; with 20 us for 40 counts, one count is half a
    // microsecond.
    EXPECT_EQ(in[17].value, 40.0) << "20 us";
    EXPECT_EQ(in[18].input, sim::PulseInput::Roller);
    EXPECT_EQ(in[18].value, 7.0);
    EXPECT_EQ(in[19].kind, Kind::Stop);
    EXPECT_EQ(in[19].line, 20);
}

TEST(OperatorScriptTest, ABadCommandIsNamedWithItsLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Leftover words are errors too, so "throttle 50 in 2" is not quietly read as "throttle 50".
    // An unclosed repeat is reported at the line that opened it, not at the end of the script. A
    // repeat forever holding nothing but a throttle command is refused, as it contains neither a
    // press nor a wait.
    const Case cases[] = {
        {"throttle 20\nthrotle 30", "test line 2 ('throtle 30'): unknown command 'throtle'"},
        {"throttle 120", "the throttle percentage must lie within 0 .. 100"},
        {"throttle 50 in 2", "unexpected words"},
        {"press brake", "press needs remote, up or down"},
        {"glitch brake", "glitch needs ignition or roller"},
        {"wait speed >= preset", "only rpm compares with preset"},
        {"wait throttle open", "wait throttle needs measured"},
        {"wait throttle measured now", "unexpected words"},
        {"cruise presets", "the cruising speed must be a number, not 'presets'"},
        {"glitch roller 0", "the glitch's counts must lie within 1 .. 1e+06"},
        {"glitch roller 2.5", "the glitch's counts must be whole"},
        {"wait speed => 100", "a wait compares with"},
        {"wait speed >= fast", "the value must be a number"},
        {"wait", "missing the waiting time"},
        {"clutch half", "clutch needs in or out"},
        {"repeat 2.5\nwait 1\nend", "whole number"},
        {"repeat 3\nwait 1", "line 1: repeat without end"},
        {"wait 1\nend", "end without repeat"},
        {"repeat forever\nthrottle 10\nend", "a repeat forever needs a press or a wait inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string message = SetupError([&] { sim::ParseOperatorScript(c.text, "test"); });
        // Searches for a fragment, so the wording around it may change without breaking the case.
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

TEST(OperatorScriptTest, EveryShippedScenarioReads) {
    for (const std::string& name : sim::BuiltinScenarioNames()) {
        SCOPED_TRACE(name);
        // The path given does not exist, so a scenario can load here only from the built-in files.
        sim::OperatorScript script = sim::LoadScenario(name, "/nonexistent");
        // A script without commands could parse without an error, so emptiness is checked
        // separately.
        EXPECT_FALSE(script.instructions.empty());
    }
}

}  // namespace
}  // namespace benchtest
