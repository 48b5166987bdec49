// The live screens' pictures: every place a test loop draws and erases in black lies
// on black in the background (else each erased needle or marker would leave a black
// scar across the picture), while the plates' edges, the name and the start picture
// do show something.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bench/LiveScreenPictures.h"
#include "bench/NeedleTables.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"

namespace {

using bench::LiveScreen;

struct Needle {
    int centreX, centreY, length;
};

struct ErasedPlaces {
    const char* screen;
    LiveScreen kind;
    std::vector<TRect> boxes;  // right and bottom edges excluded
    std::vector<Needle> needles;
};

// The places the loops clear: the prompt line, the read-out boxes, the marker strips,
// the lambda tracks and value boxes, and each needle's sweep.
std::vector<ErasedPlaces> Screens() {
    const std::vector<Needle> meters = {{197, 230, 126}, {577, 230, 126}};
    ErasedPlaces main{"main test", LiveScreen::MainTest, {}, meters};
    main.boxes = {{0, 0, 1020, 50},     {347, 280, 420, 370},  {383, 375, 470, 405},  {796, 63, 816, 366},
                  {855, 63, 876, 366},  {915, 63, 936, 366},   {975, 63, 996, 366},   {120, 675, 920, 690},
                  {120, 696, 920, 711}, {925, 654, 1020, 684}, {925, 707, 1020, 737}};
    for (int x : bench::kSmallDialX) main.needles.push_back({x, bench::kSmallDialY, 77});
    ErasedPlaces brake{"brake test", LiveScreen::BrakeTest, {}, meters};
    brake.boxes = {{0, 0, 1020, 50},     {796, 60, 996, 314},   {796, 368, 996, 622},  {14, 227, 249, 228},
                   {14, 461, 249, 462},  {280, 523, 560, 552},  {115, 605, 190, 630},  {345, 605, 420, 630},
                   {610, 625, 700, 650}, {120, 675, 920, 690},  {120, 696, 920, 711},  {923, 648, 1011, 684},
                   {923, 703, 1011, 745}};
    for (int k = 0; k < 3; ++k) brake.needles.push_back({bench::kSmallDialX[k], bench::kSmallDialY, 77});
    return {main, brake};
}

bool IsBlack(TCanvas* canvas, int x, int y) { return canvas->Pixels(x, y) == clBlack; }

TEST(LiveScreenPictures, BackgroundIsBlackWhereTheLoopsErase) {
    for (const ErasedPlaces& screen : Screens()) {
        TBitmap picture;
        bench::DrawScreenBackground(picture, screen.kind);
        ASSERT_EQ(picture.Width(), 1024);
        ASSERT_EQ(picture.Height(), 768);
        TCanvas* c = picture.Canvas();
        for (const TRect& box : screen.boxes)
            for (int y = box.Top; y < box.Bottom; ++y)
                for (int x = box.Left; x < box.Right; ++x)
                    ASSERT_TRUE(IsBlack(c, x, y)) << screen.screen << " at " << x << "," << y;
        for (const Needle& n : screen.needles) {
            std::int32_t xs[bench::kNeedleEntries] = {}, ys[bench::kNeedleEntries] = {};
            bench::BuildNeedleTable(n.centreX, n.centreY, n.length, xs, ys);
            for (int i = 0; i < 360; ++i)
                for (int part = 0; part <= 8; ++part) {
                    const int x = n.centreX + (xs[i] - n.centreX) * part / 8;
                    const int y = n.centreY + (ys[i] - n.centreY) * part / 8;
                    ASSERT_TRUE(IsBlack(c, x, y)) << screen.screen << " needle at " << n.centreX << " pos " << i;
                }
        }
    }
}

// Counts the pixels of a band with a channel brighter than `above`.
int Lit(TCanvas* c, const TRect& band, int above = 0) {
    int lit = 0;
    for (int y = band.Top; y < band.Bottom; ++y)
        for (int x = band.Left; x < band.Right; ++x) {
            const auto colour = static_cast<unsigned>(c->Pixels(x, y));
            const unsigned brightest = std::max({colour & 0xFFu, (colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu});
            lit += brightest > static_cast<unsigned>(above) ? 1 : 0;
        }
    return lit;
}

TEST(LiveScreenPictures, PlatesNameAndStartPictureShow) {
    for (LiveScreen kind : {LiveScreen::MainTest, LiveScreen::BrakeTest}) {
        TBitmap picture;
        bench::DrawScreenBackground(picture, kind);
        TCanvas* c = picture.Canvas();
        EXPECT_GT(Lit(c, TRect{0, 760, 1024, 768}), 5000) << "the gradient below the plate";
        EXPECT_GT(Lit(c, TRect{100, 754, 900, 758}, 40), 700) << "the plate's foot edge";
        EXPECT_GT(Lit(c, TRect{6, 60, 10, 700}, 40), 600) << "the plate's left edge";
        EXPECT_GT(Lit(c, TRect{1019, 60, 1023, 700}, 40), 600) << "the plate's right edge";
        EXPECT_GT(Lit(c, TRect{14, 736, 80, 754}, 60), 40) << "the name in the corner";
    }
    TBitmap start;
    bench::DrawStartPicture(start);
    ASSERT_EQ(start.Width(), 1024);
    ASSERT_EQ(start.Height(), 768);
    EXPECT_GT(Lit(start.Canvas(), TRect{300, 80, 724, 200}, 100), 3000) << "the name";
    EXPECT_GT(Lit(start.Canvas(), TRect{350, 400, 674, 650}, 80), 3000) << "the wheel on the rollers";
}

}  // namespace
