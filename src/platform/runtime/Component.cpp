/*
 * Carries out the naming, copying and ownership of components. An owner keeps its components in
 * order of insertion in components_ and by folded name in byName_, and both must change together
 * with the component's owner_ link. A second, two-way link in freeNotifies_ joins components that
 * watch each other, whoever owns them. Notification carries insertions and removals down the owned
 * components, and a destructor uses it to let others drop their references. Loading ends from the
 * leaves up through LoadedTree.
 */
#include "platform/runtime/Component.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/runtime/StringUtils.h"

namespace {

// Accepts a letter or underscore followed by letters, digits and underscores: "Edit_1" passes,
// "1Edit" doesn't. The unsigned casts matter, since isalpha and isalnum are undefined for negative
// char values.
bool IsIdentifier(const std::string& name) {
    if (name.empty()) return false;
    const auto first = static_cast<unsigned char>(name[0]);
    if (!(std::isalpha(first) || first == '_')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || u == '_';
    });
}

// The key a name is indexed by: names compare without regard to case, letter by letter.
std::string FoldedName(const AnsiString& name) { return AnsiUpperCase(name).str(); }

}  // namespace

AnsiString TObject::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    const auto scope = name.rfind("::");
    if (scope != std::string::npos) name = name.substr(scope + 2);
    return AnsiString(name);
}

// Hands the copying to the source's AssignTo, so a class that doesn't know Source can pass it on
// here from its own Assign.
void TPersistent::Assign(TPersistent* Source) {
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    AssignTo(this);  // assigning nothing: let AssignTo report it
}

void TPersistent::AssignTo(TPersistent* Dest) {
    const AnsiString from = (Dest == this) ? AnsiString("nil") : ClassName();
    throw EConvertError("Cannot assign a " + from + " to a " + Dest->ClassName());
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) {
        // Set before InsertComponent, so the owner's opInsert handlers already see the new
        // component as loading.
        if (AOwner->IsLoading()) state_ << csLoading;
        AOwner->InsertComponent(this);
    }
}

// Watchers are told first, then the owned components go, and the owner is told last. Each watcher
// is unlinked on both sides before its Notification runs, so it holds no link to the dying
// component by then.
TComponent::~TComponent() {
    SetComponentStateFlag(csDestroying, true);
    // Tell every component that watches this one, and forget the ones this one watches.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        Unlink(other->freeNotifies_, this);
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EComponentError("List index out of bounds (" + AnsiString(index) + ")");
    return components_[static_cast<std::size_t>(index)];
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
    if (name.IsEmpty()) return nullptr;
    const auto found = byName_.find(FoldedName(name));
    return found == byName_.end() ? nullptr : found->second;
}

void TComponent::IndexName(TComponent* c) {
    if (!c->name_.IsEmpty()) byName_[FoldedName(c->name_)] = c;
}

void TComponent::UnindexName(const AnsiString& name, const TComponent* c) {
    if (name.IsEmpty()) return;
    const auto found = byName_.find(FoldedName(name));
    if (found != byName_.end() && found->second == c) byName_.erase(found);
}

void TComponent::SetName(const AnsiString& value) {
    if (value == name_) return;
    if (!value.IsEmpty() && !IsIdentifier(value.str()))
        throw EComponentError("'" + value + "' is not a valid component name");
    if (owner_ && !value.IsEmpty()) {
        TComponent* same = owner_->FindComponent(value);
        // Finding itself is no clash, so a name may change in case alone, from "edit1" to "Edit1".
        if (same && same != this)
            throw EComponentError("A component named " + value + " already exists");
    }
    // The old key is built from name_, so it must go before name_ changes. The checks above come
    // first so that a refused name leaves name and index as they were.
    if (owner_) owner_->UnindexName(name_, this);
    name_ = value;
    if (owner_) owner_->IndexName(this);
}

void TComponent::BeginLoading() { state_ << csLoading; }

void TComponent::EndLoading() { LoadedTree(); }

void TComponent::FinishLoading() {
    if (IsLoading()) Loaded();
}

void TComponent::LoadedTree() {
    // Copy: a Loaded() handler may create further components.
    const std::vector<TComponent*> owned = components_;
    for (TComponent* c : owned) c->LoadedTree();
    if (IsLoading()) Loaded();
}

// An override must call this one, or the component stays in csLoading.
void TComponent::Loaded() { state_ >> csLoading; }

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end()) {
        freeNotifies_.push_back(AComponent);
        // Linked both ways, so whichever of the two is destroyed first can tell the other and
        // remove itself from its list.
        AComponent->freeNotifies_.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    Unlink(freeNotifies_, AComponent);
    Unlink(AComponent->freeNotifies_, this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->owner_ == this) return;
    // Checked before the old owner lets go, so a name clash leaves the component where it was.
    if (!AComponent->name_.IsEmpty() && FindComponent(AComponent->name_))
        throw EComponentError("A component named " + AComponent->name_ + " already exists");
    if (AComponent->owner_) AComponent->owner_->RemoveComponent(AComponent);
    components_.push_back(AComponent);
    AComponent->owner_ = this;
    IndexName(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->owner_ != this) return;
    // Sent while the component is still listed and owned, so handlers can still find it by name.
    Notification(AComponent, opRemove);
    Unlink(components_, AComponent);
    UnindexName(AComponent->name_, AComponent);
    AComponent->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* last = components_.back();
        // Detached before the delete: with owner_ null, the component's destructor doesn't call
        // RemoveComponent on this owner. The list is read anew each round, as a destructor may
        // remove siblings.
        components_.pop_back();
        UnindexName(last->name_, last);
        last->owner_ = nullptr;
        delete last;
    }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // The owner passes the news down, so any owned component that refers to the
    // removed one can let it go. A handler may free owned components meanwhile: the
    // walk goes by position, and never past the end of the list as it is now.
    for (std::size_t i = components_.size(); i > 0;) {
        // With five owned components, if the handler of the last frees three, i is 4 but the list
        // holds 2, so the walk goes on at index 1.
        i = std::min(i, components_.size());
        if (i == 0) break;
        TComponent* owned = components_[--i];
        if (owned != AComponent) owned->Notification(AComponent, Operation);
    }
}

void TComponent::SetComponentStateFlag(TComponentStateFlag flag, bool on) {
    if (on) state_ << flag;
    else state_ >> flag;
}

void TComponent::Unlink(std::vector<TComponent*>& list, TComponent* c) {
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}
