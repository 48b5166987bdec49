// The animated button on real timer ticks, from the timer's worker thread and from a
// window timer: the frames run through and stop, and a button destroyed in the
// middle of an animation stops its ticks at once.
#include <chrono>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "PumpEvents.h"
#include "gauges/GvAniButton.h"
#include "platform/framework/Forms.h"

namespace {

// A shown window with a four-frame animated button at (10, 10).
class AniTicks : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(20, 20, 200, 100);
        form->Show();
        list = new TGvBitmapList(form.get());
        TBitmap strip;
        strip.SetSize(120, 20);
        list->Bitmaps()->Add(&strip);
        button = new TGvAniButton(form.get());
        button->SetParent(form.get());
        button->SetBounds(10, 10, 30, 20);
        button->SetThreaded(GetParam());
        button->SetBitmapList(list);
        button->SetBitmapIndex(0);
        button->SetImageCount(4);
        button->SetInterval(5);
    }
    void Click() { QTest::mouseClick(form->Widget(), Qt::LeftButton, {}, QPoint(15, 15)); }

    std::unique_ptr<TForm> form;
    TGvBitmapList* list = nullptr;
    TGvAniButton* button = nullptr;
};

TEST_P(AniTicks, APushClickRunsThroughAndStops) {
    int highest = 0;
    Click();
    EXPECT_TRUE(gvtest::PumpUntilDone([&] {
        highest = std::max(highest, button->FrameIndex());
        return !button->Animating();
    }));
    EXPECT_EQ(highest, 3);
    EXPECT_EQ(button->FrameIndex(), 0);
}

TEST_P(AniTicks, ASwitchRunsDownAndBackUp) {
    button->SetSwitchStyle(true);
    Click();
    ASSERT_TRUE(gvtest::PumpUntilDone([&] { return !button->Animating(); }));
    EXPECT_TRUE(button->Down());
    Click();
    ASSERT_TRUE(gvtest::PumpUntilDone([&] { return !button->Animating(); }));
    EXPECT_FALSE(button->Down());
}

TEST_P(AniTicks, DestroyedMidAnimationItStopsAtOnce) {
    for (unsigned interval : {1u, 10000u}) {
        SetUp();
        button->SetInterval(static_cast<int>(interval));
        Click();
        ASSERT_TRUE(button->Animating());
        gvtest::PumpUntilDone([] { return false; }, 3);
        QElapsedTimer timer;
        timer.start();
        form.reset();  // takes the button and its timer along
        EXPECT_LT(timer.elapsed(), 200) << "interval " << interval;
        QCoreApplication::processEvents();  // a tick still queued must not reach the freed button
    }
}

INSTANTIATE_TEST_SUITE_P(Timers, AniTicks, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Threaded" : "WindowTimer"); });

}  // namespace
