#include "app/DisplaySetupHandlers.h"

#include "bench/DisplaySetupWindow.h"
#include "files/DisplaySettingsFile.h"
#include "files/LambdaTableWindow.h"
#include "platform/framework/Button.h"
#include "state/WindowPointers.h"

namespace app {

void SaveDisplaySetup() {
    TDisplaySettings settings;
    bench::ReadLayout(*Form13, settings.values, settings.names);
    write_display_file(settings);
}

void BindDisplaySetupHandlers() {
    Form13->setup1024save->OnClick = [](TObject*) { SaveDisplaySetup(); };
    Form13->lmb_table_button->OnClick = [](TObject*) { state::Window(Form14)->Show(); };
}

}  // namespace app
