#include "files/SettingsFileAccess.h"

#include "files/SettingsErrors.h"
#include "platform/framework/Application.h"
#include "platform/runtime/Format.h"

namespace files {

void ShowFileError(const AnsiString& text) { Application->MessageBox(text, "File error", MB_OK); }

bool ReadSettingsFile(const char* fileName, const AnsiString& cannotRead,
                      const std::function<void(const state::Bytes&)>& use, const char* usedInstead) {
    const auto refuse = [usedInstead](const AnsiString& why) {
        ShowFileError(usedInstead != nullptr ? why + "\n" + usedInstead : why);
        return false;
    };
    state::Bytes bytes;
    if (!state::ReadWholeFile(state::InProgramDir(fileName), bytes)) return refuse(cannotRead);
    try {
        use(bytes);
        return true;
    } catch (const EBadSettings& error) {
        return refuse(Format("%s: %s: %s", cannotRead, fileName, error.Message));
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
