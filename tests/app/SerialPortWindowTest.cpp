// The main window's serial port: configured as the window stores it, never opened by
// the program, and usable by whoever opens it.
#include "StartupFixture.h"
#include "serialport/PtyPair.h"
#include "serialport/SerialPort.h"

namespace apptest {
namespace {

TEST_F(StartupTest, MainWindowCarriesAClosedSerialPortOnCom1) {
    PtyPair line;
    ASSERT_TRUE(line.Ok());
    setenv("DYNO_COM1", line.Path().c_str(), 1);
    ConnectBench();
    CopyShippedDefaults();
    Start();
    TSerialPort* port = Form1->serialport;
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->Name(), "serialport");
    EXPECT_FALSE(port->Active());
    EXPECT_EQ(port->DeviceName(), "COM1");
    EXPECT_EQ(port->BaudRate(), br57600);
    EXPECT_EQ(port->DataBits(), db8);
    EXPECT_EQ(port->Parity(), paNone);
    EXPECT_EQ(port->StopBits(), sb1);
    EXPECT_EQ(port->FlowControl()->DTR(), dcDisable);
    EXPECT_EQ(port->FlowControl()->RTS(), rcDisable);
    EXPECT_EQ(port->FlowControl()->XOnXOff(), xcDisable);
    EXPECT_EQ(port->PriorityClass(), pcHigh);
    EXPECT_FALSE(port->SynchronizeEvents());
    EXPECT_TRUE(port->OnRxChar() != nullptr);
    EXPECT_TRUE(port->OnRx80PercFull() != nullptr);
    // Nobody holds the device: another port may take it, and then give it back.
    {
        TSerialPort other(nullptr);
        other.SetDeviceName("COM1");
        EXPECT_NO_THROW(other.Open());
    }
    // Opened by a user, the window's port reads what arrives; its handlers do nothing.
    port->SetActive(true);
    line.Send("ok");
    for (int i = 0; i < 100 && port->InputCount() < 2; ++i) usleep(5000);
    EXPECT_EQ(port->ReadString(), "ok");
    port->SetActive(false);
    unsetenv("DYNO_COM1");
}

}  // namespace
}  // namespace apptest
