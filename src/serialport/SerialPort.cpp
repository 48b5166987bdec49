/*
 * Runs a serial device as a component: its settings are kept in the object and sent to the device
 * while it is open, bytes go through one read and one write transfer at a time, and a reader
 * thread turns line events into handler calls. CreateHandle opens the device, starts the reader
 * and applies the settings, and FreeHandle undoes this in reverse, reader first. The event mask,
 * the stop flag and the handlers are shared with the reader under mutex_. A session flag, new for
 * each opening, tells a running dispatch that its port was closed or freed. Failures pass through
 * Check and RaiseError, which give OnError the first word.
 */
#include "serialport/SerialPort.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>
#include <vector>

#include "platform/framework/Application.h"
#include "platform/framework/Threads.h"
#include "platform/kernel/Errors.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/SystemText.h"
#include "serialport/SerialConfigDialog.h"

namespace {

// The event bits of the handlers, in the order they are served.
constexpr DWORD kEventBits[13] = {0x0040, 0x0008, 0x0010, 0x0080, 0x0800, 0x1000, 0x0200,
                                  0x0100, 0x0020, 0x0400, 0x0001, 0x0002, 0x0004};
// Index of 0x0080 in kEventBits. Its handler has another signature and lives in lineErrorHandler_,
// so ThreadDoEvent treats this slot apart from handlers_.
constexpr int kLineErrorSlot = 3;

// Hands the exception being handled to the application, on the user-interface thread.
void ReportHandlerError(TObject* sender) {
    // On the main thread the exception is still being handled, so it can be reported directly.
    if (IsMainThread()) {
        Application->HandleException(sender);
        return;
    }
    // The lambda runs on another thread, where no exception is current. The pointer keeps this one
    // alive until it is rethrown there and becomes the current one again.
    std::exception_ptr error = std::current_exception();
    TThread::Synchronize(nullptr, [error, sender] {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            Application->HandleException(sender);
        }
    });
}

}  // namespace

// Waits for line events while the port has handlers for them and hands each to the port.
class TComThread : public TThread {
public:
    // The thread is created suspended and runs only after CreateHandle calls Resume, when thread_
    // is already set.
    TComThread(TCustomSerialPort* port, bool synchronize)
        : TThread(true), port_(port), synchronize_(synchronize) {
        SetPriority(tpTimeCritical);
    }
    ~TComThread() override {
        if (freesItself_) return;  // on its own thread, after Execute
        Terminate();
        WaitFor();
    }
    // Lets a thread whose port closed it from one of its handlers end by itself.
    void Release() {
        // Set before Terminate, because the destructor reads it: a thread that deletes itself must
        // not wait for its own end.
        freesItself_ = true;
        SetFreeOnTerminate(true);
        Terminate();
    }

protected:
    void Execute() override {
        while (!Terminated()) {
            DWORD events = port_->WaitLineEvent(this);
            // Terminated is tested before port_ is used again, since a handler may have closed or
            // deleted the port. Zero events means there is nothing to serve, and the next round
            // picks up the current mask.
            if (Terminated() || events == 0) continue;
            if (synchronize_)
                Synchronize([this, events] { port_->ThreadDoEvent(events); });
            else
                port_->ThreadDoEvent(events);
        }
    }

private:
    TCustomSerialPort* const port_;
    const bool synchronize_;
    std::atomic<bool> freesItself_{false};
};

namespace {

const TTypeInfo* BaudRateTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo(
        "TBaudRate", {"brDefault", "br50",    "br75",    "br110",   "br150",   "br300",    "br600",
                      "br1200",    "br1800",  "br2000",  "br2400",  "br3600",  "br4800",   "br7200",
                      "br9600",    "br10400", "br14400", "br15625", "br19200", "br28800",  "br38400",
                      "br56000",   "br57600", "br115200", "br128000", "br256000"});
    return info;
}

const TTypeInfo* OptionsTypeInfo() {
    static const TTypeInfo* info = MakeSetTypeInfo(
        "TOptions", MakeEnumTypeInfo("TOption", {"opCheckParity", "opOutputCTSFlow", "opOutputDSRFlow",
                                                 "opDSRSensitivity", "opTXContinueOnXOff", "opUseErrorChar",
                                                 "opDiscardNullBytes", "opAbortOnError"}));
    return info;
}

const TTypeInfo* LineErrorsTypeInfo() {
    static const TTypeInfo* info = MakeSetTypeInfo(
        "TLineErrors", MakeEnumTypeInfo("TLineError", {"leBreak", "leDeviceNotSelected", "leFrame", "leIO", "leMode",
                                                       "leOutOfPaper", "leOverrun", "leDeviceTimeOut", "leRxOverflow",
                                                       "leParity", "leTxFull"}));
    return info;
}

const TTypeInfo* ModemStatusTypeInfo() {
    static const TTypeInfo* info =
        MakeSetTypeInfo("TModemStatus", MakeEnumTypeInfo("TModemStatusValue", {"msCTS", "msDSR", "msRing", "msRLSD"}));
    return info;
}

// A closed port reports no line errors and no modem lines to a reader of its
// properties (a form storage), where a call raises.
TLineErrors PublishedLineErrors(TCustomSerialPort& port) {
    return port.Active() ? port.GetLineErrors() : TLineErrors{};
}
TModemStatus PublishedModemStatus(TCustomSerialPort& port) {
    return port.Active() ? port.GetModemStatus() : TModemStatus{};
}

// The initializer runs at program start and registers both classes; the constant exists only to
// trigger it. LineErrors and ModemStatus are given a getter and no setter, so they are published
// for reading only.
const bool kSerialPortPublished = [] {
    using P = TSerialPort;
    fw::Publish<TCustomSerialPort, TComponent>("TCustomSerialPort");
    fw::Publish<P, TCustomSerialPort>("TSerialPort")
        .String("About", &P::About, &P::SetAbout)
        .Boolean("Active", &P::Active, &P::SetActive, false)
        .Enum("BaudRate", BaudRateTypeInfo(), &P::BaudRate, &P::SetBaudRate, brDefault)
        .Object("BufferSizes", MakeClassTypeInfo("TBufferSizes"), &P::BufferSizes, &P::SetBufferSizes)
        .Object("Characters", MakeClassTypeInfo("TCharacters"), &P::Characters, &P::SetCharacters)
        .Enum("DataBits", MakeEnumTypeInfo("TDataBits", {"dbDefault", "db4", "db5", "db6", "db7", "db8"}),
              &P::DataBits, &P::SetDataBits, dbDefault)
        .String("DeviceName", &P::DeviceName, &P::SetDeviceName)
        .Object("FlowControl", MakeClassTypeInfo("TFlowControl"), &P::FlowControl, &P::SetFlowControl)
        .Enum("LineErrors", LineErrorsTypeInfo(), &PublishedLineErrors)
        .Enum("ModemStatus", ModemStatusTypeInfo(), &PublishedModemStatus)
        .Enum("Options", OptionsTypeInfo(), &P::Options, &P::SetOptions, 0)
        .Enum("Parity", MakeEnumTypeInfo("TParity", {"paDefault", "paNone", "paOdd", "paEven", "paMark", "paSpace"}),
              &P::Parity, &P::SetParity, paDefault)
        .Enum("PriorityClass",
              MakeEnumTypeInfo("TPriorityClass", {"pcDefault", "pcIdle", "pcNormal", "pcHigh", "pcRealTime"}),
              &P::PriorityClass, &P::SetPriorityClass, pcDefault)
        .Enum("StopBits", MakeEnumTypeInfo("TStopBits", {"sbDefault", "sb1", "sb1_5", "sb2"}), &P::StopBits,
              &P::SetStopBits, sbDefault)
        .Boolean("SynchronizeEvents", &P::SynchronizeEvents, &P::SetSynchronizeEvents, true)
        .Object("Timeouts", MakeClassTypeInfo("TTimeouts"), &P::Timeouts, &P::SetTimeouts)
        .InOrder({"About", "Active", "BaudRate", "BufferSizes", "Characters", "DataBits", "DeviceName", "FlowControl",
                  "LineErrors", "ModemStatus", "Options", "Parity", "PriorityClass", "StopBits", "SynchronizeEvents",
                  "Timeouts"})
        .Creatable();
    return true;
}();

}  // namespace

// Each settings object gets a callback that sends its group to the device. Flow control and
// characters share one, because both are part of the control block. The callbacks do nothing while
// device_ is null, so changes made on a closed port wait for the next opening.
TCustomSerialPort::TCustomSerialPort(TComponent* AOwner)
    : TComponent(AOwner),
      flow_([this] { SetComDCB(); }),
      chars_([this] { SetComDCB(); }),
      sizes_([this] { SetComBufferSizes(); }),
      timeouts_([this] { SetComTimeouts(); }) {}

TCustomSerialPort::~TCustomSerialPort() {
    try {
        Close();
    } catch (...) {
        // The device is released whatever the last purge said.
    }
}

AnsiString TCustomSerialPort::About() const { return "Serial port component 1.0"; }

// At design time this is the wish stored in streamedActive_, as no device is opened then;
// otherwise it tells whether a device is held.
bool TCustomSerialPort::Active() const { return Designing() ? streamedActive_ : device_ != nullptr; }

void TCustomSerialPort::SetActive(bool value) {
    // While designing or loading, the value is only recorded. Loaded applies it later.
    bool change = !Designing() && !IsLoading() && value != Active();
    streamedActive_ = value;
    if (!change) return;
    if (value)
        Open();
    else
        Close();
}

// Restored while it runs (a form storage), the port stays as open as it was unless
// Active itself is set.
void TCustomSerialPort::BeginLoading() {
    streamedActive_ = Active();
    TComponent::BeginLoading();
}

void TCustomSerialPort::Loaded() {
    TComponent::Loaded();
    // Opening waits until here so that the order of the properties does not matter: with Active
    // read before DeviceName, the port still opens under the loaded name.
    SetActive(streamedActive_);
}

void TCustomSerialPort::Open() {
    if (device_ == nullptr) CreateHandle();
}

void TCustomSerialPort::Close() { FreeHandle(); }

void TCustomSerialPort::CheckActive() {
    if (device_ == nullptr) RaiseError(0, SComClosedPort);
}

// Guards settings that are read only at opening. At design time it lets every change through.
void TCustomSerialPort::CheckInactive() {
    if (!Designing() && device_ != nullptr) RaiseError(0, SComOpenPort);
}

void TCustomSerialPort::Check(bool Success) {
    if (Success) return;
    // The code must be fetched before any other call can overwrite it, so Check belongs directly
    // after the call it judges. It is then cleared so that it cannot be taken for a later failure.
    // A failure that left no code is reported as ERROR_GEN_FAILURE, never as success.
    DWORD code = GetLastError();
    SetLastError(ERROR_SUCCESS);
    if (code == ERROR_SUCCESS) code = ERROR_GEN_FAILURE;
    std::string text = kernel::SystemErrorText(code);
    if (text.empty()) text = "System error " + std::to_string(code) + ".";
    RaiseError(static_cast<int>(code), AnsiString(text));
}

// Does not return normally to its caller: caAbort from OnError leads to Abort, and any other
// action throws the error. Callers such as Device rely on this, as they go on to use the device
// right after the check. The error passed to OnError is a local object and must not be kept beyond
// the call.
void TCustomSerialPort::RaiseError(int Code, const AnsiString& Message) {
    EComError error(Code, Message);
    if (OnError) {
        TComAction action = caFail;
        OnError(this, &error, action);
        if (action == caAbort) Abort();
    }
    throw error;
}

void TCustomSerialPort::ConfigDialog() {
    CheckActive();
    kernel::SerialControlBlock block;
    // The dialog edits the state read from the device, and the result goes straight back to the
    // device. The component's own settings in line_ and flow_ are not changed by it.
    Check(Device().GetState(block));
    TSerialConfigDialog dialog(nullptr, deviceName_);
    if (dialog.Execute(block)) Check(Device().SetState(block));
}

// The way to the device for calls without a CheckActive of their own. On a closed port it raises
// ERROR_INVALID_HANDLE through Check instead of SComClosedPort.
kernel::SerialLine& TCustomSerialPort::Device() {
    if (device_ == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        Check(false);
    }
    return *device_;
}

std::unique_ptr<kernel::SerialLine> TCustomSerialPort::OpenDevice(const std::string& name) {
    return kernel::SerialLine::Open(name);
}

// ---------------------------------------------------------------- open and close

void TCustomSerialPort::CreateHandle() {
    // Starts from a closed state, so any earlier reader, device and saved priority are dealt with
    // before new ones take their place.
    FreeHandle();
    // The code tested after OpenDevice must come from this opening, not from something earlier.
    SetLastError(ERROR_SUCCESS);
    ApplyPriorityClass();
    try {
        device_ = OpenDevice(fw::ToSystemText(deviceName_));
        if (device_ == nullptr && GetLastError() == ERROR_INVALID_FUNCTION) RaiseNoSerialDevice();
        // RaiseHeldDevice returns when the holder is not known. It has not cleared the last error
        // then, so the plain check below still reports the denied access.
        if (device_ == nullptr && GetLastError() == ERROR_ACCESS_DENIED) RaiseHeldDevice();
        if (device_ == nullptr) Check(false);
        // A new flag for each opening. A dispatch left over from the previous one keeps its own
        // copy, which StopReader has set to false.
        session_ = std::make_shared<std::atomic<bool>>(true);
        // A dispatch whose handler closed the port returns without clearing this, so the next
        // opening does it.
        dispatching_.store(std::thread::id());
        {
            std::lock_guard lock(mutex_);
            // Set before the thread exists. The zero mask holds the reader in WaitLineEvent until
            // SetComEventMask, the last step below, so no handler runs on a port that is only half
            // set up.
            stopping_ = false;
            mask_ = 0;
        }
        try {
            thread_ = new TComThread(this, synchronize_);
            thread_->Resume();
        } catch (const std::system_error&) {
            RaiseError(0, SComNoThread);
        }
        PurgeInput();
        PurgeOutput();
        SetComBufferSizes();
        SetComDCB();
        SetComTimeouts();
        SetComEventMask();
    } catch (...) {
        // Any failed step takes back the earlier ones: the reader, the device and the changed
        // priority all go before the error reaches the caller.
        FreeHandle();
        throw;
    }
}

void TCustomSerialPort::RaiseNoSerialDevice() {
    SetLastError(ERROR_SUCCESS);
    AnsiString path;
    // The message names the path the device name leads to, or the name as it was set when the path
    // cannot be converted.
    if (!fw::FromSystemText(kernel::SerialLine::DevicePath(fw::ToSystemText(deviceName_)), path)) path = deviceName_;
    RaiseError(ERROR_INVALID_FUNCTION, "\"" + path + "\" is not a serial device");
}

void TCustomSerialPort::RaiseHeldDevice() {
    const kernel::SerialHolder holder = kernel::SerialLine::LastHolder();
    if (holder.device.empty()) return;
    SetLastError(ERROR_SUCCESS);
    AnsiString device, program;
    if (!fw::FromSystemText(holder.device, device)) device = deviceName_;
    AnsiString who = "another program, in exclusive mode";
    // Process 812 with the program name "term" reads as "process 812 (term)". Without a
    // convertible program name only the number is shown, and process 0 keeps the wording about
    // exclusive mode.
    if (holder.process != 0) {
        who = "process " + AnsiString(std::to_string(holder.process));
        if (!holder.program.empty() && fw::FromSystemText(holder.program, program)) who = who + " (" + program + ")";
    }
    AnsiString text(kernel::SystemErrorText(ERROR_ACCESS_DENIED));
    RaiseError(ERROR_ACCESS_DENIED, text + " \"" + device + "\" is in use by " + who + ".");
}

// The reader ends first, so no handler runs while the queues are purged and the
// device goes.
void TCustomSerialPort::FreeHandle() {
    StopReader();
    if (device_ != nullptr) {
        // Purging ends the transfers under way, as the device's queues go.
        try {
            // Errors are swallowed so that the device is released in any case.
            PurgeInput();
            PurgeOutput();
        } catch (...) {
        }
        // A failed PurgeInput skips PurgeOutput, so the pending marks are dropped here for both.
        // This also forgets the pointer to the caller's read buffer.
        read_ = Transfer();
        write_ = Transfer();
    }
    device_.reset();
    RestorePriorityClass();
}

void TCustomSerialPort::StopReader() {
    // Comes first, so an event already handed over but not yet served is dropped by the check in
    // ThreadDoEvent.
    if (session_) session_->store(false);
    if (thread_ == nullptr) return;
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the reader cannot test the old value and then fall asleep after
        // the notification has passed.
        stopping_ = true;
    }
    maskChanged_.notify_all();
    // The reader may be in either of two waits: for a mask, which the notification ends, or for
    // the device, which Wake ends.
    if (device_) device_->Wake();
    TComThread* thread = thread_;
    thread_ = nullptr;
    // With synchronized events, ThreadDoEvent runs on the main thread and records that thread's
    // id, so the test also holds there. Waiting here would never end, as the reader cannot finish
    // before this handler returns.
    if (dispatching_.load() == std::this_thread::get_id()) {
        // Closed from one of its own handlers: the reader is in this very call (or
        // waits for it), so it ends by itself once the handler returns.
        thread->Release();
        return;
    }
    thread->Terminate();
    thread->WaitFor();
    delete thread;
}

namespace {
// Whether the process may raise its priority back to `nice` once it has lowered it.
bool MayReturnTo(int nice) {
    if (geteuid() == 0) return true;
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0) return false;
    // RLIMIT_NICE counts the other way round: a limit of 25 allows nice values down to 20 - 25 =
    // -5. With a limit of 0 the bound is 20, which no nice value reaches.
    return limit.rlim_cur == RLIM_INFINITY || nice >= 20 - static_cast<int>(limit.rlim_cur);
}
}  // namespace

// Best effort: a priority the user may not take is left as it is, and the process is
// never put lower than the close could bring it back from.
void TCustomSerialPort::ApplyPriorityClass() {
    // Indexed by the priority class; a lower nice value means a higher priority.
    static constexpr int kNice[] = {0, 19, 0, -10, -20};
    if (priority_ == pcDefault) return;
    // A return of -1 is also a valid nice value, so only errno, cleared beforehand, tells a
    // failure.
    errno = 0;
    int current = getpriority(PRIO_PROCESS, 0);
    if (current == -1 && errno != 0) return;
    // A higher nice value lowers the priority. Going from 0 to 19 for pcIdle is skipped when the
    // limit would not allow a return to 0.
    if (kNice[priority_] > current && !MayReturnTo(current)) return;
    savedPriority_ = current;
    prioritySaved_ = true;
    setpriority(PRIO_PROCESS, 0, kNice[priority_]);
}

void TCustomSerialPort::RestorePriorityClass() {
    if (!prioritySaved_) return;
    setpriority(PRIO_PROCESS, 0, savedPriority_);
    prioritySaved_ = false;
    savedPriority_ = -1;
}

// ---------------------------------------------------------------- settings

void TCustomSerialPort::SetBaudRate(TBaudRate value) {
    // An unchanged value causes no traffic to the device. A new one is stored first and then sent
    // with the whole control block; on a closed port it is just kept for the next opening. The
    // other line settings below work the same way.
    if (value == line_.baud) return;
    line_.baud = value;
    SetComDCB();
}

void TCustomSerialPort::SetDataBits(TDataBits value) {
    if (value == line_.dataBits) return;
    line_.dataBits = value;
    SetComDCB();
}

void TCustomSerialPort::SetParity(TParity value) {
    if (value == line_.parity) return;
    line_.parity = value;
    SetComDCB();
}

void TCustomSerialPort::SetStopBits(TStopBits value) {
    if (value == line_.stopBits) return;
    line_.stopBits = value;
    SetComDCB();
}

void TCustomSerialPort::SetOptions(TOptions value) {
    if (value == line_.options) return;
    line_.options = value;
    SetComDCB();
}

void TCustomSerialPort::SetDeviceName(const AnsiString& value) {
    CheckInactive();
    deviceName_ = value;
}

// Only CreateHandle applies the class, and FreeHandle restores the old priority, so a change in
// between is refused.
void TCustomSerialPort::SetPriorityClass(TPriorityClass value) {
    CheckInactive();
    priority_ = value;
}

void TCustomSerialPort::SetSynchronizeEvents(bool value) {
    // The reader copies this choice when it is created and could not follow a later change.
    CheckInactive();
    synchronize_ = value;
}

void TCustomSerialPort::SetComDCB() {
    if (device_ == nullptr || Designing()) return;
    kernel::SerialControlBlock block;
    // The block starts from the device's present state, and FillControlBlock then lays the
    // component's settings over it.
    Check(device_->GetState(block));
    serial::FillControlBlock(line_, flow_, chars_, block);
    Check(device_->SetState(block));
}

void TCustomSerialPort::SetComBufferSizes() {
    if (device_ == nullptr || Designing()) return;
    // The sizes are int but the device takes DWORD, where -1 would turn into 4294967295. The comma
    // expression therefore sets an error code and yields false, so that Check raises
    // ERROR_INVALID_PARAMETER for a size of zero or less.
    Check(sizes_.Input() > 0 && sizes_.Output() > 0
              ? device_->SetQueueSizes(DWORD(sizes_.Input()), DWORD(sizes_.Output()))
              : (SetLastError(ERROR_INVALID_PARAMETER), false));
}

void TCustomSerialPort::SetComTimeouts() {
    if (device_ == nullptr || Designing()) return;
    Check(device_->SetTimeouts(timeouts_.ToDevice()));
}

TLineErrors TCustomSerialPort::GetLineErrors() {
    DWORD flags = 0;
    Check(Device().TakeLineErrors(flags));
    return serial::LineErrorsOf(flags);
}

TModemStatus TCustomSerialPort::GetModemStatus() {
    CheckActive();
    DWORD bits = 0;
    Check(device_->ModemStatus(bits));
    return serial::ModemStatusOf(bits);
}

// ---------------------------------------------------------------- events

TNotifyEvent TCustomSerialPort::Handler(int slot) const {
    // Returns a copy, so the caller can run the handler without holding the lock, and the handler
    // may itself set handlers.
    std::lock_guard lock(mutex_);
    return handlers_[slot];
}

void TCustomSerialPort::SetHandler(int slot, TNotifyEvent handler) {
    {
        // The lock ends before SetComEventMask, because EventMask takes the same mutex again.
        std::lock_guard lock(mutex_);
        handlers_[slot] = std::move(handler);
    }
    SetComEventMask();
}

TLineErrorEvent TCustomSerialPort::OnLineError() const {
    std::lock_guard lock(mutex_);
    return lineErrorHandler_;
}

void TCustomSerialPort::SetOnLineError(TLineErrorEvent handler) {
    {
        std::lock_guard lock(mutex_);
        lineErrorHandler_ = std::move(handler);
    }
    SetComEventMask();
}

DWORD TCustomSerialPort::EventMask() const {
    std::lock_guard lock(mutex_);
    // A line error handler together with one in slot 4 gives 0x0080 | 0x0800 = 0x0880. With no
    // handler at all the mask is 0.
    DWORD mask = lineErrorHandler_ ? kEventBits[kLineErrorSlot] : 0;
    for (int slot = 0; slot < 13; ++slot)
        if (handlers_[slot]) mask |= kEventBits[slot];
    return mask;
}

// With no handler the reader waits for one; otherwise it waits for the events wanted.
void TCustomSerialPort::SetComEventMask() {
    if (device_ == nullptr || Designing()) return;
    DWORD mask = EventMask();
    // The wait under way starts again with the new mask. Nothing of the port is touched
    // once the mask is out: a handler running in the reader may close the port at once.
    device_->Wake();
    std::lock_guard lock(mutex_);
    mask_ = mask;
    maskChanged_.notify_all();
}

DWORD TCustomSerialPort::WaitLineEvent(TComThread*) {
    DWORD mask = 0;
    {
        std::unique_lock lock(mutex_);
        // The condition is tested again after every wake-up, so one without cause does no harm.
        maskChanged_.wait(lock, [this] { return stopping_ || mask_ != 0; });
        if (stopping_) return 0;
        mask = mask_;
    }
    // The device wait runs on a copy of the mask with the mutex released. Holding it would block
    // StopReader and SetComEventMask, which have to interrupt this wait.
    return device_->WaitEvent(mask);
}

void TCustomSerialPort::ThreadDoEvent(DWORD events) {
    // This copy keeps the flag alive even if a handler deletes the port, so the checks below never
    // need a member of the port to learn that it is gone.
    std::shared_ptr<std::atomic<bool>> session = session_;
    if (!session || !session->load()) return;
    dispatching_.store(std::this_thread::get_id());
    try {
        // Several events can arrive at once and are served in table order: 0x0041 runs slot 0 for
        // 0x0040 before slot 10 for 0x0001. Each handler is looked up just before its call, so one
        // removed by an earlier handler is not run.
        for (int slot = 0; slot < 13; ++slot) {
            if (!(events & kEventBits[slot])) continue;
            if (slot == kLineErrorSlot) {
                if (TLineErrorEvent handler = OnLineError()) handler(this, GetLineErrors());
            } else if (TNotifyEvent handler = Handler(slot)) {
                handler(this);
            }
            if (!session->load()) return;  // closed or freed by the handler
        }
    } catch (...) {
        // A port that was closed, and may be freed, is not passed on as the sender.
        ReportHandlerError(session->load() ? this : nullptr);
        if (!session->load()) return;
    }
    // Reached only while the session is still open; after a close this member may be gone or
    // belong to a new opening.
    dispatching_.store(std::thread::id());
}

// ---------------------------------------------------------------- transfers

void TCustomSerialPort::Read(void* Buffer, int Count, bool WaitOnCompletion) {
    // Without WaitOnCompletion the call can return before the bytes are there, and Buffer must
    // stay valid until the read ends, since ReadPending and WaitForReadCompletion go on filling
    // it. AfterRead then runs with the read still under way. A Count of 0 starts no transfer but
    // still calls both events.
    CheckActive();
    if (Count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        Check(false);
    }
    if (BeforeRead) BeforeRead(this, Buffer, Count, WaitOnCompletion);
    // Only one read can be under way, so an earlier one is completed into its own buffer first.
    // Its time-out or error is raised here, before the new read starts.
    WaitForReadCompletion();
    read_ = Transfer();
    read_.buffer = Buffer;
    read_.requested = DWORD(Count);
    if (Count != 0) {
        read_.start = kernel::SerialLine::MonotonicMs();
        // A read the device refused is not under way: nothing may fill the buffer later.
        read_.pending = device_->ReadNow(Buffer, read_.requested, read_.done);
        Check(read_.pending);
        if (WaitOnCompletion) WaitForReadCompletion();
    }
    if (AfterRead) AfterRead(this, Buffer, Count, WaitOnCompletion);
}

void TCustomSerialPort::Write(const void* Buffer, int Count, bool WaitOnCompletion) {
    CheckActive();
    if (Count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        Check(false);
    }
    if (BeforeWrite) BeforeWrite(this, const_cast<void*>(Buffer), Count, WaitOnCompletion);
    // An earlier write has to finish first, and its time-out or error comes out of this call.
    WaitForWriteCompletion();
    write_ = Transfer();
    write_.requested = DWORD(Count);
    if (Count != 0) {
        const auto* bytes = static_cast<const unsigned char*>(Buffer);
        write_.start = kernel::SerialLine::MonotonicMs();
        // The line sends its own copy in the background.
        write_.pending = device_->StartWrite(std::vector<unsigned char>(bytes, bytes + Count), write_.start);
        Check(write_.pending);
        if (WaitOnCompletion) WaitForWriteCompletion();
    }
    if (AfterWrite) AfterWrite(this, const_cast<void*>(Buffer), Count, WaitOnCompletion);
}

// Also moves the read forward: bytes that have arrived since are appended to the buffer. With 10
// requested, 4 done and 3 more, these go to offset 4, done becomes 7 and the read is still
// pending. The pending mark itself is cleared only by WaitForReadCompletion or a purge.
bool TCustomSerialPort::ReadPending() {
    if (!read_.pending || device_ == nullptr) return false;
    if (read_.done < read_.requested) {
        DWORD more = 0;
        auto* bytes = static_cast<unsigned char*>(read_.buffer);
        if (device_->ReadNow(bytes + read_.done, read_.requested - read_.done, more)) read_.done += more;
    }
    return read_.done < read_.requested;
}

bool TCustomSerialPort::WritePending() {
    if (!write_.pending || device_ == nullptr) return false;
    return device_->WriteUnderWay(write_.done);
}

// Every transfer ends here, and one with fewer bytes than asked for is a time-out,
// whether the bytes came at once or later.
void TCustomSerialPort::WaitForReadCompletion() {
    if (!read_.pending) return;
    // Cleared before anything can raise, so a failed read is reported once and does not block the
    // next one.
    read_.pending = false;
    Check(Device().ReadRest(read_.buffer, read_.requested, read_.done, read_.start));
    if (read_.done != read_.requested) RaiseError(0, SComTimeout);
}

void TCustomSerialPort::WaitForWriteCompletion() {
    if (!write_.pending) return;
    write_.pending = false;
    Check(Device().FinishWrite(write_.done));
    if (write_.done != write_.requested) RaiseError(0, SComTimeout);
}

AnsiString TCustomSerialPort::ReadString() {
    // An earlier read takes its bytes first, so the count below covers only what is left for this
    // string. With nothing waiting the count is 0 and the result is "".
    WaitForReadCompletion();
    std::string text(static_cast<std::size_t>(InputCount()), '\0');
    Read(text.data(), static_cast<int>(text.size()), true);
    return AnsiString(std::move(text));
}

// Returns without waiting for the bytes to go out; a time-out shows up in the next write or in
// WaitForWriteCompletion.
void TCustomSerialPort::WriteString(const AnsiString& Text) { Write(Text.c_str(), Text.Length(), false); }

// Waits for the byte; if it does not come in time, SComTimeout is raised instead of returning 0.
char TCustomSerialPort::ReadChar() {
    char value = 0;
    Read(&value, 1, true);
    return value;
}

BYTE TCustomSerialPort::ReadByte() {
    BYTE value = 0;
    Read(&value, 1, true);
    return value;
}

WORD TCustomSerialPort::ReadWord() {
    WORD value = 0;
    // The bytes are stored in the order they arrive, so the value follows the machine's byte
    // order: 0x34 then 0x12 reads as 0x1234 on a little-endian one.
    Read(&value, 2, true);
    return value;
}

DWORD TCustomSerialPort::ReadDWord() {
    DWORD value = 0;
    Read(&value, 4, true);
    return value;
}

// The address of a parameter may be passed here although the write goes on after the return,
// because Write hands the line a copy of the bytes.
void TCustomSerialPort::WriteChar(char Value) { Write(&Value, 1, false); }
void TCustomSerialPort::WriteByte(BYTE Value) { Write(&Value, 1, false); }
void TCustomSerialPort::WriteWord(WORD Value) { Write(&Value, 2, false); }
void TCustomSerialPort::WriteDWord(DWORD Value) { Write(&Value, 4, false); }

int TCustomSerialPort::InputCount() {
    DWORD input = 0, output = 0;
    Check(Device().QueueCounts(input, output));
    return static_cast<int>(input);
}

int TCustomSerialPort::OutputCount() {
    DWORD input = 0, output = 0;
    Check(Device().QueueCounts(input, output));
    return static_cast<int>(output);
}

// Does nothing on a closed port, where most other calls raise.
void TCustomSerialPort::PurgeInput() {
    if (device_ == nullptr) return;
    read_.pending = false;  // the read under way ends with the queue
    Check(device_->PurgeInput());
}

void TCustomSerialPort::PurgeOutput() {
    if (device_ == nullptr) return;
    // The dropped bytes will never be finished, so the next Write must not wait for them or report
    // a time-out.
    write_.pending = false;
    Check(device_->PurgeOutput());
}

// Goes to the device directly and leaves write_ alone, so it neither waits for a write under way
// nor changes its count.
void TCustomSerialPort::TransmitChar(char Value) {
    CheckActive();
    Check(device_->TransmitChar(Value));
}

void TCustomSerialPort::SetBreak() {
    CheckActive();
    Check(device_->SetBreak(true));
}

void TCustomSerialPort::ClearBreak() {
    CheckActive();
    Check(device_->SetBreak(false));
}

// Each use defines one method without parameters that raises on a closed port and otherwise passes
// its fixed code to the device. The codes differ only here, so a new function needs just one more
// line below.
#define DYNO_SERIAL_ESCAPE(Name, code) \
    void TCustomSerialPort::Name() {   \
        CheckActive();                 \
        Check(device_->Escape(code));  \
    }
DYNO_SERIAL_ESCAPE(SetXOff, 1)
DYNO_SERIAL_ESCAPE(SetXOn, 2)
DYNO_SERIAL_ESCAPE(SetRTS, 3)
DYNO_SERIAL_ESCAPE(ClearRTS, 4)
DYNO_SERIAL_ESCAPE(SetDTR, 5)
DYNO_SERIAL_ESCAPE(ClearDTR, 6)
DYNO_SERIAL_ESCAPE(ResetDevice, 7)
#undef DYNO_SERIAL_ESCAPE
