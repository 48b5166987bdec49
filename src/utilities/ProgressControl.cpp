/*
 * Sets the maximum, minimum or position of a control through the property names registered for its
 * class. Registrations share one list for the whole process, and the three setters follow one
 * path: pick the entry, look up the named property, then write the integer in the form that the
 * property's kind needs. A control without a matching entry or a writable property of a supported
 * kind is left as it is.
 */
#include "utilities/ProgressControl.h"

#include <memory>
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/framework/ProgressBar.h"

namespace {

enum class Role { Max, Min, Position };

struct ProgressEntry {
    const TClassInfo* controlClass;
    AnsiString maxName;
    AnsiString minName;
    AnsiString positionName;
};

constexpr int kNameLimit = 63;

AnsiString Cut(const AnsiString& name) { return name.Length() > kNameLimit ? name.SubString(1, kNameLimit) : name; }

// A function-local static, so registration works even from another file's static initialiser. The
// pointer is null until Entries() first runs, so code that does not go through Entries() must test
// it.
std::unique_ptr<std::vector<ProgressEntry>>& ListHolder() {
    static std::unique_ptr<std::vector<ProgressEntry>> list;
    return list;
}

// The list, made with the framework's progress bar on first use.
std::vector<ProgressEntry>& Entries() {
    auto& list = ListHolder();
    if (!list) {
        list = std::make_unique<std::vector<ProgressEntry>>();
        list->push_back({TProgressBar::ClassInfo(), "Max", "Min", "Position"});
    }
    return *list;
}

// Searches from the newest entry back, which is what lets a later registration win. The result
// points into the vector, so it must not be kept across a registration or removal.
const ProgressEntry* EntryFor(const TObject* control) {
    const TClassInfo* cls = GetClassInfo(control);
    if (cls == nullptr) return nullptr;
    const auto& entries = Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (InheritsFrom(cls, it->controlClass)) return &*it;
    return nullptr;
}

void SetProperty(TControl* control, Role role, int value) {
    if (control == nullptr) return;
    const ProgressEntry* entry = EntryFor(control);
    if (entry == nullptr) return;
    const AnsiString& name = role == Role::Max ? entry->maxName : role == Role::Min ? entry->minName : entry->positionName;
    const TPropInfo* prop = GetPropInfo(control, name);
    if (prop == nullptr || prop->ReadOnly()) return;
    switch (prop->PropType->Kind) {
        case tkInteger:
        case tkInt64: SetOrdProp(control, prop, value); break;
        case tkFloat: SetFloatProp(control, prop, value); break;
        case tkVariant: SetVariantProp(control, prop, Variant(value)); break;
        default: break;
    }
}

}  // namespace

void RegisterProgressControl(const TClassInfo* AClass, const AnsiString& MaxPropName,
                             const AnsiString& MinPropName, const AnsiString& ProgressPropName) {
    if (AClass == nullptr) return;
    Entries().push_back({AClass, Cut(MaxPropName), Cut(MinPropName), Cut(ProgressPropName)});
}

void UnRegisterProgressControl(const TClassInfo* AClass) {
    auto& list = ListHolder();
    if (!list || AClass == nullptr) return;
    // Counts down so that an erase shifts only entries already looked at.
    for (auto i = list->size(); i-- > 0;)
        if (InheritsFrom((*list)[i].controlClass, AClass)) list->erase(list->begin() + static_cast<long>(i));
}

bool SupportsProgressControl(TControl* Control) { return Control != nullptr && EntryFor(Control) != nullptr; }

void SetProgressMax(TControl* Control, int MaxValue) { SetProperty(Control, Role::Max, MaxValue); }
void SetProgressMin(TControl* Control, int MinValue) { SetProperty(Control, Role::Min, MinValue); }
void SetProgressValue(TControl* Control, int ProgressValue) { SetProperty(Control, Role::Position, ProgressValue); }
