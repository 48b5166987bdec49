/*
 * Runs the brake-controlled tests: it reads speed and force from the card, sets the brake output,
 * records samples in slot 0 and moves a view's needles. Run picks the loop for the mode, and the
 * recording loops share one pass. StartPass takes counter A's speed and a force at i; the loop
 * then advances i, reads counter B and does its own brake work; FinishPass takes the second force
 * at the new i, works out average and power, and redraws. In rpm mode RpmPhase must come first,
 * because set points are turned into km/h with the ratio it leaves in rpm_per_speed.
 */
#include "bench/BrakeTestLoops.h"

#include <algorithm>
#include <cmath>

#include "bench/BrakeStepController.h"
#include "bench/CardPorts.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/HardwareWait.h"
#include "state/HardwareState.h"
#include "state/InitialValues.h"
#include "state/SharedBuffers.h"
#include "state/TestControl.h"

double rpm_per_speed = 0.0;

namespace {
const state::InitialValues kRatioAtStart(rpm_per_speed);
}  // namespace

namespace bench {

bool BrakeTestSettings::AnyChannel() const {
    return std::any_of(std::begin(channels), std::end(channels), [](bool on) { return on; });
}

// False just for mode 2 with continuous on. Modes 3 and 4 keep storing when continuous, so their
// samples are overwritten from index 0 after a wrap.
bool BrakeTestSettings::StoresSamples() const { return !(mode == 2 && continuous); }

void ClearBrakeRunArrays() {
    brake_run_unsaved = false;
    ClearBrakeSamples();
}

// Touches slot 0 alone; the other slots of each buffer keep their runs. brake_run_unsaved is left
// as it is, so a new lock can clear old samples without changing the unsaved state.
void ClearBrakeSamples() {
    std::fill(std::begin(brake_speed_raw[0]), std::end(brake_speed_raw[0]), 0.0);
    std::fill(std::begin(brake_torque_raw[0]), std::end(brake_torque_raw[0]), 0.0);
    std::fill(std::begin(brake_third_values[0]), std::end(brake_third_values[0]), 0.0);
    std::fill(std::begin(brake_sample_flags[0]), std::end(brake_sample_flags[0]), std::uint16_t{0});
    for (auto* channel : brake_analog) std::fill(std::begin(channel[0]), std::end(channel[0]), 0);
}

namespace {

constexpr int kSamples = state::kBrakeSamples;
constexpr std::uint8_t kForceInput = 15;
constexpr std::uint8_t kSwitchDown = 0x10;
constexpr std::uint8_t kSwitchUp = 0x20;

// The wait scales with delay_17us, and a negative value of that counts as 0, which gives no wait.
// Pass a non-negative number of units: the cast to unsigned would turn a negative one into a huge
// count.
void Delay(int units) { kernel::BusyWaitLoops(static_cast<std::uint64_t>(units) * std::max(delay_17us, 0)); }

class Loops {
public:
    Loops(const BrakeTestSettings& settings, BrakeTestView& view) : s_(settings), view_(view) {}

    // A mode without a case, such as 5, returns NoLoop before anything is drawn, recorded or
    // written to the brake.
    BrakeTestOutcome Run() {
        switch (s_.mode) {
            case 1: return StepTest();
            case 2: return LockedSpeed();
            case 3: return Sweep(true);
            case 4: return Sweep(false);
            case 6: return HoldnGo();
            default: return BrakeTestOutcome::NoLoop;
        }
    }

private:
    // Holds the screen from a needle's erasing to its drawing at the new place.
    class Held {
    public:
        // Pairs the hold with a release in the destructor, so the screen is released on an early
        // exit or an exception too. Copying is deleted because a copy would release a second time.
        explicit Held(BrakeTestView& view) : view_(view) { view_.HoldScreen(); }
        ~Held() { view_.ReleaseScreen(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        BrakeTestView& view_;
    };

    // --- readings --------------------------------------------------------------

    double SpeedOf(double count) const { return s_.speedNumerator / std::max(count, 1.0); }
    // The counters give period counts, so speed is the numerator divided by the count: 11,354,400
    // / 113,544 is 100 km/h. SpeedOf raises a count below 1 to 1, which keeps a zero count from
    // dividing by zero.
    double SpeedA() { return SpeedOf(read_counter32()); }
    double SpeedB() { return SpeedOf(read_counter32_b()); }
    double RawForce() { return static_cast<double>(adc_read(kForceInput)); }
    double ForceOf(double raw) const { return raw / (s_.torqueCalFactor != 0.0 ? s_.torqueCalFactor : 1.0); }

    // The controller writes the output itself; the loop keeps what it returns.
    void Keep(std::uint16_t output) { output_ = std::min<std::uint16_t>(output, 4095); }
    // Unlike Keep, this sends the value to the converter. Use it where no controller call puts the
    // output out.
    void Write(std::uint16_t output) {
        output_ = std::min<std::uint16_t>(output, 4095);
        dac_write(output_);
    }

    // --- needles ---------------------------------------------------------------

    // The speed needle shows the speed in the unit shown (the loops measure in km/h).
    int SpeedNeedleIndex(double kmh) const { return GaugeIndex(kmh * s_.speedUnitFactor); }
    // The set point as "Locked at:" shows it: rpm in rpm mode, else the speed in the
    // unit shown; the operator's speed steps are given in that unit too.
    double ShownPerKmh() const { return s_.rpmMode ? rpm_per_speed : s_.speedUnitFactor; }
    double ShownSetPoint() const { return LockedValue(setPoint_, s_.rpmMode, rpm_per_speed, s_.speedUnitFactor); }

    // Takes km/h. The rpm needle moves one index per 50 rpm: 100 km/h at a ratio of 50 is 5000
    // rpm, index 100. Without rpm mode it rests at 0.
    void SetSpeedNeedles(double speed) {
        index_[0] = SpeedNeedleIndex(speed);
        index_[1] = s_.rpmMode ? GaugeIndex(0.02 * speed * rpm_per_speed) : 0;
    }
    void SetLoadNeedles() {
        index_[2] = GaugeIndex(power_);
        index_[3] = GaugeIndex(2.0 / 3.0 * forceAverage_);
    }
    // Works from shown_, not index_, so setting a new index has no effect on screen until
    // MoveNeedles copies it over.
    void DrawNeedles(bool visible, int count = 5) {
        for (int n = 0; n < count; ++n) view_.DrawNeedle(static_cast<BrakeNeedle>(n), shown_[n], visible);
    }
    // Erases the needles at their shown places and draws them at the new ones.
    void MoveNeedles() {
        Held held(view_);
        DrawNeedles(false);
        // The copy has to stand between the two draws: erasing needs the old places, and after the
        // copy they are gone.
        std::copy(std::begin(index_), std::end(index_), std::begin(shown_));
        DrawNeedles(true);
    }
    // Erases the needles where they stand and puts them at 0 (not drawn).
    void ZeroNeedles() {
        DrawNeedles(false);
        std::fill(std::begin(index_), std::end(index_), 0);
        std::fill(std::begin(shown_), std::end(shown_), 0);
    }

    // --- recording -------------------------------------------------------------

    void Store(int i, double speed, double raw, bool flag) {
        // Both halves of a pass store through here, at i and i + 1, so the callers must keep i
        // below kSamples. The set point column is skipped when storeSetPoint_ is off and then
        // keeps what it held.
        brake_speed_raw[0][i] = speed;
        brake_torque_raw[0][i] = raw;
        if (storeSetPoint_) brake_third_values[0][i] = setPoint_;
        brake_sample_flags[0][i] = flag ? 1 : 0;
    }

    // The enabled analog channels as samples i - 1 and i.
    void SampleChannels(int i) {
        // Needs i of at least 1, which holds because the loops advance i before FinishPass. Each
        // channel is read once a pass and its value written twice, so the channel arrays keep the
        // same length as the speed and force arrays.
        if (!s_.AnyChannel()) return;
        for (int k = 1; k <= 10; ++k) {
            if (!s_.channels[k - 1]) continue;
            // Channel k sits on input k + 2, so channels 1 to 10 use inputs 3 to 12 and stay clear
            // of force input 15.
            write_port_plus1(static_cast<std::uint8_t>(k + 2));
            view_.ClearChannelMarker(k);
            const std::uint16_t v = adc_read(static_cast<std::uint8_t>(k + 2));
            brake_analog[k - 1][0][i - 1] = v;
            brake_analog[k - 1][0][i] = v;
            view_.DrawChannelBar(k, v);
        }
    }

    // The second half of a pass after speed B and its loop work: channels, the second
    // force sample at i, the force average, power, needles and read-outs.
    void FinishPass(int i, double speedB, double passSpeed, bool store, bool flagB) {
        // The channels are stored whatever `store` says; the flag governs the speed, force, set
        // point and flag arrays. An index must therefore stay in range even in a run that stores
        // no samples.
        SampleChannels(i);
        // Puts the force input back on the port after the channel loop has left another one there.
        // StartPass reads the force without setting the port, so it relies on this line of the
        // pass before.
        write_port_plus1(kForceInput);
        const double raw = RawForce();
        if (store) Store(i, speedB, raw, flagB);
        ring_.Add(ForceOf(raw));
        forceAverage_ = ring_.Average();
        power_ = PassPower(forceAverage_, s_.hpCalFactor, passSpeed, s_.powerInKw);
        SetSpeedNeedles(passSpeed);
        SetLoadNeedles();
        // A value of 0 or more in fixedOutputNeedle_ overrides the needle worked out from the
        // output; -1 means there is no override.
        index_[4] = fixedOutputNeedle_ >= 0 ? fixedOutputNeedle_ : BrakeOutputNeedle(output_);
        MoveNeedles();
        view_.ShowReadouts(forceAverage_, power_);
    }

    // The first half: speed A, the force sample at i. Returns speed A.
    double StartPass(int i, bool store, bool controller) {
        // With `controller` set, the output is corrected from speed A before the force is read.
        // The force goes into the ring here, but the average is not renewed until FinishPass, so
        // each pass adds two forces and the ring of 20 spans ten passes.
        kernel::BetweenSamples();
        const double a = SpeedA();
        if (controller) {
            speed_reading_a = a;
            Keep(brake_step_control(setPoint_, a, output_));
        }
        const double raw = RawForce();
        if (store) Store(i, a, raw, FlagOf(a));
        ring_.Add(ForceOf(raw));
        return a;
    }

    // Changes state: it counts consecutive in-band samples in inBand_, and one sample outside sets
    // the count back to 0. Call it once per sample, or the automatic step comes too early. Without
    // a band every sample is flagged and the count stays untouched.
    bool FlagOf(double speed) {
        if (!banded_) return true;
        const bool in = InBand(setPoint_, s_.tolerance, speed);
        inBand_ = in ? inBand_ + 1 : 0;
        return in;
    }

    void EndRun(int headerWord) {
        // The brake is let go before the view does its closing work, so it is not held on during
        // that time.
        Write(0);
        view_.CloseRun();
        brake_header_words[0][1] = static_cast<std::int16_t>(headerWord);
    }

    // --- the shared phases -----------------------------------------------------

    // The rpm per unit of speed in rpm mode; false when the phase found none.
    bool RpmPhase() {
        // Outside rpm mode this succeeds without touching rpm_per_speed, which may then still hold
        // the ratio of an earlier run or 0.
        if (!s_.rpmMode) return true;
        return s_.preRecordRpm ? PreRecord() : Preset();
    }

    // Follows period counts and ignition_period until the remote is pressed, then forms the ratio
    // from the last pass. Example: rpmScale50 of 6,000,000 and a period of 2000 give 3000 rpm; at
    // 60 km/h the ratio is 50.
    bool PreRecord() {
        view_.ShowPrompt(BrakePrompt::PreRecord);
        ignition_period = 1;
        rpm_pickup_on = 1;
        rearm_counters();
        double mean = 1.0;
        for (;;) {
            kernel::BetweenSamples();
            mean = 0.5 * (read_counter32() + read_counter32_b());
            // Keeps the integer divisions by ignition_period, here and after the loop, from
            // dividing by zero.
            if (ignition_period < 1) ignition_period = 1;
            const double speed = SpeedOf(mean);
            index_[0] = SpeedNeedleIndex(speed);
            const std::uint32_t r = s_.rpmScale > 0 ? static_cast<std::uint32_t>(s_.rpmScale) / ignition_period : 0;
            // A reading above 350 drops the needle to 0 instead of pinning it at the end of the
            // scale.
            index_[1] = r > 350 ? 0 : static_cast<int>(r);
            MoveNeedles2();
            if (RemotePressed()) break;
        }
        rpm_pickup_on = 2;
        mean = std::max(mean, 1.0);
        const double rpm = s_.rpmScale50 > 0 ? static_cast<double>(static_cast<std::uint32_t>(s_.rpmScale50) / ignition_period) : 0.0;
        const double speed = s_.speedNumerator / mean;
        // Written as negated comparisons so that NaN fails as well. Requiring at least 1 for both
        // keeps the ratio above zero and its divisor away from zero.
        if (!(rpm >= 1.0) || !(speed >= 1.0)) {
            view_.ShowRpmDataError();
            return false;
        }
        return TakeRatio(rpm / speed);
    }

    // Here the operator supplies the rpm and the bench the speed: the last speed B before the
    // remote press is taken to belong to presetRpm. With 3000 rpm preset and 60 km/h read, the
    // ratio is 50.
    bool Preset() {
        view_.ShowPrompt(BrakePrompt::PresetRpm);
        rearm_counters();
        double v = 0.0;
        do {
            kernel::BetweenSamples();
            read_counter32();
            v = SpeedB();
            index_[0] = SpeedNeedleIndex(v);
            MoveNeedles2();
        } while (!RemotePressed());
        if (!(v >= 1.0) || !(s_.presetRpm >= 1.0)) {
            view_.ShowRpmDataError();
            return false;
        }
        return TakeRatio(s_.presetRpm / v);
    }

    // Sets the ratio for the set points and needles that follow and records it in slot 0's header
    // values, so the run and its header agree.
    bool TakeRatio(double ratio) {
        rpm_per_speed = ratio;
        brake_header_values[0][0] = ratio;
        view_.ShowRpmRatio(ratio);
        Delay(3000);
        return true;
    }

    // Speed and rpm needles only.
    void MoveNeedles2() {
        // Leaves the power, force and output needles and their shown_ entries alone, so a later
        // MoveNeedles still erases those at the right places.
        Held held(view_);
        for (int n = 0; n < 2; ++n) view_.DrawNeedle(static_cast<BrakeNeedle>(n), shown_[n], false);
        shown_[0] = index_[0];
        shown_[1] = index_[1];
        for (int n = 0; n < 2; ++n) view_.DrawNeedle(static_cast<BrakeNeedle>(n), shown_[n], true);
    }

    // Live speed and rpm needles until the remote is pressed.
    void WaitRemote() {
        rearm_counters();
        do {
            kernel::BetweenSamples();
            read_counter32();
            SetSpeedNeedles(SpeedB());
            MoveNeedles2();
        } while (!RemotePressed());
    }

    // Does not empty the force ring. Between steps or locks the first averages therefore still
    // contain forces from before; a loop that wants a fresh mean calls ring_.Clear() itself.
    void ResetPassState() {
        power_ = forceAverage_ = 0.0;
        ZeroNeedles();
        inBand_ = passes_ = 0;
    }

    // --- step test ---------------------------------------------------------------

    BrakeTestOutcome StepTest() {
        const std::uint16_t start = BrakeOutputOfPct(s_.brakeStartPct);
        view_.ClearPrompt();
        ZeroNeedles();
        DrawNeedles(true);
        if (!RpmPhase()) return BrakeTestOutcome::RpmDataError;
        // Has to come after RpmPhase, which sets the ratio used here. At a ratio of 50, steps from
        // 4000 to 8000 by 1000 rpm become 80 to 160 by 20 km/h, so the run holds 80, 100, 120, 140
        // and 160.
        const double per = ShownPerKmh();
        const double first = s_.stepStart / per, end = s_.stepEnd / per, increment = s_.stepIncrement / per;
        setPoint_ = first;
        storeSetPoint_ = banded_ = true;
        ring_.Clear();
        view_.ShowPrompt(BrakePrompt::StartStep);
        view_.ShowLockedValue(ShownSetPoint());
        WaitRemote();
        Delay(2000);
        // The samples of each step follow those of the step before, so the arrays hold
        // the whole run (restarting at 0 would overwrite the earlier steps' samples).
        int i = 0;
        for (;;) {
            view_.ShowLockedValue(ShownSetPoint());
            // Each step begins again from the start output, not from where the controller ended
            // the last one: 35 percent is 35 x 41 = 1435.
            Write(start);
            view_.ShowPrompt(s_.autoStep ? BrakePrompt::EndAuto
                                         : (s_.rpmMode ? BrakePrompt::StepUpRpm : BrakePrompt::StepUpSpeed));
            ResetPassState();
            rearm_counters();
            if (!StepPasses(i, increment)) break;
            const AutoStep next = NextAutoStep(setPoint_, increment, end);
            setPoint_ = next.setPoint;
            if (next.ends) break;
        }
        EndRun(1);
        return BrakeTestOutcome::Ended;
    }

    // The passes of one step from sample i on. True when the automatic step is due
    // (i at its next sample), false when the run ends (remote, or the arrays full).
    bool StepPasses(int& i, double increment) {
        for (;;) {
            StartPass(i, true, true);
            ++i;
            const double b = SpeedB();
            speed_reading_b = b;
            Keep(brake_step_control_rev(setPoint_, b, output_));
            const std::uint8_t status = ReadStatus();
            ++passes_;
            // passes_ has just been raised, so it is above 0 here and a switch held up adds one
            // increment per pass, in automatic mode too.
            if (StatusActive(status, kSwitchUp) && passes_ > 0) {
                setPoint_ += increment;
                view_.ShowLockedValue(ShownSetPoint());
                // The controller has already run for speed B in this pass, so the released output
                // is its starting point in the next StartPass.
                Keep(OutputAfterRelease(output_, s_.releasePct));
                passes_ = 0;
            }
            // Holds the counter at 2, so it cannot grow through a long step.
            if (passes_ > 2) --passes_;
            FinishPass(i, b, b, true, FlagOf(b));
            if (RemotePressed()) return false;
            ++i;
            // A pass writes samples i and i + 1, so another one is started only if both fit.
            if (i + 1 >= kSamples) return false;
            // inBand_ counts samples, two per pass: 50 needed samples take at least 25 passes in a
            // row within the tolerance.
            if (s_.autoStep && inBand_ >= s_.samplesNeeded) return true;
        }
    }

    // --- Hold'n Go -----------------------------------------------------------------

    BrakeTestOutcome HoldnGo() {
        view_.ClearPrompt();
        ZeroNeedles();
        DrawNeedles(true);
        ring_.Clear();
        if (!RpmPhase()) return BrakeTestOutcome::RpmDataError;
        // Guards the division below. Outside rpm mode RpmPhase succeeds without finding a ratio,
        // so its success alone does not prove there is one.
        if (!(rpm_per_speed > 0.0)) {
            view_.ShowRpmDataError();
            return BrakeTestOutcome::RpmDataError;
        }
        const std::uint16_t start = BrakeOutputOfPct(s_.lockStartPct);
        // 4000 rpm at a ratio of 50 becomes a set point of 80 km/h.
        setPoint_ = s_.holdnGoRpm / rpm_per_speed;
        view_.ShowLockedValue(s_.holdnGoRpm);
        init_counter_chips();
        Delay(1000);
        view_.ShowPrompt(BrakePrompt::ActivateHoldnGo);
        WaitRemote();
        Delay(2000);
        view_.ShowPrompt(BrakePrompt::StartRun);
        // Seeds the controller without writing to the converter; the first brake_step_control call
        // below takes it as the current output.
        Keep(start);
        rearm_counters();
        // Holds the set point on both counters without recording anything, until the remote starts
        // the run.
        do {
            kernel::BetweenSamples();
            speed_reading_a = SpeedA();
            Keep(brake_step_control(setPoint_, speed_reading_a, output_));
            speed_reading_b = SpeedB();
            Keep(brake_step_control_rev(setPoint_, speed_reading_b, output_));
            SetSpeedNeedles(speed_reading_b);
            index_[4] = BrakeOutputNeedle(output_);
            MoveNeedles();
        } while (!RemotePressed());
        view_.ClearPrompt();
        Delay(1000);
        view_.ShowPrompt(BrakePrompt::EndRun);
        ResetPassState();
        storeSetPoint_ = banded_ = false;
        rearm_counters();
        // No step controller runs in this loop and nothing else writes the output, so the brake
        // stays at the last held value while the run is recorded, until EndRun sets 0.
        for (int i = 0; i + 1 < kSamples;) {
            StartPass(i, true, false);
            ++i;
            const double b = SpeedB();
            FinishPass(i, b, b, true, true);
            if (RemotePressed()) break;
            ++i;
        }
        EndRun(0);
        return BrakeTestOutcome::Ended;
    }

    // --- constant velocity ---------------------------------------------------------

    BrakeTestOutcome LockedSpeed() {
        view_.ClearPrompt();
        if (!RpmPhase()) return BrakeTestOutcome::RpmDataError;
        std::uint16_t kept = BrakeOutputOfPct(s_.lockStartPct);
        ring_.Clear();
        ZeroNeedles();
        init_counter_chips();
        storeSetPoint_ = banded_ = true;
        for (;;) {
            view_.ShowPrompt(s_.rpmMode ? BrakePrompt::LockRpm : BrakePrompt::LockSpeed);
            index_[0] = index_[1] = 0;
            rearm_counters();
            double b = 0.0;
            do {
                kernel::BetweenSamples();
                read_counter32();
                b = SpeedB();
                SetSpeedNeedles(b);
                MoveNeedles2();
            } while (!RemotePressed());
            // Locks at the last speed B read before the press, in km/h even when the display shows
            // rpm.
            setPoint_ = b;
            view_.ShowLockedValue(ShownSetPoint());
            view_.ClearPrompt();
            Delay(3000);
            Write(kept);
            view_.ShowPrompt(s_.rpmMode ? BrakePrompt::UnlockRpm : BrakePrompt::UnlockSpeed);
            ResetPassState();
            // Each lock records from index 0: what an earlier, longer lock left beyond its
            // last sample would read as part of this lock's run.
            if (s_.StoresSamples()) ClearBrakeSamples();
            // The counters ran on through the pause: without a new start the first pass
            // would measure periods that take in the pause and read a fraction of the speed.
            rearm_counters();
            if (!LockedPasses()) break;
            // The next lock starts with the output this one ended on; the start percentage serves
            // the first lock alone.
            kept = output_;
            Delay(3000);
            Write(0);
            // A short press just unlocks and returns to waiting for a new lock. If the remote
            // reads pressed here and again after the delay, the test ends.
            if (RemotePressed()) {
                Delay(1000);
                if (RemotePressed()) break;
            }
        }
        EndRun(1);
        return BrakeTestOutcome::Ended;
    }

    // The passes of one lock. True when the remote was pressed, false when the run
    // ends with the arrays full.
    bool LockedPasses() {
        const bool store = s_.StoresSamples();
        // Without a usable ratio the steps are taken undivided, which avoids a division by zero.
        // At a ratio of 50 a 500 rpm step is 10 km/h.
        const double per = s_.rpmMode && !(rpm_per_speed > 0.0) ? 1.0 : ShownPerKmh();
        const double step = (s_.rpmMode ? s_.updownRpmStep : s_.updownSpeedStep) / per;
        const double release = s_.rpmMode ? s_.updownRpmReleasePct : s_.updownSpeedReleasePct;
        for (int i = 0;;) {
            const double a = StartPass(i, store, true);
            ++i;
            const double b = SpeedB();
            speed_reading_b = b;
            ++passes_;
            // After a lock or a step the switch is ignored for holdoffPasses passes: with 5, the
            // sixth pass is the first that can step. If both directions are active, up wins.
            if (StatusActive(ReadStatus(), kSwitchUp) && passes_ > s_.holdoffPasses) {
                setPoint_ += step;
                Keep(OutputAfterRelease(output_, release));
                view_.ShowLockedValue(ShownSetPoint());
                passes_ = 0;
            } else if (StatusActive(ReadStatus(), kSwitchDown) && passes_ > s_.holdoffPasses) {
                setPoint_ -= step;
                Keep(OutputAfterAdd(output_, release));
                view_.ShowLockedValue(ShownSetPoint());
                passes_ = 0;
            }
            // Caps the counter at holdoffPasses + 2, which is enough to keep the switch enabled
            // without endless growth.
            if (passes_ > s_.holdoffPasses + 2) --passes_;
            // Runs after the switch handling, so a new set point and output reach the controller
            // in the same pass, unlike in StepPasses.
            Keep(brake_step_control_rev(setPoint_, b, output_));
            FinishPass(i, b, (a + b) * 0.5, store, store && FlagOf(b));
            if (RemotePressed()) return true;
            ++i;
            // The wrap matters even when no samples are stored, since FinishPass still writes
            // channel values at i.
            if (i + 1 >= kSamples) {
                if (!s_.continuous) return false;
                i = 0;
            }
        }
    }

    // --- road simulation and constant brake force ------------------------------------

    BrakeTestOutcome Sweep(bool road) {
        view_.ClearPrompt();
        ZeroNeedles();
        DrawNeedles(true);
        if (!road) view_.DrawNeedle(BrakeNeedle::Output, 0, false);
        if (!RpmPhase()) return BrakeTestOutcome::RpmDataError;
        if (road) Delay(3000);
        view_.ShowPrompt(BrakePrompt::StartSweep);
        if (!road) Delay(3000);
        WaitRemote();
        if (road) Delay(3000);
        view_.ShowPrompt(BrakePrompt::Running);
        ring_.Clear();
        ResetPassState();
        storeSetPoint_ = banded_ = false;
        rearm_counters();
        if (!road) {
            // The level is set once and stays for the run; the fixed needle shows that level
            // directly instead of recalculating it from the output.
            fixedOutputNeedle_ = ConstantBrakeNeedle(s_.brakeLevel);
            Write(ConstantBrakeOutput(s_.brakeLevel));
        }
        for (int i = 0;;) {
            const double a = StartPass(i, true, false);
            ++i;
            const double b = SpeedB();
            // The load follows speed B before FinishPass reads the force, and it stands until the
            // next pass sets a new one.
            if (road) Write(RoadLoadOutput(s_.rollingResistance, s_.airResistance, b));
            FinishPass(i, b, (a + b) * 0.5, true, true);
            if (RemotePressed()) break;
            ++i;
            if (i + 1 >= kSamples) {
                if (!s_.continuous) break;
                i = 0;
            }
        }
        EndRun(road ? 0 : 1);
        return BrakeTestOutcome::Ended;
    }

    const BrakeTestSettings& s_;
    BrakeTestView& view_;
    std::uint16_t output_ = 0;
    // Kept in km/h in every mode; ShownSetPoint converts it for display.
    double setPoint_ = 0.0;
    bool storeSetPoint_ = false;
    bool banded_ = false;
    int inBand_ = 0;
    int passes_ = 0;
    ForceRing ring_;
    double forceAverage_ = 0.0;
    double power_ = 0.0;
    int fixedOutputNeedle_ = -1;  // the constant brake force's needle
    int index_[5] = {};
    // Where the needles were last drawn, in BrakeNeedle order. Erasing depends on it, so change it
    // only together with the drawing.
    int shown_[5] = {};
};

}  // namespace

BrakeTestOutcome RunBrakeTestLoop(const BrakeTestSettings& settings, BrakeTestView& view) {
    // A new object per run starts the counters, force ring and needle places at their initial
    // values. It holds references, so settings and view must live until Run returns.
    return Loops(settings, view).Run();
}

}  // namespace bench
