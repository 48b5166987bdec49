// The program's place in the desktop's taskbar: the windows' state read back from the
// X server (run with QT_QPA_PLATFORM=xcb; with or without a window manager).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "WindowStateNames.h"
#include "platform/framework/DesktopWindows.h"
#include "platform/framework/Forms.h"
#include "utilities/AppUtils.h"

namespace {

std::set<std::string> StateOf(const TCustomForm& form) { return WindowStateNames(fw::DesktopWindowOf(&form).id); }

// A window manager answers a request a moment later: wait up to two seconds.
bool Eventually(const std::function<bool()>& condition) {
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

bool Skips(const TCustomForm& form) {
    const auto state = StateOf(form);
    return state.count("_NET_WM_STATE_SKIP_TASKBAR") && state.count("_NET_WM_STATE_SKIP_PAGER");
}
bool Listed(const TCustomForm& form) {
    const auto state = StateOf(form);
    return !state.count("_NET_WM_STATE_SKIP_TASKBAR") && !state.count("_NET_WM_STATE_SKIP_PAGER");
}

class AppTaskbar : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    }
    void TearDown() override { fw::SetShownInTaskbar(true); }
};

}  // namespace

TEST_F(AppTaskbar, OnTheXServerTheProgramsWindowsLeaveTheTaskbarAndComeBack) {
    TForm shown(nullptr);
    shown.SetFormStyle(fsStayOnTop);  // a state of the window's own, which must stay
    shown.SetBounds(50, 50, 200, 120);
    shown.Show();
    ASSERT_TRUE(fw::DesktopWindowOf(&shown));
    EXPECT_TRUE(Listed(shown));
    EXPECT_TRUE(fw::ShownInTaskbar());

    ux::AppTaskbarIcons(false);
    EXPECT_FALSE(fw::ShownInTaskbar());
    EXPECT_TRUE(Eventually([&] { return Skips(shown); }));
    EXPECT_TRUE(fw::DesktopWindowSkipsTaskbar(fw::DesktopWindowOf(&shown)));
    EXPECT_TRUE(StateOf(shown).count("_NET_WM_STATE_ABOVE"));

    // A window shown later leaves the taskbar too.
    TForm later(nullptr);
    later.SetBounds(300, 50, 200, 120);
    EXPECT_FALSE(fw::DesktopWindowOf(&later)) << "not shown yet";
    later.Show();
    EXPECT_TRUE(Eventually([&] { return Skips(later); }));

    // Hidden and shown again, it stays out.
    later.Hide();
    later.Show();
    EXPECT_TRUE(Eventually([&] { return Skips(later); }));

    ux::AppTaskbarIcons(true);
    EXPECT_TRUE(fw::ShownInTaskbar());
    EXPECT_TRUE(Eventually([&] { return Listed(shown) && Listed(later); }));
    EXPECT_FALSE(fw::DesktopWindowSkipsTaskbar(fw::DesktopWindowOf(&later)));
    EXPECT_TRUE(StateOf(shown).count("_NET_WM_STATE_ABOVE"));
}
