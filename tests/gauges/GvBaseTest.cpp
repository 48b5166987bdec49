// The widget bases: the update protocol counted in paints, transparency over the
// parent (captured once per outside paint, reused for the widget's own updates),
// the notify events and the change links.
#include <vector>

#include <gtest/gtest.h>

#include "GvTestSupport.h"
#include "gauges/GvComponent.h"
#include "gauges/GvGraphicControl.h"
#include "platform/framework/Flush.h"
#include "platform/framework/Shape.h"

using gvtest::Px;

namespace {

// A widget that lays its background and draws a red square in its middle.
class TSquareWidget : public TGvGraphicImageControl {
public:
    explicit TSquareWidget(TComponent* owner) : TGvGraphicImageControl(owner) {
        SetControlStyle(ControlStyle() << csOpaque);
        SetBounds(0, 0, 40, 40);
        SetColor(clBlack);
    }
    // Snaps its width to tens.
    void SetBounds(int l, int t, int w, int h) override { TGvGraphicImageControl::SetBounds(l, t, w / 10 * 10, h); }
    using TGvGraphicImageControl::ClearBitmapCanvas;

protected:
    void Paint() override {
        ClearBitmapCanvas();
        BitmapCanvas()->Brush()->SetColor(clRed);
        BitmapCanvas()->FillRect(Rect(15, 15, 25, 25));
        TGvGraphicImageControl::Paint();
    }
};

class Bases : public gvtest::ShownForm {};

TEST_F(Bases, UpdatesInsideABatchPaintOnceAtTheEnd) {
    auto* w = Place<TSquareWidget>(10, 10);
    const int start = w->PaintCount();
    w->UpdateControlCanvas();
    EXPECT_EQ(w->PaintCount(), start + 1);
    w->BeginUpdate();
    w->BeginUpdate();
    for (int i = 0; i < 3; ++i) w->UpdateControlCanvas();
    w->EndUpdate();
    EXPECT_EQ(w->PaintCount(), start + 1);
    w->EndUpdate();
    EXPECT_EQ(w->PaintCount(), start + 2);
    // The picture reached the window in one block.
    EXPECT_EQ(OnWindow(30, 30), clRed);
    EXPECT_EQ(OnWindow(12, 12), clBlack);
}

TEST_F(Bases, EndUpdateWithoutBeginUpdateSuppressesUntilBalanced) {
    auto* w = Place<TSquareWidget>(10, 10);
    const int start = w->PaintCount();
    w->EndUpdate();
    w->UpdateControlCanvas();
    EXPECT_EQ(w->UpdateCount(), -1);
    EXPECT_EQ(w->PaintCount(), start);
    w->BeginUpdate();
    w->UpdateControlCanvas();
    EXPECT_EQ(w->PaintCount(), start + 1);
}

TEST_F(Bases, AutoSizeLetsTheWidgetSnapItsBounds) {
    auto* w = Place<TSquareWidget>(10, 10);
    w->SetAutoSize(true);
    const int start = w->PaintCount();
    w->UpdateControlBounds();  // already snapped: repaint only
    EXPECT_EQ(w->Width(), 40);
    EXPECT_EQ(w->PaintCount(), start + 1);
}

TEST_F(Bases, TransparentWidgetShowsTheParentAndTheControlsBeneath) {
    auto* shape = Place<TShape>(0, 0);
    shape->SetBounds(100, 100, 20, 60);
    shape->Brush()->SetColor(clYellow);
    shape->Pen()->SetColor(clYellow);
    auto* w = Place<TSquareWidget>(100, 100);
    form->Update();  // the placing's repaints
    w->SetTransparent(true);
    FlushScreen();
    EXPECT_EQ(w->CaptureCount(), 1);
    TBitmap* face = w->DrawingBitmap();
    EXPECT_EQ(Px(face, 5, 5), clYellow);   // the shape beneath
    EXPECT_EQ(Px(face, 35, 5), clNavy);    // the window
    // Pixel for pixel in place: the shape's corner and its right edge.
    EXPECT_EQ(Px(face, 0, 0), clYellow);
    EXPECT_EQ(Px(face, 19, 39), clYellow);
    EXPECT_EQ(Px(face, 20, 39), clNavy);
    EXPECT_EQ(Px(face, 20, 20), clRed);    // the widget's own drawing
    EXPECT_EQ(OnWindow(135, 105), clNavy);
    EXPECT_EQ(OnWindow(120, 120), clRed);

    // Its own updates reuse the captured background: no repaint of the window under it.
    const int paints = w->PaintCount();
    w->UpdateControlCanvas();
    w->UpdateControlCanvas();
    EXPECT_EQ(w->PaintCount(), paints + 2);
    EXPECT_EQ(w->CaptureCount(), 1);
    EXPECT_EQ(Px(face, 35, 5), clNavy);
    EXPECT_FALSE(w->ControlStyle().Contains(csOpaque));

    // A repaint from outside captures anew.
    form->SetColor(clTeal);
    form->Repaint();
    EXPECT_GE(w->CaptureCount(), 2);
    EXPECT_EQ(Px(face, 35, 5), clTeal);
    EXPECT_EQ(OnWindow(135, 105), clTeal);
}

TEST_F(Bases, SwitchingTransparencyRepaintsOnlyOnAChange) {
    auto* w = Place<TSquareWidget>(10, 10);
    const int start = w->PaintCount();
    w->SetTransparent(false);
    EXPECT_EQ(w->PaintCount(), start);
    w->SetTransparent(true);
    EXPECT_GT(w->PaintCount(), start);
    EXPECT_EQ(Px(w->DrawingBitmap(), 2, 2), clNavy);
    w->SetTransparent(false);
    EXPECT_TRUE(w->ControlStyle().Contains(csOpaque));
    EXPECT_EQ(Px(w->DrawingBitmap(), 2, 2), clBlack);
}

TEST_F(Bases, NotifyEventsCarryTheWidget) {
    auto* w = Place<TSquareWidget>(10, 10);
    std::vector<TObject*> fonts, texts;
    w->OnFontChanged = [&](TObject* s) { fonts.push_back(s); };
    w->OnTextChanged = [&](TObject* s) { texts.push_back(s); };
    w->Font()->SetColor(clLime);
    w->SetCaption("Speed");
    EXPECT_EQ(fonts, std::vector<TObject*>{w});
    EXPECT_EQ(texts, std::vector<TObject*>{w});
    EXPECT_EQ(w->Version(), AnsiString("1.3"));
}

// --- Change links ---

TEST(ChangeLinks, NotifyInOrderAndForgetEachOtherWhenFreed) {
    std::vector<int> calls;
    TGvChangeLink first, second, stray;
    first.OnChange = [&](TObject*) { calls.push_back(1); };
    second.OnChange = [&](TObject*) { calls.push_back(2); };
    {
        TGvSharedComponent shared(nullptr);
        shared.NotifyClients();  // no clients: nothing
        shared.InsertLink(&first);
        shared.InsertLink(&second);
        EXPECT_EQ(first.Sender(), &shared);
        shared.RemoveLink(&stray);  // not registered: ignored
        shared.NotifyClients();
        EXPECT_EQ(calls, (std::vector<int>{1, 2}));
        {
            TGvChangeLink temporary;
            shared.InsertLink(&temporary);
            EXPECT_EQ(shared.LinkCount(), 3);
        }  // a freed link leaves
        EXPECT_EQ(shared.LinkCount(), 2);
        // A handler that unregisters the next link: that one is not called.
        first.OnChange = [&](TObject* sender) {
            calls.push_back(10);
            static_cast<TGvSharedComponent*>(sender)->RemoveLink(&second);
        };
        shared.NotifyClients();
        EXPECT_EQ(calls, (std::vector<int>{1, 2, 10}));
    }
    EXPECT_EQ(first.Sender(), nullptr);  // the shared component unregistered it
    EXPECT_EQ(second.Sender(), nullptr);
}

}  // namespace
