#pragma once
// The controls of the "Advanced setup" window TForm9 that other subsystems read:
// the main settings file stores the port ranges, the weather-station type and the
// two "optimized delay" choices from them. TForm9 derives from this record.
class TCheckBox;
class TRadioGroup;

struct TForm9Controls {
    TRadioGroup* zovi_io_group = nullptr;         // "I/O adress": zovi electronics range
    TRadioGroup* io_group = nullptr;              // "I/O adress": converter card base
    TCheckBox* weathertypebox = nullptr;          // "Type 2 weatherstation"
    TCheckBox* useoptdelay_check = nullptr;       // "Use optimized delay"
    TCheckBox* useoptdelaybutton_check = nullptr; // "Use optimized testbutton delay"
};

// The window's controls while it lives (null before and after).
extern TForm9Controls* Form9Controls;
