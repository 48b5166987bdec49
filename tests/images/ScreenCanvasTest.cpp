// Drawing on the whole screen: inverted rectangles and frames over other windows, read
// back from the X server, and the screen canvas's origin and handle.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/graphics/GraphicsErrors.h"
#include "images/ScreenCanvas.h"

namespace screen_canvas_test {

// The screen's pixels as the X server shows them (0xRRGGBB), through Qt's own grab.
QImage Shot(const TRect& r) {
    // Grabbing window 0 takes the root window, so whatever lies on top there is in the shot. Image
    // pixel (0, 0) is screen pixel (r.Left, r.Top), which is why the tests subtract the area's
    // corner. Both shots of a test get the same format, so they can be compared with ==.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, r.Left, r.Top, r.Width(), r.Height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// pixel() returns the alpha byte as well; masking it leaves the six hex digits the tests compare
// with.
std::uint32_t At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// A plain window of one colour, shown at a fixed place: what the inversions draw over.
class ColourWindow : public QWidget {
public:
    explicit ColourWindow(QColor colour) : colour_(colour) {
        // Without a frame the geometry below is exactly the coloured area, and staying on top
        // keeps other windows from covering it.
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(100, 100, 200, 150);
        show();
        // The event loop runs for the full 800 ms so that the window is mapped and painted before
        // the first shot; a grab straight after show() could still read the old screen.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 800) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

class ScreenDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the bodies can rely on an X
        // screen.
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    }
};

TEST_F(ScreenDrawing, OnTheXServerAnInvertedRectangleCoversOtherWindowsAndUndoesItself) {
    ColourWindow window(QColor(0x20, 0x80, 0xC0));
    // The area reaches 10 pixels past the window on each side, so pixels outside the window are
    // also checked for staying as they were.
    const TRect area = Rect(90, 90, 310, 260);
    const QImage before = Shot(area);
    // Image pixel (50, 50) is screen pixel (140, 140), inside the window. The assertion stops the
    // test early if something else is shown there.
    ASSERT_EQ(At(before, 50, 50), 0x2080C0u) << "the window is not on the screen";
    // Corners given the wrong way round still name the rectangle (120,130)-(180,170).
    PaintInverseRect(Point(180, 170), Point(120, 130));
    const QImage after = Shot(area);
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x) {
            // Inside the rectangle all 24 colour bits are flipped: 0x2080C0 becomes 0xDF7F3F.
            // Outside it nothing may change.
            const bool inside = Rect(120, 130, 180, 170).Contains(Point(area.Left + x, area.Top + y));
            ASSERT_EQ(At(after, x, y), inside ? (~At(before, x, y) & 0xFFFFFFu) : At(before, x, y))
                << area.Left + x << "," << area.Top + y;
        }
    // A second inversion of the same rectangle restores it, this time with the corners in the
    // usual order.
    PaintInverseRect(Point(120, 130), Point(180, 170));
    EXPECT_EQ(Shot(area), before);
}

TEST_F(ScreenDrawing, OnTheXServerAnInvertedFrameIsNestedDottedRingsAndDrawingItTwiceRestores) {
    ColourWindow window(Qt::white);
    const TRect frame = Rect(110, 110, 170, 150);
    const TRect area = Rect(100, 100, 180, 160);
    const QImage before = Shot(area);
    DrawInvertFrame(frame, 0);
    EXPECT_EQ(Shot(area), before) << "a width of 0 draws nothing";
    DrawInvertFrame(frame, 3);
    const QImage after = Shot(area);
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) {
            // Distance inward from the frame's outer edge (negative outside).
            const int ring = std::min({x - frame.Left, y - frame.Top, frame.Right - 1 - x, frame.Bottom - 1 - y});
            // Dots fall where x + y is even in screen coordinates, so the pattern runs on from
            // ring to ring. Pixel (112, 130) is 2 pixels in from the left edge, the innermost of 3
            // rings, and its sum 242 is even: white turns black there.
            const bool dot = ring >= 0 && ring < 3 && ((x + y) & 1) == 0;
            ASSERT_EQ(At(after, x - area.Left, y - area.Top), dot ? 0x000000u : 0xFFFFFFu) << x << "," << y;
        }
    DrawInvertFrame(frame, 3);
    EXPECT_EQ(Shot(area), before);
}

TEST_F(ScreenDrawing, OnTheXServerTheCanvasDrawsAtItsOriginUntilItLetsTheScreenGo) {
    ColourWindow window(Qt::white);
    TScreenCanvas canvas;
    ASSERT_TRUE(canvas.HandleAllocated());
    canvas.SetOrigin(150, 120);
    canvas.Brush()->SetColor(clRed);
    // With the origin at (150, 120) this fills screen columns 150 to 159 and rows 120 to 124.
    canvas.FillRect(Rect(0, 0, 10, 5));
    const QImage shot = Shot(Rect(140, 110, 170, 135));
    for (int y = 110; y < 135; ++y)
        for (int x = 140; x < 170; ++x) {
            const bool filled = Rect(150, 120, 160, 125).Contains(Point(x, y));
            ASSERT_EQ(At(shot, x - 140, y - 110), filled ? 0xFF0000u : 0xFFFFFFu) << x << "," << y;
        }
    canvas.FreeHandle();
    EXPECT_FALSE(canvas.HandleAllocated());
    // Drawing without a handle throws; it does not quietly create a new one.
    EXPECT_THROW(canvas.FillRect(Rect(0, 0, 10, 5)), EInvalidGraphicOperation);
    canvas.CreateHandle();
    EXPECT_EQ(canvas.Origin(), Point(150, 120)) << "the origin outlives the handle";
}

TEST(ScreenDrawingWithoutDisplay, TheCanvasHasNoHandleAndTheRoutinesDoNothing) {
    if (QGuiApplication::platformName() == "xcb") GTEST_SKIP() << "runs on a platform without an X display";
    TScreenCanvas canvas;
    EXPECT_FALSE(canvas.HandleAllocated());
    EXPECT_THROW(canvas.FillRect(Rect(0, 0, 4, 4)), EInvalidGraphicOperation);
    // No result is compared here: the test passes when both calls return without throwing.
    DrawInvertFrame(Rect(0, 0, 20, 20), 2);
    PaintInverseRect(Point(0, 0), Point(20, 20));
}

}  // namespace screen_canvas_test
