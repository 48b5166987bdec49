#pragma once
// The steps of the program's start-up that the main window's creation runs, and the
// release of what they acquired.
#include <functional>

namespace app {

// program_dir = the current folder. A folder whose name the program's text cannot
// hold is reported ("The working folder ... cannot be used") and ends the program
// with exit code 1; false then, when start-up must end here.
bool RecordProgramDir();
// Opens the bench card on the path the system's version chose (use_driver_toolkit):
// the driver-toolkit card ("XP driver error" when it is refused; start-up goes on
// without a card) or the virtual device (its failure shows the system's text and
// ends the program with exit code 1). False when start-up must end here.
bool OpenCardAccess();
// Releases the card (driver-toolkit path) and the virtual device; safe to call again.
void CloseCardAccess();

// How the program ends when the virtual device cannot be opened (std::exit by
// default); tests put their own here.
void SetProgramExit(std::function<void(int exitCode)> exit);

}  // namespace app
