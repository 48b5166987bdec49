// Windows of another program on the desktop: a second process of this test program
// shows a form (as an earlier copy of the program would), and this one finds it by
// its form's class, its caption and its application's title, and brings it to the
// front. Needs the X server (run with QT_QPA_PLATFORM=xcb).
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/DesktopWindows.h"
#include "platform/framework/Forms.h"

// After the framework's headers: Xlib's macros (KeyPress, None, ...) would clash.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr const char* kChildVariable = "DYNO_DESKTOP_FIRST_COPY";

class TFirstCopyForm : public TForm {
public:
    explicit TFirstCopyForm(TComponent* AOwner) : TForm(AOwner) {}
};

// The earlier copy: shows its main form and stays until its input closes.
TEST(DesktopWindowsFirstCopy, ShowsItsMainFormUntilItsInputCloses) {
    if (!qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "run by the desktop window tests";
    Application->SetTitle("first copy \xE4pp");  // "first copy äpp"
    TFirstCopyForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("Vandor z\xF6vi");  // "Vandor zövi"
    form->SetBounds(60, 60, 300, 200);
    form->Show();
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    QElapsedTimer alive;
    alive.start();
    pollfd input{0, POLLIN, 0};
    while (alive.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (poll(&input, 1, 10) > 0) {
            char byte;
            if (read(0, &byte, 1) <= 0) break;  // the test is over
        }
    }
    std::_Exit(0);  // the copy's forms end with the process
}

class DesktopWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildVariable, "1");
        firstCopy.setProcessEnvironment(environment);
        firstCopy.start(QCoreApplication::applicationFilePath(),
                        {"--gtest_filter=DesktopWindowsFirstCopy.*"});
        ASSERT_TRUE(firstCopy.waitForStarted(5000));
        QElapsedTimer waited;
        waited.start();
        while (!firstCopy.readAllStandardOutput().contains("shown") && waited.elapsed() < 15000)
            firstCopy.waitForReadyRead(50);
        // The window manager (if any) lists it a moment after it maps.
        while (!fw::FindDesktopWindow("TFirstCopyForm", "") && waited.elapsed() < 15000) QThread::msleep(20);
    }
    void TearDown() override {
        firstCopy.closeWriteChannel();
        if (!firstCopy.waitForFinished(5000)) firstCopy.kill();
    }

    // The window lies above every other top-level window of the screen: last in the
    // window manager's stacking list, or without one the last mapped child of the
    // root window.
    static bool OnTop(fw::DesktopWindow window) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        Display* display = x11->display();
        const Window rootWindow = DefaultRootWindow(display);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, rootWindow, XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False), 0, 4096,
                               False, XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
            data != nullptr && items > 0) {
            const bool top = reinterpret_cast<unsigned long*>(data)[items - 1] == window.id;
            XFree(data);
            return top;
        }
        if (data) XFree(data);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, rootWindow, &root, &parent, &children, &count);
        bool top = false;
        for (unsigned int i = count; i-- > 0;) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
            top = children[i] == window.id;
            break;
        }
        if (children) XFree(children);
        return top;
    }

    QProcess firstCopy;
};
TEST_F(DesktopWindows, OnTheXServerTheFirstCopyIsFoundByClassCaptionAndApplicationTitle) {
    const fw::DesktopWindow byClass = fw::FindDesktopWindow("TFirstCopyForm", "");
    ASSERT_TRUE(byClass) << "the other program's form was not found";
    EXPECT_EQ(fw::DesktopWindowProcess(byClass), static_cast<long>(firstCopy.processId()));

    struct Case {
        const char* what;
        AnsiString cls, title;
        bool found;
    };
    const Case cases[] = {
        {"caption", "", "Vandor z\xF6vi", true},
        {"class and caption", "TFirstCopyForm", "Vandor z\xF6vi", true},
        {"application title", "", "first copy \xE4pp", true},
        {"another caption", "TFirstCopyForm", "Vandor", false},
        {"another class", "TForm1", "Vandor z\xF6vi", false},
        {"nothing asked", "", "", false},
    };
    for (const Case& c : cases) {
        const fw::DesktopWindow window = fw::FindDesktopWindow(c.cls, c.title);
        EXPECT_EQ(bool(window), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(window, byClass) << c.what;
        }
    }
}

TEST_F(DesktopWindows, OnTheXServerOnlyOtherProgramsCountAsAnEarlierCopy) {
    TFirstCopyForm own(nullptr);
    own.SetCaption("Vandor z\xF6vi");
    own.SetBounds(100, 100, 200, 100);
    own.Show();
    const fw::DesktopWindow other = fw::FindDesktopWindow("TFirstCopyForm", "Vandor z\xF6vi", true);
    ASSERT_TRUE(other);
    EXPECT_EQ(fw::DesktopWindowProcess(other), static_cast<long>(firstCopy.processId()));
    EXPECT_NE(static_cast<std::uint32_t>(own.Widget()->winId()), other.id);
}

TEST_F(DesktopWindows, OnTheXServerTheFirstCopyIsBroughtToTheFront) {
    const fw::DesktopWindow first = fw::FindDesktopWindow("TFirstCopyForm", "", true);
    ASSERT_TRUE(first);
    TForm cover(nullptr);  // this copy's window over it
    cover.SetCaption("Second copy");
    cover.SetBounds(40, 40, 400, 300);
    cover.Show();
    QApplication::setActiveWindow(cover.Widget());
    QElapsedTimer waited;
    waited.start();
    while (OnTop(first) && waited.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(OnTop(first)) << "the cover did not go over the first copy";

    ASSERT_TRUE(fw::RestoreDesktopWindow(first));
    waited.restart();
    while (!OnTop(first) && waited.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(OnTop(first));
    EXPECT_FALSE(fw::RestoreDesktopWindow(fw::DesktopWindow{}));
}

}  // namespace
