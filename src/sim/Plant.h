#pragma once
// The physics behind the bench's ports: an engine with its power curve, driving the
// roller through a fixed gearing (or idling with the clutch out), the roller's
// equivalent mass and losses, and the eddy brake. Integrated in fixed steps; the
// roller and ignition pulses are phases that advance with the speed and the rpm.
#include <cmath>
#include <optional>

#include "sim/BenchConfig.h"

namespace sim {

// Where a phase that advances by whole turns stands within its turn (0 up to 1).
inline double PhaseFraction(double phase) { return phase - std::floor(phase); }

// What the operator and the program set.
struct PlantControls {
    double throttle = 0.0;                 // 0..1, as the engine sees it
    bool clutchIn = true;
    bool ignitionSignal = true;            // the pick-up delivers pulses
    std::optional<double> heldSpeedKmh;    // the roller is driven at this speed
    unsigned brakeOutput = 0;              // 12-bit converter value
};

class Plant {
public:
    explicit Plant(const BenchConfig& config);

    // Advances by dt seconds with the given controls.
    void Step(double dt, const PlantControls& controls);

    double SpeedKmh() const { return speedKmh_; }
    double EngineRpm() const { return engineRpm_; }
    double BrakeForceN() const { return brakeForceN_; }
    double DriveForceN() const { return driveForceN_; }

    // Pulse phases in cycles (fraction in 0..1) and their rates in cycles per second,
    // valid from the last step until the next.
    double RollerPhase() const { return rollerPhase_; }
    double RollerRate() const { return rollerRate_; }
    double IgnitionPhase() const { return ignitionPhase_; }
    double IgnitionRate() const { return ignitionRate_; }
    // Seconds since the last ignition impulse began, at the last step; the impulse
    // (input reads 0) lasts IgnitionPulseS from its start.
    double IgnitionAgeS() const { return ignitionAgeS_; }
    double IgnitionPulseS() const { return ignitionPulseS_; }

    // The engine's power at the wheel for an rpm and throttle (0..1), in W: the true
    // power curve that an evaluated test should come back to.
    double WheelPowerW(double rpm, double throttle) const;
    // Net engine power, negative for engine braking, in W.
    double EnginePowerW(double rpm, double throttle) const;
    // Brake force the eddy brake settles at for an output and speed, in N.
    double BrakeForceTargetN(unsigned brakeOutput, double speedKmh) const;

    void SetSpeedKmh(double speedKmh);
    // The roller standing, the engine idling and the brake force gone, as at the start
    // of a session; the pulse rates follow at the next step.
    void ComeToRest();

private:
    void UpdateRates(const PlantControls& controls);
    void CoupleEngine(const PlantControls& controls);

    const BenchConfig& config_;
    double massKg_;
    double speedKmh_ = 0.0;
    double engineRpm_;
    double brakeForceN_ = 0.0;
    double driveForceN_ = 0.0;
    double rollerPhase_ = 0.0;
    double rollerRate_ = 0.0;
    double ignitionPhase_ = 0.0;
    double ignitionRate_ = 0.0;
    double ignitionAgeS_ = 1e9;
    double ignitionPulseS_ = 0.0;
};

}  // namespace sim
