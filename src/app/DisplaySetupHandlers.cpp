#include "app/DisplaySetupHandlers.h"

#include "bench/DisplaySetupWindow.h"
#include "files/DisplaySettingsFile.h"
#include "files/LambdaTableWindow.h"
#include "files/SettingsFileAccess.h"
#include "platform/framework/Button.h"
#include "platform/runtime/SysUtils.h"
#include "state/WindowPointers.h"

namespace app {

// A box the test start would refuse is refused here, naming it; the file stays as it was.
void SaveDisplaySetup() {
    TDisplaySettings settings;
    try {
        bench::ReadLayout(*Form13, settings.values, settings.names);
    } catch (const EConvertError& error) {
        files::ShowFileError("Cannot save ini file: " + error.Message);
        return;
    }
    write_display_file(settings);
}

void BindDisplaySetupHandlers() {
    Form13->setup1024save->OnClick = [](TObject*) { SaveDisplaySetup(); };
    Form13->lmb_table_button->OnClick = [](TObject*) { state::Window(Form14)->Show(); };
}

}  // namespace app
