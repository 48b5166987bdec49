// Two copies of the program on one working folder, as an operator starts them on a
// real X server: the program itself runs in a process of its own, and this test is
// the second copy. The second is refused with a box naming the first copy's process,
// and the first copy's window comes to the front; a copy in another folder runs; a
// first copy killed outright (SIGKILL) stops no later start.
// Needs the X server (run with QT_QPA_PLATFORM=xcb) and a window manager is optional.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>

#include <QStandardPaths>

#include <signal.h>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

#include "StartupFixture.h"
#include "platform/framework/DesktopWindows.h"
#include "platform/kernel/InstanceLock.h"

using namespace apptest;

namespace {

class SecondCopyOnTheXServer : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
        work_ = folder_ / "w\xC3\xB6rk";
        fs::create_directories(work_);
        for (const auto& entry : fs::directory_iterator(DYNO_SHIPPED_DEFAULTS))
            if (entry.path().extension() != ".md") fs::copy_file(entry.path(), work_ / entry.path().filename());
    }
    void TearDown() override {
        if (first_.state() != QProcess::NotRunning) {
            first_.kill();
            first_.waitForFinished(10000);
        }
        app::ReleaseWorkingFolder();
        StartupTest::TearDown();
    }

    // The program started in `folder`, until its main window is on the screen.
    void StartTheProgramIn(const fs::path& folder) {
        Launch(folder);
        ASSERT_TRUE(WaitFor([this] { return bool(fw::FindProcessWindow(first_.processId(), "TForm1")); }))
            << "the program's main window did not come";
    }
    void Launch(const fs::path& folder, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        first_.setProcessEnvironment(environment);
        first_.setWorkingDirectory(QString::fromStdString(folder.string()));
        first_.setProcessChannelMode(QProcess::ForwardedChannels);
        first_.start(DYNO_PROGRAM, {});
        ASSERT_TRUE(first_.waitForStarted(10000));
    }
    // The program's window of that title (a box), none while it has none.
    fw::DesktopWindow ProgramsWindowTitled(const char* title) const {
        const fw::DesktopWindow window = fw::FindDesktopWindow("", title);
        return window && fw::DesktopWindowProcess(window) == first_.processId() ? window : fw::DesktopWindow{};
    }
    static bool WaitFor(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    }
    // This process as a copy of the program started in `folder`: whether it may run.
    static bool ThisCopyStartsIn(const fs::path& folder) {
        fs::current_path(folder);
        return app::ClaimWorkingFolder();
    }

    fs::path work_;
    QProcess first_;
};

TEST_F(SecondCopyOnTheXServer, ASecondCopyOnOneFolderIsRefusedAndTheFirstRaised) {
    StartTheProgramIn(work_);
    const long first = first_.processId();
    const fw::DesktopWindow firstWindow = fw::FindProcessWindow(first, "TForm1");

    // Another window takes the front before the second copy starts.
    TForm otherWindow(nullptr);
    otherWindow.SetCaption("Another program");
    otherWindow.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(otherWindow.Widget()->windowHandle(), 5000));

    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Vandor zovi"));
    EXPECT_FALSE(ThisCopyStartsIn(work_));
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    const std::string said = fw::ShownBoxes()[0].Text.c_str();
    EXPECT_NE(said.find("The working folder \"" + std::string(folder_.string()) + "/w\xF6rk\" is in use by process " +
                        std::to_string(first) + " (dyno), another copy of the program"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("This copy of the program ends now."), std::string::npos) << said;
    if (fw::DesktopWindowsVisible() && fw::ActiveDesktopWindow()) {
        EXPECT_NE(said.find("Its window has been brought to the front."), std::string::npos) << said;
        EXPECT_TRUE(WaitFor([&] { return fw::ActiveDesktopWindow() == firstWindow; }))
            << "the first copy's window is in front";
    }
    otherWindow.Hide();

    // A copy in another folder runs beside it.
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directories(elsewhere);
    EXPECT_TRUE(ThisCopyStartsIn(elsewhere));
    app::ReleaseWorkingFolder();

    // The first copy dies without a word: the next start takes the folder.
    ::kill(static_cast<pid_t>(first), SIGKILL);
    ASSERT_TRUE(first_.waitForFinished(10000));
    EXPECT_TRUE(fs::exists(app::WorkingFolderClaim(work_.string()))) << "the dead copy left its lock file";
    EXPECT_TRUE(ThisCopyStartsIn(work_));
    EXPECT_EQ(kernel::InstanceLock::HolderOf(app::WorkingFolderClaim(work_.string())).pid, ::getpid());
    EXPECT_EQ(fw::ShownBoxes().size(), 1u) << "no other box";
}

// Real ports the system does not grant: the program shows one box, and when the
// operator has read it (Return), it ends with exit code 1; no other box follows.
TEST_F(SecondCopyOnTheXServer, RefusedPortsAreOneBoxAfterWhichTheProgramEnds) {
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
#if defined(__x86_64__) || defined(__i386__)
    if (::ioperm(0x1B0, 12, 1) == 0) {
        ::ioperm(0x1B0, 12, 0);
        GTEST_SKIP() << "this system grants port access: the bench card's ports are not touched";
    }
#endif
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DYNO_PORTS", "linux");
    Launch(work_, environment);
    ASSERT_TRUE(WaitFor([this] { return bool(ProgramsWindowTitled("Bench")); })) << "the box did not come";
    const fw::DesktopWindow box = ProgramsWindowTitled("Bench");
    QProcess::execute("xdotool", {"windowfocus", "--sync", QString::number(box.id), "sleep", "0.3", "key", "Return"});
    bool anotherBox = false;
    EXPECT_TRUE(WaitFor([&] {
        anotherBox = anotherBox || ProgramsWindowTitled("GetLastError") || ProgramsWindowTitled("Vandor zovi");
        return first_.state() == QProcess::NotRunning || anotherBox;
    }));
    EXPECT_FALSE(anotherBox) << "a second box followed";
    ASSERT_EQ(first_.state(), QProcess::NotRunning);
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first_.exitCode(), 1);
}

}  // namespace
