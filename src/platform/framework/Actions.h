#pragma once
// Actions: one command that several controls (buttons, menu items) offer, with the
// caption, hint, image, enabled and checked state they show.
//
// - TBasicAction runs OnExecute (Execute answers whether a handler ran) and tells the
//   links of its clients about every change of what they show.
// - TCustomAction holds Caption, Hint, Enabled, Checked, Visible and ImageIndex (a
//   picture of its action list's Images); each setter tells the clients only when the
//   value changed. A disabled action does not execute.
// - TActionList groups actions and gives them their pictures (Images).
// - TBasicActionLink is a client's end: the client names its reaction to a change
//   (OnChange), and the link lets go of the action when either of them goes away.
// - ApplyControlAction is the plain control's share of a change: caption, hint,
//   enabled and visible state; with CheckDefaults (the control is being read from a
//   form), only where the control still holds its default.
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/runtime/Component.h"

class TActionList;
class TBasicActionLink;
class TCustomImageList;

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* AOwner);
    ~TBasicAction() override;

    // Runs OnExecute; true when there was a handler to run.
    virtual bool Execute();
    TNotifyEvent OnExecute;

protected:
    // Tells every client's link.
    void Change();

private:
    friend class TBasicActionLink;
    std::vector<TBasicActionLink*> clients_;
};

class TCustomAction : public TBasicAction {
public:
    explicit TCustomAction(TComponent* AOwner);
    ~TCustomAction() override;

    TActionList* ActionList() const { return actionList_; }
    void SetActionList(TActionList* value);

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& value);
    const AnsiString& Hint() const { return hint_; }
    void SetHint(const AnsiString& value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // -1: no picture.
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);

    // Nothing runs while the action is disabled.
    bool Execute() override;

private:
    friend class TActionList;
    TActionList* actionList_ = nullptr;
    AnsiString caption_;
    AnsiString hint_;
    bool enabled_ = true;
    bool checked_ = false;
    bool visible_ = true;
    int imageIndex_ = -1;
};

class TAction : public TCustomAction {
public:
    using TCustomAction::TCustomAction;
};

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* AOwner);
    ~TActionList() override;

    int ActionCount() const { return static_cast<int>(actions_.size()); }
    TCustomAction* Actions(int Index) const;
    // The pictures of the actions; a change is passed on to every action's clients.
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* value);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TCustomAction;
    void ImagesChanged();
    std::vector<TCustomAction*> actions_;
    TCustomImageList* images_ = nullptr;
};

class TBasicActionLink {
public:
    TBasicActionLink() = default;
    ~TBasicActionLink();
    TBasicActionLink(const TBasicActionLink&) = delete;
    TBasicActionLink& operator=(const TBasicActionLink&) = delete;

    TBasicAction* Action() const { return action_; }
    void SetAction(TBasicAction* value);
    // Executes the action; false without one (or when nothing ran).
    bool Execute();

    // The client's reaction to a change of the action (the action is the argument).
    std::function<void(TBasicAction* Action)> OnChange;

private:
    friend class TBasicAction;
    TBasicAction* action_ = nullptr;
};

// The plain control's part of following an action (see above).
void ApplyControlAction(TControl* Control, TCustomAction* Action, bool CheckDefaults);
