#pragma once
// Runs recorded and not saved are lost only with the operator's consent. Work that
// would clear them (a check of the bench that empties the main test's slot, the close
// of the program) asks first, and the question's default button keeps the runs: a
// Return on it loses nothing.
#include "platform/runtime/AnsiString.h"

namespace bench {

// Whether any runs are recorded and not saved: the main test's or the brake test's.
bool AnyRunsUnsaved();

// Asks `question` (Yes or No, No the default button) when runs are `unsaved`. True
// when nothing unsaved is at stake or the operator answered Yes.
bool AgreedToDiscardRuns(bool unsaved, const AnsiString& question, const AnsiString& caption);

// The default button of a box (MB_DEFBUTTON*) that starts work clearing runs: its
// second button (the one that keeps them) when such runs are unsaved, else its first.
int DefaultButtonKeeping(bool unsaved);

}  // namespace bench
