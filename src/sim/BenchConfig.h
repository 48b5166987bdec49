#pragma once
// The simulated bench's vehicle, roller, brake, sensors and timing, read from a
// small text file of "key = value" lines (see docs/simulated-bench.md). Every key is
// optional; the defaults make a 75 hp engine on a standard roller of the first
// series, with the card at the program's default addresses.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct PowerPoint {
    double rpm;
    double hp;
};

// A channel whose voltage rises in a straight line from `fromV` at the start of each
// test to `toV` after `seconds` of bench time, then stays there (a temperature).
struct ChannelRise {
    double fromV = 0.0;
    double toV = 0.0;
    double seconds = 0.0;  // 0: the channel does not rise
    bool operator==(const ChannelRise&) const = default;
};

struct BenchConfig {
    // Card addresses the bench answers at.
    std::uint16_t zoviBase = 0x1B0;
    std::uint16_t converterBase = 0x280;

    // Time: virtual time per port access and per clock read, physics step, and the
    // speed of the program's counted busy loop.
    double ioStepUs = 2.0;
    double clockReadStepUs = 1.0;
    double physicsStepUs = 250.0;
    double loopsPerSecond = 3e9;
    // The count of the program's busy loops that takes the given time on this bench.
    std::uint64_t LoopsFor(double seconds) const {
        return static_cast<std::uint64_t>(std::llround(seconds * loopsPerSecond));
    }

    // Roller. Mass and speed constant follow the zovi type code unless given.
    int zoviTypeCode = 0;
    double rollerMassKg = 0.0;
    double rollerSpeedConst = 0.0;   // km/h x s per pulse period
    double rollerDuty = 0.5;         // share of a period the roller input reads 1
    double rollerLossN = 25.0;       // constant loss
    double rollerAirLossN = 0.0035;  // loss per (km/h)^2

    // Vehicle.
    double rpmPerKmh = 55.0;
    double idleRpm = 1500.0;
    double limiterRpm = 12000.0;
    std::vector<PowerPoint> powerCurve = {{1000, 4},   {3000, 18},  {5000, 38},
                                          {7000, 57},  {9000, 72},  {9500, 75},
                                          {10500, 71}, {11500, 62}, {12000, 55}};
    double engineDragHp = 12.0;      // engine braking at the limiter with a closed throttle
    double tractionLimitN = 2500.0;

    // Ignition pick-up.
    bool ignition = true;
    double ignitionDegrees = 360.0;
    double ignitionPulseUs = 100.0;

    // Eddy brake and its load cell.
    double brakeMaxN = 3000.0;
    double brakeV0Kmh = 10.0;
    double brakeLagMs = 30.0;
    double loadCellCountsPerN = 2.87;

    // Weather station.
    double temperatureC = 20.0;
    double pressureMbar = 1013.0;
    double humidityPct = 50.0;
    bool weatherType2 = true;        // the program's default settings have the type 2 station

    // Analog channels 1..10 (index 1..10): a fixed voltage, or negative for the
    // built-in signal (lambda on 1 and 6, the throttle sensor on 10, 0 V elsewhere).
    std::array<double, 11> channelVolts = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Rising channels ("rising:<from>:<to>:<seconds>"); they take the place of the
    // above. Channel 2 is a temperature from 1 V to 4 V over a minute of testing.
    std::array<ChannelRise, 11> channelRise = {ChannelRise{}, ChannelRise{}, ChannelRise{1.0, 4.0, 60.0}};
    double lambdaClosedV = 0.15;
    double lambdaOpenV = 0.85;
    double throttleClosedV = 0.5;
    double throttleOpenV = 4.5;
    int analogNoise = 0;             // +- counts on every converter input
    std::uint32_t seed = 1;

    // Converter timing: a conversion started before the multiplexer has settled
    // converts the channel selected before; a read before the conversion has ended
    // gives the previous result.
    bool converterSettle = true;
    double muxSettleUs = 10.0;
    double conversionUs = 10.0;

    // Watchdog and operator limits, in seconds of bench time.
    double stallTimeoutS = 10.0;
    double operatorTimeoutS = 60.0;
    double scriptWaitLimitS = 120.0;
    double pressAlignLimitS = 1.0;
    double pressReleaseLimitS = 2.0;
    double reactionPauseMs = 10.0;

    // The operator's speed holding (cruise) gains.
    double cruiseGain = 0.06;        // throttle per km/h
    double cruiseIntegral = 0.04;    // throttle per km/h and second

    // The operator script: "auto" follows the test the program announces (see
    // sim/TestFollowing.h); a name or a path pins that script for the session.
    std::string scenario = "auto";
    // Where the settings came from, for messages: a path or "built-in bench.cfg".
    std::string origin = "built-in settings";

    bool FollowsTests() const;

    // Derived values.
    double RollerMassKg() const;
    double RollerSpeedConst() const;
};

// The roller constant of a zovi type code (power per speed and acceleration), or 0
// for a code that names no roller.
double RollerConstant(int typeCode);

// Reads "key = value" lines; '#' starts a comment. Throws EBenchSetup naming the
// origin and line of an unknown key or a bad value.
BenchConfig ParseBenchConfig(std::string_view text, std::string_view origin);
BenchConfig LoadBenchConfig(const std::string& path);

// The file's text; throws EBenchSetup when it cannot be read.
std::string ReadTextFile(const std::string& path, const char* what);

// A time of the settings, given in seconds, on the bench clock's nanoseconds.
inline std::int64_t Nanoseconds(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1e9)); }

}  // namespace sim
