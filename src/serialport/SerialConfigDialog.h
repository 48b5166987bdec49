#pragma once
// The configuration window of a serial device: rate, data bits, parity, stop bits and
// flow control of the device's control block, with OK and Cancel.
//
//     kernel::SerialControlBlock block;
//     line.GetState(block);
//     TSerialConfigDialog dialog(nullptr, "COM1");
//     if (dialog.Execute(block)) line.SetState(block);
//
// Flow control is one of three ways the block's flags can be set: "Xon / Xoff"
// (software hand-shake both ways), "Hardware" (CTS/DSR out, RTS/DTR hand-shake in)
// and "None" (RTS and DTR simply on). Every other field of the block stays.
#include <initializer_list>
#include <vector>

#include "platform/framework/Forms.h"
#include "platform/kernel/SerialLine.h"

class TButton;
class TComboBox;
class TLabel;

class TSerialConfigDialog : public TForm {
public:
    TSerialConfigDialog(TComponent* AOwner, const AnsiString& deviceName);

    // Shows the block's settings modally; on OK writes the choices into the block and
    // answers true, on Cancel leaves it alone and answers false.
    bool Execute(kernel::SerialControlBlock& block);

    TComboBox* BaudRate;
    TComboBox* DataBits;
    TComboBox* Parity;
    TComboBox* StopBits;
    TComboBox* FlowControl;
    TButton* OKButton;
    TButton* CancelButton;

    enum { flowXonXoff, flowHardware, flowNone };

private:
    TComboBox* AddRow(const char* name, const char* caption, int row,
                      std::initializer_list<const char*> items);
    void ShowRates(DWORD current);

    std::vector<DWORD> rates_;  // the rate of each line of BaudRate
};
