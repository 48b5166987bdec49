#pragma once
// TAssocArray: text keys mapped to Variant values, in the order they were added
// (entries 1..NumEntries). With IgnoreCase (the default) keys are stored and compared
// in lower case. Removing an entry moves the last one into its place. Absent keys give
// Null, the empty text or 0.0; out-of-range positions are ignored. The storage grows
// by Granularity entries and returns to that size on Clear.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Variants.h"

class TAssocArray : public TComponent {
public:
    explicit TAssocArray(TComponent* AOwner);

    const AnsiString& DataID() const { return dataId_; }
    void SetDataID(const AnsiString& v) { dataId_ = v; }
    bool IgnoreCase() const { return ignoreCase_; }
    void SetIgnoreCase(bool v) { ignoreCase_ = v; }
    int Granularity() const { return granularity_; }
    void SetGranularity(int v) { granularity_ = v < 1 ? 1 : v; }
    int NumEntries() const { return numEntries_; }
    int Capacity() const { return static_cast<int>(keys_.size()); }

    void Add(const AnsiString& Key, const Variant& Value);
    bool Remove(const AnsiString& Key);
    Variant Resolve(const AnsiString& Key) const;
    AnsiString ResolveAsString(const AnsiString& Key) const;
    double ResolveAsNumber(const AnsiString& Key) const;

    AnsiString GetKeys(int Index) const;
    void SetKeys(int Index, const AnsiString& Key);
    Variant GetValues(int Index) const;
    void SetValues(int Index, const Variant& Value);
    void Clear();

private:
    int Find(const AnsiString& Key) const;  // 0-based, -1 when absent
    AnsiString Normal(const AnsiString& Key) const;

    AnsiString dataId_;
    bool ignoreCase_ = true;
    int granularity_ = 1024;
    int numEntries_ = 0;
    std::vector<AnsiString> keys_;
    std::vector<Variant> values_;
};
