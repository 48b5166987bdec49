// The reader thread: line events in their order, on the user-interface thread or in
// the reader; the event mask; closing while bytes stream in or a handler runs.
#include <gtest/gtest.h>

#include <thread>

#include "PtyPair.h"
#include "platform/framework/Application.h"
#include "platform/framework/Threads.h"
#include "platform/threads/EventLoopPump.h"
#include "serialport/SerialPort.h"

namespace {

// Checks when, on which thread and in what order a port calls its handlers as bytes cross a
// pseudo-terminal. Synchronised handlers run only while the main thread pumps its event loop, the
// others run in the reader thread, so what handlers share with the test is mostly atomic or behind
// the mutex here. Tests wait with PumpUntil for what must happen, then often pump a little longer
// to catch a call that must not. Error counts and modem lines come from the injected line, and
// several tests repeat their steps in both modes.
struct Seen {
    std::mutex mutex;
    std::vector<std::string> names;
    // Two flags, since handlers could run on both threads; with neither set, no handler has run.
    std::atomic<bool> offMainThread{false};
    std::atomic<bool> onMainThread{false};
    void Add(const std::string& name) {
        (IsMainThread() ? onMainThread : offMainThread).store(true);
        std::lock_guard lock(mutex);
        // Repeats in a row collapse, so bytes that arrive in several pieces do not change the
        // list: char, char, break, char becomes char, break, char.
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    std::vector<std::string> Names() {
        std::lock_guard lock(mutex);
        return names;
    }
    // Counts the collapsed entries, not the handler calls.
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return names.size();
    }
};

class SerialEvents : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.Ok()); }
    // The handlers keep a pointer to the fixture, so the port must not outlive it; the tests use
    // ports local to their bodies.
    void Watch(TCustomSerialPort& port) {
        port.SetOnBreak([this](TObject*) { seen.Add("break"); });
        port.SetOnCTSChange([this](TObject*) { seen.Add("cts"); });
        port.SetOnLineError([this](TObject*, TLineErrors errors) {
            // Both errors must come in one event: a frame error or a break alone is recorded as
            // "other error".
            seen.Add(errors == TLineErrors{leFrame, leBreak} ? "frame error" : "other error");
        });
        port.SetOnRx80PercFull([this](TObject*) { seen.Add("80%"); });
        port.SetOnRxChar([this](TObject*) { seen.Add("char"); });
    }
    PtyPair pty;
    InjectedLineState line;
    Seen seen;
};

TEST_F(SerialEvents, EventsArriveOnTheWindowThreadInTableOrder) {
    InjectedPort port(pty.Path(), &line);
    port.BufferSizes()->SetInput(100);
    Watch(port);
    port.SetActive(true);
    pty.Send("a");
    // The first "char" must be recorded before the burst, or it would merge with the one that ends
    // the list.
    ASSERT_TRUE(PumpUntil([&] { return seen.Count() >= 1; }));
    // Errors, a modem line and a nearly full queue.
    line.frame = 1;
    line.brk = 1;
    line.modem = kernel::kMsCts;
    // Sent after the counters and the modem line are set, so the bytes find them in place. No
    // handler reads, so 1 + 85 = 86 bytes wait in a queue of 100, past the 80 percent mark.
    pty.Send(std::string(85, 'b'));
    ASSERT_TRUE(PumpUntil([&] { return seen.Count() >= 6; }));
    PumpFor(50);
    std::vector<std::string> expected = {"char", "break", "cts", "frame error", "80%", "char"};
    EXPECT_EQ(seen.Names(), expected);
    EXPECT_TRUE(seen.onMainThread);
    EXPECT_FALSE(seen.offMainThread);
    // Each error is reported once: reading cleared it.
    EXPECT_EQ(port.GetLineErrors(), TLineErrors());
    EXPECT_EQ(port.ReadString().Length(), 86);
}

TEST_F(SerialEvents, WithoutSynchronisingHandlersRunInTheReader) {
    InjectedPort port(pty.Path(), &line);
    port.SetSynchronizeEvents(false);
    std::atomic<int> bytes{0};
    port.SetOnRxChar([&](TObject*) {
        seen.Add("char");
        // Adds up over calls, as the five bytes may come in pieces, such as 2 and 3. It follows
        // Add, so once the total is 5 the thread flags are already set.
        bytes += port.ReadString().Length();
    });
    port.SetActive(true);
    pty.Send("12345");
    ASSERT_TRUE(PumpUntil([&] { return bytes.load() == 5; }));
    EXPECT_TRUE(seen.offMainThread);
    EXPECT_FALSE(seen.onMainThread);
}

TEST_F(SerialEvents, TheMaskFollowsTheHandlers) {
    TSerialPort port(nullptr);
    port.SetDeviceName(pty.Path().c_str());
    port.SetActive(true);
    pty.Send("x");
    PumpFor(60);  // no handler: the reader waits for one
    port.SetOnRxChar([&](TObject*) {
        seen.Add("char");
        port.ReadString();
    });
    pty.Send("y");
    // One event or two: "x" may be taken alone before "y" arrives.
    ASSERT_TRUE(PumpUntil([&] { return seen.Count() >= 1 && port.InputCount() == 0; }));
    // Lets a second event pass before the handler is removed and the list cleared.
    PumpFor(30);
    port.SetOnRxChar(nullptr);
    seen.names.clear();
    pty.Send("z");
    // The counted byte proves that "z" arrived, so the empty list below means no event was raised,
    // not that the line was slow.
    ASSERT_TRUE(PumpUntil([&] { return port.InputCount() == 1; }));
    PumpFor(60);
    EXPECT_EQ(seen.Count(), 0u);
    EXPECT_EQ(port.InputCount(), 1);
}

TEST_F(SerialEvents, TheOutputQueueRunningEmptyFollowsAWrite) {
    TSerialPort port(nullptr);
    port.SetDeviceName(pty.Path().c_str());
    std::atomic<int> empty{0};
    port.SetOnTxEmpty([&](TObject*) { ++empty; });
    port.SetActive(true);
    PumpFor(40);
    EXPECT_EQ(empty.load(), 0);  // nothing written yet
    port.WriteString("abc");
    EXPECT_TRUE(PumpUntil([&] { return empty.load() == 1; }));
    EXPECT_EQ(pty.Receive(3), "abc");
    PumpFor(40);
    EXPECT_EQ(empty.load(), 1);
}

// A write that does not wait goes on by itself while the program only handles its
// events: the far end receives every byte, and the output runs empty once, when no
// byte is left to send.
TEST_F(SerialEvents, AWriteGoesOnInTheBackgroundUntilTheOutputIsEmpty) {
    TSerialPort port(nullptr);
    port.SetDeviceName(pty.Path().c_str());
    int empties = 0;
    bool leftWhenEmpty = false;
    port.SetOnTxEmpty([&](TObject*) {
        ++empties;
        // Looked at inside the handler, since a later look could not tell whether bytes were still
        // left when the event came.
        leftWhenEmpty = port.WritePending() || port.OutputCount() > 0;
    });
    port.SetActive(true);
    // 1 MiB is far more than a pseudo-terminal buffers, so the write cannot finish before the far
    // end reads.
    std::string sent(1 << 20, '\0');
    // The pattern repeats after 251 bytes, which does not divide block sizes such as 4096, so a
    // lost or repeated block shows up. For i = 36 the value is 252 % 251 = 1.
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 % 251);
    port.Write(sent.data(), static_cast<int>(sent.size()), false);
    std::string received;
    // The far end reads in its own thread because this one has to pump events; the string it fills
    // is looked at only after the join.
    std::thread far([&] { received = pty.Receive(sent.size(), std::chrono::seconds(20)); });
    EXPECT_TRUE(PumpUntil([&] { return empties > 0; }));
    far.join();
    PumpFor(40);
    EXPECT_EQ(received.size(), sent.size());
    // Compares inside EXPECT_TRUE so that a failure does not print a megabyte of bytes.
    EXPECT_TRUE(received == sent);
    EXPECT_EQ(empties, 1);
    EXPECT_FALSE(leftWhenEmpty);
}

// The reader stands in its synchronised call, waiting for a window thread that is busy;
// closing drops that call and joins the reader.
TEST_F(SerialEvents, CloseJoinsAReaderWaitingInASynchronisedCall) {
    TSerialPort port(nullptr);
    port.SetDeviceName(pty.Path().c_str());
    port.SetOnRxChar([&](TObject*) { seen.Add("char"); });
    port.SetActive(true);
    pty.Send("x");
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // no event loop meanwhile
    port.SetActive(false);
    EXPECT_FALSE(port.Active());
    // Pumps after the close: a synchronised call that was still queued would run now and be
    // counted.
    PumpFor(30);
    EXPECT_EQ(seen.Count(), 0u);
}

TEST_F(SerialEvents, AHandlerErrorGoesToTheApplicationAndTheReaderGoesOn) {
    for (bool synchronise : {true, false}) {
        SCOPED_TRACE(synchronise);
        TSerialPort port(nullptr);
        port.SetDeviceName(pty.Path().c_str());
        port.SetSynchronizeEvents(synchronise);
        std::vector<std::string> reported;
        bool reportedElsewhere = false;
        Application->OnException = [&](TObject* sender, Exception* e) {
            // Even when the handler threw in the reader, the report must come on the main thread
            // with the port as its sender.
            reportedElsewhere |= !IsMainThread() || sender != &port;
            reported.push_back(e->Message.c_str());
        };
        std::atomic<int> calls{0};
        port.SetOnRxChar([&](TObject*) {
            port.ReadString();
            // Only the first call throws; the second, for "b", shows that the reader survived.
            if (++calls == 1) throw Exception("bad line");
        });
        port.SetActive(true);
        pty.Send("a");
        EXPECT_TRUE(PumpUntil([&] { return reported.size() == 1; }));
        pty.Send("b");
        EXPECT_TRUE(PumpUntil([&] { return calls.load() >= 2; }));
        port.SetActive(false);
        // The hook refers to locals of this round, so it is removed before they go, and after the
        // close has ended the events.
        Application->OnException = nullptr;
        EXPECT_EQ(reported, std::vector<std::string>{"bad line"});
        EXPECT_FALSE(reportedElsewhere);
    }
}

TEST_F(SerialEvents, CloseWhileBytesStreamIn) {
    for (bool synchronise : {true, false}) {
        SCOPED_TRACE(synchronise);
        TSerialPort port(nullptr);
        port.SetDeviceName(pty.Path().c_str());
        port.SetSynchronizeEvents(synchronise);
        std::atomic<int> received{0};
        std::atomic<bool> closed{false};
        std::atomic<bool> lateCall{false};
        port.SetOnRxChar([&](TObject*) {
            if (closed) lateCall = true;
            received += port.ReadString().Length();
        });
        std::atomic<bool> stop{false};
        std::thread far([&] {
            while (!stop) {
                pty.Send("0123456789");
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        for (int round = 0; round < 3; ++round) {
            port.SetActive(true);
            // The total runs on over the rounds, so the marks are 100, 200 and 300, and each round
            // has to receive new bytes after reopening.
            PumpUntil([&] { return received.load() > 100 * (round + 1); });
            port.SetActive(false);
            // Set only once the close has returned, so a handler that sees it ran too late,
            // whether from the reader or from a call left in the event loop. It is cleared again
            // before the next opening.
            closed = true;
            PumpFor(20);
            EXPECT_FALSE(lateCall);
            closed = false;
        }
        stop = true;
        far.join();
        EXPECT_GT(received.load(), 300);
    }
}

TEST_F(SerialEvents, AHandlerMayCloseOrFreeItsPort) {
    for (bool synchronise : {true, false}) {
        SCOPED_TRACE(synchronise);
        TSerialPort port(nullptr);
        port.SetDeviceName(pty.Path().c_str());
        port.SetSynchronizeEvents(synchronise);
        port.BufferSizes()->SetInput(1);  // one byte: full and received in one event
        std::atomic<int> calls{0};
        port.SetOnRx80PercFull([&](TObject*) {
            port.Close();
            // Counted after Close(), so the waiting test goes on only when the close inside the
            // handler has returned.
            ++calls;
        });
        port.SetOnRxChar([&](TObject*) { ++calls; });  // after it in the table: never runs
        port.SetActive(true);
        pty.Send("x");
        ASSERT_TRUE(PumpUntil([&] { return calls.load() >= 1; }));
        PumpFor(30);
        // A count of 2 would mean that the received-byte handler still ran after the port was
        // closed.
        EXPECT_EQ(calls.load(), 1);
        EXPECT_FALSE(port.Active());
    }
    for (bool synchronise : {true, false}) {
        // Allocated with new because the handler deletes it; after the send the test watches only
        // the flag and does not touch the port.
        auto* port = new TSerialPort(nullptr);
        port->SetDeviceName(pty.Path().c_str());
        port->SetSynchronizeEvents(synchronise);
        std::atomic<bool> freed{false};
        port->SetOnRxChar([&](TObject* sender) {
            delete static_cast<TSerialPort*>(sender);
            freed = true;
        });
        port->SetActive(true);
        pty.Send("x");
        ASSERT_TRUE(PumpUntil([&] { return freed.load(); }));
        PumpFor(30);  // the reader ends without touching the freed port
    }
}

}  // namespace
