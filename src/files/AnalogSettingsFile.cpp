#include "files/AnalogSettingsFile.h"

#include "files/AnalogSettingsControls.h"
#include "files/SettingsFileAccess.h"

void save_ana_file() {
    files::WriteSettingsFile(kAnalogSettingsFileName, files::EncodeAnalogSettings(files::AnalogSettingsFromControls()),
                             "Cannot save .ana file");
}

void load_ana_file() {
    files::ReadSettingsFile(kAnalogSettingsFileName, "Cannot read .ana file", [](const state::Bytes& bytes) {
        files::ShowAnalogSettings(files::DecodeAnalogSettings(bytes));
    });
}
