#include "files/SettingsFileAccess.h"

#include "files/SettingsErrors.h"
#include "platform/framework/Application.h"
#include "platform/runtime/Format.h"

namespace files {

void ShowFileError(const AnsiString& text) { Application->MessageBox(text, "File error", MB_OK); }

bool ReadSettingsFile(const char* fileName, const AnsiString& cannotRead,
                      const std::function<void(const state::Bytes&)>& use) {
    state::Bytes bytes;
    if (!state::ReadWholeFile(state::InProgramDir(fileName), bytes)) {
        ShowFileError(cannotRead);
        return false;
    }
    try {
        use(bytes);
        return true;
    } catch (const EBadSettings& error) {
        ShowFileError(Format("%s: %s: %s", cannotRead, fileName, error.Message));
        return false;
    }
}

bool WriteSettingsFile(const char* fileName, const state::Bytes& bytes, const AnsiString& cannotSave) {
    try {
        state::WriteWholeFile(state::InProgramDir(fileName), bytes);
        return true;
    } catch (const Exception&) {
        ShowFileError(cannotSave);
        return false;
    }
}

}  // namespace files
