// Workers that draw on a shown window: the screen's paint waits for nobody, honours
// the canvas lock a worker holds, and a worker that keeps its lock while it hands a
// call to the window thread lends the lock to that call.
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/Flush.h"
#include "platform/framework/Threads.h"
#include "platform/framework/ScreenGrab.h"
#include "platform/graphics/Canvas.h"
#include "platform/kernel/Sync.h"
#include "platform/threads/EventLoopPump.h"

namespace {

// Checks drawing from a worker by having it fill a 160 by 120 form and reading a pixel of the
// grabbed screen back on the test's thread, which plays the window thread. Painter runs the lambda
// a test gives it, and the fixture supplies a fresh white form. Events or joins fix the order of
// the steps, and PumpUntil waits for paints that come later. What a lambda captures by reference
// is declared before its Painter, whose destructor joins, so it outlives the worker.
class Painter : public TThread {
public:
    // The base is created suspended because body_ is initialised after it; nothing runs until
    // Resume.
    explicit Painter(std::function<void(Painter&)> body) : TThread(true), body_(std::move(body)) {}
    // Joins here rather than in the base, while body_ still exists. Terminate only asks: a body
    // that loops must look at Terminated itself.
    ~Painter() override {
        Terminate();
        WaitFor();
    }
    using TThread::Synchronize;

protected:
    void Execute() override { body_(*this); }

private:
    std::function<void(Painter&)> body_;
};

class WorkerDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        // Without a border, the fill from (0, 0) to (160, 120) covers the window and (80, 60) is
        // its middle.
        form->SetBorderStyle(bsNone);
        form->SetBounds(60, 60, 160, 120);
        form->SetColor(clWhite);
        form->Show();
        // Brings the white window to the screen before a worker starts, so a later colour can only
        // come from the worker.
        FlushScreen();
    }
    // Runs after the test's locals are gone, so a Painter using the form's canvas has already been
    // joined.
    void TearDown() override { form.reset(); }

    QRgb ScreenPixel(int x, int y) { return GrabScreen(form.get()).pixel(x, y); }

    std::unique_ptr<TForm> form;
};

TEST_F(WorkerDrawing, TheScreenShowsALockedCanvasOnlyOnceTheWorkerUnlocksIt) {
    TCanvas* canvas = form->Canvas();
    TEvent drawn(true, false), release(true, false);
    Painter worker([&](Painter&) {
        canvas->Lock();
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(Rect(0, 0, 160, 120));
        drawn.SetEvent();
        release.WaitFor(INFINITE);
        canvas->Lock();  // nested locks are the worker's own
        canvas->Unlock();
        // The lock depth went 1, 2, 1 and reaches 0 only here, which lets the paint have the
        // image.
        canvas->Unlock();
    });
    worker.Resume();
    ASSERT_EQ(drawn.WaitFor(2000), wrSignaled);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // Has to return although the worker holds the lock: this same thread sets release further
    // down, so a blocking paint would hang the test.
    FlushScreen();
    EXPECT_EQ(ScreenPixel(80, 60), qRgb(255, 255, 255));  // the paint did not take the image
    release.SetEvent();
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(80, 60) == qRgb(255, 0, 0); }));
}

TEST_F(WorkerDrawing, AWorkerDrawingWhileTheWindowRepaintsEndsWithItsLastFrameOnScreen) {
    TCanvas* canvas = form->Canvas();
    std::atomic<bool> done{false};
    Painter worker([&](Painter& self) {
        for (int frame = 0; frame < 200 && !self.Terminated(); ++frame) {
            // The lock spans the colour and the fill, so a paint falls between whole frames.
            canvas->Lock();
            canvas->Brush()->SetColor(frame % 2 ? clBlue : clLime);
            canvas->FillRect(Rect(0, 0, 160, 120));
            canvas->Unlock();
        }
        // Set after the last unlock, so the window thread keeps flushing until all frames are
        // drawn.
        done = true;
    });
    worker.Resume();
    // Meanwhile the window thread keeps copying the same window to the screen.
    while (!done.load()) {
        FlushScreen();
        QCoreApplication::processEvents();
    }
    worker.WaitFor();
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(80, 60) == qRgb(0, 0, 255); }));  // frame 199
}

TEST_F(WorkerDrawing, ACallHandedOverWhileTheWorkerHoldsTheLockMayDrawOnThatCanvas) {
    TCanvas* canvas = form->Canvas();
    bool lockedInCall = false;
    Painter worker([&](Painter& self) {
        canvas->Lock();
        // Synchronize keeps the worker waiting until the window thread has run the call, so the
        // worker cannot unlock first.
        self.Synchronize([&] {
            canvas->Lock();  // lent by the waiting worker: no deadlock
            lockedInCall = true;
            canvas->Brush()->SetColor(clYellow);
            canvas->FillRect(Rect(0, 0, 160, 120));
            canvas->Unlock();
        });
        canvas->Unlock();
    });
    worker.Resume();
    // No event loop runs here; joining from the window thread runs the waiting call itself.
    worker.WaitFor();
    EXPECT_TRUE(lockedInCall);
    EXPECT_EQ(canvas->LockCount(), 0);
    EXPECT_TRUE(canvas->TryLock());  // the lock is free again, for anyone
    // Balances the TryLock; with the lock still held, the yellow frame could not reach the screen.
    canvas->Unlock();
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(80, 60) == qRgb(255, 255, 0); }));
}

TEST(LentLocks, ACallHandedOverWhileTheWorkerHoldsACriticalSectionMayEnterIt) {
    TCriticalSection section;
    int entered = 0;
    Painter worker([&](Painter& self) {
        section.Enter();
        self.Synchronize([&] {
            section.Enter();  // the waiting worker's: no deadlock
            // The depth is now 3: one enter by the worker and two by the call, which leaves twice
            // and hands back the worker's own.
            EXPECT_TRUE(section.TryEnter());
            ++entered;
            section.Leave();
            section.Leave();
        });
        section.Leave();
    });
    worker.Resume();
    worker.WaitFor();
    EXPECT_EQ(entered, 1);
    std::atomic<bool> free{false};
    // A fresh thread has to ask, since the section is recursive and would let a thread that still
    // owned it in again.
    std::thread([&] {
        free = section.TryEnter();
        if (free) section.Leave();
    }).join();
    EXPECT_TRUE(free.load());  // every enter was left again
}

TEST_F(WorkerDrawing, ALockIsLentOnlyToTheCallOfTheWorkerThatHoldsIt) {
    TCanvas* canvas = form->Canvas();
    TEvent locked(true, false), release(true, false);
    // Starts as true so that a call that never ran fails the test too.
    bool tookLock = true;
    std::thread holder([&] {
        canvas->Lock();
        locked.SetEvent();
        release.WaitFor(INFINITE);
        canvas->Unlock();
    });
    ASSERT_EQ(locked.WaitFor(2000), wrSignaled);
    Painter other([&](Painter& self) {
        self.Synchronize([&] {
            // TryLock and not Lock: the holder lets go only after this thread sets release, so a
            // blocking lock would never return.
            tookLock = canvas->TryLock();
            if (tookLock) canvas->Unlock();
        });
    });
    other.Resume();
    other.WaitFor();
    release.SetEvent();
    holder.join();
    EXPECT_FALSE(tookLock);
}

}  // namespace
