/*
 * Turns the default values held by the files module into the bytes of four settings files, using
 * that module's encoders, and writes them into a folder the caller names.
 */
#include "app/DefaultSettings.h"

#include <string>

#include "files/AnalogSettingsFile.h"
#include "files/AnalogSettingsRecord.h"
#include "files/DisplaySettingsFile.h"
#include "files/LambdaTableFile.h"
#include "files/MainSettingsFile.h"

namespace app {
namespace {

// A slash is added only where one is missing, so "data" and "data/" give the same path. An empty
// folder gives the bare file name, a relative path, and not one at the root.
AnsiString InFolder(const AnsiString& folder, const char* name) {
    std::string path = folder.str();
    if (!path.empty() && path.back() != '/') path += '/';
    return AnsiString((path + name).c_str());
}

}  // namespace

state::Bytes DefaultMainSettingsFile() {
    TZoviSettings settings = files::SettingsAsShown(files::DefaultMainSettings());
    // Both counts are cleared after SettingsAsShown, so the file holds 0 for them whatever that
    // call returned.
    settings.delay17us = 0;
    settings.delay100us = 0;
    return files::EncodeMainSettings(settings);
}

state::Bytes DefaultDisplaySettingsFile() { return files::EncodeDisplaySettings(files::DefaultDisplaySettings()); }

state::Bytes DefaultLambdaTableFile() { return files::EncodeLambdaTable(files::DefaultLambdaValues()); }

state::Bytes DefaultAnalogSettingsFile() { return files::EncodeAnalogSettings(files::ShippedAnalogSettings()); }

void WriteDefaultSettings(const AnsiString& folder) {
    state::WriteWholeFile(InFolder(folder, kMainSettingsFileName), DefaultMainSettingsFile());
    state::WriteWholeFile(InFolder(folder, kDisplaySettingsFileName), DefaultDisplaySettingsFile());
    state::WriteWholeFile(InFolder(folder, kLambdaTableFileName), DefaultLambdaTableFile());
    state::WriteWholeFile(InFolder(folder, kAnalogSettingsFileName), DefaultAnalogSettingsFile());
}

}  // namespace app
