// The printer against a real print server: a CUPS server of the test's own (its own
// folder and socket, named to the program by CUPS_SERVER) with one queue whose
// device is /dev/null. The queue takes a document, refuses it while rejecting jobs
// (with the reason given to cupsreject), holds it while paused (cupsdisable), and
// refuses it once its spool holds the most jobs the server keeps. Skipped where no
// CUPS server can be started (not installed, or not root).
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/GraphicsErrors.h"
#include "platform/graphics/PrintQueues.h"
#include "platform/graphics/Printer.h"

namespace {

// SetUp looks for this file first, so a machine without it skips the test instead of failing.
constexpr const char* kServer = "/usr/sbin/cupsd";
// Used twice: as MaxJobs in the server's configuration and as the number of documents printed
// while the queue is paused, so that the next document is the one over the limit.
constexpr int kMostJobs = 2;

// Runs a CUPS client program against the test's server; its output and exit code.
struct Ran {
    // Stays -1 for a program that could not be started or did not finish, so comparing with 0
    // catches both.
    int code = -1;
    std::string output;
};
// Standard error is merged into the output, so a failed assertion can show what the program
// complained of. The program inherits this process's environment and so reaches the server named
// in CUPS_SERVER, which SetUp must have set first.
Ran Client(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the program never started, not only after the 20 seconds.
    if (!process.waitForFinished(20000)) {
        process.kill();
        // The killed process is waited for, so the QProcess is not destroyed while its program
        // still runs.
        process.waitForFinished();
        return {-1, "did not finish"};
    }
    return {process.exitCode(), process.readAll().toStdString()};
}

class SystemPrintQueues : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(kServer)) GTEST_SKIP() << "no CUPS server here (" << kServer << " is not installed)";
        if (::geteuid() != 0) GTEST_SKIP() << "a CUPS server of the test's own needs root";
        ASSERT_TRUE(folder.isValid());
        const QString root = folder.path();
        // These are the folders the two configuration files name, made before the server starts
        // and looks for them.
        for (const char* sub : {"spool", "cache", "state", "log", "tmp"}) ASSERT_TRUE(QDir(root).mkpath(sub));
        Write("cupsd.conf", QStringLiteral("Listen %1/cups.sock\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                                           "MaxJobs %2\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                                .arg(root)
                                .arg(kMostJobs));
        Write("cups-files.conf", QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                                "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                                                "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                                                "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n")
                                     .arg(root));
        // Read before the variable is replaced. An unset variable gives a null array, which
        // TearDown tells apart from one set to empty text.
        oldServer = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", QFile::encodeName(root + "/cups.sock"));
        // With -f the server stays in the foreground, so this QProcess is the server itself and
        // can end it later.
        server.start(kServer, {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
        if (!server.waitForStarted(10000)) GTEST_SKIP() << "the CUPS server did not start";
        bool running = false;
        // A started process does not answer at once, so lpstat is asked up to 200 times with 50 ms
        // between, at least 10 seconds of pauses before giving up.
        for (int k = 0; k < 200 && !running; ++k) {
            running = Client("lpstat", {"-r"}).output.find("scheduler is running") != std::string::npos;
            if (!running) QThread::msleep(50);
        }
        if (!running) GTEST_SKIP() << "the CUPS server did not answer: " << ErrorLog();
        // The -E after -p enables the queue and lets it accept jobs. The file: device works only
        // because cups-files.conf says FileDevice Yes.
        const Ran added = Client("lpadmin", {"-p", "Office", "-E", "-v", "file:///dev/null"});
        ASSERT_EQ(added.code, 0) << added.output;
    }
    void TearDown() override {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            // The server gets 10 seconds to end by itself and is then killed; either way it is
            // gone before its folder is removed.
            if (!server.waitForFinished(10000)) {
                server.kill();
                server.waitForFinished();
            }
        }
        if (oldServer.isNull()) qunsetenv("CUPS_SERVER");
        else qputenv("CUPS_SERVER", oldServer);
    }
    void Write(const char* name, const QString& text) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    std::string ErrorLog() {
        // The path must match the ErrorLog line written by SetUp.
        QFile log(folder.filePath("log/error_log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : "(no log)";
    }
    // Prints one small page on the printer: "" when it went, else the printer's message.
    std::string PrintPage() {
        printer.BeginDoc();
        printer.Canvas()->TextOut(100, 100, "Page");
        try {
            // A refusal by the server comes out of EndDoc as an exception. A paused queue throws
            // nothing; the tests read that from WaitingNote afterwards.
            printer.EndDoc();
        } catch (const EPrinter& e) {
            return e.Message.str();
        }
        return "";
    }
    int JobsHeld() {
        const std::string jobs = Client("lpstat", {"-o", "Office"}).output;
        int count = 0;
        // Each job is listed under an id made of the queue's name, a dash and a number, so
        // Office-2 and Office-3 count as two. The search goes on one character after each hit.
        for (std::size_t at = jobs.find("Office-"); at != std::string::npos; at = jobs.find("Office-", at + 1)) ++count;
        return count;
    }

    // Declared before the server, so it is destroyed after it and the folder outlives the process
    // using it.
    QTemporaryDir folder;
    QProcess server;
    QByteArray oldServer;
    TPrinter printer;
};

// The steps share one queue and depend on their order: each starts from the state the last one
// left, and the final refusal needs the jobs held by the paused step.
TEST_F(SystemPrintQueues, WhatTheServerDoesWithADocumentIsTold) {
    const auto names = TPrinter::SystemPrinters();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "Office");
    printer.SetPrinterName("Office");
    printer.SetTitle("vandor print");

    EXPECT_EQ(PrintPage(), "");
    EXPECT_EQ(printer.WaitingNote(), "");

    // The -r text is the reason users are given; it must come through to the printer's message.
    ASSERT_EQ(Client("cupsreject", {"-r", "Out of paper", "Office"}).code, 0);
    const std::string refused = PrintPage();
    EXPECT_NE(refused.find("The printer \"Office\" did not take the document: "), std::string::npos) << refused;
    EXPECT_NE(refused.find("not accepting jobs"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Out of paper"), std::string::npos) << refused;

    // Accepting again comes before pausing, since a queue that still rejected jobs would refuse
    // the documents that are to wait in it.
    ASSERT_EQ(Client("cupsaccept", {"Office"}).code, 0);
    ASSERT_EQ(Client("cupsdisable", {"-r", "Service visit", "Office"}).code, 0);
    // A paused queue still takes documents, so each print succeeds and only the note tells of the
    // wait. Nothing leaves the queue, which holds two jobs after the loop.
    for (int k = 0; k < kMostJobs; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(PrintPage(), "");
        const std::string note = printer.WaitingNote().str();
        EXPECT_NE(note.find("The printer \"Office\" is paused (Service visit): the document waits in its queue"),
                  std::string::npos)
            << note;
    }
    EXPECT_EQ(JobsHeld(), kMostJobs);

    // Two jobs are held and MaxJobs is 2, so this third document is refused for the limit, not for
    // the pause.
    const std::string full = PrintPage();
    EXPECT_NE(full.find("The printer \"Office\" did not take the document: Too many active jobs"), std::string::npos)
        << full;
    // The refused document left no job behind.
    EXPECT_EQ(JobsHeld(), kMostJobs);
}

}  // namespace
