// The timer's worker: which thread runs the ticks in each mode, when it does not tick,
// destroying a timer while ticks are under way or queued (no tick reaches a freed timer,
// no worker is left), a timer freed by its own tick, and errors raised by ticks.
#include <atomic>
#include <dirent.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/runtime/SysUtils.h"
#include "platform/threads/EventLoopPump.h"
#include "widgets/Clock.h"
#include "utilities/UxTimer.h"

namespace {

// Threads of the process (after one thread has come and gone, so that helper threads
// a sanitizer starts with the first thread are already counted).
int ThreadCount() {
    static const bool warmedUp = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmedUp;
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

TEST(UxTimerTest, TicksRunOnTheThreadTheModeSays) {
    struct Case {
        bool threaded, sync, onWindowThread;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, true}, {false, false, true}};
    for (const Case& c : cases) {
        std::atomic<int> ticks{0}, onMain{0};
        auto timer = std::make_unique<TUxTimer>(nullptr);
        timer->SetThreaded(c.threaded);
        timer->SetSyncEvent(c.sync);
        timer->SetInterval(10);
        timer->SetOnTimer([&](TObject* sender) {
            EXPECT_EQ(sender, timer.get());
            onMain += IsMainThread() ? 1 : 0;
            ++ticks;
        });
        EXPECT_TRUE(PumpUntil([&] { return ticks.load() >= 3; })) << c.threaded << c.sync;
        timer.reset();
        EXPECT_EQ(onMain.load() == ticks.load(), c.onWindowThread) << c.threaded << c.sync;
    }
}

// A worker's tick that hands work to the window thread while the timer is being
// stopped: the work is dropped, never run on the worker (it would touch controls off
// their thread).
TEST(UxTimerTest, AHandOverFromAStoppingWorkerNeverRunsOnTheWorker) {
    std::atomic<bool> inTick{false}, stopped{false}, handedOver{false};
    std::atomic<int> ranOnWorker{0}, ranOnMain{0};
    auto timer = std::make_unique<TUxTimer>(nullptr);
    timer->SetThreaded(true);
    timer->SetSyncEvent(false);
    timer->SetInterval(10);
    timer->SetOnTimer([&](TObject*) {
        if (inTick.exchange(true)) return;
        while (!stopped.load()) std::this_thread::yield();
        timer->Synchronize([&] { ++(IsMainThread() ? ranOnMain : ranOnWorker); });
        handedOver = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return inTick.load(); }));
    timer->SetEnabled(false);
    stopped = true;
    ASSERT_TRUE(PumpUntil([&] { return handedOver.load(); }));
    timer.reset();
    EXPECT_EQ(ranOnWorker.load(), 0);
    EXPECT_EQ(ranOnMain.load(), 0);
}

TEST(UxTimerTest, NoTickWithoutIntervalEnabledOrHandler) {
    for (bool threaded : {true, false}) {
        std::atomic<int> ticks{0};
        TUxTimer timer(nullptr);
        timer.SetThreaded(threaded);
        timer.SetInterval(5);
        timer.SetOnTimer([&](TObject*) { ++ticks; });
        timer.SetInterval(0);
        PumpFor(60);
        EXPECT_EQ(ticks.load(), 0) << "interval 0";
        timer.SetInterval(5);
        timer.SetEnabled(false);
        PumpFor(60);
        EXPECT_EQ(ticks.load(), 0) << "disabled";
        timer.SetEnabled(true);
        EXPECT_TRUE(PumpUntil([&] { return ticks.load() > 0; }));
        timer.SetOnTimer(nullptr);
        PumpFor(20);
        const int after = ticks.load();
        PumpFor(60);
        EXPECT_EQ(ticks.load(), after) << "handler cleared";
    }
}

// Ticks queued for the window thread and ticks under way in the worker, then the
// timer is freed: none of its ticks runs afterwards, and its worker is gone.
TEST(UxTimerTest, DestroyedWhileTickingLeavesNoTickAndNoThread) {
    const int threadsBefore = ThreadCount();
    for (bool sync : {true, false}) {
        for (int i = 0; i < 200; ++i) {
            auto alive = std::make_shared<std::atomic<bool>>(true);
            std::atomic<int> late{0};
            auto* timer = new TUxTimer(nullptr);
            timer->SetSyncEvent(sync);
            timer->SetInterval(1);
            timer->SetOnTimer([alive, &late](TObject*) {
                if (!alive->load()) ++late;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            });
            std::this_thread::sleep_for(std::chrono::microseconds(i % 7 * 300));  // ticks queue up
            delete timer;
            alive->store(false);
            PumpFor(i % 50 == 0 ? 5 : 0);  // whatever was queued gets its chance to run
            ASSERT_EQ(late.load(), 0) << "sync " << sync << " round " << i;
        }
    }
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

// The worker is looked for by its own id: other threads of the process (the window
// system's) may come and go meanwhile.
TEST(UxTimerTest, FreedByItsOwnTick) {
    TUxTimer* timer = new TUxTimer(nullptr);
    bool freed = false;
    DWORD worker = 0;
    timer->SetInterval(5);
    timer->SetOnTimer([&](TObject* sender) {
        worker = static_cast<TUxTimer*>(sender)->WorkerThread()->ThreadID();
        delete sender;
        freed = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return freed; }));
    ASSERT_NE(worker, 0u);
    const std::string task = "/proc/self/task/" + std::to_string(worker);
    EXPECT_TRUE(PumpUntil([&] { return access(task.c_str(), F_OK) != 0; })) << "the worker ends by itself";
}

TEST(UxTimerTest, ErrorsOfTicksReachTheApplicationAndTicksGoOn) {
    std::atomic<int> reported{0};
    TObject* reportedSender = nullptr;
    Application->OnException = [&](TObject* sender, Exception* e) {
        EXPECT_EQ(std::string(e->Message.c_str()), "tick failed");
        reportedSender = sender;
        ++reported;
    };
    for (bool sync : {true, false}) {
        reported = 0;
        std::atomic<int> ticks{0};
        TUxTimer timer(nullptr);
        timer.SetSyncEvent(sync);
        timer.SetInterval(5);
        timer.SetOnTimer([&](TObject*) {
            const int n = ++ticks;
            if (n == 1) Abort();
            if (n == 2) throw Exception("tick failed");
        });
        EXPECT_TRUE(PumpUntil([&] { return ticks.load() >= 4; })) << "sync " << sync;
        timer.SetEnabled(false);
        EXPECT_EQ(reported.load(), 1) << "EAbort is silent; sync " << sync;
        EXPECT_EQ(reportedSender, timer.WorkerThread()) << "the worker thread reports";
    }
    Application->OnException = nullptr;
}

// The clock's own timer: ticks on the window thread, the read-out's second cells
// redrawn as the seconds pass.
TEST(UxClockTickTest, ClockTicksOnTheWindowThread) {
    TUxClock clock(nullptr);
    int ticks = 0;
    TDateTime t = EncodeTime(9, 0, 0, 0);
    clock.OnGetTime = [&](TObject*, TDateTime& now) {
        EXPECT_TRUE(IsMainThread());
        ++ticks;
        now = t;
    };
    EXPECT_EQ(clock.Timer()->Interval(), 450u);
    EXPECT_TRUE(clock.Timer()->Threaded());
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
}

}  // namespace
