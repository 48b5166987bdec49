#pragma once
// Waits for bench signals. A poll loop calls HardwareWait::Poll once per pass. The
// signals the program waits for follow the operator (a vehicle standing on the
// roller gives no roller pulses, a stopped engine no ignition pulses, and the remote
// button is pressed when the operator chooses), so a wait has no limit of its own;
// a limit chosen with DYNO_WAIT_LIMIT (unattended runs) ends it with EBenchStalled.
//
// A wait for a counter edge does not run the wait hook while it is short: the read
// and re-arm must follow the edge at once, and a screen flush in between would
// lengthen one period and shorten the next. Once it has lasted a second (the roller
// or the engine stands) it lets the screen follow, since the period it measures is
// then far longer than a flush. A wait for the operator (the remote button) lets the
// window layer refresh the screen from its start; so does a loop's call between two
// samples.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/runtime/SysUtils.h"

// The bench stopped answering; the message says what did not come and for how long.
class EBenchStalled : public Exception {
public:
    explicit EBenchStalled(const AnsiString& Msg) : Exception(Msg) {}
};

namespace kernel {

// A wait without a limit.
inline constexpr std::int64_t kNoWaitLimit = INT64_MAX;
// How long a counter-edge wait lasts before it counts as a standstill.
inline constexpr std::int64_t kStandstillNs = 1'000'000'000;

// The limit of a hardware wait: the environment variable DYNO_WAIT_LIMIT (seconds),
// else none, until SetHardwareWaitLimit chooses another (0 or less: none).
std::int64_t HardwareWaitLimitNs();
void SetHardwareWaitLimit(std::int64_t nanoseconds);

// The clock's time without advancing it (a read that costs the program nothing).
std::int64_t PeekNowNs();

class HardwareWait {
public:
    enum class Kind {
        CounterEdge,  // a pulse edge that a counter read follows: no screen refresh
        Operator,     // the operator's hand: the screen follows while it waits
    };

    // `signal` names what the wait is for ("roller pulses", "the remote button").
    explicit HardwareWait(std::string signal, std::int64_t limitNs = HardwareWaitLimitNs(),
                          Kind kind = Kind::CounterEdge);
    // A wait for the operator's hand.
    static HardwareWait ForOperator(std::string signal, std::int64_t limitNs = HardwareWaitLimitNs()) {
        return HardwareWait(std::move(signal), limitNs, Kind::Operator);
    }

    // One pass of the poll loop. Throws EBenchStalled once the limit has passed.
    void Poll();
    // Whether the wait has lasted kStandstillNs.
    bool Standing() const { return standing_; }

    // The message a stalled wait reports.
    static AnsiString StallMessage(const std::string& signal, std::int64_t waitedNs);

private:
    void Check();

    std::string signal_;
    std::int64_t startNs_;
    std::int64_t limitNs_;
    Kind kind_;
    std::uint32_t polls_ = 0;
    bool standing_ = false;
};

// Where a test loop lets the screen follow: between two samples, after a pass's
// readings (runs the wait hook at most once per 16 ms of wall time).
void BetweenSamples();

}  // namespace kernel
