// The timer and the thread component in both of their modes: where the ticks run,
// what arms them, and that stopping never deadlocks nor calls into a freed component.
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "PumpEvents.h"
#include "gauges/GvTimer.h"
#include "platform/framework/Application.h"

namespace {

using gvtest::PumpMs;
using gvtest::PumpUntilDone;

// Counts ticks and, separately, those that ran on another thread than the one that created this
// object. Tests therefore have to create it on the window thread. The counters are atomic because
// a worker may write while the test reads.
struct Ticks {
    std::atomic<int> count{0};
    std::atomic<int> offWindowThread{0};
    void Tick() {
        // The thread is noted before count goes up, so a test that has seen count reach a number
        // also sees the off-thread ticks among them.
        if (std::this_thread::get_id() != windowThread) ++offWindowThread;
        ++count;
    }
    std::thread::id windowThread = std::this_thread::get_id();
};

// The parameter is the mechanism behind the ticks, so each test below runs once per timer type.
class GvTimerModes : public ::testing::TestWithParam<TGvTimerType> {};

// Adds the conditions for arming one at a time, then checks the ticks, the pause and the restart.
TEST_P(GvTimerModes, TicksOnTheWindowThreadAndArmsOnlyWithIntervalEnabledAndHandler) {
    Ticks ticks;
    TGvTimer timer(nullptr);
    timer.SetTimerType(GetParam());
    timer.SetInterval(0);
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    // At this point the handler is missing and the interval is 0; the next step supplies the
    // handler, which leaves the interval as the only obstacle.
    EXPECT_FALSE(timer.Armed()) << "no handler";
    timer.OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ticks.Tick();
    };
    // Switched off and on again so that enabling happens with the handler in place.
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    EXPECT_FALSE(timer.Armed()) << "interval 0";
    timer.SetInterval(10);
    EXPECT_TRUE(timer.Armed());
    // Ticks on the window thread need its events to run, so the test pumps and does not just
    // sleep.
    ASSERT_TRUE(PumpUntilDone([&] { return ticks.count >= 5; }));
    EXPECT_EQ(ticks.offWindowThread, 0);

    // Disabled: the mechanism keeps going but no tick reaches the handler.
    timer.SetEnabled(false);
    // Gives a tick that was already under way time to arrive before the count is taken. The 60 ms
    // after that span six intervals of 10 ms, in which the count must not move.
    PumpMs(30);
    const int stopped = ticks.count;
    PumpMs(60);
    EXPECT_EQ(ticks.count, stopped);
    timer.SetEnabled(true);
    ASSERT_TRUE(PumpUntilDone([&] { return ticks.count >= stopped + 3; }));
}

TEST_P(GvTimerModes, AnExceptionFromTheHandlerGoesToTheApplicationAndTheTicksGoOn) {
    std::atomic<int> errors{0}, calls{0};
    // The handler is global to the process and the replacement captures local counters, so the old
    // one is put back before the test ends.
    auto keep = Application->OnException;
    Application->OnException = [&](TObject*, Exception* e) {
        EXPECT_STREQ(e->Message.c_str(), "tick failed");
        ++errors;
    };
    {
        // The inner block destroys the timer while the replacement handler is still installed; no
        // throwing tick can then meet the restored one.
        TGvTimer timer(nullptr);
        timer.SetTimerType(GetParam());
        timer.OnTimer = [&](TObject*) {
            ++calls;
            throw Exception("tick failed");
        };
        timer.SetInterval(5);
        EXPECT_TRUE(PumpUntilDone([&] { return errors >= 3; }));
    }
    Application->OnException = keep;
    // With the timer gone both counters are final: each throw was reported exactly once.
    EXPECT_EQ(calls.load(), errors.load());
}

INSTANTIATE_TEST_SUITE_P(BothTypes, GvTimerModes, ::testing::Values(ttSystem, ttThread),
                         [](const auto& info) { return info.param == ttSystem ? "System" : "Thread"; });

// Relies on a new timer being enabled and of the threaded type, as nothing here sets either.
TEST(GvTimerThread, WithoutSyncEventTheTicksRunOnTheWorker) {
    Ticks ticks;
    TGvTimer timer(nullptr);
    timer.SetSyncEvent(false);
    timer.OnTimer = [&](TObject*) { ticks.Tick(); };
    timer.SetInterval(2);
    // no event loop is needed: nothing waits for the window thread
    const auto start = std::chrono::steady_clock::now();
    // The 3 seconds only bound a failing run; five ticks at 2 ms are normally there long before.
    while (ticks.count < 5 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(ticks.count, 5);
    EXPECT_EQ(ticks.offWindowThread, ticks.count);
}

// The handler throws on the worker, but the report must arrive on this thread, which is why the
// test pumps here although the ticks themselves do not need it.
TEST(GvTimerThread, AnExceptionOnTheWorkerIsHandledOnTheWindowThread) {
    std::atomic<int> errors{0}, offWindowThread{0};
    const auto windowThread = std::this_thread::get_id();
    auto keep = Application->OnException;
    Application->OnException = [&](TObject*, Exception*) {
        // Counted and checked after the timer's end, so the expectation itself runs on the test's
        // thread.
        if (std::this_thread::get_id() != windowThread) ++offWindowThread;
        ++errors;
    };
    {
        TGvTimer timer(nullptr);
        timer.SetSyncEvent(false);
        timer.OnTimer = [](TObject*) { throw Exception("worker tick failed"); };
        timer.SetInterval(3);
        EXPECT_TRUE(PumpUntilDone([&] { return errors >= 3; }));
    }
    Application->OnException = keep;
    EXPECT_EQ(offWindowThread, 0);
}

TEST(GvTimerThread, SwitchingTheTypeWhileEnabledMovesTheTicksToTheNewMechanism) {
    Ticks ticks;
    TGvTimer timer(nullptr);
    timer.SetSyncEvent(false);
    timer.OnTimer = [&](TObject*) { ticks.Tick(); };
    timer.SetInterval(5);
    // Two off-thread ticks prove that the worker was really running before the switch.
    ASSERT_TRUE(PumpUntilDone([&] { return ticks.offWindowThread >= 2; }));
    timer.SetTimerType(ttSystem);
    EXPECT_TRUE(timer.Armed());
    EXPECT_EQ(timer.Interval(), 5u);
    // Taken after SetTimerType has returned. Any worker tick later than that would raise the
    // number and fail the last check, while the three further ticks must come from the window
    // timer.
    const int worker = ticks.offWindowThread;
    const int before = ticks.count;
    ASSERT_TRUE(PumpUntilDone([&] { return ticks.count >= before + 3; }));
    EXPECT_EQ(ticks.offWindowThread, worker);  // the worker has gone
}

TEST(GvTimerThread, DestroyingAnArmedTimerWithALongIntervalReturnsPromptly) {
    auto timer = std::make_unique<TGvTimer>(nullptr);
    timer->OnTimer = [](TObject*) {};
    // The interval is 100 seconds, so a destructor that waited it out would far exceed the 500 ms
    // allowed below.
    timer->SetInterval(100000);
    ASSERT_TRUE(timer->Armed());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the worker is in its wait
    const auto start = std::chrono::steady_clock::now();
    timer.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

// The worker waits in a synchronised tick that the window thread has not run yet:
// destroying the timer must neither deadlock nor run that tick afterwards.
TEST(GvTimerThread, DestroyingWhileATickWaitsForTheWindowThreadDropsTheTick) {
    // Repeated because the moment at which the destructor meets the waiting worker differs from
    // round to round.
    for (int round = 0; round < 20; ++round) {
        // The handler holds its own share of the flag, which therefore stays valid however long
        // the handler is kept.
        auto alive = std::make_shared<std::atomic<bool>>(true);
        std::atomic<int> lateCalls{0};
        auto timer = std::make_unique<TGvTimer>(nullptr);
        timer->OnTimer = [alive, &lateCalls](TObject*) {
            if (!*alive) ++lateCalls;
        };
        timer->SetInterval(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // no event loop: the tick waits
        // The flag is cleared only after the destructor has returned, so a call during the
        // destruction is not counted as late.
        timer.reset();
        *alive = false;
        // Runs whatever is still queued for this thread; a tick left behind would show up here as
        // a late call.
        PumpMs(5);
        EXPECT_EQ(lateCalls, 0);
    }
}

// Leaves the synchronising at its default, so the worker's ticks are expected on the window
// thread, as the last check confirms.
TEST(GvTimerThread, ChangingTheIntervalWhileTickingRearmsTheWorker) {
    Ticks ticks;
    TGvTimer timer(nullptr);
    timer.OnTimer = [&](TObject*) { ticks.Tick(); };
    timer.SetInterval(100000);
    PumpMs(30);
    EXPECT_EQ(ticks.count, 0);
    timer.SetInterval(5);  // the long wait ends at once
    // One second is enough only if the new interval cuts short the 100-second wait already begun.
    ASSERT_TRUE(PumpUntilDone([&] { return ticks.count >= 3; }, 1000));
    // The intervals run 1, 2, 3, 1 and so on; the last, for i = 19, is 2 ms, and the ticks must go
    // on with it.
    for (int i = 0; i < 20; ++i) timer.SetInterval(1 + i % 3);  // pauses between ticks only
    ASSERT_TRUE(PumpUntilDone([&] { return ticks.count >= 8; }));
    EXPECT_EQ(ticks.offWindowThread, 0);
}

// The parameter is the value given to SetSyncEvent: true for calls on the window thread, false for
// calls on the worker.
class GvThreadModes : public ::testing::TestWithParam<bool> {};

TEST_P(GvThreadModes, RunsTheHandlerOverAndOverWhileEnabled) {
    const bool sync = GetParam();
    Ticks ticks;
    TGvThread thread(nullptr);
    thread.SetSyncEvent(sync);
    // Disabled first, so that the thread is started on purpose once the handler is in place.
    thread.SetEnabled(false);
    thread.OnExecute = [&](TObject* sender) {
        EXPECT_EQ(sender, &thread);
        ticks.Tick();
        // A short pause in each call keeps the endless repetition from taking up a whole
        // processor.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    thread.SetEnabled(true);
    EXPECT_TRUE(thread.Running());
    // The synchronised calls need the pumping to run at all; for the worker's own calls it merely
    // passes the time.
    ASSERT_TRUE(PumpUntilDone([&] { return ticks.count >= 20; }));
    EXPECT_EQ(ticks.offWindowThread, sync ? 0 : ticks.count.load());
    thread.SetEnabled(false);
    // Lets a call already begun finish before the count that must then stand still is taken.
    PumpMs(20);
    const int paused = ticks.count;
    PumpMs(40);
    EXPECT_EQ(ticks.count, paused);
    thread.SetEnabled(true);
    ASSERT_TRUE(PumpUntilDone([&] { return ticks.count >= paused + 10; }));
}

TEST_P(GvThreadModes, DestroyingWhileRunningJoinsPromptlyAndNeverCallsLater) {
    for (int round = 0; round < 10; ++round) {
        auto alive = std::make_shared<std::atomic<bool>>(true);
        std::atomic<int> lateCalls{0}, calls{0};
        auto thread = std::make_unique<TGvThread>(nullptr);
        thread->SetSyncEvent(GetParam());
        thread->SetEnabled(false);
        thread->OnExecute = [alive, &lateCalls, &calls](TObject*) {
            if (!*alive) ++lateCalls;
            ++calls;
        };
        thread->SetEnabled(true);
        // Only the worker mode waits for a first call. In the synchronised mode nothing is pumped,
        // so the destructor can meet a call that still waits for this very thread and must not
        // wait for it in turn.
        if (!GetParam()) PumpUntilDone([&] { return calls > 0; });
        const auto start = std::chrono::steady_clock::now();
        thread.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        *alive = false;
        // Gives a call still queued for this thread the chance to run while lateCalls exists to
        // record it.
        PumpMs(3);
        EXPECT_EQ(lateCalls, 0);
    }
}

// The lambda turns the parameter into the test name's suffix, so a failure tells which mode it
// was.
INSTANTIATE_TEST_SUITE_P(BothModes, GvThreadModes, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Synchronised" : "OnTheWorker"; });

}  // namespace
