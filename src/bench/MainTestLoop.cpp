/*
 * Runs the main test from the optional ratio phase to four recorded runs in slot 0, or one of the
 * checks in their place. Each pass reads the two counters, turns their period counts into speed,
 * and moves the needles by erasing, computing and redrawing while the screen is held. How rpm is
 * obtained hangs on the shared rpm_pickup_on: 1 takes it from the ignition period, 2 derives it
 * from speed by a ratio recorded beforehand, and other values leave the rpm needle alone during
 * the runs. The phases end on the remote, a run on DecideRunStep.
 */
#include "bench/MainTestLoop.h"

#include <algorithm>

#include "bench/BrakeStepController.h"
#include "bench/CardPorts.h"
#include "bench/MainTestRules.h"
#include "bench/RunChecks.h"
#include "bench/UnsavedRuns.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/HardwareWait.h"
#include "platform/runtime/Numbers.h"
#include "state/HardwareState.h"
#include "state/SharedBuffers.h"
#include "state/TestControl.h"

namespace bench {

// The throttle counts as a channel here, so a test that records only the throttle still gets its
// box drawn and stored.
bool MainTestSettings::AnyChannel() const {
    return throttleRecording || std::any_of(std::begin(channels), std::end(channels), [](bool on) { return on; });
}

// Empties the samples of slot 0 only. The slot's header values and words are not touched here.
void ClearMainTestSlot() {
    main_runs_unsaved = false;
    std::fill(std::begin(slot_speed_counts[0]), std::end(slot_speed_counts[0]), 0u);
    std::fill(std::begin(slot_rpm_counts[0]), std::end(slot_rpm_counts[0]), 0u);
    for (int run = 0; run < state::kRunsPerSlot; ++run) {
        std::fill(std::begin(slot_throttle_pct[0][run]), std::end(slot_throttle_pct[0][run]), 0);
        for (auto* channel : slot_analog)
            std::fill(std::begin(channel[0][run]), std::end(channel[0][run]), 0);
    }
}

void PauseBetweenRuns() {
    // The wait is 3000 loops per unit of delay_100us, so 100 gives 300000. A negative delay counts
    // as none, and the product is formed in 64 bits so that a long delay cannot overflow.
    kernel::BusyWaitLoops(3000 * static_cast<std::uint64_t>(std::max(delay_100us, 0)));
}

namespace {

// A period count of a counter read (a 32-bit value as a double); 0 counts as 1 where
// it divides.
std::uint32_t PeriodCount(double reading) {
    // Converting a double outside the 32-bit range directly would be undefined, so the value is
    // limited as a 64-bit integer first.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(TruncToInt64(reading), 0, UINT32_MAX));
}

// A count below 1 divides as 1, so a zero reading gives the numerator itself and no division by
// zero.
double SpeedOfCount(double numerator, double count) { return numerator / std::max(count, 1.0); }

class Sequence {
public:
    // Hold'n Go works through the brake output, so it stays off when the brake is not enabled,
    // whatever its own setting says.
    Sequence(const MainTestSettings& settings, MainTestView& view)
        : s_(settings), view_(view), holdnGo_(settings.brakeEnabled && settings.holdnGo) {}

    MainTestOutcome Run() {
        // These shared values must be set before the phases start: PreRecord and PresetRpm
        // overwrite rpm_pickup_on, and the choice they leave must last through the runs.
        rpm_pickup_on = s_.rpmPickup;
        rpm_scale = s_.rpmScale;
        rpm_scale50 = s_.rpmScale50;
        throttle_recording = s_.throttleRecording ? 1 : 0;
        if (s_.mode == 1) PreRecord();
        if (s_.mode == 3) {
            AnalogCheck();
            return MainTestOutcome::CheckEnded;
        }
        if (s_.mode == 2 && !PresetRpm()) return MainTestOutcome::PresetError;
        // This comes after the ratio phases, so with mode 1 or 2 the ratio is recorded first and
        // the check then ends the test without runs.
        if (s_.revCounterCheck) {
            RevCounterCheck();
            return MainTestOutcome::CheckEnded;
        }
        RecordFourRuns();
        return MainTestOutcome::Recorded;
    }

private:
    // Holds the screen from a needle's erasing to its drawing at the new position.
    class Held {
    public:
        // Tied to scope, so the screen is released on every way out of a pass, including the
        // returns and breaks taken when the remote is pressed.
        explicit Held(MainTestView& view) : view_(view) { view_.HoldScreen(); }
        ~Held() { view_.ReleaseScreen(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        MainTestView& view_;
    };

    // Exactly at the red line the needle is still yellow; it turns red only above it.
    NeedlePen RpmPen() const { return currentRpm_ > s_.redlineRpm ? NeedlePen::Red : NeedlePen::Yellow; }

    void DrawNeedles(NeedlePen rpmPen) {
        view_.DrawSpeedNeedle(speedIndex_, NeedlePen::Yellow);
        view_.DrawRpmNeedle(rpmIndex_, rpmPen);
    }

    std::uint32_t MeanOfPass() {
        // Two separate statements fix the order of the reads; as arguments of one call they could
        // run in either order.
        const std::uint32_t first = PeriodCount(read_counter32());
        const std::uint32_t second = PeriodCount(read_counter32_b());
        return MeanOfCounts(first, second);
    }

    // One ratio serves the whole test, so all four runs of slot 0 receive the same value.
    void StoreRatio(double ratio) {
        for (int run = 0; run < state::kRunsPerSlot; ++run) slot_header_values[0][run] = ratio;
        view_.ShowRunRatios();
    }

    // The enabled channels' indicators and the throttle box; nothing is stored.
    void ShowChannels() {
        if (!s_.AnyChannel()) return;
        // Channel k is read from converter input k + 2: channel 1 from input 3, channel 10 from
        // input 12.
        for (int k = 1; k <= 10; ++k)
            if (s_.channels[k - 1]) view_.DrawChannelBar(adc_read(static_cast<std::uint8_t>(k + 2)), k);
        if (s_.throttleRecording) view_.DrawThrottleBox();
    }

    // The same, storing each value as samples i - 1 and i of the run.
    void StoreChannels(int run, int i) {
        // Needs i of at least 1. A pass takes two speed samples but reads each channel once, so
        // the one value fills both places and the channel data stays aligned with the speed data.
        if (!s_.AnyChannel()) return;
        for (int k = 1; k <= 10; ++k) {
            if (!s_.channels[k - 1]) continue;
            const std::uint16_t v = adc_read(static_cast<std::uint8_t>(k + 2));
            slot_analog[k - 1][0][run][i - 1] = v;
            slot_analog[k - 1][0][run][i] = v;
            view_.DrawChannelBar(v, k);
        }
        if (s_.throttleRecording) {
            const auto p = static_cast<std::uint16_t>(view_.DrawThrottleBox());
            slot_throttle_pct[0][run][i - 1] = p;
            slot_throttle_pct[0][run][i] = p;
        }
    }

    // Passes until the remote is pressed, one needle following each pass: `draw` draws
    // it at an index with a pen, `next` gives its index after a pass of mean period
    // `mean`. Returns the last pass's mean.
    template <class Draw, class Next>
    std::uint32_t PassesUntilRemote(int& index, Draw draw, Next next) {
        draw(index, NeedlePen::Yellow);
        for (;;) {
            kernel::BetweenSamples();
            const std::uint32_t mean = MeanOfPass();
            // Held from here to the end of the pass, so the erased needle is not shown before its
            // successor is drawn.
            Held held(view_);
            draw(index, NeedlePen::Erase);
            index = next(mean);
            // The index is already updated and the needle already erased, so the phase ends with
            // no needle left on the screen.
            if (RemotePressed()) return mean;
            draw(index, NeedlePen::Yellow);
        }
    }

    // The rpm per unit of speed that the runs derive their rpm from.
    void RecordRatio(double rpm, std::uint32_t mean) {
        // Two ratios are taken from the same pass: the stored one uses speedNumerator, the one
        // kept for the needles uses displayedNumerator. With 3000 rpm and a quotient of 100 a
        // ratio is 30 rpm per unit of speed.
        StoreRatio(rpm / (s_.speedNumerator / mean));
        rpm_pickup_on = 2;
        recordedRatio_ = rpm / (s_.displayedNumerator / mean);
        // WaitForRun returns at once if the remote reads as pressed, so this pause separates the
        // press that ended the phase from the one that starts a run.
        PauseBetweenRuns();
    }

    // Measures the ratio from the ignition: the needle follows ignition_period and ignores the
    // pass's mean, while the mean of the last pass supplies the speed that the rpm is divided by.
    void PreRecord() {
        view_.ShowPrompt(Prompt::PreRecord);
        ignition_period = 1;
        rpm_pickup_on = 1;
        rpmIndex_ = 0;
        view_.DrawRpmNeedle(0, NeedlePen::Erase);
        rearm_counters();
        const std::uint32_t mean = PassesUntilRemote(
            rpmIndex_, [this](int index, NeedlePen pen) { view_.DrawRpmNeedle(index, pen); },
            [](std::uint32_t) {
                if (ignition_period < 1) ignition_period = 1;
                return RpmNeedleIndexOfPeriod(rpm_scale, ignition_period);
            });
        RecordRatio(RpmOfPeriod(rpm_scale50, ignition_period), mean);
    }

    void AnalogCheck() {
        view_.ShowPrompt(Prompt::AnalogCheck);
        // The channels are drawn before the remote is looked at, so they appear at least once.
        do {
            ShowChannels();
            Sleep(100);
        } while (!RemotePressed());
    }

    // Takes the ratio from a preset rpm and the speed at the moment the remote is pressed. The
    // ignition is not used, so only the speed needle moves.
    bool PresetRpm() {
        view_.ShowPrompt(Prompt::PresetRpm);
        rpm_pickup_on = 0;
        speedIndex_ = 0;
        rearm_counters();
        const std::uint32_t mean = PassesUntilRemote(
            speedIndex_, [this](int index, NeedlePen pen) { view_.DrawSpeedNeedle(index, pen); },
            [this](std::uint32_t passMean) { return SpeedNeedleIndex(s_.displayedNumerator / passMean); });
        // Written as a negated comparison so that a value that is not a number is refused too. On
        // refusal no ratio is stored and the test ends with PresetError.
        if (!(s_.presetRpm >= 1.0)) {
            view_.ShowPresetError();
            return false;
        }
        RecordRatio(s_.presetRpm, mean);
        return true;
    }

    void RevCounterCheck() {
        view_.ShowPrompt(Prompt::RevCheck);
        ignition_period = 1;
        rpmIndex_ = 0;
        view_.DrawSpeedNeedle(0, NeedlePen::Yellow);
        view_.DrawRpmNeedle(0, NeedlePen::Erase);
        view_.DrawRpmNeedle(rpmIndex_, RpmPen());
        for (;;) {
            kernel::BetweenSamples();
            // This loop reads no counters, so it fetches the ignition period itself.
            read_ignition_period();
            Held held(view_);
            view_.DrawRpmNeedle(rpmIndex_, NeedlePen::Erase);
            if (ignition_period < 1) ignition_period = 1;
            rpmIndex_ = RpmNeedleIndexOfPeriod(rpm_scale, ignition_period);
            // Limited to the signed range because RpmPen compares a signed value; a larger rpm
            // would otherwise turn negative and lose its red pen.
            currentRpm_ = static_cast<std::int32_t>(std::min<std::uint32_t>(RpmOfPeriod(rpm_scale50, ignition_period),
                                                                            INT32_MAX));
            ShowChannels();
            if (RemotePressed()) break;
            view_.DrawRpmNeedle(rpmIndex_, RpmPen());
        }
    }

    void RecordFourRuns() {
        view_.ShowPrompt(Prompt::StartSequence);
        speed_reading_a = speed_reading_b = 0.0;
        rearm_counters();
        for (int run = 0; run < state::kRunsPerSlot; ++run) {
            WaitForRun();
            StartRun(run);
            RecordRun(run);
            // With a recorded ratio all four headers were filled before the runs, so a ratio is
            // computed per run only when the ignition was read.
            if (rpm_pickup_on == 1) compute_rpm_speed_ratio(run);
            if (s_.throttleRecording) pick_throttle_range(run);
            // Written after the last run as well, since the loop is left only below this line.
            if (s_.brakeEnabled) dac_write(s_.brakeDecelOutput);
            if (run == state::kRunsPerSlot - 1) break;
            PauseBetweenRuns();
            view_.ShowPrompt(Prompt::NextTest);
        }
        // Keeps the low 16 bits and reinterprets them as signed: a code of 40000 is stored as
        // -25536.
        slot_header_words[0][0] = static_cast<std::int16_t>(static_cast<std::uint16_t>(s_.zoviTypeCode & 0xFFFF));
        if (rpm_pickup_on == 1) view_.ShowRunRatios();
    }

    // The rpm needle and Hold'n Go's set point from the latest readings while waiting.
    void FollowRpmWhileWaiting(std::uint32_t speedValue) {
        if (rpm_pickup_on == 1) {
            view_.DrawRpmNeedle(rpmIndex_, NeedlePen::Erase);
            if (ignition_period < 1) ignition_period = 1;
            // A scale of zero or less goes to index 0, because a negative one cast to unsigned
            // would become a huge number.
            rpmIndex_ = rpm_scale <= 0 ? 0 : HeldNeedleIndex(static_cast<std::uint32_t>(rpm_scale) / ignition_period);
            setPoint_ = HoldnGoSetPointFromIgnition(s_.holdnGoRpm, rpm_scale50, ignition_period, speedValue,
                                                    setPoint_);
        } else if (rpm_pickup_on == 2) {
            view_.DrawRpmNeedle(rpmIndex_, NeedlePen::Erase);
            // One step of the rpm needle is 50 rpm, hence the factor 0.02: speed 100 at a ratio of
            // 30 is 3000 rpm, index 60. The caller must have updated speedIndex_ first.
            rpmIndex_ = HeldNeedleIndex(Trunc(speedIndex_ * recordedRatio_ * 0.02));
            setPoint_ = HoldnGoSetPointFromRatio(s_.holdnGoRpm, recordedRatio_, setPoint_);
        }
    }

    // Waits for the remote; meanwhile the needles follow the roller and, with Hold'n
    // Go, the brake holds the vehicle at the set point.
    void WaitForRun() {
        if (holdnGo_) {
            // The output restarts for each run, but setPoint_ carries over from the previous wait
            // until new readings change it.
            holdOutput_ = kHoldnGoRestartOutput;
            dac_write(holdOutput_);
        }
        ignition_period = 1;
        speedIndex_ = rpmIndex_ = 0;
        view_.DrawLambdaLabels();
        view_.DrawRpmNeedle(0, NeedlePen::Erase);
        view_.DrawSpeedNeedle(0, NeedlePen::Erase);
        if (RemotePressed()) return;
        DrawNeedles(NeedlePen::Yellow);
        for (;;) {
            kernel::BetweenSamples();
            speed_reading_a = SpeedOfCount(s_.displayedNumerator, read_counter32());
            // Each of the two readings drives its own brake step, so the output is adjusted twice
            // a pass. Both steps use the set point worked out in the pass before, as it is renewed
            // only further down.
            if (holdnGo_) holdOutput_ = brake_step_control(setPoint_, speed_reading_a, holdOutput_);
            speed_reading_b = SpeedOfCount(s_.displayedNumerator, read_counter32_b());
            // Kept at 1 or more because it goes on to the set point calculation as a speed.
            const std::uint32_t speedValue = std::max<std::uint32_t>(PeriodCount(speed_reading_b), 1);
            if (holdnGo_) holdOutput_ = brake_step_control_rev(setPoint_, speed_reading_b, holdOutput_);
            Held held(view_);
            view_.DrawSpeedNeedle(speedIndex_, NeedlePen::Erase);
            // A speed beyond the scale puts the needle at zero, not at the top.
            speedIndex_ = speedValue > static_cast<std::uint32_t>(kNeedleTop) ? 0 : static_cast<int>(speedValue);
            FollowRpmWhileWaiting(speedValue);
            ShowChannels();
            // The remote is polled twice, and a press seen by either poll starts the run. Both
            // needles are erased at this point, and RecordRun starts them again from 0.
            if (RemotePressed() || RemotePressed()) return;
            DrawNeedles(NeedlePen::Yellow);
        }
    }

    void StartRun(int run) {
        if (s_.brakeEnabled) dac_write(s_.brakeRunOutput);
        view_.ShowPrompt(Prompt::TestRunning);
        view_.ShowRunNumber(run);
        view_.RunStarting(run);
    }

    // The rpm of the pass's ignition period into both samples i - 1 and i.
    void StoreIgnition(std::uint32_t* rpmCounts, int i) {
        // Samples come in pairs, so i - 2 lies in the pair before: at i = 3 it is sample 1. The
        // first pass has none before it and passes 1.
        const std::uint32_t previous = i >= 2 ? run_ignition_periods[i - 2] : 1;
        const IgnitionReading reading = ReadIgnition(rpm_scale, rpm_scale50, ignition_period, previous);
        ignition_period = reading.period;
        rpmIndex_ = reading.index;
        rpmCounts[i - 1] = rpmCounts[i] = reading.rpm;
        currentRpm_ = static_cast<std::int32_t>(std::min<std::uint32_t>(reading.rpm, INT32_MAX));
        // This array has no run index, so each run overwrites the periods of the one before.
        run_ignition_periods[i - 1] = run_ignition_periods[i] = reading.period;
    }

    void RecordRun(int run) {
        ignition_period = 1;
        speedIndex_ = rpmIndex_ = 0;
        RunEndState endState;
        rearm_counters();
        // The runs lie one after another in a flat array, so run 2 starts at 2 * kSamplesPerRun.
        std::uint32_t* counts = &slot_speed_counts[0][run * kSamplesPerRun];
        std::uint32_t* rpmCounts = &slot_rpm_counts[0][run * kSamplesPerRun];
        DrawNeedles(RpmPen());
        // At the top of a pass i is even, and after the first count it is odd, which is what the
        // storing helpers rely on when they write i - 1 and i. The loop has no limit of its own:
        // what DecideRunStep answers ends the run.
        for (int i = 0;;) {
            kernel::BetweenSamples();
            const std::uint32_t c1 = PeriodCount(read_counter32());
            counts[i] = c1;
            ++i;
            const std::uint32_t c2 = PeriodCount(read_counter32_b());
            counts[i] = c2;
            const std::uint32_t mean = MeanOfCounts(c1, c2);
            Held held(view_);
            view_.DrawSpeedNeedle(speedIndex_, NeedlePen::Erase);
            if (rpm_pickup_on == 1) {
                view_.DrawRpmNeedle(rpmIndex_, NeedlePen::Erase);
                StoreIgnition(rpmCounts, i);
            } else if (rpm_pickup_on == 2) {
                view_.DrawRpmNeedle(rpmIndex_, NeedlePen::Erase);
                // speedIndex_ still holds the previous pass's speed here, so the derived rpm
                // trails the speed by one pass. Only the needle uses it; no rpm samples are stored
                // in this branch.
                currentRpm_ = TruncToInt(speedIndex_ * recordedRatio_);
                rpmIndex_ = HeldNeedleIndex(currentRpm_ / 50);
            }
            StoreChannels(run, i);
            const std::int64_t speed = SpeedOfMean(s_.displayedNumerator, mean);
            // i + 1 is the number of samples stored so far: 2 after the first pass, 4 after the
            // second.
            const RunStep step = DecideRunStep(RemotePressed(), speed, i + 1, endState);
            speedIndex_ = speed < 0 || speed > kNeedleTop ? 0 : static_cast<int>(speed);
            // The last pair of samples is already stored when the run ends, and the needles stay
            // erased.
            if (step != RunStep::Continue) return;
            ++i;
            DrawNeedles(RpmPen());
        }
    }

    // Held by reference, so the settings and the view must outlive the sequence.
    const MainTestSettings& s_;
    MainTestView& view_;
    const bool holdnGo_;
    // Rpm per unit of displayed speed; it is meaningful only once RecordRatio has set
    // rpm_pickup_on to 2.
    double recordedRatio_ = 0.0;
    std::int32_t currentRpm_ = 0;
    int speedIndex_ = 0;
    int rpmIndex_ = 0;
    std::uint16_t holdOutput_ = kHoldnGoRestartOutput;
    double setPoint_ = kHoldnGoStartSetPoint;
};

}  // namespace

MainTestOutcome RunMainTestSequence(const MainTestSettings& settings, MainTestView& view) {
    const MainTestOutcome outcome = Sequence(settings, view).Run();
    // Only four finished runs are reported; a check or a preset error leaves without this call.
    if (outcome == MainTestOutcome::Recorded) RunsRecorded(SlotZeroTest::Main);
    return outcome;
}

}  // namespace bench
