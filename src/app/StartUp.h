#pragma once
// The steps of the program's start-up that the main window's creation runs, and the
// release of what they acquired.
#include <functional>
#include <string>

#include "platform/runtime/AnsiString.h"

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

// Claims the working folder for this copy of the program for as long as it runs
// (a lock file in the folder). Where another running copy holds it, that copy is
// named in a box, its window is brought to the front, and false is returned: this
// copy must end, as two copies in one folder would save their settings over each
// other's. A folder where no lock file can be made (read-only) is not claimed.
bool ClaimWorkingFolder();
// Lets the working folder go (at the program's end, and for tests).
void ReleaseWorkingFolder();
// The lock file that claims a working folder, given in the system's spelling.
std::string WorkingFolderClaim(const std::string& folder);
// The box of a copy refused because `holder` (a process number, 0 when unknown) holds
// what it needs: `why` and, where the holder's window could be brought to the front,
// that it has been; the box says that this copy ends.
void RefuseSecondCopy(const AnsiString& why, long holder, const AnsiString& caption);

// How the program ends when the virtual device cannot be opened (std::exit by
// default); tests put their own here.
void SetProgramExit(std::function<void(int exitCode)> exit);

}  // namespace app
