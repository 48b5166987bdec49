#pragma once
// The serial-port component: opens a serial device by name, applies the line settings
// (serialport/SerialSettings.h), reads and writes with time-outs, and runs a reader
// thread that turns line events into the component's events, on the user-interface
// thread (SynchronizeEvents, the default) or in the reader itself.
//
//     auto* port = new TSerialPort(form);
//     port->SetDeviceName("COM1");          // see kernel/SerialLine.h for the name rule
//     port->SetBaudRate(br57600);
//     port->SetOnRxChar([&](TObject*) { text += port->ReadString(); });
//     port->SetActive(true);
//
// Opening takes the device exclusively (kernel/SerialLine.h says how, and what a
// privileged program can still do); a path that is no terminal device is refused with
// an error naming it. Received bytes are taken into the input queue as they arrive,
// whether or not the program reads them.
//
// Software flow control (FlowControl()->SetXOnXOff) works in the data: with output
// flow control every received XOn/XOff character is a command and never reaches the
// program (binary data holding bytes 0x11 and 0x13 loses them), and with input flow
// control the port's own XOn/XOff characters reach the far end among the data the
// program writes. Binary data needs hardware flow control or none (SerialSettings.h).
//
// Closing (Close, Active false, destruction) ends the reader and waits for it; a
// handler already running finishes first, and one that closes the port itself is
// allowed: the reader then ends on its own without touching the port again. Closing
// drops what a write under way has not sent yet (as PurgeOutput does): wait for the
// write first (WaitForWriteCompletion) to have every byte sent.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "serialport/SerialSettings.h"

using TReadWriteEvent = std::function<void(TObject* Sender, void* Buffer, int Length, bool WaitOnCompletion)>;
using TComErrorEvent = std::function<void(TObject* Sender, EComError* E, TComAction& Action)>;
using TLineErrorEvent = std::function<void(TObject* Sender, TLineErrors LineErrors)>;

class TComThread;

class TCustomSerialPort : public TComponent {
public:
    explicit TCustomSerialPort(TComponent* AOwner);
    ~TCustomSerialPort() override;

    AnsiString About() const;
    void SetAbout(const AnsiString&) {}
    bool Active() const;
    void SetActive(bool value);
    void Open();
    void Close();

    TBaudRate BaudRate() const { return line_.baud; }
    void SetBaudRate(TBaudRate value);
    TDataBits DataBits() const { return line_.dataBits; }
    void SetDataBits(TDataBits value);
    TParity Parity() const { return line_.parity; }
    void SetParity(TParity value);
    TStopBits StopBits() const { return line_.stopBits; }
    void SetStopBits(TStopBits value);
    TOptions Options() const { return line_.options; }
    void SetOptions(TOptions value);
    TFlowControl* FlowControl() { return &flow_; }
    void SetFlowControl(TFlowControl* value) { flow_.Assign(value); }
    TCharacters* Characters() { return &chars_; }
    void SetCharacters(TCharacters* value) { chars_.Assign(value); }
    TBufferSizes* BufferSizes() { return &sizes_; }
    void SetBufferSizes(TBufferSizes* value) { sizes_.Assign(value); }
    TTimeouts* Timeouts() { return &timeouts_; }
    void SetTimeouts(TTimeouts* value) { timeouts_.Assign(value); }
    const AnsiString& DeviceName() const { return deviceName_; }
    void SetDeviceName(const AnsiString& value);
    TPriorityClass PriorityClass() const { return priority_; }
    void SetPriorityClass(TPriorityClass value);
    bool SynchronizeEvents() const { return synchronize_; }
    void SetSynchronizeEvents(bool value);
    TLineErrors LineErrors() { return GetLineErrors(); }
    TLineErrors GetLineErrors();
    TModemStatus ModemStatus() { return GetModemStatus(); }
    TModemStatus GetModemStatus();

    // Transfers: with WaitOnCompletion the call returns when every byte went or the
    // time-outs ended it ("Timeout"). Without, a write goes on in the background: the
    // line sends its own copy of the bytes until all went or the write time-outs end
    // it, and OnTxEmpty fires once nothing is left to send. A read without waiting takes
    // what has arrived and fills the rest of its buffer when ReadPending or a completion
    // wait looks again. One transfer of each kind at a time: the next waits for the last.
    void Read(void* Buffer, int Count, bool WaitOnCompletion);
    void Write(const void* Buffer, int Count, bool WaitOnCompletion);
    AnsiString ReadString();
    void WriteString(const AnsiString& Text);
    char ReadChar();
    BYTE ReadByte();
    WORD ReadWord();
    DWORD ReadDWord();
    void WriteChar(char Value);
    void WriteByte(BYTE Value);
    void WriteWord(WORD Value);
    void WriteDWord(DWORD Value);
    int InputCount();
    int OutputCount();
    bool ReadPending();
    bool WritePending();
    void WaitForReadCompletion();
    void WaitForWriteCompletion();
    void PurgeInput();
    void PurgeOutput();
    void TransmitChar(char Value);
    void SetBreak();
    void ClearBreak();
    void SetXOff();
    void SetXOn();
    void SetRTS();
    void ClearRTS();
    void SetDTR();
    void ClearDTR();
    void ResetDevice();
    // Shows the configuration window of the open device with the device's own settings;
    // OK writes the choices to the device. The port's properties keep their values, so
    // the next change of a property or the next opening applies those again.
    void ConfigDialog();

    // Raises EComError for a failed platform call with its error code and text; a
    // failure that left no error code is reported as a device failure, never ignored.
    void Check(bool Success);
    // Raises EComError (or, when OnError answers caAbort, a silent abort).
    [[noreturn]] void RaiseError(int Code, const AnsiString& Message);

    TReadWriteEvent BeforeRead, AfterRead, BeforeWrite, AfterWrite;
    TComErrorEvent OnError;

    // The line-event handlers; each assignment sets the device's event mask.
    TLineErrorEvent OnLineError() const;
    void SetOnLineError(TLineErrorEvent handler);
#define DYNO_SERIAL_EVENT(Name, slot)                                   \
    TNotifyEvent On##Name() const { return Handler(slot); }            \
    void SetOn##Name(TNotifyEvent handler) { SetHandler(slot, std::move(handler)); }
    DYNO_SERIAL_EVENT(Break, 0)
    DYNO_SERIAL_EVENT(CTSChange, 1)
    DYNO_SERIAL_EVENT(DSRChange, 2)
    DYNO_SERIAL_EVENT(Event1, 4)
    DYNO_SERIAL_EVENT(Event2, 5)
    DYNO_SERIAL_EVENT(PrinterError, 6)
    DYNO_SERIAL_EVENT(Ring, 7)
    DYNO_SERIAL_EVENT(RLSDChange, 8)
    DYNO_SERIAL_EVENT(Rx80PercFull, 9)
    DYNO_SERIAL_EVENT(RxChar, 10)
    DYNO_SERIAL_EVENT(RxFlag, 11)
    DYNO_SERIAL_EVENT(TxEmpty, 12)
#undef DYNO_SERIAL_EVENT

    void BeginLoading() override;

protected:
    void Loaded() override;
    // The open procedure.
    virtual void CreateHandle();
    void FreeHandle();
    // Opens the device of a port name; null after SetLastError. Tests put another
    // device class here.
    virtual std::unique_ptr<kernel::SerialLine> OpenDevice(const std::string& name);
    void CheckActive();
    void CheckInactive();
    void SetComDCB();
    void SetComBufferSizes();
    void SetComTimeouts();
    void SetComEventMask();

private:
    // Raises the error of a device name that names no terminal device (a folder, a
    // plain file), naming its path.
    [[noreturn]] void RaiseNoSerialDevice();
    // Raises the refusal of a device another holds, naming the device and its holder;
    // returns when the refusal was no such one (no holder was looked for).
    void RaiseHeldDevice();
    friend class TComThread;
    struct Transfer {
        void* buffer = nullptr;  // a read's
        DWORD requested = 0, done = 0;
        int64_t start = 0;
        bool pending = false;
    };

    bool Designing() const { return ComponentState().Contains(csDesigning); }
    kernel::SerialLine& Device();
    TNotifyEvent Handler(int slot) const;
    void SetHandler(int slot, TNotifyEvent handler);
    DWORD EventMask() const;
    // The reader's side: waits for a mask, then for line events; 0 when woken.
    DWORD WaitLineEvent(TComThread* thread);
    void ThreadDoEvent(DWORD events);
    void HandEventError();
    void FinishRead();
    void FinishWrite();
    void StopReader();
    void ApplyPriorityClass();
    void RestorePriorityClass();

    serial::LineSettings line_;
    TFlowControl flow_;
    TCharacters chars_;
    TBufferSizes sizes_;
    TTimeouts timeouts_;
    AnsiString deviceName_ = "COM2";
    TPriorityClass priority_ = pcDefault;
    bool synchronize_ = true;
    bool streamedActive_ = false;
    int savedPriority_ = -1;
    bool prioritySaved_ = false;

    std::unique_ptr<kernel::SerialLine> device_;
    TComThread* thread_ = nullptr;
    Transfer read_, write_;

    mutable std::mutex mutex_;  // handlers, mask and the reader's stop flag
    std::condition_variable maskChanged_;
    TNotifyEvent handlers_[13];
    TLineErrorEvent lineErrorHandler_;
    DWORD mask_ = 0;
    bool stopping_ = false;
    std::atomic<std::thread::id> dispatching_{};  // the thread running ThreadDoEvent
    // True while this opening of the port lasts; a handler run checks it before it
    // touches the port again, since the handler may have closed or freed the port.
    std::shared_ptr<std::atomic<bool>> session_;
};

class TSerialPort : public TCustomSerialPort {
public:
    explicit TSerialPort(TComponent* AOwner) : TCustomSerialPort(AOwner) {}
};
