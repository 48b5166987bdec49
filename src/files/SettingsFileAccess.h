#pragma once
// Reading and writing one of the settings files in the program's folder, with the
// program's "File error" messages: a file that is missing or that the decoder refuses
// (EBadSettings) is reported and nothing is used; a write that fails is reported and
// leaves the old file whole.
#include <functional>

#include "platform/runtime/AnsiString.h"
#include "state/DataFiles.h"

namespace files {

void ShowFileError(const AnsiString& text);

// Reads `fileName` and hands its bytes to `use`, which decodes them (raising
// EBadSettings for a bad file) and applies them. True when the file was used; else
// the box shows `cannotRead`, followed by the reason for a bad file and, on a line of
// its own, what the program uses instead (`usedInstead`, when given).
bool ReadSettingsFile(const char* fileName, const AnsiString& cannotRead,
                      const std::function<void(const state::Bytes&)>& use, const char* usedInstead = nullptr);
// Replaces `fileName` with the bytes; false after showing `cannotSave`.
bool WriteSettingsFile(const char* fileName, const state::Bytes& bytes, const AnsiString& cannotSave);

}  // namespace files
