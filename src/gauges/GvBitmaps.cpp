/*
 * Keeps an ordered list of bitmaps that it owns, and reads and writes that list as one block.
 * Bitmaps passed in are copied, so callers keep their own, while pointers handed out refer to the
 * list's entries and last only as long as those do. Methods that alter the list end in Changed,
 * and the bulk operations wrap their steps in BeginUpdate and EndUpdate.
 */
#include "gauges/GvBitmaps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/runtime/Streams.h"

namespace {

constexpr std::uint8_t kSignature[4] = {0x62, 0x54, 0x35, 0x00};

std::unique_ptr<TBitmap> CopyOf(TBitmap* bitmap) {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(bitmap);
    return copy;
}

}  // namespace

TGvBitmaps::~TGvBitmaps() {
    OnChange = nullptr;
    items_.clear();
}

// Limit is exclusive. Insert passes Count() + 1, so with 3 entries index 3 appends there but
// throws in Delete.
void TGvBitmaps::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index >= Limit) throw EListError("List index out of bounds (" + AnsiString(Index) + ")");
}

TBitmap* TGvBitmaps::Bitmaps(int Index) const {
    CheckIndex(Index, Count());
    return items_[static_cast<std::size_t>(Index)].get();
}

void TGvBitmaps::SetBitmaps(int Index, TBitmap* Value) {
    // The new picture goes into the existing object, so pointers already handed out for this entry
    // stay valid.
    Bitmaps(Index)->Assign(Value);
    Changed();
}

int TGvBitmaps::Add(TBitmap* Bitmap) {
    items_.push_back(CopyOf(Bitmap));
    Changed();
    return Count() - 1;
}

void TGvBitmaps::Insert(int Index, TBitmap* Bitmap) {
    CheckIndex(Index, Count() + 1);
    items_.insert(items_.begin() + Index, CopyOf(Bitmap));
    Changed();
}

void TGvBitmaps::Delete(int Index) {
    CheckIndex(Index, Count());
    items_.erase(items_.begin() + Index);
    Changed();
}

void TGvBitmaps::Exchange(int Index1, int Index2) {
    CheckIndex(Index1, Count());
    CheckIndex(Index2, Count());
    std::swap(items_[static_cast<std::size_t>(Index1)], items_[static_cast<std::size_t>(Index2)]);
    Changed();
}

void TGvBitmaps::Move(int CurIndex, int NewIndex) {
    CheckIndex(CurIndex, Count());
    CheckIndex(NewIndex, Count());
    if (CurIndex != NewIndex) {
        auto item = std::move(items_[static_cast<std::size_t>(CurIndex)]);
        items_.erase(items_.begin() + CurIndex);
        // NewIndex is the final position, counted after the removal: moving 0 to 2 in A, B, C, D
        // gives B, C, A, D.
        items_.insert(items_.begin() + NewIndex, std::move(item));
    }
    Changed();
}

// Compares addresses, not pictures. A bitmap given to Add is not found, because the list holds a
// copy of it.
int TGvBitmaps::IndexOf(const TBitmap* Bitmap) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == Bitmap) return static_cast<int>(i);
    return -1;
}

void TGvBitmaps::Clear() {
    BeginUpdate();
    items_.clear();
    EndUpdate();
    Changed();
}

void TGvBitmaps::Assign(TPersistent* Source) {
    if (!Source) {
        Clear();
        return;
    }
    auto* source = dynamic_cast<TGvBitmaps*>(Source);
    // Assigning the list to itself must stop here, since Clear would empty the source before it is
    // copied.
    if (!source || source == this) return;
    BeginUpdate();
    try {
        Clear();
        for (const auto& bitmap : source->items_) Add(bitmap.get());
    } catch (...) {
        // Balances BeginUpdate when a copy fails; the old entries are already gone by then.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Appends to the entries already present rather than replacing them. A count of zero or less adds
// nothing.
void TGvBitmaps::LoadFromStream(TStream* Stream) {
    std::uint8_t signature[4] = {};
    if (Stream->Read(signature, 4) != 4 || std::memcmp(signature, kSignature, 4) != 0)
        throw Exception("Invalid file format");
    std::int32_t count = 0;
    Stream->ReadBuffer(&count, 4);
    // Everything is read before the list changes, so a damaged block leaves it as it was.
    std::vector<std::unique_ptr<TBitmap>> loaded;
    for (std::int32_t i = 0; i < count; ++i) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->LoadFromStream(Stream);
        loaded.push_back(std::move(bitmap));
    }
    for (auto& bitmap : loaded) Add(bitmap.get());
}

// Writes the signature, a 4-byte count and then the bitmaps in list order, which is the sequence
// LoadFromStream expects.
void TGvBitmaps::SaveToStream(TStream* Stream) const {
    Stream->WriteBuffer(kSignature, 4);
    const std::int32_t count = Count();
    Stream->WriteBuffer(&count, 4);
    for (const auto& bitmap : items_) bitmap->SaveToStream(Stream);
}

void TGvBitmaps::LoadFromFile(const AnsiString& FileName) {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    BeginUpdate();
    try {
        LoadFromStream(&stream);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TGvBitmaps::SaveToFile(const AnsiString& FileName) const {
    SaveFileSafely(FileName, [this](TStream& stream) { SaveToStream(&stream); });
}
