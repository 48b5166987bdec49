#pragma once
// TGvRunOnce keeps a second copy of the program from running: at Loaded it takes a
// lock file named by the application's title in the user's runtime folder (the
// temporary folder where the session names none, the file's name then carrying the
// user's number: each user's copies are kept apart only from each other). When
// another running copy of the user holds it, OnExists fires, MessageText is shown
// when ShowMessage is set, and with Terminate the application is told to end.
//
// The lock is held until the component goes; a lock left by a copy that died is
// taken over. With RestorePrevInst the first copy's main window (found on the
// desktop by the application's title) is restored when minimised, else brought to
// the front, through the window manager.
#include <sys/types.h>

#include <memory>

#include "gauges/GvComponent.h"

namespace kernel {
class InstanceLock;
}

class TGvRunOnce : public TGvComponent {
public:
    explicit TGvRunOnce(TComponent* AOwner);
    ~TGvRunOnce() override;

    bool RestorePrevInst() const { return restorePrevInst_; }
    void SetRestorePrevInst(bool Value) { restorePrevInst_ = Value; }
    bool Terminate() const { return terminate_; }
    void SetTerminate(bool Value) { terminate_ = Value; }
    const AnsiString& MessageText() const { return messageText_; }
    void SetMessageText(const AnsiString& Value) { messageText_ = Value; }
    bool ShowMessage() const { return showMessage_; }
    void SetShowMessage(bool Value) { showMessage_ = Value; }

    void Loaded() override;
    // The start-up check has run.
    bool Active() const { return active_; }
    // This copy holds the lock (it is the first).
    bool FirstInstance() const;
    // The process of the first copy, after a check that found one (0 otherwise, or
    // when it cannot be told).
    pid_t FirstInstanceProcess() const { return firstProcess_; }
    // The lock file of a title (in the system's text).
    static std::string LockFileName(const AnsiString& Title);

    TNotifyEvent OnExists;

private:
    AnsiString messageText_;
    bool showMessage_ = false;
    bool terminate_ = true;
    bool restorePrevInst_ = true;
    bool active_ = false;
    pid_t firstProcess_ = 0;
    std::unique_ptr<kernel::InstanceLock> lock_;
};
