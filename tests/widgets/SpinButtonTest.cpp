// The diagonal step button: which half a point lies in, the press/drag/release cycle,
// the repeat timing on a clock the test advances, and its faces.
#include <memory>
#include <stdexcept>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "ManualTimers.h"
#include "platform/framework/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "widgets/SpinButton.h"

#include "images/ColorOf.h"

namespace {

// The dividing line runs from the lower-left to the upper-right corner: a point belongs to the up
// half when y <= h - (h / w) * x. In a 20 x 20 button the point (11, 10) gives 20 - 11 = 9, and 10
// > 9 puts it in the lower half. Points on the line count as up.
TEST(SpinButtonHalfTest, SplitAlongTheButtonsOwnDiagonal) {
    struct Case {
        int w, h, x, y;
        TSpinButtonState half;
    };
    const Case cases[] = {
        {20, 20, 10, 10, sbTopDown},     // on the diagonal: the up half
        {20, 20, 0, 20, sbTopDown},      // its lower-left end
        {20, 20, 20, 0, sbTopDown},      // its upper-right end
        {20, 20, 11, 10, sbBottomDown},
        {20, 20, 2, 3, sbTopDown},
        {20, 20, 19, 19, sbBottomDown},
        {40, 20, 30, 6, sbBottomDown},   // 6 > 20 - (20/40) * 30 = 5
        {40, 20, 30, 5, sbTopDown},      // on the diagonal
        {40, 20, 10, 14, sbTopDown},     // 14 <= 20 - (20/40) * 10 = 15
        {18, 18, 9, 9, sbTopDown},
        {0, 20, 0, 5, sbTopDown},        // no width: no division by zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUxSpinButton::HalfAt(c.w, c.h, c.x, c.y), c.half)
            << c.w << "x" << c.h << " at (" << c.x << ", " << c.y << ")";
}

// A 40 x 20 button at (10, 10) on a form, pressed and dragged with the mouse, its
// repeats driven by the test's clock.
class SpinButtonOnForm : public ::testing::Test {
protected:
    void SetUp() override {
        // The form is passed as owner to the button; the fixture keeps a plain pointer and does
        // not delete it.
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(100, 100, 200, 120);
        form->SetColor(clWhite);
        button = new TUxSpinButton(form.get());
        button->SetParent(form.get());
        button->SetBounds(kLeft, kTop, 40, 20);
        // Both handlers only count, so a test can replace either one before its press to throw, to
        // free the button or to do nothing.
        button->OnTopClick = [this](TObject* sender) {
            EXPECT_EQ(sender, button);
            ++ups;
        };
        button->OnBottomClick = [this](TObject*) { ++downs; };
        form->Show();
    }
    // The held mouse button is state of the whole application. Tests that end on a press, or stop
    // before their release, would otherwise hand it on to the next test.
    void TearDown() override {
        if (QApplication::mouseButtons() & Qt::LeftButton) Release(0, 0);
    }

    // Mouse events go to the form's widget, with the button's offset added. A release can
    // therefore still be sent after a test has freed the button.
    QWidget* Surface() const { return form->Widget(); }
    void Press(int x, int y) { QTest::mousePress(Surface(), Qt::LeftButton, {}, QPoint(kLeft + x, kTop + y)); }
    void MoveTo(int x, int y) { QTest::mouseMove(Surface(), QPoint(kLeft + x, kTop + y)); }
    void Release(int x, int y) { QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(kLeft + x, kTop + y)); }
    QRgb Pixel(int x, int y) const { return form->Canvas()->Image()->pixel(kLeft + x, kTop + y); }

    static constexpr int kLeft = 10;
    static constexpr int kTop = 10;
    // Declared before the form and so destroyed after it: timers still held by the form's controls
    // go before the clock that drives them.
    ManualClock clock;
    std::unique_ptr<TForm> form;
    // Set to null by the tests that free the button inside a handler.
    TUxSpinButton* button = nullptr;
    int ups = 0;
    int downs = 0;
};

TEST_F(SpinButtonOnForm, APressClicksAtOnceThenAfter400AndEvery100Milliseconds) {
    Press(5, 5);
    EXPECT_EQ(ups, 1) << "the click comes with the press";
    EXPECT_EQ(button->Down(), sbTopDown);
    clock.Advance(399);
    EXPECT_EQ(ups, 1);
    clock.Advance(1);  // 400 ms
    EXPECT_EQ(ups, 2);
    clock.Advance(99);
    EXPECT_EQ(ups, 2);
    clock.Advance(1);  // 500 ms
    EXPECT_EQ(ups, 3);
    // One advance across three due times must deliver all three: clicks at 0, 400, 500, 600, 700
    // and 800 ms make six.
    clock.Advance(300);  // 800 ms
    EXPECT_EQ(ups, 6);
    EXPECT_EQ(downs, 0);
    Release(5, 5);
    EXPECT_EQ(button->Down(), sbNotDown);
    clock.Advance(1000);
    EXPECT_EQ(ups, 6) << "nothing after the release";
}

TEST_F(SpinButtonOnForm, DraggingOutOfTheHalfStopsTheRepeatsAndBackRestartsThem) {
    Press(30, 15);  // lower half
    EXPECT_EQ(downs, 1);
    // Covers the repeat at 400 ms and stops halfway to the next one at 500 ms.
    clock.Advance(450);
    EXPECT_EQ(downs, 2);
    MoveTo(5, 5);  // into the up half: shown released, no repeats
    EXPECT_EQ(button->Down(), sbNotDown);
    clock.Advance(500);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 0) << "entering the other half clicks nothing";
    // The return itself clicks nothing, and the first delay of 400 ms does not start over.
    MoveTo(30, 15);  // back: pressed again, repeats within 100 ms
    EXPECT_EQ(button->Down(), sbBottomDown);
    EXPECT_EQ(downs, 2);
    clock.Advance(100);
    EXPECT_EQ(downs, 3);
    MoveTo(60, 15);  // out of the button
    EXPECT_EQ(button->Down(), sbNotDown);
    clock.Advance(300);
    EXPECT_EQ(downs, 3);
    Release(60, 15);  // released outside: nothing more
    // With the press over, moving across the half where it began must not take it up again.
    MoveTo(30, 15);
    clock.Advance(1000);
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(button->Down(), sbNotDown);
}

TEST_F(SpinButtonOnForm, TheDiagonalOfAWideButtonDecidesForPressAndDrag) {
    // At x = 30 the line lies at 20 - (20/40) * 30 = 5, so one pixel separates the halves here.
    Press(30, 6);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
    MoveTo(30, 5);  // on the diagonal: the up half, which is not where the press began
    EXPECT_EQ(button->Down(), sbNotDown);
    Release(30, 5);
    // The same point that only released the button during the drag now starts a press of its own,
    // and so clicks up.
    Press(30, 5);
    EXPECT_EQ(ups, 1);
}

TEST_F(SpinButtonOnForm, ASecondPressWaitsTheFullFirstDelay) {
    Press(5, 5);
    // If the first press's 300 ms carried over, the next repeat would come 100 ms after the second
    // press instead of 400.
    clock.Advance(300);
    Release(5, 5);
    Press(5, 5);
    EXPECT_EQ(ups, 2);
    clock.Advance(399);
    EXPECT_EQ(ups, 2);
    clock.Advance(1);
    EXPECT_EQ(ups, 3);
}

TEST_F(SpinButtonOnForm, AFailingRepeatStopsTheTimerAndPassesTheErrorOn) {
    button->OnTopClick = [this](TObject*) {
        // Call 1 is the press and passes; call 2 is the first repeat, which throws out of the
        // timer and through Advance.
        if (++ups == 2) throw std::runtime_error("step failed");
    };
    Press(5, 5);
    EXPECT_THROW(clock.Advance(400), std::runtime_error);
    clock.Advance(1000);
    EXPECT_EQ(ups, 2) << "the timer stopped";
}

TEST_F(SpinButtonOnForm, NoRepeatOnceTheMouseIsNoLongerHeld) {
    // A click handler that opened a window would take the release away from the button.
    Press(5, 5);
    // The release goes to the native window, at a point outside the button, instead of through
    // Release(). The repeat has to notice by itself that the mouse is up, and then show the button
    // released.
    QTest::mouseRelease(form->Widget()->window()->windowHandle(), Qt::LeftButton, {}, QPoint(150, 100));
    clock.Advance(1000);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(button->Down(), sbNotDown);
}

TEST_F(SpinButtonOnForm, FacesShowThePressedHalf) {
    const QRgb highlight = Rgb(clBtnHighlight);
    const QRgb shadow = Rgb(clBtnShadow);
    // The two probes lie in different halves of the 40 x 20 button: (1, 1) in the up half, (38,
    // 10) in the lower one, since 10 > 20 - 19 = 1. Each press must therefore change one of them
    // and leave the other.
    EXPECT_EQ(Pixel(1, 1), highlight) << "raised: light upper-left edge";
    EXPECT_EQ(Pixel(38, 10), shadow) << "raised: dark right edge";
    Press(5, 5);
    EXPECT_EQ(Pixel(1, 1), shadow) << "up half pressed in";
    EXPECT_EQ(Pixel(38, 10), shadow);
    Release(5, 5);
    Press(30, 15);
    EXPECT_EQ(Pixel(1, 1), highlight);
    EXPECT_EQ(Pixel(38, 10), highlight) << "down half pressed in";
    Release(30, 15);
    EXPECT_EQ(Pixel(38, 10), shadow);
}

TEST_F(SpinButtonOnForm, ClickingWithoutHandlersDoesNothing) {
    button->OnTopClick = nullptr;
    Press(5, 5);
    clock.Advance(1000);
    Release(5, 5);
    EXPECT_EQ(ups, 0);
    button->SetEnabled(false);
    // The handler is put back so that a click from the disabled button would be counted.
    button->OnTopClick = [this](TObject*) { ++ups; };
    Press(5, 5);
    EXPECT_EQ(ups, 0) << "a disabled button does not click";
}

// A step that closes its window frees the button inside its own click; the press and
// the repeat must not touch the button afterwards (ASan reports it otherwise).
TEST_F(SpinButtonOnForm, AClickHandlerMayFreeTheButtonAtThePress) {
    button->OnTopClick = [this](TObject*) {
        ++ups;
        // The member is cleared before the delete, which comes last: the button's OnTopClick holds
        // this lambda, so its captures must not be read once the button is gone.
        TUxSpinButton* gone = button;
        button = nullptr;
        delete gone;
    };
    Press(5, 5);
    EXPECT_EQ(button, nullptr);
    clock.Advance(1000);
    Release(5, 5);
    EXPECT_EQ(ups, 1);
}

TEST_F(SpinButtonOnForm, AClickHandlerMayFreeTheButtonFromARepeat) {
    button->OnBottomClick = [this](TObject*) {
        // The press makes the first call and returns; the second comes from the repeat at 400 ms,
        // so the delete happens inside the timer's own tick.
        if (++downs < 2) return;
        TUxSpinButton* gone = button;
        button = nullptr;
        delete gone;
    };
    Press(30, 15);
    clock.Advance(400);
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(clock.TimerCount(), 0) << "the repeat timer went with the button";
    clock.Advance(1000);
    Release(30, 15);
    EXPECT_EQ(downs, 2);
}

TEST(SpinButtonGlyphTest, NullRestoresTheBuiltInArrow) {
    TUxSpinButton button(nullptr);
    // Kept as bytes, so that the arrow after the reset can be compared by content and not just by
    // its width of 6.
    const std::vector<std::uint8_t> original = button.UpGlyph()->SaveToBytes();
    TBitmap custom;
    custom.SetSize(3, 3);
    custom.Canvas()->SetPixels(1, 1, clRed);
    button.SetUpGlyph(&custom);
    EXPECT_EQ(button.UpGlyph()->Width(), 3);
    EXPECT_NE(button.UpGlyph(), &custom) << "the glyph is copied";
    button.SetUpGlyph(nullptr);
    EXPECT_EQ(button.UpGlyph()->Width(), 6);
    EXPECT_EQ(button.UpGlyph()->SaveToBytes(), original);
    EXPECT_NE(button.DownGlyph()->SaveToBytes(), original) << "the other arrow points the other way";
}

TEST_F(SpinButtonOnForm, APressFocusesTheFocusControlWhichMayGoAway) {
    auto* target = new TWinControl(form.get());
    target->SetParent(form.get());
    target->SetTabStop(true);
    target->SetBounds(100, 10, 50, 20);
    button->SetFocusControl(target);
    // Clears the focus first, so that finding it on the target afterwards proves the press put it
    // there.
    form->SetActiveControl(nullptr);
    Press(5, 5);
    Release(5, 5);
    EXPECT_TRUE(target->Focused());
    delete target;
    EXPECT_EQ(button->FocusControl(), nullptr) << "dropped when it is destroyed";
    // The second press runs with the focus control gone and must still click.
    Press(5, 5);
    EXPECT_EQ(ups, 2);
}

}  // namespace
