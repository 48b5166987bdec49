// What a newcomer is told when the program cannot start as asked: without an X
// display, with real ports the system does not grant, and by the run command without
// a home folder. The program and the run command run as processes of their own.
#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

#include "StartupFixture.h"

using namespace apptest;

namespace {

struct Finished {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    std::string output;  // standard output and error together
};

Finished RunToItsEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
             const fs::path& folder) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Finished finished;
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        return finished;
    }
    finished.exitCode = process.exitCode();
    finished.status = process.exitStatus();
    finished.output = process.readAll().toStdString();
    return finished;
}

class StartMessagesTest : public StartupTest {
protected:
    void TearDown() override {
        ::unsetenv("DYNO_PORTS");
        StartupTest::TearDown();
    }
    // The environment of a terminal without a display of any kind.
    static QProcessEnvironment WithoutDisplay() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME"})
            environment.remove(name);
        return environment;
    }
};

TEST_F(StartMessagesTest, WithoutAnXDisplayTheProgramSaysSoAndHowToGiveOne) {
    CopyShippedDefaults();
    QProcessEnvironment unset = WithoutDisplay();
    QProcessEnvironment unreachable = WithoutDisplay();
    unreachable.insert("DISPLAY", ":97");  // no X server listens there
    ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X97"));
    const struct {
        const char* what;
        QProcessEnvironment environment;
        const char* said;
    } cases[] = {
        {"DISPLAY unset", unset, "No X display was found: DISPLAY is not set."},
        {"DISPLAY unreachable", unreachable,
         "No X display was found: the display \":97\" that DISPLAY names cannot be reached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Finished finished = RunToItsEnd(DYNO_PROGRAM, {}, c.environment, folder_);
        EXPECT_EQ(finished.status, QProcess::NormalExit) << finished.output;
        EXPECT_EQ(finished.exitCode, 1) << finished.output;
        EXPECT_NE(finished.output.find(c.said), std::string::npos) << finished.output;
        EXPECT_NE(finished.output.find("xvfb-run"), std::string::npos) << finished.output;
        EXPECT_EQ(finished.output.find("Reinstalling"), std::string::npos) << finished.output;
    }
}

// Real ports the system does not grant: one box names the real cause and says that
// the program ends, and start-up goes no further (no box follows).
TEST_F(StartMessagesTest, RefusedPortAccessIsOneBoxThatSaysTheProgramEnds) {
    int probe = ENOSYS;
#if defined(__x86_64__) || defined(__i386__)
    if (::ioperm(0x1B0, 12, 1) == 0) {
        ::ioperm(0x1B0, 12, 0);
        GTEST_SKIP() << "this system grants port access: the bench card's ports are not touched";
    }
    probe = errno;
#endif
    ::setenv("DYNO_PORTS", "linux", 1);
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Bench"));
    EXPECT_FALSE(app::ConnectBench());
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    const std::string said = fw::ShownBoxes()[0].Text.c_str();
    EXPECT_NE(said.find("Port access to 0x1B0-0x1BB was refused"), std::string::npos) << said;
    EXPECT_NE(said.find("Without its bench the program cannot start: it ends now."), std::string::npos) << said;
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_EQ(said.find("no I/O port instructions"), std::string::npos) << "this processor has them: " << said;
    if (probe == ENOSYS) EXPECT_NE(said.find("The running kernel offers no port access"), std::string::npos) << said;
    if (probe == EPERM) EXPECT_NE(said.find("needs root or the CAP_SYS_RAWIO capability"), std::string::npos) << said;
#else
    (void)probe;
#endif
}

TEST_F(StartMessagesTest, TheRunCommandWithoutAHomeFolderSaysWhatItNeeds) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("HOME");
    environment.remove("DYNO_WORKDIR");
    const Finished finished = RunToItsEnd("bash", {DYNO_SOURCE_DIR "/scripts/run.sh"}, environment, folder_);
    EXPECT_EQ(finished.exitCode, 2) << finished.output;
    EXPECT_NE(finished.output.find("HOME is not set"), std::string::npos) << finished.output;
    EXPECT_NE(finished.output.find("DYNO_WORKDIR=/path/to/folder"), std::string::npos) << finished.output;
}

}  // namespace
