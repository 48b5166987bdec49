// The GIF animator's ticks in the timer's worker thread (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/framework/Forms.h"
#include "platform/graphics/Colors.h"
#include "widgets/GifAnimator.h"
#include "images/GifBytes.h"
#include "images/GifImage.h"

// Ticks in the worker hand OnFrameChanged to the window thread; a window-thread setter
// that takes the drawing lock meanwhile must never wait for them.
TEST(GifAnimator, AsyncTicksNeverBlockTheWindowThread) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    TGIFImage image;
    for (TColor c : {clRed, clBlue, clLime}) {
        image.AddFrame(giftest::Solid(20, 10, c).get());
        image.Frames(image.Count() - 1)->SetAnimateInterval(50);
    }
    auto* animator = new TUxGIFAnimator(&form);
    animator->SetParent(&form);
    animator->SetImage(&image);
    animator->SetAsyncDrawing(true);
    std::atomic<int> ticks{0};
    animator->OnFrameChanged = [&](TObject*) {
        ++ticks;
        animator->SetCenter(!animator->Center());  // takes the drawing lock on the window thread
    };
    form.Show();
    animator->SetAnimate(true);
    QElapsedTimer clock;
    clock.start();
    while (ticks < 6 && clock.elapsed() < 5000) {
        animator->SetStretch(!animator->Stretch());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_GE(ticks.load(), 6);
    animator->SetAnimate(false);
}

