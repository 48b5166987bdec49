#pragma once
// What the test-file save, load and preview need of the main window: its controls
// and its zip component (the "File error" box is files::ShowFileError).
#include "platform/runtime/AnsiString.h"

class TZipArchiver;
struct TForm1Controls;

namespace files {

// The main window's controls; raises Exception while there is no main window.
TForm1Controls& MainWindowControls();
// The main window's zip component; raises Exception when it is not built.
TZipArchiver& TestFileZip(const TForm1Controls& controls);

// The messages the operator knows from the test-file handling.
inline constexpr const char* kNotATestFileText = "File is not 8/6.xx format (*.z8/6p)";
inline constexpr const char* kCannotReadText = "Cannot read zipfile";

}  // namespace files
