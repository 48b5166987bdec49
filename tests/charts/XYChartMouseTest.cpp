// The chart under the mouse: zooming to a dragged window and back through the zoom
// history, panning, dragging a cross-hair, tracking the position, the pointer of each
// mode and the keys the chart keeps.
#include <memory>
#include <utility>
#include <vector>

#include <QCursor>
#include <QImage>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "ChartWindowFixture.h"
#include "HoverMove.h"
#include "platform/framework/Button.h"
#include "platform/framework/Messages.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/VirtualKeys.h"

namespace {

// Mouse positions are given in the chart's own pixels.
class ChartMouse : public ChartWindow {
protected:
    // The base SetUp has to run first, as it provides the chart the counter is attached to.
    void SetUp() override {
        ChartWindow::SetUp();
        chart->OnZoomPan = [this](TObject*) { ++zoomPans; };
    }
    QWidget* W() const { return chart->Widget(); }
    // Turns a world point into a pixel of the chart: the area starts at x = 50 and its lower edge
    // is at y = 168. This fits the starting range of 0..240 by 0..152, where a unit is a pixel;
    // after a zoom the same call still gives the same pixel but another world point.
    static QPoint At(double x, double y) { return QPoint(50 + int(x), 168 - int(y)); }
    // Two moves are sent because some modes take their start from the first move with the button
    // down, not from the press. For those modes the drag begins halfway between the two points.
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(W(), button, {}, from);
        QTest::mouseMove(W(), (from + to) / 2);
        QTest::mouseMove(W(), to);
        QTest::mouseRelease(W(), button, {}, to);
    }
    void Hover(QPoint at) { HoverMove(W(), at); }
    double XLow() const { return chart->GetScalePropsX1()->RangeLow(); }
    double XHigh() const { return chart->GetScalePropsX1()->RangeHigh(); }
    double YLow() const { return chart->GetScalePropsY1()->RangeLow(); }
    double YHigh() const { return chart->GetScalePropsY1()->RangeHigh(); }

    int zoomPans = 0;
};

TEST_F(ChartMouse, ZoomWindowAndBackThroughTheHistory) {
    chart->SetMouseAction(maZoomWind);
    Drag(At(40, 100), At(120, 20));
    EXPECT_NEAR(XLow(), 40, 1);
    EXPECT_NEAR(XHigh(), 120, 1);
    EXPECT_NEAR(YLow(), 100, 1) << "dragged upward from 100 to 20: the y axis turns round";
    EXPECT_NEAR(YHigh(), 20, 1);
    EXPECT_EQ(zoomPans, 1);
    chart->SetMouseAction(maZoomWindPos);
    // This covers half the area in each direction. On the zoomed range 40..120 the selected x
    // window is therefore 40..80, 40 units wide.
    Drag(At(0, 0), At(120, 76));  // the window's corners in the zoomed world
    double x0 = 0, y0 = 0;
    chart->M2R(1, At(0, 0).x(), At(0, 0).y(), x0, y0);
    EXPECT_NEAR(XHigh() - XLow(), 40, 1) << "half of the 80 wide range";
    EXPECT_GT(YLow(), YHigh()) << "the window keeps the axis' orientation, which the first drag turned";
    chart->ZoomHistory(-1);
    EXPECT_NEAR(XLow(), 40, 1);
    EXPECT_NEAR(XHigh(), 120, 1);
    // The starting range is compared exactly: the history brings back stored numbers rather than
    // values worked out again from pixels.
    chart->ZoomHistory(-2);
    EXPECT_EQ(XLow(), 0);
    EXPECT_EQ(XHigh(), 240);
    EXPECT_EQ(YHigh(), 152);
}

// A window without width, one without height and a drag with the right button must neither change
// the range nor raise OnZoomPan.
TEST_F(ChartMouse, ZoomWindowThatIsALineOrCancelledChangesNothing) {
    chart->SetMouseAction(maZoomWind);
    Drag(At(40, 100), At(40, 20));
    Drag(At(40, 100), At(120, 100));
    Drag(At(40, 100), At(120, 20), Qt::RightButton);
    EXPECT_EQ(XLow(), 0);
    EXPECT_EQ(XHigh(), 240);
    EXPECT_EQ(zoomPans, 0);
}

TEST_F(ChartMouse, PanAlongXKeepsY) {
    chart->SetMouseAction(maPanHoriz);
    // The first move with the button down takes the start; the next ones pan.
    QTest::mousePress(W(), Qt::LeftButton, {}, At(100, 50));
    // Moving to the point of the press fixes the start there, so the full 30 pixels count and the
    // range goes from 0..240 to -30..210. The pointer also climbs 40 pixels, which this mode
    // ignores: y stays exactly as it was.
    QTest::mouseMove(W(), At(100, 50));
    QTest::mouseMove(W(), At(115, 70));
    QTest::mouseMove(W(), At(130, 90));
    QTest::mouseRelease(W(), Qt::LeftButton, {}, At(130, 90));
    EXPECT_NEAR(XLow(), -30, 0.5);
    EXPECT_NEAR(XHigh(), 210, 0.5);
    EXPECT_EQ(YLow(), 0);
    EXPECT_EQ(YHigh(), 152);
    std::array<double, 4> e{};
    // The move in between had put the low end near -15. Entry 0 holds -30, the state when the
    // button was released.
    chart->GetZoomStackEntry(1, 0, e);
    EXPECT_NEAR(e[0], -30, 0.5) << "one zoom state pushed at the end of the drag";
}

TEST_F(ChartMouse, ZoomByDraggingNarrowsXToTheRightAndWidensYDownward) {
    chart->SetMouseAction(maZoomDrag);
    QTest::mousePress(W(), Qt::LeftButton, {}, At(100, 100));
    QTest::mouseMove(W(), At(100, 100));
    QTest::mouseMove(W(), At(130, 60));  // 30 of 300 pixels right, 40 of 200 down
    QTest::mouseRelease(W(), Qt::LeftButton, {}, At(130, 60));
    // The distances are measured against the whole control of 300 by 200 pixels, not the data
    // area: x shrinks by 30 / 300 to 0.9 of its width, and y grows by 40 / 200 to 1.2.
    EXPECT_NEAR(XHigh() - XLow(), 240 * 0.9, 1e-9);
    EXPECT_NEAR((XHigh() + XLow()) / 2, 120, 1e-9) << "around the centre";
    EXPECT_NEAR(YHigh() - YLow(), 152 * 1.2, 1e-9);
    EXPECT_EQ(zoomPans, 1);
}

TEST_F(ChartMouse, PanStartedOutsideMovesOnlyInside) {
    chart->SetMouseAction(maPan);
    QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(W(), QPoint(20, 10));
    QTest::mouseMove(W(), QPoint(30, 12));
    EXPECT_EQ(XLow(), 0) << "outside the area nothing pans";
    QTest::mouseMove(W(), At(100, 100) - QPoint(0, 0));
    QTest::mouseRelease(W(), Qt::LeftButton, {}, At(100, 100));
    EXPECT_NE(XLow(), 0);
}

TEST_F(ChartMouse, DraggingTheNearestCrossHair) {
    chart->CrossHairSetup(1, clLime, chVert, psSolid, 1);
    chart->CrossHairSetup(2, clRed, chVert, psSolid, 1);
    chart->CrossHair(2)->SetCrossHLayer(1);  // each starts in the layer of its number
    chart->CrossHairSetPos(1, 20, 0);
    chart->CrossHairSetPos(2, 200, 0);
    TCrossHair* moved = nullptr;
    chart->OnCrossHairMove = [&](TObject*, TCrossHair* c) { moved = c; };
    chart->SetMouseAction(maDragCrossH);
    Drag(At(190, 50), At(150, 50));  // grabbed at (170, 50): nearer to 200 than to 20
    EXPECT_EQ(moved, chart->CrossHair(2));
    // The hair goes to the pointer itself. Had it only been shifted by the drag's 20 units left
    // after the grab, it would stand at 180. The other hair must keep its exact 20.
    EXPECT_NEAR(chart->GetCHPosX(2), 150, 1);
    EXPECT_EQ(chart->GetCHPosX(1), 20);
}

TEST_F(ChartMouse, PositionIsTrackedInsideTheArea) {
    bool lastInside = false;
    chart->OnMouseMoveInChart = [&](TObject*, bool in, TShiftState, double, double) { lastInside = in; };
    Hover(At(60, 30));
    EXPECT_TRUE(lastInside);
    EXPECT_NEAR(chart->GetMousePosX(), 60, 1);
    EXPECT_NEAR(chart->GetMousePosY(), 30, 1);
    // The event is also raised outside the area, with its flag false, but the stored position is
    // not overwritten there.
    Hover(QPoint(5, 5));
    EXPECT_FALSE(lastInside);
    EXPECT_NEAR(chart->GetMousePosX(), 60, 1) << "the last position inside is kept";
}

TEST_F(ChartMouse, DraggingALabelAttachedToTheData) {
    const int n = chart->AddTextLabel(100, 100, clRed, "drag me", 0);
    chart->AddTextLabel(20, 20, clRed, "stay", 0);
    TTextLabel* moved = nullptr;
    chart->OnTextLabelMove = [&](TObject*, TTextLabel* l) { moved = l; };
    chart->SetMouseAction(maDragLabel);
    QTest::mousePress(W(), Qt::LeftButton, {}, At(98, 98));
    QTest::mouseMove(W(), At(98, 98));
    QTest::mouseMove(W(), At(150, 60));
    QTest::mouseRelease(W(), Qt::LeftButton, {}, At(150, 60));
    EXPECT_EQ(moved, chart->GetFTextLabel(n));
    // The label is grabbed 2 pixels from its point, and that offset is dropped: its position
    // becomes the pointer's (150, 60), not (152, 62).
    EXPECT_NEAR(chart->GetFTextLabel(n)->PosX(), 150, 1);
    EXPECT_NEAR(chart->GetFTextLabel(n)->PosY(), 60, 1);
    EXPECT_EQ(chart->GetFTextLabel(n + 1)->PosX(), 20);
    EXPECT_THROW(chart->GetFTextLabel(31), EZelXYChartError);
}

TEST_F(ChartMouse, MouseBoxReturnsTheDraggedBoxOrFalse) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // MouseBox does not return until the box is finished, so the drag is queued beforehand and
    // runs while the call waits. It goes from right to left on purpose: the corners come back in
    // ascending order, whatever the direction of the drag.
    QTimer::singleShot(0, [this] { Drag(At(120, 20), At(40, 100)); });
    ASSERT_TRUE(chart->MouseBox(x1, y1, x2, y2));
    EXPECT_NEAR(x1, 40, 1);
    EXPECT_NEAR(x2, 120, 1);
    EXPECT_NEAR(y1, 20, 1);
    EXPECT_NEAR(y2, 100, 1);
    QTimer::singleShot(0, [this] { QTest::mouseClick(W(), Qt::RightButton, {}, At(50, 50)); });
    EXPECT_FALSE(chart->MouseBox(x1, y1, x2, y2)) << "a right click cancels";
    QTimer::singleShot(0, [this] { chart->MouseBoxAbort(); });
    EXPECT_FALSE(chart->MouseBox(x1, y1, x2, y2));
}

TEST_F(ChartMouse, AChartFreedWhileMouseBoxWaitsEndsTheWait) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The chart is destroyed from within its own waiting call, which must then return false
    // without using the object any more. The pointer is cleared afterwards, so the fixture is not
    // left with a dangling one.
    QTimer::singleShot(0, [this] { delete chart; });
    EXPECT_FALSE(chart->MouseBox(x1, y1, x2, y2));
    chart = nullptr;
}

TEST_F(ChartMouse, EachModeShowsItsPointerInsideTheArea) {
    struct Case {
        TMouseActMode mode;
        TCursor expect;
        QPoint hotSpot;  // of the chart's own pointers
    };
    const Case cases[] = {
        {maNone, crCross, {}},
        {maPan, crChartHand, {11, 13}},
        {maPanHoriz, crChartHand, {11, 13}},
        {maPanVert, crChartHand, {11, 13}},
        {maZoomWind, crChartZoomWind, {8, 8}},
        {maZoomWindPos, crChartZoomWindPos, {8, 8}},
        {maZoomDrag, crChartZoomDrag, {8, 8}},
        {maDragCrossH, crDefault, {}},
        {maDragLabel, crDefault, {}},
    };
    // With a fixed pointer the chart would show the default in every mode, so it has to be
    // released before the table is run.
    chart->MouseCursorFixed = false;
    for (const Case& c : cases) {
        chart->SetMouseAction(c.mode);
        Hover(At(60, 30));
        EXPECT_EQ(chart->Cursor(), c.expect) << "mode " << int(c.mode);
        // The chart's own pointers have positive numbers, the standard ones do not. Only the own
        // ones are bitmaps whose hot spot and picture can be compared; the pictures are converted
        // to QImage because QPixmap has no equality operator.
        if (c.expect > 0) {
            const QCursor shown = W()->cursor();
            EXPECT_EQ(shown.shape(), Qt::BitmapCursor) << "mode " << int(c.mode);
            EXPECT_EQ(shown.hotSpot(), c.hotSpot) << "mode " << int(c.mode);
            EXPECT_EQ(shown.pixmap().toImage(), fw::detail::QtCursorOf(c.expect).pixmap().toImage())
                << "mode " << int(c.mode);
        }
        Hover(QPoint(5, 5));
        EXPECT_EQ(chart->Cursor(), crDefault) << "outside the area, mode " << int(c.mode);
    }
    // The four pictures differ from each other.
    const TCursor own[] = {crChartHand, crChartZoomWind, crChartZoomDrag, crChartZoomWindPos};
    // Comparing only where a < b takes each pair once and never a pointer with itself, which makes
    // six comparisons for the four.
    for (TCursor a : own)
        for (TCursor b : own)
            if (a < b) {
                EXPECT_NE(fw::detail::QtCursorOf(a).pixmap().toImage(), fw::detail::QtCursorOf(b).pixmap().toImage())
                    << a << " and " << b;
            }
}

TEST_F(ChartMouse, OtherModesKeepThePointerAndAFixedPointerStaysTheDefault) {
    chart->MouseCursorFixed = false;
    chart->SetMouseAction(maPan);
    Hover(At(60, 30));
    chart->SetMouseAction(maRubberBand);
    Hover(At(70, 40));
    EXPECT_EQ(chart->Cursor(), crChartHand) << "a mode without a pointer of its own leaves it";
    chart->MouseCursorFixed = true;
    chart->SetMouseAction(maZoomWind);
    Hover(At(80, 40));
    EXPECT_EQ(chart->Cursor(), crDefault);
}

TEST_F(ChartMouse, ArrowKeysAndTabGoToTheChartAndKeepItsFocus) {
    // The button gives Tab somewhere to go. Without a second control the focus would stay on the
    // chart even if the chart did not keep the key.
    auto* next = new TButton(form.get());
    next->SetParent(form.get());
    next->SetBounds(320, 10, 60, 24);
    chart->SetTabStop(true);
    chart->SetFocus();
    ASSERT_TRUE(chart->Focused());
    std::vector<WORD> heard;
    chart->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { heard.push_back(key); };
    const std::pair<Qt::Key, WORD> keys[] = {
        {Qt::Key_Left, VK_LEFT}, {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Down, VK_DOWN}, {Qt::Key_Tab, VK_TAB},
    };
    for (const auto& [qtKey, vk] : keys) {
        // Clearing the list for each key makes the comparison strict: the key must arrive exactly
        // once, neither lost to focus handling nor reported twice.
        heard.clear();
        QTest::keyClick(W(), qtKey);
        EXPECT_EQ(heard, std::vector<WORD>{vk}) << "key " << vk;
        EXPECT_TRUE(chart->Focused()) << "key " << vk << " moved the focus away";
    }
    // The chart states which keys it wants in its answer to this message: arrows and Tab, and
    // nothing else.
    const LRESULT code = chart->Perform(WM_GETDLGCODE);
    EXPECT_EQ(code, DLGC_WANTARROWS | DLGC_WANTTAB);
    EXPECT_EQ(code & DLGC_WANTALLKEYS, 0) << "Return and Escape stay the window's";
}

}  // namespace
