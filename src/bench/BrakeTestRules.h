#pragma once
// The decisions of the brake-controlled test loops, free of hardware and screen: the
// brake output of a percentage, a road load and a brake level; the brake output after
// a switch step; the tolerance band; the automatic step; the power of a pass; the
// needle indices of the live screen; and the prompts with their places and colours.
#include <cstdint>
#include <string>

namespace bench {

// The brake output of a percentage: 41 x its whole part, held within 0..4095.
std::uint16_t BrakeOutputOfPct(double percent);
// The road load rolling + air x v x v as a brake output, held within 0..4095.
std::uint16_t RoadLoadOutput(double rolling, double air, double speed);
// The constant brake force's output of a level in percent: 41 x its whole part; a
// negative level brakes nothing, a level above 100 fully.
std::uint16_t ConstantBrakeOutput(double level);
// The constant brake force's brake-output needle: 3 x the level's whole part, held
// within 0..300.
int ConstantBrakeNeedle(double level);
// The brake-output needle: 3 x (output / 41), held within 0..300.
int BrakeOutputNeedle(std::uint16_t output);
// The output after a switch step, held within the converter's range: a step up
// releases `percent` (41 x its whole part), a step down adds it.
std::uint16_t OutputAfterRelease(std::uint16_t output, double percent);
std::uint16_t OutputAfterAdd(std::uint16_t output, double percent);
// A speed inside the band around the set point (strict on both sides).
bool InBand(double setPoint, double tolerance, double speed);
// A needle index held within the 360 entries of the needle tables.
int GaugeIndex(double value);
// The power of a pass: force average x hp factor x speed / 366.752, x 0.7457 in kW.
double PassPower(double forceAverage, double hpCalFactor, double speed, bool inKw);
// The value shown beside "Locked at:" for a set point in km/h: the rpm in rpm mode,
// else the speed in the unit shown (speedUnitFactor: shown speed per km/h).
double LockedValue(double setPoint, bool rpmMode, double rpmPerSpeed, double speedUnitFactor = 1.0);

// Why the step test cannot run with this rpm choice and kind of steps, or "" when it
// can. Rpm steps need the engine's rpm per km/h, which only an rpm choice (an
// ignition pick-up or "Preset Rpm Test") finds: without one the loop would take
// 4000 .. 8000 for km/h. With an rpm choice the loop turns every step from rpm into
// km/h, so speed steps would become a few km/h. `speedUnit`: "km/h" or "mph".
std::string StepTestChoiceMismatch(bool rpmMode, bool rpmSteps, double first, double last, const char* speedUnit);

// The automatic step of the step test: the next set point, and whether it ends the
// run (beyond the last step + 1.0).
struct AutoStep {
    double setPoint;
    bool ends;
};
AutoStep NextAutoStep(double setPoint, double increment, double endValue);

// The force ring of the recording passes: the last 20 forces and their mean.
class ForceRing {
public:
    void Clear();
    void Add(double force);
    double Average() const;

private:
    double values_[20] = {};
    int next_ = 0;
};

enum class BrakePrompt {
    PreRecord,        // "Press button to pre-record RPM"
    PresetRpm,        // "Press button when preset RPM is reached"
    StartStep,        // "Press Remote to start Test" (step test)
    EndAuto,          // "Press Remote to end Test"
    StepUpRpm,        // "Press Switch up to stepup Rpm, Remote to end Test"
    StepUpSpeed,      // "Press Switch up to stepup Speed, Remote to end Test"
    ActivateHoldnGo,  // "Press Remote to activate Hold'n Go"
    StartRun,         // "Press Remote to start Test Run"
    EndRun,           // "Press Remote to end Test" (Hold'n Go)
    LockRpm,          // "Press Remote to lock Rpm"
    LockSpeed,        // "Press Remote to lock Speed"
    UnlockRpm,        // "Press Rem. to unlock Rpm, hold down to end test"
    UnlockSpeed,      // "Press Rem. to unlock Speed, hold down to end test"
    StartSweep,       // "Press Remote to start Test" (road simulation, constant force)
    Running,          // "Test running, press Remote to end Test"
};

// A prompt's text, left edge and colour (0x00BBGGRR).
struct BrakePromptLine {
    const char* text;
    int x;
    unsigned colour;
};
BrakePromptLine BrakePromptLineOf(BrakePrompt prompt);

}  // namespace bench
