// Worker threads: ticks handed to the window thread, stopping and freeing a thread
// while a call of it waits, joining from the window thread, the cooperative pause,
// and the events and critical sections the workers wait on.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/Threads.h"
#include "platform/kernel/Sync.h"
#include "platform/threads/EventLoopPump.h"

namespace {

// A timer's worker: every interval it hands a tick to the window thread.
class TickThread : public TThread {
public:
    // The base starts suspended, because interval_, tick_ and wake_ are initialised after it and
    // Execute uses all three.
    explicit TickThread(DWORD interval, std::function<void()> tick)
        : TThread(true), interval_(interval), tick_(std::move(tick)) {}
    // The order matters: Terminate sets the flag, the event cuts the current wait short so that
    // the loop sees it, and only then does the join make sense. A thread that frees itself skips
    // the join, which WaitFor refuses for such threads.
    ~TickThread() override {
        Terminate();
        wake_.SetEvent();
        if (!FreeOnTerminate()) WaitFor();
    }
    // Ends the current wait early without a tick, since Execute ticks only on a time-out.
    void Wake() { wake_.SetEvent(); }
    // Ticks handed over so far, including one that still waits to run.
    std::atomic<int> queued{0};

protected:
    void Execute() override {
        while (!Terminated()) {
            // The wait is the timer: a time-out means a tick is due, a signal means the thread was
            // woken. Terminated is asked again because it may have been set during the wait.
            if (wake_.WaitFor(interval_) == wrTimeout && !Terminated()) {
                // Counted before Synchronize, which blocks until the tick has run or been dropped;
                // counted afterwards, a waiting tick would stay invisible to the tests.
                ++queued;
                Synchronize(tick_);
            }
            // The one place where Suspend takes hold, so a pause never cuts a tick in half.
            CheckSuspended();
        }
    }

private:
    // Auto-reset and not signalled at first: one SetEvent ends one wait, and the next runs its
    // full interval again.
    TEvent wake_{false, false};
    const DWORD interval_;
    std::function<void()> tick_;
};

TEST(TimerThread, TicksRunOnTheWindowThreadInOrder) {
    // Needs no lock, because the ticks run on the same thread that reads it.
    std::vector<int> ticks;
    bool allOnWindowThread = true;
    TickThread thread(5, [&] {
        allOnWindowThread = allOnWindowThread && IsMainThread();
        ticks.push_back(static_cast<int>(ticks.size()));
    });
    thread.Resume();
    ASSERT_TRUE(PumpUntil([&] { return ticks.size() >= 5; }));
    // Must come before the join, as Execute loops until Terminated is set.
    thread.Terminate();
    thread.WaitFor();
    EXPECT_TRUE(allOnWindowThread);
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], static_cast<int>(i));
}

// The tick's target: freed while a tick waits in the queue, it must never be called.
struct Clock {
    int ticks = 0;
    void Tick() { ++ticks; }
};

TEST(TimerThread, StoppedWhileATickIsQueuedTheTickNeverRuns) {
    auto clock = std::make_unique<Clock>();
    // The tick holds a plain pointer, so it does not keep the Clock alive; that is what makes a
    // late tick an error.
    Clock* target = clock.get();
    auto* thread = new TickThread(1, [target] { target->Tick(); });
    thread->Resume();
    // No event loop runs here, so the first tick stays queued.
    QElapsedTimer timer;
    timer.start();
    while (thread->queued.load() == 0 && timer.elapsed() < 2000) std::this_thread::yield();
    // Exactly 1: the worker is held in Synchronize and cannot count a second tick before the first
    // is run or dropped.
    ASSERT_EQ(thread->queued.load(), 1);
    // The count rises just before Synchronize, so the worker gets time to enter the call.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // well inside its wait
    delete thread;  // terminates, drops the queued tick, joins
    clock.reset();  // the target goes too: a late tick would use freed memory
    // A tick left in the queue would run here, on the freed Clock.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    SUCCEED();
}

TEST(TimerThread, ASelfFreeingThreadStoppedByItsOwnerDropsTheQueuedTickAndFreesItself) {
    // The owner of a self-freeing worker only terminates it in its destructor.
    std::atomic<bool> freed{false};
    struct Owner {
        int ticks = 0;
        TickThread* thread = nullptr;
        // Wake follows Terminate so that a worker in its interval wait leaves at once. There is no
        // join, since the thread frees itself.
        ~Owner() { thread->Terminate(); thread->Wake(); }
    };
    auto owner = std::make_unique<Owner>();
    Owner* o = owner.get();
    owner->thread = new TickThread(1, [o] { ++o->ticks; });
    // Set before Resume, so the worker cannot end before it is known to free itself.
    owner->thread->SetFreeOnTerminate(true);
    owner->thread->OnTerminate = [&](TObject*) { freed = true; };
    TickThread* thread = owner->thread;
    thread->Resume();
    while (thread->queued.load() == 0) std::this_thread::yield();
    // Takes the tick counter away while the tick waits; o now points to freed memory and must not
    // be used again.
    owner.reset();
    // Watches the local flag and not the thread, which may already have deleted itself.
    ASSERT_TRUE(PumpUntil([&] { return freed.load(); }));  // OnTerminate runs on this thread
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(TimerThread, SuspendPausesTheTicksUntilAsManyResumes) {
    std::atomic<int> ticks{0};
    TickThread thread(1, [&] { ++ticks; });
    thread.Resume();
    ASSERT_TRUE(PumpUntil([&] { return ticks.load() >= 3; }));
    thread.Suspend();
    // Pauses are counted: two Suspends need two Resumes, so the first Resume below leaves the
    // thread paused.
    thread.Suspend();
    EXPECT_TRUE(thread.Suspended());
    PumpFor(30);  // a tick under way when the pause came still ends
    // Taken only after the 30 ms of pumping, so the tick that was under way is already included.
    const int paused = ticks.load();
    PumpFor(50);
    EXPECT_EQ(ticks.load(), paused);
    thread.Resume();
    EXPECT_TRUE(thread.Suspended());
    PumpFor(30);
    EXPECT_EQ(ticks.load(), paused);
    thread.Resume();
    EXPECT_FALSE(thread.Suspended());
    // Waits for more than two further ticks, so one late tick does not pass for a running timer.
    EXPECT_TRUE(PumpUntil([&] { return ticks.load() > paused + 2; }));
}

TEST(TimerThread, DestroyingAPausedThreadEndsIt) {
    std::atomic<int> ticks{0};
    auto thread = std::make_unique<TickThread>(1, [&] { ++ticks; });
    thread->Resume();
    ASSERT_TRUE(PumpUntil([&] { return ticks.load() >= 1; }));
    // The worker comes to rest in CheckSuspended, where it cannot see Terminated; the join in the
    // destructor depends on being let out of there.
    thread->Suspend();
    thread.reset();  // returns: the pause is lifted for the end
    SUCCEED();
}

// --- Joining and synchronised calls ---

class OneShot : public TThread {
public:
    explicit OneShot(std::function<void(OneShot&)> body) : TThread(true), body_(std::move(body)) {}
    // As in TickThread, only a thread that does not free itself is joined, and that happens while
    // body_ still exists.
    ~OneShot() override {
        Terminate();
        if (!FreeOnTerminate()) WaitFor();
    }
    using TThread::Synchronize;
    // Sets the value that WaitFor hands to the joining thread; without a call it stays 0.
    void SetReturn(DWORD value) { ReturnValue = value; }

protected:
    void Execute() override { body_(*this); }

private:
    std::function<void(OneShot&)> body_;
};

TEST(ThreadJoin, WaitingOnTheWindowThreadRunsTheWorkersCallsInsteadOfDeadlocking) {
    std::vector<std::thread::id> ranOn;
    OneShot thread([&](OneShot& self) {
        // Each Synchronize returns before the next is made, so the three entries are added one
        // after another on the window thread.
        for (int i = 0; i < 3; ++i) self.Synchronize([&] { ranOn.push_back(std::this_thread::get_id()); });
        self.SetReturn(7);
    });
    thread.Resume();
    EXPECT_EQ(thread.WaitFor(), 7u);  // no event loop runs: WaitFor itself drains
    ASSERT_EQ(ranOn.size(), 3u);
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(ThreadJoin, AnErrorInASynchronisedCallIsRaisedInTheWorker) {
    OneShot thread([](OneShot& self) {
        // Thrown on the window thread and raised again in the worker, where it leaves the body,
        // skips SetReturn and is kept as FatalException. The return value therefore stays 0.
        self.Synchronize([] { throw EConvertError("'x' is not a valid floating point value"); });
        self.SetReturn(1);  // not reached
    });
    thread.Resume();
    EXPECT_EQ(thread.WaitFor(), 0u);
    ASSERT_NE(thread.FatalException(), nullptr);
    EXPECT_STREQ(thread.FatalException()->Message.c_str(), "'x' is not a valid floating point value");
}

TEST(ThreadJoin, MisuseIsRefused) {
    struct Case {
        const char* what;
        bool freeOnTerminate;
        bool fromItself;
        const char* message;
    };
    const Case cases[] = {
        {"a thread that frees itself", true, false, "Cannot wait for a thread that frees itself"},
        {"a thread waiting for itself", false, true, "A thread cannot wait for itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays empty when no exception comes, which then fails the comparison at the end.
        std::string raised;
        TEvent release(true, false), tried(true, false);
        auto* thread = new OneShot([&](OneShot& self) {
            if (c.fromItself) {
                try {
                    self.WaitFor();
                } catch (const EThread& e) {
                    raised = e.Message.c_str();
                }
                tried.SetEvent();
            }
            // Keeps the worker alive during the refused wait; otherwise a self-freeing thread
            // could be gone before WaitFor is called on it.
            release.WaitFor(INFINITE);
        });
        thread->SetFreeOnTerminate(c.freeOnTerminate);
        std::atomic<bool> ended{false};
        thread->OnTerminate = [&](TObject*) { ended = true; };
        thread->Resume();
        if (c.fromItself) {
            // Also orders the access to raised: the worker has written it before it signals.
            ASSERT_EQ(tried.WaitFor(2000), wrSignaled);
        } else {
            try {
                thread->WaitFor();
            } catch (const EThread& e) {
                raised = e.Message.c_str();
            }
        }
        release.SetEvent();
        if (c.freeOnTerminate) {
            // After release the self-freeing thread may be deleted at any moment, so only the
            // local flag is looked at.
            ASSERT_TRUE(PumpUntil([&] { return ended.load(); }));
        } else {
            thread->Terminate();
            // Pumps while it waits, because OnTerminate runs on the window thread, and ended must
            // still exist when it does.
            ASSERT_TRUE(PumpUntil([&] { return thread->Finished(); }));
            delete thread;
        }
        EXPECT_EQ(raised, c.message);
    }
}

TEST(ThreadJoin, ANeverStartedThreadCountsAsEnded) {
    OneShot thread([](OneShot&) { FAIL() << "never started"; });
    // Returns at once with 0 instead of waiting for a run that never began, though Finished stays
    // false.
    EXPECT_EQ(thread.WaitFor(), 0u);
    EXPECT_FALSE(thread.Finished());
}

TEST(ThreadJoin, TheOwnThreadsSynchronizeCallsDirectly) {
    int calls = 0;
    TThread::Synchronize(nullptr, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    // False shows that the call was made directly and left nothing in the queue.
    EXPECT_FALSE(CheckSynchronize());
}

// --- Events and critical sections ---

TEST(SyncObjects, EventsLetWaitersThroughAsTheirKindSays) {
    struct Case {
        const char* what;
        bool manual;
        bool initial;
        TWaitResult first, second;
    };
    const Case cases[] = {
        {"auto-reset, signalled", false, true, wrSignaled, wrTimeout},
        {"manual-reset, signalled", true, true, wrSignaled, wrSignaled},
        {"auto-reset, not signalled", false, false, wrTimeout, wrTimeout},
        {"manual-reset, not signalled", true, false, wrTimeout, wrTimeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEvent event(c.manual, c.initial);
        EXPECT_EQ(event.WaitFor(0), c.first);
        // The second wait tells the kinds apart: an auto-reset event gave its signal to the first
        // wait and times out, a manual-reset one is still signalled.
        EXPECT_EQ(event.WaitFor(1), c.second);
    }
}

TEST(SyncObjects, SetEventWakesAWaiterInAnotherThread) {
    TEvent event(false, false);
    // Starts as wrError, a value the test does not expect, so a result that was never stored shows
    // up.
    std::atomic<TWaitResult> result{wrError};
    std::thread waiter([&] { result = event.WaitFor(INFINITE); });
    // Lets the waiter block first, as a rule. The result is the same if it has not, because the
    // signal stays until a wait takes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    event.SetEvent();
    waiter.join();
    EXPECT_EQ(result.load(), wrSignaled);
    EXPECT_EQ(event.WaitFor(0), wrTimeout);  // the waiter took the signal
}

TEST(SyncObjects, ACriticalSectionKeepsACounterWhole) {
    TCriticalSection section;
    // Deliberately not atomic: only the section protects it, so overlapping increments would lose
    // counts.
    long counter = 0;
    auto add = [&] {
        for (int i = 0; i < 20000; ++i) {
            section.Enter();
            section.Enter();  // recursive
            ++counter;
            section.Leave();
            // Only the second Leave lets the other thread in, as the section was entered twice.
            section.Leave();
        }
    };
    std::thread a(add), b(add);
    a.join();
    b.join();
    // Two threads with 20000 rounds each; a lost increment would give less.
    EXPECT_EQ(counter, 40000);
}

}  // namespace
