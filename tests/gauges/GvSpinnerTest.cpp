// The spinner: its layout, the arrows in the palette's colours, clicks and the
// auto-repeat of a held button (timed against the event loop), a press beside the
// arrow, the keys of each orientation and the hand-off of the focus.
#include <chrono>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include "GvTestSupport.h"
#include "gauges/GvEdits.h"
#include "gauges/GvSpinner.h"

namespace {

// Runs the event loop for about ms milliseconds. Timers and repaints need it, since nothing else
// handles events while a test runs; the short sleep keeps the wait from using a whole core.
void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class SpinnerTest : public gvtest::ShownForm {
protected:
    void SetUp() override {
        // The form has to exist before Place can put the spinner on it.
        ShownForm::SetUp();
        spinner = Place<TGvSpinner>(20, 20);
        // Up clicks are recorded as +1 along with their time, down clicks as -1 without one, so
        // times has entries for the up button only.
        spinner->OnUpClick = [this](TObject* s) {
            EXPECT_EQ(s, spinner);
            clicks.push_back(+1);
            times.push_back(clock.elapsed());
        };
        spinner->OnDownClick = [this](TObject*) { clicks.push_back(-1); };
        clock.start();
    }
    // Gives the point in the spinner's coordinates, because the mouse events go to the spinner's
    // widget and not to a button.
    QPoint Centre(const TGvSpinButton* b) const {
        return QPoint(b->Left() + b->Width() / 2, b->Top() + b->Height() / 2);
    }

    TGvSpinner* spinner = nullptr;
    std::vector<int> clicks;
    std::vector<qint64> times;
    QElapsedTimer clock;
};

TEST_F(SpinnerTest, LayoutOfTheTwoButtons) {
    struct Case { TGvOrientation o; int w, h; TRect up, down; int width; };
    // A vertical spinner is at least 15 wide, so 10 becomes 15, and its buttons share one pixel
    // row: up ends at 20 and down starts at 19. With an odd height down takes the extra row; with
    // an odd width of 41 the last column stays free.
    const Case cases[] = {
        {voVertical, 10, 40, {0, 0, 15, 20}, {0, 19, 15, 40}, 15},
        {voVertical, 35, 41, {0, 0, 35, 20}, {0, 19, 35, 41}, 35},
        {voHorizontal, 40, 20, {0, 0, 20, 20}, {20, 0, 40, 20}, 40},
        {voHorizontal, 41, 20, {0, 0, 20, 20}, {20, 0, 40, 20}, 41},
    };
    for (const Case& c : cases) {
        spinner->SetOrientation(c.o);
        spinner->SetBounds(20, 20, c.w, c.h);
        EXPECT_EQ(spinner->Width(), c.width);
        EXPECT_EQ(spinner->UpButton()->BoundsRect(), c.up) << c.w << "x" << c.h;
        EXPECT_EQ(spinner->DownButton()->BoundsRect(), c.down) << c.w << "x" << c.h;
    }
    // The last case left the spinner horizontal, where up is the left arrow and down the right
    // one.
    EXPECT_EQ(spinner->UpButton()->BtnType(), stLeft);
    EXPECT_EQ(spinner->DownButton()->BtnType(), stRight);
}

TEST_F(SpinnerTest, ArrowsTakeThePaletteColours) {
    spinner->SetBounds(20, 20, 35, 40);
    TGvPalette colours;
    colours.SetLow(clRed);
    colours.SetHigh(clYellow);
    spinner->SetPalette(&colours);
    // The colours show in the composed face only after the button has been painted again.
    Pump(30);
    // on the button's composed face: the arrow's fill and edge, the face around it
    const TGvSpinButton* up = spinner->UpButton();
    const TRect r = up->ImageRect();
    const TBitmap* face = up->DrawingBitmap();
    // Two pixels below the middle lies inside the up arrow, which widens downwards; the next point
    // is on its edge at the lower left.
    EXPECT_EQ(gvtest::Px(face, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 + 2), clYellow);
    EXPECT_EQ(gvtest::Px(face, r.Left + 3, r.Bottom - 4), clRed);
    EXPECT_EQ(gvtest::Px(face, 1, 1), clNavy);  // the parent's colour
    spinner->SetEnabled(false);
    Pump(30);
    EXPECT_EQ(gvtest::Px(up->DrawingBitmap(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 + 2), clSilver);
}

TEST_F(SpinnerTest, HoldingAnArrowRepeatsAfter400AndEvery100Milliseconds) {
    spinner->SetBounds(20, 20, 35, 40);
    // The point must lie on the arrow itself, not just within the button, or the press would not
    // count.
    const QPoint at = Centre(spinner->UpButton()) + QPoint(0, 2);
    QTest::mousePress(spinner->Widget(), Qt::LeftButton, {}, at);
    clock.restart();
    EXPECT_TRUE(spinner->UpButton()->Pressed());
    // The wait ends halfway between the repeats due at 900 and 1000 ms, so a small delay does not
    // change the count.
    Pump(950);
    const std::size_t repeats = clicks.size();
    QTest::mouseRelease(spinner->Widget(), Qt::LeftButton, {}, at);
    // at about 400, 500, ..., 900 ms: six (the window timers may run 5 % early or late)
    EXPECT_GE(repeats, 5u);
    EXPECT_LE(repeats, 7u);
    ASSERT_GE(times.size(), 2u);
    // The clock restarts just after the press, so the first repeat may read a little under 400;
    // 360 leaves room for that and for the timer's tolerance.
    EXPECT_GE(times[0], 360);
    EXPECT_GE(times[1] - times[0], 80);
    EXPECT_LE(times[1] - times[0], 200);
    EXPECT_EQ(clicks.size(), repeats + 1) << "the release over the arrow clicks once more";
    // Two more repeats would fall into 250 ms if the timer were still running.
    Pump(250);
    EXPECT_EQ(clicks.size(), repeats + 1) << "the repeat stops at the release";
    EXPECT_EQ(clicks, std::vector<int>(clicks.size(), +1));
}

TEST_F(SpinnerTest, APressBesideTheArrowPressesNothing) {
    spinner->SetBounds(20, 20, 35, 40);
    // This corner is within the up button's bounds but outside its arrow.
    const QPoint corner(1, 1);
    QTest::mousePress(spinner->Widget(), Qt::LeftButton, {}, corner);
    EXPECT_FALSE(spinner->UpButton()->Pressed());
    // Long enough for the 400 ms delay and one repeat, so a press that was wrongly taken would
    // show.
    Pump(550);
    QTest::mouseRelease(spinner->Widget(), Qt::LeftButton, {}, corner);
    EXPECT_TRUE(clicks.empty());
    const QPoint down = Centre(spinner->DownButton());
    QTest::mouseClick(spinner->Widget(), Qt::LeftButton, {}, down);
    EXPECT_EQ(clicks, std::vector<int>{-1});
}

TEST_F(SpinnerTest, ArrowKeysOfTheOrientationClickWhenTheSpinnerHasTheFocus) {
    spinner->SetTabStop(true);
    spinner->SetFocus();
    ASSERT_TRUE(spinner->Focused());
    QTest::keyClick(spinner->Widget(), Qt::Key_Up);
    QTest::keyClick(spinner->Widget(), Qt::Key_Down);
    QTest::keyClick(spinner->Widget(), Qt::Key_Space);  // the down button has the focus frame now
    QTest::keyClick(spinner->Widget(), Qt::Key_Left);
    // Space clicks the button with the focus frame, and Left does nothing while the spinner is
    // vertical: four keys, three clicks.
    EXPECT_EQ(clicks, (std::vector<int>{+1, -1, -1}));
    EXPECT_TRUE(spinner->FocusedButton()->TimeBtnState.Contains(tbFocusRect));
    clicks.clear();
    spinner->SetOrientation(voHorizontal);
    spinner->SetBounds(20, 20, 40, 20);
    QTest::keyClick(spinner->Widget(), Qt::Key_Left);
    QTest::keyClick(spinner->Widget(), Qt::Key_Right);
    QTest::keyClick(spinner->Widget(), Qt::Key_Up);
    // Left and Right now take the parts of Up and Down, and Up is ignored.
    EXPECT_EQ(clicks, (std::vector<int>{+1, -1}));
}

TEST_F(SpinnerTest, APressHandsTheFocusToTheFocusControl) {
    spinner->SetBounds(20, 20, 35, 40);
    auto* edit = Place<TGvNumEdit>(100, 20);
    edit->SetBounds(100, 20, 80, 21);
    spinner->SetFocusControl(edit);
    QTest::mouseClick(spinner->Widget(), Qt::LeftButton, {}, Centre(spinner->DownButton()));
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(clicks, std::vector<int>{-1});
    // The spinner must drop its reference when the control goes, or its next press would give the
    // focus to a deleted object.
    delete edit;
    EXPECT_EQ(spinner->FocusControl(), nullptr);
    spinner->SetEnabled(false);
    EXPECT_FALSE(spinner->UpButton()->Enabled());
    QTest::mouseClick(spinner->Widget(), Qt::LeftButton, {}, Centre(spinner->UpButton()));
    // Disabling the spinner disables its buttons too, so the list still holds only the click from
    // before.
    EXPECT_EQ(clicks, std::vector<int>{-1});
}

}  // namespace
