#pragma once
// Bounded waits for bench signals. The program's polls of the status port wait
// without limit; a poll loop that calls HardwareWait::Poll once per pass instead ends
// with EBenchStalled when the signal has not come within the limit.
//
// A wait for a counter edge never runs the wait hook: the read and re-arm must follow
// the edge at once, and a screen flush in between would lengthen one period and
// shorten the next. A wait for the operator (the remote button) lets the window layer
// refresh the screen while it waits; so does a loop's call between two samples.
#include <cstdint>
#include <string>

#include "platform/runtime/SysUtils.h"

// The bench stopped answering; the message says what did not come and for how long.
class EBenchStalled : public Exception {
public:
    explicit EBenchStalled(const AnsiString& Msg) : Exception(Msg) {}
};

namespace kernel {

// The limit of a hardware wait: the environment variable DYNO_WAIT_LIMIT (seconds)
// or 30 s, until SetHardwareWaitLimit chooses another.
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

    // The message a stalled wait reports.
    static AnsiString StallMessage(const std::string& signal, std::int64_t waitedNs);

private:
    void Check();

    std::string signal_;
    std::int64_t startNs_;
    std::int64_t limitNs_;
    Kind kind_;
    std::uint32_t polls_ = 0;
};

// Where a test loop lets the screen follow: between two samples, after a pass's
// readings (runs the wait hook at most once per 16 ms of wall time).
void BetweenSamples();

}  // namespace kernel
