// The power button: presses that toggle (or not) with the mouse and Space, the
// accelerator, and the face in its raised, pressed, active, focused and disabled
// states - driven through the window system as a user would.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "GvTestSupport.h"
#include "gauges/GvPowerButton.h"

using gvtest::Px;

namespace {

class Button : public gvtest::ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        button = Place<TGvPowerButton>(20, 30);
        button->SetCaption("&Start");
        button->OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, button);
            clicks.push_back(button->Active());
        };
        form->Update();
    }

    QWidget* W() const { return button->Widget(); }
    TColor LedCentre() const {
        const TRect r = button->LedRect();
        return Px(button->DrawingBitmap(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    TGvPowerButton* button = nullptr;
    std::vector<bool> clicks;  // Active as each OnClick saw it
};

// --- Mouse ---

struct MouseCase {
    const char* name;
    std::vector<QPoint> path;  // pressed at the first point, released at the last
    bool toggles;
};
void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class ButtonMouse : public Button, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(ButtonMouse, ACompletedPressTogglesAndClicksOnce) {
    const std::vector<QPoint>& path = GetParam().path;
    QTest::mousePress(W(), Qt::LeftButton, {}, path.front());
    EXPECT_TRUE(button->Down());
    for (std::size_t i = 1; i < path.size(); ++i) QTest::mouseMove(W(), path[i]);
    QTest::mouseRelease(W(), Qt::LeftButton, {}, path.back());
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(button->Active(), GetParam().toggles);
    EXPECT_EQ(clicks, GetParam().toggles ? std::vector<bool>{true} : std::vector<bool>{});
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ButtonMouse,
    ::testing::Values(MouseCase{"Inside", {QPoint(10, 10)}, true},
                      MouseCase{"ReleasedOutside", {QPoint(10, 10), QPoint(60, 12), QPoint(-40, 12)}, false},
                      MouseCase{"LeftAndCameBack", {QPoint(10, 10), QPoint(10, 60), QPoint(40, 12)}, true},
                      MouseCase{"MovedInside", {QPoint(10, 10), QPoint(100, 20)}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Button, DraggingOutRaisesTheFaceAndBackInLowersIt) {
    QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Px(button->DrawingBitmap(), 1, 1), ColorToRGB(clBtnShadow));  // sunken
    QTest::mouseMove(W(), QPoint(10, 80));
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(Px(button->DrawingBitmap(), 1, 1), ColorToRGB(clBtnHighlight));  // raised
    QTest::mouseMove(W(), QPoint(12, 12));
    EXPECT_TRUE(button->Down());
    QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_TRUE(button->Active());
}

TEST_F(Button, OtherButtonsDoNotPress) {
    QTest::mouseClick(W(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_FALSE(button->Active());
    EXPECT_TRUE(clicks.empty());
}

// --- Keyboard ---

TEST_F(Button, SpacePressAndReleaseTogglesOnce) {
    QTest::keyPress(W(), Qt::Key_Space);
    EXPECT_TRUE(button->Down());
    QTest::keyRelease(W(), Qt::Key_Space);
    EXPECT_TRUE(button->Active());
    EXPECT_EQ(clicks, std::vector<bool>{true});
    // A release whose press went elsewhere is no press of this button.
    QTest::keyRelease(W(), Qt::Key_Space);
    EXPECT_TRUE(button->Active());
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Button, TheAcceleratorClicksWithoutToggling) {
    EXPECT_FALSE(button->CMDialogChar('x'));
    EXPECT_TRUE(button->CMDialogChar('s'));
    EXPECT_FALSE(button->Active());
    EXPECT_EQ(clicks, std::vector<bool>{false});
    form->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    QTest::keyClick(form->Widget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.size(), 2u);
    button->SetEnabled(false);
    EXPECT_FALSE(button->CMDialogChar('s'));
    EXPECT_EQ(clicks.size(), 2u);
}

// --- Face ---

TEST_F(Button, LedShowsThePaletteByStateAndTheFaceColourWhenDisabled) {
    EXPECT_EQ(LedCentre(), clGreen);
    button->SetActive(true);  // no click
    EXPECT_EQ(LedCentre(), clLime);
    EXPECT_TRUE(clicks.empty());
    TGvPalette red;
    red.SetHigh(clRed);
    button->SetPalette(&red);
    EXPECT_EQ(LedCentre(), clRed);
    button->SetEnabled(false);
    EXPECT_EQ(LedCentre(), ColorToRGB(clBtnFace));
    // The disabled caption is embossed in the highlight colour.
    bool embossed = false;
    const TRect t = button->TextBounds();
    for (int y = t.Top; y <= t.Bottom; ++y)
        for (int x = t.Left; x <= t.Right + 1; ++x) embossed |= Px(button->DrawingBitmap(), x, y) == ColorToRGB(clBtnHighlight);
    EXPECT_TRUE(embossed);
    // The button's window shows the face.
    const TRect r = button->LedRect();
    EXPECT_EQ(button->Canvas()->Pixels(r.Left + 6, r.Top + 6), ColorToRGB(clBtnFace));
}

TEST_F(Button, DefaultLayoutCentresLedAndCaptionInsideTheFrame) {
    // Client 125 x 25 less 3 on each side (bevel 2 + outline 1): 119 x 19.
    const TRect led = button->LedRect();
    const TRect text = button->TextBounds();
    EXPECT_EQ(led.Width(), 12);
    EXPECT_EQ(led.Top, 3 + (19 - 12 + 1) / 2);
    EXPECT_EQ(text.Left, led.Right + 5);
    EXPECT_LE(std::abs((led.Left - 3) - (122 - text.Right)), 1);
    // Rim: a sunken one-pixel frame, then black, then the LED colour.
    EXPECT_EQ(Px(button->DrawingBitmap(), led.Left, led.Top), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Px(button->DrawingBitmap(), led.Left + 1, led.Top + 1), clBlack);
    EXPECT_EQ(Px(button->DrawingBitmap(), led.Left + 2, led.Top + 2), clGreen);
}

TEST_F(Button, FocusDrawsTheOutlineInTheFocusColour) {
    EXPECT_EQ(Px(button->DrawingBitmap(), 0, 12), clBlack);
    form->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    button->SetTabStop(true);
    button->SetFocus();
    EXPECT_EQ(Px(button->DrawingBitmap(), 0, 12), clBlue);
    // A press with the focus: the sunken frame replaces the focus outline.
    QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Px(button->DrawingBitmap(), 0, 12), clBlack);
    QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Px(button->DrawingBitmap(), 0, 12), clBlue);
}

TEST_F(Button, WithoutOutlineAndBevelTheCaptionAreaIsTheWholeButton) {
    button->SetOutlineWidth(0);
    button->SetBevelWidth(0);
    EXPECT_EQ(Px(button->DrawingBitmap(), 0, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(Px(button->DrawingBitmap(), 124, 24), ColorToRGB(clBtnFace));
    button->SetCaption("&Start");  // unchanged: no new layout yet
    button->SetLedHeight(25);      // a relayout takes the new inset
    EXPECT_EQ(button->LedRect().Top, 0);
}

// LED sizes, margins and spacings at the ends of the int range: the layout is worked
// out without overflow and its rectangles are held to the int range - none turns
// inside out - and the face still paints.
TEST_F(Button, LayoutAtTheEndsOfTheIntRangeHoldsItsRectangles) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const struct {
        const char* what;
        TGvImageTextLayout layout;
        int ledWidth, ledHeight, margin, spacing;
    } cases[] = {
        {"widest LED left, no margin", ImageLeft, kMax, 12, 0, 5},
        {"widest LED left, margin worked out", ImageLeft, kMax, 12, -1, 5},
        {"widest LED right, margin and spacing worked out", ImageRight, kMax, kMax, -1, -1},
        {"tallest LED above, no margin", ImageTop, 12, kMax, 0, kMax},
        {"tallest LED below, spacing worked out", ImageBottom, kMax, kMax, 0, -1},
        {"largest margin and spacing", ImageLeft, 12, 12, kMax, kMax},
        {"smallest margin, LED right", ImageRight, 12, 12, kMin, kMin},
        {"smallest margin, LED below", ImageBottom, kMax, kMax, kMin, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        button->SetLayout(c.layout);
        button->SetMargin(c.margin);
        button->SetSpacing(c.spacing);
        button->SetLedWidth(c.ledWidth);
        button->SetLedHeight(c.ledHeight);
        const TRect led = button->LedRect();
        const TRect text = button->TextBounds();
        EXPECT_LE(led.Left, led.Right);
        EXPECT_LE(led.Top, led.Bottom);
        EXPECT_EQ(static_cast<std::int64_t>(led.Right) - led.Left,
                  std::min<std::int64_t>(c.ledWidth, static_cast<std::int64_t>(kMax) - led.Left));
        EXPECT_EQ(static_cast<std::int64_t>(led.Bottom) - led.Top,
                  std::min<std::int64_t>(c.ledHeight, static_cast<std::int64_t>(kMax) - led.Top));
        EXPECT_LE(text.Left, text.Right);
        EXPECT_LE(text.Top, text.Bottom);
        button->Repaint();
    }
}

}  // namespace
