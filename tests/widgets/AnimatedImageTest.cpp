// The glyph-strip player: frames from the strip's proportions, the play order around
// the inactive frame, and its setter rules.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "platform/framework/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "widgets/AnimatedImage.h"

namespace {

// A strip of n frames of size x size, frame i filled with colours[i].
std::unique_ptr<TBitmap> Strip(int size, const std::vector<TColor>& colours, TGlyphOrientation orientation) {
    // Frames follow each other along the chosen axis. Three colours of size 8 laid vertically give
    // an 8x24 bitmap, with frame 1 from y 8 up to, but not including, 16.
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
    // The longer side is divided by the shorter one when it fits evenly, giving 5 and 3 frames.
    // For 100x32 it does not, so the whole strip is one frame.
    for (const Case& c : {Case{160, 32, goHorizontal, 5, 32, 32}, Case{32, 96, goVertical, 3, 32, 32},
                          Case{100, 32, goHorizontal, 1, 100, 32}}) {
        TAnimatedImage image(nullptr);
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
    // The strip lives just for this statement, yet its frames are drawn much later, so the control
    // must not rely on the caller's bitmap.
    image->SetGlyph(Strip(16, {clRed, clLime, clBlue, clYellow}, goHorizontal).get());
    EXPECT_EQ(image->TransparentColor(), clRed) << "the strip's bottom-left colour";
    // Red was picked as the transparent colour and is also the inactive frame's fill. It has to be
    // switched off for that frame to show as red.
    image->SetTransparentColor(clNone);
    image->SetInactiveGlyph(0);
    image->SetStretch(false);
    form.Show();
    std::vector<int> shown;
    image->OnFrameChanged = [&](TObject*) { shown.push_back(image->GlyphNum()); };
    image->SetActive(true);
    // Six ticks run through the three playing frames twice, wrapping from 3 to 1 because 0 is the
    // inactive frame.
    for (int i = 0; i < 6; ++i) image->TimerExpired();
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1, 2, 3}));
    QCoreApplication::processEvents();
    const QImage playing = form.Widget()->grab().toImage();
    // Frame 3 is yellow. The sample point is the centre of the 16-pixel frame, and the mask
    // removes alpha.
    EXPECT_EQ(playing.pixel(image->Left() + 8, image->Top() + 8) & 0xFFFFFF, 0xFFFF00u) << "frame 3 on the screen";
    image->SetActive(false);
    // The frame number and the frame on display are separate: stopping switches the display to the
    // inactive frame, whatever number play ended on.
    EXPECT_EQ(image->ShownFrame(), 0);
    QCoreApplication::processEvents();
    const QImage stopped = form.Widget()->grab().toImage();
    EXPECT_EQ(stopped.pixel(image->Left() + 8, image->Top() + 8) & 0xFFFFFF, 0xFF0000u) << "the inactive frame";
}

TEST(AnimatedImage, SetterRules) {
    TAnimatedImage image(nullptr);
    image.SetGlyph(Strip(8, {clRed, clLime, clBlue, clYellow}, goHorizontal).get());
    // Numbers run from 0 to 3 here, so these two calls try the values just outside both ends.
    image.SetGlyphNum(4);
    image.SetGlyphNum(-1);
    EXPECT_EQ(image.GlyphNum(), 0) << "outside the frames is ignored";
    // Anything below -1 is stored as -1, meaning that no frame is inactive.
    image.SetInactiveGlyph(-5);
    EXPECT_EQ(image.InactiveGlyph(), -1);
    image.SetInactiveGlyph(3);
    // With three frames the highest number is 2, so the inactive frame 3 no longer exists and is
    // reset.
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

namespace {

// An image control that can be put in design mode.
class DesignedImage : public TAnimatedImage {
public:
    using TAnimatedImage::TAnimatedImage;
    // Sets the state flag directly, so the control acts as if in a form designer without one
    // running.
    void SetDesigning(bool on) { SetComponentStateFlag(csDesigning, on); }
};

}  // namespace

TEST(AnimatedImage, DesignModeMarksTheBoundsOfAPictureTheParentShowsThrough) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    form.SetColor(clWhite);
    auto* image = new DesignedImage(&form);
    image->SetParent(&form);
    image->SetAutoSize(false);
    image->SetBounds(20, 20, 40, 30);
    image->SetColor(clWhite);
    form.Show();
    struct Case {
        const char* what;
        bool designing, glyph, opaque;
        bool framed;
    };
    // After the label the columns are designing, glyph, opaque and framed. The frame is due in
    // design mode when there is no picture or the picture is not opaque.
    const Case cases[] = {
        {"running: never", false, false, false, false},
        {"designing, no picture", true, false, true, true},
        {"designing, the parent shows through", true, true, false, true},
        {"designing, an opaque picture", true, true, true, false},
    };
    for (const Case& c : cases) {
        // One control serves all the cases, so each pass has to set everything the one before may
        // have changed.
        image->SetDesigning(c.designing);
        image->SetOpaque(c.opaque);
        if (c.glyph) image->SetGlyph(Strip(8, {clLime}, goHorizontal).get());
        else image->Glyph()->Assign(nullptr);
        // The bounds are set again after the picture changes, because the pixel rows read below
        // depend on the control staying at 20,20 with size 40x30.
        image->SetAutoSize(false);
        image->SetBounds(20, 20, 40, 30);
        image->Repaint();
        QCoreApplication::processEvents();
        const QImage shot = form.Widget()->grab().toImage();
        // The dashed black frame along the control's edges (the picture is white or lime).
        int top = 0, bottom = 0;
        // The control covers x 20 to 59 and y 20 to 49, so rows 20 and 49 are its outermost ones.
        // Black pixels are counted because neither the form nor the picture has any.
        for (int x = 20; x < 60; ++x) {
            top += (shot.pixel(x, 20) & 0xFFFFFF) == 0;
            bottom += (shot.pixel(x, 49) & 0xFFFFFF) == 0;
        }
        // A dashed line across 40 pixels leaves gaps, so its count lies from 10 to 39, while an
        // edge without a frame gives 0.
        EXPECT_EQ(top >= 10 && top < 40, c.framed) << c.what << ": " << top;
        EXPECT_EQ(bottom >= 10 && bottom < 40, c.framed) << c.what << ": " << bottom;
    }
}

TEST(AnimatedImage, APaletteChangeIsRealisedThroughTheActiveForm) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* image = new TAnimatedImage(&form);
    image->SetParent(&form);
    int queries = 0;
    // Counts the palette messages that reach the form. The flag argument is left alone, so the
    // message goes on to its normal handling.
    form.HookWindow([&](TMessage& m, bool&) {
        if (m.Msg == WM_QUERYNEWPALETTE) ++queries;
    });
    EXPECT_EQ(image->GetPalette(), nullptr) << "an empty glyph has none";
    image->SetGlyph(Strip(8, {clRed, clBlue}, goHorizontal).get());
    EXPECT_EQ(image->GetPalette(), nullptr) << "a true-colour glyph has none";

    // A new colour table while the form is not active: kept for later.
    TBitmap* glyph = image->Glyph();
    // A colour table belongs to an indexed format, so the format is changed before the two
    // entries, red and blue, are set.
    glyph->SetPixelFormat(pf8bit);
    glyph->SetPalette({0xFFFF0000u, 0xFF0000FFu});
    ASSERT_NE(image->GetPalette(), nullptr);
    EXPECT_EQ(image->GetPalette()->size(), 2u);
    // The mark stays set while the change has not been realised, which lets a later call pick it
    // up.
    EXPECT_TRUE(glyph->PaletteModified());
    // A posted message would be delivered here, so a count of 0 afterwards shows that none was
    // sent.
    QCoreApplication::processEvents();
    EXPECT_EQ(queries, 0);

    // Hidden, nothing is realised either; shown on the active form, the form is asked.
    form.Show();
    // Showing the form may not activate it in a test run, and the palette is realised through the
    // active form alone.
    QApplication::setActiveWindow(form.Widget());
    image->SetVisible(false);
    // A hidden control returns false and keeps the mark, so the change is not lost and succeeds
    // once the control is visible.
    EXPECT_FALSE(image->DoPaletteChange());
    EXPECT_TRUE(glyph->PaletteModified());
    image->SetVisible(true);
    // True means that the form was asked. The mark is cleared at the same time, which is why the
    // repeated call below returns false.
    EXPECT_TRUE(image->DoPaletteChange());
    EXPECT_FALSE(glyph->PaletteModified());
    QCoreApplication::processEvents();
    EXPECT_EQ(queries, 1) << "posted, and delivered once";
    EXPECT_FALSE(image->DoPaletteChange()) << "nothing changed since";

    // A change to an empty table clears the mark without asking the form.
    glyph->SetPalette({});
    // False has two meanings for the mark: a hidden control keeps it, while an empty table clears
    // it, since there are no colours to realise. The count stays at 1.
    EXPECT_FALSE(image->DoPaletteChange());
    EXPECT_FALSE(glyph->PaletteModified());
    QCoreApplication::processEvents();
    EXPECT_EQ(queries, 1);
}

TEST(HookBitmap, ABitmapDrawWaitsForTheThreadDrawingIntoTheBitmap) {
    TAnimatedImage image(nullptr);
    image.SetAsyncDrawing(true);  // installs the hook
    // The query takes no control, as the hook applies to bitmaps in general and not to this image
    // alone.
    ASSERT_TRUE(BitmapHooked());
    TBitmap source;
    source.SetSize(8, 8);
    source.Canvas()->Brush()->SetColor(clRed);
    // The source starts out red, so a copy made too early can be told from the finished blue
    // picture.
    source.Canvas()->FillRect({0, 0, 8, 8});
    TBitmap target;
    target.SetSize(8, 8);
    // Both flags are shared between running threads and so are atomic. The plain sawFinished is
    // written by the drawer and read after its join.
    std::atomic<bool> locked{false};
    std::atomic<bool> finished{false};
    std::thread painter([&] {
        source.Canvas()->Lock();
        // Set once the lock is held, so the drawer can't start before the painter owns the canvas.
        locked = true;
        // Half way through a picture: the drawing thread must not copy it now.
        source.Canvas()->Brush()->SetColor(clBlue);
        source.Canvas()->FillRect({0, 0, 8, 4});
        // The pause gives the drawer time to reach its Draw while the top half is blue and the
        // bottom half still red.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        source.Canvas()->FillRect({0, 4, 8, 8});
        // Set before the unlock, so a Draw that waited for the lock is certain to find it true
        // afterwards.
        finished = true;
        source.Canvas()->Unlock();
    });
    while (!locked) std::this_thread::yield();
    bool sawFinished = false;
    std::thread drawer([&] {
        // Draw has to block on the source's lock. If it returned early, finished would still be
        // false on the next line.
        target.Canvas()->Draw(0, 0, &source);
        sawFinished = finished;
    });
    // Both threads use locals of this test by reference, so they must end before the results are
    // read and the locals go away.
    drawer.join();
    painter.join();
    EXPECT_TRUE(sawFinished);
    // Row 6 lies in the half painted second, so a copy taken during the pause would be red here.
    EXPECT_EQ(target.Canvas()->Pixels(4, 6), clBlue) << "the whole new picture, not half of it";
    image.SetAsyncDrawing(false);
    EXPECT_TRUE(BitmapHooked()) << "once on, it stays on";
}
