// Bitmaps of 1, 4 and 8 bits per pixel: their files keep the format and colour table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsErrors.h"

// Saves indexed bitmaps and reads them back, checking header bytes, colour table and pixels.
// Pixels are written straight into scan lines as 0xAARRGGBB, and saving turns them into table
// indexes; colours outside the table are matched to the nearest entry. The pixel format has to be
// chosen before the palette, since it limits how many entries fit.
TEST(BitmapPalette, IndexedFilesKeepFormatTableAndPixels) {
    struct Case {
        TPixelFormat format;
        int bits;
        std::vector<std::uint32_t> palette;
    };
    const Case cases[] = {
        {pf1bit, 1, {0xFF102030, 0xFFF0E0D0}},
        {pf4bit, 4, {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080}},
        {pf8bit, 8, {0xFF112233, 0xFF445566, 0xFF778899}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        TBitmap bitmap;
        bitmap.SetSize(7, 3);  // rows that need padding
        bitmap.SetPixelFormat(c.format);
        bitmap.SetPalette(c.palette);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) bitmap.ScanLine(y)[x] = c.palette[static_cast<std::size_t>(x + y) % c.palette.size()];
        const std::vector<std::uint8_t> file = bitmap.SaveToBytes();
        EXPECT_EQ(file[28], c.bits);
        // Unused entries are written too: for 1, 4 and 8 bits the pixels start at 62, 118 and
        // 1078, so two bytes of the offset are enough.
        EXPECT_EQ(file[10] | file[11] << 8, 54 + 4 * (1 << c.bits)) << "the whole colour table is written";
        TBitmap back;
        back.LoadFromBytes(file);
        EXPECT_EQ(back.PixelFormat(), c.format);
        // The table read back may be longer than the one set, so only its leading entries are
        // compared.
        EXPECT_EQ(std::vector<std::uint32_t>(back.Palette().begin(), back.Palette().begin() + c.palette.size()),
                  c.palette);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(back.ScanLine(y)[x], bitmap.ScanLine(y)[x]) << x << "," << y;
            }
    }
}

TEST(BitmapPalette, OtherColoursTakeTheNearestEntryAndTablesMustFit) {
    TBitmap bitmap;
    bitmap.SetSize(2, 1);
    bitmap.SetPixelFormat(pf1bit);
    EXPECT_EQ(bitmap.Palette(), (std::vector<std::uint32_t>{0xFF000000, 0xFFFFFFFF})) << "the standard table";
    // Each channel is 32 away from black and 223 from white, so black is nearer.
    bitmap.ScanLine(0)[0] = 0xFF202020;
    bitmap.ScanLine(0)[1] = 0xFFE0E0E0;
    TBitmap back;
    back.LoadFromBytes(bitmap.SaveToBytes());
    EXPECT_EQ(back.ScanLine(0)[0], 0xFF000000u);
    EXPECT_EQ(back.ScanLine(0)[1], 0xFFFFFFFFu);
    // One bit can address two entries; three are refused.
    EXPECT_THROW(bitmap.SetPalette(std::vector<std::uint32_t>(3, 0)), EInvalidGraphicOperation);
    bitmap.SetPixelFormat(pf24bit);
    EXPECT_TRUE(bitmap.Palette().empty());
    EXPECT_EQ(bitmap.SaveToBytes()[28], 24);
}
