// The check list box's items in a form stream: the bytes written, streams of the older
// versions read, damaged streams refused with the items left as they were.
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysUtils.h"
#include "widgets/CheckItemsStream.h"
#include "widgets/CheckListBox.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Replaces the stream's content with the given bytes and goes back to the start. Without the last
// step the position would stand behind the bytes just written and the next read would find
// nothing.
void Load(TMemoryStream& s, const Bytes& bytes) {
    s.Clear();
    s.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    s.SetPosition(0);
}

// Returns the whole stream wherever its position was, and leaves the position at the end; a caller
// that wants to read on must set it again.
Bytes Contents(TMemoryStream& s) {
    Bytes out(static_cast<std::size_t>(s.Size()));
    s.SetPosition(0);
    s.ReadBuffer(out.data(), static_cast<int>(out.size()));
    return out;
}

// Pins the exact bytes, so that a change of the format shows up here even if reader and writer
// still agree with each other. The two items differ in state and flag: "Lambda", grayed and
// enabled, ends in 2, 2, 9, and "Oil", checked and disabled, in 2, 1, 8.
TEST(CheckItemsStream, WritesTextStateAndFlagPerItem) {
    TMemoryStream s;
    ux::WriteCheckItems(&s, {{"Lambda", cbGrayed, true}, {"Oil", cbChecked, false}});
    const Bytes expected = {1,  6, 6, 'L', 'a', 'm', 'b', 'd', 'a', 2, 2, 9,  //
                            6,  3, 'O', 'i', 'l', 2, 1, 8,  0};
    EXPECT_EQ(Contents(s), expected);
}

TEST(CheckItemsStream, ReadsEveryVersion) {
    struct Case {
        const char* what;
        int version;
        Bytes bytes;
        std::vector<int> states;
        std::vector<bool> enabled;
    };
    // In version 0 the pair 9, 8 means checked and disabled, which gives state 1 and false. In
    // version 1 the pair 8, 9 says not checked, but the 2, 2 behind it carries the state, so the
    // result is 2, grayed. In version 202 the state comes first and a single flag follows.
    const Case cases[] = {
        {"version 0: checked and enabled flags", 0, {1, 6, 1, 'a', 9, 8, 6, 1, 'b', 8, 9, 0}, {1, 0}, {false, true}},
        {"version 1: the state follows the flags", 1, {1, 6, 1, 'a', 8, 9, 2, 2, 0}, {2}, {true}},
        {"version 202: state and flag", 202, {1, 6, 1, 'a', 2, 1, 8, 12, 1, 0, 0, 0, 'b', 3, 2, 0, 9, 0},
         {1, 2}, {false, true}},
        {"empty list", 202, {1, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        TMemoryStream s;
        Load(s, c.bytes);
        // The bytes do not say which version they are, so the caller has to pass it in.
        const auto items = ux::ReadCheckItems(&s, c.version);
        std::vector<int> states;
        std::vector<bool> enabled;
        for (const auto& item : items) {
            states.push_back(item.state);
            enabled.push_back(item.enabled);
        }
        EXPECT_EQ(states, c.states) << c.what;
        EXPECT_EQ(enabled, c.enabled) << c.what;
        // The reader must also take the mark that ends the list; otherwise whatever follows in a
        // form stream would be read from the wrong place.
        EXPECT_EQ(s.Position(), s.Size()) << c.what;
    }
}

// Each case must raise EReadError with a telling message and leave the box untouched, so the items
// may be replaced only after the whole list has been read.
TEST(CheckItemsStream, DamagedStreamsAreRefusedAndTheBoxKeepsItsItems) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // The messages are fragments searched for in the full text. In the third case the text claims
    // 200 bytes while only 'a' and 'b' remain, hence "the 2 bytes left".
    const Case cases[] = {
        {"no list", {6, 1, 'a'}, "value type 6 where the item list should be"},
        {"ends inside an item", {1, 6, 1, 'a', 2}, "ends inside an item's state"},
        {"text longer than the stream", {1, 6, 200, 'a', 'b'}, "200 bytes is longer than the 2 bytes left"},
        {"long text longer than the stream", {1, 12, 0xff, 0xff, 0xff, 0x7f, 'a'}, "longer than the 1 bytes left"},
        {"state out of range", {1, 6, 1, 'a', 2, 5, 9, 0}, "state 5 is none of 0, 1 and 2"},
        {"flag of the wrong type", {1, 6, 1, 'a', 2, 1, 2, 0}, "type 2 where an item's enabled flag"},
        {"no end of list", {1, 6, 1, 'a', 2, 1, 9}, "ends inside the list"},
    };
    TForm form(nullptr);
    auto* box = new TUxCheckListBox(&form);
    box->SetParent(&form);
    box->Items()->Add("kept");
    box->SetState(0, cbGrayed);
    // ReadItems takes the version from the box, and the bytes above are laid out for 202.
    box->SetStreamVersion(202);
    // One box serves all the cases, so damage done by one could also show in those after it.
    for (const Case& c : cases) {
        TMemoryStream s;
        Load(s, c.bytes);
        try {
            box->ReadItems(&s);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.what << ": read";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message.str().find(c.message), std::string::npos) << c.what << ": " << e.Message.str();
        }
        EXPECT_EQ(box->Items()->Count(), 1) << c.what;
        EXPECT_EQ(box->State(0), cbGrayed) << c.what;
    }
}

TEST(CheckItemsStream, BoxRoundTripsItsItemsWithoutStateEvents) {
    TForm form(nullptr);
    auto* from = new TUxCheckListBox(&form);
    from->SetParent(&form);
    for (const char* item : {"Roller speed", "Brake force", "Lambda"}) from->Items()->Add(item);
    from->SetState(0, cbChecked);
    from->SetState(2, cbGrayed);
    from->SetItemEnabled(1, false);
    TMemoryStream s;
    from->WriteItems(&s);

    auto* to = new TUxCheckListBox(&form);
    to->SetParent(&form);
    // WriteItems puts down the items alone, so the reading box has to be told the version here.
    to->SetStreamVersion(ux::CheckItemsVersion);
    int events = 0;
    // Counts the state events during the read; the expected 0 means that loading does not look
    // like a user's change.
    to->OnStateChange = [&](TObject*, int) { ++events; };
    s.SetPosition(0);
    to->ReadItems(&s);
    ASSERT_EQ(to->Items()->Count(), 3);
    EXPECT_EQ(to->Items()->Strings(1).str(), "Brake force");
    EXPECT_EQ(to->State(0), cbChecked);
    EXPECT_EQ(to->State(2), cbGrayed);
    EXPECT_FALSE(to->ItemEnabled(1));
    EXPECT_EQ(events, 0);
    // Measured against another box, the items need storing only if they differ. Right after the
    // read they are equal, so the answer is false.
    EXPECT_FALSE(to->ItemsStored(from));
    to->Items()->SetStrings(0, "ROLLER SPEED");
    // The state is set again after the text was replaced, so that letter case is the only
    // difference left for the next check.
    to->SetState(0, cbChecked);
    EXPECT_FALSE(to->ItemsStored(from));  // text compared without regard to case
    // The source's item 1 is disabled, so this flag alone is enough to make the items differ.
    to->SetItemEnabled(1, true);
    EXPECT_TRUE(to->ItemsStored(from));
    EXPECT_TRUE(to->ItemsStored(nullptr));

    // A radio list read from a stream with nothing checked checks its first item.
    auto* radio = new TUxCheckListBox(&form);
    radio->SetParent(&form);
    // The kind is set before the read, because the rule that one item is checked belongs to radio
    // lists.
    radio->SetCheckKind(ckRadioButtons);
    radio->SetStreamVersion(ux::CheckItemsVersion);
    TMemoryStream r;
    ux::WriteCheckItems(&r, {{"a", cbUnchecked, true}, {"b", cbUnchecked, true}});
    r.SetPosition(0);
    radio->ReadItems(&r);
    EXPECT_EQ(radio->CheckedIndex(), 0);
}

TEST(CheckItemsStream, BoxPropertiesGoThroughAComponentStreamWithTheirVersion) {
    TForm form(nullptr);
    auto* from = new TUxCheckListBox(&form);
    from->SetParent(&form);
    for (const char* item : {"Oil", "Water"}) from->Items()->Add(item);
    from->SetState(1, cbGrayed);
    from->SetItemEnabled(0, false);
    TMemoryStream s;
    TWriter(&s).WriteProperties(from);

    // A box that starts at version 0 reads the state and flag only because the stream
    // carries its version before the items.
    auto* to = new TUxCheckListBox(&form);
    to->SetParent(&form);
    // This item must be gone after the read: the count of 2 below shows that the items are
    // replaced, not added to.
    to->Items()->Add("old");
    s.SetPosition(0);
    TReader(&s).ReadProperties(to);
    EXPECT_EQ(to->StreamVersion(), ux::CheckItemsVersion);
    ASSERT_EQ(to->Items()->Count(), 2);
    EXPECT_EQ(to->Items()->Strings(1).str(), "Water");
    EXPECT_EQ(to->State(1), cbGrayed);
    EXPECT_FALSE(to->ItemEnabled(0));
    EXPECT_EQ(s.Position(), s.Size());

    // Against an ancestor with the same items neither the version nor the items go in.
    TMemoryStream inherited;
    TWriter writer(&inherited);
    // The box just read equals the one it came from, so nothing is left to write for it; the
    // single byte is what the writer puts down even then.
    writer.SetAncestor(from);
    writer.WriteProperties(to);
    EXPECT_EQ(inherited.Size(), 1);
}

}  // namespace
