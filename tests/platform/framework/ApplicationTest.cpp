// The screen object and timers.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/Screen.h"
#include "platform/framework/Timer.h"

namespace {

// Checks the global Screen object, with its size, window list and pointer table, and timers that
// tick from the event loop. Screen outlives each test, so window counts are compared with the
// count found at the start, and tests that set the global pointer put it back to crDefault. Timers
// tick only while events are processed, so the tests wait with WaitFor for ticks that must come,
// and with a plain qWait to show that none do.
TEST(ScreenObject, SizeResolutionAndTheWindowsList) {
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
    EXPECT_EQ(Screen->Width(), 1280);
    EXPECT_EQ(Screen->Height(), 1024);
    const int before = Screen->FormCount();
    {
        TForm form(nullptr);
        ASSERT_EQ(Screen->FormCount(), before + 1);
        EXPECT_EQ(Screen->Forms(before), &form);
    }
    EXPECT_EQ(Screen->FormCount(), before);
    EXPECT_THROW(Screen->Forms(before), EListError);
}

TEST(ScreenObject, TheGlobalPointerOverridesEveryWindowUntilSetBackToDefault) {
    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(crCross);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(ScreenObject, TheProgramsOwnPointersGoIntoTheTable) {
    EXPECT_EQ(CreateCursorFromFile("/nonexistent/hand.png", 0, 0), nullptr);
    HCURSOR cross = Screen->Cursors(crCross);
    ASSERT_NE(cross, nullptr);
    Screen->SetCursors(1, cross);
    EXPECT_EQ(Screen->Cursors(1), cross);
    Screen->SetCursor(1);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    Screen->SetCursor(crDefault);
}

// Asking what a slot holds takes nothing: a free slot stays free for the program's
// own pointers, and reads as the arrow meanwhile.
TEST(ScreenObject, ReadingAFreeSlotLeavesItFree) {
    const TCursor slot = 2345;
    ASSERT_FALSE(Screen->CursorDefined(slot));
    HCURSOR read = Screen->Cursors(slot);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(Screen->CursorDefined(slot));
    // Two free slots give the same handle, and the check below shows it differs from the cross, so
    // a free slot can't be mistaken for a defined one.
    EXPECT_EQ(Screen->Cursors(slot + 1), read) << "one arrow for every free slot";
    EXPECT_NE(Screen->Cursors(crCross), read);
}

// Processes events in steps of 2 ms until the condition holds or the time is up. Running out of
// time isn't reported, so callers check the condition again afterwards.
void WaitFor(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QTest::qWait(2);
}

TEST(Timer, TicksFromTheEventLoopAndKeepsGoingAfterAnError) {
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        // Only the first tick throws; reaching three ticks shows that the error didn't stop the
        // timer.
        if (++ticks == 1) throw Exception("Weather station not answering");
    };
    // The error is shown in a message box from within the event loop. Its answer must be queued
    // before the timer starts, as nobody is there to press OK.
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
    timer.SetInterval(5);
    WaitFor([&] { return ticks >= 3; });
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(fw::ShownBoxes().back().Text, "Weather station not answering.");
    timer.SetEnabled(false);
    const int stopped = ticks;
    // Six intervals of 5 ms, time enough for a timer still running to give itself away.
    QTest::qWait(30);
    EXPECT_EQ(ticks, stopped);
}

TEST(Timer, StartsOnlyWhenItsWindowFinishedLoading) {
    TComponent owner(nullptr);
    owner.BeginLoading();
    auto* timer = new TTimer(&owner);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    timer->SetInterval(2);
    QTest::qWait(30);
    EXPECT_EQ(ticks, 0);
    owner.EndLoading();
    WaitFor([&] { return ticks > 0; });
    EXPECT_GT(ticks, 0);
    // An interval of 0 stops the timer, although it is still enabled.
    timer->SetInterval(0);
    const int stopped = ticks;
    QTest::qWait(20);
    EXPECT_EQ(ticks, stopped);
}

TEST(Timer, MayFreeItsOwnerFromItsOwnTick) {
    // A window that takes itself down from its timer (a splash, a timed message).
    auto* owner = new TComponent(nullptr);
    auto* timer = new TTimer(owner);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
        // Counted before the delete: the timer belongs to the owner and goes with it, along with
        // this very handler, so nothing captured may be used after that.
        ++ticks;
        delete owner;
    };
    timer->SetInterval(2);
    WaitFor([&] { return ticks > 0; });
    QTest::qWait(20);
    EXPECT_EQ(ticks, 1);
}

}  // namespace
