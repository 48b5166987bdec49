// A form's placement read and given back, shown and hidden, normal and maximised.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/WindowPlacement.h"

namespace {

TEST(WindowPlacement, ShownWindowsTakeNewBoundsWhole) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    form.Show();
    form.SetBounds(150, 160, 420, 310);
    Application->ProcessMessages();
    EXPECT_EQ(form.Left(), 150);
    EXPECT_EQ(form.Top(), 160);
    EXPECT_EQ(form.Width(), 420);
    EXPECT_EQ(form.Height(), 310);
}

TEST(WindowPlacement, AMaximisedWindowKeepsWhereItGoesBackTo) {
    TForm form(nullptr);
    form.SetBounds(120, 90, 400, 300);
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(GetWindowPlacement(&form, &wp));
    EXPECT_EQ(wp.showCmd, SW_SHOWNORMAL);  // hidden: the state it will show in
    form.Show();
    form.SetWindowState(wsMaximized);
    Application->ProcessMessages();
    ASSERT_TRUE(GetWindowPlacement(&form, &wp));
    EXPECT_EQ(wp.showCmd, SW_SHOWMAXIMIZED);
    EXPECT_EQ(wp.rcNormalPosition.Left, 120);
    EXPECT_EQ(wp.rcNormalPosition.Top, 90);
    EXPECT_EQ(wp.rcNormalPosition.Right, 520);
    EXPECT_EQ(wp.rcNormalPosition.Bottom, 390);

    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = Rect(30, 40, 330, 240);
    ASSERT_TRUE(SetWindowPlacement(&form, &wp));
    // A window manager answers the maximising and then the return to normal: what it
    // reports of the first may come after the second was asked for.
    QTest::qWaitFor([&] { return form.Left() == 30 && form.Width() == 300; }, 5000);
    EXPECT_EQ(form.WindowState(), wsNormal);
    EXPECT_EQ(form.Left(), 30);
    EXPECT_EQ(form.Width(), 300);
    EXPECT_EQ(form.Height(), 200);
    EXPECT_FALSE(GetWindowPlacement(nullptr, &wp));
}

}  // namespace
