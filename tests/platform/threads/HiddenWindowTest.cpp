// Hidden windows: timer ticks, messages sent and posted (also from workers, in the
// order posted), messages taken out of the queue while a worker posts, and a window
// released while messages for it still wait. Object instances: plain procedures that
// reach their methods from any thread, until freed, as many as the table holds.
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/WindowHandles.h"
#include "platform/threads/EventLoopPump.h"

namespace {

// Checks that a lambda can serve as the procedure behind a window handle or a plain function
// pointer, and for how long it can be reached. Posted messages and timer ticks reach a window's
// handler only while the test's thread pumps events, whereas SendMessage and calls through an
// instance's pointer answer before they return. Handles and instances are released explicitly. The
// tests free each instance they make, because the test that fills the table needs all its slots to
// be free.
struct Received {
    UINT msg;
    WPARAM wParam;
    bool operator==(const Received&) const = default;
};

TEST(HiddenWindows, TimersTickWithTheirIdUntilKilled) {
    std::vector<Received> got;
    HWND wnd = AllocateHWnd([&](TMessage& m) { got.push_back({m.Msg, m.WParam}); });
    // The answer is the timer's own id; 0 would mean that no timer was set.
    EXPECT_EQ(SetTimer(wnd, 1, 5), 1u);
    ASSERT_TRUE(PumpUntil([&] { return got.size() >= 3; }));
    for (const Received& r : got) EXPECT_EQ(r, (Received{WM_TIMER, 1}));
    EXPECT_TRUE(KillTimer(wnd, 1));
    // The first call removed the timer, so a second finds nothing to kill.
    EXPECT_FALSE(KillTimer(wnd, 1));
    const std::size_t ticks = got.size();
    // Six intervals of 5 ms, long enough for a surviving timer to show itself.
    PumpFor(30);
    EXPECT_EQ(got.size(), ticks);
    DeallocateHWnd(wnd);
    EXPECT_EQ(SetTimer(wnd, 1, 5), 0u);
}

TEST(HiddenWindows, SentMessagesAnswerAtOncePostedOnesArriveInOrderFromAnyThread) {
    std::vector<WPARAM> got;
    // Captures wnd by reference because the handle is known only once AllocateHWnd returns.
    HWND wnd = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == WM_USER) got.push_back(m.WParam);
        // WM_USER + 1 answers 99 itself; the other messages, WM_USER included, take the default
        // answer.
        m.Result = m.Msg == WM_USER + 1 ? 99 : DefWindowProc(wnd, m.Msg, m.WParam, m.LParam);
    });
    EXPECT_EQ(SendMessage(wnd, WM_USER + 1, 0, 0), 99);
    std::thread worker([&] {
        // The worker only posts; got is touched by the window thread alone and needs no lock.
        for (WPARAM i = 0; i < 50; ++i) EXPECT_TRUE(PostMessage(wnd, WM_USER, i, 0));
    });
    worker.join();
    EXPECT_TRUE(got.empty());  // nothing before the event loop runs
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 50; }));
    for (WPARAM i = 0; i < 50; ++i) EXPECT_EQ(got[i], i);
    DeallocateHWnd(wnd);
}

// The window thread takes the odd messages out while a worker still posts: the even
// ones arrive, in order, and none twice.
TEST(HiddenWindows, MessagesTakenOutWhileAWorkerPostsNeverArrive) {
    std::vector<WPARAM> got;
    HWND wnd = AllocateHWnd([&](TMessage& m) { got.push_back(m.WParam); });
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // Even numbers go out as WM_USER and odd ones as WM_USER + 1, 200 of each, with the number
        // itself as WParam.
        for (WPARAM i = 0; i < 400; ++i) PostMessage(wnd, i % 2 == 0 ? WM_USER : WM_USER + 1, i, 0);
        done = true;
    });
    int taken = 0;
    // Both conditions are needed: the worker may be done while odd messages still wait, or the
    // 200th may be taken before done is set. No events are pumped here, so the even messages stay
    // queued.
    while (!done || taken < 200) {
        TMessage m;
        if (PeekMessage(m, wnd, WM_USER + 1, WM_USER + 1, PM_REMOVE)) {
            EXPECT_EQ(m.WParam % 2, 1u);
            ++taken;
        } else {
            std::this_thread::yield();
        }
    }
    worker.join();
    TMessage left;
    // The range 0 to 0 means no filter, and PM_NOREMOVE leaves message 0 in place, so all 200 can
    // still arrive below.
    EXPECT_TRUE(PeekMessage(left, wnd, 0, 0, PM_NOREMOVE)) << "the even ones wait";
    EXPECT_EQ(left.WParam, 0u);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 200; }));
    // The even numbers close up: got[0] is 0, got[3] is 6 and got[199] is 398.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], 2 * i);
    DeallocateHWnd(wnd);
}

TEST(HiddenWindows, AReleasedWindowGetsNothingMoreAndItsHandleIsNeverReused) {
    int calls = 0;
    HWND wnd = AllocateHWnd([&](TMessage&) { ++calls; });
    EXPECT_TRUE(PostMessage(wnd, WM_NULL, 0, 0));
    // Leaves a second source of calls pending beside the posted message when the window goes.
    SetTimer(wnd, 7, 1);
    DeallocateHWnd(wnd);  // the posted message still waits
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_FALSE(PostMessage(wnd, WM_NULL, 0, 0));
    EXPECT_EQ(SendMessage(wnd, WM_NULL, 0, 0), 0);
    // Allocated right after the release, when a freed handle would be the nearest one to hand out
    // again.
    HWND next = AllocateHWnd([](TMessage&) {});
    EXPECT_NE(next, wnd);
    // Gives both the waiting message and the 1 ms timer time to reach the handler if either still
    // could.
    PumpFor(20);
    EXPECT_EQ(calls, 0);
    DeallocateHWnd(next);
}

TEST(HiddenWindows, ATickMayReleaseItsOwnWindowAndAnErrorGoesToTheApplication) {
    int ticks = 0;
    HWND wnd = nullptr;
    wnd = AllocateHWnd([&](TMessage& m) {
        if (m.Msg != WM_TIMER) return;
        ++ticks;
        // The handler goes on running after its window is released. The release also ends the
        // timer, so ticks stays at 1 through the 20 ms of pumping.
        DeallocateHWnd(wnd);
        throw Exception("tick failed");
    });
    AnsiString reported;
    Application->OnException = [&](TObject*, Exception* e) { reported = e->Message; };
    SetTimer(wnd, 1, 1);
    PumpUntil([&] { return ticks > 0; });
    PumpFor(20);
    // The handler refers to the local reported and Application outlives this test, so it must not
    // stay set.
    Application->OnException = nullptr;
    EXPECT_EQ(ticks, 1);
    EXPECT_STREQ(reported.c_str(), "tick failed");
}

TEST(ObjectInstances, APlainProcedureRunsItsMethodFromAnyThreadUntilFreed) {
    std::atomic<int> calls{0};
    WNDPROC sum = MakeObjectInstance([&](TMessage& m) {
        ++calls;
        m.Result = static_cast<LRESULT>(m.Msg + m.WParam) + m.LParam;
    });
    // A second instance shows that each pointer leads to its own method, and that freeing one
    // leaves the other working.
    WNDPROC other = MakeObjectInstance([](TMessage& m) { m.Result = -1; });
    ASSERT_NE(sum, nullptr);
    EXPECT_NE(sum, other);
    EXPECT_EQ(sum(nullptr, WM_USER, 2, 3), static_cast<LRESULT>(WM_USER + 5));
    EXPECT_EQ(other(nullptr, WM_USER, 2, 3), -1);
    std::thread worker([&] {
        // The sum is 1 + 1 + i, so 2 + i. No event loop runs during the join, so the calls cannot
        // depend on one.
        for (int i = 0; i < 100; ++i) EXPECT_EQ(sum(nullptr, 1, 1, i), 2 + i);
    });
    worker.join();
    // One call from this thread and 100 from the worker.
    EXPECT_EQ(calls, 101);
    FreeObjectInstance(sum);
    EXPECT_EQ(sum(nullptr, WM_USER, 2, 3), 0) << "a freed instance reaches no method";
    EXPECT_EQ(calls, 101);
    FreeObjectInstance(sum);  // twice, and null, are left alone
    FreeObjectInstance(nullptr);
    // Still answers after the repeated free, which must not have hit another instance's slot.
    EXPECT_EQ(other(nullptr, 0, 0, 0), -1);
    FreeObjectInstance(other);
}

TEST(ObjectInstances, TheTableRunsFullWithAClearErrorAndAFreedSlotServesAgain) {
    std::vector<WNDPROC> made;
    std::set<WNDPROC> distinct;
    for (int i = 0; i < kMaxObjectInstances; ++i) {
        // Captures i by value, so each instance answers with its own index.
        made.push_back(MakeObjectInstance([i](TMessage& m) { m.Result = i; }));
        distinct.insert(made.back());
    }
    EXPECT_EQ(distinct.size(), made.size());
    // Samples every 97th instance: 0, 97, 194 and so on.
    for (int i = 0; i < kMaxObjectInstances; i += 97) EXPECT_EQ(made[static_cast<std::size_t>(i)](nullptr, 0, 0, 0), i);
    try {
        MakeObjectInstance([](TMessage&) {});
        ADD_FAILURE() << "a full table made one more";
    } catch (const Exception& e) {
        // Pos counts from 1 and gives 0 when nothing is found, so the message must contain the
        // table's size.
        EXPECT_NE(e.Message.Pos(AnsiString(kMaxObjectInstances)), 0) << e.Message.c_str();
    }
    FreeObjectInstance(made[10]);
    WNDPROC again = MakeObjectInstance([](TMessage& m) { m.Result = 1000; });
    // Slot 10 is the only free one, so the new instance must get the same pointer.
    EXPECT_EQ(again, made[10]);
    EXPECT_EQ(again(nullptr, 0, 0, 0), 1000);
    made[10] = again;
    // Empties the table again, for other tests in this process need slots too.
    for (WNDPROC p : made) FreeObjectInstance(p);
}

TEST(ObjectInstances, AMethodMayFreeItsOwnInstanceAndAnErrorGoesToTheApplication) {
    WNDPROC self = nullptr;
    self = MakeObjectInstance([&](TMessage& m) {
        FreeObjectInstance(self);
        // Set before the throw, so the caller still gets 7 although the method ends with an error.
        m.Result = 7;
        throw Exception("procedure failed");
    });
    AnsiString reported;
    Application->OnException = [&](TObject*, Exception* e) { reported = e->Message; };
    // The error does not come out of this call; it goes to OnException, and the result is returned
    // as usual.
    const LRESULT result = self(nullptr, WM_USER, 0, 0);
    Application->OnException = nullptr;
    EXPECT_EQ(result, 7);
    EXPECT_STREQ(reported.c_str(), "procedure failed");
    EXPECT_EQ(self(nullptr, WM_USER, 0, 0), 0);
}

}  // namespace
