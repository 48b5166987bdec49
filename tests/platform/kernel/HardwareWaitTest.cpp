#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/Clock.h"
#include "platform/kernel/HardwareWait.h"

namespace {

class StillTime final : public kernel::TimeSource {
public:
    std::int64_t ReadNs() override { return now; }
    std::int64_t PeekNs() const override { return now; }
    void Sleep(std::int64_t nanoseconds) override { now += nanoseconds; }
    void BusyWait(std::uint64_t) override {}
    std::int64_t now = 0;
};

class HardwareWaitTest : public ::testing::Test {
protected:
    void SetUp() override { kernel::SetTimeSource(&time_); }
    void TearDown() override { kernel::SetTimeSource(nullptr); }
    StillTime time_;
};

TEST_F(HardwareWaitTest, AWaitEndsWithAClearErrorOnceItsLimitHasPassed) {
    kernel::HardwareWait wait("roller pulses", 2'000'000'000);
    time_.now = 1'900'000'000;
    for (int i = 0; i < 1000; ++i) wait.Poll();
    time_.now = 2'500'000'000;
    try {
        for (int i = 0; i < 64; ++i) wait.Poll();
        FAIL() << "the wait went on past its limit";
    } catch (const EBenchStalled& stalled) {
        std::string message = stalled.Message.c_str();
        EXPECT_NE(message.find("no roller pulses for 2.5 s"), std::string::npos) << message;
        EXPECT_NE(message.find("The test was stopped"), std::string::npos) << message;
    }
}

TEST_F(HardwareWaitTest, TheLimitIsALayerSetting) {
    kernel::SetHardwareWaitLimit(500'000'000);
    EXPECT_EQ(kernel::HardwareWaitLimitNs(), 500'000'000);
    kernel::HardwareWait wait("the remote button");
    time_.now = 600'000'000;
    EXPECT_THROW(
        for (int i = 0; i < 64; ++i) wait.Poll(), EBenchStalled);
    kernel::SetHardwareWaitLimit(0);
    EXPECT_EQ(kernel::HardwareWaitLimitNs(), kernel::kNoWaitLimit) << "0: no limit, as without DYNO_WAIT_LIMIT";
}

// The signals follow the operator: without a chosen limit a wait lasts as long as the
// vehicle stands (an hour here), and says when it has stood a second.
TEST_F(HardwareWaitTest, WithoutALimitAWaitLastsAsLongAsTheOperatorTakes) {
    kernel::SetHardwareWaitLimit(0);
    kernel::HardwareWait wait("roller pulses");
    time_.now = 900'000'000;
    for (int i = 0; i < 64; ++i) wait.Poll();
    EXPECT_FALSE(wait.Standing());
    for (std::int64_t s = 1; s <= 3600; ++s) {
        time_.now = s * 1'000'000'000;
        for (int i = 0; i < 64; ++i) ASSERT_NO_THROW(wait.Poll());
    }
    EXPECT_TRUE(wait.Standing());
}

// A wait for a counter edge must not flush the screen (the read and re-arm follow the
// edge at once); a wait for the operator and a loop's call between samples do.
TEST_F(HardwareWaitTest, OnlyOperatorWaitsAndTheLoopBetweenSamplesRunTheWaitHook) {
    int calls = 0;
    std::int64_t wallNs = 1'000'000'000;
    kernel::SetHookClock([&] { return wallNs; });
    kernel::SetWaitHook([&] { ++calls; });
    auto pollAfterAPause = [&](kernel::HardwareWait wait) {
        calls = 0;
        wallNs += 20'000'000;  // since any earlier push
        for (int i = 0; i < 64 * 3; ++i) wait.Poll();
        return calls;
    };
    EXPECT_EQ(pollAfterAPause(kernel::HardwareWait("roller pulses", 10'000'000'000)), 0);
    EXPECT_EQ(pollAfterAPause(kernel::HardwareWait::ForOperator("the remote button", 10'000'000'000)), 1)
        << "at its first poll, then at most once per 16 ms";
    // A counter-edge wait that has stood a second (the roller stands) lets the screen
    // follow from its next check on.
    kernel::HardwareWait standing("roller pulses", 10'000'000'000);
    time_.now += kernel::kStandstillNs;
    EXPECT_EQ(pollAfterAPause(standing), 1) << "from the poll that has seen the standstill";

    wallNs += 20'000'000;
    calls = 0;
    kernel::BetweenSamples();
    kernel::BetweenSamples();
    EXPECT_EQ(calls, 1);
    kernel::SetWaitHook({});
    kernel::SetHookClock({});
}

}  // namespace
