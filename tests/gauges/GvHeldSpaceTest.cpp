// Space held down on a focused power or demo button, a real key on the X server (run
// with QT_QPA_PLATFORM=xcb, with xdotool) while the server repeats it: the button stays
// pressed and clicks once, when the key comes up; a power button toggles then.
#include <functional>
#include <string>

#include <QProcess>
#include <gtest/gtest.h>

#include "GvTestSupport.h"
#include "gauges/GvDemoButton.h"
#include "gauges/GvPowerButton.h"
#include "platform/framework/Screen.h"
#include "platform/framework/VirtualKeys.h"
#include "support/HeldKeys.h"
#include "support/UserKeys.h"

namespace {

struct HeldButton {
    const char* name;
    std::function<TWinControl*(TForm*)> make;
    std::function<std::string(TWinControl*)> state;  // what a click changes besides OnClick (none: null)
};

void PrintTo(const HeldButton& c, std::ostream* os) { *os << c.name; }

class HeldSpace : public gvtest::ShownForm, public ::testing::WithParamInterface<HeldButton> {
protected:
    void SetUp() override {
        if (!userkeys::CanRun()) GTEST_SKIP() << "needs the X server and xdotool";
        gvtest::ShownForm::SetUp();
    }
};

TEST_P(HeldSpace, OnTheXServerTheButtonClicksOnceWhenTheKeyComesUp) {
    ASSERT_TRUE(testsupport::TurnKeyRepeatOn());
    TWinControl* button = GetParam().make(form.get());
    button->SetParent(form.get());
    button->SetBounds(40, 40, 150, 40);
    button->SetTabStop(true);
    int clicks = 0, downs = 0, ups = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    button->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { downs += key == VK_SPACE; };
    button->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { ups += key == VK_SPACE; };
    button->SetFocus();
    ASSERT_TRUE(userkeys::WaitFor([&] { return Screen->ActiveControl() == button; }));
    const auto state = [&] { return GetParam().state ? GetParam().state(button) : std::string(); };
    const std::string before = state();

    QProcess user;
    user.start("xdotool", {"keydown", "space"});
    ASSERT_TRUE(userkeys::WaitFor([&] { return downs >= 4; })) << "the server does not repeat the held key";
    EXPECT_EQ(clicks, 0) << "clicked while the key is held";
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(state(), before) << "changed while the key is held";

    ASSERT_TRUE(userkeys::Press({"keyup", "space"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ups, 1);
    if (GetParam().state) {
        EXPECT_NE(state(), before) << "no change when the key came up";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, HeldSpace,
    ::testing::Values(
        HeldButton{"PowerButton", [](TForm* f) -> TWinControl* { return new TGvPowerButton(f); },
                   [](TWinControl* b) { return std::string(static_cast<TGvPowerButton*>(b)->Active() ? "on" : "off"); }},
        HeldButton{"DemoButton", [](TForm* f) -> TWinControl* { return new TGvDemoButton(f); },
                   nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
