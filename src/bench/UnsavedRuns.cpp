#include "bench/UnsavedRuns.h"

#include "platform/framework/Application.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Dialogs.h"
#include "state/MainWindowControls.h"

namespace bench {

namespace {

// "Eddy Test File" ticked for the brake test slot 0 took last, not for its main test.
void TickFollowsSlotZero() {
    if (Form1Controls != nullptr && slot_zero_test != SlotZeroTest::None)
        fw::SetCheckedOf(Form1Controls->save_eddy_check, slot_zero_test == SlotZeroTest::Brake);
}

// "the main test's runs", "the brake test's run" or both; a question about them says
// "them", about the brake test's run alone "it".
AnsiString UnsavedRunsText() {
    const char* main = "the main test's runs";
    const char* brake = "the brake test's run";
    if (main_runs_unsaved && brake_run_unsaved) return AnsiString(main) + " and " + brake;
    return main_runs_unsaved ? main : brake;
}

}  // namespace

bool AnyRunsUnsaved() { return main_runs_unsaved || brake_run_unsaved; }

bool AgreedToDiscardRuns(bool unsaved, const AnsiString& question, const AnsiString& caption) {
    if (!unsaved) return true;
    return Application->MessageBox(question, caption, MB_YESNO | MB_ICONQUESTION | DefaultButtonKeeping(true)) ==
           IDYES;
}

int DefaultButtonKeeping(bool unsaved) { return unsaved ? MB_DEFBUTTON2 : MB_DEFBUTTON1; }

void RunsRecorded(SlotZeroTest test) {
    (test == SlotZeroTest::Brake ? brake_run_unsaved : main_runs_unsaved) = true;
    slot_zero_test = test;
    TickFollowsSlotZero();
}

void TestFileLoaded(int slot, SlotZeroTest test) {
    if (slot != 0) return;
    main_runs_unsaved = brake_run_unsaved = false;
    slot_zero_test = test;
    TickFollowsSlotZero();
}

bool AgreedToLoadOverRuns(int slot, const AnsiString& file, const AnsiString& button) {
    if (slot != 0) return true;
    return AgreedToDiscardRuns(AnyRunsUnsaved(),
                               "\"" + button + "\" replaces " + UnsavedRunsText() + ", recorded and not saved.\n" +
                                   (main_runs_unsaved ? "Discard them" : "Discard it") + " and load " + file + "?",
                               button);
}

}  // namespace bench
