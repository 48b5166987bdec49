// What the line does with received bytes where the terminal has no setting of its
// own: the marks of bytes received with errors and of breaks, the error character,
// discarded null bytes, the event character, transfers stopped by a line error, DSR
// sensitivity, the XON/XOFF limits of the input queue, and what the queue counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PtyPair.h"
#include "platform/kernel/SerialInput.h"
#include "platform/threads/EventLoopPump.h"
#include "serialport/SerialPort.h"

namespace {

TEST(ReceivedBytes, MarksRulesAndEventsAsTheProgramReadsThem) {
    struct Case {
        const char* what;
        std::string raw;
        kernel::ReceiveRules rules;
        std::string read;
        DWORD events, errors;
    };
    using namespace kernel;
    const ReceiveRules plain{};
    const ReceiveRules errorChar{true, '?', false, 0};
    const ReceiveRules noNulls{false, 0, true, 0};
    const ReceiveRules eventCr{false, 0, false, '\r'};
    const Case cases[] = {
        {"plain bytes", "ab", plain, "ab", kEvRxChar, 0},
        {"a doubled 0xFF is one 0xFF", "a\xff\xff" "b", plain, "a\xff" "b", kEvRxChar, 0},
        {"a lone 0xFF stays data", "\xff" "a", plain, "\xff" "a", kEvRxChar, 0},
        {"a byte with an error is kept", std::string("a\xff\0x", 4), plain, "ax", kEvRxChar | kEvErr, kCeParity},
        {"... or replaced", std::string("a\xff\0x", 4), errorChar, "a?", kEvRxChar | kEvErr, kCeParity},
        {"a break gives no byte", std::string("\xff\0\0", 3), plain, "", kEvBreak, kCeBreak},
        {"null bytes discarded", std::string("\0a\0", 3), noNulls, "a", kEvRxChar, 0},
        {"... or kept", std::string("\0a\0", 3), eventCr, std::string("\0a\0", 3), kEvRxChar, 0},
        {"the event character", "ok\r", eventCr, "ok\r", kEvRxChar | kEvRxFlag, 0},
        {"no event character", "ok", eventCr, "ok", kEvRxChar, 0},
        {"a null event character", std::string("\0", 1), plain, std::string("\0", 1), kEvRxChar | kEvRxFlag, 0},
    };
    for (const Case& c : cases) {
        ReceivedByteFilter filter;
        std::deque<unsigned char> queue;
        const auto seen = filter.Take(reinterpret_cast<const unsigned char*>(c.raw.data()), c.raw.size(), c.rules, queue);
        EXPECT_EQ(std::string(queue.begin(), queue.end()), c.read) << c.what;
        EXPECT_EQ(seen.events, c.events) << c.what;
        EXPECT_EQ(seen.errors, c.errors) << c.what;
    }

    // A mark split between two reads of the terminal.
    ReceivedByteFilter filter;
    std::deque<unsigned char> queue;
    const unsigned char first[] = {'a', 0xFF}, second[] = {0x00, 'x', 0xFF}, third[] = {0xFF};
    filter.Take(first, 2, errorChar, queue);
    const auto seen = filter.Take(second, 3, errorChar, queue);
    filter.Take(third, 1, errorChar, queue);
    EXPECT_EQ(std::string(queue.begin(), queue.end()), "a?\xff");
    EXPECT_EQ(seen.errors, kCeParity);
}

class SerialInput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.Ok()); }
    // What the port reads once `count` bytes are there.
    AnsiString ReadWhenThere(TCustomSerialPort& port, int count) {
        PumpUntil([&] { return port.InputCount() >= count; });
        return port.ReadString();
    }
    PtyPair pty;
};

TEST_F(SerialInput, NullBytesAreDiscardedOnlyWhenAsked) {
    TSerialPort port(nullptr);
    port.SetDeviceName(pty.Path().c_str());
    port.SetActive(true);
    pty.Send(std::string("a\0b\xff", 4));
    EXPECT_EQ(ReadWhenThere(port, 4), AnsiString("a\0b\xff", 4));
    port.SetOptions(TOptions{opDiscardNullBytes});
    pty.Send(std::string("\0c\0\0d", 5));
    EXPECT_EQ(ReadWhenThere(port, 2), AnsiString("cd"));
    EXPECT_EQ(port.InputCount(), 0);
}

TEST_F(SerialInput, TheEventCharacterRaisesItsEvent) {
    TSerialPort port(nullptr);
    port.SetDeviceName(pty.Path().c_str());
    port.Characters()->SetEvent('\r');
    std::atomic<int> flags{0}, chars{0};
    port.SetOnRxFlag([&](TObject*) { ++flags; });
    port.SetOnRxChar([&](TObject*) { ++chars; });
    port.SetActive(true);
    pty.Send("no end yet");
    ASSERT_TRUE(PumpUntil([&] { return chars.load() > 0; }));
    PumpFor(50);
    EXPECT_EQ(flags.load(), 0);
    pty.Send("line\r");
    ASSERT_TRUE(PumpUntil([&] { return flags.load() > 0; }));
    EXPECT_EQ(ReadWhenThere(port, 15), AnsiString("no end yetline\r"));
}

// A line error (a framing error the device counted) stops every transfer until the
// program has taken the error; without "abort on error" transfers go on.
TEST_F(SerialInput, ALineErrorStopsTransfersUntilItIsTaken) {
    InjectedLineState line;
    InjectedPort port(pty.Path(), &line);
    port.SetOptions(TOptions{opAbortOnError});
    port.SetActive(true);
    pty.Send("ab");
    EXPECT_EQ(ReadWhenThere(port, 2), AnsiString("ab"));

    line.frame = 1;
    pty.Send("cd");
    PumpUntil([&] { return port.InputCount() >= 2; });
    int code = 0;
    try {
        port.ReadString();
    } catch (const EComError& e) {
        code = e.ErrorCode;
    }
    EXPECT_EQ(code, int(ERROR_OPERATION_ABORTED)) << "a read";
    code = 0;
    try {
        port.WriteString("x");
    } catch (const EComError& e) {
        code = e.ErrorCode;
    }
    EXPECT_EQ(code, int(ERROR_OPERATION_ABORTED)) << "a write";

    EXPECT_EQ(port.GetLineErrors(), TLineErrors{leFrame});
    EXPECT_EQ(port.ReadString(), AnsiString("cd")) << "the bytes waited";
    port.WriteString("y");
    port.WaitForWriteCompletion();
    EXPECT_EQ(pty.Receive(1), "y");

    port.SetOptions(TOptions{});
    line.frame = 2;
    pty.Send("e");
    EXPECT_EQ(ReadWhenThere(port, 1), AnsiString("e")) << "without abort on error";
}

// With DSR sensitivity the bytes that come while DSR is low are dropped (a
// pseudo-terminal has no DSR: the test sets it); without it DSR does not matter. Each
// byte is judged on its arrival, not when the program first reads or counts it.
TEST_F(SerialInput, BytesThatComeWhileDSRIsLowAreDropped) {
    InjectedLineState line;
    InjectedPort port(pty.Path(), &line);
    port.SetOptions(TOptions{opDSRSensitivity});
    line.modem = kernel::kMsDsr;
    port.SetActive(true);
    pty.Send("ab");
    EXPECT_EQ(ReadWhenThere(port, 2), AnsiString("ab"));

    line.modem = kernel::kMsCts;
    pty.Send("cd");
    int counted = 0;
    for (int i = 0; i < 20; ++i, usleep(5000)) counted = std::max(counted, port.InputCount());
    EXPECT_EQ(counted, 0);
    line.modem = kernel::kMsDsr;
    pty.Send("ef");
    EXPECT_EQ(ReadWhenThere(port, 2), AnsiString("ef"));

    // Neither read nor counted before DSR changed.
    pty.Send("ij");
    usleep(150000);
    line.modem = 0;
    EXPECT_EQ(port.ReadString(), AnsiString("ij")) << "came while DSR was high";
    pty.Send("kl");
    usleep(150000);
    line.modem = kernel::kMsDsr;
    EXPECT_EQ(port.ReadString(), AnsiString("")) << "came while DSR was low";

    port.SetOptions(TOptions{});
    line.modem = 0;
    pty.Send("gh");
    EXPECT_EQ(ReadWhenThere(port, 2), AnsiString("gh"));
}

// With software input flow control the queue stops the far end (XOFF) once it holds
// more than its size less the XOFF limit, and lets it go on (XON) once reads have
// drained it to the XON limit, each character once; without, the far end hears nothing.
// XOFF goes out as the bytes arrive, whether or not the program reads or counts.
TEST_F(SerialInput, TheQueueStopsAndRestartsTheFarEndAtItsLimits) {
    using namespace std::chrono_literals;
    struct Case {
        const char* what;
        TXOnXOffControl control;
        WORD xonLimit, xoffLimit;
        int allowed;  // bytes the queue of 20 holds before it stops the far end
    };
    const Case cases[] = {
        {"limits inside the queue", xcInput, 4, 8, 12},
        {"an XOFF limit beyond the input size", xcInput, 4, 30, 4},
        {"no software flow control", xcDisable, 4, 8, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool flow = c.control == xcInput;
        TSerialPort port(nullptr);
        port.SetDeviceName(pty.Path().c_str());
        port.BufferSizes()->SetInput(20);
        port.FlowControl()->SetXOnXOff(c.control);
        port.FlowControl()->SetXOffLimit(c.xoffLimit);
        port.FlowControl()->SetXOnLimit(c.xonLimit);
        port.SetActive(true);
        pty.Send(std::string(c.allowed, 'a'));
        PumpUntil([&] { return port.InputCount() >= c.allowed; });
        EXPECT_EQ(pty.Receive(1, 50ms), "") << "as many bytes as allowed";
        pty.Send("b");  // the far end hears of it while the program does not look
        EXPECT_EQ(pty.Receive(1, flow ? 1000ms : 50ms), flow ? "\x13" : "");
        PumpUntil([&] { return port.InputCount() > c.allowed; });

        std::vector<char> bytes(c.allowed - c.xonLimit + 1);
        port.Read(bytes.data(), static_cast<int>(bytes.size()) - 1, true);
        EXPECT_EQ(pty.Receive(1, 50ms), "") << "one byte more than the XON limit";
        port.ReadChar();
        EXPECT_EQ(pty.Receive(1, flow ? 1000ms : 50ms), flow ? "\x11" : "");
        EXPECT_EQ(port.InputCount(), c.xonLimit);
        EXPECT_EQ(pty.Receive(1, 50ms), "");
    }
}

// A full queue leaves the rest at the terminal, where each 0xFF stands doubled (the
// mark of a plain 0xFF): the count promises only what a read delivers, so reading as
// many bytes as counted never waits for bytes that are not coming.
TEST_F(SerialInput, ACountPromisesOnlyWhatAReadDelivers) {
    TSerialPort port(nullptr);
    port.SetDeviceName(pty.Path().c_str());
    port.BufferSizes()->SetInput(16);
    port.Timeouts()->SetReadConstant(200);  // a read asked for too much ends in "Timeout"
    port.SetActive(true);
    std::string sent;
    for (int i = 0; i < 20; ++i) sent += "\xff" + std::string(1, char('a' + i));
    pty.Send(sent);
    std::string received = ReadWhenThere(port, 16).c_str();
    for (int round = 0; round < 100 && received.size() < sent.size(); ++round, usleep(5000)) {
        try {
            const AnsiString got = port.ReadString();
            received.append(got.c_str(), static_cast<std::size_t>(got.Length()));
        } catch (const EComError& e) {
            ADD_FAILURE() << "a read of the counted bytes: " << e.Message.c_str();
            break;
        }
    }
    EXPECT_EQ(received, sent);
}

// The queue never holds more than its size, however the bytes come; with XON/XOFF
// limits of 0 it never stops the far end, and the bytes it had no room for wait at the
// terminal, in order.
TEST_F(SerialInput, TheQueueHoldsItsSizeHoweverTheBytesCome) {
    using namespace std::chrono_literals;
    constexpr int kSize = 16;
    std::string sent;
    for (int i = 0; i < 40; ++i) sent += char('A' + i);
    for (const bool oneAtATime : {true, false}) {
        SCOPED_TRACE(oneAtATime ? "one byte at a time" : "in one burst");
        TSerialPort port(nullptr);
        port.SetDeviceName(pty.Path().c_str());
        port.BufferSizes()->SetInput(kSize);
        port.FlowControl()->SetXOnXOff(xcInput);
        port.SetActive(true);
        if (oneAtATime) {
            for (char c : sent) {
                pty.Send(std::string(1, c));
                usleep(2000);
            }
        } else {
            pty.Send(sent);
        }
        PumpUntil([&] { return port.InputCount() >= kSize; });
        usleep(100000);
        EXPECT_EQ(port.InputCount(), kSize);
        EXPECT_EQ(pty.Receive(1, 50ms), "") << "no XOFF";
        std::string received;
        for (int round = 0; round < 200 && received.size() < sent.size(); ++round, usleep(5000))
            received += port.ReadString().c_str();
        EXPECT_EQ(received, sent);
        EXPECT_EQ(pty.Receive(1, 50ms), "") << "no XON either";
    }
}

}  // namespace
