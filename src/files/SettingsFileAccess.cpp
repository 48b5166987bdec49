/*
 * Reads and writes whole settings files in the program's folder and turns failures into a message
 * box and a false result. ReadSettingsFile passes the bytes to the caller's function, and an
 * EBadSettings raised there counts as a failed read, just like a file that cannot be opened.
 */
#include "files/SettingsFileAccess.h"

#include "files/SettingsErrors.h"
#include "platform/framework/Application.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/SysFiles.h"

namespace files {

namespace {

// Where a working folder's first settings files come from.
constexpr const char* kWhereSettingsComeFrom =
    "\nThe program is shipped with a set of settings files (share/defaults), which scripts/run.sh copies into a "
    "new working folder.";

}  // namespace

void ShowFileError(const AnsiString& text) { Application->MessageBox(text, "File error", MB_OK); }

bool ReadSettingsFile(const char* fileName, const AnsiString& cannotRead,
                      const std::function<void(const state::Bytes&)>& use, const char* usedInstead) {
    // Shows the message and returns false for both ways a read can fail. The closing sentence
    // about what is used instead is optional; a null pointer omits it.
    const auto refuse = [usedInstead](const AnsiString& why) {
        ShowFileError(usedInstead != nullptr ? why + "\n" + usedInstead : why);
        return false;
    };
    state::Bytes bytes;
    const AnsiString path = state::InProgramDir(fileName);
    AnsiString reason;
    if (!state::ReadWholeFile(path, bytes, &reason)) {
        AnsiString text = cannotRead + "\n" + reason + ".";
        // The hint about the shipped files is added only when the file is absent, not when it
        // exists but could not be read.
        if (!FileExists(path)) text += kWhereSettingsComeFrom;
        return refuse(text);
    }
    try {
        // Called inside the try block so that its refusal is reported here. Exceptions other than
        // EBadSettings pass on to the caller.
        use(bytes);
        return true;
    } catch (const EBadSettings& error) {
        return refuse(Format("%s: %s: %s", cannotRead, fileName, error.Message));
    }
}

bool WriteSettingsFile(const char* fileName, const state::Bytes& bytes, const AnsiString& cannotSave) {
    const AnsiString path = state::InProgramDir(fileName);
    try {
        state::WriteWholeFile(path, bytes);
        return true;
    } catch (const Exception& error) {
        // The reason names the file, where the system's words do not.
        const AnsiString reason = error.Message.Pos(path) != 0 ? error.Message : path + ": " + error.Message;
        ShowFileError(cannotSave + "\n" + reason + ".");
        return false;
    }
}

}  // namespace files
