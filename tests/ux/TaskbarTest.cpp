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

#include "platform/framework/DesktopWindows.h"
#include "platform/framework/Forms.h"
#include "platform/framework/X11Display.h"
#include "ux/AppUtils.h"

// After the framework's headers: Xlib's macros (KeyPress, None, ...) would clash.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The names in the window's _NET_WM_STATE, as the X server holds them.
std::set<std::string> StateOf(const TCustomForm& form) {
    Display* display = fw::detail::X11Display();
    const fw::DesktopWindow window = fw::DesktopWindowOf(&form);
    std::set<std::string> names;
    if (!display || !window) return names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XSync(display, False);
    if (XGetWindowProperty(display, window.id, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, static_cast<Atom>(atoms[i]));
            if (name == nullptr) continue;
            names.insert(name);
            XFree(name);
        }
    }
    if (data) XFree(data);
    return names;
}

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
