// Every creatable published class of the libraries, its whole published list given
// values other than a fresh one's, saved by a form storage into an ini file and
// restored onto a freshly built form with the stored lines in list order and reversed:
// every published value reads back as it was saved (a full dump of the properties,
// sub-objects, string lists and collections included, is compared).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/Controls.h"
#include "platform/runtime/Collections.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Strings.h"
#include "support/StoredPropsRoundTrip.h"

namespace {

constexpr int kDepth = 3;  // sub-objects of sub-objects of a property at most

bool IsComponent(const TObject* o) { return dynamic_cast<const TComponent*>(o) != nullptr; }

// ---- values other than a fresh component's ------------------------------------------

// A lower end of a range (RangeLow, MinValue) goes down, anything else up, so that a
// range stays a range.
bool IsLowerEnd(const TPropInfo* p) { return p->Name.Pos("Low") > 0 || p->Name.Pos("Min") > 0; }

// A control's size or its largest size.
bool IsSize(const TPropInfo* p) {
    for (const char* name : {"Width", "Height", "MaxWidth", "MaxHeight"})
        if (p->Name == name) return true;
    return false;
}

// The value each kind of property is given; a class whose rules need other values says
// so in its line of Overrides() below.
std::int64_t OtherOrdinal(const TPropInfo* p, std::int64_t now) {
    const TTypeInfo* type = p->PropType;
    switch (type->Kind) {
        case tkEnumeration: {
            const auto count = static_cast<std::int64_t>(type->EnumNames.size());
            return count > 1 ? (now + 1) % count : now;
        }
        case tkSet: {
            const auto count = static_cast<int>(type->CompType ? type->CompType->EnumNames.size() : 0);
            const std::int64_t all = count >= 32 ? 0xFFFFFFFF : (std::int64_t{1} << count) - 1;
            return (now ^ 0b101) & all;
        }
        case tkChar:
        case tkWChar: return now == 'x' ? 'y' : 'x';
        default:
            // A control keeps room for what it draws inside its rims and margins.
            if (IsSize(p)) return std::max<std::int64_t>(now, 200) + 7;
            return IsLowerEnd(p) ? now - 7 : now + 7;
    }
}

// A value that the storage's text (15 significant digits) carries exactly.
long double OtherFloat(const TPropInfo* p, long double now) {
    const long double whole = std::round(now * 4) / 4;
    return IsLowerEnd(p) ? whole - 1.5L : whole + 1.5L;
}

// Where a class's rules want another value than the generic one (or none at all).
struct Override {
    const char* className;
    const char* property;  // null: set after the whole list (p is null then)
    std::function<void(TObject* o, const TPropInfo* p)> set;  // empty: left as it is
};

void SetButtonWidth30(TObject* o, const TPropInfo*) { SetOrdProp(o, GetPropInfo(o, "ButtonWidth"), 30); }

const std::vector<Override>& Overrides() {
    static const std::vector<Override> overrides = {
        // Its lines name properties of the form's components (Loaded drops any other).
        {"TFormStorage", "StoredProps",
         [](TObject* o, const TPropInfo* p) {
             auto* lines = dynamic_cast<TStrings*>(GetObjectProp(o, p));
             lines->Clear();
             lines->Add("Subject.IniSection");
             lines->Add("Subject.Version");
         }},
        // It switches the keyboard's own lock keys.
        {"TGvKeyStatus", "Keys", nullptr},
        // A name its Browse dialog gave, quoted for the blank (no mask on a file name).
        {"TFilenameEdit", "EditMask", nullptr},
        {"TFilenameEdit", "Text", [](TObject* o, const TPropInfo* p) { SetStrProp(o, p, "\"/data/run [2].z8p\""); }},
        // A list of radio buttons has one item checked (the items came after CheckedIndex).
        {"TUxCheckListBox", nullptr,
         [](TObject* o, const TPropInfo*) { SetOrdProp(o, GetPropInfo(o, "CheckedIndex"), 1); }},
        // A wider button than the glyph kind gives (the list's later values narrow it).
        {"TComboEdit", nullptr, SetButtonWidth30},
        {"TDateEdit", nullptr, SetButtonWidth30},
        {"TDirectoryEdit", nullptr, SetButtonWidth30},
        {"TFilenameEdit", nullptr, SetButtonWidth30},
        // A frame of the strip (the frame count came after GlyphNum).
        {"TAnimatedImage", nullptr,
         [](TObject* o, const TPropInfo*) { SetOrdProp(o, GetPropInfo(o, "GlyphNum"), 3); }},
    };
    return overrides;
}

const Override* OverrideOf(const TObject* o, const TPropInfo* p) {
    const TClassInfo* info = GetClassInfo(o);
    for (const Override& line : Overrides())
        if (info != nullptr && info->Name == line.className && line.property && p->Name == line.property)
            return &line;
    return nullptr;
}


void Fill(TObject* o, int depth);

void FillObject(TObject* value, int depth) {
    if (value == nullptr || IsComponent(value)) return;  // references stay as they are
    if (auto* lines = dynamic_cast<TStrings*>(value)) {
        lines->Clear();
        lines->Add("first line");
        lines->Add(" run [2].z8p ");
        return;
    }
    if (auto* items = dynamic_cast<TCollection*>(value)) {
        while (items->Count() < 2) items->Add();
    }
    if (depth < kDepth) Fill(value, depth + 1);
    if (auto* items = dynamic_cast<TCollection*>(value))
        for (int i = 0; i < items->Count(); ++i) Fill(items->Items(i), depth + 1);
}

void FillOne(TObject* o, const TPropInfo* p, int depth) {
    switch (p->PropType->Kind) {
        case tkInteger: case tkInt64: case tkChar: case tkWChar: case tkEnumeration: case tkSet:
            SetOrdProp(o, p, OtherOrdinal(p, GetOrdProp(o, p)));
            break;
        case tkFloat: SetFloatProp(o, p, OtherFloat(p, GetFloatProp(o, p))); break;
        case tkString:
        case tkLString: SetStrProp(o, p, "Stored " + p->Name); break;
        case tkVariant: SetVariantProp(o, p, Variant(AnsiString("Stored ") + p->Name)); break;
        case tkClass: FillObject(GetObjectProp(o, p), depth); break;
        default: break;
    }
}

void Fill(TObject* o, int depth) {
    for (const TPropInfo* p : GetPropList(o)) {
        if (p->Name == "Name" || (p->ReadOnly() && p->PropType->Kind != tkClass)) continue;
        try {
            if (const Override* line = OverrideOf(o, p)) {
                if (line->set) line->set(o, p);
            } else {
                FillOne(o, p, depth);
            }
        } catch (const std::exception&) {
            // A value the component refuses leaves the one it has.
        }
    }
}

// Fills the component's whole list, then what its class sets after it.
void FillSubject(TComponent* c) {
    Fill(c, 0);
    const TClassInfo* info = GetClassInfo(c);
    for (const Override& line : Overrides())
        if (line.property == nullptr && info->Name == line.className) line.set(c, nullptr);
}

// Values a component only shows, which no stored line carries.
struct ShownOnly {
    const char* className;
    const char* property;
};
constexpr ShownOnly kShownOnly[] = {
    {"TScale", "NumTicks"},  // the ticks counted when the scale was last painted
};

bool IsShownOnly(const TObject* o, const TPropInfo* p) {
    const TClassInfo* info = GetClassInfo(o);
    for (const ShownOnly& line : kShownOnly)
        if (info != nullptr && info->Name == line.className && p->Name == line.property) return true;
    return false;
}

// ---- a full dump ------------------------------------------------------------------------

void Dump(TObject* o, const std::string& prefix, int depth, std::vector<std::string>& out);

std::string ObjectText(TObject* value, const std::string& key, int depth, std::vector<std::string>& out) {
    if (value == nullptr) return "(none)";
    if (auto* c = dynamic_cast<TComponent*>(value)) return "-> " + c->Name().str();
    if (auto* lines = dynamic_cast<TStrings*>(value)) {
        std::string text;
        for (int i = 0; i < lines->Count(); ++i) text += "[" + (*lines)[i].str() + "]";
        out.push_back(key + ".Lines=" + text);
    }
    if (auto* items = dynamic_cast<TCollection*>(value)) {
        out.push_back(key + ".Count=" + std::to_string(items->Count()));
        for (int i = 0; i < items->Count(); ++i) Dump(items->Items(i), key + "[" + std::to_string(i) + "].", depth + 1, out);
    }
    if (depth < kDepth) Dump(value, key + ".", depth + 1, out);
    return "(object)";
}

std::string ValueText(TObject* o, const TPropInfo* p, const std::string& key, int depth,
                      std::vector<std::string>& out) {
    switch (p->PropType->Kind) {
        case tkInteger: case tkInt64: case tkChar: case tkWChar: case tkEnumeration: case tkSet:
            return std::to_string(GetOrdProp(o, p));
        case tkFloat: {
            char text[64];
            std::snprintf(text, sizeof text, "%.18Lg", GetFloatProp(o, p));
            return text;
        }
        case tkString:
        case tkLString: return "\"" + GetStrProp(o, p).str() + "\"";
        case tkVariant: return VarToStr(GetVariantProp(o, p)).str();
        case tkClass: return ObjectText(GetObjectProp(o, p), key, depth, out);
        default: return "";
    }
}

void Dump(TObject* o, const std::string& prefix, int depth, std::vector<std::string>& out) {
    for (const TPropInfo* p : GetPropList(o)) {
        if (IsShownOnly(o, p)) continue;
        const std::string key = prefix + p->Name.str();
        std::string text;
        try {
            text = ValueText(o, p, key, depth, out);
        } catch (const std::exception& e) {
            text = std::string("(raises ") + e.what() + ")";
        }
        out.push_back(key + "=" + text);
    }
}

std::vector<std::string> DumpOf(TComponent* c) {
    std::vector<std::string> out;
    Dump(c, "", 0, out);
    return out;
}

// The lines of the first dump that the second does not hold alike.
std::string Differences(const std::vector<std::string>& saved, const std::vector<std::string>& restored) {
    const std::set<std::string> back(restored.begin(), restored.end());
    std::string text;
    for (const std::string& line : saved)
        if (!back.count(line)) text += "\n  saved " + line;
    const std::set<std::string> before(saved.begin(), saved.end());
    for (const std::string& line : restored)
        if (!before.count(line)) text += "\n  restored " + line;
    return text;
}

// ---- the classes ---------------------------------------------------------------------------

const char* const kSubject = "Subject";

TComponent* PutSubjectOn(TForm* form, const TClassInfo* info) {
    TComponent* c = info->Create(form);
    c->SetName(kSubject);
    if (auto* control = dynamic_cast<TControl*>(c)) control->SetParent(form);
    return c;
}

class EveryClassRoundTrip : public StoredPropsRoundTrip {
protected:
    // Saves the filled subject of the class and restores it onto fresh forms, the lines
    // in list order and reversed; every difference of the dumps fails.
    void ExpectComesBack(const TClassInfo* info) {
        const Build build = [info](TForm* form) { PutSubjectOn(form, info); };
        auto first = MakeForm(build);
        TComponent* subject = first->FindComponent(kSubject);
        FillSubject(subject);
        const std::vector<std::string> saved = DumpOf(subject);
        EXPECT_NE(Differences(saved, DumpOf(MakeForm(build)->FindComponent(kSubject))), "")
            << "no value other than a fresh one's";
        const std::vector<std::string> lines = WholeList(subject);
        const std::string file = info->Name.str() + ".ini";
        try {
            Save(first.get(), lines, file.c_str());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the save raised " << e.what();
        }
        for (const bool reversed : {false, true}) {
            auto fresh = MakeForm(build);
            std::vector<std::string> order = lines;
            if (reversed) std::reverse(order.begin(), order.end());
            try {
                Restore(fresh.get(), order, file.c_str());
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the restore raised " << e.what();
            }
            EXPECT_EQ(Differences(saved, DumpOf(fresh->FindComponent(kSubject))), "")
                << (reversed ? "lines reversed" : "lines in list order");
        }
    }
};

TEST_F(EveryClassRoundTrip, WholePublishedListComesBackInEitherOrderOfTheLines) {
    int tried = 0;
    for (const TClassInfo* info : GetClasses()) {
        if (!info->Create) continue;
        SCOPED_TRACE(info->Name.str());
        ExpectComesBack(info);
        ++tried;
    }
    // The libraries' creatable classes are all in the register (each library linked whole).
    EXPECT_GE(tried, 55);
}

}  // namespace
