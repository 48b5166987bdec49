#pragma once
// The settings files a new installation starts with (see tools/WriteDefaultSettings).
#include "platform/runtime/AnsiString.h"
#include "state/DataFiles.h"

namespace app {

// The bytes of each default settings file.
state::Bytes DefaultMainSettingsFile();
state::Bytes DefaultDisplaySettingsFile();
state::Bytes DefaultLambdaTableFile();
state::Bytes DefaultAnalogSettingsFile();

// Writes the four settings files into the folder.
void WriteDefaultSettings(const AnsiString& folder);

}  // namespace app
