#pragma once
// TIconList: an ordered list of icons that owns copies of what is put into it, tells
// OnChange about every change (once per BeginUpdate/EndUpdate bracket), and stores
// itself in a stream as one block: a 32-bit entry count, then per entry a 32-bit size and
// that many bytes of icon file (size 0 for an empty slot or an empty icon).
//
// Reading a stream checks the count and every size against the bytes there are; a
// truncated or corrupt block raises EReadError and leaves the list as it was.
#include <memory>
#include <vector>

#include "platform/graphics/Icon.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Streams.h"

class TIconList : public TPersistent {
public:
    TIconList() = default;
    ~TIconList() override;

    TNotifyEvent OnChange;

    // The entry at Index (null for an empty slot); EListError outside 0..Count-1.
    TIcon* Icons(int Index) const;
    int Count() const { return static_cast<int>(items_.size()); }
    // Index == Count appends; an empty slot gets a new icon; the slot's icon takes a copy.
    void Put(int Index, TIcon* Icon);
    // Appends a copy of Icon (an empty icon for null); returns its index.
    int Add(TIcon* Icon);
    // Appends Icon itself (the list owns it from now; null makes an empty slot).
    int AddIcon(TIcon* Icon);
    void Insert(int Index, TIcon* Icon);
    // An icon of the module's icon resources (EResNotFound when there is none of that
    // name), appended or inserted; LoadResource appends several in one update.
    int AddResource(HINSTANCE Instance, const AnsiString& ResName);
    void InsertResource(int Index, HINSTANCE Instance, const AnsiString& ResName);
    void LoadResource(HINSTANCE Instance, const std::vector<AnsiString>& ResNames);
    void Delete(int Index);
    void Clear();
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    int IndexOf(TIcon* Icon) const;

    void BeginUpdate();
    void EndUpdate();

    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream) const;

    // Null clears; another list or an icon is copied; others go to TPersistent.
    void Assign(TPersistent* Source) override;
    // In a component stream: "Icons", the list as SaveToStream writes it; stored when
    // some entry is not the very icon of the ancestor's entry (an ancestor with as many
    // entries), else when there is any entry.
    void DefineProperties(TFiler* Filer) override;

protected:
    virtual void Changed();

private:
    void Hook(TIcon* icon);
    void CheckIndex(int index, bool allowEnd) const;
    bool DiffersFrom(const TIconList* ancestor) const;

    std::vector<std::unique_ptr<TIcon>> items_;
    int updateCount_ = 0;
};
