#pragma once
// Takes the operator's program's windows down between runs in one process: the main
// window's close query (as the user closes it, runs and a map left unsaved given up), then
// every window built so far, and every window pointer cleared, so that the next start
// builds them afresh.
#include "app/MainWindow.h"
#include "bench/AdvancedSetupWindow.h"
#include "bench/BrakeTestScreen.h"
#include "bench/DisplaySetupWindow.h"
#include "bench/MainTestScreen.h"
#include "evaluation/NumericalTableWindow.h"
#include "evaluation/PrintSettingsWindow.h"
#include "evaluation/RaceWindow.h"
#include "files/ConversionWindow.h"
#include "files/ConversionWindow2.h"
#include "files/LambdaTableWindow.h"
#include "files/LeftScaleWindow.h"
#include "files/LeftScaleWindow2.h"
#include "link/InjectionLinkWindow.h"
#include "link/InjectionMapWindow.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/ModalAnswers.h"
#include "state/TestControl.h"
#include "state/WindowPointers.h"

#include <algorithm>
#include <vector>

// The windows built so far, in the order the program once built them all.
inline std::vector<TCustomForm*> BuiltProgramWindows() {
    std::vector<TCustomForm*> windows = {Form1, Form12, Form17, Form14, Form9, Form16, Form6, Form15,
                                         Form13, Form8, Form10, Form3, Form4, Form5, Form11};
    std::erase(windows, nullptr);
    return windows;
}

inline void TakeDownProgramWindows() {
    if (Form1 == nullptr) return;
    // The runs and the link's map a test left unsaved are the test's: the take-down
    // gives them up.
    main_runs_unsaved = brake_run_unsaved = false;
    if (Form15 != nullptr && Form15->MapChangedSinceSaved())
        fw::QueueAnswer(fw::BoxAnswer::Button(IDYES, "Injection link"));
    Form1->CloseQuery();
    for (TCustomForm* form : BuiltProgramWindows()) delete form;
    Form1 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
    Form6 = nullptr;
    Form8 = nullptr;
    Form9 = nullptr;
    Form10 = nullptr;
    Form11 = nullptr;
    Form12 = nullptr;
    Form13 = nullptr;
    Form14 = nullptr;
    Form15 = nullptr;
    Form16 = nullptr;
    Form17 = nullptr;
}
