#pragma once
// The middle button's paste of the X primary selection into a text control, as a user
// gives it (xdotool): once with no program owning the selection (after login, or once
// the program that selected text has quit), once with another program (xclip) owning
// a text. Needs QT_QPA_PLATFORM=xcb, xdotool and xclip.
#include <functional>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

#include "platform/framework/Controls.h"
#include "support/UserKeys.h"

namespace selectionpaste {

inline bool CanRun() {
    return userkeys::CanRun() && !QStandardPaths::findExecutable("xclip").isEmpty();
}

using userkeys::WaitFor;

// Runs a program to its end while this one goes on serving the window system (it may
// own the selection the other asks for); its exit code, -1 when it did not end.
inline int Run(const QString& program, const QStringList& args, const QByteArray& input = {},
               QByteArray* output = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    WaitFor([&] { return p.state() == QProcess::NotRunning; });
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
        return -1;
    }
    if (output) *output = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// What another program reads as the primary selection; false when nobody owns it.
inline bool ReadSelection(QByteArray& text) { return Run("xclip", {"-selection", "primary", "-o"}, {}, &text) == 0; }

// Nobody owns the primary selection: this program takes it (an owner before loses it,
// and an xclip serving it ends) and gives it up.
inline void LeaveSelectionWithoutOwner() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("taken", QClipboard::Selection);
    clipboard->clear(QClipboard::Selection);
    QByteArray text;
    ASSERT_FALSE(ReadSelection(text)) << "the selection still has an owner, holding \"" << text.toStdString() << '"';
}

// Another program (xclip, serving in the background until it loses the selection)
// owns the primary selection with this text.
inline void SelectionOwnedElsewhere(const QByteArray& text) {
    ASSERT_EQ(Run("xclip", {"-selection", "primary", "-i"}, text), 0);
    QByteArray read;
    ASSERT_TRUE(WaitFor([&] { return ReadSelection(read) && read == text; })) << "xclip does not serve the selection";
}

// A middle click of the user's at a screen point; returns once the button's release
// has reached the program and been handled.
inline void MiddleClick(TPoint at) {
    struct Arrival : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
                seen = true;
            return false;
        }
    } arrival;
    QCoreApplication::instance()->installEventFilter(&arrival);
    ASSERT_EQ(Run("xdotool", {"mousemove", QString::number(at.x), QString::number(at.y), "sleep", "0.2", "click", "2"}),
              0);
    const bool arrived = WaitFor([&] { return arrival.seen; });
    QCoreApplication::processEvents();  // the release is handled by the time the loop turns again
    QCoreApplication::instance()->removeEventFilter(&arrival);
    ASSERT_TRUE(arrived) << "the middle click never arrived";
}

// A text control of one kind on the window, where the user clicks in it (screen
// coordinates) and the text it holds as the program reads it.
struct Pasted {
    TPoint at;
    std::function<AnsiString()> read;
};

// With nobody owning the selection a middle click leaves the text as it was (and the
// program running); with another program owning "7" it pastes that at the click.
inline void ExpectTheMiddleButtonPastesTheSelection(const Pasted& control) {
    const AnsiString before = control.read();
    LeaveSelectionWithoutOwner();
    MiddleClick(control.at);
    EXPECT_EQ(control.read(), before) << "pasted with no selection to paste";

    SelectionOwnedElsewhere("7");
    MiddleClick(control.at);
    EXPECT_TRUE(WaitFor([&] { return control.read().Pos("7") > 0; }))
        << "the selection was not pasted: " << control.read().str();
    LeaveSelectionWithoutOwner();  // the xclip serving it ends
}

}  // namespace selectionpaste
