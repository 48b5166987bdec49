#pragma once
// The evaluation of one brake-controlled test run for the result graph: each recorded
// point's power is the brake's power from the load cell plus (with inertia
// compensation) the power that accelerated the roller; a step test averages each held
// step into one point. Points are numbered from 2, as the recorded samples are.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace evaluation {

inline constexpr int kBrakePoints = 10000;
// A held step counts when this many flagged samples (ten passes) follow each other; a
// swing through the band on the way to a step gives a few in-band samples while the
// roller accelerates hard, and is no hold. The first and last `kStepMargin` samples
// of a hold (the brake settling) are left out of its mean.
inline constexpr int kMinStepRun = 20;
inline constexpr int kStepMargin = 2;

struct BrakeRun {
    std::span<const double> speed;       // recorded speed per sample (0 ends the run)
    std::span<const double> torque;      // load-cell value per sample
    std::span<const double> thirdValue;  // the step's set point per sample
    std::span<const std::uint16_t> flags;  // 1: sample taken while a step was held
};

struct BrakeSettings {
    bool stepType = false;           // average the held steps
    double torqueCalFactor = 1.0;    // header value 6 (0 counts as 1)
    double hpCalFactor = 1.0;        // "Hp const." (0 counts as 1)
    double speedNumerator = 11'354'400.0;  // km/h x counts
    double counterClockHz = 2'000'000.0;
    double rollerConstant = 0.0;     // K of the run's type code
    bool inertiaCompensation = true;
    bool powerInKw = false;
    double corrFactor = 1.0;
    int headerWord1 = 0;             // below 10: the six-point mean applies
};

struct BrakePointsResult {
    std::vector<double> x, power;  // 10000 entries, points from index 2
    int count = 0;          // 2 + the samples taken; 0 for an empty run
    int outputEnd = 0;      // one past the last output point
    int lastStepPoint = 0;  // last averaged step point
    double maxPower = 0.0;
    std::string maxPowerText = "0.00";
};

// The brake term's constant: brake power in hp per (load value x speed).
inline constexpr double kBrakePowerConstant = 0.0027290341947984608;

BrakePointsResult EvaluateBrakeRun(const BrakeRun& run, const BrakeSettings& settings);

}  // namespace evaluation
