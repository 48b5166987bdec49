#pragma once
// Runs recorded and not saved are lost only with the operator's consent. Work that
// would clear them (a check of the bench that empties the main test's slot, a test
// file loaded into slot 0, the close of the program) asks first, and the question's
// default button keeps the runs: a Return on it loses nothing.
//
// The runs a test records go into slot 0, which holds a main test and a brake test
// side by side; what slot 0 took last (recorded or loaded) is the test a save writes,
// and "Eddy Test File" follows it.
#include "platform/runtime/AnsiString.h"
#include "state/TestControl.h"

namespace bench {

// Whether any runs are recorded and not saved: the main test's or the brake test's.
bool AnyRunsUnsaved();

// Asks `question` (Yes or No, No the default button) when runs are `unsaved`. True
// when nothing unsaved is at stake or the operator answered Yes.
bool AgreedToDiscardRuns(bool unsaved, const AnsiString& question, const AnsiString& caption);

// The default button of a box (MB_DEFBUTTON*) that starts work clearing runs: its
// second button (the one that keeps them) when such runs are unsaved, else its first.
int DefaultButtonKeeping(bool unsaved);

// A test recorded its runs into slot 0 (Main or Brake): they are unsaved, slot 0 took
// that test last, and "Eddy Test File" is ticked for a brake test and not for a main
// test, so that a save writes the test just run.
void RunsRecorded(SlotZeroTest test);

// A test file's test (Main or Brake) loaded into `slot`. A load into slot 0 replaces
// both of its tests with the file's: nothing there is unsaved afterwards, the file's
// test is the one slot 0 took last and "Eddy Test File" follows it. The other slots
// hold no recorded runs, so a load there leaves what is unsaved as it is.
void TestFileLoaded(int slot, SlotZeroTest test);

// Before a load of `file` into `slot` by the button `button`: asks when it would
// replace runs recorded and not saved (only slot 0 holds such runs), naming them.
bool AgreedToLoadOverRuns(int slot, const AnsiString& file, const AnsiString& button);

}  // namespace bench
