/*
 * Runs a terminal device as a serial port: control block, timeouts, error flags and line events
 * are mapped onto termios, modem ioctls and eventfds. OpenAs locks and prepares the device, then
 * starts a receiver thread that moves bytes through the mark filter into input_, from which
 * ReadNow and ReadRest take them. StartWrite hands a buffer to a sender thread, and FinishWrite
 * waits for its end. inputMutex_ guards the queue and filter, mutex_ the shadow block, timeouts
 * and pending errors, outputMutex_ the write under way; where two are held, inputMutex_ is taken
 * before mutex_. Close joins both threads before the descriptors they poll are closed.
 */
#include "platform/kernel/SerialLine.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/kernel/Errors.h"
#include "platform/kernel/InstanceLock.h"

namespace kernel {
namespace detail {
// Declared by hand because the headers of SerialBaud.cpp clash with <termios.h>; a changed
// signature must be changed in both places.
bool SetOtherBaud(int fd, unsigned rate);
bool GetBaud(int fd, unsigned& rate);
}  // namespace detail

namespace {

// Searched both ways: GetState looks for the code, FillTermios for the rate.
struct BaudCode {
    DWORD rate;
    speed_t code;
};
// A rate missing here, such as 14400, is still accepted: FillTermios reports it as not standard
// and ApplyLineState sets it through termios2.
constexpr BaudCode kBaudCodes[] = {
    {50, B50},       {75, B75},       {110, B110},     {150, B150},       {300, B300},
    {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400},     {4800, B4800},
    {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// DCB flag bits the line's input queue carries out.
constexpr DWORD kDsrSensitivity = 0x0040, kUseErrorChar = 0x0400, kDiscardNulls = 0x0800,
                kAbortOnError = 0x4000;
// DCB flag bits the device itself keeps.
constexpr DWORD kParityCheck = 0x0002, kOutxCtsFlow = 0x0004, kDtrMask = 0x0030,
                kOutX = 0x0100, kInX = 0x0200, kRtsMask = 0x3000, kRtsHandshake = 0x2000,
                kDtrEnable = 0x0010, kDtrHandshake = 0x0020, kRtsEnable = 0x1000;

// The default argument is evaluated at each call, so errno must still be the one of the failed
// call; code that cleans up first saves it and passes it in. The result is false throughout, which
// allows the form "call == 0 || Fail()".
bool Fail(int errnoValue = errno) {
    SetLastError(ErrorFromErrno(errnoValue));
    return false;
}

bool FailWith(DWORD code) {
    SetLastError(code);
    return false;
}

// The device has no modem lines (a pseudo-terminal).
bool NoModemLines(int errnoValue) { return errnoValue == ENOTTY || errnoValue == EINVAL; }

// Accepts "COM" in any case followed by digits only, with a number of at least 1. The limit is
// tested before each multiplication, so "COM99999" passes, a sixth significant digit is refused
// and the number cannot overflow.
bool ParseComName(const std::string& name, unsigned& number) {
    if (name.size() < 4) return false;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return false;
    number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])) || number > 9999) return false;
        number = number * 10 + static_cast<unsigned>(name[i] - '0');
    }
    return number >= 1;
}

// One record per thread, so an open refused on one thread does not change what LastHolder tells
// another.
thread_local SerialHolder lastHolder;

// Refuses the open of a device another holds, remembering who: the process its lock
// file names, else the one holding its advisory lock.
std::nullptr_t RefuseHeld(const std::string& path, pid_t holder = 0) {
    if (holder == 0) holder = SerialLockFile::HolderOf(path, SerialLockFile::SystemFolders());
    if (holder == 0) holder = AdvisoryLockHolder(path);
    // When neither lock names a process the record keeps holder 0 and an empty program name; the
    // path still tells which device was refused.
    lastHolder = SerialHolder{path, holder, holder != 0 ? ProgramOfProcess(holder) : std::string()};
    FailWith(ERROR_ACCESS_DENIED);
    return nullptr;
}

// An eventfd adds up its signals, so several before one Drain make a single wake-up, and a signal
// sent before the other side polls is not lost.
void Signal(int eventFd) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(eventFd, &one, sizeof one);
}

// The read sets the counter back to zero; with nothing signalled it returns at once, as the
// descriptor does not block.
void Drain(int eventFd) {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t n = ::read(eventFd, &count, sizeof count);
}

// Turns a deadline on the MonotonicMs clock into a poll timeout: negative means none and gives -1
// (wait without end), one already past gives 0. With the clock at 4200, a deadline of 5000 gives
// 800. The cap keeps the value within an int.
int PollMs(int64_t deadline) {
    if (deadline < 0) return -1;
    int64_t left = deadline - SerialLine::MonotonicMs();
    return left <= 0 ? 0 : static_cast<int>(left > 1000000 ? 1000000 : left);
}

}  // namespace

// The prefix "\\.\" is cut off first. "COM3" then gives the path in DYNO_COM3 when that variable
// is set and not empty, else "/dev/ttyS2", as the device numbers start at 0. Any other name is
// taken as the device path itself.
std::string SerialLine::DevicePath(const std::string& portName) {
    std::string name = portName;
    if (name.rfind("\\\\.\\", 0) == 0) name.erase(0, 4);
    unsigned number = 0;
    if (!name.empty() && name[0] != '/' && ParseComName(name, number)) {
        std::string variable = "DYNO_COM" + std::to_string(number);
        if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path != '\0')
            return path;
        return "/dev/ttyS" + std::to_string(number - 1);
    }
    return name;
}

SerialHolder SerialLine::LastHolder() { return lastHolder; }

std::unique_ptr<SerialLine> SerialLine::Open(const std::string& portName) {
    return OpenAs(portName, [](int fd) { return new SerialLine(fd); });
}

// make must return a line that owns the descriptor, since from then on only the line's destructor
// closes it. Up to that point each failing step closes it here.
std::unique_ptr<SerialLine> SerialLine::OpenAs(const std::string& portName,
                                               const std::function<SerialLine*(int fd)>& make) {
    // Cleared first, so that after an open that fails for another reason LastHolder names nobody.
    lastHolder = {};
    std::string path = DevicePath(portName);
    // O_NONBLOCK keeps the open from waiting for a carrier and makes later reads and writes return
    // at once, which both threads rely on; O_NOCTTY keeps the device from becoming the process's
    // controlling terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A terminal in another's exclusive mode refuses the open; a folder is no device.
        if (errno == EBUSY) return RefuseHeld(path);
        if (errno == EISDIR) FailWith(ERROR_INVALID_FUNCTION);
        else Fail();
        return nullptr;
    }
    termios tio{};
    if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        FailWith(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    // Not shared: a device another port holds is refused as the platform does.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return RefuseHeld(path);
    }
    SerialLockFile lockFile;
    if (!lockFile.Take(path, SerialLockFile::SystemFolders())) {
        ::close(fd);
        // The holder that Take found is passed on; with 0 RefuseHeld searches for it itself.
        return RefuseHeld(path, lockFile.Holder());
    }
    // Exclusive mode makes later opens of the terminal fail with EBUSY, the case answered above.
    // It belongs to the terminal and not to this descriptor, so the failure path below and the
    // destructor take it back.
    if (::ioctl(fd, TIOCEXCL) != 0) {
        // Saved because close may overwrite errno.
        int e = errno;
        ::close(fd);
        Fail(e);
        return nullptr;
    }
    ::cfmakeraw(&tio);
    // Must follow cfmakeraw, which clears this flag; without it the filter would get no marks to
    // turn into errors and breaks.
    tio.c_iflag |= PARMRK;  // errors and breaks marked in the input, for the input queue
    // CLOCAL makes the terminal ignore the carrier line, and CREAD turns its receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    // With both values 0 a read returns what is there without waiting, and may return 0 bytes;
    // PullInput therefore takes 0 as "nothing now" and not as an end.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        int e = errno;
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        Fail(e);
        return nullptr;
    }
    // From here on a plain return is enough on failure: destroying the line ends exclusive mode
    // and closes the descriptor.
    std::unique_ptr<SerialLine> line(make(fd));
    line->lockFile_ = std::move(lockFile);
    // The constructor cannot return a failure; it leaves wakeFd_ negative when any of its eventfds
    // could not be made.
    if (line->wakeFd_ < 0) {
        Fail();
        return nullptr;
    }
    // The counters run on from before this open. The first reading is kept as the starting point,
    // so that old errors are not reported as new.
    SerialCounters counters;
    line->haveCounters_ = line->ReadCounters(counters);
    line->counters_ = counters;
    // Started last, when the lock file and the counters are in place, because the thread begins to
    // read the device at once.
    if (!line->StartReceiver()) return nullptr;
    return line;
}

// wakeFd_ ends WaitEvent, arrivedFd_ tells a waiting read of new bytes, noticeFd_ tells WaitEvent
// of new events, receiverWakeFd_ makes the receiver look again at room and closing, and
// senderWakeFd_ breaks the sender's wait for the terminal.
SerialLine::SerialLine(int fd)
    : fd_(fd),
      wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      arrivedFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      noticeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      receiverWakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      senderWakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if ((arrivedFd_ < 0 || noticeFd_ < 0 || receiverWakeFd_ < 0 || senderWakeFd_ < 0) && wakeFd_ >= 0) {
        ::close(wakeFd_);
        wakeFd_ = -1;  // the line cannot be used: Open reports it
    }
}

// The threads have to be joined first: they poll these descriptors, and a closed number could be
// given to another file.
SerialLine::~SerialLine() {
    Close();
    for (int eventFd : {wakeFd_, arrivedFd_, noticeFd_, receiverWakeFd_, senderWakeFd_})
        if (eventFd >= 0) ::close(eventFd);
    ::ioctl(fd_, TIOCNXCL);  // the terminal outlives the open (a pseudo-terminal does)
    ::close(fd_);
}

// May be called more than once, as each stop joins only a thread that is still joinable; the
// destructor relies on this after an earlier Close.
void SerialLine::Close() {
    StopReceiver();
    StopSender();
}

// All deadlines and start times are on this clock, which does not jump when the system time is
// set. A startMs from another clock would give wrong timeouts.
int64_t SerialLine::MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Starts from the block last set and overwrites what the device can report. Settings termios does
// not hold, such as the abort flag, the event character and the XON/XOFF limits, thus come back as
// they were given.
bool SerialLine::GetState(SerialControlBlock& block) {
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return Fail();
    std::lock_guard lock(mutex_);
    block = shadow_;
    unsigned rate = 0;
    speed_t code = ::cfgetospeed(&tio);
    for (const BaudCode& b : kBaudCodes)
        if (b.code == code) rate = b.rate;
    // 0 means that no table entry has the device's code, as with a rate set through SetOtherBaud;
    // the number itself is then read from termios2.
    if (rate == 0 && !detail::GetBaud(fd_, rate)) return Fail();
    block.BaudRate = rate;
    switch (tio.c_cflag & CSIZE) {
    case CS5: block.ByteSize = 5; break;
    case CS6: block.ByteSize = 6; break;
    case CS7: block.ByteSize = 7; break;
    default: block.ByteSize = 8; break;
    }
    // Parity codes: 0 none, 1 odd, 2 even, 3 mark, 4 space. CMSPAR makes the parity bit constant,
    // and PARODD then chooses mark over space.
    if (!(tio.c_cflag & PARENB)) block.Parity = 0;
    else if (tio.c_cflag & CMSPAR) block.Parity = (tio.c_cflag & PARODD) ? 3 : 4;
    else block.Parity = (tio.c_cflag & PARODD) ? 1 : 2;
    // Stop bit codes: 0 is one, 1 is one and a half, 2 is two. CSTOPB means one and a half with
    // five data bits and two with more.
    block.StopBits = (tio.c_cflag & CSTOPB) ? (block.ByteSize == 5 ? 1 : 2) : 0;
    block.XonChar = static_cast<char>(tio.c_cc[VSTART]);
    block.XoffChar = static_cast<char>(tio.c_cc[VSTOP]);
    // Bits are cleared as well as set: tcsetattr succeeds when only part of the request was
    // carried out, so the flags must show what the device kept.
    auto put = [&](DWORD bit, bool on) { block.Flags = on ? (block.Flags | bit) : (block.Flags & ~bit); };
    put(kParityCheck, tio.c_iflag & INPCK);
    put(kOutX, tio.c_iflag & IXON);
    put(kInX, tio.c_iflag & IXOFF);
    bool hardware = tio.c_cflag & CRTSCTS;
    // CRTSCTS is one switch for both directions and is also on when only the RTS handshake was
    // asked for, so the shadow decides whether CTS flow is reported.
    put(kOutxCtsFlow, hardware && (shadow_.Flags & kOutxCtsFlow));
    if (!hardware && (block.Flags & kRtsMask) == kRtsHandshake) block.Flags &= ~kRtsMask;
    return true;
}

// The device is changed first and shadow_ only when both steps succeed, so the shadow does not
// hold a block that was refused.
bool SerialLine::SetState(const SerialControlBlock& block) {
    // The range of ByteSize also protects the table index in FillTermios. One and a half stop bits
    // (1) are allowed with five data bits only.
    if (block.ByteSize < 5 || block.ByteSize > 8 || block.Parity > 4 || block.StopBits > 2 ||
        block.BaudRate == 0 || (block.StopBits == 1 && block.ByteSize != 5))
        return FailWith(ERROR_INVALID_PARAMETER);
    if (!ApplyLineState(block) || !ApplyModemControls(block)) return false;
    {
        std::lock_guard lock(mutex_);
        shadow_ = block;
    }
    // mutex_ is released before this: UpdateInputFlow locks it itself, and inputMutex_ must come
    // first.
    std::lock_guard queue(inputMutex_);
    UpdateInputFlow();  // a far end stopped by the queue goes on once flow control is off
    return true;
}

// The order matters for a rate without a code: tcsetattr sets everything with a substitute speed,
// then SetOtherBaud reads that record back and replaces only the speed. The other way round the
// substitute would win.
bool SerialLine::ApplyLineState(const SerialControlBlock& block) {
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return Fail();
    bool standard = FillTermios(block, tio);
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return Fail();
    if (!standard && !detail::SetOtherBaud(fd_, block.BaudRate)) return Fail();
    return true;
}

// Changes only the bits a control block governs, so tio must hold the device's present settings.
// ByteSize must be 5 to 8. The result is false when the rate has no code and the caller must still
// set it. ByteSize 7, Parity 2, StopBits 0 gives CS7 and PARENB, with PARODD, CMSPAR and CSTOPB
// off.
bool FillTermios(const SerialControlBlock& block, termios& tio) {
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= kSizes[block.ByteSize - 5];
    if (block.Parity != 0) tio.c_cflag |= PARENB;
    if (block.Parity == 1 || block.Parity == 3) tio.c_cflag |= PARODD;
    if (block.Parity >= 3) tio.c_cflag |= CMSPAR;
    if (block.StopBits != 0) tio.c_cflag |= CSTOPB;
    // Asking for flow control in either direction turns on both, as termios has no separate
    // switches.
    if ((block.Flags & kOutxCtsFlow) || (block.Flags & kRtsMask) == kRtsHandshake) tio.c_cflag |= CRTSCTS;
    // IGNPAR would drop a byte with a parity error before it could be marked, and ISTRIP would cut
    // each byte to seven bits.
    tio.c_iflag &= ~(INPCK | IXON | IXOFF | IGNPAR | ISTRIP);
    tio.c_iflag |= PARMRK;  // errors and breaks marked in the input, for the input queue
    if (block.Flags & kParityCheck) tio.c_iflag |= INPCK;
    if (block.Flags & kOutX) tio.c_iflag |= IXON;
    if (block.Flags & kInX) tio.c_iflag |= IXOFF;
    tio.c_cc[VSTART] = static_cast<cc_t>(block.XonChar);
    tio.c_cc[VSTOP] = static_cast<cc_t>(block.XoffChar);
    const BaudCode* standard = nullptr;
    for (const BaudCode& b : kBaudCodes)
        if (b.rate == block.BaudRate) standard = &b;
    // A rate without a code goes through a standard one first: termios cannot carry it.
    speed_t code = standard != nullptr ? standard->code : B38400;
    ::cfsetispeed(&tio, code);
    ::cfsetospeed(&tio, code);
    return standard != nullptr;
}

// RTS under handshake is put in neither set, since the driver moves it; DTR under handshake is
// simply raised. With DTR enabled and RTS disabled, set holds DTR and clear holds RTS. A device
// without modem lines counts as success, so a pseudo-terminal can be configured.
bool SerialLine::ApplyModemControls(const SerialControlBlock& block) {
    int set = 0, clear = 0;
    DWORD dtr = block.Flags & kDtrMask;
    (dtr == kDtrEnable || dtr == kDtrHandshake ? set : clear) |= TIOCM_DTR;
    DWORD rts = block.Flags & kRtsMask;
    if (rts == kRtsEnable) set |= TIOCM_RTS;
    else if (rts != kRtsHandshake) clear |= TIOCM_RTS;
    for (auto [request, bits] : {std::pair{TIOCMBIS, set}, std::pair{TIOCMBIC, clear}}) {
        if (bits == 0) continue;
        if (::ioctl(fd_, request, &bits) != 0) {
            if (NoModemLines(errno)) return true;
            return Fail();
        }
    }
    return true;
}

// ReadRest and StartWrite take their copy when they begin, so a transfer under way keeps the
// timeouts it started with.
bool SerialLine::SetTimeouts(const SerialTimeouts& timeouts) {
    std::lock_guard lock(mutex_);
    timeouts_ = timeouts;
    return true;
}

SerialTimeouts SerialLine::Timeouts() const {
    std::lock_guard lock(mutex_);
    return timeouts_;
}

// Only the input size is kept; the output size is just checked against 0. The receiver is woken
// because it may have left bytes at the terminal for want of room.
bool SerialLine::SetQueueSizes(DWORD input, DWORD output) {
    if (input == 0 || output == 0) return FailWith(ERROR_INVALID_PARAMETER);
    inputSize_.store(input);
    WakeReceiver();
    return true;
}

bool SerialLine::QueueCounts(DWORD& input, DWORD& output) {
    int out = 0;
    {
        // Only what the receiver took into the queue counts: bytes at the terminal have
        // not passed the line's rules yet (a doubled 0xFF is one byte, a discarded null
        // none), so they are not promised to a read.
        std::lock_guard queue(inputMutex_);
        if (::ioctl(fd_, TIOCOUTQ, &out) != 0) return Fail();
        input = static_cast<DWORD>(input_.size());
    }
    std::lock_guard lock(outputMutex_);
    // A write of 1000 bytes of which the terminal took 600 leaves 400 here; if 200 of those 600
    // are still at the terminal, the output count is 600.
    const std::size_t unsent = output_.underWay ? output_.bytes->size() - output_.sent : 0;
    output = static_cast<DWORD>(out) + static_cast<DWORD>(unsent);
    return true;
}

// Fails on devices that keep no counts. Their errors and breaks then come only from the marks in
// the input.
bool SerialLine::ReadCounters(SerialCounters& counters) {
    serial_icounter_struct icount{};
    if (::ioctl(fd_, TIOCGICOUNT, &icount) != 0) return false;
    counters.frame = static_cast<uint32_t>(icount.frame);
    counters.overrun = static_cast<uint32_t>(icount.overrun);
    counters.parity = static_cast<uint32_t>(icount.parity);
    counters.brk = static_cast<uint32_t>(icount.brk);
    counters.bufOverrun = static_cast<uint32_t>(icount.buf_overrun);
    return true;
}

// On failure status is left as it was and errno tells the reason, which ModemStatus uses to
// recognise a device without modem lines.
bool SerialLine::ReadModemLines(DWORD& status) {
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) return false;
    status = ((lines & TIOCM_CTS) ? kMsCts : 0) | ((lines & TIOCM_DSR) ? kMsDsr : 0) |
             ((lines & TIOCM_RNG) ? kMsRing : 0) | ((lines & TIOCM_CAR) ? kMsRlsd : 0);
    return true;
}

// Turns new counts of line conditions into error flags (kept until taken) and events.
void SerialLine::CollectErrors(DWORD& events) {
    // The caller holds mutex_. Counts are compared for difference and not for size, so a counter
    // that wraps is still noticed; a parity count going from 3 to 5 sets the flag once.
    SerialCounters now;
    if (!ReadCounters(now)) return;
    // Without an earlier reading there is nothing to compare with, so the first one only becomes
    // the starting point.
    if (haveCounters_) {
        DWORD found = 0;
        if (now.frame != counters_.frame) found |= kCeFrame;
        if (now.overrun != counters_.overrun) found |= kCeOverrun;
        if (now.parity != counters_.parity) found |= kCeParity;
        if (now.bufOverrun != counters_.bufOverrun) found |= kCeRxOver;
        if (now.brk != counters_.brk) {
            found |= kCeBreak;
            events |= kEvBreak;
        }
        // A break alone has its own event and is not reported as an error event.
        if (found & ~kCeBreak) events |= kEvErr;
        pendingErrors_ |= found;
    }
    counters_ = now;
    haveCounters_ = true;
}

// Taking the errors clears them, and this is what lets reads and writes go on after abort on error
// has stopped them.
bool SerialLine::TakeLineErrors(DWORD& errors) {
    std::lock_guard lock(mutex_);
    DWORD ignored = 0;
    CollectErrors(ignored);
    errors = pendingErrors_;
    pendingErrors_ = 0;
    return true;
}

bool SerialLine::ModemStatus(DWORD& status) {
    // Cleared so that a failure that sets no errno is reported as EIO and not by a leftover value.
    errno = 0;
    if (ReadModemLines(status)) return true;
    if (NoModemLines(errno)) {
        status = 0;
        return true;
    }
    return Fail(errno == 0 ? EIO : errno);
}

// Queue, filter and terminal are emptied under one lock, so the receiver cannot carry old bytes
// across in between. The filter must forget a mark half read, or the next byte would be taken as
// its rest. Even when the flush fails, a far end stopped by a full queue is let go.
bool SerialLine::PurgeInput() {
    std::lock_guard queue(inputMutex_);
    input_.clear();
    filter_.Reset();
    const bool flushed = ::tcflush(fd_, TCIFLUSH) == 0 || Fail();
    UpdateInputFlow();
    WakeReceiver();
    return flushed;
}

// The write under way ends where it stands; what it had not sent is dropped.
bool SerialLine::PurgeOutput() {
    {
        std::lock_guard lock(outputMutex_);
        if (output_.underWay) {
            output_.underWay = false;
            // The sender may be in SendSome without the lock. The new generation makes it discard
            // that step's result, so the count stays as it was at the purge.
            ++output_.generation;
        }
    }
    // Releases FinishWrite; the signal after it ends a sender's wait for room at the terminal.
    outputChanged_.notify_all();
    Signal(senderWakeFd_);
    return ::tcflush(fd_, TCOFLUSH) == 0 || Fail();
}

// Goes straight to the terminal, ahead of whatever the write under way has not handed over yet. A
// terminal with no room gives EAGAIN, reported as busy. txWaiting_ makes WaitEvent look for the
// emptied output.
bool SerialLine::TransmitChar(char c) {
    if (AbortedByError()) return FailWith(ERROR_OPERATION_ABORTED);
    if (::write(fd_, &c, 1) != 1) return Fail(errno == EAGAIN ? EBUSY : errno);
    txWaiting_.store(true);
    return true;
}

bool SerialLine::SetBreak(bool on) { return ::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) == 0 || Fail(); }

// Codes 1 and 2 stop and restart output as if XOFF or XON had arrived; 3 to 6 raise and drop RTS,
// then DTR. shadow_ is not touched, and unlike ApplyModemControls a device without modem lines
// makes this fail.
bool SerialLine::Escape(DWORD function) {
    int bits = 0;
    switch (function) {
    case 1: return ::tcflow(fd_, TCOOFF) == 0 || Fail();
    case 2: return ::tcflow(fd_, TCOON) == 0 || Fail();
    case 3: bits = TIOCM_RTS; return ::ioctl(fd_, TIOCMBIS, &bits) == 0 || Fail();
    case 4: bits = TIOCM_RTS; return ::ioctl(fd_, TIOCMBIC, &bits) == 0 || Fail();
    case 5: bits = TIOCM_DTR; return ::ioctl(fd_, TIOCMBIS, &bits) == 0 || Fail();
    case 6: bits = TIOCM_DTR; return ::ioctl(fd_, TIOCMBIC, &bits) == 0 || Fail();
    case 7: return true;
    default: return FailWith(ERROR_INVALID_PARAMETER);
    }
}

// Returns a copy, so the filter can run without mutex_. The error character counts only with
// parity checking on as well.
ReceiveRules SerialLine::Rules() const {
    std::lock_guard lock(mutex_);
    ReceiveRules rules;
    rules.useErrorChar = (shadow_.Flags & kUseErrorChar) && (shadow_.Flags & kParityCheck);
    rules.errorChar = shadow_.ErrorChar;
    rules.discardNulls = (shadow_.Flags & kDiscardNulls) != 0;
    rules.eventChar = shadow_.EvtChar;
    return rules;
}

// How many raw bytes may be read without the queue outgrowing its room. A raw byte adds at most
// one queued byte, except that the follower of a pending 0xFF can add two: with room 10, 7 held
// and a mark pending this gives 2, which may deliver 3. A queue already beyond its room gives 0.
// The caller holds inputMutex_.
std::size_t SerialLine::RawRoom() const {
    const std::size_t room = QueueRoom();
    const std::size_t free = input_.size() < room ? room - input_.size() : 0;
    const std::size_t pending = filter_.MayAddOneMore() ? 1 : 0;
    return free > pending ? free - pending : 0;
}

// Reads until the terminal is empty or the queue full; the caller holds inputMutex_. What does not
// fit is left at the terminal and not dropped.
bool SerialLine::PullInput() {
    const ReceiveRules rules = Rules();
    bool ok = true;
    while (RawRoom() > 0) {
        unsigned char raw[4096];
        const ssize_t n = ::read(fd_, raw, std::min(sizeof raw, RawRoom()));
        if (n <= 0) {
            ok = n == 0 || errno == EAGAIN || Fail();
            break;
        }
        ReceivedByteFilter::Seen seen;
        if (DropsInput()) {
            // The marks still count: line errors are the line's, not the bytes'.
            std::deque<unsigned char> dropped;
            seen = filter_.Take(raw, static_cast<std::size_t>(n), rules, dropped);
            // The discarded bytes must not be announced as received; error and break events stay.
            seen.events &= ~(kEvRxChar | kEvRxFlag);
        } else {
            seen = filter_.Take(raw, static_cast<std::size_t>(n), rules, input_);
        }
        arrivedEvents_ |= seen.events;
        if (seen.errors != 0) {
            std::lock_guard lock(mutex_);
            pendingErrors_ |= seen.errors;
        }
    }
    UpdateInputFlow();
    return ok;
}

// Asked anew for each block read, so the state of DSR at that moment decides for the whole block.
bool SerialLine::DropsInput() {
    {
        std::lock_guard lock(mutex_);
        if (!(shadow_.Flags & kDsrSensitivity)) return false;
    }
    DWORD status = 0;  // a device without modem lines has DSR low, as ModemStatus says
    return !ReadModemLines(status) || !(status & kMsDsr);
}

// The caller holds inputMutex_ but not mutex_. xoffSent_ changes only when tcflow succeeds, so a
// failed attempt is repeated at the next look.
void SerialLine::UpdateInputFlow() {
    bool softwareFlow = false;
    std::size_t xonLimit = 0, xoffLimit = 0;
    {
        std::lock_guard lock(mutex_);
        softwareFlow = (shadow_.Flags & kInX) != 0;
        xonLimit = shadow_.XonLim;
        xoffLimit = shadow_.XoffLim;
    }
    // Limits that overlap (an XOFF limit beyond the input size, an XON limit above the
    // XOFF line) never make the two characters follow each other at every look.
    const std::size_t held = input_.size();
    // The two limits are kept apart so the line does not switch at every byte. With room 4096,
    // XoffLim 512 and XonLim 2048, the far end is stopped above 3584 bytes held and released at
    // 2048 or fewer.
    if (softwareFlow && !xoffSent_ && held + xoffLimit > QueueRoom() && held > xonLimit) {
        if (::tcflow(fd_, TCIOFF) == 0) xoffSent_ = true;
    } else if (xoffSent_ && (!softwareFlow || held <= xonLimit)) {
        if (::tcflow(fd_, TCION) == 0) xoffSent_ = false;
    }
}

// With the abort flag set, a pending error refuses every read and write that asks here until
// TakeLineErrors takes it. Locks mutex_ itself, so the caller must not hold it.
bool SerialLine::AbortedByError() {
    std::lock_guard lock(mutex_);
    if (!(shadow_.Flags & kAbortOnError)) return false;
    DWORD events = 0;
    CollectErrors(events);
    if (events != 0) {
        // Seen here first: the reader still reports them.
        collectedEvents_ |= events;
        Signal(noticeFd_);
    }
    return pendingErrors_ != 0;
}

// Does not wait: it hands over what the queue holds, up to count, and an empty queue is success
// with done at 0.
bool SerialLine::ReadNow(void* buffer, DWORD count, DWORD& done) {
    done = 0;
    std::lock_guard queue(inputMutex_);
    if (AbortedByError()) return FailWith(ERROR_OPERATION_ABORTED);
    const DWORD take = static_cast<DWORD>(std::min<std::size_t>(count, input_.size()));
    std::copy_n(input_.begin(), take, static_cast<unsigned char*>(buffer));
    input_.erase(input_.begin(), input_.begin() + take);
    done = take;
    UpdateInputFlow();
    if (take > 0) WakeReceiver();  // bytes waiting at the terminal have room now
    return true;
}

// Continues a read of which done bytes are already in buffer. Running out of time is success with
// fewer bytes; false means a failure.
bool SerialLine::ReadRest(void* buffer, DWORD count, DWORD& done, int64_t startMs) {
    SerialTimeouts t = Timeouts();
    // This combination asks for whatever is there at once, without waiting.
    if (t.ReadInterval == 0xFFFFFFFFu && t.ReadMultiplier == 0 && t.ReadConstant == 0) return true;
    // 10 ms a byte for 20 bytes plus 500 gives 700 ms from startMs. The sum is made in 64 bits
    // because the product may exceed 32; 0 means no total limit.
    uint64_t total = uint64_t(t.ReadMultiplier) * count + t.ReadConstant;
    int64_t totalDeadline = total != 0 ? startMs + static_cast<int64_t>(total) : -1;
    int64_t lastByte = MonotonicMs();
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (done < count) {
        int64_t deadline = totalDeadline;
        // The gap between bytes is timed only once a byte has arrived, so without a total limit
        // the wait for the first byte has no end. The earlier of the two deadlines counts.
        if (t.ReadInterval != 0 && t.ReadInterval != 0xFFFFFFFFu && done > 0) {
            int64_t interval = lastByte + t.ReadInterval;
            if (deadline < 0 || interval < deadline) deadline = interval;
        }
        // WaitInput returns false for a timeout as well as a failure and sets an error only for
        // the failure, so the old error has to be cleared to tell them apart.
        SetLastError(ERROR_SUCCESS);
        if (!WaitInput(deadline)) return GetLastError() == ERROR_SUCCESS;
        DWORD got = 0;
        if (!ReadNow(bytes + done, count - done, got)) return false;
        if (got == 0) {
            // Readable without data: the other end of the line is gone.
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, 0);
            if (p.revents & POLLHUP) return FailWith(ERROR_GEN_FAILURE);
            continue;
        }
        done += got;
        lastByte = MonotonicMs();
    }
    return true;
}

// True means the queue has bytes or the device hung up; the caller finds out which by reading.
bool SerialLine::WaitInput(int64_t deadline) {
    for (;;) {
        {
            std::lock_guard queue(inputMutex_);
            if (!input_.empty()) return true;
        }
        // The device is watched only for a hang-up or a failure: the receiver takes its bytes.
        pollfd p[2] = {{fd_, 0, 0}, {arrivedFd_, POLLIN, 0}};
        const int r = ::poll(p, 2, PollMs(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return Fail();
        if (r == 0) return false;
        if (p[1].revents & POLLIN) {
            // The queue is looked at again after draining. The receiver queues bytes before it
            // signals, so bytes that come between the look and the poll still end the poll.
            Drain(arrivedFd_);
            continue;
        }
        if (p[0].revents & (POLLERR | POLLNVAL)) return FailWith(ERROR_GEN_FAILURE);
        return true;
    }
}

// Makes WaitEvent return 0. With nobody waiting the signal stays for the next wait.
void SerialLine::Wake() { Signal(wakeFd_); }

// Collects all sources, keeps what mask asks for and sleeps only when nothing is left; arrived
// events outside mask are dropped. wasFull_ and the modem state are used without a lock, so one
// thread at a time may wait.
DWORD SerialLine::WaitEvent(DWORD mask) {
    constexpr DWORD kPolled = kEvCts | kEvDsr | kEvRlsd | kEvRing | kEvErr | kEvBreak | kEvTxEmpty;
    for (;;) {
        DWORD events = 0;
        DWORD input = 0;
        {
            std::lock_guard queue(inputMutex_);
            events = arrivedEvents_;
            arrivedEvents_ = 0;
            input = static_cast<DWORD>(input_.size());
        }
        DWORD size = inputSize_.load();
        // Eighty percent in whole numbers: with size 4096 it is reached at 3277 bytes. The event
        // is given when the level is crossed, not while it lasts.
        bool full = size != 0 && uint64_t(input) * 10 >= uint64_t(size) * 8;
        if (full && !wasFull_) events |= kEvRx80Full;
        wasFull_ = full;
        {
            std::lock_guard lock(mutex_);
            if (mask & (kEvErr | kEvBreak)) CollectErrors(events);
            events |= collectedEvents_;
            collectedEvents_ = 0;
        }
        DWORD modem = 0;
        if ((mask & (kEvCts | kEvDsr | kEvRlsd | kEvRing)) && ReadModemLines(modem)) {
            // The first reading only sets the starting point. After that CTS, DSR and RLSD report
            // both directions of change, the ring line only its rise.
            if (haveModem_) {
                DWORD changed = modem ^ lastModem_;
                if (changed & kMsCts) events |= kEvCts;
                if (changed & kMsDsr) events |= kEvDsr;
                if (changed & kMsRlsd) events |= kEvRlsd;
                if ((changed & kMsRing) && (modem & kMsRing)) events |= kEvRing;
            }
            lastModem_ = modem;
            haveModem_ = true;
        }
        DWORD sent = 0;
        // Reported once after a write, when both the sender has finished and the terminal's own
        // queue is empty.
        if ((mask & kEvTxEmpty) && txWaiting_.load() && !WriteUnderWay(sent)) {
            int out = 1;
            if (::ioctl(fd_, TIOCOUTQ, &out) == 0 && out == 0) {
                txWaiting_.store(false);
                events |= kEvTxEmpty;
            }
        }
        events &= mask;
        if (events != 0) return events;
        // Bytes the receiver took wake the wait at once; modem lines, errors and the
        // output queue are looked at again every few milliseconds.
        pollfd p[2] = {{wakeFd_, POLLIN, 0}, {noticeFd_, POLLIN, 0}};
        int timeout = (mask & kPolled) ? 10 : -1;
        int r = ::poll(p, 2, timeout);
        if (r > 0 && (p[1].revents & POLLIN)) Drain(noticeFd_);
        if (r > 0 && (p[0].revents & POLLIN)) {
            Drain(wakeFd_);
            return 0;
        }
    }
}

// ---------------------------------------------------------------- the receiver

bool SerialLine::StartReceiver() {
    // The thread constructor throws when the system cannot make a thread; the caller gets an
    // ordinary failure instead.
    try {
        receiver_ = std::thread([this] { ReceiveLoop(); });
    } catch (const std::system_error&) {
        return FailWith(ERROR_NOT_ENOUGH_MEMORY);
    }
    return true;
}

void SerialLine::WakeReceiver() { Signal(receiverWakeFd_); }

void SerialLine::ReceiveLoop() {
    for (;;) {
        bool full = false;
        {
            std::lock_guard queue(inputMutex_);
            // StopReceiver sets this under the same lock before it signals, so the thread sees it
            // here or its next poll ends at once.
            if (receiverClosing_) return;
            const std::size_t before = input_.size();
            PullInput();
            if (input_.size() > before) Signal(arrivedFd_);  // a read waiting for them takes them now
            if (arrivedEvents_ != 0) Signal(noticeFd_);     // the reader reports them
            full = RawRoom() == 0;
        }
        // A full queue leaves the bytes at the terminal until a read makes room.
        pollfd p[2] = {{receiverWakeFd_, POLLIN, 0}, {fd_, short(full ? 0 : POLLIN), 0}};
        const int r = ::poll(p, 2, -1);
        if (r > 0 && (p[0].revents & POLLIN)) Drain(receiverWakeFd_);
        // A device that hung up makes every poll return at once, so a pause of up to 10 ms keeps
        // the loop from spinning. The wake event is not drained in the pause and still ends the
        // next poll.
        if (r > 0 && (p[1].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p[0].revents & POLLIN)) {
            // The far end is gone: the device stays readable without data.
            pollfd w{receiverWakeFd_, POLLIN, 0};
            ::poll(&w, 1, 10);
        }
    }
}

// Also runs for a line whose opening failed, hence the checks for a missing eventfd and a thread
// never started.
void SerialLine::StopReceiver() {
    {
        std::lock_guard queue(inputMutex_);
        receiverClosing_ = true;
    }
    if (receiverWakeFd_ >= 0) WakeReceiver();
    if (receiver_.joinable()) receiver_.join();
}

// ---------------------------------------------------------------- the sender

bool SerialLine::StartWrite(std::vector<unsigned char> bytes, int64_t startMs) {
    if (AbortedByError()) return FailWith(ERROR_OPERATION_ABORTED);
    const SerialTimeouts t = Timeouts();
    const uint64_t total = uint64_t(t.WriteMultiplier) * bytes.size() + t.WriteConstant;
    {
        std::lock_guard lock(outputMutex_);
        // One write at a time: the next is refused until this one has ended or been purged.
        if (output_.underWay) return FailWith(ERROR_INVALID_FUNCTION);
        // The sender is started by the first write and kept for later ones. It waits for
        // outputMutex_ until the fields below are filled.
        if (!sender_.joinable()) {
            try {
                sender_ = std::thread([this] { SendLoop(); });
            } catch (const std::system_error&) {
                return FailWith(ERROR_NOT_ENOUGH_MEMORY);
            }
        }
        // An empty write is finished at once, and FinishWrite returns 0 bytes for it.
        output_.underWay = !bytes.empty();
        // Shared so that the sender keeps its own hold on the bytes: after a purge a new write may
        // replace them while SendSome still reads the old ones.
        output_.bytes = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
        output_.sent = 0;
        output_.deadline = total != 0 ? startMs + static_cast<int64_t>(total) : -1;
        output_.error = ERROR_SUCCESS;
        ++output_.generation;
    }
    outputChanged_.notify_all();
    return true;
}

bool SerialLine::WriteUnderWay(DWORD& done) {
    std::lock_guard lock(outputMutex_);
    done = static_cast<DWORD>(output_.sent);
    return output_.underWay;
}

// Returns when the write is complete, out of time, failed, purged or closed. A timeout or purge is
// success with done short of the whole; an error is handed out once.
bool SerialLine::FinishWrite(DWORD& done) {
    std::unique_lock lock(outputMutex_);
    outputChanged_.wait(lock, [this] { return !output_.underWay; });
    done = static_cast<DWORD>(output_.sent);
    const DWORD error = std::exchange(output_.error, ERROR_SUCCESS);
    return error == ERROR_SUCCESS || FailWith(error);
}

void SerialLine::SendLoop() {
    std::unique_lock lock(outputMutex_);
    for (;;) {
        outputChanged_.wait(lock, [this] { return output_.closing || output_.underWay; });
        if (output_.closing) return;
        const auto bytes = output_.bytes;
        const std::size_t from = output_.sent;
        const unsigned generation = output_.generation;
        const int64_t deadline = output_.deadline;
        // Released during the write and the wait for room, so that progress can be asked for and a
        // purge or close can come through.
        lock.unlock();
        const SendStep step = SendSome(bytes->data() + from, bytes->size() - from, deadline);
        lock.lock();
        if (output_.generation != generation) continue;  // purged meanwhile
        output_.sent += step.sent;
        // A step that sent nothing and has no error only waited; the next one tries again from the
        // same place.
        if (step.error == ERROR_SUCCESS && !step.timedOut && output_.sent < bytes->size()) continue;
        output_.error = step.error;
        output_.underWay = false;
        outputChanged_.notify_all();
    }
}

// One piece of the write: what the terminal takes now, else a wait until it takes more,
// the deadline (-1: none) passes or a purge or the close wakes the sender.
SerialLine::SendStep SerialLine::SendSome(const unsigned char* bytes, std::size_t count, int64_t deadline) {
    SendStep step;
    // Asked before each piece, so a line error also stops a write already begun.
    if (AbortPending()) {
        step.error = ERROR_OPERATION_ABORTED;
        return step;
    }
    if (deadline >= 0 && MonotonicMs() >= deadline) {
        step.timedOut = true;
        return step;
    }
    const ssize_t n = ::write(fd_, bytes, count);
    if (n > 0) {
        txWaiting_.store(true);
        step.sent = static_cast<std::size_t>(n);
        return step;
    }
    // A full terminal (EAGAIN) or an interrupted call is no failure; the wait below follows.
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
        step.error = ErrorFromErrno(errno);
        return step;
    }
    pollfd p[2] = {{fd_, POLLOUT, 0}, {senderWakeFd_, POLLIN, 0}};
    const int r = ::poll(p, 2, PollMs(deadline));
    if (r < 0 && errno != EINTR) step.error = ErrorFromErrno(errno);
    // Only a nudge: SendLoop learns of a purge from the generation and of the close from closing.
    // A signal left from earlier costs one extra round.
    if (r > 0 && (p[1].revents & POLLIN)) Drain(senderWakeFd_);
    if (r > 0 && (p[0].revents & (POLLERR | POLLNVAL))) step.error = ERROR_GEN_FAILURE;
    return step;
}

// Looks only at errors already collected and, unlike AbortedByError, does not read the device's
// counters.
bool SerialLine::AbortPending() const {
    std::lock_guard lock(mutex_);
    return (shadow_.Flags & kAbortOnError) && pendingErrors_ != 0;
}

// Ending the write here lets a waiting FinishWrite return with the count reached. The event is
// needed as well as the condition variable, since the sender may be in poll and not in wait.
void SerialLine::StopSender() {
    {
        std::lock_guard lock(outputMutex_);
        output_.closing = true;
        output_.underWay = false;
    }
    outputChanged_.notify_all();
    if (senderWakeFd_ >= 0) Signal(senderWakeFd_);
    if (sender_.joinable()) sender_.join();
}

}  // namespace kernel
