// The glyph-strip player: frames from the strip's proportions, the play order around
// the inactive frame, and its setter rules.
#include <gtest/gtest.h>

#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "platform/framework/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "ux/AnimatedImage.h"

namespace {

// A strip of n frames of size x size, frame i filled with colours[i].
std::unique_ptr<TBitmap> Strip(int size, const std::vector<TColor>& colours, TGlyphOrientation orientation) {
    // For size 16 and four colours laid horizontally the strip is 64x16, and frame 2 fills x from
    // 32 up to, but not including, 48.
    auto strip = std::make_unique<TBitmap>();
    const int n = static_cast<int>(colours.size());
    strip->SetSize(orientation == goHorizontal ? size * n : size, orientation == goHorizontal ? size : size * n);
    for (int i = 0; i < n; ++i) {
        strip->Canvas()->Brush()->SetColor(colours[static_cast<std::size_t>(i)]);
        strip->Canvas()->FillRect(orientation == goHorizontal ? TRect{i * size, 0, (i + 1) * size, size}
                                                              : TRect{0, i * size, size, (i + 1) * size});
    }
    return strip;
}

}  // namespace

TEST(AnimatedImage, FramesFromTheStripsProportions) {
    struct Case {
        int w, h;
        TGlyphOrientation orientation;
        int frames, frameW, frameH;
    };
    // 160 / 32 gives five frames and 96 / 32 gives three. 100 is no multiple of 32, so that strip
    // counts as a single frame of its full width.
    for (const Case& c : {Case{160, 32, goHorizontal, 5, 32, 32}, Case{32, 96, goVertical, 3, 32, 32},
                          Case{100, 32, goHorizontal, 1, 100, 32}}) {
        TAnimatedImage image(nullptr);
        // Set before the glyph, so that SetGlyph divides along the right side. No frame count is
        // given by hand here.
        image.SetOrientation(c.orientation);
        TBitmap strip;
        strip.SetSize(c.w, c.h);
        image.SetGlyph(&strip);
        EXPECT_EQ(image.NumGlyphs(), c.frames) << c.w << "x" << c.h;
        EXPECT_EQ(image.FrameWidth(), c.frameW);
        EXPECT_EQ(image.FrameHeight(), c.frameH);
        EXPECT_EQ(image.Width(), c.frameW) << "auto-sized to one frame";
    }
}

TEST(AnimatedImage, PlaysAroundTheInactiveFrameAndShowsItWhenStopped) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* image = new TAnimatedImage(&form);
    image->SetParent(&form);
    // The temporary strip is destroyed at the end of this statement, so the later drawing must not
    // depend on the bitmap passed in.
    image->SetGlyph(Strip(16, {clRed, clLime, clBlue, clYellow}, goHorizontal).get());
    EXPECT_EQ(image->TransparentColor(), clRed) << "the strip's bottom-left colour";
    // Frame 0 is red, the colour just picked as transparent. Without this the form would show
    // through it and the red pixel expected at the end could not appear.
    image->SetTransparentColor(clNone);
    image->SetInactiveGlyph(0);
    image->SetStretch(false);
    form.Show();
    std::vector<int> shown;
    image->OnFrameChanged = [&](TObject*) { shown.push_back(image->GlyphNum()); };
    image->SetActive(true);
    // Ticks are made by hand, so the test doesn't wait for a timer. From frame 0 they give 1, 2,
    // 3, and the next step skips the inactive 0 and lands on 1 again.
    for (int i = 0; i < 6; ++i) image->TimerExpired();
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1, 2, 3}));
    QCoreApplication::processEvents();
    const QImage playing = form.Widget()->grab().toImage();
    // An offset of 8 is the middle of a 16-pixel frame, and the mask drops the alpha byte.
    EXPECT_EQ(playing.pixel(image->Left() + 8, image->Top() + 8) & 0xFFFFFF, 0xFFFF00u) << "frame 3 on the screen";
    image->SetActive(false);
    EXPECT_EQ(image->ShownFrame(), 0);
    QCoreApplication::processEvents();
    const QImage stopped = form.Widget()->grab().toImage();
    EXPECT_EQ(stopped.pixel(image->Left() + 8, image->Top() + 8) & 0xFFFFFF, 0xFF0000u) << "the inactive frame";
}

TEST(AnimatedImage, SetterRules) {
    TAnimatedImage image(nullptr);
    image.SetGlyph(Strip(8, {clRed, clLime, clBlue, clYellow}, goHorizontal).get());
    // With four frames the valid numbers are 0 to 3, so 4 tests the upper edge and -1 the lower.
    image.SetGlyphNum(4);
    image.SetGlyphNum(-1);
    EXPECT_EQ(image.GlyphNum(), 0) << "outside the frames is ignored";
    // Unlike the frame number, a value below -1 is not ignored: it becomes -1, which stands for no
    // inactive frame.
    image.SetInactiveGlyph(-5);
    EXPECT_EQ(image.InactiveGlyph(), -1);
    // Frame 3 is valid among four frames, but three frames end at 2, so cutting the count resets
    // it to -1.
    image.SetInactiveGlyph(3);
    image.SetNumGlyphs(3);
    EXPECT_EQ(image.InactiveGlyph(), -1) << "fewer frames than the inactive one";
    EXPECT_EQ(image.GlyphNum(), 0);
    TAnimatedImage one(nullptr);
    one.SetGlyph(Strip(8, {clRed}, goHorizontal).get());
    int changes = 0;
    one.OnFrameChanged = [&](TObject*) { ++changes; };
    one.TimerExpired();
    EXPECT_EQ(changes, 0) << "one frame: ticks change nothing";
}
