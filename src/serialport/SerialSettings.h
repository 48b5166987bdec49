#pragma once
// The line settings of a serial port: enumerations (the first member of each leaves the
// device's own setting alone), options, line errors, modem status, the four settings
// objects the port owns (flow control, characters, buffer sizes, time-outs), the
// port's error EComError, and how the settings fill the device control block.
#include <cstdint>
#include <functional>

#include "platform/kernel/SerialLine.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Set.h"

enum TBaudRate {
    brDefault, br50, br75, br110, br150, br300, br600, br1200, br1800, br2000, br2400, br3600,
    br4800, br7200, br9600, br10400, br14400, br15625, br19200, br28800, br38400, br56000,
    br57600, br115200, br128000, br256000
};
enum TDataBits { dbDefault, db4, db5, db6, db7, db8 };
enum TParity { paDefault, paNone, paOdd, paEven, paMark, paSpace };
enum TStopBits { sbDefault, sb1, sb1_5, sb2 };
enum TDTRControl { dcDefault, dcDisable, dcEnable, dcHandshake };
enum TRTSControl { rcDefault, rcDisable, rcEnable, rcHandshake, rcToggle };
enum TXOnXOffControl { xcDefault, xcDisable, xcInput, xcOutput, xcInputOutput };
enum TPriorityClass { pcDefault, pcIdle, pcNormal, pcHigh, pcRealTime };
enum TComAction { caFail, caAbort };

enum TOption {
    opCheckParity, opOutputCTSFlow, opOutputDSRFlow, opDSRSensitivity, opTXContinueOnXOff,
    opUseErrorChar, opDiscardNullBytes, opAbortOnError
};
using TOptions = Set<TOption>;

enum TLineError {
    leBreak, leDeviceNotSelected, leFrame, leIO, leMode, leOutOfPaper, leOverrun,
    leDeviceTimeOut, leRxOverflow, leParity, leTxFull
};
using TLineErrors = Set<TLineError>;

enum TModemStatusValue { msCTS, msDSR, msRing, msRLSD };
using TModemStatus = Set<TModemStatusValue>;

namespace serial {
// Bits per second of a baud member (0 for brDefault).
DWORD BaudOf(TBaudRate rate);
// The device's flag bit of each option.
DWORD OptionBit(TOption option);
// The line errors whose communication error flags are set.
TLineErrors LineErrorsOf(DWORD flags);
TModemStatus ModemStatusOf(DWORD bits);
}  // namespace serial

// A port error: the platform's error code (0 for the port's own errors) and its text.
class EComError : public Exception {
public:
    EComError(int code, const AnsiString& message) : Exception(message), ErrorCode(code) {}
    int ErrorCode = 0;
};

// The port's own error texts.
extern const char* const SComClosedPort;  // "Can't perform this operation on a closed port"
extern const char* const SComOpenPort;    // "Can't perform this operation on an open port"
extern const char* const SComNoThread;    // "Can't create thread"
extern const char* const SComTimeout;     // "Timeout"

// Base of the settings objects: tells the port (through `changed`) when a value changed.
class TSerialSettings : public TPersistent {
public:
    explicit TSerialSettings(std::function<void()> changed) : changed_(std::move(changed)) {}

protected:
    template <typename T>
    void Store(T& field, T value) {
        if (field == value) return;
        field = value;
        if (changed_) changed_();
    }
    // Copies every value of an object of the same class, then tells the port once.
    void AssignFrom(std::function<void()> copy);

private:
    std::function<void()> changed_;
};

// Flow control of the line. Software flow control (XOnXOff) works in the data itself:
// - output (xcOutput, xcInputOutput): every received XOn and XOff character (17 and 19
//   unless TCharacters says otherwise) is taken as a command and never reaches the
//   program, so binary data that may hold those bytes is lost in part; such data needs
//   hardware flow control or none.
// - input (xcInput, xcInputOutput): the port sends its own XOff and XOn characters to
//   the far end among the bytes the program writes; a far end that does not take
//   them as commands finds them in its data.
// XOnLimit and XOffLimit concern the port's input queue (TBufferSizes::Input): XOff
// goes out once the queue holds more than its size less XOffLimit, XOn once it has
// drained to XOnLimit. The queue never holds more than its size, so an XOffLimit of 0
// never stops the far end from the queue; the device's own buffer then does.
class TFlowControl : public TSerialSettings {
public:
    using TSerialSettings::TSerialSettings;
    TDTRControl DTR() const { return dtr_; }
    void SetDTR(TDTRControl v) { Store(dtr_, v); }
    TRTSControl RTS() const { return rts_; }
    void SetRTS(TRTSControl v) { Store(rts_, v); }
    TXOnXOffControl XOnXOff() const { return xonxoff_; }
    void SetXOnXOff(TXOnXOffControl v) { Store(xonxoff_, v); }
    WORD XOnLimit() const { return xonLimit_; }
    void SetXOnLimit(WORD v) { Store(xonLimit_, v); }
    WORD XOffLimit() const { return xoffLimit_; }
    void SetXOffLimit(WORD v) { Store(xoffLimit_, v); }
    void Assign(TPersistent* Source) override;

private:
    TDTRControl dtr_ = dcDefault;
    TRTSControl rts_ = rcDefault;
    TXOnXOffControl xonxoff_ = xcDefault;
    WORD xonLimit_ = 0, xoffLimit_ = 0;
};

class TCharacters : public TSerialSettings {
public:
    using TSerialSettings::TSerialSettings;
    char XOn() const { return xon_; }
    void SetXOn(char v) { Store(xon_, v); }
    char XOff() const { return xoff_; }
    void SetXOff(char v) { Store(xoff_, v); }
    char Error() const { return error_; }
    void SetError(char v) { Store(error_, v); }
    char Eof() const { return eof_; }
    void SetEof(char v) { Store(eof_, v); }
    char Event() const { return event_; }
    void SetEvent(char v) { Store(event_, v); }
    void Assign(TPersistent* Source) override;

private:
    char xon_ = 17, xoff_ = 19, error_ = 0, eof_ = 0, event_ = 0;
};

class TBufferSizes : public TSerialSettings {
public:
    using TSerialSettings::TSerialSettings;
    int Input() const { return input_; }
    void SetInput(int v) { Store(input_, v); }
    int Output() const { return output_; }
    void SetOutput(int v) { Store(output_, v); }
    void Assign(TPersistent* Source) override;

private:
    int input_ = 4096, output_ = 2048;
};

class TTimeouts : public TSerialSettings {
public:
    using TSerialSettings::TSerialSettings;
    int ReadInterval() const { return readInterval_; }
    void SetReadInterval(int v) { Store(readInterval_, v); }
    int ReadMultiplier() const { return readMultiplier_; }
    void SetReadMultiplier(int v) { Store(readMultiplier_, v); }
    int ReadConstant() const { return readConstant_; }
    void SetReadConstant(int v) { Store(readConstant_, v); }
    int WriteMultiplier() const { return writeMultiplier_; }
    void SetWriteMultiplier(int v) { Store(writeMultiplier_, v); }
    int WriteConstant() const { return writeConstant_; }
    void SetWriteConstant(int v) { Store(writeConstant_, v); }
    void Assign(TPersistent* Source) override;
    kernel::SerialTimeouts ToDevice() const;

private:
    int readInterval_ = 0, readMultiplier_ = 0, readConstant_ = 0;
    int writeMultiplier_ = 0, writeConstant_ = 0;
};

namespace serial {
// The line settings of a port, as its properties hold them.
struct LineSettings {
    TBaudRate baud = brDefault;
    TDataBits dataBits = dbDefault;
    TParity parity = paDefault;
    TStopBits stopBits = sbDefault;
    TOptions options;
};
// Writes the settings into the device's block: members other than the default ones,
// the characters, the limits and all eight option bits; every other field stays.
void FillControlBlock(const LineSettings& line, const TFlowControl& flow, const TCharacters& chars,
                      kernel::SerialControlBlock& block);
}  // namespace serial
