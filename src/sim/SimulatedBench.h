#pragma once
// The simulated bench at port level, as a backend of the port bus and as the
// program's time source.
//
// Zovi electronics (base Z, 12 ports): Z+0 status (bit 0 remote button, bit 1
// ignition pulse, bit 2 roller pulse, bit 4 switch down, bit 5 switch up; 0 while
// active; bits 3, 6, 7 read 1), Z+3 the parallel interface's control (a mode word
// marks the start of a test), Z+7 and Z+11 the counter chips' control, and three
// 32-bit period counters made of two 16-bit down-counters each at 2 MHz: pair A at
// Z+9 (high half) and Z+10 (low half), pair B at Z+5 and Z+6, the ignition pair at
// Z+8 and Z+4. Each counter port is read low byte first; the pair's 32-bit value is
// latched at its first byte read until both its ports have given their high byte.
// Writing a value to both ports of a pair (high port first, low byte first) loads
// the pair; the load of the low port restarts it.
//
// Converter card (base C, 8 ports): C+1 selects one of 16 inputs, a write to C+0
// starts a conversion, C+0 reads bits 11..4 and C+1 bits 3..0 in its high nibble;
// C+6 takes the low byte of the brake output and C+5 its bits 11..8, which latch it.
//
// Virtual time advances with every port access, clock read, sleep and busy wait; the
// physics and the counters follow it alone. Paced to the wall clock, the bench only
// makes the program wait (sleeps) while virtual time is ahead of the wall; it never
// moves virtual time to the wall, so pacing cannot change a measured period. A poll loop that reads the status port over and
// over without a change moves straight to the next change (as its reads would have
// found it), so a whole test costs little. A poll that finds no change for
// stall_timeout_s, or an operator with nothing left to do while the program waits
// for operator_timeout_s, ends the wait with EBenchStalled.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Clock.h"
#include "platform/ports/PortBus.h"
#include "sim/BenchConfig.h"
#include "sim/Operator.h"
#include "sim/OperatorScript.h"
#include "sim/Plant.h"

namespace sim {

enum class Pacing {
    FreeRunning,  // virtual time moves only with the program (tests)
    WallClock,    // the program waits for the wall clock when ahead (the interactive program)
};

// The host's clock as a paced bench sees it. The default is the real steady clock
// and a real sleep; a test gives a host that is slow, stalls or sleeps too long.
class HostClock {
public:
    virtual ~HostClock() = default;
    virtual std::int64_t NowNs() = 0;
    virtual void SleepNs(std::int64_t nanoseconds) = 0;
};

struct PortAccess {
    std::int64_t timeNs;
    std::uint16_t port;
    std::uint8_t value;
    bool write;
    bool operator==(const PortAccess&) const = default;
};

struct DacWrite {
    std::int64_t timeNs;
    unsigned value;
};

// Loads a scenario by name (for a bench that follows the tests).
using ScenarioLoader = std::function<OperatorScript(const std::string& name)>;

class SimulatedBench final : public ports::PortBackend, public kernel::TimeSource {
public:
    SimulatedBench(BenchConfig config, OperatorScript script,
                   Pacing pacing = Pacing::FreeRunning, std::shared_ptr<HostClock> host = nullptr);

    // The port bus.
    std::uint8_t In(std::uint16_t port) override;
    void Out(std::uint16_t port, std::uint8_t value) override;
    std::string Description() const override;
    // A test start: the bench refuses settings it does not have (sim/TestFollowing.h)
    // and, when it follows the tests, starts the scenario of the announced test from
    // where every session starts: between two tests its operator has brought the
    // vehicle to a stop and let go of everything (the bench's world stands still
    // while no test runs, so without that the next test would start at whatever
    // speed the last one ended).
    std::string TestStarting(const ports::TestAnnouncement& test) override;

    // From now on each announced test starts its own scenario, loaded by `loader`;
    // without it (the default) the script given at construction rides every test.
    void FollowTests(ScenarioLoader loader) { loader_ = std::move(loader); }
    bool FollowsTests() const { return static_cast<bool>(loader_); }
    const std::string& Scenario() const { return scenario_; }

    // The program's time.
    std::int64_t ReadNs() override;
    std::int64_t PeekNs() const override;
    void Sleep(std::int64_t nanoseconds) override;
    void BusyWait(std::uint64_t loops) override;

    // What a test may look at. NowNs is bench time, which the counters and the
    // physics see; the program's clock (ReadNs) also counts the pauses in which
    // nobody used the bench.
    std::int64_t NowNs() const { return now_; }
    const BenchConfig& Config() const { return config_; }
    const Plant& GetPlant() const { return plant_; }
    const Operator& GetOperator() const { return operator_; }
    unsigned BrakeOutput() const { return dac_; }
    // The brake output writes from now on, kept for a test that looks at them (the
    // last million at most; none unless asked for: a long session writes millions).
    void RecordDacWrites(bool on) { recordingDac_ = on; }
    const std::vector<DacWrite>& DacHistory() const { return dacHistory_; }
    std::uint64_t PortAccesses() const { return accesses_; }
    void EnableTrace(bool on) { tracing_ = on; }
    const std::vector<PortAccess>& Trace() const { return trace_; }
    void ClearTrace() { trace_.clear(); }

    // The raw converter value of an input at this moment, without noise.
    unsigned InputCounts(unsigned input) const;
    // The status byte at a time within the current physics step.
    std::uint8_t StatusAt(std::int64_t timeNs) const;

private:
    struct CounterPair {
        std::uint16_t loaded[2] = {0xFFFF, 0xFFFF};  // [0] high port, [1] low port
        std::uint8_t pendingLow[2] = {0, 0};
        bool writeHighNext[2] = {false, false};
        bool readHighNext[2] = {false, false};
        bool highRead[2] = {false, false};
        std::uint32_t start = 0xFFFFFFFFu;
        std::int64_t baseNs = 0;
        bool latched = false;
        std::uint32_t latchedValue = 0;
        bool readSinceLoad = false;
    };
    enum PairIndex { kPairA = 0, kPairB = 1, kPairIgnition = 2 };

    PlantControls Controls() const;
    void BringVehicleToStart();
    void Advance(std::int64_t nanoseconds);
    void Housekeeping();
    void StepPlant();
    void Pace();
    void Publish();
    void BreakPoll() { polling_ = false; }

    std::uint8_t ReadZovi(unsigned offset);
    void WriteZovi(unsigned offset, std::uint8_t value);
    std::uint8_t ReadStatus();
    std::uint8_t SkipToNextChange(std::uint8_t value);
    std::int64_t NextEdge(std::int64_t from, std::int64_t until) const;
    double IgnitionAgeAt(double sinceStep) const;
    void CheckPollLength(std::int64_t time);
    void CheckOperator();
    [[noreturn]] void ThrowStall(std::int64_t waitedNs);

    std::uint8_t ReadCounter(PairIndex pair, int half);
    void WriteCounter(PairIndex pair, int half, std::uint8_t value);
    void WriteCounterControl(unsigned chipOffset, std::uint8_t value);

    std::uint8_t ReadConverter(unsigned offset);
    void WriteConverter(unsigned offset, std::uint8_t value);
    unsigned ConversionResult();
    double ChannelVolts(unsigned channel) const;
    int Noise();

    void Record(std::uint16_t port, std::uint8_t value, bool write);
    void FollowThrottleMeasurement(unsigned offset, std::uint8_t value, bool write);

    BenchConfig config_;
    Plant plant_;
    Operator operator_;
    std::string scenario_;
    ScenarioLoader loader_;
    Pacing pacing_;
    std::shared_ptr<HostClock> host_;

    std::int64_t now_ = 0;
    std::atomic<std::int64_t> published_{0};
    std::int64_t plantTime_ = 0;
    std::int64_t stepNs_;
    double stepS_;
    std::int64_t ioNs_;
    std::int64_t clockReadNs_;
    double nsPerLoop_;
    std::int64_t nextHousekeeping_ = 0;
    std::int64_t wallOriginNs_ = 0;
    std::int64_t virtualOriginNs_ = 0;
    std::int64_t pausedNs_ = 0;  // pauses the program's clock counts but bench time does not

    std::uint16_t zoviBase_;
    std::uint16_t converterBase_;
    CounterPair pairs_[3];
    std::uint8_t ppiPortB_ = 0;

    // The current run of status reads with nothing else in between.
    bool polling_ = false;
    std::uint8_t lastStatus_ = 0;
    int repeats_ = 0;
    std::int64_t pollStartNs_ = 0;
    std::uint8_t bitsSeenHigh_ = 0;
    std::uint8_t bitsSeenLow_ = 0;
    std::int64_t stallNs_;
    std::int64_t operatorTimeoutNs_;
    std::int64_t operatorIdleSince_ = -1;

    std::int64_t testStartNs_ = 0;  // the last mode word (the start of a test)

    unsigned muxChannel_ = 0;
    unsigned muxPrevious_ = 0;
    std::int64_t selectTimeNs_ = 0;
    bool converting_ = false;
    unsigned pendingResult_ = 0;
    unsigned result_ = 0;
    std::int64_t resultReadyNs_ = 0;
    // Where the program stands in a measurement of the throttle sensor.
    enum class ThrottlePhase { None, Read, Measuring };
    ThrottlePhase throttlePhase_ = ThrottlePhase::None;
    std::int64_t throttleReadNs_ = 0;
    std::uint8_t dacLow_ = 0;
    unsigned dac_ = 0;
    bool recordingDac_ = false;
    std::vector<DacWrite> dacHistory_;
    std::uint32_t noiseState_;

    bool tracing_ = false;
    std::vector<PortAccess> trace_;
    std::uint64_t accesses_ = 0;
};

}  // namespace sim
