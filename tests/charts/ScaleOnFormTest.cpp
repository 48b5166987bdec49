// A scale standing alone on a window: it paints itself, opaque or over the window.
#include <memory>

#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/graphics/Canvas.h"
#include "charts/Scale.h"

namespace {

class ScaleOnForm : public ::testing::Test {
protected:
    // Navy for the window and white for the scale let one pixel tell which of them was painted
    // there. The scale is made with the form as owner and then gets it as parent; the fixture
    // itself keeps a plain pointer and does not delete it.
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(20, 20, 500, 300);
        form->SetColor(clNavy);
        form->Show();
        scale = new TScale(form.get());
        scale->SetParent(form.get());
        scale->SetBounds(50, 50, 400, 100);
        scale->SetColorBackGnd(clWhite);
    }
    TColor OnWindow(int x, int y) { return form->Canvas()->Pixels(x, y); }

    std::unique_ptr<TForm> form;
    TScale* scale = nullptr;
};

TEST_F(ScaleOnForm, OpaqueScaleShowsItsOwnBackgroundAndTicks) {
    form->Update();
    // Base row in window coordinates: top 50 plus height 100, less the bottom margin of 20 and one
    // because rows count from 0, which is 129.
    const int base = 50 + 100 - 20 - 1;
    EXPECT_EQ(OnWindow(50 + 200, 50 + 40), clWhite);
    EXPECT_EQ(OnWindow(50 + 20, base), clBlack);
    // R2M answers in the scale's own pixels, so its left edge of 50 is added.
    EXPECT_EQ(OnWindow(50 + scale->R2M(40), base - 6), clBlack) << "long tick at 40";
    EXPECT_EQ(OnWindow(30, 30), clNavy) << "outside the scale";
}

TEST_F(ScaleOnForm, TransparentScaleLetsTheWindowShowThrough) {
    scale->SetTransparent(true);
    form->Update();
    const int base = 50 + 100 - 20 - 1;
    EXPECT_EQ(OnWindow(50 + 200, 50 + 40), clNavy);
    EXPECT_EQ(OnWindow(50 + 20, base), clBlack);
    // Taken before the range changes, because afterwards R2M(80) would give another column and the
    // erased tick could not be probed.
    const int old80 = 50 + scale->R2M(80);
    EXPECT_EQ(OnWindow(old80, base - 6), clBlack);
    scale->SetRange(0, 70);  // a repaint with the new range, over the window again
    form->Update();
    EXPECT_EQ(OnWindow(50 + scale->R2M(60), base - 6), clBlack);
    EXPECT_EQ(OnWindow(old80, base - 6), clNavy) << "the old tick is gone";
    // Tick positions count from 1, so NumTicks() is the index of the last one, here the new high
    // end.
    EXPECT_EQ(scale->GetTickPos(scale->NumTicks()), 70);
}

}  // namespace
