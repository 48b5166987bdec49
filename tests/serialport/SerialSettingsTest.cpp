// The line settings as the device block receives them, settings objects, and the
// port's error path.
#include <gtest/gtest.h>

#include "platform/kernel/Errors.h"
#include "serialport/SerialPort.h"

namespace {

// Turns port settings into a device control block and provokes the port's errors, on ports that
// are never opened. The block tests pass line settings, together with the port's own flow control
// and character objects, to FillControlBlock and then read the block. AllSet supplies a block full
// of recognisable values, so an overwritten field can be told from one left alone. The error tests
// work through the last error code, which Check reads and clears.
kernel::SerialControlBlock AllSet() {
    kernel::SerialControlBlock block;
    block.BaudRate = 1234;
    block.Flags = 0xFFFFFFFFu;
    block.XonLim = block.XoffLim = 77;
    block.ByteSize = 6;
    block.Parity = 2;
    block.StopBits = 2;
    block.XonChar = block.XoffChar = block.ErrorChar = block.EofChar = block.EvtChar = 'x';
    return block;
}

TEST(SerialControlBlock, MainWindowSettingsWriteTheirFieldsAndClearTheFlowAndOptionBits) {
    TSerialPort port(nullptr);
    serial::LineSettings line{br57600, db8, paNone, sb1, {}};
    port.FlowControl()->SetDTR(dcDisable);
    port.FlowControl()->SetRTS(rcDisable);
    port.FlowControl()->SetXOnXOff(xcDisable);
    // Every flag starts set, so a cleared bit shows. The masks expected below cover 0x7FFE
    // together, which leaves 0xFFFF8001: bit 0 and the bits from 15 up must survive the fill.
    kernel::SerialControlBlock block = AllSet();
    serial::FillControlBlock(line, *port.FlowControl(), *port.Characters(), block);
    EXPECT_EQ(block.BaudRate, 57600u);
    EXPECT_EQ(block.ByteSize, 8);
    EXPECT_EQ(block.Parity, 0);
    EXPECT_EQ(block.StopBits, 0);
    // DTR (0x30), RTS (0x3000), XOn/XOff (0x300) and the eight option bits cleared.
    EXPECT_EQ(block.Flags, 0xFFFFFFFFu & ~0x3000u & ~0x300u & ~0x30u & ~0x4CCEu);
    EXPECT_EQ(block.XonChar, 17);
    EXPECT_EQ(block.XoffChar, 19);
    EXPECT_EQ(block.EvtChar, 0);
    // The limits are written even when nobody has set them: 77 gives way to 0.
    EXPECT_EQ(block.XonLim, 0);
}

TEST(SerialControlBlock, DefaultMembersLeaveTheDeviceSettings) {
    TSerialPort port(nullptr);
    // Default line settings choose no rate, size, parity or stop bits, so the block has to keep
    // 1234, 6, 2 and 2.
    serial::LineSettings line;
    line.options << opCheckParity << opAbortOnError;
    port.Characters()->SetEvent('\n');
    port.FlowControl()->SetXOffLimit(300);
    kernel::SerialControlBlock block = AllSet();
    // With only bit 0 set beforehand, the expected 0x4003 shows exactly what the two options add.
    block.Flags = 0x0001;
    serial::FillControlBlock(line, *port.FlowControl(), *port.Characters(), block);
    EXPECT_EQ(block.BaudRate, 1234u);
    EXPECT_EQ(block.ByteSize, 6);
    EXPECT_EQ(block.Parity, 2);
    EXPECT_EQ(block.StopBits, 2);
    EXPECT_EQ(block.Flags, 0x0001u | 0x0002u | 0x4000u);
    EXPECT_EQ(block.EvtChar, '\n');
    EXPECT_EQ(block.XoffLim, 300);
    EXPECT_EQ(block.XonLim, 0);
}

TEST(SerialControlBlock, EachEnumerationMemberHasItsDeviceCode) {
    struct Case {
        TBaudRate baud;
        TDataBits bits;
        TParity parity;
        TStopBits stop;
        DWORD rate;
        int size, parityCode, stopCode;
    };
    // The stop code is not the number of stop bits: one gives 0, one and a half gives 1, two gives
    // 2.
    const Case cases[] = {
        {br50, db5, paOdd, sb1_5, 50, 5, 1, 1},
        {br15625, db6, paEven, sb2, 15625, 6, 2, 2},
        {br256000, db7, paMark, sb1, 256000, 7, 3, 0},
        {br2000, db4, paSpace, sb1, 2000, 4, 4, 0},
    };
    TSerialPort port(nullptr);
    for (const Case& c : cases) {
        // A new block for each case keeps a code left by the previous row from passing for this
        // one.
        kernel::SerialControlBlock block;
        serial::FillControlBlock({c.baud, c.bits, c.parity, c.stop, {}}, *port.FlowControl(),
                                 *port.Characters(), block);
        EXPECT_EQ(block.BaudRate, c.rate);
        EXPECT_EQ(block.ByteSize, c.size);
        EXPECT_EQ(block.Parity, c.parityCode);
        EXPECT_EQ(block.StopBits, c.stopCode);
    }
}

TEST(SerialSettings, SetterCallsBackOnlyOnChangeAndAssignCopiesEverything) {
    int calls = 0;
    TTimeouts timeouts([&] { ++calls; });
    timeouts.SetReadConstant(100);
    // The value is already 100, so the callback count has to stay at 1.
    timeouts.SetReadConstant(100);
    EXPECT_EQ(calls, 1);
    TTimeouts other(nullptr);
    other.SetReadInterval(5);
    other.SetWriteConstant(9);
    // Assign changes several fields, ReadConstant from 100 back to 0 among them, yet calls back
    // once.
    timeouts.Assign(&other);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(timeouts.ReadInterval(), 5);
    EXPECT_EQ(timeouts.ReadConstant(), 0);
    EXPECT_EQ(timeouts.WriteConstant(), 9);
    TCharacters chars(nullptr);
    EXPECT_THROW(timeouts.Assign(&chars), EConvertError);
}

TEST(SerialErrors, CheckReportsTheCodeAndANeverSilentFailure) {
    TSerialPort port(nullptr);
    // Check takes its code from here, so nothing may change the last error before it runs.
    // ERROR_ACCESS_DENIED is 5.
    SetLastError(ERROR_ACCESS_DENIED);
    try {
        port.Check(false);
        FAIL() << "no error";
    } catch (const EComError& e) {
        EXPECT_EQ(e.ErrorCode, 5);
        EXPECT_STREQ(e.Message.c_str(), "Access is denied.");
    }
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // cleared
    // A failure that left no code is still a failure.
    try {
        port.Check(false);
        FAIL() << "a failure without an error code was taken for success";
    } catch (const EComError& e) {
        EXPECT_EQ(e.ErrorCode, int(ERROR_GEN_FAILURE));
    }
    EXPECT_NO_THROW(port.Check(true));
}

TEST(SerialErrors, OnErrorChoosesBetweenTheErrorAndASilentAbort) {
    TSerialPort port(nullptr);
    int seen = 0;
    // The handler runs before anything is thrown and decides what is. The first call leaves the
    // action alone and ends in EComError; the second sets caAbort and ends in EAbort.
    port.OnError = [&](TObject* sender, EComError* e, TComAction& action) {
        EXPECT_EQ(sender, &port);
        EXPECT_STREQ(e->Message.c_str(), SComClosedPort);
        if (++seen == 2) action = caAbort;
    };
    EXPECT_THROW(port.ReadChar(), EComError);
    EXPECT_THROW(port.ReadChar(), EAbort);
    EXPECT_EQ(seen, 2);
}

TEST(SerialPortClosed, SettingsWaitAndOperationsNeedAnOpenPort) {
    TSerialPort port(nullptr);
    EXPECT_EQ(port.DeviceName(), "COM2");
    EXPECT_TRUE(port.SynchronizeEvents());
    port.SetParity(paEven);  // stored only
    EXPECT_EQ(port.Parity(), paEven);
    bool before = false;
    port.BeforeRead = [&](TObject*, void*, int, bool) { before = true; };
    try {
        port.ReadChar();
        FAIL();
    } catch (const EComError& e) {
        // The port refuses before it reaches the device, so there is no system code to report.
        EXPECT_EQ(e.ErrorCode, 0);
        EXPECT_STREQ(e.Message.c_str(), "Can't perform this operation on a closed port");
    }
    EXPECT_FALSE(before);
    EXPECT_THROW(port.GetModemStatus(), EComError);
    EXPECT_THROW(port.SetBreak(), EComError);
    EXPECT_NO_THROW(port.PurgeInput());
    // The device's own call fails on a closed port: an invalid handle.
    try {
        port.InputCount();
        FAIL();
    } catch (const EComError& e) {
        EXPECT_EQ(e.ErrorCode, int(ERROR_INVALID_HANDLE));
    }
}

TEST(SerialPortNames, ComNamesMapToSerialDevicesOrTheEnvironment) {
    // A variable inherited from the shell would take the place of the ttyS mapping for COM3.
    unsetenv("DYNO_COM3");
    EXPECT_EQ(kernel::SerialLine::DevicePath("COM1"), "/dev/ttyS0");
    // Linux numbers these devices from 0, so COM12 becomes ttyS11; the case of the name does not
    // matter.
    EXPECT_EQ(kernel::SerialLine::DevicePath("com12"), "/dev/ttyS11");
    EXPECT_EQ(kernel::SerialLine::DevicePath("\\\\.\\COM3"), "/dev/ttyS2");
    EXPECT_EQ(kernel::SerialLine::DevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
    // COM0 would fall below ttyS0, so it comes back unchanged, as does a name without a number.
    EXPECT_EQ(kernel::SerialLine::DevicePath("COM0"), "COM0");
    EXPECT_EQ(kernel::SerialLine::DevicePath("COMX"), "COMX");
    setenv("DYNO_COM3", "/dev/ttyACM1", 1);
    EXPECT_EQ(kernel::SerialLine::DevicePath("COM3"), "/dev/ttyACM1");
    unsetenv("DYNO_COM3");
}

}  // namespace
