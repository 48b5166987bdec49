// A chart anchored on a sizeable window: it stretches with the window the user
// widens and draws its frame at its new width; its anchors and size limits are kept by
// a form storage.
#include <memory>

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "charts/XYChart.h"
#include "platform/framework/Forms.h"
#include "support/StoredPropsRoundTrip.h"

namespace {

TEST(ChartOnASizeableWindow, AnchoredLeftAndRightItStretchesWithTheWindow) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsSizeable);
    form->SetBounds(0, 0, 400, 300);
    auto* chart = new TXYChart(form.get());
    chart->SetParent(form.get());
    chart->SetBounds(10, 10, 300, 200);
    chart->SetWindCol(clNavy);
    chart->SetAnchors({akLeft, akTop, akRight});
    form->Show();
    form->Widget()->resize(600, 300);  // as the window system reports the user's drag
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->Width() == 500; }, 2000));
    EXPECT_EQ(chart->BoundsRect(), Bounds(10, 10, 500, 200));
    chart->Update();
    TCanvas* shown = chart->Canvas();
    EXPECT_EQ(shown->Pixels(490, 100), clBlack) << "the right frame, a right margin in from the new width";
    EXPECT_EQ(shown->Pixels(295, 100), clWhite) << "chart area where the window colour was";
    EXPECT_EQ(shown->Pixels(495, 100), clNavy);
}

class StoredChartSizing : public StoredPropsRoundTrip {};

TEST_F(StoredChartSizing, AnchorsAndSizeLimitsComeBackIntoANewWindow) {
    const std::vector<std::string> props = {"Chart.Anchors", "Chart.Constraints"};
    TXYChart* before = nullptr;
    auto first = MakeForm([&](TForm* form) { before = PutOn<TXYChart>(form, "Chart"); });
    before->SetAnchors({akLeft, akRight, akBottom});
    before->Constraints()->SetMinWidth(120);
    before->Constraints()->SetMaxHeight(400);
    Save(first.get(), props);
    EXPECT_EQ(Stored("Chart_Anchors"), "[akLeft,akRight,akBottom]");
    EXPECT_EQ(Stored("Chart_ConstraintsMinWidth"), "120");

    TXYChart* after = nullptr;
    auto second = MakeForm([&](TForm* form) { after = PutOn<TXYChart>(form, "Chart"); });
    Restore(second.get(), props);
    EXPECT_EQ(after->Anchors(), (TAnchors{akLeft, akRight, akBottom}));
    EXPECT_EQ(after->Constraints()->MinWidth(), 120);
    EXPECT_EQ(after->Constraints()->MaxHeight(), 400);
    EXPECT_EQ(after->Constraints()->MaxWidth(), 0);
}

}  // namespace
