#include "gauges/GvRunOnce.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <unistd.h>

#include "platform/framework/Application.h"
#include "platform/framework/DesktopWindows.h"
#include "platform/framework/Dialogs.h"
#include "platform/kernel/Directories.h"
#include "platform/kernel/InstanceLock.h"
#include "platform/runtime/Published.h"

namespace {

// Where the user's lock files go: the user's runtime folder (private to the user),
// else the temporary folder that all users share, under names that carry the user's
// number, so that no other user's file (of a copy that died, or made to be in the
// way) stands where this user's lock belongs.
std::string LockFolderAndPrefix() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/run-once-";
    return kernel::SystemTempDirectory() + "run-once-" + std::to_string(::getuid()) + "-";
}

}  // namespace

namespace {

const bool kRunOncePublished = fw::PublishOnFirstUse([] {
    using R = TGvRunOnce;
    fw::Publish<R, TComponent>("TGvRunOnce")
        .Boolean("RestorePrevInst", &R::RestorePrevInst, &R::SetRestorePrevInst, true)
        .Boolean("Terminate", &R::Terminate, &R::SetTerminate, true)
        .String("MessageText", &R::MessageText, &R::SetMessageText)
        .Boolean("ShowMessage", &R::ShowMessage, &R::SetShowMessage, false)
        .InOrder({"RestorePrevInst", "Terminate", "MessageText", "ShowMessage"})
        .Creatable();
    return true;
});

}  // namespace

TGvRunOnce::TGvRunOnce(TComponent* AOwner) : TGvComponent(AOwner) {}

TGvRunOnce::~TGvRunOnce() = default;  // the lock file goes with lock_

std::string TGvRunOnce::LockFileName(const AnsiString& Title) {
    // Letters and digits of the title keep the file recognisable; the hash of the
    // whole title keeps titles that differ only elsewhere apart.
    std::string readable;
    for (char c : std::string(Title.c_str(), static_cast<std::size_t>(Title.Length()))) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        readable += plain ? c : '_';
    }
    const std::size_t hash = std::hash<std::string>{}(std::string(Title.c_str(), static_cast<std::size_t>(Title.Length())));
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-%016zx.lock", hash);
    return LockFolderAndPrefix() + readable.substr(0, 64) + suffix;
}

bool TGvRunOnce::FirstInstance() const { return lock_ != nullptr; }

void TGvRunOnce::Loaded() {
    TGvComponent::Loaded();
    // The check runs once: settings restored later (a form storage) load it again.
    if (active_ || ComponentState().Contains(csDesigning)) return;
    lock_ = std::make_unique<kernel::InstanceLock>();
    if (!lock_->Take(LockFileName(Application->Title()))) {
        firstProcess_ = lock_->Holder().pid;
        lock_.reset();
        if (OnExists) OnExists(this);
        if (restorePrevInst_) fw::RestoreDesktopWindow(fw::FindDesktopWindow("", Application->Title(), true));
        if (terminate_) {
            if (showMessage_) MessageDlg(messageText_, mtInformation, TMsgDlgButtons{mbOK});
            Application->Terminate();
        }
    }
    active_ = true;
}
