#pragma once
// A small stand-in for the program's bench code, for testing the simulated bench at
// port level: the program's own card access (bench/CardPorts.h: counters, converter,
// brake output) over either emulated driver, its brake step controller, the
// program's own main-test loop with its pre-test phases (bench/MainTestLoop.h, run
// without a screen), and the polling skeletons of the brake-controlled tests, without
// drawing, which poll, re-arm, select and convert as the program's loops do. The card access keeps its state in the
// program's globals: one ProgramPorts at a time.
#include <cstdint>
#include <vector>

#include "platform/kernel/WinTypes.h"
#include "sim/BenchConfig.h"

namespace benchtest {

enum class AccessPath { VirtualDevice, DriverToolkit };

class ProgramPorts {
public:
    explicit ProgramPorts(AccessPath path, std::uint16_t zoviBase = 0x1B0,
                          std::uint16_t converterBase = 0x280);
    ~ProgramPorts();
    ProgramPorts(const ProgramPorts&) = delete;
    ProgramPorts& operator=(const ProgramPorts&) = delete;

    std::uint8_t Read(std::uint16_t port);
    void Write(std::uint16_t port, std::uint8_t value);

    // The delay calibration of start-up: an 80,000,000-loop count timed by the clock.
    void CalibrateDelays();

    void InitCounterChips();
    std::uint32_t ReadCounter32();
    std::uint32_t ReadCounter32B();
    void ReadIgnitionPeriod();
    void RearmCounters();
    unsigned AdcRead(unsigned input);
    void DacWrite(unsigned value);
    void WritePortPlus1(std::uint8_t value);
    void BusyWait(std::uint64_t loops);
    // A busy wait of the given time at the default bench's loop speed.
    void BusyWaitSeconds(double seconds);

    bool RemotePressed() { return (Status() & 0x01) == 0; }
    // The end of a pass of a test loop: the screen may follow (between samples, never
    // inside a counter read), then the remote button is read.
    bool PassEnd();
    bool UpPressed() { return (Status() & 0x20) == 0; }
    bool DownPressed() { return (Status() & 0x10) == 0; }
    std::uint8_t Status() { return Read(zovi_); }

    static std::uint32_t Compose(std::uint8_t highLow, std::uint8_t highHigh, std::uint8_t lowLow,
                                 std::uint8_t lowHigh);

    std::uint32_t ignitionPeriod = 1;
    int rpmPickup = 0;
    std::uint64_t delay17us = sim::BenchConfig{}.LoopsFor(17e-6);
    std::uint64_t delay100us = sim::BenchConfig{}.LoopsFor(100e-6);
    std::uint16_t zovi_;
    std::uint16_t converter_;

private:
    // The members above into the program's globals, and the ignition period back.
    void ToProgram();
    void FromProgram();

    AccessPath path_;
};

// The brake step controller with the default presets. AfterA and AfterB take a new
// speed reading of counter pair A or B and make one controller step with it.
class BrakeController {
public:
    unsigned AfterA(double setPoint, double speed, unsigned output, ProgramPorts& ports);
    unsigned AfterB(double setPoint, double speed, unsigned output, ProgramPorts& ports);
    unsigned Step(double setPoint, double actual, unsigned output, bool newestIsB, ProgramPorts& ports);
    double readingA = 0.0;
    double readingB = 0.0;
    int brakeStep = 0;
};

constexpr double kSpeedNumerator = 5.6772 * 2'000'000.0;

struct MainTestOptions {
    int mode = 0;              // 0 test, 1 pre-record rpm, 2 preset rpm, 3 analog check
    bool revCounterCheck = false;
    int rpmPickup = 0;         // 0 none, 1 ignition
    std::uint32_t rpmScale = 2'400'000;     // 360 degrees
    std::uint32_t rpmScale50 = 120'000'000;
    bool brake = false;        // "Enable Eddy-brake": 80 % between runs, 0 % during
    bool holdNGo = false;
    double presetRpm = 5000.0;
    bool analogChannels = false;  // channels 1 and 10 read each pass
};

struct MainTestResult {
    std::vector<std::uint32_t> speedCounts[4];
    std::vector<std::uint32_t> rpm[4];
    std::vector<unsigned> throttleRaw[4];
    double maxSpeed[4] = {0, 0, 0, 0};
    double endSpeed[4] = {0, 0, 0, 0};
    double ratio = 0.0;           // pre-record or preset rpm per km/h
    bool dataError = false;
    int checkPasses = 0;          // passes of a check phase
    double holdSpeedAtStart[4] = {0, 0, 0, 0};
};

MainTestResult RunMainTest(ProgramPorts& ports, const MainTestOptions& options);

struct BrakeTestOptions {
    int mode = 1;                // 1 step, 2 constant velocity, 3 road simulation, 4 constant force, 6 Hold'n Go
    bool rpmMode = true;         // "No RPM registration" not checked
    bool prerecord = true;       // rpm pick-up (else the preset phase)
    double presetRpm = 5000.0;
    std::uint32_t rpmScale = 2'400'000;
    std::uint32_t rpmScale50 = 120'000'000;
    double stepStart = 4000, stepEnd = 8000, stepIncrement = 1000;
    int samplesNeeded = 50;
    int releasePct = 30;
    double brakeStartPct = 35;
    double tolerance = 1.0;
    bool autoStep = true;
    double holdNGoRpm = 4000;
    double lockStartPct = 35;
    double upDownSpeedStep = 10;
    double upDownSpeedReleasePct = 20;
    int holdOffPasses = 5;
    bool continuous = true;
    double rollingResistance = 20.0;   // edit 2.0 x 10
    double airResistance = 25.0 / 600.0;
    double brakeLevelPct = 25.0;
};

struct StepRecord {
    double setPoint;
    int samples;
    int inBandRun;   // longest run of in-band samples
};

struct BrakeTestResult {
    double rpmPerSpeed = 0.0;
    std::vector<StepRecord> steps;
    std::vector<double> lockedSetPoints;   // constant velocity: every set point in force
    std::vector<double> holdSpeeds;        // Hold'n Go: the speeds while the brake holds
    int locks = 0;
    int samples = 0;
    double maxSpeed = 0.0;
    std::vector<double> speeds;            // every speed reading of the run
    std::vector<unsigned> outputs;         // the brake output after each pass
    bool ended = false;
    bool dataError = false;
};

BrakeTestResult RunBrakeTest(ProgramPorts& ports, const BrakeTestOptions& options);

}  // namespace benchtest
