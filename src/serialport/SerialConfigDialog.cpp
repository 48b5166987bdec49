/*
 * Builds a modal form of five drop-down lists in code, fills it from a serial control block and
 * writes the choices back when OK closes it. The position of an item carries its meaning, so the
 * item order given in the constructor must agree with the index arithmetic in Execute. Rates are
 * the exception: ShowRates refills rates_ and the BaudRate list together on each Execute, and the
 * chosen index is looked up in rates_.
 */
#include "serialport/SerialConfigDialog.h"

#include <algorithm>
#include <string>

#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Label.h"
#include "platform/runtime/Strings.h"

namespace {

// The rates offered; a device set to another rate shows that one among them.
constexpr DWORD kRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,
                            14400, 19200, 38400, 57600, 115200, 128000, 256000};

// Flag bits of the control block the flow control choice sets.
constexpr DWORD kOutxCts = 0x0004, kOutxDsr = 0x0008, kOutX = 0x0100, kInX = 0x0200;
constexpr DWORD kDtrMask = 0x0030, kDtrEnable = 0x0010, kDtrHandshake = 0x0020;
constexpr DWORD kRtsMask = 0x3000, kRtsEnable = 0x1000, kRtsHandshake = 0x2000;
// The bits Execute replaces, 0x333C in all. The DTR and RTS settings are two-bit fields, so both
// whole masks are included and no old mode bit can mix with the new one.
constexpr DWORD kFlowBits = kOutxCts | kOutxDsr | kOutX | kInX | kDtrMask | kRtsMask;

constexpr int kRowHeight = 32;

}  // namespace

TSerialConfigDialog::TSerialConfigDialog(TComponent* AOwner, const AnsiString& deviceName)
    : TForm(AOwner) {
    BeginLoading();
    SetName("SerialConfigDialog");
    SetCaption(deviceName + " settings");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(300);
    SetClientHeight(5 * kRowHeight + 60);
    BaudRate = AddRow("BaudRate", "&Bits per second:", 0, {});
    DataBits = AddRow("DataBits", "&Data bits:", 1, {"5", "6", "7", "8"});
    Parity = AddRow("Parity", "&Parity:", 2, {"None", "Odd", "Even", "Mark", "Space"});
    StopBits = AddRow("StopBits", "&Stop bits:", 3, {"1", "1.5", "2"});
    FlowControl = AddRow("FlowControl", "&Flow control:", 4, {"Xon / Xoff", "Hardware", "None"});
    OKButton = new TButton(this);
    OKButton->SetName("OKButton");
    OKButton->SetParent(this);
    OKButton->SetBounds(130, 5 * kRowHeight + 20, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
    CancelButton = new TButton(this);
    CancelButton->SetName("CancelButton");
    CancelButton->SetParent(this);
    CancelButton->SetBounds(213, 5 * kRowHeight + 20, 75, 25);
    CancelButton->SetCaption("Cancel");
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(mrCancel);
    EndLoading();
}

TComboBox* TSerialConfigDialog::AddRow(const char* name, const char* caption, int row,
                                       std::initializer_list<const char*> items) {
    // Rows stand 32 pixels apart: row 0 starts at 12 and row 4 at 140, which leaves the buttons
    // their place at 180.
    const int top = 12 + row * kRowHeight;
    auto* box = new TComboBox(this);
    box->SetName(name);
    box->SetParent(this);
    box->SetStyle(csDropDownList);
    box->SetBounds(130, top, 158, 24);
    for (const char* item : items) box->Items()->Add(item);
    auto* label = new TLabel(this);
    label->SetName(AnsiString(name) + "Label");
    label->SetParent(this);
    label->SetBounds(12, top + 4, 115, 16);
    label->SetCaption(caption);
    label->SetFocusControl(box);
    return box;
}

void TSerialConfigDialog::ShowRates(DWORD current) {
    rates_.assign(std::begin(kRates), std::end(kRates));
    // The list stays sorted when the device's own rate is added. A current rate of 31250 goes
    // between 19200 and 38400 and becomes item 9, which is then selected.
    if (std::find(rates_.begin(), rates_.end(), current) == rates_.end())
        rates_.insert(std::upper_bound(rates_.begin(), rates_.end(), current), current);
    BaudRate->Items()->Clear();
    for (DWORD rate : rates_) BaudRate->Items()->Add(AnsiString(std::to_string(rate)));
    BaudRate->SetItemIndex(
        static_cast<int>(std::find(rates_.begin(), rates_.end(), current) - rates_.begin()));
}

bool TSerialConfigDialog::Execute(kernel::SerialControlBlock& block) {
    ShowRates(block.BaudRate);
    // The index is the size less 5, so 8 bits select item 3. A value outside the list is shown as
    // its nearest end.
    DataBits->SetItemIndex(std::clamp(int(block.ByteSize), 5, 8) - 5);
    Parity->SetItemIndex(std::min(int(block.Parity), 4));
    StopBits->SetItemIndex(std::min(int(block.StopBits), 2));
    // The software bits are tested first, so a block with both kinds of flow control shows as "Xon
    // / Xoff".
    if (block.Flags & (kOutX | kInX))
        FlowControl->SetItemIndex(flowXonXoff);
    else if ((block.Flags & kOutxCts) || (block.Flags & kRtsMask) == kRtsHandshake)
        FlowControl->SetItemIndex(flowHardware);
    else
        FlowControl->SetItemIndex(flowNone);
    // Clears the result an earlier showing of the same dialog may have left.
    SetModalResult(mrNone);
    if (ShowModal() != mrOk) return false;

    // An ItemIndex of -1, meaning no selection, is taken as the first rate.
    block.BaudRate = rates_.at(static_cast<size_t>(std::max(BaudRate->ItemIndex(), 0)));
    block.ByteSize = static_cast<BYTE>(DataBits->ItemIndex() + 5);
    block.Parity = static_cast<BYTE>(Parity->ItemIndex());
    block.StopBits = static_cast<BYTE>(StopBits->ItemIndex());
    DWORD flow = 0;
    switch (FlowControl->ItemIndex()) {
    case flowXonXoff: flow = kOutX | kInX | kDtrEnable | kRtsEnable; break;
    case flowHardware: flow = kOutxCts | kOutxDsr | kDtrHandshake | kRtsHandshake; break;
    default: flow = kDtrEnable | kRtsEnable; break;
    }
    // Bits outside kFlowBits survive. Flags of 0x1011 with "Hardware" keep 0x0001 and gain 0x202C,
    // which gives 0x202D.
    block.Flags = (block.Flags & ~kFlowBits) | flow;
    return true;
}
