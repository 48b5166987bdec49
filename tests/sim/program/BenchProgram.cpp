/*
 * Drives the simulated bench at port level and collects what the tests check. ProgramPorts opens
 * the card over one of two paths and passes values between its members and the program's globals
 * around the card calls. RunMainTest runs the program's acquisition loop and copies its counts out
 * of the shared buffers. RunBrakeTest has its own polling loops, in which speeds read from the
 * counters go through BrakeController and the output it returns feeds the next controller step.
 * Both need a constructed ProgramPorts, and the brake loops wait for the remote button, so the
 * simulated bench has to press it.
 */
#include "BenchProgram.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "bench/BrakeStepController.h"
#include "bench/CardLibrary.h"
#include "bench/CardPorts.h"
#include "bench/DelayCalibration.h"
#include "bench/MainTestLoop.h"
#include "bench/MainTestRules.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Devices.h"
#include "platform/kernel/HardwareWait.h"
#include "platform/ports/VirtualDeviceRecords.h"
#include "sim/BenchConfig.h"
#include "state/HardwareState.h"
#include "state/SharedBuffers.h"
#include "state/TestControl.h"

namespace benchtest {

// The stand-in reaches the bench through the program's own card access (bench/CardPorts.h,
// bench/CardLibrary.h), which keeps its state in the program's globals: one ProgramPorts
// at a time. Its members carry the values the tests set and read; each access hands them
// to the globals and takes the ignition period back.

namespace {

// The card item and offset of an absolute port on the driver-toolkit path.
struct ItemPort {
    std::int32_t item;
    std::uint16_t offset;
};

// Items 0 and 1 are the two zovi ranges of 12 ports, items 2 to 5 the four converter ranges of 8.
// Port kConverterBases[1] + 3, for example, gives item 3, offset 3. A port in none of them throws.
ItemPort ItemOf(std::uint16_t port) {
    for (int z = 0; z < 2; ++z)
        if (port >= state::kZoviBases[z] && port < state::kZoviBases[z] + 12)
            return {z, static_cast<std::uint16_t>(port - state::kZoviBases[z])};
    for (int c = 0; c < 4; ++c)
        if (port >= state::kConverterBases[c] && port < state::kConverterBases[c] + 8)
            return {2 + c, static_cast<std::uint16_t>(port - state::kConverterBases[c])};
    throw std::runtime_error("a port outside the card's ranges");
}

}  // namespace

ProgramPorts::ProgramPorts(AccessPath path, std::uint16_t zoviBase, std::uint16_t converterBase)
    : zovi_(zoviBase), converter_(converterBase), path_(path) {
    // A base other than kZoviBases[1] selects choice 0, with no check that it is kZoviBases[0].
    const int zoviChoice = zoviBase == state::kZoviBases[1] ? 1 : 0;
    // The converter bases are taken to lie 0x10 apart: a base 0x20 above the first gives index 2.
    io_card_index = (converterBase - state::kConverterBases[0]) / 0x10;
    zovi_io_index = zoviChoice;
    if (path == AccessPath::VirtualDevice) {
        use_driver_toolkit = 0;
        vxd_handle = CreateFileA(ports::vxd::kDeviceName, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE,
                                 nullptr);
        if (vxd_handle == INVALID_HANDLE_VALUE) throw std::runtime_error("virtual device not opened");
        state::SetAbsolutePorts(zoviChoice);
        return;
    }
    use_driver_toolkit = 1;
    state::SetPortOffsets();
    // This selection stays in force between accesses; Read and Write change it for a single port
    // access and put it back.
    card_item = zoviChoice;
    if (card_open(&card_handle) == 0) throw std::runtime_error("the driver toolkit refused the card");
}

// Both handles are reset after closing, since they are globals that outlive this object and the
// next ProgramPorts starts from them.
ProgramPorts::~ProgramPorts() {
    card_close(card_handle);
    card_handle = nullptr;
    if (vxd_handle != INVALID_HANDLE_VALUE) CloseHandle(vxd_handle);
    vxd_handle = INVALID_HANDLE_VALUE;
}

std::uint8_t ProgramPorts::Read(std::uint16_t port) {
    if (path_ == AccessPath::VirtualDevice) return read_port(port);
    // ItemOf comes before the selection is touched, so a port that makes it throw leaves card_item
    // as it was. On the virtual device path read_port takes the absolute port, here the offset
    // within the item.
    const ItemPort at = ItemOf(port);
    const std::int32_t saved = card_item;
    card_item = at.item;
    const std::uint8_t value = read_port(at.offset);
    card_item = saved;
    return value;
}

void ProgramPorts::Write(std::uint16_t port, std::uint8_t value) {
    if (path_ == AccessPath::VirtualDevice) return write_port(port, value);
    const ItemPort at = ItemOf(port);
    const std::int32_t saved = card_item;
    card_item = at.item;
    write_port(at.offset, value);
    card_item = saved;
}

// The calibration of start-up as a millisecond clock times it (bench::CalibrateDelayLoops
// reads the clock in nanoseconds): the 26.7 ms the count takes on the default bench
// read as 26 ms, the counts come out 4 % long.
void ProgramPorts::CalibrateDelays() {
    std::clock_t start = kernel::ProgramClock();
    kernel::BusyWaitLoops(bench::kCalibrationLoops);
    std::clock_t end = kernel::ProgramClock();
    double seconds = static_cast<double>(end - start) / kernel::kProgramClocksPerSec;
    // The results stay in this object's members. The globals get delay17us through ToProgram, and
    // both counts at the start of RunMainTest.
    const bench::DelayCounts counts = bench::DelayCountsFor(bench::kCalibrationLoops, seconds);
    delay100us = static_cast<std::uint64_t>(counts.delay100us);
    delay17us = static_cast<std::uint64_t>(counts.delay17us);
}

void ProgramPorts::BusyWait(std::uint64_t loops) { kernel::BusyWaitLoops(loops); }

// The loop count comes from a default BenchConfig, not from delay17us or delay100us, so
// CalibrateDelays has no effect on the length of this wait.
void ProgramPorts::BusyWaitSeconds(double seconds) { BusyWait(sim::BenchConfig{}.LoopsFor(seconds)); }

std::uint32_t ProgramPorts::Compose(std::uint8_t highLow, std::uint8_t highHigh, std::uint8_t lowLow,
                                    std::uint8_t lowHigh) {
    return bench::ComposeCount(highLow, highHigh, lowLow, lowHigh);
}

// Call this before a card function that depends on these globals. The delay is capped at INT32_MAX
// because the global is a signed 32-bit count, which a larger 64-bit value would not fit.
void ProgramPorts::ToProgram() {
    rpm_pickup_on = rpmPickup;
    ignition_period = ignitionPeriod;
    delay_17us = static_cast<std::int32_t>(std::min<std::uint64_t>(delay17us, INT32_MAX));
}

void ProgramPorts::FromProgram() { ignitionPeriod = ignition_period; }

void ProgramPorts::InitCounterChips() { init_counter_chips(); }

std::uint32_t ProgramPorts::ReadCounter32() { return static_cast<std::uint32_t>(read_counter32()); }

// The exchange on both sides of the read matters: without FromProgram an ignition period updated
// during the call would stay in the global and ignitionPeriod would go stale. ReadCounter32 makes
// no such exchange.
std::uint32_t ProgramPorts::ReadCounter32B() {
    ToProgram();
    const auto count = static_cast<std::uint32_t>(read_counter32_b());
    FromProgram();
    return count;
}

void ProgramPorts::ReadIgnitionPeriod() {
    ToProgram();
    read_ignition_period();
    FromProgram();
}

void ProgramPorts::RearmCounters() { rearm_counters(); }

// The brake test loops call this once a pass, after both counter pairs are read. True means the
// button bit reads 0 and the loop should end.
bool ProgramPorts::PassEnd() {
    kernel::BetweenSamples();
    return RemotePressed();
}

unsigned ProgramPorts::AdcRead(unsigned input) {
    ToProgram();
    return adc_read(static_cast<std::uint8_t>(input));
}

void ProgramPorts::DacWrite(unsigned value) { dac_write(value); }

void ProgramPorts::WritePortPlus1(std::uint8_t value) { write_port_plus1(value); }

// ---- the brake step controller ------------------------------------------------------

namespace {

// acc10..acc1, dec10..dec1, os16..os1, us16..us1 as the form's defaults give them.
constexpr int kPresets[52] = {40, 35, 30, 26, 23, 20, 17, 10, 3, 1,
                              -25, -25, -20, -20, -17, -15, -12, -8, -4, -2,
                              20, 20, 20, 20, 20, 20, 20, 20, 17, 15, 12, 10, 8, 5, 3, 1,
                              -20, -20, -20, -20, -20, -20, -15, -10, -8, -7, -6, -5, -5, -4, -3, -2};

}  // namespace

// The reading is stored before the step because Step hands both readings to the program; the other
// pair keeps its last value.
unsigned BrakeController::AfterA(double setPoint, double speed, unsigned output, ProgramPorts& ports) {
    readingA = speed;
    return Step(setPoint, speed, output, false, ports);
}

unsigned BrakeController::AfterB(double setPoint, double speed, unsigned output, ProgramPorts& ports) {
    readingB = speed;
    return Step(setPoint, speed, output, true, ports);
}

// The program's controller with the default presets and this controller's readings.
unsigned BrakeController::Step(double setPoint, double actual, unsigned output, bool newestIsB, ProgramPorts&) {
    std::copy(std::begin(kPresets), std::end(kPresets), brake_presets);
    speed_reading_a = readingA;
    speed_reading_b = readingB;
    brake_step = brakeStep;
    const auto kept = static_cast<std::uint16_t>(std::min(output, 4095u));
    const std::uint16_t next = newestIsB ? brake_step_control_rev(setPoint, actual, kept)
                                         : brake_step_control(setPoint, actual, kept);
    brakeStep = brake_step;
    return next;
}

// ---- the main test: the program's own acquisition loop --------------------------------

namespace {

// What the loop shows, kept for the tests: the speed at each run's start and the
// passes of the two checks.
class RecordingView : public bench::MainTestView {
public:
    // The speed is taken from the global at the moment the run starts, as later readings overwrite
    // it. The run number has to be 0 to 3.
    void RunStarting(int run) override { holdSpeedAtStart[run] = speed_reading_b; }
    void DrawChannelBar(std::uint16_t, int channel) override {
        // Counting channel 1 alone makes one count per pass, however many channel bars the pass
        // draws.
        if (channel == 1) ++channelPasses;
    }
    void DrawRpmNeedle(int, bench::NeedlePen pen) override {
        // A needle move that erases the old position and draws the new one counts once.
        if (pen != bench::NeedlePen::Erase) ++rpmDraws;
    }

    double holdSpeedAtStart[4] = {0, 0, 0, 0};
    int channelPasses = 0;
    int rpmDraws = 0;
};

// Fills the loop's settings from the test options; brake percentages, Hold'n Go speed and redline
// are fixed here and can't be set by a test.
bench::MainTestSettings SettingsOf(const MainTestOptions& options) {
    bench::MainTestSettings s;
    s.mode = options.mode;
    s.revCounterCheck = options.revCounterCheck;
    s.rpmPickup = options.rpmPickup;
    s.rpmScale = static_cast<std::int32_t>(options.rpmScale);
    s.rpmScale50 = static_cast<std::int32_t>(options.rpmScale50);
    s.brakeEnabled = options.brake;
    s.brakeDecelOutput = bench::BrakeOutputOfPercent(80);
    s.brakeRunOutput = bench::BrakeOutputOfPercent(0);
    s.holdnGo = options.holdNGo;
    s.holdnGoRpm = 4000.0;
    s.redlineRpm = 14000;
    s.speedNumerator = s.displayedNumerator = kSpeedNumerator;
    // Indexes 0 and 9 are channels 1 and 10; CollectRuns reads the throttle samples from index 9.
    s.channels[0] = s.channels[9] = options.analogChannels;
    s.presetRpm = options.presetRpm;
    return s;
}

// The runs of slot 0 as the loop stored them: each up to its first zero count.
void CollectRuns(const MainTestOptions& options, MainTestResult& result) {
    for (int run = 0; run < 4; ++run) {
        const std::uint32_t* counts = &slot_speed_counts[0][run * 1600];
        // With no zero among the 1600 counts, find returns the end and n is 1600. The rpm values
        // are cut to the same n, so they stay in step with the speed counts.
        const std::size_t n = static_cast<std::size_t>(std::find(counts, counts + 1600, 0u) - counts);
        result.speedCounts[run].assign(counts, counts + n);
        const std::uint32_t* rpm = &slot_rpm_counts[0][run * 1600];
        if (options.rpmPickup == 1) result.rpm[run].assign(rpm, rpm + n);
        // Counts are taken in pairs, one speed per pair. With n = 5 the pairs are 0-1 and 2-3, and
        // the fifth count appears in speedCounts but gives no speed. Two counts of 113,544 give
        // 11,354,400 / 113,544 = 100. A run with fewer than two counts leaves its speeds at 0.
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            if (options.analogChannels) result.throttleRaw[run].push_back(slot_analog[9][0][run][i + 1]);
            const double speed = kSpeedNumerator / bench::MeanOfCounts(counts[i], counts[i + 1]);
            result.maxSpeed[run] = std::max(result.maxSpeed[run], speed);
            result.endSpeed[run] = speed;
        }
    }
}

}  // namespace

MainTestResult RunMainTest(ProgramPorts& ports, const MainTestOptions& options) {
    const bool allocated = state::SharedBuffersAllocated();
    if (!allocated) state::AllocateSharedBuffers();
    // Frees the buffers on every way out, exceptions included, but just when this call allocated
    // them; buffers a test fixture allocated stay its own. The result owns copies, so it outlives
    // the release.
    struct Release {
        bool release;
        ~Release() {
            if (release) state::ReleaseSharedBuffers();
        }
    } release{!allocated};
    std::copy(std::begin(kPresets), std::end(kPresets), brake_presets);
    brake_step = 0;
    // The acquisition loop works on the globals directly and not through ProgramPorts, so the
    // delays are handed over here, capped to the signed 32-bit range.
    delay_100us = static_cast<std::int32_t>(std::min<std::uint64_t>(ports.delay100us, INT32_MAX));
    delay_17us = static_cast<std::int32_t>(std::min<std::uint64_t>(ports.delay17us, INT32_MAX));
    const bench::MainTestSettings settings = SettingsOf(options);
    init_counter_chips();
    if (settings.brakeEnabled) dac_write(settings.brakeDecelOutput);
    // Clearing has to come before the sequence: CollectRuns ends a run at its first zero count, so
    // old counts behind a shorter new run would be read as part of it.
    bench::ClearMainTestSlot();
    RecordingView view;
    const bench::MainTestOutcome outcome = bench::RunMainTestSequence(settings, view);
    ports.ignitionPeriod = ignition_period;
    MainTestResult result;
    CollectRuns(options, result);
    std::copy(std::begin(view.holdSpeedAtStart), std::end(view.holdSpeedAtStart), result.holdSpeedAtStart);
    result.dataError = outcome == bench::MainTestOutcome::PresetError;
    if (options.mode == 1 || options.mode == 2) result.ratio = slot_header_values[0][0];
    if (options.mode == 3) result.checkPasses = view.channelPasses;
    // This comes last on purpose of the order: with the rev counter check on, its pass count and
    // ratio replace those set for the mode above.
    if (options.revCounterCheck) {
        result.checkPasses = view.rpmDraws;
        result.ratio = bench::RpmOfPeriod(settings.rpmScale50, ignition_period);
    }
    return result;
}

// ---- the brake-controlled tests ----------------------------------------------------------

namespace {

// The state of one brake test. It holds references to the ports and options, so both must outlive
// it, and the order of the members is the order RunBrakeTest initialises them in.
struct BrakeTest {
    ProgramPorts& ports;
    const BrakeTestOptions& options;
    BrakeTestResult result;
    BrakeController controller;

    // One unit is about 17 microseconds, so 3000 units wait about 51 ms and 1000 about 17 ms.
    void Delay(std::uint64_t units) { ports.BusyWait(units * ports.delay17us); }

    // Speed is inverse to the count: a count of 227,088 gives 50, half that count gives 100.
    double SpeedA() { return kSpeedNumerator / ports.ReadCounter32(); }
    double SpeedB() { return kSpeedNumerator / ports.ReadCounter32B(); }

    // The percentage is cut to a whole number and worth 41 steps a percent: 35.9 gives 35 * 41 =
    // 1435, and 100 gives 4100, capped at 4095. It must not be negative, since the product is
    // unsigned.
    unsigned OutputOfPercent(double percent) const {
        return std::min(4095u, 41u * static_cast<unsigned>(static_cast<int>(percent)));
    }

    // Takes a signed value so that a release may go below zero first: 500 - 1230 = -730 becomes 0.
    static unsigned Clamp(int output) { return static_cast<unsigned>(std::clamp(output, 0, 4095)); }

    void Sample(double speed) {
        result.speeds.push_back(speed);
        result.maxSpeed = std::max(result.maxSpeed, speed);
        ++result.samples;
    }

    // The readings are dropped; the loop just keeps both counter pairs polled until the remote
    // button is pressed.
    void WaitRemoteWithNeedles() {
        ports.RearmCounters();
        do {
            ports.ReadCounter32();
            ports.ReadCounter32B();
        } while (!ports.PassEnd());
    }

    // Finds rpmPerSpeed, the ratio later used to turn rpm set points into speeds. Without rpm mode
    // it stays 0, and false is returned just for unusable preset data, which makes Run skip the
    // test itself.
    bool RpmPhase() {
        if (!options.rpmMode) return true;
        if (options.prerecord) {
            ports.ignitionPeriod = 1;
            ports.rpmPickup = 1;
            ports.RearmCounters();
            double period = 1.0;
            do {
                std::uint32_t first = ports.ReadCounter32();
                std::uint32_t second = ports.ReadCounter32B();
                // The cast makes the sum a double, so two large 32-bit counts can't wrap around.
                period = 0.5 * (static_cast<double>(first) + second);
                if (ports.ignitionPeriod < 1) ports.ignitionPeriod = 1;
            } while (!ports.PassEnd());
            period = std::max(period, 1.0);
            // The first division is between integers and gives whole rpm. With a period of 24,000,
            // 120,000,000 / 24,000 = 5000 rpm; a mean count of 113,544 is speed 100, so the ratio
            // is 50. Both divisors were kept at 1 or more above.
            result.rpmPerSpeed = (options.rpmScale50 / ports.ignitionPeriod) / (kSpeedNumerator / period);
            Delay(3000);
            return true;
        }
        ports.RearmCounters();
        double speed = 0.0;
        do {
            ports.ReadCounter32();
            speed = SpeedB();
        } while (!ports.PassEnd());
        // The preset ratio divides by the last pair B speed, so a speed below 1 or a preset below
        // 1 rpm is a data error. A preset of 5000 at speed 50 gives 100.
        if (static_cast<int>(speed) < 1 || options.presetRpm < 1.0) {
            result.dataError = true;
            return false;
        }
        result.rpmPerSpeed = options.presetRpm / speed;
        Delay(3000);
        return true;
    }

    // Holds a series of set points with the controller. The outer loop starts a set point with the
    // start output and fresh counters; the inner loop samples until it is held long enough, the
    // remote button is pressed or the sample limit is reached.
    void StepTest() {
        unsigned startOutput = OutputOfPercent(options.brakeStartPct);
        double first = options.stepStart, last = options.stepEnd, increment = options.stepIncrement;
        // From here on set points are speeds. With a ratio of 50, the steps 4000 to 8000 by 1000
        // become 80 to 160 by 20.
        if (options.rpmMode) {
            first /= result.rpmPerSpeed;
            last /= result.rpmPerSpeed;
            increment /= result.rpmPerSpeed;
        }
        double setPoint = first;
        WaitRemoteWithNeedles();
        Delay(2000);
        for (;;) {
            unsigned output = startOutput;
            ports.DacWrite(output);
            int inBand = 0, passCounter = 0;
            result.steps.push_back({setPoint, 0, 0});
            ports.RearmCounters();
            // Books a sample on the newest step record. The band is open at both ends, and one
            // sample outside it restarts the run, so inBand counts consecutive samples across both
            // counter pairs.
            auto flag = [&](double speed) {
                Sample(speed);
                StepRecord& step = result.steps.back();
                ++step.samples;
                if (setPoint - options.tolerance < speed && speed < setPoint + options.tolerance)
                    step.inBandRun = std::max(step.inBandRun, ++inBand);
                else
                    inBand = 0;
            };
            for (int i = 0;;) {
                double a = SpeedA();
                output = controller.AfterA(setPoint, a, output, ports);
                ports.AdcRead(15);
                flag(a);
                ++i;
                double b = SpeedB();
                output = controller.AfterB(setPoint, b, output, ports);
                std::uint8_t status = ports.Status();
                ++passCounter;
                // The up button moves to the next set point within the same inner loop. The
                // default release of 30 percent takes 1230 off the output, and the next controller
                // step starts from there.
                if ((status & 0x20) == 0 && passCounter > 0) {
                    setPoint += increment;
                    output = Clamp(static_cast<int>(output) - 41 * options.releasePct);
                    passCounter = 0;
                    result.steps.push_back({setPoint, 0, 0});
                    inBand = 0;
                }
                if (passCounter > 2) --passCounter;
                ports.WritePortPlus1(15);
                ports.AdcRead(15);
                // Booked after the button check, so on a button step b counts for the new set
                // point while a counted for the old one.
                flag(b);
                result.outputs.push_back(output);
                if (ports.PassEnd()) {
                    result.ended = true;
                    ports.DacWrite(0);
                    return;
                }
                // i counts samples, two a pass, so the limit is 5000 passes. Leaving here keeps
                // ended false, unlike the other two exits.
                if (++i >= 10000) {
                    ports.DacWrite(0);
                    return;
                }
                if (options.autoStep && inBand >= options.samplesNeeded) {
                    setPoint += increment;
                    // The margin of 1 lets the last step run even if repeated additions land
                    // slightly above it: a set point of 160.0001 still runs against an end of 160,
                    // while 180 ends the test.
                    if (last + 1.0 < setPoint) {
                        result.ended = true;
                        ports.DacWrite(0);
                        return;
                    }
                    break;
                }
            }
        }
    }

    // Waits for the remote button, holds the set speed until a second press, then records passes
    // until a third.
    void HoldNGo() {
        unsigned startOutput = OutputOfPercent(options.lockStartPct);
        // Without a ratio from RpmPhase the divisor is 1, and holdNGoRpm is used as a speed.
        double setPoint = options.holdNGoRpm / (result.rpmPerSpeed > 0 ? result.rpmPerSpeed : 1.0);
        ports.InitCounterChips();
        Delay(1000);
        do {
            ports.ReadCounter32();
            SpeedB();
        } while (!ports.PassEnd());
        // Gives the button time to come up. One still down at the next PassEnd would end the hold
        // after a single pass.
        Delay(2000);
        unsigned output = startOutput;
        do {
            double a = SpeedA();
            output = controller.AfterA(setPoint, a, output, ports);
            double b = SpeedB();
            output = controller.AfterB(setPoint, b, output, ports);
            result.holdSpeeds.push_back(b);
            result.outputs.push_back(output);
        } while (!ports.PassEnd());
        Delay(1000);
        RecordPasses([](double) {});
    }

    // Locks the speed measured when the remote button is pressed and holds it. A short press goes
    // back to measuring for a new lock, which starts from the output kept from the last one; a
    // longer press ends the test.
    void ConstantVelocity() {
        unsigned keptOutput = OutputOfPercent(options.lockStartPct);
        ports.InitCounterChips();
        for (;;) {
            ports.RearmCounters();
            double speed = 0.0;
            do {
                ports.ReadCounter32();
                speed = SpeedB();
            } while (!ports.PassEnd());
            double setPoint = speed;
            ++result.locks;
            result.lockedSetPoints.push_back(setPoint);
            Delay(3000);
            unsigned output = keptOutput;
            ports.DacWrite(output);
            int passCounter = 0;
            for (int i = 0;;) {
                double a = SpeedA();
                output = controller.AfterA(setPoint, a, output, ports);
                ports.AdcRead(15);
                Sample(a);
                ++i;
                double b = SpeedB();
                // Reading B is stored now but its controller step waits until after the buttons,
                // so that step already uses the changed set point and output.
                controller.readingB = b;
                std::uint8_t status = ports.Status();
                ++passCounter;
                int release = 41 * static_cast<int>(options.upDownSpeedReleasePct);
                // Button changes are held off: with 5 hold-off passes the first counts on pass 6,
                // and a button kept down acts once in six passes. Up raises the set point by 10
                // and lowers the output by 20 * 41 = 820 by default; down does the reverse and is
                // checked when up didn't act.
                if ((status & 0x20) == 0 && passCounter > options.holdOffPasses) {
                    setPoint += options.upDownSpeedStep;
                    output = Clamp(static_cast<int>(output) - release);
                    passCounter = 0;
                    result.lockedSetPoints.push_back(setPoint);
                } else if ((ports.Status() & 0x10) == 0 && passCounter > options.holdOffPasses) {
                    setPoint -= options.upDownSpeedStep;
                    output = Clamp(static_cast<int>(output) + release);
                    passCounter = 0;
                    result.lockedSetPoints.push_back(setPoint);
                }
                // Stops the counter at two above the hold-off, enough to keep the buttons enabled
                // without growing over a long run.
                if (passCounter > options.holdOffPasses + 2) --passCounter;
                output = controller.Step(setPoint, b, output, true, ports);
                ports.WritePortPlus1(15);
                ports.AdcRead(15);
                Sample(b);
                result.outputs.push_back(output);
                if (!ports.PassEnd()) {
                    // After 10000 samples a continuous test restarts the count and goes on;
                    // otherwise the brake is released and the test returns without setting ended.
                    if (++i >= 10000) {
                        if (!options.continuous) {
                            ports.DacWrite(0);
                            return;
                        }
                        i = 0;
                    }
                    continue;
                }
                keptOutput = output;
                Delay(3000);
                ports.DacWrite(0);
                // The button is looked at again about 51 ms after the press and, if still down,
                // about 17 ms later. Down both times ends the test; a release before either look
                // leads to a new lock.
                if (!ports.RemotePressed()) break;
                Delay(1000);
                if (ports.RemotePressed()) {
                    result.ended = true;
                    ports.DacWrite(0);
                    return;
                }
                break;
            }
        }
    }

    // The passes of road simulation, constant brake force and the Hold'n Go run: two
    // samples a pass, the brake output set by `load` after the second reading (or
    // left alone), until the remote button.
    template <typename Load>
    void RecordPasses(Load load) {
        for (int i = 0;;) {
            double a = SpeedA();
            ports.AdcRead(15);
            Sample(a);
            ++i;
            double b = SpeedB();
            // The load follows the second reading, so its output is in place before the next pass
            // measures.
            load(b);
            ports.WritePortPlus1(15);
            ports.AdcRead(15);
            Sample(b);
            if (ports.PassEnd()) {
                result.ended = true;
                break;
            }
            if (++i >= 10000) {
                if (!options.continuous) break;
                i = 0;
            }
        }
        // Both exits release the brake here, but just the remote button sets ended.
        ports.DacWrite(0);
    }

    void RoadSimulation() {
        Delay(3000);
        WaitRemoteWithNeedles();
        Delay(3000);
        ports.RearmCounters();
        RecordPasses([&](double speed) {
            // Clamping comes before the conversion, as a value outside the unsigned range can't be
            // converted meaningfully. With the defaults, speed 100 gives 20 + 25 / 600 * 10000 =
            // 436.7, written as 436.
            double load = std::clamp(options.rollingResistance + options.airResistance * speed * speed, 0.0, 4095.0);
            auto output = static_cast<unsigned>(load);
            ports.DacWrite(output);
            result.outputs.push_back(output);
        });
    }

    void ConstantBrakeForce() {
        Delay(3000);
        WaitRemoteWithNeedles();
        ports.RearmCounters();
        unsigned output = OutputOfPercent(options.brakeLevelPct);
        // Written once, since the empty load below leaves the output alone: 25 percent is 1025
        // until RecordPasses sets it to 0.
        ports.DacWrite(output);
        result.outputs.push_back(output);
        RecordPasses([](double) {});
    }

    // The pick-up is cleared before RpmPhase, which turns it on for a pre-record. A mode without a
    // case runs the rpm phase and no test.
    void Run() {
        ports.DacWrite(0);
        ports.rpmPickup = 0;
        ports.InitCounterChips();
        if (!RpmPhase()) return;
        switch (options.mode) {
        case 1: StepTest(); break;
        case 2: ConstantVelocity(); break;
        case 3: RoadSimulation(); break;
        case 4: ConstantBrakeForce(); break;
        case 6: HoldNGo(); break;
        default: break;
        }
    }
};

}  // namespace

BrakeTestResult RunBrakeTest(ProgramPorts& ports, const BrakeTestOptions& options) {
    BrakeTest test{ports, options, {}, {}};
    test.Run();
    return test.result;
}

}  // namespace benchtest
