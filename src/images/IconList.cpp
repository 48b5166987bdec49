/*
 * Keeps icons in a vector of owning pointers, where a null pointer is an empty slot. Copies come
 * in through Add, Insert and Put, while AddIcon takes over the pointer it is given. Icons that
 * enter the list are hooked, so a later edit of an icon reaches Changed just as a change to the
 * list does. Changed stays silent while updateCount_ is above zero, and compound operations use
 * that to report once. Loading builds a separate vector first and then refills the list through
 * AddIcon.
 */
#include "images/IconList.h"

#include <algorithm>
#include <span>

#include "platform/runtime/Filer.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/SysUtils.h"

TIconList::~TIconList() {
    // The handler goes first, so that emptying the list does not call out from an object that is
    // being destroyed.
    OnChange = nullptr;
    Clear();
}

void TIconList::Changed() {
    if (updateCount_ == 0 && OnChange) OnChange(this);
}

void TIconList::BeginUpdate() { ++updateCount_; }

// Brackets nest, and the outermost end notifies even if nothing changed in between. A surplus call
// is ignored, so the counter does not fall below zero.
void TIconList::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

// allowEnd admits index == Count, which is a valid place to insert but not an entry to read.
void TIconList::CheckIndex(int index, bool allowEnd) const {
    if (index < 0 || index > Count() || (index == Count() && !allowEnd))
        throw EListError(Format(SListIndexError, index));
}

// The handler captures this list, so an icon must not outlive the list while still hooked. It
// replaces a handler the icon already had.
void TIconList::Hook(TIcon* icon) {
    if (icon) icon->OnChange = [this](TObject*) { Changed(); };
}

TIcon* TIconList::Icons(int Index) const {
    CheckIndex(Index, false);
    return items_[static_cast<std::size_t>(Index)].get();
}

void TIconList::Put(int Index, TIcon* Icon) {
    BeginUpdate();
    try {
        // Appending adds an empty icon first, so that both cases go on to fill an existing slot.
        // The bracket merges the notifications of both steps into one.
        if (Index == Count()) Add(nullptr);
        CheckIndex(Index, false);
        auto& slot = items_[static_cast<std::size_t>(Index)];
        if (!slot) slot = std::make_unique<TIcon>();
        Hook(slot.get());
        slot->Assign(Icon);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TIconList::Add(TIcon* Icon) {
    auto icon = std::make_unique<TIcon>();
    // Copying before the icon is hooked keeps the copy itself from notifying; if it throws, the
    // list is untouched and the new icon is freed.
    icon->Assign(Icon);
    return AddIcon(icon.release());
}

int TIconList::AddIcon(TIcon* Icon) {
    items_.emplace_back(Icon);
    Hook(Icon);
    Changed();
    return Count() - 1;
}

void TIconList::Insert(int Index, TIcon* Icon) {
    CheckIndex(Index, true);
    auto icon = std::make_unique<TIcon>();
    icon->Assign(Icon);
    Hook(icon.get());
    items_.insert(items_.begin() + Index, std::move(icon));
    Changed();
}

namespace {

std::unique_ptr<TIcon> ResourceIcon(HINSTANCE instance, const AnsiString& name) {
    TResourceStream stream(instance, name, RT_ICON);
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromStream(&stream);
    return icon;
}

}  // namespace

int TIconList::AddResource(HINSTANCE Instance, const AnsiString& ResName) {
    return AddIcon(ResourceIcon(Instance, ResName).release());
}

void TIconList::InsertResource(int Index, HINSTANCE Instance, const AnsiString& ResName) {
    CheckIndex(Index, true);
    auto icon = ResourceIcon(Instance, ResName);
    Hook(icon.get());
    items_.insert(items_.begin() + Index, std::move(icon));
    Changed();
}

void TIconList::LoadResource(HINSTANCE Instance, const std::vector<AnsiString>& ResNames) {
    BeginUpdate();
    try {
        for (const AnsiString& name : ResNames) AddResource(Instance, name);
    } catch (...) {
        // Closes the bracket on failure too, or the list would stay silent from then on. Icons
        // added before the failing name remain.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TIconList::Delete(int Index) {
    CheckIndex(Index, false);
    // Unhooked before it is destroyed, so the icon cannot report to the list while it is being
    // erased.
    if (auto& icon = items_[static_cast<std::size_t>(Index)]) icon->OnChange = nullptr;
    items_.erase(items_.begin() + Index);
    Changed();
}

void TIconList::Clear() {
    BeginUpdate();
    // Runs from the end, so no erase has to shift later entries.
    for (int i = Count() - 1; i >= 0; --i) Delete(i);
    EndUpdate();
}

void TIconList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1, false);
    CheckIndex(Index2, false);
    std::swap(items_[static_cast<std::size_t>(Index1)], items_[static_cast<std::size_t>(Index2)]);
    Changed();
}

// NewIndex is the position after the removal: in A B C D, moving 0 to 2 gives B C A D.
void TIconList::Move(int CurIndex, int NewIndex) {
    CheckIndex(CurIndex, false);
    CheckIndex(NewIndex, false);
    auto icon = std::move(items_[static_cast<std::size_t>(CurIndex)]);
    items_.erase(items_.begin() + CurIndex);
    items_.insert(items_.begin() + NewIndex, std::move(icon));
    Changed();
}

// Compares pointers, not pictures, so a copy is not found; null finds the first empty slot.
int TIconList::IndexOf(TIcon* Icon) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].get() == Icon) return i;
    return -1;
}

void TIconList::Assign(TPersistent* Source) {
    // Without this test, Clear would empty the source before it is copied.
    if (Source == this) return;
    if (!Source) {
        Clear();
    } else if (auto* list = dynamic_cast<TIconList*>(Source)) {
        BeginUpdate();
        Clear();
        for (const auto& icon : list->items_) Add(icon.get());
        EndUpdate();
    } else if (auto* icon = dynamic_cast<TIcon*>(Source)) {
        BeginUpdate();
        Clear();
        Add(icon);
        EndUpdate();
    } else {
        TPersistent::Assign(Source);
    }
}

void TIconList::LoadFromStream(TStream* Stream) {
    // Everything is read and checked first; the list changes only when all is well.
    const auto readInt = [&]() {
        std::int32_t value = 0;
        Stream->ReadBuffer(&value, 4);
        return value;
    };
    const std::int32_t count = readInt();
    const std::int64_t left = Stream->Size() - Stream->Position();
    // An entry takes at least the 4 bytes of its size, so 40 bytes left allow 10 entries at most.
    if (count < 0 || count > left / 4) throw EReadError(SReadError);
    std::vector<std::unique_ptr<TIcon>> read;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t size = readInt();
        if (size < 1) {
            read.emplace_back(nullptr);
            continue;
        }
        // Checked before the buffer is allocated, so a corrupt size cannot ask for a huge block.
        if (size > Stream->Size() - Stream->Position()) throw EReadError(SReadError);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        Stream->ReadBuffer(bytes.data(), size);
        auto icon = std::make_unique<TIcon>();
        try {
            icon->LoadFromBytes(bytes);
        } catch (const Exception& e) {
            throw EReadError(AnsiString(SReadError) + ": " + e.Message);
        }
        read.push_back(std::move(icon));
    }
    BeginUpdate();
    Clear();
    for (auto& icon : read) AddIcon(icon.release());
    EndUpdate();
}

void TIconList::SaveToStream(TStream* Stream) const {
    const auto writeInt = [&](std::int32_t value) { Stream->WriteBuffer(&value, 4); };
    writeInt(Count());
    for (const auto& icon : items_) {
        // Both cases are written as size 0, so an empty icon comes back as an empty slot.
        if (!icon || icon->Empty()) {
            writeInt(0);
            continue;
        }
        const std::vector<std::uint8_t> bytes = icon->SaveToBytes();
        writeInt(static_cast<std::int32_t>(bytes.size()));
        Stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    }
}

// --- Form stream ---

bool TIconList::DiffersFrom(const TIconList* ancestor) const {
    if (!ancestor || ancestor->Count() != Count() || Count() == 0) return Count() > 0;
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)] != ancestor->items_[static_cast<std::size_t>(i)]) return true;
    return false;
}

void TIconList::DefineProperties(TFiler* Filer) {
    TPersistent::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "Icons", [this](TStream* Stream) { LoadFromStream(Stream); },
        [this](TStream* Stream) { SaveToStream(Stream); }, DiffersFrom(dynamic_cast<TIconList*>(Filer->Ancestor())));
}
