// Module resources: a library made for the tests ("TestPics", built from
// resources/resources.txt) carries bitmaps, a pointer and texts; code that knows
// only the module's name loads them.
#include <QCursor>
#include <QImage>

#include "ControlTestSupport.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/Screen.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Resources.h"

namespace {

// Looks the test library up by name at each use and asks it for entries by name and by number:
// bitmaps read back pixel by pixel, a pointer carried through Screen into a Qt cursor, texts, and
// the raw bytes behind a stream or a lock. Each kind is also asked for something absent or of
// another type, which pins how it fails: an exception from the bitmap and stream classes, null
// from LoadCursor, an empty text from the string loaders. Names come in mixed case, so the lookup
// has to ignore case.
HINSTANCE TestPics() { return FindResourceModule("testpics"); }

}  // namespace

TEST(ModuleResources, BitmapsByNameAndNumber) {
    ASSERT_NE(TestPics(), nullptr);
    EXPECT_EQ(FindResourceModule("NoSuchLibrary"), nullptr);
    TBitmap checks;
    checks.LoadFromResourceName(TestPics(), "Checks");
    ASSERT_EQ(checks.Width(), 4);
    ASSERT_EQ(checks.Height(), 3);
    struct Pixel {
        int x, y;
        TColor colour;
    } pixels[] = {{0, 0, clRed}, {1, 0, clWhite}, {1, 1, clGreen}, {0, 2, clBlue}, {3, 2, clBlack}};
    for (const Pixel& p : pixels) EXPECT_EQ(checks.Canvas()->Pixels(p.x, p.y), p.colour) << p.x << "," << p.y;
    TBitmap seven;
    seven.LoadFromResourceID(TestPics(), 7);
    EXPECT_EQ(seven.Width(), 2);
    EXPECT_EQ(seven.Canvas()->Pixels(1, 1), clWhite);

    // The bitmap gets a size of its own first, so the width of 5 at the end shows that a failed
    // load leaves it as it was.
    TBitmap kept;
    kept.SetSize(5, 5);
    EXPECT_THROW(kept.LoadFromResourceName(TestPics(), "POINTER"), EResNotFound);  // a pointer, no bitmap
    EXPECT_THROW(kept.LoadFromResourceName(TestPics(), "MISSING"), EResNotFound);
    EXPECT_THROW(kept.LoadFromResourceID(TestPics(), 8), EResNotFound);
    EXPECT_THROW(kept.LoadFromResourceName(nullptr, "CHECKS"), EResNotFound);
    EXPECT_EQ(kept.Width(), 5);
}

TEST(ModuleResources, PointersWithTheirHotSpot) {
    HCURSOR pointer = LoadCursor(TestPics(), "pointer");
    ASSERT_NE(pointer, nullptr);
    // Screen is shared by the whole test program, so the entry made here is set back to null
    // below.
    Screen->SetCursors(4711, pointer);
    const QCursor shape = fw::detail::QtCursorOf(4711);
    EXPECT_EQ(shape.hotSpot(), QPoint(1, 2));
    const QImage image = shape.pixmap().toImage();
    EXPECT_EQ(image.size(), QSize(8, 8));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(image.pixel(7, 0)), 0);
    Screen->SetCursors(4711, nullptr);
    EXPECT_EQ(LoadCursor(TestPics(), "CHECKS"), nullptr);
    EXPECT_EQ(LoadCursor(nullptr, "POINTER"), nullptr);
}

TEST(ModuleResources, NumberedTextsInTheProgramsSpelling) {
    // The literal is split after each \x escape, because the escape would take a following c or b
    // as another hex digit.
    EXPECT_EQ(fw::LoadResourceString(TestPics(), 61257), "Zur\xFC" "ck zur \xDC" "bersicht");
    EXPECT_EQ(fw::LoadResourceString(TestPics(), 61258), "Line with \"quotes\", a backslash \\ and 100%");
    EXPECT_EQ(fw::LoadResourceString(TestPics(), 1), "");
    char buffer[8];
    // Eight bytes hold seven characters and the closing null, so the text is cut there and the
    // count leaves the null out.
    EXPECT_EQ(LoadStringA(TestPics(), 61257, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Zur\xFC" "ck ");
    EXPECT_EQ(LoadStringA(TestPics(), 99, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(ModuleResources, StreamsOverTheBytes) {
    TResourceStream stream(TestPics(), "CHECKS", RT_BITMAP);
    char magic[2];
    stream.ReadBuffer(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
    // A row of 4 pixels at 3 bytes is 12 bytes; below, a row of 2 pixels is 6 bytes, padded to 8.
    EXPECT_EQ(stream.Size(), 54 + 3 * 12);
    EXPECT_THROW(stream.WriteBuffer("x", 1), EStreamError);
    HRSRC found = FindResourceA(TestPics(), MAKEINTRESOURCE(7), RT_BITMAP);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(TestPics(), found), 54u + 2 * 8);
    EXPECT_EQ(static_cast<const char*>(LockResource(found))[0], 'B');
    // The name exists, but as a bitmap: the type is part of what is looked up.
    EXPECT_THROW(TResourceStream(TestPics(), "checks", RT_RCDATA), EResNotFound);
}
