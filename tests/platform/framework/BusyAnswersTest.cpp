// Busy work on the window thread (a test loop between two samples) still answers the
// window manager: its ping comes back, timers and input wait, and a close it asks for
// meanwhile is held for the work to take, or carried out once the program is idle
// again. Needs the X server (run with QT_QPA_PLATFORM=xcb).
#include <poll.h>

#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/framework/BusyAnswers.h"
#include "platform/framework/Forms.h"
#include "platform/kernel/Clock.h"
#include "support/WindowManagerMessages.h"

// After the framework's headers: Xlib's macros (KeyPress, None, ...) would clash.
#include <X11/Xlib.h>

namespace {

class BusyWork : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(80, 80, 320, 200);
        form_->OnClose = [this](TObject*, TCloseAction&) { ++closes_; };
        form_->Show();
        // A second client of the X server stands for the window manager.
        manager_ = XOpenDisplay(nullptr);
        ASSERT_NE(manager_, nullptr);
        // The answer to a ping goes to the root window for the window manager, which
        // redirects its children; a client that follows the root's structure sees it too.
        XSelectInput(manager_, DefaultRootWindow(manager_), StructureNotifyMask | SubstructureNotifyMask);
        protocols_ = XInternAtom(manager_, "WM_PROTOCOLS", False);
        ping_ = XInternAtom(manager_, "_NET_WM_PING", False);
    }
    void TearDown() override {
        if (manager_) XCloseDisplay(manager_);
        fw::TakeHeldClose(form_.get());
        form_.reset();
    }

    // What a window manager sends: a protocol message to the form's window.
    void Ask(const char* protocol, long stamp) {
        ASSERT_TRUE(testsupport::SendWindowManagerProtocol(form_->Widget()->winId(), protocol, stamp));
    }
    // The window thread works without returning to the event loop, calling the
    // kernel's waits between its steps as a test loop does.
    static void BusyFor(int milliseconds) {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < milliseconds) {
            kernel::RunWaitHook();
            QThread::msleep(4);
        }
    }
    bool PingAnswered(long stamp) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 1000) {
            while (XPending(manager_) > 0) {
                XEvent event;
                XNextEvent(manager_, &event);
                if (event.type == ClientMessage && event.xclient.message_type == protocols_ &&
                    static_cast<Atom>(event.xclient.data.l[0]) == ping_ && event.xclient.data.l[1] == stamp)
                    return true;
            }
            pollfd connection{ConnectionNumber(manager_), POLLIN, 0};
            poll(&connection, 1, 20);
        }
        return false;
    }
    // The program's event loop, waiting for events between them.
    static void Idle(int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    std::unique_ptr<TForm> form_;
    int closes_ = 0;
    Display* manager_ = nullptr;
    Atom protocols_ = 0, ping_ = 0;
};

TEST_F(BusyWork, OnTheXServerThePingIsAnsweredAndTimersWait) {
    bool fired = false;
    QTimer::singleShot(50, [&fired] { fired = true; });
    Ask("_NET_WM_PING", 4242);
    BusyFor(1500);
    EXPECT_TRUE(PingAnswered(4242)) << "the window manager would take the program for hung";
    EXPECT_FALSE(fired) << "a timer ran in the middle of the work";
    Idle(100);
    EXPECT_TRUE(fired);
}

TEST_F(BusyWork, OnTheXServerACloseAskedMeanwhileIsHeldForTheWorkToTake) {
    Ask("WM_DELETE_WINDOW", 0);
    BusyFor(1500);
    EXPECT_EQ(closes_, 0) << "closed in the middle of the work";
    EXPECT_TRUE(form_->Visible());
    EXPECT_TRUE(fw::TakeHeldClose(form_.get()));
    EXPECT_FALSE(fw::TakeHeldClose(form_.get())) << "taken once";
    Idle(300);
    EXPECT_EQ(closes_, 0) << "a close the work took is its own";
    EXPECT_TRUE(form_->Visible());
}

TEST_F(BusyWork, OnTheXServerAHeldCloseNobodyTakesGoesOnOnceIdle) {
    Ask("WM_DELETE_WINDOW", 0);
    BusyFor(1500);
    EXPECT_EQ(closes_, 0);
    Idle(300);
    EXPECT_EQ(closes_, 1);
    EXPECT_FALSE(form_->Visible());
}

// The program's handlers run in its top level loop. Work that shows a window waits in
// the event loop for the window system to show it: that wait is still the work's, and a
// close held before it waits until the work is done.
TEST_F(BusyWork, OnTheXServerAHeldCloseWaitsWhileTheWorkShowsAWindow) {
    TForm shown(nullptr);
    shown.SetBounds(440, 80, 200, 120);
    int closesInTheWork = -1;
    QEventLoop program;
    QTimer::singleShot(0, &program, [&] {
        Ask("WM_DELETE_WINDOW", 0);
        BusyFor(1500);
        shown.Show();
        closesInTheWork = closes_;
    });
    // The program runs on until the close is carried out (the bound only ends a test
    // whose close never comes).
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, &program, [&] {
        if (closesInTheWork >= 0 && closes_ > 0) program.quit();
    });
    done.start(10);
    QTimer::singleShot(10'000, &program, &QEventLoop::quit);
    program.exec();
    EXPECT_TRUE(shown.Visible());
    EXPECT_EQ(closesInTheWork, 0) << "closed in the middle of the work";
    EXPECT_EQ(closes_, 1) << "carried out once the work was done";
}

}  // namespace
