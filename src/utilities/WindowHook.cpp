// Message hooks: one chain per watched control, visited last-attached first.
#include "utilities/WindowHook.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/Published.h"

namespace ux::detail {

// The hooks attached to one control, and the one hook on its message path that
// runs them.
class ControlHook : public std::enable_shared_from_this<ControlHook> {
public:
    explicit ControlHook(TWinControl* control) : control_(control) {}

    // A hook already in the list keeps its place and is not added twice. Install runs on each call
    // but does nothing once the path hook is in place.
    void Attach(TUxWindowHook* hook) {
        if (std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end()) hooks_.push_back(hook);
        Install();
    }
    void Detach(TUxWindowHook* hook) {
        hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), hook), hooks_.end());
        // The last hook to leave takes the path hook off the control; while others remain it
        // stays.
        if (hooks_.empty()) Restore();
    }
    bool Empty() const { return hooks_.empty(); }
    // The control is being destroyed: its message path goes with it.
    void ControlGone() {
        // With control_ null, a later Restore unhooks nothing. Clearing the list also ends a visit
        // in progress, because Run looks up each hook here before calling it.
        control_ = nullptr;
        pathHook_ = 0;
        hooks_.clear();
    }

private:
    void Install() {
        if (pathHook_ != 0 || control_ == nullptr) return;
        // The handlers kept on the control's path hold the chain weakly, so they do not keep it
        // alive; once it is gone, lock gives null and the message passes untouched. weak_from_this
        // works only for an object already owned by a shared_ptr, which is why this runs from
        // Attach and not from the constructor.
        const std::weak_ptr<ControlHook> self = weak_from_this();
        pathHook_ = control_->HookWindow(
            [self](TMessage& m, bool& handled) {
                if (const auto chain = self.lock(); chain && m.Msg != WM_QUIT) chain->Run(m, handled, true);
            },
            [self](TMessage& m, bool&) {
                // The after pass has a flag of its own: a handler that sets it stops the remaining
                // after-handlers, and nothing is reported back to the control's path.
                bool handled = false;
                if (const auto chain = self.lock()) chain->Run(m, handled, false);
            });
    }
    void Restore() {
        if (pathHook_ != 0 && control_ != nullptr) control_->UnhookWindow(pathHook_);
        pathHook_ = 0;
    }
    // Visits the hooks from the last attached; each one is looked up as it is due,
    // since a handler may detach hooks.
    void Run(TMessage& m, bool& handled, bool before) {
        // A handler may detach the last hook, which drops the chain from the map and from the
        // hook's attached_; this reference keeps the object alive until the loop ends.
        const std::shared_ptr<ControlHook> keep = shared_from_this();
        // The loop walks a copy because Attach and Detach change hooks_ during the visit. With A,
        // B, C attached in that order it visits C, B, A; if C detaches B, B is skipped and A still
        // comes. A hook attached during the visit waits for the next message.
        const std::vector<TUxWindowHook*> order(hooks_.rbegin(), hooks_.rend());
        for (TUxWindowHook* hook : order) {
            if (std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end()) continue;
            try {
                if (before) hook->DoBeforeMessage(m, handled);
                else hook->DoAfterMessage(m, handled);
            } catch (...) {
                // handled is shared with the handler, so one that sets it and then throws still
                // ends the visit below.
                Application->HandleException(hook);
            }
            if (handled) return;
        }
    }

    TWinControl* control_;
    THookId pathHook_ = 0;
    std::vector<TUxWindowHook*> hooks_;  // in order of attachment
};

namespace {
// Every watched control's chain.
std::map<TWinControl*, std::shared_ptr<ControlHook>>& Chains() {
    static std::map<TWinControl*, std::shared_ptr<ControlHook>> chains;
    return chains;
}

std::shared_ptr<ControlHook> ChainFor(TWinControl* control) {
    // The lookup inserts an empty pointer for a control not seen before, which the next line
    // fills.
    auto& chain = Chains()[control];
    if (!chain) chain = std::make_shared<ControlHook>(control);
    return chain;
}

// Called after a Detach; the chain stays in the map while another hook still uses it.
void DropChainIfEmpty(TWinControl* control) {
    const auto it = Chains().find(control);
    if (it != Chains().end() && it->second->Empty()) Chains().erase(it);
}
}  // namespace

}  // namespace ux::detail

namespace {

// The hooked control is a reference to another control.
const bool kWindowHookPublished = fw::PublishOnFirstUse([] {
    using H = TUxWindowHook;
    fw::Publish<H, TComponent>("TUxWindowHook")
        .Boolean("Active", &H::Active, &H::SetActive, true)
        .Object("WinControl", MakeClassTypeInfo("TWinControl"), &H::WinControl, &H::SetWinControl)
        .InOrder({"Active", "WinControl"})
        .Creatable();
    return true;
});

}  // namespace

TUxWindowHook::TUxWindowHook(TComponent* AOwner) : TComponent(AOwner) {}

TUxWindowHook::~TUxWindowHook() {
    // Set first, so that nothing called from here on can attach the dying hook again. The chain is
    // then left before the control's free notification is withdrawn.
    destroying_ = true;
    SetActive(false);
    SetWinControl(nullptr);
}

void TUxWindowHook::SetActive(bool value) {
    if (value == active_) return;
    if (value) HookControl();
    else UnhookControl();
}

void TUxWindowHook::SetWinControl(TWinControl* value) {
    if (value == control_) return;
    // UnhookControl clears active_, so the state is remembered here. It must also run while
    // control_ is still the old control, whose chain it looks up and drops.
    const bool wasActive = active_;
    UnhookControl();
    if (control_) control_->RemoveFreeNotification(this);
    control_ = value;
    if (control_) control_->FreeNotification(this);
    if (wasActive) HookControl();
}

// Without a control this only records the wish to be active; SetWinControl attaches the hook
// later. As active_ starts true, a new component attaches as soon as it gets a control.
void TUxWindowHook::HookControl() {
    if (control_ && !destroying_ && !attached_) {
        attached_ = ux::detail::ChainFor(control_);
        attached_->Attach(this);
    }
    active_ = true;
}

void TUxWindowHook::UnhookControl() {
    if (attached_) {
        attached_->Detach(this);
        attached_.reset();
        if (control_) ux::detail::DropChainIfEmpty(control_);
    }
    active_ = false;
}

void TUxWindowHook::DoBeforeMessage(TMessage& Msg, bool& Handled) {
    if (BeforeMessage) BeforeMessage(Msg, Handled);
}

void TUxWindowHook::DoAfterMessage(TMessage& Msg, bool& Handled) {
    if (AfterMessage) AfterMessage(Msg, Handled);
}

void TUxWindowHook::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent != control_) return;
    // The control is going: its message path with it, so nothing is unhooked there.
    const auto it = ux::detail::Chains().find(control_);
    // Of several hooks on one control, the first to be notified clears and erases the chain; the
    // others find no entry and only forget their own pointers.
    if (it != ux::detail::Chains().end()) {
        it->second->ControlGone();
        ux::detail::Chains().erase(it);
    }
    // active_ is left as it is, so an active hook attaches at once when it is given another
    // control.
    attached_.reset();
    control_ = nullptr;
}

// --- Form stream ---

bool TUxWindowHook::OnItsForm() const {
    return control_ != nullptr && control_ == Owner() && dynamic_cast<TCustomForm*>(Owner()) != nullptr;
}

// With an ancestor, the property is written only where it differs from the ancestor's value;
// without one, only when it is true.
void TUxWindowHook::DefineProperties(TFiler* Filer) {
    TComponent::DefineProperties(Filer);
    const auto* ancestor = dynamic_cast<TUxWindowHook*>(Filer->Ancestor());
    Filer->DefineProperty(
        "IsForm",
        [this](TReader* Reader) {
            if (Reader->ReadBoolean())
                if (auto* form = dynamic_cast<TCustomForm*>(Owner())) SetWinControl(form);
        },
        [this](TWriter* Writer) { Writer->WriteBoolean(OnItsForm()); },
        ancestor ? ancestor->OnItsForm() != OnItsForm() : OnItsForm());
}
