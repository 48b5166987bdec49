#pragma once
// The program's one clock. Millisecond reads (GetTickCount, ProgramClock in place of
// the C library's clock(), whose ticks the program takes for milliseconds), Sleep and
// the counted busy waits all go through it. By default it is the real steady clock;
// a simulated bench installs its virtual time as the source, so that it sees every
// wait and the program sees the bench's time.
//
// The wait hook lets the window layer push pending drawing to the screen while the
// program blocks in a wait: Sleep calls it before sleeping; busy waits, waits for the
// operator and a test loop's call between two samples (kernel::HardwareWait,
// kernel::BetweenSamples) at most once per 16 ms of wall time. A wait for a counter
// edge calls it only once it has lasted a second (kernel::HardwareWait). It runs only on the thread that registered it and is never
// re-entered.
#include <cstdint>
#include <ctime>
#include <functional>

#include "platform/kernel/WinTypes.h"

// Milliseconds since the clock's origin, wrapping at 2^32.
DWORD GetTickCount();
// Blocks the calling thread for the given milliseconds (virtual ones under a
// simulated bench); 0 yields.
void Sleep(DWORD milliseconds);

namespace kernel {

// A source of the program's time other than the real clock.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    // A read of the clock by the program, in nanoseconds. May advance the time by the
    // small step a read costs, so that a loop that polls the clock moves on.
    virtual std::int64_t ReadNs() = 0;
    // The latest time without advancing it; safe to call from any thread.
    virtual std::int64_t PeekNs() const = 0;
    // The program sleeps for the given nanoseconds.
    virtual void Sleep(std::int64_t nanoseconds) = 0;
    // The program counts a busy loop of the given number of increments.
    virtual void BusyWait(std::uint64_t loops) = 0;
};

// Installs a time source for the calling thread's program (null: the real clock).
// Calls from other threads read the source's time with PeekNs and sleep and wait
// in real time. The caller keeps the source alive until it is replaced.
void SetTimeSource(TimeSource* source);
TimeSource* CurrentTimeSource();

// Nanoseconds since the clock's origin.
std::int64_t NowNs();

// The program's clock() in milliseconds ticks.
constexpr std::clock_t kProgramClocksPerSec = 1000;
std::clock_t ProgramClock();

// Counts an integer from 0 while it is below `count`, as the program's calibrated
// delays and its delay calibration do; under a time source the source takes the loop.
void BusyWaitLoops(std::uint64_t count);

// Registers the wait hook on the calling thread (an empty function removes it);
// returns the hook it replaces, for a caller that puts it back.
std::function<void()> SetWaitHook(std::function<void()> hook);
// Calls the hook if at least 16 ms of wall time have passed since its last call.
void RunWaitHook();
// The wall clock that paces the hook (nanoseconds); an empty function restores the
// steady clock. Lets a test step the 16 ms by hand on a loaded machine.
void SetHookClock(std::function<std::int64_t()> clock);
// Calls the hook now.
void RunWaitHookNow();

// Wall-clock nanoseconds (steady clock), whatever the program's time source.
std::int64_t WallNs();

}  // namespace kernel
