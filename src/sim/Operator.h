#pragma once
// The operator at the simulated bench, acting out a script. Time-driven work (waits,
// throttle ramps, holding a speed) runs at every physics step; the buttons follow the
// program's port accesses, so that a tap is neither missed nor taken twice:
//
// - A press starts right after the program has finished a pass's second period
//   reading (the reading of counter pair B), when a loop that polls the buttons is
//   running; if no such reading comes within press_align_limit_s, it starts anyway.
// - A tap of the remote button is held until the program has read the status port
//   and then reacted: it re-armed the counters to start a new phase, or paused or
//   slept for at least reaction_pause_ms. Without a reaction it is let go
//   press_release_limit_s after the program first read it.
// - A tap of the up/down switch is held for the program's next two status reads (the
//   switch check and the check that follows it), then let go.
// - "press ... for <s>" holds for that time from the start of the press.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/BenchConfig.h"
#include "sim/OperatorScript.h"
#include "sim/Plant.h"

namespace sim {

class Operator {
public:
    Operator(OperatorScript script, const BenchConfig& config);

    // Time-driven work at each physics step: throttle, waits, press fallbacks.
    void Tick(std::int64_t now, double dt, const Plant& plant, unsigned brakeOutput);

    // The program's port accesses that matter to the operator.
    void OnStatusRead(std::int64_t now);
    void OnPassReadingDone(std::int64_t now);
    void OnReaction(std::int64_t now);
    void OnTestStart(std::int64_t now);
    // The program has measured the throttle sensor: read it, paused, and read it again.
    void OnThrottleMeasured(std::int64_t now);

    // Starts the script again from its first line (the controls stay as they are).
    void Restart(std::int64_t now);
    // Takes another script and starts it from its first line (the controls stay).
    void Replace(OperatorScript script, std::int64_t now);
    // The hands back where a session starts them: throttle closed, nothing held or
    // cruised, the clutch in, the ignition as the bench's settings have it.
    void ReturnToStart(std::int64_t now);
    // The preset rpm of the test ("cruise preset", "wait rpm >= preset").
    void SetPresetRpm(double rpm) { presetRpm_ = rpm; }
    // Moves every deadline by a stretch of time during which the bench was paused.
    void ShiftTime(std::int64_t gap);

    bool RemotePressed() const { return pressed_[0]; }
    bool UpPressed() const { return pressed_[1]; }
    bool DownPressed() const { return pressed_[2]; }
    double Throttle() const { return throttle_; }
    bool ClutchIn() const { return clutchIn_; }
    bool IgnitionSignal() const { return ignition_; }
    const std::optional<double>& HeldSpeed() const { return heldSpeed_; }
    // The counts of a glitch the script put on an input, once: the next period read of
    // that input takes them.
    std::optional<std::uint32_t> TakeGlitch(PulseInput input);

    // Nothing left to do but wait for the next test (or for the program to measure
    // the throttle).
    bool Idle() const;
    // In a timed "wait <seconds>": the operator leaves the bench as it is on purpose
    // (a vehicle standing on the roller, say), so a program that waits meanwhile is
    // waiting for the operator, not for a bench that stopped answering.
    bool Pausing() const;
    bool Finished() const { return finished_; }
    // "line 12 ('wait speed >= 190')", or "the end of the script".
    std::string Where() const;

private:
    enum class PressPhase { None, Aligning, Held };

    void Run(std::int64_t now);
    void Begin(const Instruction& instruction, std::int64_t now);
    void Complete(std::int64_t now);
    void Release(std::int64_t now);
    bool Reached(const Instruction& wait, const Plant& plant, unsigned brakeOutput) const;
    void HoldPress(std::int64_t now);
    void DriveThrottle(double dt, double speedKmh);
    const Instruction* Current() const;
    [[noreturn]] void ThrowWaitTimeout(const Instruction& wait, const Plant& plant,
                                       unsigned brakeOutput, std::int64_t now);

    OperatorScript script_;
    const BenchConfig& config_;
    std::size_t pc_ = 0;
    std::vector<int> remaining_;
    bool finished_ = false;
    bool blocked_ = false;
    std::int64_t blockedSince_ = 0;
    std::int64_t deadline_ = 0;
    bool pendingTestStart_ = false;

    PressPhase pressPhase_ = PressPhase::None;
    std::int64_t pressedAt_ = 0;
    bool seen_ = false;
    std::int64_t seenAt_ = 0;
    int readsWhileHeld_ = 0;
    bool pressed_[3] = {false, false, false};

    double throttle_ = 0.0;
    double throttleTarget_ = 0.0;
    double throttleRate_ = 0.0;  // per second; 0: at once
    bool cruising_ = false;
    double cruiseKmh_ = 0.0;
    double cruiseIntegral_ = 0.0;
    double cruiseReference_ = 0.0;
    double speedKmh_ = 0.0;
    bool clutchIn_ = true;
    bool ignition_ = true;
    std::optional<double> heldSpeed_;
    std::optional<std::uint32_t> glitch_[2];
    double presetRpm_ = kDefaultPresetRpm;
    static constexpr double kDefaultPresetRpm = 5000.0;  // the program's default
};

}  // namespace sim
