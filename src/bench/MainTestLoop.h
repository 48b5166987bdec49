#pragma once
// The main test's acquisition after its set-up: the pre-test phase the test kind
// asks for (pre-recorded rpm, preset rpm, analog channel check, rev-counter check),
// then four runs into slot 0, two samples per pass, each started and ended by the
// operator's remote button, or ended by the speed falling below 55 after passing 65,
// or when its 1600 samples are full. Between runs the brake holds the vehicle with
// Hold'n Go when it is on.
//
// The loop reads the bench through the card access (bench/CardPorts.h) and keeps the
// slot buffers and test-control globals the rest of the program reads. It draws
// through a MainTestView: the live screen in the program, nothing (or a recorder)
// in tests. The settings come in a record that the program's run_test_loop fills
// from the main window (bench/RunTestLoop.h).
#include <cstdint>

#include "platform/runtime/AnsiString.h"

namespace bench {

struct MainTestSettings {
    int mode = 0;                  // main_test_mode: 0 test, 1 pre-record rpm, 2 preset rpm, 3 analog check
    bool revCounterCheck = false;  // rev_counter_check = 1
    int rpmPickup = 0;             // rpm_pickup_on at the start: 0 none, 1 ignition pick-up
    std::int32_t rpmScale = 0;     // rpm needle = rpmScale / ignition period
    std::int32_t rpmScale50 = 0;   // rpm = rpmScale50 / ignition period
    bool brakeEnabled = false;
    std::uint16_t brakeDecelOutput = 0;  // between runs
    std::uint16_t brakeRunOutput = 0;    // during a run
    bool holdnGo = false;                // only with the brake enabled
    double holdnGoRpm = 0.0;
    std::int32_t redlineRpm = 16000;
    double speedNumerator = 0.0;      // km/h = this / period count
    double displayedNumerator = 0.0;  // the same in the displayed unit
    bool channels[10] = {};           // analog channels 1..10 read each pass
    bool throttleRecording = false;
    double presetRpm = 0.0;  // the preset-rpm phase's rpm
    std::int32_t zoviTypeCode = 0;

    bool AnyChannel() const;
};

// The texts of the prompt line.
enum class Prompt {
    StartSequence,  // "Press remote to start test sequence"
    NextTest,       // "Press button for next test"
    TestRunning,    // "Test running"
    PreRecord,      // "Press remote to pre-record RPM"
    AnalogCheck,    // "Press remote to end A/D check"
    PresetRpm,      // "Press remote when preset RPM is reached"
    RevCheck,       // "Press remote to end RPM test"
};

enum class NeedlePen { Erase, Yellow, Red };

// What the loop shows. Every operation has a default that shows nothing.
class MainTestView {
public:
    virtual ~MainTestView() = default;
    virtual void ShowPrompt(Prompt) {}
    virtual void ShowRunNumber(int run) {}  // run 0..3, shown as 1..4
    virtual void DrawSpeedNeedle(int index, NeedlePen) {}
    virtual void DrawRpmNeedle(int index, NeedlePen) {}
    virtual void DrawLambdaLabels() {}
    virtual void DrawChannelBar(std::uint16_t raw, int channel) {}
    // Shows the throttle position and returns it in percent.
    virtual int DrawThrottleBox() { return 0; }
    // The screen keeps what is drawn from HoldScreen until ReleaseScreen: a needle is
    // erased and drawn again in between, and no frame shows it missing.
    virtual void HoldScreen() {}
    virtual void ReleaseScreen() {}
    // The rpm at 100 km/h of each run changed (slot_header_values[0][0..3]).
    virtual void ShowRunRatios() {}
    // The preset rpm was no number of at least 1.
    virtual void ShowPresetError() {}
    // A run is about to be recorded (after its prompt is shown).
    virtual void RunStarting(int run) {}
};

enum class MainTestOutcome {
    Cancelled,      // "Start new test" answered Cancel: nothing touched
    Recorded,       // four runs recorded
    CheckEnded,     // an analog channel check or rev-counter check ended by the remote
    PresetError,    // the preset rpm was no number: no run recorded
};

// Clears slot 0 of the main-test buffers for a new test: period counts, rpm, throttle
// and the ten analog channels, every sample of every run (nothing is left unsaved).
void ClearMainTestSlot();

// The phases and the four runs (the buffers cleared beforehand); four recorded runs
// are unsaved (main_runs_unsaved). Raises what the bench raises (EBenchStalled, ...);
// the caller makes the bench safe.
MainTestOutcome RunMainTestSequence(const MainTestSettings& settings, MainTestView& view);

// The loop's busy pause between runs (3000 x delay_100us, about 300 ms).
void PauseBetweenRuns();

}  // namespace bench
