// The configuration window of an open port over a pseudo-terminal: it shows the
// device's own settings, OK writes the choices to the device and not to the port's
// properties, Cancel leaves the device alone, and a closed port refuses.
#include <QTest>
#include <gtest/gtest.h>
#include <termios.h>

#include "PtyPair.h"
#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/runtime/Strings.h"
#include "serialport/SerialConfigDialog.h"
#include "serialport/SerialPort.h"

namespace {

// Opens the configuration window of a port on a pseudo-terminal and compares three places where a
// setting lives: the terminal's termios, the window's boxes and the port's properties. A test
// queues its answer first, because ConfigDialog() runs the queued callback on the form it shows;
// the callback checks or picks lines and may click a button. Afterwards the test reads the
// terminal back through the master side. The fixture gives the port known properties, 57600 8N1
// without flow control, and leaves it closed, so a test can still change a property before opening
// or try the closed port.
class SerialConfigPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ok());
        port.SetDeviceName(pty.Path().c_str());
        port.SetBaudRate(br57600);
        port.SetDataBits(db8);
        port.SetParity(paNone);
        port.SetStopBits(sb1);
        port.FlowControl()->SetXOnXOff(xcDisable);
        port.FlowControl()->SetRTS(rcEnable);
    }
    // Starts from the settings in force, so only the speed changes. They belong to the terminal
    // and not to the descriptor, so they outlast the close here.
    void SetDeviceSpeed(speed_t speed) const {
        termios tio = pty.TerminalSettings();
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
        int fd = open(pty.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        EXPECT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
        close(fd);
    }
    // Declared before the port, so the port is destroyed first, while the master side is still
    // open.
    PtyPair pty;
    TSerialPort port{nullptr};
};

// Uses EXPECT because a gtest ASSERT cannot return a value; callers repeat the null check with
// ASSERT to leave their callback before using the pointer.
TSerialConfigDialog* Dialog(TCustomForm* form) {
    auto* dialog = dynamic_cast<TSerialConfigDialog*>(form);
    EXPECT_NE(dialog, nullptr);
    return dialog;
}

// A missing line records a failure and returns from this helper only: the box keeps its old choice
// and the caller goes on.
void Choose(TComboBox* box, const char* line) {
    int index = box->Items()->IndexOf(line);
    ASSERT_GE(index, 0) << line;
    box->SetItemIndex(index);
}

AnsiString Chosen(TComboBox* box) { return box->Items()->Strings(box->ItemIndex()); }

TEST_F(SerialConfigPty, OkWritesTheChoicesToTheDeviceAndLeavesThePropertiesAlone) {
    port.SetActive(true);
    SetDeviceSpeed(B4800);  // changed behind the port's back: the window shows the device
    // The queued result is mrCancel while the callback clicks OK, so the mrOk expected below shows
    // that the click decided.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrCancel, [](TCustomForm* form) {
        TSerialConfigDialog* d = Dialog(form);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Chosen(d->BaudRate), "4800");
        EXPECT_EQ(Chosen(d->DataBits), "8");
        EXPECT_EQ(Chosen(d->Parity), "None");
        EXPECT_EQ(Chosen(d->StopBits), "1");
        EXPECT_EQ(Chosen(d->FlowControl), "None");
        Choose(d->BaudRate, "19200");
        Choose(d->Parity, "Odd");
        Choose(d->StopBits, "2");
        Choose(d->FlowControl, "Xon / Xoff");
        QTest::mouseClick(d->OKButton->Widget(), Qt::LeftButton);
    }));
    port.ConfigDialog();
    EXPECT_EQ(fw::ShownBoxes().back().Result, mrOk);
    EXPECT_EQ(fw::ShownBoxes().back().Caption, AnsiString(pty.Path().c_str()) + " settings");

    termios tio = pty.TerminalSettings();
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B19200));
    EXPECT_TRUE(tio.c_cflag & PARODD);
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    // Compares both bits at once; a plain truth test would pass with only one of them set.
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    EXPECT_FALSE(tio.c_cflag & CRTSCTS);

    EXPECT_EQ(port.BaudRate(), br57600);
    EXPECT_EQ(port.Parity(), paNone);
    EXPECT_EQ(port.StopBits(), sb1);
    EXPECT_EQ(port.FlowControl()->XOnXOff(), xcDisable);
    EXPECT_EQ(port.FlowControl()->RTS(), rcEnable);

    // Hardware hand-shake replaces the software one.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, [](TCustomForm* form) {
        TSerialConfigDialog* d = Dialog(form);
        ASSERT_NE(d, nullptr);
        // The property still says xcDisable, so this line can only come from what the first window
        // wrote to the device.
        EXPECT_EQ(Chosen(d->FlowControl), "Xon / Xoff");
        Choose(d->FlowControl, "Hardware");
    }));
    port.ConfigDialog();
    tio = pty.TerminalSettings();
    EXPECT_TRUE(tio.c_cflag & CRTSCTS);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
}

// A rate the list does not offer is shown and kept when OK changes nothing else.
TEST_F(SerialConfigPty, ARateOutsideTheListSurvivesOk) {
    port.SetBaudRate(br56000);
    port.SetActive(true);
    fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, [](TCustomForm* form) {
        TSerialConfigDialog* d = Dialog(form);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Chosen(d->BaudRate), "56000");
        // Gives OK a real change to write, while the unlisted rate has to come through it.
        Choose(d->DataBits, "7");
    }));
    port.ConfigDialog();
    port.SetActive(false);
    // termios has no speed constant for 56000, so the rate is read as a number through a line of
    // its own, opened once the port has let go of the device.
    struct Probe : kernel::SerialLine {
        static kernel::SerialControlBlock Read(const std::string& path) {
            kernel::SerialControlBlock block;
            auto line = Open(path);
            EXPECT_TRUE(line && line->GetState(block));
            return block;
        }
    };
    EXPECT_EQ(Probe::Read(pty.Path()).BaudRate, 56000u);
}

TEST_F(SerialConfigPty, CancelLeavesTheDeviceAsItWas) {
    port.SetActive(true);
    termios before = pty.TerminalSettings();
    // The reverse of the OK test: mrOk is queued, and the click on Cancel must win. The four
    // choices differ from the fixture's settings, so one that leaked to the device would show in
    // the speed or the flags.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, [](TCustomForm* form) {
        TSerialConfigDialog* d = Dialog(form);
        ASSERT_NE(d, nullptr);
        Choose(d->BaudRate, "300");
        Choose(d->Parity, "Even");
        Choose(d->StopBits, "2");
        Choose(d->FlowControl, "Hardware");
        QTest::mouseClick(d->CancelButton->Widget(), Qt::LeftButton);
    }));
    port.ConfigDialog();
    EXPECT_EQ(fw::ShownBoxes().back().Result, mrCancel);
    termios after = pty.TerminalSettings();
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST_F(SerialConfigPty, AClosedPortRaisesAndShowsNothing) {
    try {
        port.ConfigDialog();
        // Returns from the test, so the check for shown boxes is reached only after the expected
        // exception.
        FAIL();
    } catch (const EComError& e) {
        EXPECT_EQ(e.ErrorCode, 0);
        EXPECT_STREQ(e.Message.c_str(), SComClosedPort);
    }
    EXPECT_TRUE(fw::ShownBoxes().empty());
}

}  // namespace
