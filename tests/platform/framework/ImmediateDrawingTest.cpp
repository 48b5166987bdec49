// Drawing inside a long loop reaches the screen without the event loop running:
// throttled while the loop draws, and completely once the event loop runs again.
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include "ScreenGrab.h"
#include "platform/framework/Application.h"
#include "platform/framework/Flush.h"
#include "platform/kernel/Clock.h"
#include "platform/framework/Forms.h"
#include "platform/framework/PaintBox.h"
#include "platform/graphics/Canvas.h"

namespace {

// A needle gauge on a paint box; each frame also paints its number into a small
// square as a colour, so a screen grab tells which frame the screen shows.
class NeedleLoop : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(40, 30, 420, 320);
        form->SetColor(clBlack);
        box = new TPaintBox(form.get());
        box->SetParent(form.get());
        box->SetBounds(30, 20, 360, 280);
        form->Show();
    }

    void DrawFrame(int frame) {
        TCanvas* c = box->Canvas();
        const double angle = frame * 0.0123;
        const int x = 180 + static_cast<int>(std::lround(120 * std::cos(angle)));
        const int y = 150 - static_cast<int>(std::lround(120 * std::sin(angle)));
        c->Pen()->SetWidth(3);
        c->Pen()->SetColor(clBlack);
        c->MoveTo(180, 150);
        c->LineTo(lastX, lastY);
        c->Pen()->SetColor(clYellow);
        c->MoveTo(180, 150);
        c->LineTo(x, y);
        lastX = x;
        lastY = y;
        c->Brush()->SetColor(static_cast<TColor>(RGB(frame & 0xFF, (frame >> 8) & 0xFF, 0x80)));
        c->FillRect(Rect(0, 0, 12, 12));
    }

    // The frame number the screen shows (-1 when the square shows none).
    int FrameOnScreen() {
        const QImage shot = GrabScreen(box);
        const QRgb p = shot.pixel(5, 5);
        if (qBlue(p) != 0x80) return -1;
        return qRed(p) | (qGreen(p) << 8);
    }

    QImage SurfaceUnderBox() {
        const QImage* surface = box->Canvas()->Image();
        return surface->copy(box->Left(), box->Top(), box->Width(), box->Height());
    }

    std::unique_ptr<TForm> form;
    TPaintBox* box = nullptr;
    int lastX = 180;
    int lastY = 150;
};

TEST_F(NeedleLoop, LastOfTenThousandFramesIsOnScreenOnceTheEventLoopRuns) {
    bool eventLoopRan = false;
    QObject scope;  // the timer must not outlive the test
    QTimer::singleShot(0, &scope, [&] { eventLoopRan = true; });
    for (int frame = 0; frame < 10000; ++frame) DrawFrame(frame);
    EXPECT_FALSE(eventLoopRan) << "the loop must not process events";
    EXPECT_GE(FrameOnScreen(), 0) << "frames reach the screen while the loop runs";

    QCoreApplication::processEvents();
    EXPECT_TRUE(eventLoopRan);
    EXPECT_EQ(FrameOnScreen(), 9999 & 0xFFFF);
    EXPECT_EQ(GrabScreen(box), SurfaceUnderBox());
}

TEST_F(NeedleLoop, ThrottledLoopShowsRecentFramesWithoutTheEventLoop) {
    bool eventLoopRan = false;
    QObject scope;  // the timer must not outlive the test
    QTimer::singleShot(0, &scope, [&] { eventLoopRan = true; });
    // The screen catches up with the loop again and again: now and then it shows the
    // frame just drawn, or the one before when the push came with the new frame's first
    // line. However slowly the machine draws, a screen left to the event loop shows
    // neither. The bound on the loop only ends a loop whose drawing never reaches the
    // screen.
    constexpr int kCatchUps = 5;
    int catchUps = 0;
    int lastCaughtUp = -1;
    QElapsedTimer bound;
    bound.start();
    for (int frame = 1; catchUps < kCatchUps && bound.elapsed() < 20'000; ++frame) {
        DrawFrame(frame);
        const int shown = FrameOnScreen();
        const bool recent = shown == (frame & 0xFFFF) || shown == ((frame - 1) & 0xFFFF);
        if (recent && shown != lastCaughtUp) {
            ++catchUps;
            lastCaughtUp = shown;
        }
    }
    EXPECT_FALSE(eventLoopRan) << "the loop must not process events";
    EXPECT_EQ(catchUps, kCatchUps) << "the screen stood while the loop drew";
}

TEST_F(NeedleLoop, FlushScreenBringsEverythingPendingAtOnce) {
    DrawFrame(1);
    FlushScreen();  // the first draw after a flush of 16 ms ago may be on screen already
    DrawFrame(2);
    DrawFrame(3);
    FlushScreen();
    EXPECT_EQ(FrameOnScreen(), 3);
    EXPECT_EQ(GrabScreen(box), SurfaceUnderBox());
}

TEST_F(NeedleLoop, TheProgramsWaitsBringPendingDrawingToTheScreen) {
    FlushScreen();
    DrawFrame(5);  // within 16 ms of the last flush: pending
    DrawFrame(6);
    Sleep(0);
    EXPECT_EQ(FrameOnScreen(), 6);
    DrawFrame(7);
    Application->ProcessMessages();
    EXPECT_EQ(FrameOnScreen(), 7);
}

TEST_F(NeedleLoop, DrawingFromAnotherThreadReachesTheScreenThroughTheWindowThread) {
    TCanvas* canvas = box->Canvas();
    std::thread worker([&] {
        canvas->Lock();
        DrawFrame(42);
        canvas->Unlock();
    });
    worker.join();
    QCoreApplication::processEvents();  // the report travels to the window thread
    QCoreApplication::processEvents();  // and is flushed when its loop runs
    EXPECT_EQ(FrameOnScreen(), 42);
}

TEST_F(NeedleLoop, ShowingPaintsTheWindowBeforeShowReturns) {
    // A second window shown and drawn on at once: nothing is lost to a late first paint.
    TForm other(nullptr);
    other.SetBorderStyle(bsNone);
    other.SetBounds(600, 400, 200, 150);
    other.SetColor(clNavy);
    other.Show();
    other.Canvas()->Brush()->SetColor(clRed);
    other.Canvas()->FillRect(Rect(10, 10, 50, 50));
    FlushScreen();
    const QImage shot = GrabScreen(&other);
    EXPECT_EQ(shot.pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(100, 100), qRgb(0, 0, 0x80));
}

TEST(ScreenFlush, AWindowClosedByAnotherWindowsRepaintIsNotRepaintedAfterwards) {
    // Two windows wait for their repaint; the first one's paint handler closes the
    // second and takes long enough that its own drawing is flushed on the way.
    auto closing = std::make_unique<TForm>(nullptr);
    auto closed = std::make_unique<TForm>(nullptr);
    closing->SetBorderStyle(bsNone);
    closing->SetBounds(40, 30, 120, 90);
    closed->SetBorderStyle(bsNone);
    closed->SetBounds(300, 30, 120, 90);
    closing->Show();
    closed->Show();
    int paints = 0;
    closing->OnPaint = [&](TObject*) {
        ++paints;
        closed.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        closing->Canvas()->Brush()->SetColor(clLime);
        closing->Canvas()->FillRect(Rect(0, 0, 10, 10));
    };
    closing->Invalidate();
    closed->Invalidate();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(closed, nullptr);
    EXPECT_EQ(GrabScreen(closing.get()).pixel(5, 5), qRgb(0, 255, 0));
}

}  // namespace

namespace {

// While the flush is held a loop may erase a needle and draw it anew however long it
// takes: no frame reaches the screen until the hold is released.
TEST_F(NeedleLoop, AHeldFlushShowsNoFrameUntilItIsReleased) {
    DrawFrame(5);
    FlushScreen();
    ASSERT_EQ(FrameOnScreen(), 5);
    HoldFlush();
    DrawFrame(6);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    DrawFrame(7);  // long past the 16 ms: unheld, this would have flushed
    FlushScreen();
    Sleep(0);
    EXPECT_EQ(FrameOnScreen(), 5) << "held: the screen keeps the last whole frame";
    ReleaseFlush();
    DrawFrame(8);
    FlushScreen();
    EXPECT_EQ(FrameOnScreen(), 8);
}

// A wait of the program inside the held drawing asks for a flush (its hook): the
// flush is carried out when the outermost hold is released, not left for a later
// wait, which may fall inside the next held drawing again.
TEST_F(NeedleLoop, AFlushAskedWhileHeldIsCarriedOutAtTheRelease) {
    DrawFrame(5);
    FlushScreen();
    ASSERT_EQ(FrameOnScreen(), 5);
    HoldFlush();
    HoldFlush();
    DrawFrame(6);
    FlushScreen();
    ReleaseFlush();
    EXPECT_EQ(FrameOnScreen(), 5) << "still held once";
    ReleaseFlush();
    EXPECT_EQ(FrameOnScreen(), 6) << "released: the flush asked for meanwhile";
}

}  // namespace
