/*
 * Replays several runs against one clock by stepping through precomputed slices of each run.
 * PrepareRaceLane fills a lane's durations and speeds, and Start then finds each evaluated lane's
 * starting slice and resets the clock. After that, Tick moves the clock, AdvanceRuns brings the
 * racing lanes up to it, and PlaceBikes turns their distances into screen positions. A duration of
 * zero marks the end of a run for both Start and AdvanceRuns.
 */
#include "evaluation/core/RaceReplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace evaluation {

void PrepareRaceLane(RaceLane& lane, std::span<const std::uint32_t> counts, double counterClockHz,
                     double speedConst) {
    // Assigning the full room clears a previous run's slices, and the zeros left after the new run
    // are its end mark. At most 1599 samples * 20 = 31980 of the 33600 places are used, so that
    // mark is always there.
    lane.durations.assign(kRaceSubStepRoom, 0.0f);
    lane.speeds.assign(kRaceSubStepRoom, 0.0f);
    const int limit = std::min<int>(static_cast<int>(counts.size()), kRacePeriods - 1);
    int n = 0;
    while (n < limit && counts[static_cast<std::size_t>(n)] != 0) ++n;
    std::vector<float> periods(kRacePeriods, 0.0f);
    for (int i = 0; i < n; ++i) periods[static_cast<std::size_t>(i)] = static_cast<float>(counts[static_cast<std::size_t>(i)] / counterClockHz);
    for (int i = 0; i < n; ++i) {
        const float p = periods[static_cast<std::size_t>(i)];
        const float next = i + 1 < n ? periods[static_cast<std::size_t>(i + 1)] : p;
        // A twentieth of the fall to the next period. From 0.100 s to 0.080 s, d is 0.001, so the
        // slices use periods 0.100 down to 0.081 and the next sample continues at 0.080. The last
        // sample has d = 0.
        const float d = 0.05f * p - 0.05f * next;
        for (int t = 0; t < kRaceSubSteps; ++t) {
            const float period = p - d * static_cast<float>(t);
            const auto k = static_cast<std::size_t>(i * kRaceSubSteps + t);
            lane.speeds[k] = static_cast<float>(speedConst / period);
            lane.durations[k] = 0.05f * period;
        }
    }
}

bool RaceReplay::Start(double startSpeed, double endSpeed) {
    endSpeed_ = endSpeed;
    clock_ = 0.0;
    for (RaceLane& lane : lanes_) {
        // Every lane is reset, including those left out, so nothing of an earlier race remains.
        lane.racing = false;
        lane.step = 0;
        lane.time = 0.0;
        lane.distance = 0.0;
        lane.x = kRaceMiddleX;
        if (!lane.evaluated || lane.durations.empty()) continue;
        // Only the run's own sub-steps count: after its last one the lane holds zeros.
        for (int k = 0; k < kRaceSubStepRoom && lane.durations[static_cast<std::size_t>(k)] != 0.0f; ++k) {
            if (lane.speeds[static_cast<std::size_t>(k)] >= startSpeed) {
                lane.step = k;
                lane.racing = true;
                break;
            }
        }
    }
    return AnyRacing();
}

bool RaceReplay::AdvanceRuns() {
    for (RaceLane& lane : lanes_) {
        if (!lane.racing) continue;
        // A lane may overshoot the clock by part of a slice; its time is kept, so the excess
        // counts towards the next frame. The first lane to run out ends the call at once, and the
        // lanes after it are not advanced.
        while (lane.time < clock_) {
            if (lane.step >= kRaceSubStepRoom) return false;
            const float duration = lane.durations[static_cast<std::size_t>(lane.step)];
            if (duration == 0.0f) return false;
            lane.distance += kRaceStepMetres;
            lane.time += duration;
            ++lane.step;
        }
    }
    return true;
}

void RaceReplay::PlaceBikes() {
    double most = 0.0;
    for (const RaceLane& lane : lanes_)
        if (lane.racing && lane.distance > most) most = lane.distance;
    double least = most;
    for (const RaceLane& lane : lanes_)
        if (lane.racing && lane.distance >= 0.0 && lane.distance < least) least = lane.distance;
    // The middle lies halfway between the first and last racing bikes. Distances of 30 m and 20 m
    // give 25 m, so the bikes stand at 350 + 145 = 495 and 350 - 145 = 205.
    const double middle = least + (most - least) * 0.5;
    for (RaceLane& lane : lanes_)
        lane.x = static_cast<int>((lane.distance - middle) * kRacePixelsPerMetre + kRaceMiddleX);
}

bool RaceReplay::ReachedEndSpeed() const {
    for (int s = 0; s < kRaceLanes; ++s)
        if (lanes_[static_cast<std::size_t>(s)].racing && CurrentSpeed(s) >= endSpeed_) return true;
    return false;
}

float RaceReplay::CurrentSpeed(int slot) const {
    const RaceLane& lane = Lane(slot);
    // After the last slice step can equal the size of speeds, so it is checked before indexing and
    // such a lane reports 0.
    if (lane.step < 0 || lane.step >= static_cast<int>(lane.speeds.size())) return 0.0f;
    return lane.speeds[static_cast<std::size_t>(lane.step)];
}

bool RaceReplay::AnyRacing() const {
    return std::any_of(lanes_.begin(), lanes_.end(), [](const RaceLane& lane) { return lane.racing; });
}

int NextRoadOffset(int offset) {
    offset -= kRoadStep;
    // An offset of 15 becomes 0 and wraps to 780, so offsets that start within 1 to 780 stay
    // there.
    if (offset <= 0) offset += kRoadWidth;
    return offset;
}

int ProposedEndSpeed(std::span<const bool, kRaceLanes> evaluated, std::span<const char* const, kRaceLanes> maxSpeedTexts) {
    int most = 0;
    for (int s = 0; s < kRaceLanes; ++s) {
        if (!evaluated[static_cast<std::size_t>(s)]) continue;
        const char* text = maxSpeedTexts[static_cast<std::size_t>(s)];
        if (text == nullptr) continue;
        char* end = nullptr;
        const long whole = std::strtol(text, &end, 10);
        if (end == text) continue;  // an empty run has no maximum: its session holds no run
        // This assigns rather than compares, so a later slot replaces an earlier one even when it
        // is slower. The clamp comes before the cast because long can be wider than 32 bits. A
        // text of "187.42" reads as 187 and is proposed as 185.
        most = min_int(300, static_cast<std::int32_t>(std::clamp<long>(whole, INT32_MIN, INT32_MAX)));
    }
    return most / 5 * 5;
}

}  // namespace evaluation
