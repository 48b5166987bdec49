/*
 * Simulates the roller, the engine and the brake in time steps, together with the phases of the
 * roller and ignition pulses. Step first advances the pulses at the rates left by the previous
 * step, then works out the forces and the new speed, and last sets the rates for the next step.
 * Speed is kept in km/h and divided by 3.6 where the physics needs m/s.
 */
#include "sim/Plant.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr double kWattsPerHp = 745.7;
constexpr double kMinimumDriveSpeedMs = 1.0;
constexpr double kFreeRevLagS = 0.25;
constexpr double kFreeRevShareOfLimiter = 0.8;
constexpr double kMaxPulseShare = 0.1;

// Needs a curve that is not empty and rises in rpm. Below the first point the power falls in a
// line to zero, above the last it stays level. With 10 hp at 2000 rpm and 30 hp at 4000, 3000 rpm
// gives 20 hp and 1000 rpm gives 5.
double Interpolate(const std::vector<PowerPoint>& curve, double rpm) {
    if (rpm <= curve.front().rpm) return curve.front().hp * rpm / std::max(curve.front().rpm, 1.0);
    for (std::size_t i = 1; i < curve.size(); ++i) {
        if (rpm <= curve[i].rpm) {
            const PowerPoint& a = curve[i - 1];
            const PowerPoint& b = curve[i];
            return a.hp + (b.hp - a.hp) * (rpm - a.rpm) / (b.rpm - a.rpm);
        }
    }
    return curve.back().hp;
}

}  // namespace

Plant::Plant(const BenchConfig& config)
    : config_(config), massKg_(config.RollerMassKg()), engineRpm_(config.idleRpm) {}

double Plant::WheelPowerW(double rpm, double throttle) const {
    if (rpm >= config_.limiterRpm) return 0.0;
    return std::clamp(throttle, 0.0, 1.0) * Interpolate(config_.powerCurve, rpm) * kWattsPerHp;
}

// Negative on a closed throttle: the engine then brakes the roller, with drag growing in
// proportion to rpm.
double Plant::EnginePowerW(double rpm, double throttle) const {
    double open = std::clamp(throttle, 0.0, 1.0);
    double drag = config_.engineDragHp * kWattsPerHp * rpm / config_.limiterRpm;
    return WheelPowerW(rpm, open) - (1.0 - open) * drag;
}

// Half the output gives a quarter of the force, and a speed equal to brakeV0Kmh halves it again,
// to an eighth of brakeMaxN.
double Plant::BrakeForceTargetN(unsigned brakeOutput, double speedKmh) const {
    double share = std::min(brakeOutput, 4095u) / 4095.0;
    double speed = std::max(speedKmh, 0.0);
    return config_.brakeMaxN * share * share * speed / (speed + config_.brakeV0Kmh);
}

void Plant::SetSpeedKmh(double speedKmh) { speedKmh_ = std::max(speedKmh, 0.0); }

void Plant::ComeToRest() {
    speedKmh_ = 0.0;
    engineRpm_ = config_.idleRpm;
    brakeForceN_ = 0.0;
    driveForceN_ = 0.0;
}

void Plant::Step(double dt, const PlantControls& controls) {
    // The pulses advance at the rates that held since the last step; an ignition
    // impulse begins where the ignition phase passes a whole cycle.
    rollerPhase_ = PhaseFraction(rollerPhase_ + rollerRate_ * dt);
    double ignition = ignitionPhase_ + ignitionRate_ * dt;
    // The age is what remains of the step after the crossing: from phase 0.9 at 100 impulses a
    // second, a 2 ms step crosses after 1 ms, leaving an age of 1 ms.
    if (ignition >= 1.0)
        ignitionAgeS_ = dt - (1.0 - ignitionPhase_) / ignitionRate_;
    else
        ignitionAgeS_ += dt;
    ignitionPhase_ = PhaseFraction(ignition);

    double speedMs = speedKmh_ / 3.6;
    if (controls.clutchIn) {
        CoupleEngine(controls);
        // Force is power over speed; the minimum speed keeps it finite at standstill. The traction
        // limit caps only the driving side, not engine drag.
        driveForceN_ = std::min(config_.tractionLimitN,
                                EnginePowerW(engineRpm_, controls.throttle) /
                                    std::max(speedMs, kMinimumDriveSpeedMs));
    } else {
        double target = config_.idleRpm + std::clamp(controls.throttle, 0.0, 1.0) *
                                              (kFreeRevShareOfLimiter * config_.limiterRpm -
                                               config_.idleRpm);
        // The share is capped at 1 so that a long step lands on the target instead of overshooting
        // it.
        engineRpm_ += (target - engineRpm_) * std::min(1.0, dt / kFreeRevLagS);
        driveForceN_ = 0.0;
    }

    double brakeTarget = BrakeForceTargetN(controls.brakeOutput, speedKmh_);
    double lagS = config_.brakeLagMs / 1000.0;
    brakeForceN_ += (brakeTarget - brakeForceN_) * (lagS > 0 ? std::min(1.0, dt / lagS) : 1.0);

    if (controls.heldSpeedKmh) {
        speedKmh_ = std::max(*controls.heldSpeedKmh, 0.0);
    } else {
        double losses = config_.rollerLossN + config_.rollerAirLossN * speedKmh_ * speedKmh_;
        double netForce = driveForceN_ - brakeForceN_ - losses;
        // Losses and brake can slow the roller to rest but not turn it backwards.
        if (speedKmh_ > 0 || netForce > 0)
            speedKmh_ = std::max(0.0, speedKmh_ + netForce / massKg_ * dt * 3.6);
    }
    // Coupled again because the speed has changed since, and the ignition rate below must match
    // it.
    if (controls.clutchIn) CoupleEngine(controls);
    UpdateRates(controls);
}

void Plant::CoupleEngine(const PlantControls&) {
    engineRpm_ = std::max(config_.idleRpm, speedKmh_ * config_.rpmPerKmh);
}

void Plant::UpdateRates(const PlantControls& controls) {
    rollerRate_ = speedKmh_ / config_.RollerSpeedConst();
    bool pulsing = controls.ignitionSignal && engineRpm_ > 0;
    // Rpm times 6 is degrees a second: 6000 rpm at 360 degrees per impulse gives 100 impulses a
    // second.
    ignitionRate_ = pulsing ? engineRpm_ * 6.0 / config_.ignitionDegrees : 0.0;
    ignitionPulseS_ = pulsing ? std::min(config_.ignitionPulseUs * 1e-6, kMaxPulseShare / ignitionRate_)
                              : 0.0;
}

}  // namespace sim
