#pragma once
// The previews of the "Test settings" page on the main window's chart rpm_step_chart:
// the set-point staircase of a step test and the brake load against speed of a road
// simulation or constant-brake-force test.
//
// The cores plan what the chart shows from the settings; preview_step_staircase and
// preview_sweep_curve read the page's controls through Form1Controls, correct the
// step edits where they lie below their minimum, and draw the plan (ClearGraf, MoveTo,
// DrawTo, ShowGraf with the axis ranges set first). Without a chart they only correct.
#include <vector>

namespace bench {

struct ChartPath {
    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    std::vector<double> x, y;  // MoveTo the first point, DrawTo each further one
};

// The staircase holds at most this many step values; settings that give more are cut.
inline constexpr int kMaxStaircaseSteps = 100;

struct StepSettings {
    bool rpmSteps = true;
    double first = 0, size = 0, last = 0;
};

// Raises the step size and the first step to the least the kind of test accepts
// (rpm: 250 and 500; speed: 10 and 10).
StepSettings CorrectedStepSettings(StepSettings s);
// The staircase of corrected settings: x axis 0..2n+1, y axis first-1000..last+1000 for
// rpm (0..350 for speed), each step a flat unit joined to the next by a riser.
ChartPath PlanStepStaircase(const StepSettings& s);

struct SweepSettings {
    bool roadSimulation = true;
    double rollResistance = 0, airResistance = 0, brakeLevel = 0;
};
// The brake load for speeds 0..350 (351 points) on an x axis 0..351.
ChartPath PlanSweepCurve(const SweepSettings& s);

}  // namespace bench

void preview_step_staircase();
void preview_sweep_curve();
