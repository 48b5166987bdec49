#pragma once
// The non-visual base of the widget family, and a change link by which one
// component follows the changes of a shared one.
#include <vector>

#include "platform/runtime/Component.h"

class TGvComponent : public TComponent {
public:
    explicit TGvComponent(TComponent* AOwner) : TComponent(AOwner) {}
    // The family's version text (not stored in form files).
    AnsiString Version() const { return "1.3"; }
};

class TGvSharedComponent;

// A client's registration with a shared component: OnChange runs, with the shared
// component as sender, whenever that component notifies its clients.
class TGvChangeLink : public TObject {
public:
    // Leaves the shared component it is registered with.
    ~TGvChangeLink() override;

    TGvSharedComponent* Sender() const { return sender_; }
    virtual void Change();

    TNotifyEvent OnChange;

private:
    friend class TGvSharedComponent;
    TGvSharedComponent* sender_ = nullptr;
};

class TGvSharedComponent : public TGvComponent {
public:
    explicit TGvSharedComponent(TComponent* AOwner) : TGvComponent(AOwner) {}
    // Unregisters every link still registered (the links belong to their clients).
    ~TGvSharedComponent() override;

    void InsertLink(TGvChangeLink* Link);
    // A link that is not registered here is ignored.
    void RemoveLink(TGvChangeLink* Link);
    // Calls Change on every link, in the order they were inserted.
    void NotifyClients();
    int LinkCount() const { return static_cast<int>(clients_.size()); }

private:
    std::vector<TGvChangeLink*> clients_;
};
