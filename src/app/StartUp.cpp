/*
 * Acquires and releases what start-up needs: the lock on the working folder, the folder's path in
 * program_dir, and the card or the virtual device. A step that cannot go on tells the operator in
 * a box and returns false. The two failures that end the program call the replaceable exit
 * function first, so their false reaches the caller only when that function returns. The lock and
 * the exit function live in function-local statics, while the device handles and program_dir are
 * shared program state.
 */
#include "app/StartUp.h"

#include <cstdlib>
#include <filesystem>

#include "bench/CardLibrary.h"
#include "platform/framework/Application.h"
#include "platform/framework/DesktopWindows.h"
#include "platform/kernel/Devices.h"
#include "platform/kernel/Directories.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/InstanceLock.h"
#include "platform/ports/VirtualDeviceRecords.h"
#include "platform/runtime/SystemText.h"
#include "state/HardwareState.h"
#include "state/Settings.h"

namespace app {
namespace {

std::function<void(int)>& ProgramExit() {
    static std::function<void(int)> exit = [](int code) { std::exit(code); };
    return exit;
}

// The claim on the working folder, held until the program ends.
kernel::InstanceLock& FolderClaim() {
    static kernel::InstanceLock claim;
    return claim;
}

// The port offsets are set before the card is opened. A card_open result of 0 counts as refused,
// yet the function returns normally, so OpenCardAccess still answers true.
void OpenDriverToolkitCard() {
    card_item = 0;
    state::SetPortOffsets();
    if (card_open(&card_handle) == 0) Application->MessageBox("XP driver error", "Vandor zovi", MB_OK);
}

// The system's text for the last error, in a box captioned "GetLastError".
void ShowLastError() {
    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through this argument, hence the cast of &text; LocalFree must release it. If no message is
    // found, text stays null and the box is empty.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(),
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
    Application->MessageBox(text != nullptr ? text : "", "GetLastError", MB_OK);
    LocalFree(text);
}

bool OpenVirtualDevice() {
    vxd_handle = CreateFileA(ports::vxd::kDeviceName, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (vxd_handle != INVALID_HANDLE_VALUE) return true;
    // This comes straight after the failed open, while GetLastError still holds the code of
    // CreateFileA.
    ShowLastError();
    ProgramExit()(1);
    return false;
}

}  // namespace

std::string WorkingFolderClaim(const std::string& folder) { return folder + "/.dyno-running.lock"; }

void RefuseSecondCopy(const AnsiString& why, long holder, const AnsiString& caption) {
    AnsiString text = why;
    if (fw::RestoreDesktopWindow(fw::FindProcessWindow(holder, "TForm1")))
        text += " Its window has been brought to the front.";
    Application->MessageBox(text + "\n\nThis copy of the program ends now.", caption, MB_OK | MB_ICONERROR);
}

bool ClaimWorkingFolder() {
    const std::string folder = kernel::SystemCurrentDirectory();
    if (FolderClaim().Take(WorkingFolderClaim(folder))) return true;
    const kernel::ProcessName holder = FolderClaim().Holder();
    // A pid of 0 means the holder is not known, so the general wording stands in for its name.
    const AnsiString who = holder.pid != 0 ? AnsiString((holder.Text() + ", another copy of the program").c_str())
                                           : AnsiString("another copy of the program");
    RefuseSecondCopy("The working folder \"" + fw::ProgramTextOrEmpty(folder) + "\" is in use by " + who +
                         ": two copies in one folder would save their settings over each other's.",
                     holder.pid, "Vandor zovi");
    return false;
}

void ReleaseWorkingFolder() { FolderClaim().Release(); }

void SetProgramExit(std::function<void(int)> exit) {
    // An empty function restores std::exit, so the stored function can be called without a check.
    ProgramExit() = exit ? std::move(exit) : [](int code) { std::exit(code); };
}

bool RecordProgramDir() {
    program_dir[0] = '\0';
    const DWORD length = GetCurrentDirectoryA(sizeof program_dir, program_dir);
    // Only a folder name that cannot be translated is fatal here. Another failure also gives
    // length 0, but start-up goes on with program_dir left empty.
    if (length == 0 && GetLastError() == ERROR_NO_UNICODE_TRANSLATION) {
        Application->MessageBox(fw::UnusableNameText("The working folder", kernel::SystemCurrentDirectory()) +
                                    ".\nThe settings files cannot be read or saved there. Start the program in a "
                                    "folder whose path holds only Western European letters.",
                                "Vandor zovi", MB_OK | MB_ICONERROR);
        ProgramExit()(1);
        return false;
    }
    // When the buffer is too small, the call returns the size it needs, terminating null included,
    // so a length this large means that no complete path was stored.
    if (length >= sizeof program_dir) program_dir[0] = '\0';
    return true;
}

bool OpenCardAccess() {
    if (use_driver_toolkit != 1) return OpenVirtualDevice();
    OpenDriverToolkitCard();
    return true;
}

void CloseCardAccess() {
    card_close(card_handle);
    card_handle = nullptr;
    if (vxd_handle != INVALID_HANDLE_VALUE) CloseHandle(vxd_handle);
    // Resetting the handle makes a second call skip CloseHandle.
    vxd_handle = INVALID_HANDLE_VALUE;
}

}  // namespace app
