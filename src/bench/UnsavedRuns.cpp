#include "bench/UnsavedRuns.h"

#include "platform/framework/Application.h"
#include "platform/framework/Dialogs.h"
#include "state/TestControl.h"

namespace bench {

bool AnyRunsUnsaved() { return main_runs_unsaved || brake_run_unsaved; }

bool AgreedToDiscardRuns(bool unsaved, const AnsiString& question, const AnsiString& caption) {
    if (!unsaved) return true;
    return Application->MessageBox(question, caption, MB_YESNO | MB_ICONQUESTION | DefaultButtonKeeping(true)) ==
           IDYES;
}

int DefaultButtonKeeping(bool unsaved) { return unsaved ? MB_DEFBUTTON2 : MB_DEFBUTTON1; }

}  // namespace bench
