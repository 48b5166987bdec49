/*
 * Translates between the port's settings and the numbers a serial device works with, and publishes
 * the settings classes to the component runtime. Enum values index constant tables on the way to
 * the device, while flag words coming back are tested bit by bit into sets. FillControlBlock
 * merges the line settings, flow control and characters into a block that must already hold the
 * device's current values, because default members leave their fields untouched. The settings
 * objects copy from one another through Assign, which ends in a single change notification.
 */
#include "serialport/SerialSettings.h"

#include "platform/runtime/Published.h"

// A const pointer at namespace scope is local to its file unless declared extern first, so these
// definitions rely on the header's declarations to be linkable elsewhere.
const char* const SComClosedPort = "Can't perform this operation on a closed port";
const char* const SComOpenPort = "Can't perform this operation on an open port";
const char* const SComNoThread = "Can't create thread";
const char* const SComTimeout = "Timeout";

namespace serial {

// The enum value is the index, so the table must follow the order of TBaudRate: br9600 is member
// 14 and kRates[14] is 9600. The index is not range-checked.
DWORD BaudOf(TBaudRate rate) {
    static constexpr DWORD kRates[] = {0,     50,    75,    110,   150,    300,    600,
                                       1200,  1800,  2000,  2400,  3600,   4800,   7200,
                                       9600,  10400, 14400, 15625, 19200,  28800,  38400,
                                       56000, 57600, 115200, 128000, 256000};
    return kRates[rate];
}

DWORD OptionBit(TOption option) {
    static constexpr DWORD kBits[] = {0x0002, 0x0004, 0x0008, 0x0040, 0x0080, 0x0400, 0x0800, 0x4000};
    return kBits[option];
}

// Each error is paired with its bit, so the order of the table is free. Flags 0x0012 give leBreak
// and leOverrun; bits outside the table are dropped.
TLineErrors LineErrorsOf(DWORD flags) {
    static constexpr std::pair<TLineError, DWORD> kFlags[] = {
        {leBreak, 0x0010},        {leDeviceNotSelected, 0x0800}, {leFrame, 0x0008},
        {leIO, 0x0400},           {leMode, 0x8000},              {leOutOfPaper, 0x1000},
        {leOverrun, 0x0002},      {leDeviceTimeOut, 0x0200},     {leRxOverflow, 0x0001},
        {leParity, 0x0004},       {leTxFull, 0x0100}};
    TLineErrors errors;
    for (auto [error, bit] : kFlags)
        if (flags & bit) errors << error;
    return errors;
}

TModemStatus ModemStatusOf(DWORD bits) {
    TModemStatus status;
    if (bits & 0x10) status << msCTS;
    if (bits & 0x20) status << msDSR;
    if (bits & 0x40) status << msRing;
    if (bits & 0x80) status << msRLSD;
    return status;
}

void FillControlBlock(const LineSettings& line, const TFlowControl& flow, const TCharacters& chars,
                      kernel::SerialControlBlock& block) {
    // Slot 0 of these tables belongs to the default member, which the tests below keep from being
    // looked up. paEven is member 3 and gives 2; sb2 is member 3 and gives 2.
    static constexpr BYTE kParity[] = {0, 0, 1, 2, 3, 4};
    static constexpr BYTE kStop[] = {0, 0, 1, 2};
    if (line.baud != brDefault) block.BaudRate = BaudOf(line.baud);
    // The members run from db4 = 1 to db8 = 5, so adding 3 yields the bit count: db8 gives 8.
    if (line.dataBits != dbDefault) block.ByteSize = static_cast<BYTE>(line.dataBits + 3);
    if (line.parity != paDefault) block.Parity = kParity[line.parity];
    if (line.stopBits != sbDefault) block.StopBits = kStop[line.stopBits];
    // Characters have no default member, so all five overwrite what the device had, zeros
    // included. The same goes for the two limits below.
    block.XonChar = chars.XOn();
    block.XoffChar = chars.XOff();
    block.ErrorChar = chars.Error();
    block.EofChar = chars.Eof();
    block.EvtChar = chars.Event();
    static constexpr DWORD kDtr[] = {0, 0x00, 0x10, 0x20};
    static constexpr DWORD kRts[] = {0, 0x0000, 0x1000, 0x2000, 0x3000};
    static constexpr DWORD kXon[] = {0, 0x000, 0x200, 0x100, 0x300};
    // Each control is a two-bit field, cleared before the new value goes in. Without that,
    // changing 0x10 to 0x20 would leave 0x30.
    if (flow.DTR() != dcDefault) block.Flags = (block.Flags & ~0x30u) | kDtr[flow.DTR()];
    if (flow.RTS() != rcDefault) block.Flags = (block.Flags & ~0x3000u) | kRts[flow.RTS()];
    if (flow.XOnXOff() != xcDefault) block.Flags = (block.Flags & ~0x300u) | kXon[flow.XOnXOff()];
    block.XonLim = flow.XOnLimit();
    block.XoffLim = flow.XOffLimit();
    // Options have no default state either: one missing from the set has its bit cleared, so an
    // empty set turns off all eight. The loop's bounds rely on opCheckParity and opAbortOnError
    // staying first and last.
    for (int o = opCheckParity; o <= opAbortOnError; ++o) {
        DWORD bit = OptionBit(TOption(o));
        block.Flags = line.options.Contains(TOption(o)) ? (block.Flags | bit) : (block.Flags & ~bit);
    }
}

}  // namespace serial

// The callback is held in a local while the values are copied and put back before it is called, so
// five copied fields cause one notification. Unlike Store, this notifies even when no value
// differed.
void TSerialSettings::AssignFrom(std::function<void()> copy) {
    auto changed = std::move(changed_);
    copy();
    changed_ = std::move(changed);
    if (changed_) changed_();
}

// A null source or one of another class fails the cast and goes to the base Assign. The callback
// is not copied, so the object keeps reporting to its own port.
void TFlowControl::Assign(TPersistent* Source) {
    auto* from = dynamic_cast<TFlowControl*>(Source);
    if (from == nullptr) return TPersistent::Assign(Source);
    AssignFrom([&] {
        dtr_ = from->dtr_;
        rts_ = from->rts_;
        xonxoff_ = from->xonxoff_;
        xonLimit_ = from->xonLimit_;
        xoffLimit_ = from->xoffLimit_;
    });
}

void TCharacters::Assign(TPersistent* Source) {
    auto* from = dynamic_cast<TCharacters*>(Source);
    if (from == nullptr) return TPersistent::Assign(Source);
    AssignFrom([&] {
        xon_ = from->xon_;
        xoff_ = from->xoff_;
        error_ = from->error_;
        eof_ = from->eof_;
        event_ = from->event_;
    });
}

void TBufferSizes::Assign(TPersistent* Source) {
    auto* from = dynamic_cast<TBufferSizes*>(Source);
    if (from == nullptr) return TPersistent::Assign(Source);
    AssignFrom([&] {
        input_ = from->input_;
        output_ = from->output_;
    });
}

void TTimeouts::Assign(TPersistent* Source) {
    auto* from = dynamic_cast<TTimeouts*>(Source);
    if (from == nullptr) return TPersistent::Assign(Source);
    AssignFrom([&] {
        readInterval_ = from->readInterval_;
        readMultiplier_ = from->readMultiplier_;
        readConstant_ = from->readConstant_;
        writeMultiplier_ = from->writeMultiplier_;
        writeConstant_ = from->writeConstant_;
    });
}

// Values are passed by position, so their order must match the fields of SerialTimeouts. The casts
// wrap negative numbers: -1 becomes 0xFFFFFFFF.
kernel::SerialTimeouts TTimeouts::ToDevice() const {
    return {DWORD(readInterval_), DWORD(readMultiplier_), DWORD(readConstant_), DWORD(writeMultiplier_),
            DWORD(writeConstant_)};
}

namespace {

// Built on first call, so it is ready whenever the static initializer below asks for it. Only
// names are passed, so they must stand in the enum's order.
const TTypeInfo* DTRControlTypeInfo() {
    static const TTypeInfo* info =
        MakeEnumTypeInfo("TDTRControl", {"dcDefault", "dcDisable", "dcEnable", "dcHandshake"});
    return info;
}

const TTypeInfo* RTSControlTypeInfo() {
    static const TTypeInfo* info =
        MakeEnumTypeInfo("TRTSControl", {"rcDefault", "rcDisable", "rcEnable", "rcHandshake", "rcToggle"});
    return info;
}

const TTypeInfo* XOnXOffControlTypeInfo() {
    static const TTypeInfo* info =
        MakeEnumTypeInfo("TXOnXOffControl", {"xcDefault", "xcDisable", "xcInput", "xcOutput", "xcInputOutput"});
    return info;
}

// The constant exists so that its initializer runs the registration during static initialization.
// The trailing defaults repeat the initial values of the fields in the header, such as 4096 and
// 2048 for the buffers, and must change together with them.
const bool kSerialSettingsPublished = [] {
    fw::Publish<TSerialSettings, TPersistent>("TSerialSettings");
    fw::Publish<TFlowControl, TSerialSettings>("TFlowControl")
        .Enum("DTR", DTRControlTypeInfo(), &TFlowControl::DTR, &TFlowControl::SetDTR, dcDefault)
        .Enum("RTS", RTSControlTypeInfo(), &TFlowControl::RTS, &TFlowControl::SetRTS, rcDefault)
        .Enum("XOnXOff", XOnXOffControlTypeInfo(), &TFlowControl::XOnXOff, &TFlowControl::SetXOnXOff, xcDefault)
        .Integer("XOnLimit", &TFlowControl::XOnLimit, &TFlowControl::SetXOnLimit, 0)
        .Integer("XOffLimit", &TFlowControl::XOffLimit, &TFlowControl::SetXOffLimit, 0);
    fw::Publish<TCharacters, TSerialSettings>("TCharacters")
        .Char("XOn", &TCharacters::XOn, &TCharacters::SetXOn)
        .Char("XOff", &TCharacters::XOff, &TCharacters::SetXOff)
        .Char("Error", &TCharacters::Error, &TCharacters::SetError)
        .Char("Eof", &TCharacters::Eof, &TCharacters::SetEof)
        .Char("Event", &TCharacters::Event, &TCharacters::SetEvent);
    fw::Publish<TBufferSizes, TSerialSettings>("TBufferSizes")
        .Integer("Input", &TBufferSizes::Input, &TBufferSizes::SetInput, 4096)
        .Integer("Output", &TBufferSizes::Output, &TBufferSizes::SetOutput, 2048);
    fw::Publish<TTimeouts, TSerialSettings>("TTimeouts")
        .Integer("ReadInterval", &TTimeouts::ReadInterval, &TTimeouts::SetReadInterval, 0)
        .Integer("ReadMultiplier", &TTimeouts::ReadMultiplier, &TTimeouts::SetReadMultiplier, 0)
        .Integer("ReadConstant", &TTimeouts::ReadConstant, &TTimeouts::SetReadConstant, 0)
        .Integer("WriteMultiplier", &TTimeouts::WriteMultiplier, &TTimeouts::SetWriteMultiplier, 0)
        .Integer("WriteConstant", &TTimeouts::WriteConstant, &TTimeouts::SetWriteConstant, 0);
    return true;
}();

}  // namespace
