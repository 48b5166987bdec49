#include "platform/kernel/HardwareWait.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/Clock.h"

namespace {

constexpr std::uint32_t kPollsPerCheck = 64;

std::int64_t LimitFromEnvironment() {
    const char* text = std::getenv("DYNO_WAIT_LIMIT");
    if (text == nullptr || *text == '\0') return kernel::kNoWaitLimit;
    char* end = nullptr;
    double seconds = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(seconds > 0.0) || seconds > 1.0e6) return kernel::kNoWaitLimit;
    return static_cast<std::int64_t>(seconds * 1e9);
}

std::atomic<std::int64_t>& Limit() {
    static std::atomic<std::int64_t> limit{LimitFromEnvironment()};
    return limit;
}

}  // namespace

namespace kernel {

std::int64_t HardwareWaitLimitNs() { return Limit().load(std::memory_order_relaxed); }

void SetHardwareWaitLimit(std::int64_t nanoseconds) {
    Limit().store(nanoseconds > 0 ? nanoseconds : kNoWaitLimit, std::memory_order_relaxed);
}

std::int64_t PeekNowNs() {
    if (TimeSource* source = CurrentTimeSource()) return source->PeekNs();
    return WallNs();
}

HardwareWait::HardwareWait(std::string signal, std::int64_t limitNs, Kind kind)
    : signal_(std::move(signal)), startNs_(PeekNowNs()), limitNs_(limitNs), kind_(kind) {}

void HardwareWait::Poll() {
    if (kind_ == Kind::Operator || standing_) RunWaitHook();
    // Until the standstill mark has passed the clock is read at every poll: a poll of a
    // simulated bench may jump to the next change of the status port, so that a few
    // polls can span the whole standstill.
    if (!standing_ || ++polls_ % kPollsPerCheck == 0) Check();
}

void HardwareWait::Check() {
    std::int64_t waited = PeekNowNs() - startNs_;
    if (waited >= kStandstillNs) standing_ = true;
    if (waited >= limitNs_) throw EBenchStalled(StallMessage(signal_, waited));
}

void BetweenSamples() { RunWaitHook(); }

AnsiString HardwareWait::StallMessage(const std::string& signal, std::int64_t waitedNs) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "The bench did not answer: no %s for %.1f s. "
                  "Check the bench and its connection. The test was stopped.",
                  signal.c_str(), static_cast<double>(waitedNs) / 1e9);
    return AnsiString(text);
}

}  // namespace kernel
