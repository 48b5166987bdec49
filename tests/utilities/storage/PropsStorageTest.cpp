// The property storage over a map-backed store: each kind's text, exact strings,
// string lists, collections, nested objects and component references.
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Collections.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Variants.h"
#include "utilities/PropsStorage.h"

namespace {

// Stores a component's published properties as text in an in-memory map and loads them back,
// checking both the text and the restored values. The component publishes properties of many
// kinds, and publishing happens during static initialization, ahead of the tests. The fixture puts
// the component on a form and lists its properties as stored items; its Store and Load each use a
// fresh TPropsStorage bound to the same map, so only the map's texts pass between them. Tests
// usually change the component after storing, so that a restored value must have come from the
// map. The last test handles stored items without the map.
enum TSpeedUnit { suKmh, suMph };
// The order matters: the type information below names the values by position, so chLambda, the
// third value, must be the third name there.
enum TChannel { chSpeed, chRpm, chLambda, chTorque };

class TPointItem : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    int X() const { return x_; }
    void SetX(int v) { x_ = v; }
    AnsiString Label() const { return label_; }
    void SetLabel(const AnsiString& v) { label_ = v; }

private:
    int x_ = 0;
    AnsiString label_;
};

class TBenchSettings : public TComponent {
public:
    explicit TBenchSettings(TComponent* owner) : TComponent(owner) {}
    int Runs() const { return runs_; }
    void SetRuns(int v) { runs_ = v; }
    char Mark() const { return mark_; }
    void SetMark(char v) { mark_ = v; }
    TSpeedUnit Unit() const { return unit_; }
    void SetUnit(TSpeedUnit v) { unit_ = v; }
    double Factor() const { return factor_; }
    void SetFactor(double v) { factor_ = v; }
    float Gain() const { return gain_; }
    void SetGain(float v) { gain_ = v; }
    AnsiString Operator() const { return operator_; }
    void SetOperator(const AnsiString& v) { operator_ = v; }
    Set<TChannel> Channels() const { return channels_; }
    void SetChannels(Set<TChannel> v) { channels_ = v; }
    Variant Note() const { return note_; }
    void SetNote(const Variant& v) { note_ = v; }
    std::int64_t Total() const { return total_; }
    void SetTotal(std::int64_t v) { total_ = v; }
    // The component owns the list and hands out a bare pointer to it. Callers may fill it but must
    // not delete it.
    TStrings* Lines() const { return lines_.get(); }
    // Copies the contents and keeps its own list, so the caller still owns what it passed. Points
    // and Font work the same way.
    void SetLines(TStrings* v) { lines_->Assign(v); }
    TCollection* Points() const { return points_.get(); }
    void SetPoints(TCollection* v) { points_->Assign(v); }
    TComponent* Peer() const { return peer_; }
    // Peer is a plain reference, neither copied nor owned, unlike the object properties around it.
    // The component it names must live as long as the reference is used.
    void SetPeer(TComponent* v) { peer_ = v; }
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* v) { font_->Assign(v); }

private:
    int runs_ = 0;
    char mark_ = 'a';
    TSpeedUnit unit_ = suKmh;
    double factor_ = 1.0;
    float gain_ = 1.0f;
    AnsiString operator_;
    Set<TChannel> channels_;
    // Stays unassigned throughout the first test, which relies on that to see that no key is
    // written.
    Variant note_;
    std::int64_t total_ = 0;
    std::unique_ptr<TStringList> lines_ = std::make_unique<TStringList>();
    // The item class given here decides what Add creates, which is what makes the casts to
    // TPointItem in the tests valid.
    std::unique_ptr<TCollection> points_ = std::make_unique<TCollection>(ItemClassOf<TPointItem>());
    TComponent* peer_ = nullptr;
    std::unique_ptr<TFont> font_ = std::make_unique<TFont>();
};

// The flag exists only so that its initializer runs the publishing once, before a test asks for a
// property by name.
const bool kSettingsPublished = [] {
    const TTypeInfo* unit = MakeEnumTypeInfo("TSpeedUnit", {"suKmh", "suMph"});
    const TTypeInfo* channels =
        MakeSetTypeInfo("TChannels", MakeEnumTypeInfo("TChannel", {"chSpeed", "chRpm", "chLambda", "chTorque"}));
    fw::Publish<TPointItem, TCollectionItem>("TPointItem")
        .Integer("X", &TPointItem::X, &TPointItem::SetX)
        .String("Label", &TPointItem::Label, &TPointItem::SetLabel);
    // The published names end up in the stored keys: Runs of the component named Settings is kept
    // as Settings_Runs. Renaming a property here means changing the stored item and the expected
    // keys as well.
    fw::Publish<TBenchSettings, TComponent>("TBenchSettings")
        .Integer("Runs", &TBenchSettings::Runs, &TBenchSettings::SetRuns)
        .Char("Mark", &TBenchSettings::Mark, &TBenchSettings::SetMark)
        .Enum("Unit", unit, &TBenchSettings::Unit, &TBenchSettings::SetUnit)
        .Float("Factor", ftDouble, &TBenchSettings::Factor, &TBenchSettings::SetFactor)
        .Float("Gain", ftSingle, &TBenchSettings::Gain, &TBenchSettings::SetGain)
        .String("Operator", &TBenchSettings::Operator, &TBenchSettings::SetOperator)
        .Enum("Channels", channels, &TBenchSettings::Channels, &TBenchSettings::SetChannels)
        .VariantValue("Note", &TBenchSettings::Note, &TBenchSettings::SetNote)
        .Int64("Total", &TBenchSettings::Total, &TBenchSettings::SetTotal)
        .Object("Lines", MakeClassTypeInfo("TStrings"), &TBenchSettings::Lines, &TBenchSettings::SetLines)
        .Object("Points", MakeClassTypeInfo("TCollection"), &TBenchSettings::Points, &TBenchSettings::SetPoints)
        .Object("Peer", MakeClassTypeInfo("TComponent"), &TBenchSettings::Peer, &TBenchSettings::SetPeer)
        .Object("Font", MakeClassTypeInfo("TFont"), &TBenchSettings::Font, &TBenchSettings::SetFont);
    return true;
}();

// Sections of keys and values in memory.
struct MapStore {
    std::map<std::string, std::map<std::string, std::string>> sections;
    // The handlers capture this store by pointer, so it must outlive the storage they are bound
    // to. The fixture meets this by keeping the store as a member and the storage as a local.
    void Bind(TPropsStorage& s) {
        s.OnWriteString = [this](const AnsiString& sec, const AnsiString& key, const AnsiString& v) {
            sections[sec.str()][key.str()] = v.str();
        };
        // A missing section or key gives back the caller's default. Lookups go through find, so
        // reading never adds an entry that a later test of absence would trip over.
        s.OnReadString = [this](const AnsiString& sec, const AnsiString& key, const AnsiString& def) {
            const auto s = sections.find(sec.str());
            if (s == sections.end()) return def;
            const auto k = s->second.find(key.str());
            return k == s->second.end() ? def : AnsiString(k->second);
        };
        s.OnEraseSection = [this](const AnsiString& sec) { sections.erase(sec.str()); };
    }
    // Asks without creating anything, unlike Text in the fixture, so it is the one to use for a
    // key that should be absent.
    bool Has(const std::string& sec, const std::string& key) const {
        const auto s = sections.find(sec);
        return s != sections.end() && s->second.count(key) > 0;
    }
};

class PropsStorageTest : public ::testing::Test {
protected:
    // Both names are set before the list is updated, because the stored items are matched to
    // components by name. The form owns the settings component and frees it, so settings_ is only
    // a borrowed pointer.
    void SetUp() override {
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetName("BenchForm");
        settings_ = new TBenchSettings(form_.get());
        settings_->SetName("Settings");
        list_.Add("Settings.Runs");
        for (const char* p : {"Mark", "Unit", "Factor", "Gain", "Operator", "Channels", "Note", "Total", "Lines",
                              "Points", "Peer", "Font"})
            list_.Add(AnsiString("Settings.") + p);
        UpdateStoredList(form_.get(), &list_, true);
    }
    void Store() {
        TPropsStorage s;
        s.Section = "Bench";
        store_.Bind(s);
        s.StoreObjectsProps(form_.get(), &list_);
    }
    void Load() {
        TPropsStorage s;
        s.Section = "Bench";
        store_.Bind(s);
        s.LoadObjectsProps(form_.get(), &list_);
    }
    // The map's index operator creates what it does not find: a missing key reads as an empty text
    // and exists from then on.
    std::string Text(const std::string& key) { return store_.sections["Bench"][key]; }

    std::unique_ptr<TForm> form_;
    TBenchSettings* settings_ = nullptr;
    TStringList list_;
    MapStore store_;
};

TEST_F(PropsStorageTest, EachKindsTextAndItsWayBack) {
    settings_->SetRuns(0);
    settings_->SetMark(' ');
    settings_->SetUnit(suMph);
    settings_->SetFactor(1.5);
    // As a double, 0.1f is about 0.10000000149. The text expected below is 0.1, so a single must
    // be written with no more digits than its own precision carries.
    settings_->SetGain(0.1f);
    // The blanks at both ends and the byte above 127 must come back unchanged. The hex escape ends
    // before the l, which is no hex digit.
    settings_->SetOperator("  Hans M\xFCller  ");
    settings_->SetChannels(Set<TChannel>{chRpm, chTorque});
    // Above 4294967295, so it would not survive a detour through 32 bits.
    settings_->SetTotal(5000000000LL);
    Store();
    EXPECT_EQ(Text("Settings_Runs"), "0");
    EXPECT_EQ(Text("Settings_Mark"), " ");
    EXPECT_EQ(Text("Settings_Unit"), "suMph");
    EXPECT_EQ(Text("Settings_Factor"), "1.5");
    EXPECT_EQ(Text("Settings_Gain"), "0.1");
    EXPECT_EQ(Text("Settings_Operator"), "  Hans M\xFCller  ");
    EXPECT_EQ(Text("Settings_Channels"), "[chRpm,chTorque]");
    EXPECT_EQ(Text("Settings_Total"), "5000000000");
    EXPECT_FALSE(store_.Has("Bench", "Settings_Note"));  // an unassigned variant writes nothing
    // A null reference is written out as a marker, which lets loading tell it from a key that is
    // not there.
    EXPECT_EQ(Text("Settings_Peer"), "(null)");
    // A nested object's property is appended to the object's key with no separator: Settings_Font
    // and Name give Settings_FontName.
    EXPECT_EQ(Text("Settings_FontName"), settings_->Font()->Name().str());

    // Move the values away from what was stored, so that the checks after Load see the stored
    // ones.
    settings_->SetRuns(9);
    settings_->SetMark('x');
    settings_->SetUnit(suKmh);
    settings_->SetFactor(0);
    settings_->SetOperator("");
    settings_->SetChannels({});
    settings_->SetTotal(1);
    settings_->Font()->SetSize(31);
    Load();
    EXPECT_EQ(settings_->Runs(), 0);
    EXPECT_EQ(settings_->Mark(), ' ');
    EXPECT_EQ(settings_->Unit(), suMph);
    EXPECT_EQ(settings_->Factor(), 1.5);
    EXPECT_FLOAT_EQ(settings_->Gain(), 0.1f);
    EXPECT_EQ(settings_->Operator(), "  Hans M\xFCller  ");
    EXPECT_EQ(settings_->Channels(), (Set<TChannel>{chRpm, chTorque}));
    EXPECT_EQ(settings_->Total(), 5000000000LL);
    EXPECT_EQ(settings_->Note().AsString(), "");  // loaded as an empty text
    EXPECT_NE(settings_->Font()->Size(), 31);
}

TEST_F(PropsStorageTest, ForgivingTextsOnLoad) {
    // One text under one key, and what the component must hold after loading it.
    struct Case {
        const char* key;
        const char* text;
        std::function<bool(TBenchSettings*)> check;
    } cases[] = {
        {"Settings_Runs", "twelve", [](TBenchSettings* s) { return s->Runs() == 0; }},
        {"Settings_Unit", "SUMPH", [](TBenchSettings* s) { return s->Unit() == suMph; }},
        {"Settings_Unit", "furlongs", [](TBenchSettings* s) { return s->Unit() == suKmh; }},
        {"Settings_Factor", "abc", [](TBenchSettings* s) { return s->Factor() == 2.5; }},
        {"Settings_Factor", " 3.25 ", [](TBenchSettings* s) { return s->Factor() == 3.25; }},
        {"Settings_Channels", "chSpeed,chLambda", [](TBenchSettings* s) {
             // The brackets are optional when a set is read, though they are written when it is
             // stored.
             return s->Channels() == Set<TChannel>{chSpeed, chLambda}; }},
        {"Settings_Channels", "[chSpeed, nonsense]", [](TBenchSettings* s) {
             // An unknown name is dropped and the rest kept. The set still holds chLambda from the
             // case before, so this also shows that loading replaces the set instead of adding to
             // it.
             return s->Channels() == Set<TChannel>{chSpeed}; }},
        {"Settings_Mark", "", [](TBenchSettings* s) { return s->Mark() == 'q'; }},
    };
    for (const Case& c : cases) {
        // Known values before each case show how a bad text is treated: an unreadable integer
        // turns 7 into 0, while an unreadable float leaves 2.5 and an empty text leaves the mark
        // at q.
        settings_->SetRuns(7);
        settings_->SetUnit(suKmh);
        settings_->SetFactor(2.5);
        settings_->SetMark('q');
        // Leaves the case's key as the only entry, so the other properties are loaded from
        // defaults.
        store_.sections.clear();
        store_.sections["Bench"][c.key] = c.text;
        Load();
        EXPECT_TRUE(c.check(settings_)) << c.key << "=" << c.text;
    }
}

TEST_F(PropsStorageTest, FloatsUnderACommaLocale) {
    settings_->SetFactor(1.5);
    const char saved = DecimalSeparator;
    // The separator is a global, changed for both storing and loading and put back before the
    // checks. The stored text must keep its point, so that it can be read under another locale.
    DecimalSeparator = ',';
    Store();
    settings_->SetFactor(0);
    Load();
    DecimalSeparator = saved;
    EXPECT_EQ(Text("Settings_Factor"), "1.5");
    EXPECT_EQ(settings_->Factor(), 1.5);
}

TEST_F(PropsStorageTest, StringListsInTheirOwnSection) {
    settings_->Lines()->Add("  first line  ");
    settings_->Lines()->Add("C:\\new\\run");
    Store();
    // The lines live in a section named after the main section and the property's key, with a
    // count and items numbered from 0.
    EXPECT_EQ(store_.sections["Bench.Settings_Lines"]["Count"], "2");
    EXPECT_EQ(store_.sections["Bench.Settings_Lines"]["Item0"], "  first line  ");
    settings_->Lines()->Clear();
    Load();
    ASSERT_EQ(settings_->Lines()->Count(), 2);
    EXPECT_EQ((*settings_->Lines())[0], "  first line  ");
    EXPECT_EQ((*settings_->Lines())[1], "C:\\new\\run");

    // An empty list erases its section; loading then keeps what the list holds.
    settings_->Lines()->Clear();
    Store();
    // Counts the section instead of indexing it, since indexing would create it again.
    EXPECT_EQ(store_.sections.count("Bench.Settings_Lines"), 0u);
    settings_->Lines()->Add("kept");
    Load();
    EXPECT_EQ(settings_->Lines()->Count(), 1);
    // A count no list could hold is read as none.
    store_.sections["Bench.Settings_Lines"]["Count"] = "2000000000";
    Load();
    EXPECT_EQ(settings_->Lines()->Count(), 1);
}

TEST_F(PropsStorageTest, CollectionsKeepOrRemakeTheirItems) {
    for (int i = 0; i < 3; ++i) {
        auto* p = static_cast<TPointItem*>(settings_->Points()->Add());
        p->SetX(10 * (i + 1));
        p->SetLabel(AnsiString(" p") + IntToStr(i));
    }
    Store();
    // The collection's count sits in the main section, while its items go to a section of their
    // own, unlike a string list.
    EXPECT_EQ(Text("Settings_Points.Count"), "3");
    // Items are numbered from 0, so Item2 is the third one, with X = 10 * (2 + 1) = 30.
    EXPECT_EQ(store_.sections["Bench.Settings_Points"]["Item2_X"], "30");
    EXPECT_EQ(store_.sections["Bench.Settings_Points"]["Item1_Label"], " p1");

    TCollectionItem* first = settings_->Points()->Items(0);
    static_cast<TPointItem*>(first)->SetX(99);
    Load();  // three into three: the same items, overwritten
    EXPECT_EQ(settings_->Points()->Items(0), first);
    EXPECT_EQ(static_cast<TPointItem*>(first)->X(), 10);

    // Leaves two items against a stored count of three. The pointer in first is not used after the
    // next load, since that load replaces the items.
    delete settings_->Points()->Items(2);
    Load();  // three into two: made anew
    ASSERT_EQ(settings_->Points()->Count(), 3);
    EXPECT_EQ(static_cast<TPointItem*>(settings_->Points()->Items(2))->Label(), " p2");
}

TEST_F(PropsStorageTest, ComponentReferences) {
    auto* peer = new TComponent(form_.get());
    peer->SetName("Peer1");
    // This second form must stay alive while the reference is loaded, because it is found by its
    // name.
    TForm other(nullptr);
    other.SetName("OtherForm");
    auto* remote = new TComponent(&other);
    remote->SetName("Remote");

    settings_->SetPeer(peer);
    Store();
    // A component on the form being stored needs only its own name; one on another form gets that
    // form's name in front.
    EXPECT_EQ(Text("Settings_Peer"), "Peer1");
    settings_->SetPeer(nullptr);
    Load();
    EXPECT_EQ(settings_->Peer(), peer);

    settings_->SetPeer(remote);
    Store();
    EXPECT_EQ(Text("Settings_Peer"), "OtherForm.Remote");
    settings_->SetPeer(nullptr);
    Load();
    EXPECT_EQ(settings_->Peer(), remote);
    // Stored in lower case, the null marker is recognized in upper case too.
    store_.sections["Bench"]["Settings_Peer"] = "(NULL)";
    Load();
    EXPECT_EQ(settings_->Peer(), nullptr);
    store_.sections["Bench"]["Settings_Peer"] = "NoSuchForm.Remote";
    // A non-null reference beforehand tells an unchanged property from one that was cleared.
    settings_->SetPeer(peer);
    Load();
    EXPECT_EQ(settings_->Peer(), peer);  // no such root: unchanged
}

TEST(StoredItems, ParsingAndResolving) {
    AnsiString comp, prop;
    // Blanks around either part are trimmed. A text without a point, or with nothing before it, is
    // refused.
    EXPECT_TRUE(ParseStoredItem(" Edit1 . Text ", comp, prop));
    EXPECT_EQ(comp, "Edit1");
    EXPECT_EQ(prop, "Text");
    EXPECT_FALSE(ParseStoredItem("Edit1", comp, prop));
    EXPECT_FALSE(ParseStoredItem(".Text", comp, prop));
    EXPECT_EQ(CreateStoredItem("Edit1", "Text"), "Edit1.Text");
    EXPECT_EQ(CreateStoredItem("", "Text"), "");

    TForm form(nullptr);
    auto* edit = new TComponent(&form);
    edit->SetName("Edit1");
    TStringList list;
    list.Add("Edit1.Text");
    list.Add("Edit2.Text");
    list.Add("garbage");
    // With true, entries that lead to no component are removed: Edit2 does not exist on the form
    // and garbage has no point. The survivor gets its component attached as the list object.
    UpdateStoredList(&form, &list, true);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Objects(0), edit);
    edit->SetName("OperatorEdit");
    // The text is rebuilt from the attached component's present name, so renaming the component
    // does not lose the item.
    UpdateStoredList(&form, &list, false);
    EXPECT_EQ(list[0], "OperatorEdit.Text");
}

}  // namespace
