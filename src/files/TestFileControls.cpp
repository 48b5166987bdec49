/*
 * Turns the Form1Controls pointer and its zip component pointer into references, raising an
 * exception on null so that callers need no check of their own.
 */
#include "files/TestFileControls.h"

#include "platform/runtime/SysUtils.h"
#include "state/MainWindowControls.h"

namespace files {

TForm1Controls& MainWindowControls() {
    if (Form1Controls == nullptr) throw Exception("The main window is not there for the test files");
    return *Form1Controls;
}

TZipArchiver& TestFileZip(const TForm1Controls& controls) {
    if (controls.ZipArchiver1 == nullptr) throw Exception("The main window has no zip component for the test files");
    return *controls.ZipArchiver1;
}

}  // namespace files
