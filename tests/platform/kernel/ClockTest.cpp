/*
 * Checks that the program's clock, sleeps and busy waits go through a replaceable time source, and
 * that waiting runs a hook at a bounded rate. A fake source moves its own time forward by known
 * amounts, so the tests can state exact results. The source, the hook and the hook's clock are set
 * in the kernel namespace and outlast a test's body, so the fixture resets all three after each
 * test. The hook is paced on a clock of its own, apart from the time source.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/kernel/Clock.h"

namespace {

// A time source that counts what the program asks of it.
class FakeTime final : public kernel::TimeSource {
public:
    // Each read costs 1000 ns, so time moves between reads, yet far too little to change the
    // millisecond results expected here.
    std::int64_t ReadNs() override {
        ++reads;
        now += 1000;
        return now;
    }
    // Neither counts nor moves time, so a look from another thread leaves no trace in the fields.
    std::int64_t PeekNs() const override { return now; }
    void Sleep(std::int64_t nanoseconds) override { now += nanoseconds; ++sleeps; }
    // One loop takes one nanosecond, so a loop count is also a duration.
    void BusyWait(std::uint64_t loops) override { now += static_cast<std::int64_t>(loops); }

    std::int64_t now = 5'000'000'000;
    int reads = 0;
    int sleeps = 0;
};

class ClockTest : public ::testing::Test {
protected:
    // The tests install pointers to their own locals and lambdas that refer to them, so none may
    // remain for the next test.
    void TearDown() override {
        kernel::SetTimeSource(nullptr);
        kernel::SetWaitHook({});
        kernel::SetHookClock({});
    }
};

TEST_F(ClockTest, ATimeSourceServesEveryReadAndWaitOfItsThread) {
    FakeTime time;
    kernel::SetTimeSource(&time);
    EXPECT_EQ(GetTickCount(), 5000u);
    EXPECT_EQ(kernel::ProgramClock(), 5000);
    Sleep(250);
    EXPECT_EQ(time.sleeps, 1);
    kernel::BusyWaitLoops(750'000'000);
    // 5 s at the start, 250 ms slept, 750 ms of loops and three reads of 1000 ns make
    // 6,000,003,000 ns, which is 6000 in whole milliseconds.
    EXPECT_EQ(kernel::ProgramClock(), 6000);
    EXPECT_EQ(time.reads, 3);
}

TEST_F(ClockTest, OtherThreadsSeeTheSourcesTimeButWaitInRealTime) {
    FakeTime time;
    kernel::SetTimeSource(&time);
    DWORD ticks = 0;
    std::thread other([&] {
        ticks = GetTickCount();
        Sleep(1);
        kernel::BusyWaitLoops(1000);
    });
    other.join();
    EXPECT_EQ(ticks, 5000u);
    EXPECT_EQ(time.sleeps, 0);
    // The other thread got its 5000 ticks without a counted read, so it peeked at the source.
    EXPECT_EQ(time.reads, 0);
    EXPECT_EQ(time.now, 5'000'000'000);
}

TEST_F(ClockTest, WithoutASourceTheClockIsReal) {
    std::int64_t before = kernel::NowNs();
    Sleep(20);
    std::int64_t after = kernel::NowNs();
    // Only a lower bound, since a real sleep may last longer than asked.
    EXPECT_GE(after - before, 20'000'000);
    EXPECT_EQ(kernel::ProgramClock(), static_cast<std::clock_t>(kernel::NowNs() / 1'000'000));
}

TEST_F(ClockTest, TheDelayCalibrationMeasuresVirtualLoops) {
    // A source that takes 2 s for 80,000,000 loops: the program's calibration gives
    // 40,000,000 loops per second, a 100 us delay of 4000 and a 17 us delay of 680.
    FakeTime time;
    kernel::SetTimeSource(&time);
    std::clock_t start = kernel::ProgramClock();
    time.now += 0;  // the loop below is the whole measured time
    // The fake spends 1 ns a loop, so the factor 25 makes 80,000,000 program loops last 2 s: the
    // clock goes from 5000 to 7000.
    kernel::BusyWaitLoops(80'000'000 * 25);
    std::clock_t end = kernel::ProgramClock();
    double seconds = static_cast<double>(end - start) / kernel::kProgramClocksPerSec;
    double loopsPerSecond = 80'000'000 / seconds;
    EXPECT_EQ(static_cast<long>(loopsPerSecond * 0.0001), 4000);
    // 40,000,000 / 58823 is just over 680, and the cast drops the fraction.
    EXPECT_EQ(static_cast<long>(loopsPerSecond / 58823), 680);
}

TEST_F(ClockTest, SleepCallsTheWaitHookEveryTimeAndBusyWaitsAtABoundedRate) {
    int calls = 0;
    std::int64_t wallNs = 1'000'000'000;
    kernel::SetHookClock([&] { return wallNs; });
    kernel::SetWaitHook([&] { ++calls; });
    wallNs += 20'000'000;
    Sleep(0);
    Sleep(0);
    EXPECT_EQ(calls, 2);
    // The wall time has not moved since the last Sleep, so none of these hundred waits is due a
    // call.
    for (int i = 0; i < 100; ++i) kernel::BusyWaitLoops(10);
    EXPECT_EQ(calls, 2) << "busy waits right after a hook call leave it alone";
    Sleep(0);
    kernel::BusyWaitLoops(10);
    kernel::BusyWaitLoops(10);
    EXPECT_EQ(calls, 3);
    wallNs += 15'000'000;
    kernel::BusyWaitLoops(10);
    EXPECT_EQ(calls, 3) << "15 ms after the last call";
    // Now exactly 16 ms have passed since the Sleep that made the third call, and that is enough.
    wallNs += 1'000'000;
    kernel::BusyWaitLoops(10);
    EXPECT_EQ(calls, 4);
}

// The 16 ms are counted on one clock: a call paced by the steady clock (nanoseconds
// since boot) says nothing of a clock a test starts at one second.
TEST_F(ClockTest, ANewHookClockStartsItsOwnPacing) {
    int calls = 0;
    kernel::SetWaitHook([&] { ++calls; });
    // Calls the hook whatever the pacing says, and leaves a steady-clock time as the last call.
    kernel::RunWaitHookNow();
    ASSERT_EQ(calls, 1);
    std::int64_t wallNs = 1'000'000'000;
    kernel::SetHookClock([&] { return wallNs; });
    kernel::RunWaitHook();
    EXPECT_EQ(calls, 2) << "the first paced call under the new clock";
    // No time has passed on the new clock, so the paced call is held back.
    kernel::RunWaitHook();
    EXPECT_EQ(calls, 2);
    kernel::SetHookClock({});
    kernel::RunWaitHook();
    EXPECT_EQ(calls, 3) << "back on the steady clock";
}

TEST_F(ClockTest, ReplacingTheWaitHookHandsBackTheOneItReplaces) {
    int first = 0;
    kernel::SetWaitHook([&] { ++first; });
    // The returned function is the first hook itself, kept here while an empty one stands in its
    // place.
    const std::function<void()> replaced = kernel::SetWaitHook([] {});
    ASSERT_TRUE(replaced);
    kernel::RunWaitHookNow();
    EXPECT_EQ(first, 0);
    kernel::SetWaitHook(replaced);
    kernel::RunWaitHookNow();
    EXPECT_EQ(first, 1) << "put back";
}

TEST_F(ClockTest, TheWaitHookRunsOnlyOnItsThreadAndNeverInsideItself) {
    int calls = 0;
    kernel::SetWaitHook([&] {
        ++calls;
        Sleep(0);  // a hook that waits does not call itself again
    });
    Sleep(0);
    EXPECT_EQ(calls, 1);
    // The hook was set on the test's thread, so a wait on this one does not run it.
    std::thread other([] { Sleep(0); });
    other.join();
    EXPECT_EQ(calls, 1);
}

}  // namespace
