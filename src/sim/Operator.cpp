/*
 * Plays the person at the bench by stepping through an operator script. Run carries out
 * instructions that take no time until one has to wait; Begin then prepares that wait and sets
 * blocked_. Tick, called with the bench time and the plant's state, and the On... events finish
 * the wait through Complete, which moves on and calls Run again. Tick also moves the throttle,
 * whether or not the script is waiting. Times are in the bench clock's nanoseconds, and pc_,
 * blocked_ and finished_ together say where the script stands.
 */
#include "sim/Operator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/kernel/HardwareWait.h"

namespace sim {

namespace {

// Bounds one call of Run, so a script that repeats without a wait cannot hang the program. Run
// then returns unblocked and the next Tick carries on from there.
constexpr int kMaxStepsPerRun = 100000;
constexpr double kCruiseThrottleRate = 3.0;       // throttle share per second
constexpr double kCruiseApproachKmhPerS = 15.0;   // how fast the rider moves to a new speed
constexpr double kPresetMarginRpm = 5.0;          // "cruise preset" rides this far above the preset

// The result indexes pressed_, which Release clears as three entries.
int ButtonIndex(Button button) { return static_cast<int>(button); }

const char* UnitOf(Quantity quantity) {
    switch (quantity) {
    case Quantity::Speed: return "km/h";
    case Quantity::Rpm: return "rpm";
    case Quantity::Brake: return "(brake output)";
    default: return "N";
    }
}

const char* NameOf(Quantity quantity) {
    switch (quantity) {
    case Quantity::Speed: return "speed";
    case Quantity::Rpm: return "engine rpm";
    case Quantity::Brake: return "brake output";
    default: return "brake force";
    }
}

double ValueOf(Quantity quantity, const Plant& plant, unsigned brakeOutput) {
    switch (quantity) {
    case Quantity::Speed: return plant.SpeedKmh();
    case Quantity::Rpm: return plant.EngineRpm();
    case Quantity::Brake: return brakeOutput;
    default: return plant.BrakeForceN();
    }
}

}  // namespace

// remaining_ has one counter per instruction, used at the position of each Repeat, so nested
// repeats do not share a count.
Operator::Operator(OperatorScript script, const BenchConfig& config)
    : script_(std::move(script)), config_(config), remaining_(script_.instructions.size(), 0),
      ignition_(config.ignition) {}

const Instruction* Operator::Current() const {
    return pc_ < script_.instructions.size() ? &script_.instructions[pc_] : nullptr;
}

// True while the script has nothing to do until the program acts: it has ended, or it waits for a
// test start or a throttle measurement.
bool Operator::Idle() const {
    const Instruction* current = Current();
    return finished_ || current == nullptr || current->kind == Instruction::Kind::WaitStart ||
           current->kind == Instruction::Kind::WaitThrottleMeasured;
}

// Covers only the timed Wait, not waits for a measured value or for the program.
bool Operator::Pausing() const {
    const Instruction* current = Current();
    return blocked_ && !finished_ && current != nullptr && current->kind == Instruction::Kind::Wait;
}

std::string Operator::Where() const {
    const Instruction* current = Current();
    if (current == nullptr || finished_) return "the end of the script " + script_.origin;
    return script_.origin + " line " + std::to_string(current->line) + " ('" + current->text + "')";
}

// Sets the script back but leaves throttle, clutch, ignition and a held roller as they are;
// ReturnToStart resets those and leaves the script position alone.
void Operator::Restart(std::int64_t now) {
    pc_ = 0;
    finished_ = false;
    blocked_ = false;
    // A start noted earlier must be forgotten before Run, or the first WaitStart would finish at
    // once.
    pendingTestStart_ = false;
    std::fill(remaining_.begin(), remaining_.end(), 0);
    // Has to come before Run: the script may open with a Press, and a later Release would wipe the
    // phase Begin gave it.
    Release(now);
    Run(now);
}

void Operator::Replace(OperatorScript script, std::int64_t now) {
    script_ = std::move(script);
    // Sized for the new script before Restart runs it, since Repeat and End index it by script
    // position.
    remaining_.assign(script_.instructions.size(), 0);
    Restart(now);
}

void Operator::ReturnToStart(std::int64_t now) {
    Release(now);
    throttle_ = throttleTarget_ = throttleRate_ = 0.0;
    cruising_ = false;
    cruiseKmh_ = cruiseIntegral_ = cruiseReference_ = 0.0;
    speedKmh_ = 0.0;
    clutchIn_ = true;
    ignition_ = config_.ignition;
    heldSpeed_.reset();
    glitch_[0].reset();
    glitch_[1].reset();
}

// Swapping with an empty optional hands each glitch out once; the next call gives nothing until
// the script sets another.
std::optional<std::uint32_t> Operator::TakeGlitch(PulseInput input) {
    std::optional<std::uint32_t> ticks;
    ticks.swap(glitch_[static_cast<int>(input)]);
    return ticks;
}

// Moves the stored times along with a jump of the clock, so the gap does not count as waiting. A
// deadline at 5 s with a gap of 2 s becomes 7 s.
void Operator::ShiftTime(std::int64_t gap) {
    blockedSince_ += gap;
    deadline_ += gap;
    pressedAt_ += gap;
    seenAt_ += gap;
}

void Operator::Run(std::int64_t now) {
    using Kind = Instruction::Kind;
    for (int steps = 0; steps < kMaxStepsPerRun && !blocked_ && !finished_; ++steps) {
        const Instruction* current = Current();
        if (current == nullptr) {
            finished_ = true;
            return;
        }
        const Instruction& in = *current;
        switch (in.kind) {
        case Kind::Throttle:
            cruising_ = false;
            throttleTarget_ = in.value / 100.0;
            // The rate spreads the whole change over the ramp: from 0.2 to 80 % in 3 s is 0.6 / 3
            // = 0.2 per second. Without a ramp the rate is 0, which DriveThrottle takes as a jump.
            throttleRate_ = in.ramp > 0 ? std::abs(throttleTarget_ - throttle_) / in.ramp : 0.0;
            ++pc_;
            break;
        case Kind::Cruise:
            // Cruising starts from the present throttle and speed, so the change-over makes no
            // jump. A new speed while already cruising keeps both values.
            if (!cruising_) {
                cruiseIntegral_ = throttle_;
                cruiseReference_ = speedKmh_;
            }
            cruising_ = true;
            // A preset of 5000 rpm at 55 rpm per km/h gives 5005 / 55 = 91 km/h.
            cruiseKmh_ = in.preset ? (presetRpm_ + kPresetMarginRpm) / config_.rpmPerKmh : in.value;
            ++pc_;
            break;
        case Kind::Clutch:
            clutchIn_ = in.on;
            ++pc_;
            break;
        case Kind::Ignition:
            ignition_ = in.on;
            ++pc_;
            break;
        case Kind::Roller:
            if (in.on)
                heldSpeed_.reset();
            else
                heldSpeed_ = in.value;
            ++pc_;
            break;
        case Kind::Glitch:
            glitch_[static_cast<int>(in.input)] = static_cast<std::uint32_t>(in.value);
            ++pc_;
            break;
        case Kind::Repeat:
            // Set each time the Repeat is reached, so an inner repeat starts with its full count
            // in every pass of the outer one.
            remaining_[pc_] = in.count;
            ++pc_;
            break;
        case Kind::End: {
            auto repeat = static_cast<std::size_t>(in.partner);
            // With a count of 3 the End finds 2, then 1, and jumps back; at 0 it goes on, after
            // three passes. A negative count is never reduced and repeats for ever. The jump goes
            // behind the Repeat, as running it again would refill the counter.
            if (remaining_[repeat] < 0 || --remaining_[repeat] > 0)
                pc_ = repeat + 1;
            else
                ++pc_;
            break;
        }
        case Kind::Stop:
            finished_ = true;
            return;
        default:
            // Begin may finish the wait at once and so call Run from within this one; the loop
            // condition then sees whatever state that inner run left.
            Begin(in, now);
            break;
        }
    }
}

void Operator::Begin(const Instruction& instruction, std::int64_t now) {
    // Set before the switch because Complete, called from some of its cases, clears it again.
    blocked_ = true;
    blockedSince_ = now;
    switch (instruction.kind) {
    case Instruction::Kind::Wait:
        deadline_ = now + Nanoseconds(instruction.value);
        break;
    case Instruction::Kind::WaitStart:
        // The test started before the script got here, so the noted start is used up and the wait
        // ends at once.
        if (pendingTestStart_) {
            pendingTestStart_ = false;
            Complete(now);
        }
        break;
    case Instruction::Kind::WaitThrottleMeasured:
        // A program that starts a test instead is not going to measure the throttle:
        // the operator leaves it and rides the test (the start stays noted for it).
        if (pendingTestStart_) Complete(now);
        break;
    case Instruction::Kind::Press:
        // The button is not down yet. HoldPress follows when a pass reading is done or, failing
        // that, when the align limit has run out.
        pressPhase_ = PressPhase::Aligning;
        seen_ = false;
        readsWhileHeld_ = 0;
        break;
    default:
        break;
    }
}

// Clears blocked_ first, since Run does nothing while it is set. On return Current() may be a
// different instruction, so callers must not go on working with the old one.
void Operator::Complete(std::int64_t now) {
    blocked_ = false;
    ++pc_;
    Run(now);
}

void Operator::Release(std::int64_t /*now*/) {
    pressPhase_ = PressPhase::None;
    pressed_[0] = pressed_[1] = pressed_[2] = false;
}

// Call only while the current instruction is a Press; its button is read without a check.
void Operator::HoldPress(std::int64_t now) {
    const Instruction* current = Current();
    pressPhase_ = PressPhase::Held;
    pressedAt_ = now;
    pressed_[ButtonIndex(current->button)] = true;
}

bool Operator::Reached(const Instruction& wait, const Plant& plant, unsigned brakeOutput) const {
    double value = ValueOf(wait.quantity, plant, brakeOutput);
    const double target = wait.preset ? presetRpm_ : wait.value;
    switch (wait.comparison) {
    case Comparison::AtLeast: return value >= target;
    case Comparison::AtMost: return value <= target;
    case Comparison::Above: return value > target;
    case Comparison::Below: return value < target;
    // Equality allows less than 0.5 either way, in the unit of the quantity: 49.6 km/h meets a
    // target of 50.
    default: return std::abs(value - target) < 0.5;
    }
}

void Operator::ThrowWaitTimeout(const Instruction& wait, const Plant& plant,
                                unsigned brakeOutput, std::int64_t now) {
    double limit = wait.timeoutS > 0 ? wait.timeoutS : config_.scriptWaitLimitS;
    char text[512];
    // The text is made before Restart, because Where() would otherwise name the first wait of the
    // script and not the one that failed. Longer text is cut to fit the buffer.
    std::snprintf(text, sizeof text,
                  "The simulated bench's operator gave up: %s was not reached within %.1f s "
                  "(the %s is %.1f %s).",
                  Where().c_str(), limit, NameOf(wait.quantity),
                  ValueOf(wait.quantity, plant, brakeOutput), UnitOf(wait.quantity));
    // The operator starts the script again, ready for the program's next test.
    Restart(now);
    throw EBenchStalled(text);
}

void Operator::DriveThrottle(double dt, double speedKmh) {
    if (cruising_) {
        // The rider eases towards the new speed, then holds it.
        double step = kCruiseApproachKmhPerS * dt;
        // Clamping the goal into a window of one step around the reference moves it by at most 15
        // km/h per second and lands it exactly on the goal. The equality test below depends on
        // that exact landing.
        cruiseReference_ = std::clamp(cruiseKmh_, cruiseReference_ - step, cruiseReference_ + step);
        double error = cruiseReference_ - speedKmh;
        // Once at the new speed the rider's hand settles on the throttle the load needs
        // (not while the throttle is already at a stop in the direction of the error).
        bool saturated = (throttle_ >= 1.0 && error > 0) || (throttle_ <= 0.0 && error < 0);
        if (cruiseReference_ == cruiseKmh_ && !saturated)
            cruiseIntegral_ = std::clamp(cruiseIntegral_ + config_.cruiseIntegral * error * dt, 0.0, 1.0);
        // The held throttle plus a share of the error: with the default gain of 0.06, being 5 km/h
        // too slow adds 0.30.
        throttleTarget_ = std::clamp(cruiseIntegral_ + config_.cruiseGain * error, 0.0, 1.0);
        throttleRate_ = kCruiseThrottleRate;
    }
    if (throttleRate_ <= 0) {
        throttle_ = throttleTarget_;
        return;
    }
    double step = throttleRate_ * dt;
    // min and max stop the last step at the target, so the throttle cannot swing past it.
    throttle_ = throttle_ < throttleTarget_ ? std::min(throttleTarget_, throttle_ + step)
                                            : std::max(throttleTarget_, throttle_ - step);
}

void Operator::Tick(std::int64_t now, double dt, const Plant& plant, unsigned brakeOutput) {
    speedKmh_ = plant.SpeedKmh();
    DriveThrottle(dt, speedKmh_);
    if (!blocked_) {
        Run(now);
        // Still unblocked means the script has ended or Run used up its steps. Past this point a
        // blocking instruction is current, so Current() is not null.
        if (!blocked_) return;
    }
    const Instruction& in = *Current();
    switch (in.kind) {
    case Instruction::Kind::Wait:
        if (now >= deadline_) Complete(now);
        break;
    case Instruction::Kind::WaitFor:
        // Tested before the time limit, so a value reached in the very tick the limit runs out
        // still counts.
        if (Reached(in, plant, brakeOutput)) {
            Complete(now);
        } else {
            double limit = in.timeoutS > 0 ? in.timeoutS : config_.scriptWaitLimitS;
            if (now - blockedSince_ > Nanoseconds(limit)) ThrowWaitTimeout(in, plant, brakeOutput, now);
        }
        break;
    case Instruction::Kind::Press:
        if (pressPhase_ == PressPhase::Aligning) {
            // The fallback for a program that completes no pass reading in time.
            if (now - blockedSince_ >= Nanoseconds(config_.pressAlignLimitS)) HoldPress(now);
        } else if (in.value > 0) {
            // A press with a given length ends by time alone, whether or not the program has read
            // the button.
            if (now - pressedAt_ >= Nanoseconds(in.value)) {
                // Release goes first here and in the other places that end a press: Complete may
                // begin the next Press, whose phase a later Release would erase.
                Release(now);
                Complete(now);
            }
        } else if (seen_ && now - seenAt_ >= Nanoseconds(config_.pressReleaseLimitS)) {
            Release(now);
            Complete(now);
        }
        break;
    default:
        break;
    }
}

void Operator::OnStatusRead(std::int64_t now) {
    if (pressPhase_ != PressPhase::Held) return;
    const Instruction& in = *Current();
    // Only the first read sets the time, from which Tick counts the release limit.
    if (!seen_) {
        seen_ = true;
        seenAt_ = now;
    }
    // Timed presses end in Tick and the remote button ends in OnReaction, so for them a read only
    // marks the press as seen.
    if (in.value > 0 || in.button == Button::Remote) return;
    // Other buttons are let go at the second status read made while they are held.
    if (++readsWhileHeld_ >= 2) {
        Release(now);
        Complete(now);
    }
}

void Operator::OnPassReadingDone(std::int64_t now) {
    if (pressPhase_ == PressPhase::Aligning) HoldPress(now);
}

void Operator::OnReaction(std::int64_t now) {
    // A reaction before the first status read cannot belong to this press, so the button stays
    // down.
    if (pressPhase_ != PressPhase::Held || !seen_) return;
    const Instruction& in = *Current();
    if (in.value > 0 || in.button != Button::Remote) return;
    Release(now);
    Complete(now);
}

void Operator::OnTestStart(std::int64_t now) {
    const Instruction* current = Current();
    if (blocked_ && current != nullptr && current->kind == Instruction::Kind::WaitStart) {
        // Cleared before Complete, so a second WaitStart later in the script waits for a start of
        // its own.
        pendingTestStart_ = false;
        Complete(now);
        return;
    }
    // Noted before Complete, so that a WaitStart right behind the throttle wait finds it and the
    // script rides this test.
    pendingTestStart_ = true;
    if (blocked_ && current != nullptr && current->kind == Instruction::Kind::WaitThrottleMeasured) Complete(now);
}

// Ignored unless the script is waiting for it; unlike a test start, a measurement is not kept for
// later.
void Operator::OnThrottleMeasured(std::int64_t now) {
    const Instruction* current = Current();
    if (blocked_ && !finished_ && current != nullptr && current->kind == Instruction::Kind::WaitThrottleMeasured)
        Complete(now);
}

}  // namespace sim
