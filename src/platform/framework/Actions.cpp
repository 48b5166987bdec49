// Actions, action lists and the links of their clients.
#include "platform/framework/Actions.h"

#include <algorithm>

#include "platform/graphics/ImageList.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/SysUtils.h"

// --- TBasicAction ---

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

// OnChange is not called here, so a client learns of the loss only by finding Action() null. A
// link destroyed later sees a null action_ and does not touch the freed one.
TBasicAction::~TBasicAction() {
    // The clients keep no pointer to a freed action.
    for (TBasicActionLink* link : clients_) link->action_ = nullptr;
    clients_.clear();
}

bool TBasicAction::Execute() {
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

void TBasicAction::Change() {
    // A client's reaction may link or unlink clients: walk a copy, skipping the gone.
    const std::vector<TBasicActionLink*> clients = clients_;
    for (TBasicActionLink* link : clients) {
        // Compares addresses only, so a link that an earlier handler destroyed is skipped before
        // it is dereferenced. Links added during the walk are not told this time.
        if (std::find(clients_.begin(), clients_.end(), link) == clients_.end()) continue;
        if (link->OnChange) link->OnChange(this);
    }
}

// --- TCustomAction ---

TCustomAction::TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}

// Leaving a list calls Change, so clients still linked are told once more before the base
// destructor unlinks them.
TCustomAction::~TCustomAction() { SetActionList(nullptr); }

void TCustomAction::SetActionList(TActionList* value) {
    if (value == actionList_) return;
    // Has to run while actionList_ still names the old list, or that list would keep a pointer to
    // this action.
    if (actionList_) std::erase(actionList_->actions_, this);
    actionList_ = value;
    if (actionList_) actionList_->actions_.push_back(this);
    Change();
}

void TCustomAction::SetCaption(const AnsiString& value) {
    // Besides saving needless events, the test ends a loop in which a client's reaction writes the
    // same caption back. The new value is stored before Change, so handlers already read it.
    if (value == caption_) return;
    caption_ = value;
    Change();
}

void TCustomAction::SetHint(const AnsiString& value) {
    if (value == hint_) return;
    hint_ = value;
    Change();
}

void TCustomAction::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    Change();
}

void TCustomAction::SetChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    Change();
}

void TCustomAction::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    Change();
}

void TCustomAction::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    imageIndex_ = value;
    Change();
}

// A disabled action answers false, just as an enabled one without a handler does.
bool TCustomAction::Execute() { return enabled_ && TBasicAction::Execute(); }

// --- TActionList ---

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {}

TActionList::~TActionList() {
    const std::vector<TCustomAction*> actions = actions_;
    // Resets the pointers directly instead of through SetActionList, so no client is told. As
    // actions_ is empty by the time SetImages runs, its ImagesChanged reaches nobody either.
    for (TCustomAction* action : actions) action->actionList_ = nullptr;
    actions_.clear();
    SetImages(nullptr);
}

TCustomAction* TActionList::Actions(int Index) const {
    if (Index < 0 || Index >= ActionCount()) throw EListError(Format(SListIndexError, Index));
    return actions_[static_cast<std::size_t>(Index)];
}

void TActionList::SetImages(TCustomImageList* value) {
    if (value == images_) return;
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    // Registers this list to be told when the pictures are freed, which lets Notification drop the
    // pointer.
    if (images_) images_->FreeNotification(this);
    ImagesChanged();
}

void TActionList::ImagesChanged() {
    // A copy, because a client's reaction may move actions to another list and so change actions_
    // during the walk.
    const std::vector<TCustomAction*> actions = actions_;
    for (TCustomAction* action : actions) action->Change();
}

void TActionList::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == images_) {
        // Set directly, since SetImages would call back into the image list that is just going
        // away.
        images_ = nullptr;
        ImagesChanged();
    }
}

// --- TBasicActionLink ---

TBasicActionLink::~TBasicActionLink() { SetAction(nullptr); }

// Keeps action_ and the action's clients_ in step, with a link entered at most once. Linking does
// not fire OnChange, so the client has to fetch the action's present state itself.
void TBasicActionLink::SetAction(TBasicAction* value) {
    if (value == action_) return;
    if (action_) std::erase(action_->clients_, this);
    action_ = value;
    if (action_) action_->clients_.push_back(this);
}

bool TBasicActionLink::Execute() { return action_ && action_->Execute(); }

// --- The plain control's share ---

void ApplyControlAction(TControl* Control, TCustomAction* Action, bool CheckDefaults) {
    // With CheckDefaults each property is judged on its own: a control captioned "Save" keeps that
    // text but can still take the action's hint.
    if (!CheckDefaults || Control->Caption().IsEmpty()) Control->SetCaption(Action->Caption());
    // Enabled counts as the default, so under CheckDefaults a control already disabled stays so
    // even when the action is enabled.
    if (!CheckDefaults || Control->Enabled()) Control->SetEnabled(Action->Enabled());
    if (!CheckDefaults || Control->Hint().IsEmpty()) Control->SetHint(Action->Hint());
    if (!CheckDefaults || Control->Visible()) Control->SetVisible(Action->Visible());
}
