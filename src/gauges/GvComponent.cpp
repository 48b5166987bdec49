/*
 * Ties shared components and their change links together through two pointers, the link's sender_
 * and the component's entry in clients_, which InsertLink and RemoveLink set and clear as a pair.
 * Either side may be destroyed first, since each destructor undoes the pairing.
 */
#include "gauges/GvComponent.h"

#include <algorithm>

TGvChangeLink::~TGvChangeLink() {
    if (sender_) sender_->RemoveLink(this);
}

void TGvChangeLink::Change() {
    if (OnChange) OnChange(sender_);
}

TGvSharedComponent::~TGvSharedComponent() {
    while (!clients_.empty()) RemoveLink(clients_.back());
}

void TGvSharedComponent::InsertLink(TGvChangeLink* Link) {
    if (!Link) return;
    // A link follows one component at a time, so it leaves the old one first; inserting it here
    // twice keeps one entry.
    if (Link->sender_ && Link->sender_ != this) Link->sender_->RemoveLink(Link);
    Link->sender_ = this;
    if (std::find(clients_.begin(), clients_.end(), Link) == clients_.end()) clients_.push_back(Link);
}

void TGvSharedComponent::RemoveLink(TGvChangeLink* Link) {
    const auto it = std::find(clients_.begin(), clients_.end(), Link);
    if (it == clients_.end()) return;
    Link->sender_ = nullptr;
    clients_.erase(it);
}

void TGvSharedComponent::NotifyClients() {
    // A client may unregister (or free) links from its handler: each link is called
    // only while it is still registered.
    const std::vector<TGvChangeLink*> links = clients_;
    for (TGvChangeLink* link : links)
        if (std::find(clients_.begin(), clients_.end(), link) != clients_.end()) link->Change();
}
