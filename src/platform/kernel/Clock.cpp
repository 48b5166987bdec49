/*
 * Answers time reads, sleeps and busy waits from the installed time source or the steady clock,
 * depending on the calling thread. The thread that installed the source has its reads and waits
 * handed to it; other threads only peek and wait in real time. Both kinds of wait also run the
 * hook, which is paced by a separate clock so that virtual time does not affect it. The hook and
 * its thread share a mutex, while the pacing time and the re-entry flag belong to each thread.
 */
#include "platform/kernel/Clock.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::int64_t kHookIntervalNs = 16'000'000;
constexpr std::uint64_t kBusyChunk = 1u << 20;

// The first call fixes the origin, so readings count from then.
const SteadyClock::time_point& Origin() {
    static const SteadyClock::time_point origin = SteadyClock::now();
    return origin;
}

struct SourceBinding {
    std::atomic<kernel::TimeSource*> source{nullptr};
    std::atomic<std::thread::id> thread{};
};

SourceBinding& Binding() {
    static SourceBinding binding;
    return binding;
}

// The source that serves the calling thread as its own, or null.
kernel::TimeSource* OwnSource() {
    // Seeing a source through this acquire load also makes the thread id stored before it visible.
    kernel::TimeSource* source = Binding().source.load(std::memory_order_acquire);
    if (source == nullptr) return nullptr;
    return Binding().thread.load(std::memory_order_acquire) == std::this_thread::get_id()
               ? source
               : nullptr;
}

struct Hook {
    std::mutex mutex;
    std::function<void()> function;
    std::thread::id thread;
};

Hook& WaitHook() {
    static Hook hook;
    return hook;
}

std::function<std::int64_t()>& HookClock() {
    static std::function<std::int64_t()> clock;
    return clock;
}

std::int64_t HookNowNs() { return HookClock() ? HookClock()() : kernel::WallNs(); }

thread_local bool insideHook = false;
// Half the minimum keeps now - lastHookCallNs from overflowing for readings below 2^62 ns (about
// 146 years), yet the difference is far above 16 ms, so a thread's first call passes.
constexpr std::int64_t kNeverCalledNs = std::numeric_limits<std::int64_t>::min() / 2;
thread_local std::int64_t lastHookCallNs = kNeverCalledNs;

void RealBusyWait(std::uint64_t count) {
    // Volatile forces a real load and store per increment; otherwise the compiler could drop the
    // loop.
    volatile std::uint64_t counter = 0;
    while (counter < count) {
        // A count of 2,500,000 stops at 1,048,576, 2,097,152 and 2,500,000. The hook is tried
        // after the first two; BusyWaitLoops makes the last try.
        std::uint64_t chunkEnd = counter + kBusyChunk < count ? counter + kBusyChunk : count;
        while (counter < chunkEnd) counter = counter + 1;
        if (counter < count) kernel::RunWaitHook();
    }
}

}  // namespace

namespace kernel {

std::int64_t WallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - Origin())
        .count();
}

void SetTimeSource(TimeSource* source) {
    // The thread goes first: in the other order a reader could pair the new source with the
    // previous thread's id.
    Binding().thread.store(std::this_thread::get_id(), std::memory_order_release);
    Binding().source.store(source, std::memory_order_release);
}

TimeSource* CurrentTimeSource() { return Binding().source.load(std::memory_order_acquire); }

std::int64_t NowNs() {
    if (TimeSource* own = OwnSource()) return own->ReadNs();
    if (TimeSource* other = CurrentTimeSource()) return other->PeekNs();
    return WallNs();
}

std::clock_t ProgramClock() { return static_cast<std::clock_t>(NowNs() / 1'000'000); }

void BusyWaitLoops(std::uint64_t count) {
    if (TimeSource* own = OwnSource())
        own->BusyWait(count);
    else
        RealBusyWait(count);
    RunWaitHook();
}

std::function<void()> SetWaitHook(std::function<void()> hook) {
    std::lock_guard lock(WaitHook().mutex);
    std::function<void()> replaced = std::exchange(WaitHook().function, std::move(hook));
    // The hook is bound to whoever registers it, so a saved hook has to be put back from the
    // thread it should run on.
    WaitHook().thread = std::this_thread::get_id();
    return replaced;
}

void RunWaitHookNow() {
    if (insideHook) return;
    // A forced call restarts the pacing too, so the next paced call comes at least 16 ms later.
    lastHookCallNs = HookNowNs();
    std::function<void()> function;
    {
        std::lock_guard lock(WaitHook().mutex);
        if (!WaitHook().function || WaitHook().thread != std::this_thread::get_id()) return;
        // The copy lets the hook run with the mutex released: it may call SetWaitHook itself
        // without deadlock, and a replacement does not destroy the function while it runs.
        function = WaitHook().function;
    }
    insideHook = true;
    try {
        function();
    } catch (...) {
        // Left set, the flag would keep the hook from ever running again on this thread.
        insideHook = false;
        throw;
    }
    insideHook = false;
}

void SetHookClock(std::function<std::int64_t()> clock) {
    HookClock() = std::move(clock);
    lastHookCallNs = kNeverCalledNs;  // a reading of the old clock says nothing of the new one
}

void RunWaitHook() {
    std::int64_t now = HookNowNs();
    if (now - lastHookCallNs < kHookIntervalNs) return;
    lastHookCallNs = now;
    RunWaitHookNow();
}

}  // namespace kernel

// The cast wraps after about 49.7 days, so compare ticks by unsigned subtraction.
DWORD GetTickCount() { return static_cast<DWORD>(kernel::NowNs() / 1'000'000); }

void Sleep(DWORD milliseconds) {
    kernel::RunWaitHookNow();
    if (kernel::TimeSource* own = OwnSource()) {
        // Widened before multiplying: 5000 ms is already 5,000,000,000 ns, more than 32 bits hold.
        own->Sleep(static_cast<std::int64_t>(milliseconds) * 1'000'000);
        return;
    }
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
