// The serial port's published settings kept by a form storage: the line settings by
// name and the settings objects (flow control, characters, buffer sizes, time-outs)
// as nested properties, restored onto a port of a new window.
#include <gtest/gtest.h>

#include "PtyPair.h"
#include "serialport/SerialPort.h"
#include "support/StoredPropsRoundTrip.h"

namespace {

class StoredSerialProps : public StoredPropsRoundTrip {};

const std::vector<std::string> kPortProps = {
    "Port.BaudRate", "Port.DataBits", "Port.Parity", "Port.StopBits", "Port.Options", "Port.DeviceName",
    "Port.PriorityClass", "Port.SynchronizeEvents", "Port.FlowControl", "Port.Characters", "Port.BufferSizes",
    "Port.Timeouts"};

TEST_F(StoredSerialProps, ComeBackOntoAFreshPort) {
    TSerialPort* before = nullptr;
    auto first = MakeForm([&](TForm* form) { before = PutOn<TSerialPort>(form, "Port"); });
    before->SetBaudRate(br57600);
    before->SetDataBits(db7);
    before->SetParity(paEven);
    before->SetStopBits(sb2);
    before->SetOptions(TOptions{opCheckParity, opAbortOnError});
    before->SetDeviceName("/dev/ttyUSB3");
    before->SetPriorityClass(pcHigh);
    before->SetSynchronizeEvents(false);
    before->FlowControl()->SetDTR(dcDisable);
    before->FlowControl()->SetRTS(rcHandshake);
    before->FlowControl()->SetXOnXOff(xcInputOutput);
    before->FlowControl()->SetXOnLimit(512);
    before->FlowControl()->SetXOffLimit(128);
    before->Characters()->SetEvent('#');
    before->BufferSizes()->SetInput(65536);
    before->BufferSizes()->SetOutput(1024);
    before->Timeouts()->SetReadConstant(250);
    before->Timeouts()->SetWriteMultiplier(3);
    Save(first.get(), kPortProps);
    EXPECT_EQ(Stored("Port_BaudRate"), "br57600");
    EXPECT_EQ(Stored("Port_FlowControlRTS"), "rcHandshake");

    TSerialPort* after = nullptr;
    auto second = MakeForm([&](TForm* form) { after = PutOn<TSerialPort>(form, "Port"); });
    Restore(second.get(), kPortProps);
    EXPECT_FALSE(after->Active());
    EXPECT_EQ(after->BaudRate(), br57600);
    EXPECT_EQ(after->DataBits(), db7);
    EXPECT_EQ(after->Parity(), paEven);
    EXPECT_EQ(after->StopBits(), sb2);
    EXPECT_TRUE(after->Options() == (TOptions{opCheckParity, opAbortOnError}));
    EXPECT_EQ(after->DeviceName(), "/dev/ttyUSB3");
    EXPECT_EQ(after->PriorityClass(), pcHigh);
    EXPECT_FALSE(after->SynchronizeEvents());
    EXPECT_EQ(after->FlowControl()->DTR(), dcDisable);
    EXPECT_EQ(after->FlowControl()->RTS(), rcHandshake);
    EXPECT_EQ(after->FlowControl()->XOnXOff(), xcInputOutput);
    EXPECT_EQ(after->FlowControl()->XOnLimit(), 512);
    EXPECT_EQ(after->FlowControl()->XOffLimit(), 128);
    EXPECT_EQ(after->Characters()->Event(), '#');
    EXPECT_EQ(after->Characters()->XOn(), 17);
    EXPECT_EQ(after->BufferSizes()->Input(), 65536);
    EXPECT_EQ(after->BufferSizes()->Output(), 1024);
    EXPECT_EQ(after->Timeouts()->ReadConstant(), 250);
    EXPECT_EQ(after->Timeouts()->WriteMultiplier(), 3);
}

// Settings restored onto a port that is open (opened in code, not through Active)
// leave it open with the restored settings in force.
TEST_F(StoredSerialProps, AnOpenPortStaysOpenWhenItsSettingsAreRestored) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    TSerialPort* before = nullptr;
    auto first = MakeForm([&](TForm* form) { before = PutOn<TSerialPort>(form, "Port"); });
    before->SetBaudRate(br19200);
    Save(first.get(), {"Port.BaudRate"});

    TSerialPort* port = nullptr;
    auto second = MakeForm([&](TForm* form) { port = PutOn<TSerialPort>(form, "Port"); });
    port->SetDeviceName(pty.Path().c_str());
    port->Open();
    ASSERT_TRUE(port->Active());
    Restore(second.get(), {"Port.BaudRate"});
    EXPECT_TRUE(port->Active());
    EXPECT_EQ(port->BaudRate(), br19200);
    termios tio = pty.TerminalSettings();
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B19200));
    port->Close();
}

// A closed port has no line errors or modem lines to report, and reading them as
// properties must not raise the closed-port error.
TEST(SerialPublished, AClosedPortReadsNoLineErrorsOrModemLines) {
    TSerialPort port(nullptr);
    EXPECT_EQ(GetSetProp(&port, "LineErrors"), "[]");
    EXPECT_EQ(GetSetProp(&port, "ModemStatus"), "[]");
    EXPECT_THROW(port.GetModemStatus(), EComError);
}

}  // namespace
