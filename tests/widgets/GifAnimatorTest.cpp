// The GIF animator: frame delays, composing by disposal and transparency, one pass
// without Loop, and ticks in the timer's worker that never block the window thread.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <QElapsedTimer>

#include "images/GifBytes.h"
#include "platform/framework/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsErrors.h"
#include "widgets/GifAnimator.h"
#include "images/GifImage.h"
#include "utilities/UxTimer.h"

namespace {

// Screen 20 x 10: frame 0 red everywhere; frame 1 a blue 5 x 5 patch at (2, 2) with the
// given disposal; frame 2 a green 5 x 5 patch at (10, 2).
void Build(TGIFImage& image, TDisposalMethod patchDisposal, std::vector<unsigned> delays = {100, 100, 100}) {
    image.AddFrame(giftest::Solid(20, 10, clRed).get());
    image.AddFrame(giftest::Solid(5, 5, clBlue).get());
    image.Frames(1)->SetTopLeft(TPoint{2, 2});
    image.Frames(1)->SetDisposalMethod(patchDisposal);
    image.AddFrame(giftest::Solid(5, 5, clLime).get());
    image.Frames(2)->SetTopLeft(TPoint{10, 2});
    for (int i = 0; i < 3; ++i) image.Frames(i)->SetAnimateInterval(delays[static_cast<std::size_t>(i)]);
    image.SetFrameIndex(0);
}

TColor At(TUxGIFAnimator& animator, int index, int x, int y) {
    TColor transparent = clNone;
    return animator.GetFrameBitmap(index, transparent)->Canvas()->Pixels(x, y);
}

}  // namespace

TEST(GifAnimator, DelaysAreClampedAndSingleFramesNeverMove) {
    TGIFImage image;
    Build(image, dmLeave, {0, 20, 60000});
    TUxGIFAnimator animator(nullptr);
    animator.SetImage(&image);
    const unsigned expected[] = {50, 50, 10000};
    for (int i = 0; i < 3; ++i) {
        animator.SetFrameIndex(i);
        EXPECT_EQ(animator.GetDelayTime(), expected[i]) << i;
    }
    animator.SetFrameIndex(3);
    animator.SetFrameIndex(-1);
    EXPECT_EQ(animator.FrameIndex(), 2) << "an index outside the frames changes nothing";
    TGIFImage one;
    one.AddFrame(giftest::Solid(4, 4, clRed).get());
    animator.SetImage(&one);
    EXPECT_EQ(animator.GetDelayTime(), 0u);
}

TEST(GifAnimator, ComposesByDisposal) {
    struct Case {
        TDisposalMethod disposal;
        TColor underPatchAtFrame2;
    };
    for (const Case& c : {Case{dmLeave, clBlue}, Case{dmUndefined, clBlue}, Case{dmRestoreBackground, clWindow},
                          Case{dmRestorePrevious, clRed}}) {
        SCOPED_TRACE(static_cast<int>(c.disposal));
        TGIFImage image;
        Build(image, c.disposal);
        TUxGIFAnimator animator(nullptr);
        animator.SetImage(&image);
        EXPECT_EQ(At(animator, 0, 3, 3), clRed);
        EXPECT_EQ(At(animator, 1, 3, 3), clBlue);
        // Stepping on from the cached frame 1, and composing frame 2 afresh, agree.
        const TColor stepped = At(animator, 2, 3, 3);
        EXPECT_EQ(ColorToRGB(stepped), ColorToRGB(c.underPatchAtFrame2));
        EXPECT_EQ(At(animator, 2, 11, 3), clLime);
        EXPECT_EQ(At(animator, 0, 3, 3), clRed);
        EXPECT_EQ(ColorToRGB(At(animator, 2, 3, 3)), ColorToRGB(c.underPatchAtFrame2)) << "afresh";
    }
}

TEST(GifAnimator, FullScreenFramesStartTheCompositionOnlyWhenTheyStay) {
    // Frame 0 red everywhere; frame 1 green everywhere with the given disposal; frame 2 a
    // lime patch at (10, 2). Under the patch at frame 2 stands what frame 1 leaves.
    struct Case {
        TDisposalMethod disposal;
        TColor underFrame2;
    };
    for (const Case& c : {Case{dmLeave, clGreen}, Case{dmRestorePrevious, clRed},
                          Case{dmRestoreBackground, clWindow}}) {
        SCOPED_TRACE(static_cast<int>(c.disposal));
        TGIFImage image;
        image.AddFrame(giftest::Solid(20, 10, clRed).get());
        image.AddFrame(giftest::Solid(20, 10, clGreen).get());
        image.Frames(1)->SetDisposalMethod(c.disposal);
        image.AddFrame(giftest::Solid(5, 5, clLime).get());
        image.Frames(2)->SetTopLeft(TPoint{10, 2});
        image.SetFrameIndex(0);
        TUxGIFAnimator animator(nullptr);
        animator.SetImage(&image);
        EXPECT_EQ(ColorToRGB(At(animator, 2, 3, 3)), ColorToRGB(c.underFrame2)) << "afresh";
        EXPECT_EQ(At(animator, 2, 11, 3), clLime);
        EXPECT_EQ(At(animator, 1, 3, 3), clGreen);
        EXPECT_EQ(ColorToRGB(At(animator, 2, 3, 3)), ColorToRGB(c.underFrame2)) << "stepped on from frame 1";
    }
}

std::vector<std::uint32_t> PixelsOf(const TBitmap* bitmap) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < bitmap->Height(); ++y)
        pixels.insert(pixels.end(), bitmap->ScanLine(y), bitmap->ScanLine(y) + bitmap->Width());
    return pixels;
}

// Frames that put back what they hid, one after another and between frames that stay:
// each step on draws the next frame onto the picture kept, and the picture is the one
// composed afresh from the first frame.
TEST(GifAnimator, AStepDrawsOneFrameAndPutsBackWhatTheFrameBeforeHid) {
    struct Patch {
        TColor color;
        TRect at;
        TDisposalMethod disposal;
    };
    const std::vector<Patch> patches = {
        {clRed, {0, 0, 20, 10}, dmLeave},          {clBlue, {2, 2, 7, 7}, dmRestorePrevious},
        {clLime, {10, 2, 15, 7}, dmLeave},         {clBlue, {15, 5, 20, 10}, dmRestorePrevious},
        {clYellow, {0, 0, 5, 5}, dmRestorePrevious}, {clAqua, {3, 3, 6, 6}, dmRestoreBackground},
        {clGreen, {1, 1, 19, 9}, dmLeave},          {clMaroon, {0, 0, 20, 10}, dmRestorePrevious},
        {clPurple, {5, 5, 8, 8}, dmLeave}};
    TGIFImage image;
    for (const Patch& p : patches) {
        image.AddFrame(giftest::Solid(p.at.Width(), p.at.Height(), p.color).get());
        image.Frames(image.Count() - 1)->SetTopLeft(TPoint{p.at.Left, p.at.Top});
        image.Frames(image.Count() - 1)->SetDisposalMethod(p.disposal);
    }
    image.SetFrameIndex(0);
    std::vector<std::vector<std::uint32_t>> afresh;
    for (int i = 0; i < image.Count(); ++i) {
        TUxGIFAnimator alone(nullptr);
        alone.SetImage(&image);
        TColor transparent = clNone;
        afresh.push_back(PixelsOf(alone.GetFrameBitmap(i, transparent)));
    }
    TUxGIFAnimator animator(nullptr);
    animator.SetImage(&image);
    TColor transparent = clNone;
    animator.GetFrameBitmap(0, transparent);
    // Frame 0 changes behind the animator's back: a step that composed again from the
    // first frame would show the change.
    TBitmap* first = animator.Image()->Frames(0)->Bitmap();
    first->Canvas()->Brush()->SetColor(clFuchsia);
    first->Canvas()->FillRect(TRect{0, 0, 20, 10});
    for (int i = 1; i < image.Count(); ++i)
        EXPECT_EQ(PixelsOf(animator.GetFrameBitmap(i, transparent)), afresh[static_cast<std::size_t>(i)])
            << "frame " << i;
}

// The composed pictures count in the image's budget of decoded frames: beside the
// picture of a screen that only just fits, not every decoded frame stays; beside a small
// one they do.
TEST(GifAnimator, TheComposedPicturesCountInTheImagesBudgetOfDecodedFrames) {
    struct Case {
        int width, height;
        int keptFrames;
    };
    for (const Case& c : {Case{5700, 5882, 1}, Case{200, 200, 2}}) {
        SCOPED_TRACE(c.width);
        giftest::Bytes gif;
        gif.header("GIF89a", c.width, c.height);
        gif.control(1 << 2, 10, 255).image(0, 0, 100, 100);  // stays
        gif.control(3 << 2, 10, 255).image(4, 4, 100, 100);  // puts back what it hid
        gif.trailer();
        TGIFImage image;
        image.LoadFromBytes(gif.b);
        ASSERT_EQ(image.Count(), 2);
        TUxGIFAnimator animator(nullptr);
        animator.SetImage(&image);
        ASSERT_TRUE(animator.AnimationFits());
        TColor transparent = clNone;
        animator.GetFrameBitmap(0, transparent);
        TBitmap* shown = animator.GetFrameBitmap(1, transparent);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Canvas()->Pixels(50, 50), shown->Canvas()->Pixels(2, 2)) << "both frames drawn";
        int kept = 0;
        for (int i = 0; i < 2; ++i) kept += animator.Image()->Frames(i)->RedecodablePixels() > 0;
        EXPECT_EQ(kept, c.keptFrames);
    }
}

// A crafted image of a few hundred bytes whose frames claim 8000 x 8000 pixels: its
// animation would hold three such pictures, so it is refused with the need named, and
// nothing of the screen's size is composed. An image that fits animates.
TEST(GifAnimator, AnAnimationBeyondTheBudgetIsRefusedWithItsNeed) {
    auto crafted = [](int side, int frames) {
        giftest::Bytes gif;
        gif.header("GIF89a", side, side);
        for (int i = 0; i < frames; ++i) {
            gif.control(3 << 2, 10, 255).raw({0x2C}).u16(0).u16(0).u16(side).u16(side).raw({0});
            gif.raw({2, 1, 0x2C, 0});  // a clear code and the end: no pixels at all
        }
        gif.trailer();
        auto image = std::make_unique<TGIFImage>();
        image->LoadFromBytes(gif.b);
        return image;
    };
    TUxGIFAnimator animator(nullptr);
    const auto huge = crafted(8000, 60);
    ASSERT_EQ(huge->Count(), 60);
    animator.SetImage(huge.get());
    EXPECT_EQ(animator.AnimationPixels(), 3ll * 8000 * 8000);
    try {
        animator.SetAnimate(true);
        ADD_FAILURE() << "animated beyond the budget";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_NE(std::string(e.Message.c_str()).find("8000 x 8000"), std::string::npos) << e.Message.c_str();
        EXPECT_NE(std::string(e.Message.c_str()).find("733 MiB"), std::string::npos) << e.Message.c_str();
    }
    EXPECT_FALSE(animator.Animate());
    TColor transparent = clNone;
    EXPECT_EQ(animator.GetFrameBitmap(1, transparent), nullptr);

    // Running with an image that fits, then given one that does not: it stops and says so.
    const auto small = crafted(64, 3);
    animator.SetImage(small.get());
    animator.SetAnimate(true);
    EXPECT_TRUE(animator.Animate());
    EXPECT_THROW(animator.SetImage(huge.get()), EInvalidGraphicOperation);
    EXPECT_FALSE(animator.Animate());
}

TEST(GifAnimator, PlaysFramesWithTheirDelaysAndStopsAfterOnePassWithoutLoop) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    TGIFImage image;
    Build(image, dmLeave, {60, 150, 90});
    auto* animator = new TUxGIFAnimator(&form);
    animator->SetParent(&form);
    animator->SetImage(&image);
    animator->SetLoop(false);
    form.Show();
    std::vector<std::pair<int, qint64>> shown;
    QElapsedTimer clock;
    animator->OnFrameChanged = [&](TObject*) { shown.emplace_back(animator->FrameIndex(), clock.elapsed()); };
    bool stopped = false;
    animator->OnStop = [&](TObject*) { stopped = true; };
    clock.start();
    animator->SetAnimate(true);
    while (!stopped && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(stopped);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].first, 1);
    EXPECT_EQ(shown[1].first, 2);
    EXPECT_EQ(shown[2].first, 0);
    EXPECT_FALSE(animator->Animate());
    // Frame 1 stays 150 ms, frame 2 90 ms (the timer may be late, never early).
    EXPECT_GE(shown[1].second - shown[0].second, 140);
    EXPECT_GE(shown[2].second - shown[1].second, 80);
    EXPECT_EQ(animator->Width(), 20) << "auto-sized to the screen";
}

// What the window shows: the animation stretched over the control, frame after frame,
// with the frames' own delays (the picture on the screen, not the composed bitmap).
TEST(GifAnimator, TheWindowShowsEachFrameInTurn) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 320, 200);
    form.SetCaption("Animated picture");
    TGIFImage image;
    Build(image, dmRestoreBackground, {400, 400, 400});
    auto* animator = new TUxGIFAnimator(&form);
    animator->SetParent(&form);
    animator->SetImage(&image);
    animator->SetAutoSize(false);
    animator->SetBounds(20, 20, 200, 100);
    animator->SetStretch(true);
    form.Show();
    QCoreApplication::processEvents();
    // Three ticks as the timer gives them: frames 1, 2 and 0 again.
    std::vector<QImage> seen;
    for (int tick = 0; tick < 3; ++tick) {
        animator->TimerExpired();
        QCoreApplication::processEvents();
        seen.push_back(form.Widget()->grab().toImage());
    }
    // The blue patch covers (2..7, 2..7) of 20 x 10, stretched 10 times: (40..90, 40..90)
    // of the control; the green one (10..15, 2..7): (120..170, 40..90).
    const auto at = [&](int tick, int x, int y) { return seen[tick].pixel(20 + x, 20 + y) & 0xFFFFFF; };
    EXPECT_EQ(at(0, 60, 60), 0x0000FFu) << "frame 1: the blue patch";
    EXPECT_EQ(at(0, 140, 60), 0xFF0000u) << "frame 1: red beside it";
    EXPECT_EQ(at(1, 140, 60), 0x00FF00u) << "frame 2: the green patch";
    EXPECT_EQ(at(1, 60, 60), 0xFFFFFFu) << "frame 2: the blue patch restored to the background";
    EXPECT_EQ(at(2, 60, 60), 0xFF0000u) << "frame 0 again";
    // And played by the timer: two frames change at their pace, no sooner than their
    // 400 ms each (a busy machine may take longer).
    int ticks = 0;
    animator->OnFrameChanged = [&](TObject*) { ++ticks; };
    animator->SetAnimate(true);
    QElapsedTimer clock;
    clock.start();
    while (ticks < 2 && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    animator->SetAnimate(false);
    EXPECT_GE(ticks, 2);
    EXPECT_GE(clock.elapsed(), 2 * 400 - 20) << "frames changed faster than their delays";
}
