#pragma once
// The evaluation of one main-test run: the roller period counts of its samples become
// time, speed, acceleration, power, torque and BMEP curves and the four maximum-value
// texts. Power is an inertia measurement: the roller constant of the type code times
// the smoothed acceleration times the speed plus the formula's own offset, corrected
// to standard conditions by the slot's factor.
//
// The core reads nothing but its arguments; evaluate_slot (evaluation/SlotEvaluation.h)
// gathers them from the shared state and the main window and stores the result.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace evaluation {

inline constexpr int kCurveSamples = 1600;

struct EvaluationSettings {
    int zoviTypeCode = 0;        // roller type code the run was recorded with
    double ratio = 0.0;          // the run's engine rpm per speed unit
    double counterClockHz = 2'000'000.0;
    double corrFactor = 1.0;
    bool speedAsMph = false;     // "Show speed as MPH" checked: speed curve in mph
    bool torqueFtLbs = false;    // "Torque in Ft.lbs" checked
    int smoothingItem = 0;       // item of "Graph Smoothing": 0 Standard, 1 Low
    int smoothingLevel = 2;      // the level kept from before (other items keep it)
    int graphHpMin = 0;          // lower end of the power axis
    bool addNegativeHp = false;  // fold negative power onto its speed
    bool showPower = true;
    bool showTorque = false;
    bool showBmep = false;
    bool xIsSpeed = false;       // speed axis (roller torque) or rpm axis (engine torque)
    bool speedInMph = false;     // the graph's speed unit (converts back to km/h for power)
    bool powerInKw = false;
    double engineVolume = 1.0;   // litres
    double bmepStrokeFactor = 13000.0;
};

struct RunCurves {
    // Curves of 1600 entries; entries past the computed points are 0.0.
    std::vector<double> time, speed, power, torque, bmep;
    std::vector<double> accel, smoothed;  // work curves A and B
    int samples = 0;          // n: samples up to the first zero count
    int smoothedPoints = 0;   // n': points of the smoothing (0 when it did not run)
    int curvePoints = 0;      // power and torque entries computed: n' - 1, at least 0
    double speedFactor = 0.0; // speed per (1 / period in seconds)
    int smoothingLevel = 2;   // the level after the call
    bool hasTexts = false;    // false for an empty run: the slot's texts stay as they were
    double maxPower = 0.0, maxTorque = 0.0, maxSpeed = 0.0, maxRpm = 0.0;
    int maxSpeedIndex = 0;
    std::string maxPowerText, maxTorqueText, maxSpeedText, maxRpmText;
};

// Speed per (1 / period in seconds) of a type code: the second series' roller is a
// little smaller.
double SpeedFactorOf(int zoviTypeCode, bool mph);

// The samples a run recorded: those before its first zero count (samples 0..1598 are
// looked at; a shorter span ends where it ends).
int RecordedSamples(std::span<const std::uint32_t> counts);

// Evaluates the run whose period counts are `counts` (samples 0..1598 are looked at;
// a shorter span ends where it ends). A type code outside the roller table gives
// speed curves and texts but no power or torque (0.0, "0.00").
RunCurves EvaluateRun(std::span<const std::uint32_t> counts, const EvaluationSettings& settings);

// The smoothing of accelerations a[0..n-1] (n samples) by a level, into b; returns n'.
// Rules whose window reaches before the first acceleration are passed over.
int SmoothAccelerations(std::span<const double> a, int n, int level, std::span<double> b);

}  // namespace evaluation
