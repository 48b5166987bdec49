#pragma once
// A serial device of the system (a termios terminal device) in the terms a serial-port
// component works with: the device control block, time-outs, modem lines, line errors,
// line events and transfers bounded by the time-outs.
//
// Port names: "COM<n>" (also "\\.\COM<n>", any case) is the device named by the
// environment variable DYNO_COM<n> when that is set, else /dev/ttyS<n-1>; a name that
// starts with '/' is that device path itself. Every call answers false after setting
// the error code (Errors.h) from the system's errno; nothing reports success on failure.
//
// Received bytes pass through the line's own input queue (SerialInput.h), which does
// what the terminal cannot: the error character, discarding null bytes and noticing
// the event character. The line's receiver thread moves the terminal's bytes into the
// queue as they arrive, so the rules below act on each byte's arrival, whether or not
// the program reads, counts or waits for line events. With "DSR sensitivity" bytes
// that arrive while the DSR input is low, as ModemStatus reports it (a device without
// modem lines reports it low), are dropped. With software input flow control the
// queue sends the XOFF character once it holds more than the input size less the XOFF
// limit, and the XON character once it has drained to the XON limit. The queue never
// holds more than the input size: what it has no room for waits at the terminal,
// whose own XON/XOFF (with software input flow control) then keeps the sender from
// overrunning it. With "abort on error" every transfer fails with
// ERROR_OPERATION_ABORTED while a line error waits to be taken (TakeLineErrors).
//
// The device is held exclusively: besides the open file's lock, the terminal is put in
// exclusive mode (a further open of it is refused, except to a privileged program),
// and where the system keeps lock files for serial devices (SerialLock.h) the line
// takes the device's one and refuses a device whose lock a running process holds. A
// program that neither locks nor honours the lock files and opens the device before
// this line does, or a privileged program, cannot be kept away.
//
// Writes go on in the background as a device driver sends: the line's sender thread
// moves a write's bytes to the terminal until all went, its time-outs ended it, or the
// output was purged or the line closed, which drop what was not sent yet.
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/SerialInput.h"
#include "platform/kernel/SerialLock.h"
#include "platform/kernel/WinTypes.h"

struct termios;

namespace kernel {

// Who holds a device that an open was refused for.
struct SerialHolder {
    std::string device;   // the path opened ("/dev/ttyUSB0", or the link given)
    long process = 0;     // the holder's process number, 0 when unknown
    std::string program;  // the holder's program name ("minicom"), "" when unknown
};

// The device control block: line settings with the platform's codes.
struct SerialControlBlock {
    DWORD BaudRate = 9600;
    DWORD Flags = 0x0001;  // binary mode; see the flag bits of the serial-port component
    WORD XonLim = 0, XoffLim = 0;
    BYTE ByteSize = 8;
    BYTE Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    BYTE StopBits = 0;  // 0 one, 1 one and a half, 2 two
    char XonChar = 17, XoffChar = 19, ErrorChar = 0, EofChar = 0, EvtChar = 0;
    bool operator==(const SerialControlBlock&) const = default;
};

struct SerialTimeouts {
    DWORD ReadInterval = 0, ReadMultiplier = 0, ReadConstant = 0;
    DWORD WriteMultiplier = 0, WriteConstant = 0;
};

// Line event bits (the same as the component's event mask).
constexpr DWORD kEvRxChar = 0x0001, kEvRxFlag = 0x0002, kEvTxEmpty = 0x0004, kEvCts = 0x0008,
                kEvDsr = 0x0010, kEvRlsd = 0x0020, kEvBreak = 0x0040, kEvErr = 0x0080,
                kEvRing = 0x0100, kEvRx80Full = 0x0400;
// Line error flags reported by TakeLineErrors.
constexpr DWORD kCeRxOver = 0x0001, kCeOverrun = 0x0002, kCeParity = 0x0004, kCeFrame = 0x0008,
                kCeBreak = 0x0010;
// Modem status bits.
constexpr DWORD kMsCts = 0x10, kMsDsr = 0x20, kMsRing = 0x40, kMsRlsd = 0x80;

// The counters of received line conditions since the device was opened.
struct SerialCounters {
    uint32_t frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
};

// Writes the block's line settings into terminal settings; false when the rate has no
// termios speed code (it then goes to the device separately).
bool FillTermios(const SerialControlBlock& block, termios& tio);

class SerialLine {
public:
    // Opens the device the port name names (see above) for reading and writing, held
    // exclusively; null after SetLastError when it cannot: ERROR_ACCESS_DENIED when
    // another holds it (LastHolder names who), ERROR_INVALID_FUNCTION when the path is
    // no terminal device.
    static std::unique_ptr<SerialLine> Open(const std::string& portName);
    // Who holds the device of this thread's last Open refused with ERROR_ACCESS_DENIED:
    // the process whose lock file or advisory lock holds it (the device in another's
    // exclusive mode without either names no process).
    static SerialHolder LastHolder();
    // The device path a port name stands for (system text).
    static std::string DevicePath(const std::string& portName);

    // A class derived from this one calls Close in its destructor: the line's threads
    // call its overrides.
    virtual ~SerialLine();
    // Stops the line's threads (the receiver and the sender); the line then takes no
    // more bytes and sends none. Called again, it does nothing.
    void Close();

    bool GetState(SerialControlBlock& block);
    bool SetState(const SerialControlBlock& block);
    bool SetTimeouts(const SerialTimeouts& timeouts);
    SerialTimeouts Timeouts() const;
    bool SetQueueSizes(DWORD input, DWORD output);
    // Bytes in the input queue (each one a read delivers) and bytes not yet sent (the
    // rest of the write under way and what the terminal holds).
    bool QueueCounts(DWORD& input, DWORD& output);
    // Reads and clears the line errors seen since the last call (kCe... flags).
    bool TakeLineErrors(DWORD& errors);
    bool ModemStatus(DWORD& status);
    bool PurgeInput();
    bool PurgeOutput();
    bool TransmitChar(char c);
    bool SetBreak(bool on);
    // 1 XOFF, 2 XON, 3/4 set/clear RTS, 5/6 set/clear DTR, 7 reset (nothing to do).
    bool Escape(DWORD function);

    // Moves up to `count` bytes into `buffer` without waiting; `done` receives how many.
    bool ReadNow(void* buffer, DWORD count, DWORD& done);
    // Goes on reading into buffer[done..count) until all arrived or the time-outs,
    // counted from `startMs` (a MonotonicMs value), end. True also on a time-out.
    bool ReadRest(void* buffer, DWORD count, DWORD& done, int64_t startMs);
    // Hands `bytes` to the sender, which sends them in the background until all went or
    // the write time-outs, counted from `startMs`, end. One write at a time: a second
    // one while the first is under way is refused (ERROR_INVALID_FUNCTION).
    bool StartWrite(std::vector<unsigned char> bytes, int64_t startMs);
    // Whether the write under way has bytes left to send; `done` receives how many went.
    bool WriteUnderWay(DWORD& done);
    // Waits until the write under way has ended; `done` receives how many bytes went.
    // False, with the error, when the device failed while sending them.
    bool FinishWrite(DWORD& done);
    static int64_t MonotonicMs();

    // Waits for one of the line events in `mask`; returns the events seen (0 when
    // woken by Wake or the mask changed). A call runs on one thread at a time.
    DWORD WaitEvent(DWORD mask);
    // Ends a WaitEvent in progress (from any thread).
    void Wake();
    // The input size for the 80 % event.
    void SetInputSize(DWORD bytes) { inputSize_.store(bytes); }

protected:
    explicit SerialLine(int fd);
    // Opens as Open does, making the object with `make` (a class derived from this one).
    static std::unique_ptr<SerialLine> OpenAs(const std::string& portName,
                                              const std::function<SerialLine*(int fd)>& make);
    // Counters of received line conditions; false when the device keeps none.
    virtual bool ReadCounters(SerialCounters& counters);
    // Modem input lines as kMs... bits; false when the device has none.
    virtual bool ReadModemLines(DWORD& status);

private:
    bool ApplyLineState(const SerialControlBlock& block);
    bool ApplyModemControls(const SerialControlBlock& block);
    void CollectErrors(DWORD& events);
    // Waits until received bytes are in the queue, or the device hung up or failed.
    bool WaitInput(int64_t deadline);
    ReceiveRules Rules() const;
    // Moves what the terminal holds into the queue, up to the input size (inputMutex_
    // held); false on a device error.
    bool PullInput();
    // Raw bytes the queue can take now without growing beyond the input size: a
    // mark begun may still turn into two bytes (inputMutex_ held).
    std::size_t RawRoom() const;
    // Takes received bytes into the queue as they arrive, until the line closes.
    void ReceiveLoop();
    // Has the receiver look at the terminal again (the queue has room, or its rules
    // changed).
    void WakeReceiver();
    bool StartReceiver();
    void StopReceiver();
    // With DSR sensitivity: whether received bytes are to be dropped now.
    bool DropsInput();
    // Sends XOFF or XON as the queue's fill asks (inputMutex_ held).
    void UpdateInputFlow();
    // Sends the write under way, a piece at a time, until the line closes.
    void SendLoop();
    struct SendStep {
        std::size_t sent = 0;
        DWORD error = 0;
        bool timedOut = false;
    };
    SendStep SendSome(const unsigned char* bytes, std::size_t count, int64_t deadline);
    // "Abort on error" is set and a line error was already seen (no device call).
    bool AbortPending() const;
    void StopSender();
    // The bytes the queue takes in before the terminal keeps the rest: the input size.
    std::size_t QueueRoom() const { return std::max<DWORD>(inputSize_.load(), 1); }
    // "Abort on error" is set and a line error waits to be taken.
    bool AbortedByError();

    int fd_;
    int wakeFd_;
    mutable std::mutex mutex_;  // the shadow block, time-outs, error flags and counters
    SerialControlBlock shadow_;
    SerialTimeouts timeouts_;
    SerialCounters counters_;
    bool haveCounters_ = false;
    DWORD pendingErrors_ = 0;
    DWORD collectedEvents_ = 0;  // line events a transfer's error check saw first
    std::atomic<DWORD> inputSize_{4096};
    // The input queue: bytes received and passed through the line's rules, with the
    // events their arrival makes (kept until the reader's next look, also when the
    // program took the bytes first). inputMutex_ is taken before mutex_.
    std::mutex inputMutex_;
    std::deque<unsigned char> input_;
    ReceivedByteFilter filter_;
    DWORD arrivedEvents_ = 0;
    int arrivedFd_;  // signalled when the reader moved bytes into the queue
    int noticeFd_;   // signalled when new events wait for the reader
    int receiverWakeFd_;
    bool receiverClosing_ = false;  // inputMutex_
    std::thread receiver_;
    SerialLockFile lockFile_;
    DWORD lastModem_ = 0;
    bool haveModem_ = false;
    bool wasFull_ = false;
    bool xoffSent_ = false;  // the queue stopped the far end (inputMutex_)
    std::atomic<bool> txWaiting_{false};
    // The write under way, sent by sender_; a purge or a new write changes the
    // generation, so the sender drops a piece it sent of an earlier one.
    struct Output {
        std::shared_ptr<const std::vector<unsigned char>> bytes;
        std::size_t sent = 0;
        int64_t deadline = -1;
        bool underWay = false;
        DWORD error = ERROR_SUCCESS;
        unsigned generation = 0;
        bool closing = false;
    };
    std::mutex outputMutex_;
    std::condition_variable outputChanged_;
    Output output_;
    int senderWakeFd_;
    std::thread sender_;  // started by the first write
};

}  // namespace kernel
