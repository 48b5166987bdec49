#include "numerics/AssocArray.h"

#include "platform/runtime/StringUtils.h"
#include "numerics/NumberScanner.h"

TAssocArray::TAssocArray(TComponent* AOwner) : TComponent(AOwner) {
    keys_.resize(granularity_);
    values_.resize(granularity_);
}

AnsiString TAssocArray::Normal(const AnsiString& Key) const { return ignoreCase_ ? AnsiLowerCase(Key) : Key; }

int TAssocArray::Find(const AnsiString& Key) const {
    const AnsiString k = Normal(Key);
    for (int i = 0; i < numEntries_; ++i) {
        if ((ignoreCase_ ? AnsiLowerCase(keys_[i]) : keys_[i]) == k) return i;
    }
    return -1;
}

void TAssocArray::Add(const AnsiString& Key, const Variant& Value) {
    const int found = Find(Key);
    if (found >= 0) {
        values_[found] = Value;
        return;
    }
    ++numEntries_;
    if (Capacity() < numEntries_) {
        const std::size_t capacity = static_cast<std::size_t>(numEntries_) + static_cast<std::size_t>(granularity_);
        keys_.resize(capacity);
        values_.resize(capacity);
    }
    keys_[numEntries_ - 1] = Normal(Key);
    values_[numEntries_ - 1] = Value;
}

bool TAssocArray::Remove(const AnsiString& Key) {
    const int found = Find(Key);
    if (found < 0) return false;
    const int last = numEntries_ - 1;
    if (found != last) {
        keys_[found] = keys_[last];
        values_[found] = values_[last];
    }
    keys_[last] = AnsiString();
    values_[last] = Variant();
    --numEntries_;
    return true;
}

Variant TAssocArray::Resolve(const AnsiString& Key) const {
    const int found = Find(Key);
    return found < 0 ? Null() : values_[found];
}

AnsiString TAssocArray::ResolveAsString(const AnsiString& Key) const { return VarToStr(Resolve(Key)); }

double TAssocArray::ResolveAsNumber(const AnsiString& Key) const {
    const Variant v = Resolve(Key);
    switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varByte:
        return v.AsDouble();
    case varString: {
        int p = 1;
        return zel::ScanFPNum(v.AsString(), true, 3, p);
    }
    default:
        return 0.0;
    }
}

AnsiString TAssocArray::GetKeys(int Index) const {
    return Index >= 1 && Index <= numEntries_ ? keys_[Index - 1] : AnsiString();
}

void TAssocArray::SetKeys(int Index, const AnsiString& Key) {
    if (Index >= 1 && Index <= numEntries_) keys_[Index - 1] = Key;
}

Variant TAssocArray::GetValues(int Index) const {
    return Index >= 1 && Index <= numEntries_ ? values_[Index - 1] : Variant(AnsiString());
}

void TAssocArray::SetValues(int Index, const Variant& Value) {
    if (Index >= 1 && Index <= numEntries_) values_[Index - 1] = Value;
}

void TAssocArray::Clear() {
    numEntries_ = 0;
    keys_.assign(granularity_, AnsiString());
    values_.assign(granularity_, Variant());
}
