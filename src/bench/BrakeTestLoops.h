#pragma once
// The loops of the brake-controlled tests on the live screen TForm17: the step test
// and Hold'n Go (the step controller holds rpm or speed steps), constant velocity (it
// holds a locked speed), road simulation (the brake sets the road load of each speed)
// and constant brake force. Each loop reads the bench through the card access
// (bench/CardPorts.h), records slot 0 of the brake-test buffers two samples a pass and
// draws through a BrakeTestView: the live screen in the program, nothing in tests.
//
// All speeds are in the displayed unit (the settings' speed numerator is already the
// unit's); the rpm per unit of speed found by the rpm phase is per displayed unit too.
#include <cstdint>

#include "bench/BrakeTestRules.h"

namespace bench {

struct BrakeTestSettings {
    int mode = 0;              // 1 step, 2 constant velocity, 3 road simulation, 4 constant force, 6 Hold'n Go
    bool rpmMode = false;      // the test works on engine rpm ("No RPM registration" not chosen)
    bool preRecordRpm = false;  // rpm mode: pre-record the rpm from the ignition pick-up (else the preset rpm)
    bool rpmSteps = true;       // the step test's steps are rpm ("Rpm Step Test"), else speeds
    double stepStart = 4000, stepEnd = 8000, stepIncrement = 1000;
    int samplesNeeded = 50;
    int releasePct = 30;
    double brakeStartPct = 35;
    double tolerance = 1.0;
    bool autoStep = true;
    double rollingResistance = 20.0;  // "Roll. Resist." x 10
    double airResistance = 25.0 / 600.0;
    double brakeLevel = 25.0;
    double holdnGoRpm = 4000;
    double updownRpmStep = 500, updownSpeedStep = 10;
    double updownRpmReleasePct = 30, updownSpeedReleasePct = 20;
    int holdoffPasses = 5;
    double lockStartPct = 35;
    bool continuous = true;  // constant velocity stores nothing; the sample index wraps
    double speedNumerator = 5.6772 * 2'000'000.0;  // km/h = this / period count
    double speedUnitFactor = 1.0;                   // shown speed per km/h (0.6214: mph)
    std::int32_t rpmScale = 0, rpmScale50 = 0;
    double presetRpm = 1000;
    double hpCalFactor = 1.0, torqueCalFactor = 1.0;
    bool powerInKw = false;
    bool channels[10] = {};

    bool AnyChannel() const;
    // Whether the run keeps its samples: constant velocity in real time stores none.
    bool StoresSamples() const;
};

// Live-screen needles (the end-point tables' order).
enum class BrakeNeedle { Speed, Rpm, Power, Force, Output };

class BrakeTestView {
public:
    virtual ~BrakeTestView() = default;
    // Clears the prompt strip and writes the prompt.
    virtual void ShowPrompt(BrakePrompt) {}
    virtual void ClearPrompt() {}
    virtual void DrawNeedle(BrakeNeedle, int index, bool visible) {}
    // "Locked at:" with its value (the box cleared first).
    virtual void ShowLockedValue(double value) {}
    virtual void ShowReadouts(double forceAverage, double power) {}
    virtual void ClearChannelMarker(int channel) {}
    virtual void DrawChannelBar(int channel, std::uint16_t raw) {}
    // The rpm phase found the rpm per unit of speed.
    virtual void ShowRpmRatio(double rpmPerSpeed) {}
    // The preset phase ended without a speed or a preset rpm.
    virtual void ShowRpmDataError() {}
    virtual void HoldScreen() {}
    virtual void ReleaseScreen() {}
    // The run's end: its header is complete (close_run's work).
    virtual void CloseRun() {}
};

enum class BrakeTestOutcome {
    Ended,         // the run ended and was closed
    RpmDataError,  // the rpm phase found no rpm per unit of speed: nothing recorded
    NoLoop,        // the mode names no loop
};

// Clears the run in slot 0 of the brake tests: its speeds, forces, set points, sample
// flags and ten analog channels (a shorter run keeps nothing of a longer one before);
// nothing is left unsaved.
void ClearBrakeRunArrays();
// The same samples alone, as a new lock of constant velocity starts its run.
void ClearBrakeSamples();

// Runs the loop of settings.mode from the rpm phase to the end of the run (the brake
// output 0 at the end). Raises what the bench raises; the caller makes it safe.
BrakeTestOutcome RunBrakeTestLoop(const BrakeTestSettings& settings, BrakeTestView& view);

}  // namespace bench

// Engine rpm per unit of road speed of the last successful rpm phase (0 until one).
extern double rpm_per_speed;
