// The gradient title bar: its colours while the window is active and inactive, its
// caption, a band that keeps its gradient with more steps than a byte holds, and the
// bar following the window's activation.
#include <QImage>
#include <memory>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "ux/GradientCaption.h"
#include "ux/GradientFill.h"

namespace {

QRgb CaptionRgb(TColor c) { return qRgb(GetRValue(ColorToRGB(c)), GetGValue(ColorToRGB(c)), GetBValue(ColorToRGB(c))); }

class CaptionOnForm : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 200);
        form->SetCaption("Vandor zovi");
        caption = GradientFormCaption(form.get(), clBlack);
    }
    QImage Render(bool active, int w = 400) {
        TBitmap bmp;
        bmp.SetSize(w, 20);
        caption->DrawGradientCaption(bmp.Canvas(), w, 20, active);
        return bmp.Canvas()->Image()->copy();
    }
    std::unique_ptr<TForm> form;
    TUxGradientCaption* caption = nullptr;
};

TEST_F(CaptionOnForm, ActiveBandStartsAFifthIntoTheGradient) {
    const QImage img = Render(true);
    // The same gradient over the whole width from x = -100, as the bar draws it.
    TBitmap ref;
    ref.SetSize(500, 20);
    GradientFillRect(ref.Canvas(), Rect(0, 0, 500, 20), clBlack, clGradientActiveCaption, fdLeftToRight, 64);
    EXPECT_EQ(img.pixel(0, 19), ref.Canvas()->Image()->pixel(100, 19));
    EXPECT_NE(img.pixel(0, 19), CaptionRgb(clBlack)) << "black lies left of the window";
    EXPECT_EQ(img.pixel(399, 19), CaptionRgb(clGradientActiveCaption));
    EXPECT_EQ(caption->FormCaption(), "Vandor zovi");
}

TEST_F(CaptionOnForm, InactiveBarIsFlatWithTheInactiveTextColour) {
    caption->SetFontInactiveColor(clYellow);
    const QImage img = Render(false);
    EXPECT_EQ(img.pixel(390, 1), CaptionRgb(clGradientInactiveCaption));
    EXPECT_EQ(img.pixel(200, 1), CaptionRgb(clGradientInactiveCaption));
    int yellow = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) yellow += img.pixel(x, y) == CaptionRgb(clYellow);
    EXPECT_GT(yellow, 20) << "the caption in FontInactiveColor";
}

TEST_F(CaptionOnForm, StepsBeyondAByteStillMakeAGradient) {
    caption->SetFormCaption("");
    for (int steps : {256, 300}) {
        caption->SetGradientSteps(steps);
        const QImage img = Render(true, 1000);
        EXPECT_NE(img.pixel(0, 10), img.pixel(999, 10)) << steps;
        EXPECT_NE(img.pixel(500, 10), img.pixel(999, 10)) << steps;
    }
}

TEST_F(CaptionOnForm, BarFollowsActivation) {
    ASSERT_NE(caption->Bar(), nullptr);
    EXPECT_EQ(caption->Bar()->Top(), 0);
    EXPECT_EQ(caption->Bar()->Width(), form->ClientWidth());
    form->Perform(WM_NCACTIVATE, 1);
    EXPECT_TRUE(caption->WindowActive());
    form->Perform(WM_NCACTIVATE, 0);
    EXPECT_FALSE(caption->WindowActive());
}

// The form frees its bar first, then the caption: nothing is touched twice.
TEST(GradientCaptionLifetimeTest, FormFreesBarAndCaption) {
    auto* form = new TForm(nullptr);
    TUxGradientCaption* caption = GradientFormCaption(form, clBlack);
    form->Show();
    caption->SetGradientSteps(10);
    delete form;
    SUCCEED();
}

}  // namespace
