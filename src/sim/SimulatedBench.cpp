/*
 * Answers the program's port accesses, clock reads and waits out of a virtual clock, now_, which
 * those calls themselves move forward. Each call first adds its own cost to now_; once a physics
 * step is due, the plant and the operator are brought up to it in fixed steps. Between steps,
 * pulse inputs are extrapolated from the plant's phases and rates, and counter values are worked
 * out from now_ when they are read. Successive status reads form one poll, which may jump to the
 * next change; any other access or wait ends it. Operator hooks called on the way tell the script
 * where the program stands.
 */
#include "sim/SimulatedBench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

#include "platform/kernel/HardwareWait.h"
#include "sim/TestFollowing.h"

namespace sim {

namespace {

// A period of 10 ms therefore counts 20000 ticks.
constexpr std::int64_t kNsPerCounterTick = 500;  // 2 MHz
// The lead tolerated before the program is put to sleep, so that a paced bench does not sleep at
// each access.
constexpr std::int64_t kPaceAheadNs = 2'000'000;
// A lag beyond this counts as a pause in using the bench, not as a slow host.
constexpr std::int64_t kPauseGapNs = 500'000'000;
constexpr std::size_t kDacHistoryLimit = 1u << 20;
constexpr unsigned kThrottleInput = 12;                  // converter input of the throttle sensor
constexpr std::int64_t kThrottleSettleNs = 50'000'000;  // a measurement's pause before its reading

constexpr std::uint8_t kRemoteBit = 0x01;
constexpr std::uint8_t kIgnitionBit = 0x02;
constexpr std::uint8_t kRollerBit = 0x04;
constexpr std::uint8_t kDownBit = 0x10;
constexpr std::uint8_t kUpBit = 0x20;
constexpr std::uint8_t kAlwaysHigh = 0xC8;

// Turns "a/b/ride.scn" into "ride". Only '/' separates folders, and a name that is nothing but
// ".scn" stays whole, so the result does not become empty by cutting the ending.
std::string ScenarioName(const std::string& origin) {
    std::size_t cut = origin.find_last_of('/');
    std::string name = cut == std::string::npos ? origin : origin.substr(cut + 1);
    if (name.size() > 4 && name.ends_with(".scn")) name.resize(name.size() - 4);
    return name;
}

class SteadyHostClock final : public HostClock {
public:
    std::int64_t NowNs() override { return kernel::WallNs(); }
    void SleepNs(std::int64_t nanoseconds) override {
        std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
    }
};

}  // namespace

// config_ must be initialised before plant_, which keeps a reference to it; the member order in
// the class ensures this. The step lengths are held to at least 1 ns, because the catch-up loop
// has to make progress and SkipToNextChange divides by ioNs_. A seed of 0 is replaced, since the
// shift-and-xor generator in Noise would stay at 0 for good.
SimulatedBench::SimulatedBench(BenchConfig config, OperatorScript script, Pacing pacing,
                               std::shared_ptr<HostClock> host)
    : config_(std::move(config)), plant_(config_), operator_(script, config_),
      scenario_(ScenarioName(script.origin)), pacing_(pacing), host_(std::move(host)),
      stepNs_(std::max<std::int64_t>(1, Nanoseconds(config_.physicsStepUs * 1e-6))),
      stepS_(static_cast<double>(stepNs_) * 1e-9),
      ioNs_(std::max<std::int64_t>(1, Nanoseconds(config_.ioStepUs * 1e-6))),
      clockReadNs_(std::max<std::int64_t>(1, Nanoseconds(config_.clockReadStepUs * 1e-6))),
      nsPerLoop_(1e9 / config_.loopsPerSecond), zoviBase_(config_.zoviBase),
      converterBase_(config_.converterBase), stallNs_(Nanoseconds(config_.stallTimeoutS)),
      operatorTimeoutNs_(Nanoseconds(config_.operatorTimeoutS)),
      noiseState_(config_.seed != 0 ? config_.seed : 0x9E3779B9u) {
    if (!host_) host_ = std::make_shared<SteadyHostClock>();
    wallOriginNs_ = host_->NowNs();
    operator_.Restart(now_);
    // A step of zero length moves nothing but gives the plant its first pulse rates, which status
    // reads need before the first full step.
    plant_.Step(0.0, Controls());
    nextHousekeeping_ = stepNs_;
}

// Collected afresh for each physics step, so a new brake output or a move of the operator acts
// from the next step on, not in the middle of one.
PlantControls SimulatedBench::Controls() const {
    PlantControls controls;
    controls.throttle = operator_.Throttle();
    controls.clutchIn = operator_.ClutchIn();
    controls.ignitionSignal = operator_.IgnitionSignal();
    controls.heldSpeedKmh = operator_.HeldSpeed();
    controls.brakeOutput = dac_;
    return controls;
}

// The operator goes first, because Controls() reads his state for the zero-length step; that step
// then brings the pulse rates in line with the standing roller.
void SimulatedBench::BringVehicleToStart() {
    operator_.ReturnToStart(now_);
    plant_.ComeToRest();
    plant_.Step(0.0, Controls());
}

std::string SimulatedBench::Description() const {
    return "simulated bench (scenario " + scenario_ + (loader_ ? ", following the tests)" : ")");
}

// An empty result accepts the test, any other text is the reason for refusing it. The settings are
// compared before anything is changed, and a preset rpm is handed to the operator even when the
// bench does not follow the tests.
std::string SimulatedBench::TestStarting(const ports::TestAnnouncement& test) {
    std::string mismatch = BenchMismatch(config_, test);
    if (!mismatch.empty()) return mismatch;
    if (test.presetRpm > 0) operator_.SetPresetRpm(test.presetRpm);
    if (!loader_) return {};
    const std::string name = ScenarioForTest(test);
    try {
        BringVehicleToStart();
        if (name != scenario_) {
            operator_.Replace(loader_(name), now_);
            // Set only after loading and replacing have succeeded: after a failed load the old
            // name stays, and the next announcement of that test tries the load again.
            scenario_ = name;
        } else {
            operator_.Restart(now_);
        }
    } catch (const Exception& error) {
        return error.Message.c_str();
    }
    // Poll time and operator idle time from before this test must not count towards its limits.
    BreakPoll();
    operatorIdleSince_ = -1;
    return {};
}

// ---- time ------------------------------------------------------------------------

void SimulatedBench::Publish() { published_.store(now_ + pausedNs_, std::memory_order_relaxed); }

// Paced, every access also looks at the wall clock (some tens of nanoseconds), so
// that the program waits as soon as it is ahead.
void SimulatedBench::Advance(std::int64_t nanoseconds) {
    now_ += nanoseconds;
    Publish();
    if (now_ >= nextHousekeeping_ || pacing_ == Pacing::WallClock) Housekeeping();
}

// Runs each whole step that fits up to now_. With 1000 ns steps, plantTime_ at 0 and now_ at 2500,
// it steps to 1000 and 2000 and is next due at 3000. The plant therefore lags now_ by less than
// one step afterwards. Publishing comes last because Pace may have added to pausedNs_.
void SimulatedBench::Housekeeping() {
    if (pacing_ == Pacing::WallClock) Pace();
    while (plantTime_ + stepNs_ <= now_) StepPlant();
    nextHousekeeping_ = plantTime_ + stepNs_;
    Publish();
}

// The plant moves under the controls left by the previous tick; the operator then reacts to the
// new state, at the time the step ends.
void SimulatedBench::StepPlant() {
    plantTime_ += stepNs_;
    plant_.Step(stepS_, Controls());
    operator_.Tick(plantTime_, stepS_, plant_, dac_);
}

// Bench time never follows the wall clock: a period the counters measure is bench
// time only, whenever the host ran the program. Ahead of the wall, the program waits.
// A little behind (the host was slow for a moment), it runs on without waiting until
// it has caught up. Far behind, nobody used the bench for a while (the program sat in
// its window loop): the bench's world stood still meanwhile, and pacing starts anew
// from here; the program's clock counts the pause.
void SimulatedBench::Pace() {
    std::int64_t wall = host_->NowNs();
    // Where bench time would stand had it kept up with the wall since the last origins. For a
    // target of 100 ms, now_ at 101 ms runs on, 103 ms sleeps 3 ms (the whole lead, not just the
    // excess), and 99 ms runs on without waiting.
    std::int64_t target = virtualOriginNs_ + (wall - wallOriginNs_);
    if (now_ > target + kPaceAheadNs) {
        host_->SleepNs(now_ - target);
    } else if (now_ < target - kPauseGapNs) {
        // A lag of 600 ms goes into pausedNs_ whole, so ReadNs jumps by it while now_, and with it
        // the counters and the physics, does not. The new origins bring the lag back to zero.
        pausedNs_ += target - now_;
        virtualOriginNs_ = now_;
        wallOriginNs_ = wall;
    }
}

// Reading the clock costs time itself; otherwise a loop that waits on the clock alone would never
// end in free running. It does not end a status poll.
std::int64_t SimulatedBench::ReadNs() {
    Advance(clockReadNs_);
    return now_ + pausedNs_;
}

// Gives the last published program time without advancing anything. The atomic allows a call from
// another thread, but relaxed order promises nothing about the other members.
std::int64_t SimulatedBench::PeekNs() const { return published_.load(std::memory_order_relaxed); }

void SimulatedBench::Sleep(std::int64_t nanoseconds) {
    BreakPoll();
    // A negative duration counts as zero and, like zero, gives the operator no occasion to react.
    Advance(std::max<std::int64_t>(nanoseconds, 0));
    if (nanoseconds > 0) operator_.OnReaction(now_);
}

void SimulatedBench::BusyWait(std::uint64_t loops) {
    BreakPoll();
    // At 1,000,000 loops per second a loop is 1000 ns, so 5000 loops wait 5 ms. Only waits of at
    // least reactionPauseMs are reported to the operator; shorter ones just pass time.
    auto nanoseconds = static_cast<std::int64_t>(static_cast<double>(loops) * nsPerLoop_);
    Advance(nanoseconds);
    if (nanoseconds >= Nanoseconds(config_.reactionPauseMs * 1e-3)) operator_.OnReaction(now_);
}

// ---- port bus --------------------------------------------------------------------

std::uint8_t SimulatedBench::In(std::uint16_t port) {
    // Time moves before the value is formed, so a read sees the bench as it is at the end of the
    // access.
    Advance(ioNs_);
    ++accesses_;
    std::uint8_t value = 0xFF;
    // Unsigned subtraction wraps for ports below the base: base 0x300 and port 0x2FF give
    // 4294967295. The single comparison with 12 thus rejects ports on both sides.
    unsigned zovi = static_cast<unsigned>(port) - zoviBase_;
    unsigned converter = static_cast<unsigned>(port) - converterBase_;
    if (zovi < 12) {
        value = ReadZovi(zovi);
    } else {
        BreakPoll();
        if (converter < 8) value = ReadConverter(converter);
    }
    // Called for each access, whatever the port, because an access elsewhere has to cancel a
    // throttle measurement in progress.
    FollowThrottleMeasurement(converter, value, false);
    if (tracing_) Record(port, value, false);
    return value;
}

void SimulatedBench::Out(std::uint16_t port, std::uint8_t value) {
    Advance(ioNs_);
    ++accesses_;
    BreakPoll();
    unsigned zovi = static_cast<unsigned>(port) - zoviBase_;
    unsigned converter = static_cast<unsigned>(port) - converterBase_;
    if (zovi < 12)
        WriteZovi(zovi, value);
    else if (converter < 8)
        WriteConverter(converter, value);
    FollowThrottleMeasurement(converter, value, true);
    if (tracing_) Record(port, value, true);
}

void SimulatedBench::Record(std::uint16_t port, std::uint8_t value, bool write) {
    // Stamped after the access has been carried out. A status read that jumped ahead appears once,
    // at the time it landed; the reads it stands for are not recorded.
    trace_.push_back({now_, port, value, write});
}

// ---- zovi electronics -------------------------------------------------------------

std::uint8_t SimulatedBench::ReadZovi(unsigned offset) {
    // Status reads leave before BreakPoll, so a run of them stays one poll; a read at any other
    // offset ends it.
    if (offset == 0) return ReadStatus();
    BreakPoll();
    switch (offset) {
    case 1: return ppiPortB_;
    case 4: return ReadCounter(kPairIgnition, 1);
    case 5: return ReadCounter(kPairB, 0);
    case 6: return ReadCounter(kPairB, 1);
    case 8: return ReadCounter(kPairIgnition, 0);
    case 9: return ReadCounter(kPairA, 0);
    case 10: return ReadCounter(kPairA, 1);
    default: return 0xFF;
    }
}

void SimulatedBench::WriteZovi(unsigned offset, std::uint8_t value) {
    switch (offset) {
    case 1: ppiPortB_ = value; break;
    case 3:
        // Only a write with bit 7 set is a mode word. It is also time zero for the channel
        // voltages that rise during a test.
        if (value & 0x80) {
            testStartNs_ = now_;
            operator_.OnTestStart(now_);
        }
        break;
    case 4: WriteCounter(kPairIgnition, 1, value); break;
    case 5: WriteCounter(kPairB, 0, value); break;
    case 6: WriteCounter(kPairB, 1, value); break;
    case 7:
    case 11: WriteCounterControl(offset, value); break;
    case 8: WriteCounter(kPairIgnition, 0, value); break;
    case 9: WriteCounter(kPairA, 0, value); break;
    case 10: WriteCounter(kPairA, 1, value); break;
    default: break;
    }
}

// Valid only within the current physics step, as it carries the phases on at the rates of the last
// step. Inputs read 0 while active, so each bit is set when its button or switch is not pressed.
std::uint8_t SimulatedBench::StatusAt(std::int64_t timeNs) const {
    double sinceStep = static_cast<double>(timeNs - plantTime_) * 1e-9;
    std::uint8_t value = kAlwaysHigh;
    if (!operator_.RemotePressed()) value |= kRemoteBit;
    if (!operator_.DownPressed()) value |= kDownBit;
    if (!operator_.UpPressed()) value |= kUpBit;
    double roller = PhaseFraction(plant_.RollerPhase() + plant_.RollerRate() * sinceStep);
    // The input is high for the last part of each turn: a rollerDuty of 0.25 makes it high from
    // phase 0.75 to the end.
    if (roller >= 1.0 - config_.rollerDuty) value |= kRollerBit;
    if (IgnitionAgeAt(sinceStep) >= plant_.IgnitionPulseS()) value |= kIgnitionBit;
    return value;
}

// Allows for an impulse that began after the last step. With phase 0.9 and 100 impulses per
// second, the next one begins 1 ms after the step, so at 1.5 ms the age is 0.5 ms. Otherwise the
// age at the step simply grows.
double SimulatedBench::IgnitionAgeAt(double sinceStep) const {
    double rate = plant_.IgnitionRate();
    double phase = plant_.IgnitionPhase();
    if (rate > 0.0 && phase + rate * sinceStep >= 1.0) return sinceStep - (1.0 - phase) / rate;
    return plant_.IgnitionAgeS() + sinceStep;
}

// The first read opens the poll, the second equal one counts as a repeat, and the third equal one
// jumps to the next change. A change resets only the repeats; pollStartNs_ stays, so the stall
// limit covers the whole run of reads, including polls in which other inputs keep pulsing.
std::uint8_t SimulatedBench::ReadStatus() {
    std::uint8_t value = StatusAt(now_);
    if (!polling_) {
        polling_ = true;
        pollStartNs_ = now_;
        repeats_ = 0;
        bitsSeenHigh_ = 0;
        bitsSeenLow_ = 0;
    } else if (value != lastStatus_) {
        repeats_ = 0;
    } else if (++repeats_ >= 2) {
        std::uint8_t changed = SkipToNextChange(value);
        // A short pulse can begin and end between two reads on the grid. The value is then
        // unchanged, the repeats stay, and the next read jumps again at once.
        if (changed != value) repeats_ = 0;
        value = changed;
    }
    CheckPollLength(now_);
    bitsSeenHigh_ |= value;
    bitsSeenLow_ |= static_cast<std::uint8_t>(~value);
    lastStatus_ = value;
    CheckOperator();
    operator_.OnStatusRead(now_);
    return value;
}

// Returns the earliest pulse edge after `from` and before `until`, or -1. `until` must not lie
// beyond the current step, because the rates hold only that long.
std::int64_t SimulatedBench::NextEdge(std::int64_t from, std::int64_t until) const {
    double sinceStep = static_cast<double>(from - plantTime_) * 1e-9;
    std::int64_t best = -1;
    auto consider = [&](double phase, double rate, double threshold) {
        if (rate <= 0.0) return;
        double fraction = PhaseFraction(phase + rate * sinceStep);
        // An edge lies at the threshold or at the end of the turn. With threshold 0.75 and 100
        // turns per second, a fraction of 0.5 gives an edge after 2.5 ms, and 0.8 one after 2 ms.
        // Rounding up keeps the result from falling before the edge.
        double target = fraction < threshold ? threshold : 1.0;
        auto edge = from + static_cast<std::int64_t>(std::ceil((target - fraction) / rate * 1e9));
        if (edge < until && (best < 0 || edge < best)) best = edge;
    };
    consider(plant_.RollerPhase(), plant_.RollerRate(), 1.0 - config_.rollerDuty);
    // The ignition input: the end of the impulse under way, or the next impulse.
    double age = IgnitionAgeAt(sinceStep);
    if (age < plant_.IgnitionPulseS()) {
        auto edge = from + static_cast<std::int64_t>(std::ceil((plant_.IgnitionPulseS() - age) * 1e9));
        if (edge < until && (best < 0 || edge < best)) best = edge;
    } else {
        // No fraction is below a threshold of 0, so this finds only the end of the turn, where the
        // next impulse begins.
        consider(plant_.IgnitionPhase(), plant_.IgnitionRate(), 0.0);
    }
    return best;
}

// The program polls the status port without a change: find the next change (an edge
// of a pulse, or the operator's hand at a step) and read there, on the grid of the
// reads that the poll would have made.
std::uint8_t SimulatedBench::SkipToNextChange(std::uint8_t value) {
    std::int64_t start = now_;
    std::int64_t change = -1;
    while (change < 0) {
        std::int64_t stepEnd = plantTime_ + stepNs_;
        change = NextEdge(std::max(now_, plantTime_), stepEnd);
        if (change >= 0) break;
        // This ends the search when no change ever comes, for instance with the roller standing
        // and the engine silent: it throws once the poll has outlasted the stall limit.
        CheckPollLength(stepEnd);
        StepPlant();
        now_ = std::max(now_, plantTime_);
        // Catches what NextEdge cannot foresee: a button or switch the operator moved in his tick,
        // or new pulse states after the step.
        if (StatusAt(now_) != value) change = now_;
    }
    // Rounds up to the first read at or after the change. With 1000 ns per access and a change
    // 2500 ns after the start, that is the third read, at 3000 ns.
    std::int64_t reads = (change - start + ioNs_ - 1) / ioNs_;
    now_ = start + reads * ioNs_;
    Publish();
    // The rounding may have carried now_ past a step boundary, so the plant must catch up before
    // the status is formed; in a paced bench this is also where the skipped time is waited out.
    Housekeeping();
    return StatusAt(now_);
}

// A poll counts towards a stall only while the operator is not pausing on purpose:
// the stall limit runs from the end of the pause.
void SimulatedBench::CheckPollLength(std::int64_t time) {
    if (operator_.Pausing()) {
        pollStartNs_ = std::max(pollStartNs_, time);
        return;
    }
    if (time - pollStartNs_ > stallNs_) ThrowStall(time - pollStartNs_);
}

// Runs only at status reads. The first one that finds the operator idle starts the time, and -1
// means that it is not running.
void SimulatedBench::CheckOperator() {
    if (!operator_.Idle()) {
        operatorIdleSince_ = -1;
        return;
    }
    if (operatorIdleSince_ < 0) {
        operatorIdleSince_ = now_;
        return;
    }
    if (now_ - operatorIdleSince_ <= operatorTimeoutNs_) return;
    char text[512];
    // The text is made before Restart, while Where() still names the place at which the operator
    // ran out of things to do. Poll and idle time are cleared before the throw, so the next test
    // begins with neither.
    std::snprintf(text, sizeof text,
                  "The simulated bench stalled: its operator has nothing more to do (%s), but "
                  "the program has waited %.1f s for the bench. The test was stopped; a new "
                  "test starts the operator's script again.",
                  operator_.Where().c_str(),
                  static_cast<double>(now_ - operatorIdleSince_) / 1e9);
    operatorIdleSince_ = -1;
    BreakPoll();
    operator_.Restart(now_);
    throw EBenchStalled(text);
}

void SimulatedBench::ThrowStall(std::int64_t waitedNs) {
    std::string silent;
    auto note = [&](std::uint8_t bit, bool activeLowPressed, const char* text) {
        // A pulse input counts as silent unless this poll has read it both high and low. For the
        // remote button one low reading is enough, so a button held down throughout is not
        // reported as missing.
        bool changed = (bitsSeenHigh_ & bit) && (bitsSeenLow_ & bit);
        bool pressedSeen = activeLowPressed && (bitsSeenLow_ & bit);
        if (!changed && !pressedSeen) silent += (silent.empty() ? "" : "; ") + std::string(text);
    };
    note(kRollerBit, false, "no roller pulses");
    note(kIgnitionBit, false, "no ignition pulses");
    note(kRemoteBit, true, "the remote button was not pressed");
    char text[512];
    std::snprintf(text, sizeof text,
                  "The simulated bench stalled: the program waited %.1f s at the status port "
                  "without the signal it needs (%s). The operator is at %s. The test was "
                  "stopped; a new test starts the operator's script again.",
                  static_cast<double>(waitedNs) / 1e9, silent.empty() ? "no change" : silent.c_str(),
                  operator_.Where().c_str());
    BreakPoll();
    operator_.Restart(now_);
    throw EBenchStalled(text);
}

// ---- counters --------------------------------------------------------------------

std::uint8_t SimulatedBench::ReadCounter(PairIndex index, int half) {
    CounterPair& pair = pairs_[index];
    // The first byte read freezes the whole 32-bit value, so all four bytes belong to one moment
    // although time advances between the accesses.
    if (!pair.latched) {
        auto ticks = static_cast<std::uint32_t>((now_ - pair.baseNs) / kNsPerCounterTick);
        // Noise on the input: the counter restarted at a spike just before the edge.
        if (auto glitch = operator_.TakeGlitch(index == kPairIgnition ? PulseInput::Ignition : PulseInput::Roller))
            ticks = *glitch;
        // Counts down and wraps modulo 2^32: from 0xFFFFFFFF, 20000 ticks (10 ms) leave
        // 0xFFFFB1DF. The low port then gives 0xDF and 0xB1, the high port 0xFF twice.
        pair.latchedValue = pair.start - ticks;
        pair.latched = true;
        pair.highRead[0] = pair.highRead[1] = false;
    }
    auto halfValue = static_cast<std::uint16_t>(half == 0 ? pair.latchedValue >> 16
                                                          : pair.latchedValue & 0xFFFF);
    pair.readSinceLoad = true;
    if (!pair.readHighNext[half]) {
        pair.readHighNext[half] = true;
        return static_cast<std::uint8_t>(halfValue & 0xFF);
    }
    pair.readHighNext[half] = false;
    pair.highRead[half] = true;
    // Only when both halves have given their high byte is the value released; the next read
    // latches a new one.
    if (pair.highRead[0] && pair.highRead[1]) pair.latched = false;
    return static_cast<std::uint8_t>(halfValue >> 8);
}

void SimulatedBench::WriteCounter(PairIndex index, int half, std::uint8_t value) {
    CounterPair& pair = pairs_[index];
    if (!pair.writeHighNext[half]) {
        pair.pendingLow[half] = value;
        pair.writeHighNext[half] = true;
        return;
    }
    pair.writeHighNext[half] = false;
    pair.loaded[half] = static_cast<std::uint16_t>(value << 8 | pair.pendingLow[half]);
    // The high half is only stored. The load of the low half joins both and restarts the count, so
    // a high half written after it takes effect only at the next low load.
    if (half == 0) return;
    pair.start = static_cast<std::uint32_t>(pair.loaded[0]) << 16 | pair.loaded[1];
    pair.baseNs = now_;
    pair.latched = false;
    pair.readHighNext[0] = pair.readHighNext[1] = false;
    // Whether the pair was read since its last load tells a finished measurement from a fresh
    // start. Pair A loaded without a reading gives the operator a moment to react; pair B loaded
    // after one reports a completed pass reading.
    bool measured = pair.readSinceLoad;
    pair.readSinceLoad = false;
    if (index == kPairA && !measured) operator_.OnReaction(now_);
    if (index == kPairB && measured) operator_.OnPassReadingDone(now_);
}

// The top two bits pick the counter: 0xB4 gives 2, which at +7 is the port at +6, the low half of
// pair B. The byte order of that half starts again with the low byte and the pair's latch is
// dropped, but the count runs on until the next load.
void SimulatedBench::WriteCounterControl(unsigned chipOffset, std::uint8_t value) {
    unsigned counter = value >> 6;
    // Returning here also keeps the index within the three entries of the tables below.
    if (counter == 3) return;  // read-back command: not used by the bench's program
    struct CounterPort {
        PairIndex pair;
        int half;
    };
    // Chip A (control at +7) holds the counters at +4, +5, +6; chip B (+11) those
    // at +8, +9, +10.
    static constexpr CounterPort kChipA[3] = {{kPairIgnition, 1}, {kPairB, 0}, {kPairB, 1}};
    static constexpr CounterPort kChipB[3] = {{kPairIgnition, 0}, {kPairA, 0}, {kPairA, 1}};
    const CounterPort& target = chipOffset == 7 ? kChipA[counter] : kChipB[counter];
    CounterPair& pair = pairs_[target.pair];
    pair.writeHighNext[target.half] = false;
    pair.readHighNext[target.half] = false;
    pair.latched = false;
}

// ---- converter card ----------------------------------------------------------------

std::uint8_t SimulatedBench::ReadConverter(unsigned offset) {
    switch (offset) {
    // A result of 0xABC reads as 0xAB here and as 0xC0 at the next offset.
    case 0: return static_cast<std::uint8_t>(ConversionResult() >> 4);
    case 1: return static_cast<std::uint8_t>((ConversionResult() & 0x0F) << 4);
    default: return 0;
    }
}

void SimulatedBench::WriteConverter(unsigned offset, std::uint8_t value) {
    switch (offset) {
    case 0: {
        // A conversion started too soon after a select still measures the earlier input, as
        // muxPrevious_ holds it.
        bool settled = !config_.converterSettle ||
                       now_ - selectTimeNs_ >= Nanoseconds(config_.muxSettleUs * 1e-6);
        unsigned channel = settled ? muxChannel_ : muxPrevious_;
        int counts = static_cast<int>(InputCounts(channel)) + Noise();
        // The input is sampled when the conversion starts, with noise added and held to 12 bits;
        // the value only becomes readable at resultReadyNs_.
        pendingResult_ = static_cast<unsigned>(std::clamp(counts, 0, 4095));
        converting_ = true;
        resultReadyNs_ = now_ + (config_.converterSettle ? Nanoseconds(config_.conversionUs * 1e-6) : 0);
        break;
    }
    case 1:
        // An input becomes the previous one only if it had time to settle. After several quick
        // selects, muxPrevious_ therefore still names the last settled input.
        if (!config_.converterSettle || now_ - selectTimeNs_ >= Nanoseconds(config_.muxSettleUs * 1e-6))
            muxPrevious_ = muxChannel_;
        muxChannel_ = value & 0x0Fu;
        selectTimeNs_ = now_;
        break;
    case 5:
        // The low byte waits in dacLow_ until this write, so it must be written first: 0x34 to +6
        // and then 0x02 to +5 give 0x234. A low byte alone leaves the brake output as it was.
        dac_ = static_cast<unsigned>(value & 0x0F) << 8 | dacLow_;
        if (!recordingDac_) break;
        // At the limit the older half goes in one piece, so the cost of moving the rest is not
        // paid at each write.
        if (dacHistory_.size() >= kDacHistoryLimit)
            dacHistory_.erase(dacHistory_.begin(), dacHistory_.begin() + kDacHistoryLimit / 2);
        dacHistory_.push_back({now_, dac_});
        break;
    case 6: dacLow_ = value; break;
    default: break;
    }
}

// A measurement of the throttle sensor, as the program's "Set 0 % Throttle" and "Set
// 100% Throttle" take it: a reading of the sensor, a pause of the program with no
// port access, and a reading after it (select, start, high and low part). The
// operator hears of it when the last part of that reading has been read. `offset`
// is the access's offset from the converter's base (any other port lies beyond 7).
void SimulatedBench::FollowThrottleMeasurement(unsigned offset, std::uint8_t value, bool write) {
    const bool select = write && offset == 1;
    const bool ofThrottle = select ? (value & 0x0Fu) == kThrottleInput
                                   : offset <= 1 && muxChannel_ == kThrottleInput;
    // Any access that is not part of a throttle reading, a status read included, cancels the
    // sequence.
    if (!ofThrottle) {
        throttlePhase_ = ThrottlePhase::None;
        return;
    }
    if (select) {
        // The low part of a first reading sets Read; a select at least 50 ms later sets Measuring,
        // and the low part after it reports the measurement. A select that comes sooner starts
        // over.
        const bool afterPause = throttlePhase_ == ThrottlePhase::Read && now_ - throttleReadNs_ >= kThrottleSettleNs;
        throttlePhase_ = afterPause ? ThrottlePhase::Measuring : ThrottlePhase::None;
    } else if (!write && offset == 1) {
        if (throttlePhase_ == ThrottlePhase::Measuring) operator_.OnThrottleMeasured(now_);
        throttlePhase_ = ThrottlePhase::Read;
        throttleReadNs_ = now_;
    }
}

// Until the conversion time has passed, reads return the result of the conversion before.
unsigned SimulatedBench::ConversionResult() {
    if (converting_ && now_ >= resultReadyNs_) {
        result_ = pendingResult_;
        converting_ = false;
    }
    return result_;
}

// A configured rise comes first, then a fixed voltage (a negative one means none is set), then the
// channels that follow the throttle. A rise from 1 V to 3 V over 10 s stands at 2 V after 5 s and
// holds 3 V once it is over.
double SimulatedBench::ChannelVolts(unsigned channel) const {
    const ChannelRise& rise = config_.channelRise[channel];
    if (rise.seconds > 0.0) {
        const double share = static_cast<double>(now_ - testStartNs_) * 1e-9 / rise.seconds;
        return rise.fromV + (rise.toV - rise.fromV) * std::clamp(share, 0.0, 1.0);
    }
    if (config_.channelVolts[channel] >= 0.0) return config_.channelVolts[channel];
    double throttle = operator_.Throttle();
    if (channel == 1 || channel == 6)
        return config_.lambdaClosedV + (config_.lambdaOpenV - config_.lambdaClosedV) * throttle;
    if (channel == 10)
        return config_.throttleClosedV + (config_.throttleOpenV - config_.throttleClosedV) * throttle;
    return 0.0;
}

// Takes inputs 0 to 15. Those from 3 to 12 are channels 1 to 10, with 5 V as full scale, so the
// throttle channel 10 is input 12. A temperature of 20 gives 270 * 7.2 = 1944 counts. Results are
// rounded and held to 0..4095.
unsigned SimulatedBench::InputCounts(unsigned input) const {
    double raw = 0.0;
    switch (input) {
    case 0: raw = (250.0 + config_.temperatureC) * 7.2; break;
    case 1: raw = (config_.pressureMbar - 250.0) * (config_.weatherType2 ? 4.8 : 2.53); break;
    case 2: raw = (250.0 + config_.humidityPct) * 4.7; break;
    case 13:
    case 14: raw = 0.0; break;
    case 15: raw = config_.loadCellCountsPerN * plant_.BrakeForceN(); break;
    default: raw = ChannelVolts(input - 2) / 5.0 * 4095.0; break;
    }
    return static_cast<unsigned>(std::clamp<long>(std::lround(raw), 0, 4095));
}

// The sequence depends on the seed alone, so a run can be repeated exactly. An analogNoise of 3
// gives a span of 7 and values from -3 to 3; at 0 the generator does not move.
int SimulatedBench::Noise() {
    if (config_.analogNoise <= 0) return 0;
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    auto span = static_cast<std::uint32_t>(2 * config_.analogNoise + 1);
    return static_cast<int>(noiseState_ % span) - config_.analogNoise;
}

}  // namespace sim
