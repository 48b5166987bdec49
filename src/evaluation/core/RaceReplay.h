#pragma once
// The race of up to four evaluated runs, one lane per slot, without pictures.
//
// Each run's roller periods (counts / counter clock) are split into 20 sub-steps per
// sample whose periods fall linearly towards the next sample's; a sub-step lasts 0.05
// of its period, moves the bike 0.1577 m and shows the speed constant / period. Every
// run starts at its first sub-step at or above the start speed; a run that never
// gets there stays out of the race. A common clock then runs in frames of 0.025 s:
// each racing run takes sub-steps until its own time passes the clock; the race ends
// when a run has no sub-step left or one runs at the end speed or faster. The bikes
// stand 29 pixels per metre from the middle of the field, which is at x 350.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace evaluation {

inline constexpr int kRaceLanes = 4;
inline constexpr int kRaceSubSteps = 20;
inline constexpr int kRacePeriods = 1600;
inline constexpr int kRaceSubStepRoom = 33600;  // 20 per sample, room for 1680 samples
inline constexpr double kRaceStepMetres = 0.1577;
inline constexpr double kRaceFrameSeconds = 0.025;
inline constexpr int kRaceMiddleX = 350;
inline constexpr double kRacePixelsPerMetre = 29.0;
inline constexpr int kRoadWidth = 780;
inline constexpr int kRoadStep = 15;

struct RaceLane {
    bool evaluated = false;  // the slot has an evaluated run
    bool racing = false;     // and that run reaches the start speed
    std::vector<float> durations;  // seconds per sub-step; 0 after the run's last
    std::vector<float> speeds;     // speed of each sub-step (0 after the run's last)
    int step = 0;
    double time = 0.0;
    double distance = 0.0;
    int x = kRaceMiddleX;
};

// Sub-step durations and speeds of a run's roller period counts (the run ends at its
// first zero count, at most 1599 samples). The last sample keeps its own period for
// its sub-steps.
void PrepareRaceLane(RaceLane& lane, std::span<const std::uint32_t> counts, double counterClockHz,
                     double speedConst);

class RaceReplay {
public:
    // The lane of slot 0..3, set up before Start.
    RaceLane& Lane(int slot) { return lanes_[static_cast<std::size_t>(slot)]; }
    const RaceLane& Lane(int slot) const { return lanes_[static_cast<std::size_t>(slot)]; }

    // Places every evaluated run at its first sub-step at or above the start speed
    // (leaving out the runs that never get there), distances 0, bikes at the middle,
    // clock 0. False when no run races.
    bool Start(double startSpeed, double endSpeed);
    // Takes each racing run's sub-steps up to the clock. False when a run ran out of
    // sub-steps (the race is over).
    bool AdvanceRuns();
    // Bike positions around the middle of the field.
    void PlaceBikes();
    // A racing run's current speed is at or above the end speed.
    bool ReachedEndSpeed() const;
    // The clock moves on by one frame.
    void Tick() { clock_ += kRaceFrameSeconds; }

    double Clock() const { return clock_; }
    float CurrentSpeed(int slot) const;
    bool AnyRacing() const;

private:
    std::array<RaceLane, kRaceLanes> lanes_{};
    double endSpeed_ = 0.0;
    double clock_ = 0.0;
};

// The smaller of two 32-bit integers.
constexpr std::int32_t min_int(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

// The road's scroll offset after one frame: 15 pixels left, wrapping at the road's width.
int NextRoadOffset(int offset);

// The end speed the race window proposes: the whole-number maximum speed of the
// highest-numbered evaluated slot that holds a run (its "%.2f" text read as an
// integer; an empty run's text is empty), at most 300, rounded down to a multiple of
// 5; 0 when no such slot is there.
int ProposedEndSpeed(std::span<const bool, kRaceLanes> evaluated, std::span<const char* const, kRaceLanes> maxSpeedTexts);

}  // namespace evaluation
