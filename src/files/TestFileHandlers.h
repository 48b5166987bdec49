#pragma once
// The main window's test-file controls and what they run:
//
//   save_filebutton ("Save Session 1"), save_from_remarks ("Save Test Session 1")
//                                           save_testfile()
//   load_red, load_blue, load_green, load_lilla
//                                           load_testfile(0), (1), (2), (3)
//   filelistbox's change                    preview_testfile() (TForm1::filelistchange)
//   save_eddy_check's click                 ShowSavedTestKind()
//
// The F5 key runs save_testfile as well; the main window's key handler owns that.
struct TForm1Controls;

namespace files {

// Sets the OnClick of the buttons and the OnChange of the file list that are built;
// controls that are not built are left out.
void BindTestFileHandlers(TForm1Controls& controls);

}  // namespace files
