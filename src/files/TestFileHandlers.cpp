/*
 * Connects the main window's test-file controls to the save, load and preview functions, then
 * calls ShowSavedTestKind once so the display is right before the first click.
 */
#include "files/TestFileHandlers.h"

#include "files/TestFileLoad.h"
#include "files/TestFileSave.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/FileListBox.h"
#include "state/MainWindowControls.h"

namespace files {

void BindTestFileHandlers(TForm1Controls& c) {
    for (TButton* save : {c.save_filebutton, c.save_from_remarks})
        if (save != nullptr) save->OnClick = [](TObject*) { save_testfile(); };
    TButton* const loads[] = {c.load_red, c.load_blue, c.load_green, c.load_lilla};
    // The array position is the slot number; each handler captures it by value because the loop
    // variable is gone when the click comes.
    for (int slot = 0; slot < 4; ++slot)
        if (loads[slot] != nullptr) loads[slot]->OnClick = [slot](TObject*) { load_testfile(slot); };
    if (c.filelistbox != nullptr) c.filelistbox->OnChange = [](TObject*) { preview_testfile(); };
    if (c.save_eddy_check != nullptr) c.save_eddy_check->OnClick = [](TObject*) { ShowSavedTestKind(); };
    ShowSavedTestKind();
}

}  // namespace files
