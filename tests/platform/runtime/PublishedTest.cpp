// Variants, collections and the published property register, by tables: a small
// component publishes one property of every kind the property storage walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/runtime/Collections.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Strings.h"

namespace {

enum TShade { shLight, shMedium, shDark };
enum TMark { mkCircle, mkCross, mkSquare };
using TMarks = Set<TMark>;

const TTypeInfo* ShadeInfo() {
    // Built on the first call, so it is ready when the registration below asks for it during
    // static initialization, and later calls get the same pointer. The names must stand in the
    // order of the enum, because an ordinal is turned into a name by position: 1 reads as
    // shMedium.
    static const TTypeInfo* info = MakeEnumTypeInfo("TShade", {"shLight", "shMedium", "shDark"});
    return info;
}
const TTypeInfo* MarksInfo() {
    // A set's type info is built on the info of its element enum, which supplies the names used
    // when the set is read or written as text.
    static const TTypeInfo* info =
        MakeSetTypeInfo("TMarks", MakeEnumTypeInfo("TMark", {"mkCircle", "mkCross", "mkSquare"}));
    return info;
}

// An item with a name and a width, counting the changes its collection is told of.
class TColumn : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    const AnsiString& Title() const { return title_; }
    // Changed(false) reports a change of this one item, so the collection's Update receives this
    // item; between BeginUpdate and EndUpdate the notice is held back.
    void SetTitle(const AnsiString& v) { title_ = v; Changed(false); }
    int Width() const { return width_; }
    void SetWidth(int v) { width_ = v; Changed(false); }
    // Copies the fields directly and not through the setters, so no notice is sent for each field.
    // A source of another class, or null, goes to the inherited Assign.
    void Assign(TPersistent* Source) override {
        if (auto* c = dynamic_cast<TColumn*>(Source)) {
            title_ = c->title_;
            width_ = c->width_;
        } else {
            TCollectionItem::Assign(Source);
        }
    }

protected:
    AnsiString GetDisplayName() const override { return title_.IsEmpty() ? TCollectionItem::GetDisplayName() : title_; }

private:
    AnsiString title_;
    // Must stay equal to the default 64 given when Width is published, since a value at its
    // default counts as not stored.
    int width_ = 64;
};

class TColumns : public TOwnedCollection {
public:
    // The item class passed here decides what Add and Insert create, and the tests' static_casts
    // to TColumn rely on it.
    explicit TColumns(TPersistent* owner) : TOwnedCollection(owner, ItemClassOf<TColumn>()) {}
    // Keeps one entry for each Update call: the changed item, or null when the whole list is
    // meant.
    std::vector<TCollectionItem*> updates;

protected:
    void Update(TCollectionItem* Item) override { updates.push_back(Item); }
};

class TGauge : public TComponent {
public:
    // The columns take the gauge as their owner while it is still being built; only its TComponent
    // part is complete at that point, so their constructor must not call back into the gauge's own
    // members.
    explicit TGauge(TComponent* AOwner) : TComponent(AOwner), lines_(std::make_unique<TStringList>()),
                                          columns_(std::make_unique<TColumns>(this)) {}
    int Count() const { return count_; }
    void SetCount(int v) { count_ = v; }
    char Letter() const { return letter_; }
    void SetLetter(char v) { letter_ = v; }
    TShade Shade() const { return shade_; }
    void SetShade(TShade v) { shade_ = v; }
    TMarks Marks() const { return marks_; }
    void SetMarks(TMarks v) { marks_ = v; }
    bool Active() const { return active_; }
    void SetActive(bool v) { active_ = v; }
    float Gain() const { return gain_; }
    void SetGain(float v) { gain_ = v; }
    long double Span() const { return span_; }
    void SetSpan(long double v) { span_ = v; }
    AnsiString Caption() const { return caption_; }
    void SetCaption(const AnsiString& v) { caption_ = v; }
    Variant Extra() const { return extra_; }
    void SetExtra(const Variant& v) { extra_ = v; }
    std::int64_t Total() const { return total_; }
    void SetTotal(std::int64_t v) { total_ = v; }
    // Hands out the gauge's own list, which lives as long as the gauge. It is published without a
    // setter, so callers change its contents in place and cannot replace it.
    TStringList* Lines() const { return lines_.get(); }
    TColumns* Columns() const { return columns_.get(); }
    TComponent* Partner() const { return partner_; }
    // The partner is only referred to: the gauge neither owns nor deletes it.
    void SetPartner(TComponent* v) { partner_ = v; }

private:
    // Count, Shade and Active start at the defaults they are published with, so a new gauge
    // reports them as not stored.
    int count_ = 0;
    char letter_ = 'a';
    TShade shade_ = shLight;
    TMarks marks_;
    bool active_ = true;
    float gain_ = 1;
    long double span_ = 0;
    AnsiString caption_;
    Variant extra_;
    std::int64_t total_ = 0;
    std::unique_ptr<TStringList> lines_;
    std::unique_ptr<TColumns> columns_;
    TComponent* partner_ = nullptr;
};

// A gauge that publishes one more property and gives Count another default.
class TBigGauge : public TGauge {
public:
    using TGauge::TGauge;
    int Size() const { return size_; }
    void SetSize(int v) { size_ = v; }

private:
    int size_ = 3;
};

// Runs during static initialization and enters the class in the register. Each call in the chain
// adds one property, and their order is the order GetPropList returns after the properties of
// TComponent. A last argument, where given, is the default that decides whether a value is stored.
// Creatable() fills in the class's Create function.
const auto kGaugePublished = fw::Publish<TGauge, TComponent>("TGauge")
    .Integer("Count", &TGauge::Count, &TGauge::SetCount, 0)
    .Char("Letter", &TGauge::Letter, &TGauge::SetLetter)
    .Enum("Shade", ShadeInfo(), &TGauge::Shade, &TGauge::SetShade, shLight)
    .Enum("Marks", MarksInfo(), &TGauge::Marks, &TGauge::SetMarks)
    .Boolean("Active", &TGauge::Active, &TGauge::SetActive, true)
    .Float("Gain", ftSingle, &TGauge::Gain, &TGauge::SetGain)
    .Float("Span", ftExtended, &TGauge::Span, &TGauge::SetSpan)
    .String("Caption", &TGauge::Caption, &TGauge::SetCaption)
    .VariantValue("Extra", &TGauge::Extra, &TGauge::SetExtra)
    .Int64("Total", &TGauge::Total, &TGauge::SetTotal)
    .Object("Lines", MakeClassTypeInfo("TStrings"), &TGauge::Lines)
    .Object("Columns", MakeClassTypeInfo("TColumns"), &TGauge::Columns)
    .Object("Partner", MakeClassTypeInfo("TComponent"), &TGauge::Partner, &TGauge::SetPartner)
    .Creatable();

// Publishing Count again keeps its inherited place in the list and changes only this class's
// default, from 0 to 10. There is no Creatable() here, so Create stays empty even though the base
// class has one.
const auto kBigGaugePublished = fw::Publish<TBigGauge, TGauge>("TBigGauge")
    .Integer("Count", &TGauge::Count, &TGauge::SetCount, 10)
    .Integer("Size", &TBigGauge::Size, &TBigGauge::SetSize, 3);

// A gauge that states its whole order, naming inherited properties among its own.
class TOrderedGauge : public TBigGauge {
public:
    using TBigGauge::TBigGauge;
    int Depth() const { return depth_; }
    void SetDepth(int v) { depth_ = v; }

private:
    int depth_ = 0;
};

// Inherited("Caption") and the names Tag, Size and Count in InOrder refer to properties published
// by bases. Those that InOrder does not name are listed ahead of the ones it does.
const auto kOrderedGaugePublished = fw::Publish<TOrderedGauge, TBigGauge>("TOrderedGauge")
    .Inherited("Caption")
    .Integer("Depth", &TOrderedGauge::Depth, &TOrderedGauge::SetDepth)
    .InOrder({"Size", "Caption", "Depth", "Tag", "Count"});

// A class that names a property its base publishes only later (as the framework's
// shared control properties may be).
class TLateBase : public TComponent {
public:
    using TComponent::TComponent;
    int Level() const { return level_; }
    void SetLevel(int v) { level_ = v; }

private:
    int level_ = 0;
};
class TLateNamer : public TLateBase {
public:
    using TLateBase::TLateBase;
};

const auto kLateBasePublished =
    fw::Publish<TLateBase, TComponent>("TLateBase").Integer("Level", &TLateBase::Level, &TLateBase::SetLevel);
// Late is not published by any base at this point; the name is kept and skipped until it can be
// resolved. Extra is this class's own property but missing from InOrder, so it is listed before
// the ordered names.
const auto kLateNamerPublished = fw::Publish<TLateNamer, TLateBase>("TLateNamer")
    .Integer("Extra", &TLateBase::Level, &TLateBase::SetLevel)
    .InOrder({"Late", "Level"});

// A gauge that leaves two of its bases' properties out (and states no order), one that
// also states its order, one that publishes a property of its own by a name it left
// out, and a descendant that publishes nothing of its own.
class TSlimGauge : public TBigGauge {
public:
    using TBigGauge::TBigGauge;
};
class TSlimOrderedGauge : public TBigGauge {
public:
    using TBigGauge::TBigGauge;
};
class TRenamedGauge : public TBigGauge {
public:
    using TBigGauge::TBigGauge;
    // Returns 5 and not the 3 that size_ starts with, so a test can tell which getter answers for
    // Size.
    int Width() const { return 5; }
};
class TSlimmerGauge : public TSlimGauge {
public:
    using TSlimGauge::TSlimGauge;
};

// The names to leave out are matched without regard to case: "caption" removes Caption.
const auto kSlimGaugePublished = fw::Publish<TSlimGauge, TBigGauge>("TSlimGauge").Without({"caption", "Lines"});
// Caption stands in both lists, and leaving out wins. Of the inherited properties only Name, Tag,
// Size and Count remain.
const auto kSlimOrderedGaugePublished = fw::Publish<TSlimOrderedGauge, TBigGauge>("TSlimOrderedGauge")
    .Without({"Caption", "Lines", "Letter", "Shade", "Marks", "Active", "Gain", "Span", "Extra", "Total", "Columns",
              "Partner"})
    .InOrder({"Size", "Caption", "Count"});
// Without drops the inherited Size first, and the class's own Size then joins the list at the end.
// It is published with a getter only.
const auto kRenamedGaugePublished = fw::Publish<TRenamedGauge, TBigGauge>("TRenamedGauge")
    .Without({"Size"})
    .Integer("Size", &TRenamedGauge::Width);
// Nothing is added here, so the class shows what its base shows, including the gaps.
const auto kSlimmerGaugePublished = fw::Publish<TSlimmerGauge, TSlimGauge>("TSlimmerGauge");

const auto kColumnPublished = fw::Publish<TColumn, TCollectionItem>("TColumn")
    .String("Title", &TColumn::Title, &TColumn::SetTitle)
    .Integer("Width", &TColumn::Width, &TColumn::SetWidth, 64);

// A dial and its face, published on first use; the dial's publisher asks for the face,
// whose publishing was left for later too.
class TDial : public TComponent {
public:
    using TComponent::TComponent;
    int Reach() const { return reach_; }
    void SetReach(int v) { reach_ = v; }

private:
    int reach_ = 270;
};

class TDialFace : public TDial {
public:
    using TDial::TDial;
};

// Written by the dial's publisher and read by the test, because the answer of GetClass matters
// only at the moment that publisher runs.
bool faceFoundWhileDialPublished = false;

// The lambda is handed over to be run later. Its GetClass call re-enters the register while a
// publisher is still running, and it asks for a class whose publisher is registered after this
// one, so the register has to cope with both.
const bool kDialPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TDial, TComponent>("TDial").Integer("Reach", &TDial::Reach, &TDial::SetReach, 270).Creatable();
    faceFoundWhileDialPublished = GetClass("TDialFace") != nullptr;
    return true;
});

const bool kDialFacePublished = fw::PublishOnFirstUse([] {
    fw::Publish<TDialFace, TDial>("TDialFace").Creatable();
    return true;
});

// Copies the names in list order, so a whole property list can be compared with one expected
// vector.
std::vector<std::string> Names(const std::vector<const TPropInfo*>& list) {
    std::vector<std::string> names;
    for (const TPropInfo* p : list) names.push_back(p->Name.str());
    return names;
}

}  // namespace

// ---- Variant ---------------------------------------------------------------------------

TEST(VariantValues, TypesAndTextByTable) {
    // Each row gives the text and the number one value must convert to. True counts as -1. 0.1f
    // prints as the short "0.1", though its number is the single widened to double. "12,5" is read
    // with a decimal comma. 14 July 2003 is day 37816, and 2.71828 as currency keeps four
    // decimals, 2.7183.
    struct Case {
        Variant value;
        TVarType type;
        const char* text;
        double number;
    } cases[] = {
        {Variant(), varEmpty, "", 0},
        {Variant(true), varBoolean, "True", -1},
        {Variant(short{-5}), varSmallint, "-5", -5},
        {Variant(static_cast<unsigned char>(200)), varByte, "200", 200},
        {Variant(42), varInteger, "42", 42},
        {Variant(std::int64_t{1} << 40), varInt64, "1099511627776", 1099511627776.0},
        {Variant(1.5), varDouble, "1.5", 1.5},
        {Variant(0.1f), varSingle, "0.1", static_cast<double>(0.1f)},
        {Variant("12,5"), varString, "12,5", 12.5},
        {Variant("Stra\xDF" "e"), varString, "Stra\xDF" "e", 0},
        {Variant::FromDate(EncodeDate(2003, 7, 14)), varDate, "14/07/2003", 37816},
        {Variant::FromCurrency(2.71828), varCurrency, "2.7183", 2.7183},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.VarType(), c.type);
        EXPECT_EQ(c.value.AsString(), c.text);
        EXPECT_EQ(VarToStr(c.value), c.text);
        // A text row with the number 0 stands for text that is no number; AsDouble would throw for
        // it, which is checked after the loop.
        if (c.value.VarType() != varString || c.number != 0) {
            EXPECT_DOUBLE_EQ(c.value.AsDouble(), c.number);
        }
    }
    EXPECT_THROW(Variant("Stra\xDF" "e").AsDouble(), EVariantError);
    EXPECT_THROW(Null().AsString(), EVariantError);
    // VarToStr accepts Null and gives an empty text, where AsString just above throws.
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_THROW(Null().AsInteger(), EVariantError);
    // 3e10 is beyond the 32-bit range, so the conversion throws and does not wrap or clip.
    EXPECT_THROW(Variant(3e10).AsInteger(), EVariantError);
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // ties to even
    EXPECT_TRUE(Variant("True").AsBoolean());
    EXPECT_EQ(VarAsType(Variant("7"), varInteger).VarType(), varInteger);
    // 300 does not fit a byte, whose highest value is 255, so changing the type throws too.
    EXPECT_THROW(VarAsType(Variant(300), varByte), EVariantError);
}

TEST(VariantValues, ComparisonAndArrays) {
    // Two texts compare as texts, so "2" comes after "10", but a text beside a number compares as
    // a number, so "2" comes before 10. True equals -1, an empty value comes before Null, and Null
    // before even -1e300. "abc" comes before "ABC", the reverse of their byte order.
    struct Case {
        Variant a, b;
        int sign;
    } cases[] = {
        {Variant(2), Variant(10), -1},       {Variant("2"), Variant("10"), 1},   // texts compare as texts
        {Variant("2"), Variant(10), -1},     {Variant(1.5), Variant(1.5f), 0},
        {Variant(true), Variant(-1), 0},     {Variant(), Null(), -1},
        {Null(), Variant(-1e300), -1},       {Null(), Null(), 0},
        {Variant("abc"), Variant("ABC"), -1},
    };
    for (const Case& c : cases) {
        const int r = c.a.Compare(c.b);
        // Compare promises only a sign, so the result is reduced to -1, 0 or 1 before it is
        // checked.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.AsString() << " vs " << VarToStr(c.b);
    }
    Variant array = VarArrayOf({Variant(1), Variant("two"), Null()});
    EXPECT_TRUE(VarIsArray(array));
    // HighBound is the last valid index, not the count: three items give 2, and Item(3) below
    // throws.
    EXPECT_EQ(array.HighBound(), 2);
    Variant copy = array;
    copy.SetItem(0, Variant(5));
    EXPECT_EQ(array.Item(0).AsInteger(), 1);  // copies do not share changes
    EXPECT_EQ(copy.Item(0).AsInteger(), 5);
    EXPECT_THROW(array.Item(3), EVariantError);
    // Arrays have no order, so comparing two of them throws; so does asking a plain value for an
    // item.
    EXPECT_THROW(array.Compare(copy), EVariantError);
    EXPECT_THROW(Variant(1).Item(0), EVariantError);
}

// ---- collections --------------------------------------------------------------------

TEST(CollectionItems, AddMoveDeleteAssignAndUpdates) {
    // Declared before the columns so that it outlives them, since they keep a pointer to it.
    TComponent owner(nullptr);
    TColumns columns(&owner);
    EXPECT_EQ(columns.Owner(), &owner);
    auto* a = static_cast<TColumn*>(columns.Add());
    auto* b = static_cast<TColumn*>(columns.Add());
    a->SetTitle("A");
    b->SetTitle("B");
    // Inserting at 0 shifts the others up: the order is now c, a, b.
    auto* c = static_cast<TColumn*>(columns.Insert(0));
    EXPECT_EQ(c->Index(), 0);
    EXPECT_EQ(a->Index(), 1);
    // This column has no title yet, so the inherited display name, its class name, is used.
    EXPECT_EQ(c->DisplayName(), "TColumn");
    EXPECT_EQ(b->DisplayName(), "B");
    EXPECT_EQ(columns.FindItemID(b->ID()), b);
    // The order becomes b, c, a, since -5 is taken as 0.
    b->SetIndex(-5);  // clipped
    EXPECT_EQ(columns.Items(0), b);
    EXPECT_THROW(columns.Items(3), EListError);

    // Drops the notices that the setup above produced, so that only those of the update block are
    // counted.
    columns.updates.clear();
    columns.BeginUpdate();
    a->SetWidth(10);
    b->SetWidth(20);
    columns.EndUpdate();
    ASSERT_EQ(columns.updates.size(), 1u);  // one notice for the whole list
    EXPECT_EQ(columns.updates[0], nullptr);
    a->SetWidth(11);
    EXPECT_EQ(columns.updates.back(), a);

    TColumns copy(nullptr);
    copy.Add();
    // Assign replaces what the copy held: the item added before is gone and the count is 3, not 4.
    // The order b, c, a is kept, so index 2 holds the copy of a with its width of 11.
    copy.Assign(&columns);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(static_cast<TColumn*>(copy.Items(2))->Title(), "A");
    EXPECT_EQ(static_cast<TColumn*>(copy.Items(2))->Width(), 11);

    TColumns other(nullptr);
    // Moves the item itself, not a copy: it leaves columns, where b and c remain, and now belongs
    // to other.
    a->SetCollection(&other);
    EXPECT_EQ(columns.Count(), 2);
    EXPECT_EQ(other.Items(0), a);
    columns.Delete(0);
    EXPECT_EQ(columns.Count(), 1);
    // The pointer is the item c, the only one left after b was deleted. Its destructor takes it
    // out of the collection, so the collection will not delete it a second time.
    delete columns.Items(0);  // an item that goes leaves its collection
    EXPECT_EQ(columns.Count(), 0);
    // With null in place of an item class there is nothing to create, so Add raises an error.
    EXPECT_THROW(TCollection(nullptr).Add(), EListError);
}

// ---- published properties --------------------------------------------------------------

TEST(PublishedProperties, ListsInDeclarationOrderBaseFirst) {
    TGauge gauge(nullptr);
    // Name and Tag come from TComponent, the rest from the chain that publishes TGauge.
    EXPECT_EQ(Names(GetPropList(&gauge)),
              (std::vector<std::string>{"Name", "Tag", "Count", "Letter", "Shade", "Marks", "Active", "Gain", "Span",
                                        "Caption", "Extra", "Total", "Lines", "Columns", "Partner"}));
    // Active is among the results because a Boolean property has the kind tkEnumeration.
    EXPECT_EQ(Names(GetPropList(&gauge, TTypeKinds{tkEnumeration, tkSet})),
              (std::vector<std::string>{"Shade", "Marks", "Active"}));
    TBigGauge big(nullptr);
    const auto list = GetPropList(&big);
    EXPECT_EQ(Names(list).back(), "Size");
    // Index 2 is the place right after Name and Tag, where TGauge first put Count.
    EXPECT_EQ(Names(list)[2], "Count");  // republished in its place
    EXPECT_EQ(*GetPropInfo(&big, "count")->Default, 10);
    TColumn column(nullptr);
    EXPECT_EQ(Names(GetPropList(&column)), (std::vector<std::string>{"Title", "Width"}));
    TStringList plain;
    // A class without published properties gives an empty list, not an error.
    EXPECT_TRUE(GetPropList(&plain).empty());
    // An unknown name gives null, so a caller has to check the result before using it.
    EXPECT_EQ(GetPropInfo(&gauge, "Nothing"), nullptr);
    EXPECT_EQ(PropType(&gauge, "MARKS"), tkSet);
}

// A class that states its order lists the base's properties it does not name first,
// then its names in its order; an inherited name is resolved when the list is asked
// for, so a property its base publishes later takes its place then.
TEST(PublishedProperties, AClassThatStatesItsOrderListsInheritedNamesInIt) {
    TOrderedGauge gauge(nullptr);
    // InOrder names Size, Caption, Depth, Tag and Count, so these close the list in that order.
    // Tag therefore leaves its usual place after Name.
    EXPECT_EQ(Names(GetPropList(&gauge)),
              (std::vector<std::string>{"Name", "Letter", "Shade", "Marks", "Active", "Gain", "Span", "Extra", "Total",
                                        "Lines", "Columns", "Partner", "Size", "Caption", "Depth", "Tag", "Count"}));
    EXPECT_EQ(*GetPropInfo(&gauge, "Count")->Default, 10);  // the nearest base's

    TLateNamer namer(nullptr);
    // Its own property that it leaves out comes before the names it gives.
    EXPECT_EQ(Names(GetPropList(&namer)), (std::vector<std::string>{"Name", "Tag", "Extra", "Level"}));
    EXPECT_EQ(GetPropInfo(&namer, "Late"), nullptr);
    // Adds Late to the properties TLateBase already has. The register is shared by the whole
    // process, so the checks that expect Late to be missing must come before this line.
    fw::Publish<TLateBase, TComponent>("TLateBase").Integer("Late", &TLateBase::Level, &TLateBase::SetLevel);
    EXPECT_EQ(Names(GetPropList(&namer)), (std::vector<std::string>{"Name", "Tag", "Extra", "Late", "Level"}));
    EXPECT_NE(GetPropInfo(&namer, "late"), nullptr);
    TLateBase base(nullptr);
    // The base states no order, so its list follows the order of publishing, with Late after
    // Level; only the descendant puts Late first.
    EXPECT_EQ(Names(GetPropList(&base)), (std::vector<std::string>{"Name", "Tag", "Level", "Late"}));
}

// A class may leave its bases' properties out of its list, also where it states its
// order (a name it states and left out is not listed); its descendants do not get them
// back, and a property of its own by such a name takes the base's place at the end.
TEST(PublishedProperties, AClassCanLeaveItsBasesPropertiesOut) {
    TSlimGauge slim(nullptr);
    const std::vector<std::string> slimNames{"Name",  "Tag",   "Count", "Letter",  "Shade",   "Marks", "Active",
                                             "Gain",  "Span",  "Extra", "Total",   "Columns", "Partner", "Size"};
    EXPECT_EQ(Names(GetPropList(&slim)), slimNames);
    EXPECT_EQ(GetPropInfo(&slim, "Caption"), nullptr);
    EXPECT_FALSE(IsPublishedProp(&slim, "lines"));
    // A property left out behaves like one that does not exist, so setting it by name raises
    // EPropertyError.
    EXPECT_THROW(SetPropValue(&slim, "Caption", Variant("x")), EPropertyError);
    TSlimmerGauge slimmer(nullptr);
    EXPECT_EQ(Names(GetPropList(&slimmer)), slimNames);
    TGauge full(nullptr);
    EXPECT_NE(GetPropInfo(&full, "Caption"), nullptr) << "the base keeps them";

    TSlimOrderedGauge ordered(nullptr);
    // Size and Count follow the stated order after Name and Tag; Caption is missing although the
    // order names it.
    EXPECT_EQ(Names(GetPropList(&ordered)), (std::vector<std::string>{"Name", "Tag", "Size", "Count"}));

    TRenamedGauge renamed(nullptr);
    const auto list = Names(GetPropList(&renamed));
    // The inherited Size and the class's own must not both be listed.
    EXPECT_EQ(std::count(list.begin(), list.end(), "Size"), 1);
    EXPECT_EQ(list.back(), "Size");
    // 5 comes from Width, which shows that the class's own getter is used and not the inherited
    // one, which would give 3.
    EXPECT_EQ(GetOrdProp(&renamed, GetPropInfo(&renamed, "Size")), 5);
}

TEST(PublishedProperties, ClassesPublishedOnFirstUseAreThereWhenFirstAskedFor) {
    // Owns both components created below and deletes them at the end of the test.
    TComponent owner(nullptr);
    auto* face = new TDialFace(&owner);
    // TDialFace publishes nothing itself; Reach comes from TDial, so both classes must be in the
    // register by the time this list is made.
    EXPECT_EQ(Names(GetPropList(face)), (std::vector<std::string>{"Name", "Tag", "Reach"}));
    EXPECT_TRUE(faceFoundWhileDialPublished);
    const TClassInfo* dial = FindClass("tdial");
    EXPECT_TRUE(InheritsFrom(GetClass("TDialFace"), dial));
    // Creates through the class entry alone. The new dial's Reach is 270 because its field starts
    // there.
    TComponent* made = dial->Create(&owner);
    EXPECT_EQ(GetOrdProp(made, GetPropInfo(made, "Reach")), 270);
}

TEST(PublishedProperties, ValuesByNameAndKindByTable) {
    TGauge gauge(nullptr);
    // All rows write to one gauge in turn, so a later row for the same property replaces the
    // earlier value, and the checks after the loop see the last one: shMedium for Shade, mkCross
    // for Marks. Letter takes the first character of a longer text. An enum accepts its name in
    // either case or its ordinal, and a set accepts its names with or without brackets.
    struct Case {
        const char* name;
        TTypeKind kind;
        Variant written;
        const char* read;  // GetPropValue as text
    } cases[] = {
        {"Count", tkInteger, Variant(-17), "-17"},
        {"Letter", tkChar, Variant("\xE9t\xE9"), "\xE9"},
        {"Shade", tkEnumeration, Variant("SHDARK"), "shDark"},
        {"Shade", tkEnumeration, Variant(1), "shMedium"},
        {"Marks", tkSet, Variant("[mkCircle, mkSquare]"), "mkCircle,mkSquare"},
        {"Marks", tkSet, Variant("[]"), ""},
        {"Marks", tkSet, Variant("mkCross"), "mkCross"},
        {"Active", tkEnumeration, Variant(false), "False"},
        {"Gain", tkFloat, Variant(0.25), "0.25"},
        {"Span", tkFloat, Variant("1,5"), "1.5"},
        {"Caption", tkLString, Variant("a = b  \xC4"), "a = b  \xC4"},
        {"Extra", tkVariant, Variant(std::int64_t{7}), "7"},
        {"Total", tkInt64, Variant(std::int64_t{1} << 40), "1099511627776"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PropType(&gauge, c.name), c.kind);
        SetPropValue(&gauge, c.name, c.written);
        // Reading a set this way gives its names without brackets or spaces; GetSetProp, checked
        // below, puts the brackets around them.
        EXPECT_EQ(VarToStr(GetPropValue(&gauge, c.name)), c.read);
    }
    EXPECT_EQ(gauge.Letter(), '\xE9');
    EXPECT_EQ(gauge.Shade(), shMedium);
    EXPECT_EQ(gauge.Marks(), TMarks{mkCross});
    EXPECT_FALSE(gauge.Active());
    EXPECT_EQ(GetSetProp(&gauge, "Marks"), "[mkCross]");
    EXPECT_EQ(GetEnumProp(&gauge, "shade"), "shMedium");

    // A name the enum does not have is refused; it is not mapped to some ordinal.
    EXPECT_THROW(SetEnumProp(&gauge, "Shade", "shPurple"), EPropertyConvertError);
    EXPECT_THROW(SetSetProp(&gauge, "Marks", "[mkStar]"), EPropertyConvertError);
    EXPECT_EQ(gauge.Marks(), TMarks{mkCross});  // a bad text changes nothing
    EXPECT_THROW(SetPropValue(&gauge, "Nothing", Variant(1)), EPropertyError);
    // The property exists, so the error comes from turning the text "x" into an integer, and its
    // type is that of the variant, not of the property.
    EXPECT_THROW(SetPropValue(&gauge, "Count", Variant("x")), EVariantError);
    // The getters for one kind do not convert: asking for Count, an integer, as a float raises an
    // error.
    EXPECT_THROW(GetFloatProp(&gauge, GetPropInfo(&gauge, "Count")), EPropertyError);
}

TEST(PublishedProperties, ObjectPropertiesDefaultsAndClasses) {
    TComponent form(nullptr);
    // The form owns the gauge and deletes it, so the test has no delete of its own.
    auto* gauge = new TGauge(&form);
    gauge->SetName("Gauge1");
    const TPropInfo* lines = GetPropInfo(gauge, "Lines");
    EXPECT_TRUE(lines->ReadOnly());
    // The property is published as TStrings while the object is a TStringList, so the caller casts
    // to the type it needs and checks for null.
    auto* strings = dynamic_cast<TStrings*>(GetObjectProp(gauge, lines));
    ASSERT_NE(strings, nullptr);
    strings->Add("changed in place");
    EXPECT_EQ(gauge->Lines()->Count(), 1);
    // A property without a setter refuses every assignment, even of null.
    EXPECT_THROW(SetObjectProp(gauge, lines, nullptr), EPropertyError);
    EXPECT_NE(dynamic_cast<TCollection*>(GetObjectProp(gauge, GetPropInfo(gauge, "Columns"))), nullptr);

    const TPropInfo* partner = GetPropInfo(gauge, "Partner");
    SetObjectProp(gauge, partner, &form);
    EXPECT_EQ(gauge->Partner(), &form);
    TStringList notAComponent;
    // The class named in the property's type info is checked before the setter runs, so a string
    // list is refused and the old partner stays.
    EXPECT_THROW(SetObjectProp(gauge, partner, &notAComponent), EPropertyConvertError);
    EXPECT_EQ(gauge->Partner(), &form);

    EXPECT_EQ(GetStrProp(gauge, GetPropInfo(gauge, "Name")), "Gauge1");
    EXPECT_FALSE(IsStoredProp(gauge, GetPropInfo(gauge, "Active")));  // at its default
    // 3 differs from the published default of 0, so Count now has to be stored.
    SetPropValue(gauge, "Count", Variant(3));
    EXPECT_TRUE(IsStoredProp(gauge, GetPropInfo(gauge, "Count")));
    EXPECT_TRUE(IsStoredProp(gauge, GetPropInfo(gauge, "Caption")));  // no default: stored

    const TClassInfo* cls = GetClass("tgauge");
    ASSERT_NE(cls, nullptr);
    // Create is set only for classes published with Creatable(), so it must be tested before it is
    // called.
    ASSERT_TRUE(cls->Create);
    TComponent* made = cls->Create(&form);
    EXPECT_NE(dynamic_cast<TGauge*>(made), nullptr);
    EXPECT_EQ(made->Owner(), &form);
    EXPECT_TRUE(InheritsFrom(GetClass("TBigGauge"), cls));
    EXPECT_FALSE(InheritsFrom(cls, GetClass("TBigGauge")));
    // Being creatable is not inherited: TGauge is, but TBigGauge was published without it.
    EXPECT_FALSE(GetClass("TBigGauge")->Create);
    EXPECT_EQ(GetClass("TNothing"), nullptr);
    // The two lookups differ only for an unknown name: GetClass gives null, FindClass throws.
    EXPECT_THROW(FindClass("TNothing"), EClassNotFound);
}
