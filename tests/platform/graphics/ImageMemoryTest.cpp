// Large pictures live in memory of their own (huge pages where the system has them):
// they must behave as any picture does, drawn on, copied and given back.
#include <cstdint>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageMemory.h"

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

struct PictureSize {
    int width, height;
    bool ownMemory;  // a megabyte or more: starts on a huge page
};

class NewPictures : public ::testing::TestWithParam<PictureSize> {};

TEST_P(NewPictures, AreDrawnOnCopiedAndKeepTheirPixels) {
    const PictureSize size = GetParam();
    QImage image = fw::detail::NewRgb32Image(size.width, size.height);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(size.width, size.height));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.constBits()) % kHugePage == 0, size.ownMemory);

    image.fill(0xFF102030u);
    {
        QPainter painter(&image);
        painter.fillRect(QRect(size.width - 3, size.height - 2, 3, 2), QColor(0xFF, 0, 0));
    }
    const QImage copy = image;  // shares the pixels until one of them changes
    image.setPixel(0, 0, 0xFF00FF00u);
    image = QImage();  // the first picture's memory goes back
    EXPECT_EQ(copy.pixel(0, 0), 0xFF102030u);
    EXPECT_EQ(copy.pixel(size.width - 1, size.height - 1), 0xFFFF0000u);
    EXPECT_EQ(copy.pixel(size.width - 4, size.height - 1), 0xFF102030u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, NewPictures,
                         ::testing::Values(PictureSize{40, 30, false}, PictureSize{511, 511, false},
                                           PictureSize{512, 512, true}, PictureSize{1280, 1024, true},
                                           PictureSize{4, 300000, true}));

TEST(NewPictures, OfNoSizeAreNull) {
    EXPECT_TRUE(fw::detail::NewRgb32Image(0, 100).isNull());
    EXPECT_TRUE(fw::detail::NewRgb32Image(100, -1).isNull());
}

TEST(NewPictures, GrowingABitmapAcrossTheSizeKeepsWhatWasDrawn) {
    TBitmap bitmap;
    bitmap.SetSize(300, 200);
    bitmap.Canvas()->SetPixels(299, 199, clRed);
    bitmap.SetSize(1300, 1000);
    EXPECT_EQ(bitmap.Canvas()->Pixels(299, 199), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1299, 999), clWhite);
    bitmap.Canvas()->SetPixels(1299, 999, clBlue);
    bitmap.SetSize(100, 100);
    EXPECT_EQ(bitmap.Canvas()->Pixels(99, 99), clWhite);
}

}  // namespace
