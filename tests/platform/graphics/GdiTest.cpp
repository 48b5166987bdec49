// The platform drawing calls on a canvas's handle act on the canvas.
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Printer.h"

namespace {

// Drives a canvas through its device handle and checks the result on the canvas itself, by
// counting pixels, measuring the inked box or reading its properties. Calls on the handle and on
// the canvas share one state, so origin, clip, brush and text settings made through one side
// affect drawing through the other. The last test compares the capabilities reported for an image,
// a monochrome bitmap and a printer.
TEST(GdiCalls, BlockCopiesPixelsAndFiguresGoToTheCanvas) {
    TBitmap source;
    source.SetSize(4, 4);
    source.Canvas()->Brush()->SetColor(clRed);
    source.Canvas()->FillRect({0, 0, 4, 4});
    ImageCanvas ic(20, 20);
    HDC dc = ic.canvas->Handle();
    EXPECT_EQ(BitBlt(dc, 2, 2, 4, 4, source.Canvas()->Handle(), 0, 0, SRCCOPY), 1);
    EXPECT_EQ(ic.Count(clRed), 16);
    StretchBlt(dc, 10, 10, 8, 8, source.Canvas()->Handle(), 0, 0, 4, 4, SRCCOPY);
    // The 4 x 4 source doubled to 8 x 8 adds 64 pixels; the two copies don't overlap, so the
    // counts add up.
    EXPECT_EQ(ic.Count(clRed), 16 + 64);
    // Inverting turns red (255, 0, 0) into aqua (0, 255, 255), so the same 80 pixels are found
    // under the other colour.
    PatBlt(dc, 0, 0, 20, 20, DSTINVERT);
    EXPECT_EQ(ic.Count(clAqua), 16 + 64);

    EXPECT_EQ(SetPixel(dc, 1, 1, RGB(0, 0, 255)), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
    // Column 25 lies outside the 20 pixel wide image, so nothing is set and CLR_INVALID comes
    // back.
    EXPECT_EQ(SetPixel(dc, 25, 1, RGB(0, 0, 255)), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, -1, 1), CLR_INVALID);
}

TEST(GdiCalls, DeviceStateOriginAndClipping) {
    ImageCanvas ic(40, 40);
    HDC dc = ic.canvas->Handle();
    const int saved = SaveDC(dc);
    POINT old{};
    SetViewportOrgEx(dc, 10, 10, &old);
    EXPECT_EQ(old, (POINT{0, 0}));
    // The clip is given in the moved coordinates: 0..5 with the origin at 10 covers image pixels
    // 10..15.
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 5, 5), SIMPLEREGION);
    ic.canvas->Brush()->SetColor(clRed);
    // From -10 to 30 this spans the whole image, 0..40, so only the clip can limit the ink to the
    // 5 x 5 box.
    Rectangle(dc, -10, -10, 30, 30);
    EXPECT_EQ(ic.InkBox(clWhite), (TRect{10, 10, 15, 15}));
    // Brings back both origin and clip; the text below relies on unshifted coordinates.
    EXPECT_EQ(RestoreDC(dc, saved), 1);
    EXPECT_EQ(ic.canvas->Origin(), (TPoint{0, 0}));
    EXPECT_EQ(ic.canvas->ClipRect(), (TRect{0, 0, 40, 40}));

    // A transparent background mode set on the handle holds until the brush changes.
    ic.canvas->Font()->SetName("Arial");
    ic.canvas->Font()->SetHeight(-14);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetTextAlign(dc, TA_BASELINE), TA_TOP);
    ic.canvas->TextOut(0, 36, "x");
    // The brush is still red, so an opaque text background would show here; the search starts at
    // row 20 to miss the red square above.
    EXPECT_EQ(ic.Count(clRed, {0, 20, 40, 40}), 0);
    // With the baseline at row 36 the "x" stands above it; aligned by its top it would reach
    // further down.
    EXPECT_LE(ic.InkBox(clWhite).Bottom, 37);
    // DT_CALCRECT only measures: it widens the empty rectangle to fit the text and returns the
    // height without drawing.
    RECT r{0, 0, 0, 0};
    EXPECT_EQ(DrawText(dc, "Wide text", -1, &r, DT_CALCRECT | DT_SINGLELINE), ic.canvas->TextHeight("W"));
    EXPECT_EQ(r.Right, ic.canvas->TextWidth("Wide text"));
}

TEST(GdiCalls, DeviceCapsOfScreenBitmapAndPrinter) {
    ImageCanvas ic(200, 100);
    EXPECT_EQ(GetDeviceCaps(ic.canvas->Handle(), LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(ic.canvas->Handle(), HORZRES), 200);
    EXPECT_EQ(GetDeviceCaps(ic.canvas->Handle(), ASPECTX), GetDeviceCaps(ic.canvas->Handle(), ASPECTY));
    TBitmap mask;
    mask.SetSize(2, 2);
    mask.SetMonochrome(true);
    EXPECT_EQ(GetDeviceCaps(mask.Canvas()->Handle(), BITSPIXEL), 1);
    TPrinter printer;
    EXPECT_EQ(GetDeviceCaps(printer.Canvas()->Handle(), LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(printer.Canvas()->Handle(), HORZRES), printer.PageWidth());
    EXPECT_NEAR(GetDeviceCaps(printer.Canvas()->Handle(), HORZSIZE), 200, 1);  // A4 less 2 x 5 mm
}

}  // namespace
