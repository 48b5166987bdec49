#pragma once
// The controls of the four analog calibration windows, declared here so that the test
// loops, the live screens, the graph page and the printouts reach them without knowing
// the windows. The controls are the only store of the analog settings (the four
// windows are built together on first use, through state::Window, and filled with
// what the analog settings file held at start-up; the file is written from them):
// TForm8 and TForm10 hold the conversion values of channels 1-5 and 6-10, TForm6 and
// TForm11 the left-scale texts of channels 1-5 and 6-10, TForm6 also the lambda scale
// of the live screens, TForm8 the lambda colour switch points. Each window derives from its record
// and sets the pointers of the controls it builds; tests build only what they need.
#include <array>

class TCheckBox;
class TEdit;
class TRadioGroup;

// "Analog channels 1-5 conversion values"
struct TForm8Controls {
    // Channel 1
    TEdit* mul1edit = nullptr;           // "* / factor"
    TRadioGroup* mulch1group = nullptr;  // "Multiply" / "Divide"
    TEdit* plus1edit = nullptr;          // "+ - factor"
    TRadioGroup* plusch1group = nullptr; // "Add" / "Subtract"
    TEdit* delay1edit = nullptr;         // "Time delay"
    TCheckBox* invert1 = nullptr;        // "Invert"
    // Channel 2
    TEdit* mul2edit = nullptr;           // "* / factor"
    TRadioGroup* mulch2group = nullptr;  // "Multiply" / "Divide"
    TEdit* plus2edit = nullptr;          // "+ - factor"
    TRadioGroup* plusch2group = nullptr; // "Add" / "Subtract"
    TEdit* delay2edit = nullptr;         // "Time delay"
    TCheckBox* invert2 = nullptr;        // "Invert"
    // Channel 3
    TEdit* mul3edit = nullptr;           // "* / factor"
    TRadioGroup* mulch3group = nullptr;  // "Multiply" / "Divide"
    TEdit* plus3edit = nullptr;          // "+ - factor"
    TRadioGroup* plusch3group = nullptr; // "Add" / "Subtract"
    TEdit* delay3edit = nullptr;         // "Time delay"
    TCheckBox* invert3 = nullptr;        // "Invert"
    // Channel 4
    TEdit* mul4edit = nullptr;           // "* / factor"
    TRadioGroup* mulch4group = nullptr;  // "Multiply" / "Divide"
    TEdit* plus4edit = nullptr;          // "+ - factor"
    TRadioGroup* plusch4group = nullptr; // "Add" / "Subtract"
    TEdit* delay4edit = nullptr;         // "Time delay"
    TCheckBox* invert4 = nullptr;        // "Invert"
    // Channel 5
    TEdit* mul5edit = nullptr;           // "* / factor"
    TRadioGroup* mulch5group = nullptr;  // "Multiply" / "Divide"
    TEdit* plus5edit = nullptr;          // "+ - factor"
    TRadioGroup* plusch5group = nullptr; // "Add" / "Subtract"
    TEdit* delay5edit = nullptr;         // "Time delay"
    TCheckBox* invert5 = nullptr;        // "Invert"
    // "Lmb switchpoints:" of the high- and low-resolution test screens
    TEdit* yellow_sw_edit = nullptr;
    TEdit* blue_sw_edit = nullptr;
    TEdit* lo_yellow_sw_edit = nullptr;
    TEdit* lo_blue_sw_edit = nullptr;
};

// "Analog channels 6-10 conversion values"
struct TForm10Controls {
    // Channel 6
    TEdit* mul6edit = nullptr;           // "* / factor"
    TRadioGroup* mulch6group = nullptr;  // "Multiply" / "Divide"
    TEdit* plus6edit = nullptr;          // "+ - factor"
    TRadioGroup* plusch6group = nullptr; // "Add" / "Subtract"
    TEdit* delay6edit = nullptr;         // "Time delay"
    TCheckBox* invert6 = nullptr;        // "Invert"
    // Channel 7
    TEdit* mul7edit = nullptr;           // "* / factor"
    TRadioGroup* mulch7group = nullptr;  // "Multiply" / "Divide"
    TEdit* plus7edit = nullptr;          // "+ - factor"
    TRadioGroup* plusch7group = nullptr; // "Add" / "Subtract"
    TEdit* delay7edit = nullptr;         // "Time delay"
    TCheckBox* invert7 = nullptr;        // "Invert"
    // Channel 8
    TEdit* mul8edit = nullptr;           // "* / factor"
    TRadioGroup* mulch8group = nullptr;  // "Multiply" / "Divide"
    TEdit* plus8edit = nullptr;          // "+ - factor"
    TRadioGroup* plusch8group = nullptr; // "Add" / "Subtract"
    TEdit* delay8edit = nullptr;         // "Time delay"
    TCheckBox* invert8 = nullptr;        // "Invert"
    // Channel 9
    TEdit* mul9edit = nullptr;           // "* / factor"
    TRadioGroup* mulch9group = nullptr;  // "Multiply" / "Divide"
    TEdit* plus9edit = nullptr;          // "+ - factor"
    TRadioGroup* plusch9group = nullptr; // "Add" / "Subtract"
    TEdit* delay9edit = nullptr;         // "Time delay"
    TCheckBox* invert9 = nullptr;        // "Invert"
    // Channel 10
    TEdit* mul10edit = nullptr;           // "* / factor"
    TRadioGroup* mulch10group = nullptr;  // "Multiply" / "Divide"
    TEdit* plus10edit = nullptr;          // "+ - factor"
    TRadioGroup* plusch10group = nullptr; // "Add" / "Subtract"
    TEdit* delay10edit = nullptr;         // "Time delay"
    TCheckBox* invert10 = nullptr;        // "Invert"
};

// "Set left scale values": left scales of channels 1-5 and the lambda scale tables
struct TForm6Controls {
    // Channel 1: top value, nine texts top to bottom, bottom value, unit text
    TEdit* slutvalueedit1 = nullptr;
    TEdit* Edit1 = nullptr; TEdit* Edit2 = nullptr; TEdit* Edit3 = nullptr; TEdit* Edit4 = nullptr;
    TEdit* Edit5 = nullptr; TEdit* Edit6 = nullptr; TEdit* Edit7 = nullptr; TEdit* Edit8 = nullptr;
    TEdit* Edit9 = nullptr;
    TEdit* startvalueedit1 = nullptr;
    TEdit* textedit1 = nullptr;
    // Channel 2: top value, nine texts top to bottom, bottom value, unit text
    TEdit* slutvalueedit2 = nullptr;
    TEdit* Edit10 = nullptr; TEdit* Edit11 = nullptr; TEdit* Edit12 = nullptr; TEdit* Edit13 = nullptr;
    TEdit* Edit14 = nullptr; TEdit* Edit15 = nullptr; TEdit* Edit16 = nullptr; TEdit* Edit17 = nullptr;
    TEdit* Edit18 = nullptr;
    TEdit* startvalueedit2 = nullptr;
    TEdit* textedit2 = nullptr;
    // Channel 3: top value, nine texts top to bottom, bottom value, unit text
    TEdit* slutvalueedit3 = nullptr;
    TEdit* Edit19 = nullptr; TEdit* Edit20 = nullptr; TEdit* Edit21 = nullptr; TEdit* Edit22 = nullptr;
    TEdit* Edit23 = nullptr; TEdit* Edit24 = nullptr; TEdit* Edit25 = nullptr; TEdit* Edit26 = nullptr;
    TEdit* Edit27 = nullptr;
    TEdit* startvalueedit3 = nullptr;
    TEdit* textedit3 = nullptr;
    // Channel 4: top value, nine texts top to bottom, bottom value, unit text
    TEdit* slutvalueedit4 = nullptr;
    TEdit* Edit29 = nullptr; TEdit* Edit30 = nullptr; TEdit* Edit31 = nullptr; TEdit* Edit32 = nullptr;
    TEdit* Edit33 = nullptr; TEdit* Edit34 = nullptr; TEdit* Edit35 = nullptr; TEdit* Edit36 = nullptr;
    TEdit* Edit37 = nullptr;
    TEdit* startvalueedit4 = nullptr;
    TEdit* textedit4 = nullptr;
    // Channel 5: top value, nine texts top to bottom, bottom value, unit text
    TEdit* slutvalueedit5 = nullptr;
    TEdit* Edit39 = nullptr; TEdit* Edit40 = nullptr; TEdit* Edit41 = nullptr; TEdit* Edit42 = nullptr;
    TEdit* Edit43 = nullptr; TEdit* Edit44 = nullptr; TEdit* Edit45 = nullptr; TEdit* Edit46 = nullptr;
    TEdit* Edit47 = nullptr;
    TEdit* startvalueedit5 = nullptr;
    TEdit* textedit5 = nullptr;
    // Lambda scale of the live test screens, row 0 (left) to row 10 (right)
    TEdit* lmbedit0 = nullptr; TEdit* lmbedit1 = nullptr; TEdit* lmbedit2 = nullptr; TEdit* lmbedit3 = nullptr;
    TEdit* lmbedit4 = nullptr; TEdit* lmbedit5 = nullptr; TEdit* lmbedit6 = nullptr; TEdit* lmbedit7 = nullptr;
    TEdit* lmbedit8 = nullptr; TEdit* lmbedit9 = nullptr; TEdit* lmbedit10 = nullptr;
    TEdit* lmbpos0edit = nullptr; TEdit* lmbpos1edit = nullptr; TEdit* lmbpos2edit = nullptr;
    TEdit* lmbpos3edit = nullptr;
    TEdit* lmbpos4edit = nullptr; TEdit* lmbpos5edit = nullptr; TEdit* lmbpos6edit = nullptr;
    TEdit* lmbpos7edit = nullptr;
    TEdit* lmbpos8edit = nullptr; TEdit* lmbpos9edit = nullptr; TEdit* lmbpos10edit = nullptr;
    TEdit* lo_lmbedit0 = nullptr; TEdit* lo_lmbedit1 = nullptr; TEdit* lo_lmbedit2 = nullptr;
    TEdit* lo_lmbedit3 = nullptr;
    TEdit* lo_lmbedit4 = nullptr; TEdit* lo_lmbedit5 = nullptr; TEdit* lo_lmbedit6 = nullptr;
    TEdit* lo_lmbedit7 = nullptr;
    TEdit* lo_lmbedit8 = nullptr; TEdit* lo_lmbedit9 = nullptr; TEdit* lo_lmbedit10 = nullptr;
    TEdit* lo_lmbpos0edit = nullptr; TEdit* lo_lmbpos1edit = nullptr; TEdit* lo_lmbpos2edit = nullptr;
    TEdit* lo_lmbpos3edit = nullptr;
    TEdit* lo_lmbpos4edit = nullptr; TEdit* lo_lmbpos5edit = nullptr; TEdit* lo_lmbpos6edit = nullptr;
    TEdit* lo_lmbpos7edit = nullptr;
    TEdit* lo_lmbpos8edit = nullptr; TEdit* lo_lmbpos9edit = nullptr; TEdit* lo_lmbpos10edit = nullptr;

    // The lambda scale's texts and their x positions on the live screens, left to right.
    std::array<TEdit*, 11> LambdaTexts() const {
        return {lmbedit0, lmbedit1, lmbedit2, lmbedit3, lmbedit4, lmbedit5,
                lmbedit6, lmbedit7, lmbedit8, lmbedit9, lmbedit10};
    }
    std::array<TEdit*, 11> LambdaPositions() const {
        return {lmbpos0edit, lmbpos1edit, lmbpos2edit, lmbpos3edit, lmbpos4edit, lmbpos5edit,
                lmbpos6edit, lmbpos7edit, lmbpos8edit, lmbpos9edit, lmbpos10edit};
    }
};

// Left scales of channels 6-10
struct TForm11Controls {
    // Channel 6: top value, nine texts top to bottom, bottom value, unit text
    TEdit* slutvalueedit6 = nullptr;
    TEdit* Edit48 = nullptr; TEdit* Edit49 = nullptr; TEdit* Edit50 = nullptr; TEdit* Edit51 = nullptr;
    TEdit* Edit52 = nullptr; TEdit* Edit53 = nullptr; TEdit* Edit54 = nullptr; TEdit* Edit55 = nullptr;
    TEdit* Edit56 = nullptr;
    TEdit* startvalueedit6 = nullptr;
    TEdit* textedit6 = nullptr;
    // Channel 7: top value, nine texts top to bottom, bottom value, unit text
    TEdit* slutvalueedit7 = nullptr;
    TEdit* Edit57 = nullptr; TEdit* Edit58 = nullptr; TEdit* Edit59 = nullptr; TEdit* Edit60 = nullptr;
    TEdit* Edit61 = nullptr; TEdit* Edit62 = nullptr; TEdit* Edit63 = nullptr; TEdit* Edit64 = nullptr;
    TEdit* Edit65 = nullptr;
    TEdit* startvalueedit7 = nullptr;
    TEdit* textedit7 = nullptr;
    // Channel 8: top value, nine texts top to bottom, bottom value, unit text
    TEdit* slutvalueedit8 = nullptr;
    TEdit* Edit66 = nullptr; TEdit* Edit67 = nullptr; TEdit* Edit68 = nullptr; TEdit* Edit69 = nullptr;
    TEdit* Edit70 = nullptr; TEdit* Edit71 = nullptr; TEdit* Edit72 = nullptr; TEdit* Edit73 = nullptr;
    TEdit* Edit74 = nullptr;
    TEdit* startvalueedit8 = nullptr;
    TEdit* textedit8 = nullptr;
    // Channel 9: top value, nine texts top to bottom, bottom value, unit text
    TEdit* slutvalueedit9 = nullptr;
    TEdit* Edit75 = nullptr; TEdit* Edit76 = nullptr; TEdit* Edit77 = nullptr; TEdit* Edit78 = nullptr;
    TEdit* Edit79 = nullptr; TEdit* Edit80 = nullptr; TEdit* Edit81 = nullptr; TEdit* Edit82 = nullptr;
    TEdit* Edit83 = nullptr;
    TEdit* startvalueedit9 = nullptr;
    TEdit* textedit9 = nullptr;
    // Channel 10: top value, nine texts top to bottom, bottom value, unit text
    TEdit* slutvalueedit10 = nullptr;
    TEdit* Edit84 = nullptr; TEdit* Edit85 = nullptr; TEdit* Edit86 = nullptr; TEdit* Edit87 = nullptr;
    TEdit* Edit88 = nullptr; TEdit* Edit89 = nullptr; TEdit* Edit90 = nullptr; TEdit* Edit91 = nullptr;
    TEdit* Edit92 = nullptr;
    TEdit* startvalueedit10 = nullptr;
    TEdit* textedit10 = nullptr;
};

// Each window's controls while it lives (null before and after).
extern TForm8Controls* Form8Controls;
extern TForm10Controls* Form10Controls;
extern TForm6Controls* Form6Controls;
extern TForm11Controls* Form11Controls;

namespace state {

// The controls of one channel's conversion values, as places in its window's record
// (channels 1-5 on TForm8, 6-10 on TForm10).
struct ConversionSlots {
    TEdit** factor;
    TRadioGroup** factorUse;
    TEdit** offset;
    TRadioGroup** offsetUse;
    TEdit** delay;
    TCheckBox** invert;
};
// Throw for a channel that is not one of the window's.
ConversionSlots ConversionSlotsOf(TForm8Controls& c, int channel);   // channel 1..5
ConversionSlots ConversionSlotsOf(TForm10Controls& c, int channel);  // channel 6..10

// The record of the window that holds channel 1..10's conversion values while that
// window lives, else null.

}  // namespace state

