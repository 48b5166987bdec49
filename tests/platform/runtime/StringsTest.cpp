/*
 * Checks string lists from both sides: TStringList with its sorting, duplicates, change events and
 * text formats, and the TStrings base class on top of a small subclass that stores lines its own
 * way. Most checks turn a list into a plain vector and compare it whole, so order and count are
 * tested together. Two helpers serve the rest: one counts change notices, the other supplies only
 * the basic storage operations, which makes the base class do the remaining work.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/SysUtils.h"

namespace {

std::vector<std::string> Lines(const TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i].str());
    return out;
}

using V = std::vector<std::string>;

// Counts the change notices of a list.
struct Events {
    int changing = 0;
    int changed = 0;
    // The handlers keep a pointer to this object, so it has to stay where it is while the list can
    // still report changes.
    void Attach(TStringList& list) {
        list.OnChanging = [this](TObject*) { ++changing; };
        list.OnChange = [this](TObject*) { ++changed; };
    }
};

// A TStrings that keeps its lines elsewhere, as a list box's lines do.
class ExternalLines : public TStrings {
public:
    std::vector<AnsiString> lines;
    int updates = 0;
    // These five overrides are the whole storage core; Add, SetStrings, Move, IndexOf, Assign and
    // AddStrings come from the base class and have to manage with them.
    AnsiString Get(int Index) const override { return lines.at(static_cast<std::size_t>(Index)); }
    int GetCount() const override { return static_cast<int>(lines.size()); }
    void Clear() override { lines.clear(); }
    void Delete(int Index) override { lines.erase(lines.begin() + Index); }
    void Insert(int Index, const AnsiString& S) override { lines.insert(lines.begin() + Index, S); }

protected:
    // Counts only the opening of an update bracket; the closing call adds 0.
    void SetUpdateState(bool Updating) override { updates += Updating ? 1 : 0; }
};

}  // namespace

TEST(TStringList, UnsortedKeepsOrderAndObjects) {
    TStringList list;
    TObject marker;
    list.Add("speed");
    list.AddObject("power", &marker);
    list.Insert(0, "torque");
    EXPECT_EQ(Lines(list), (V{"torque", "speed", "power"}));
    EXPECT_EQ(list.Objects(2), &marker);
    EXPECT_EQ(list.IndexOf("POWER"), 2);  // case-insensitive by default
    EXPECT_EQ(list.IndexOfObject(&marker), 2);
    list.SetStrings(1, "rpm");
    // The lines are torque, rpm, power before the move. The object travels with its line, from
    // index 2 to 0, and later back to 2 with the exchange.
    list.Move(2, 0);
    EXPECT_EQ(Lines(list), (V{"power", "torque", "rpm"}));
    EXPECT_EQ(list.Objects(0), &marker);
    list.Exchange(0, 2);
    EXPECT_EQ(list.Objects(2), &marker);
    list.Delete(0);
    EXPECT_EQ(Lines(list), (V{"torque", "power"}));
    EXPECT_THROW(list.Get(2), EStringListError);
    // With two lines, 2 is a valid place to insert, meaning the end, but 3 is not; Get stops at 1.
    EXPECT_THROW(list.Insert(3, "x"), EStringListError);
    EXPECT_THROW(list.Delete(-1), EStringListError);
}

TEST(TStringList, SortedAddsInOrderWithEachDuplicatesRule) {
    struct Case { TDuplicates rule; V expected; bool raises; };
    const Case cases[] = {
        {dupIgnore, {"a", "B", "c"}, false},
        {dupAccept, {"a", "b", "B", "c"}, false},  // before the equal line
        {dupError, {"a", "B", "c"}, true},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.rule);
        list.Add("c");
        list.Add("B");
        list.Add("a");
        if (c.raises) {
            // "b" equals "B" when case is ignored. The refused line must leave the list as it was,
            // which the comparison below confirms.
            EXPECT_THROW(list.Add("b"), EStringListError);
        } else {
            list.Add("b");
        }
        EXPECT_EQ(Lines(list), c.expected) << c.rule;
    }
}

TEST(TStringList, FindUsesBinarySearchInLocaleOrder) {
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"\xE4pfel", "Zebra", "apfel", "10", "Birne", "-x"}) list.Add(s);
    // "ä" sorts beside "a" and before "B"; by byte value it would come after "Zebra".
    EXPECT_EQ(Lines(list), (V{"-x", "10", "apfel", "\xE4pfel", "Birne", "Zebra"}));
    int index = -1;
    EXPECT_TRUE(list.Find("birne", index));
    EXPECT_EQ(index, 4);
    // "Banane" belongs between "äpfel" at 3 and "Birne" at 4, so a failed search still sets the
    // index to 4.
    EXPECT_FALSE(list.Find("Banane", index));
    EXPECT_EQ(index, 4);  // where it would go
    EXPECT_EQ(list.IndexOf("ZEBRA"), 5);
    EXPECT_EQ(list.IndexOf("Zebu"), -1);
    // A sorted list refuses a caller's position or replacement text, since either could break the
    // order that the binary search depends on.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    EXPECT_THROW(list.SetStrings(0, "x"), EStringListError);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ZEBRA"), -1);
}

TEST(TStringList, SortAndCustomSort) {
    TStringList list;
    list.SetText("b\r\nC\r\na\r\n");
    list.Sort();
    EXPECT_EQ(Lines(list), (V{"a", "b", "C"}));
    // The callback receives indexes, not lines; comparing j with i instead of i with j reverses
    // the order.
    list.CustomSort([](TStringList* l, int i, int j) { return l->Get(j).AnsiCompareIC(l->Get(i)); });
    EXPECT_EQ(Lines(list), (V{"C", "b", "a"}));
    // an inconsistent comparison still leaves every line in the list
    list.CustomSort([](TStringList*, int i, int j) { return (i + j) % 2 ? 1 : -1; });
    std::vector<std::string> lines = Lines(list);
    // Plain byte order puts "C" before "a", unlike the list's own order.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (V{"C", "a", "b"}));
}

TEST(TStringList, ChangeEventsCountOncePerChangeOrUpdateBracket) {
    TStringList list;
    Events events;
    events.Attach(list);
    list.Add("a");
    list.Add("b");
    list.Delete(0);
    EXPECT_EQ(events.changing, 3);
    EXPECT_EQ(events.changed, 3);

    // Ten added lines inside two nested brackets raise each counter by one, from 3 to 4, and only
    // the outer EndUpdate reports the change.
    list.BeginUpdate();
    list.BeginUpdate();
    for (int i = 0; i < 10; ++i) list.Add("x");
    list.EndUpdate();
    EXPECT_EQ(events.changed, 3);  // still inside the outer bracket
    list.EndUpdate();
    EXPECT_EQ(events.changing, 4);
    EXPECT_EQ(events.changed, 4);

    list.SetText("1\r\n2\r\n3");  // one bracket for the whole text
    EXPECT_EQ(events.changed, 5);
    // If this took the nesting depth below zero, the next change would no longer count as outside
    // a bracket; the step from 5 to 6 shows it does.
    list.EndUpdate();             // unmatched: ignored
    list.Add("y");
    EXPECT_EQ(events.changed, 6);

    TStringList source;
    source.Add("p");
    list.Assign(&source);
    EXPECT_EQ(events.changed, 7);
    EXPECT_EQ(Lines(list), (V{"p"}));
}

TEST(TStrings, TextSplitsAtEveryKindOfLineEnd) {
    TStringList list;
    list.SetText("a\r\nb\nc\rd\r\n\r\ne");
    // CR LF counts as one line end, so only the doubled pair after "d" makes an empty line. The
    // last line needs no line end, but Text writes one after it.
    EXPECT_EQ(Lines(list), (V{"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
    list.SetText("only\r\n");
    EXPECT_EQ(Lines(list), (V{"only"}));
    // The explicit length keeps the zero byte: 3 + 1 + 4 = 8. Without it the literal would end at
    // "nul".
    list.SetText(AnsiString("nul\0byte", 8));
    EXPECT_EQ(list[0].Length(), 8);
}

TEST(TStrings, CommaTextQuotesWhatNeedsIt) {
    TStringList list;
    list.Add("plain");
    list.Add("two words");
    list.Add("a,b");
    list.Add("say \"hi\"");
    list.Add("");
    EXPECT_EQ(list.CommaText(), "plain,\"two words\",\"a,b\",\"say \"\"hi\"\"\",");
    TStringList back;
    // The text already ends in a comma for the empty last line, so adding ",x" gives ",,x", which
    // reads back as an empty line and "x".
    back.SetCommaText(list.CommaText() + ",x");
    EXPECT_EQ(Lines(back), (V{"plain", "two words", "a,b", "say \"hi\"", "", "x"}));
    // Outside quotes a space separates as a comma does, spaces around a comma add nothing, and
    // only ",," makes an empty line.
    back.SetCommaText("  a b , c,,d  ");
    EXPECT_EQ(Lines(back), (V{"a", "b", "c", "", "d"}));
    back.Clear();
    back.Add("");
    // A single empty line is written as a pair of quotes, because an empty text would stand for a
    // list with no lines.
    EXPECT_EQ(back.CommaText(), "\"\"");
    back.SetCommaText("\"\"");
    EXPECT_EQ(Lines(back), (V{""}));
}

TEST(TStrings, NamesAndValues) {
    TStringList list;
    list.SetText("Port=0x378\r\nMode=sim\r\nplain\r\n");
    EXPECT_EQ(list.Names(0), "Port");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.Values("port"), "0x378");
    EXPECT_EQ(list.Values("Missing"), "");
    list.SetValues("Mode", "real");
    list.SetValues("Card", "2");
    // An empty value removes the line, while a new name is added at the end and a known one keeps
    // its place.
    list.SetValues("Port", "");
    EXPECT_EQ(Lines(list), (V{"Mode=real", "plain", "Card=2"}));
}

TEST(TStrings, BaseClassBuildsOnTheSubclassCore) {
    ExternalLines lines;
    lines.Add("one");
    lines.Add("two");
    lines.Insert(0, "zero");
    // The subclass has no way to replace a line, so the base class must combine Delete and Insert.
    lines.SetStrings(1, "uno");
    EXPECT_EQ(Lines(lines), (V{"zero", "uno", "two"}));
    EXPECT_EQ(lines.IndexOf("TWO"), 2);
    lines.Move(0, 2);
    EXPECT_EQ(Lines(lines), (V{"uno", "two", "zero"}));
    TStringList copy;
    copy.Assign(&lines);
    EXPECT_TRUE(copy.Equals(&lines));
    // The list grows while it is also the source; the number of lines to add has to be fixed at
    // the start, so 3 becomes 6 and the loop ends.
    lines.AddStrings(&lines);
    EXPECT_EQ(lines.Count(), 6);
    lines.Assign(&copy);
    EXPECT_EQ(Lines(lines), (V{"uno", "two", "zero"}));
    EXPECT_GT(lines.updates, 0);
    EXPECT_THROW(lines.Assign(static_cast<TPersistent*>(nullptr)), EConvertError);
}

TEST(TStrings, StreamRoundTripWithCrLf) {
    TStringList list;
    list.SetText("line 1\nl\xE4ne 2\n");
    TMemoryStream stream;
    list.SaveToStream(&stream);
    // Each line is 6 bytes plus CR LF, so 2 * 8 = 16; "ä" is one byte here. Position 8 is
    // therefore the start of the second line.
    EXPECT_EQ(stream.Size(), 16);
    EXPECT_EQ(std::string(static_cast<char*>(stream.Memory()), 16), "line 1\r\nl\xE4ne 2\r\n");
    stream.SetPosition(8);  // loading reads from the position on
    TStringList back;
    back.LoadFromStream(&stream);
    EXPECT_EQ(Lines(back), (V{"l\xE4ne 2"}));
}
