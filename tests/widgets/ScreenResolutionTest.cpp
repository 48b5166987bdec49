// The calculator and the date picker on screens of 96 and of 144 pixels per inch (the
// desktop's Xft.dpi on the X server): at 96 they keep their designed sizes; at 144 the
// dialogs and the drop-downs grow by half, keys and all, take the message font of the
// screen and the dialogs stand in the middle of the screen.
#include <memory>
#include <string>

#include <QGuiApplication>

#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/Screen.h"
#include "support/ServerResources.h"
#include "widgets/Calculator.h"
#include "widgets/PickDate.h"

namespace {

// Runs the same size, font and position checks once for each screen resolution. Each run first
// puts its Xft.dpi on the X server and confirms that the screen reports it, and only then builds
// the windows, which take their scale from it. Expected lengths are the designed ones passed
// through one scaling helper, while the expected font height travels with the resolution. The
// setting is withdrawn after each test.
struct Resolution {
    int pixelsPerInch;
    int fontHeight;  // of the 8-point message font
};
void PrintTo(const Resolution& r, std::ostream* os) { *os << r.pixelsPerInch << " pixels per inch"; }

class PixelsPerInch : public ::testing::TestWithParam<Resolution> {
protected:
    void SetUp() override {
        // Skipping here keeps the test body from running, but the tear-down still runs, where
        // resetting the empty pointer does nothing.
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
        desktop = std::make_unique<testsupport::ServerResources>("Xft.dpi:\t" +
                                                                 std::to_string(GetParam().pixelsPerInch) + "\n");
        ASSERT_EQ(Screen->PixelsPerInch(), GetParam().pixelsPerInch);
    }
    void TearDown() override { desktop.reset(); }
    // A designed length at the screen's resolution.
    static int Scaled(int designed) {
        // Integer division drops the half that an odd length leaves, and designed % 2 puts it back
        // as a whole pixel: 47 gives 70 + 1 = 71, and 242 gives 363. The factor is fixed at one
        // and a half, so a further resolution in the list would need its own rule.
        return GetParam().pixelsPerInch == 96 ? designed : designed * 3 / 2 + designed % 2;  // halves up
    }
    static void ExpectCentred(const TControl* window) {
        // Each half is rounded by itself, which can differ by a pixel from halving the difference:
        // 1920 and 363 give 960 - 181 = 779, not 778.
        EXPECT_EQ(window->Left(), Screen->Width() / 2 - window->Width() / 2);
        EXPECT_EQ(window->Top(), Screen->Height() / 2 - window->Height() / 2);
    }

    std::unique_ptr<testsupport::ServerResources> desktop;
};

TEST_P(PixelsPerInch, OnTheXServerTheCalculatorDialogScales) {
    std::unique_ptr<TUxCalculatorForm> form(CreateCalculatorForm(nullptr, 0));
    EXPECT_EQ(form->ClientWidth(), Scaled(242));
    EXPECT_EQ(form->ClientHeight(), Scaled(159));
    const TCalcButton* seven = form->CalcPanel()->FindButton('7');
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->BoundsRect(), Rect(Scaled(47), Scaled(32), Scaled(83), Scaled(54)));
    EXPECT_EQ(form->Font()->Height(), GetParam().fontHeight);
    EXPECT_TRUE(form->Font()->Style().Contains(fsBold));
    EXPECT_EQ(form->CalcPanel()->Font()->Height(), GetParam().fontHeight);
    EXPECT_EQ(seven->Font()->Height(), GetParam().fontHeight);
    EXPECT_EQ(form->CalcPanel()->MemoryLabel()->Font()->Height(), GetParam().fontHeight);
    EXPECT_FALSE(form->CalcPanel()->MemoryLabel()->Font()->Style().Contains(fsBold));
    if (GetParam().pixelsPerInch != 96) ExpectCentred(form.get());
}

TEST_P(PixelsPerInch, OnTheXServerTheDropDownsScaleWithAnOwner) {
    TForm owner(nullptr);
    std::unique_ptr<TPopupCalculator> calculator(CreatePopupCalculator(&owner));
    EXPECT_EQ(calculator->Width(), Scaled(104));
    EXPECT_EQ(calculator->Height(), Scaled(127));
    EXPECT_EQ(calculator->Font()->Height(), GetParam().fontHeight);
    EXPECT_EQ(calculator->Calculator()->Font()->Height(), GetParam().fontHeight);
    std::unique_ptr<TPopupCalendar> calendar(CreatePopupCalendar(&owner));
    EXPECT_EQ(calendar->Width(), Scaled(187));
    EXPECT_EQ(calendar->Height(), Scaled(124));
    EXPECT_EQ(calendar->Calendar()->Font()->Height(), GetParam().fontHeight);
    EXPECT_EQ(calendar->StepButton(csNextYear)->Width(), Scaled(14));

    std::unique_ptr<TPopupCalendar> unowned(CreatePopupCalendar(nullptr));
    EXPECT_EQ(unowned->Width(), 187) << "without an owner nothing is scaled";
}

TEST_P(PixelsPerInch, OnTheXServerTheDateDialogScalesAndStandsInTheMiddle) {
    TDateTime date = EncodeDate(2027, 5, 17);
    bool shown = false;
    // The answer has to be queued before SelectDate, which returns after the dialog is closed. The
    // checks run while the dialog is open, and the flag proves that they ran at all.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrCancel, [&](TCustomForm* f) {
        shown = true;
        auto* dialog = dynamic_cast<TSelectDateDlg*>(f);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ClientWidth(), Scaled(222));
        EXPECT_EQ(dialog->ClientHeight(), Scaled(154));
        EXPECT_EQ(dialog->StepButton(csNextYear)->BoundsRect(), Rect(Scaled(203), Scaled(3), Scaled(219), Scaled(19)));
        EXPECT_EQ(dialog->Calendar()->Font()->Height(), GetParam().fontHeight);
        if (GetParam().pixelsPerInch != 96) ExpectCentred(dialog);
    }));
    EXPECT_FALSE(SelectDate(date, "", Mon, TDaysOfWeek{Sun}, clRed, nullptr));
    EXPECT_TRUE(shown);
}

// The heights are 8 points in pixels, negative as font heights are for the character size: 8 * 96
// / 72 is 10.67, rounded to 11, and 8 * 144 / 72 is 16.
INSTANTIATE_TEST_SUITE_P(Screens, PixelsPerInch, ::testing::Values(Resolution{96, -11}, Resolution{144, -16}),
                         [](const auto& info) { return std::to_string(info.param.pixelsPerInch); });

}  // namespace
