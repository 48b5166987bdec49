// The combo box: items and ItemIndex, the events of the user's choices and typing
// (and none for changes made in code), sorting, styles and owner-drawn lines.
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "ControlTestSupport.h"
#include "platform/framework/ComboBox.h"
#include "platform/runtime/Strings.h"

namespace {

// Each test starts with a shown combo box holding three makes, an empty field and a log that both
// handlers write to. Tests act either as code, through the control's setters, or as the user,
// through keys sent to Qt's line edit and Qt's activated signal, and then compare the text,
// ItemIndex and the log. An empty log after setter calls is the proof that changes from code stay
// silent. The later tests look at the drawn field and the open list through Qt's own view.
class ComboBoxTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        combo = Place<TComboBox>(10, 10, 150, 21);
        combo->SetText("");
        // The lines go in before the handlers are attached, so the log starts empty whatever
        // adding them does.
        for (const char* make : {"Honda", "Yamaha", "Suzuki"}) combo->Items()->Add(make);
        combo->OnChange = [this](TObject*) { log.push_back("change:" + combo->Text().str()); };
        combo->OnClick = [this](TObject*) { log.push_back("click:" + std::to_string(combo->ItemIndex())); };
        ShowForm();
    }

    // The user picks a line from the open list.
    void Choose(int index) { emit combo->ComboBox()->activated(index); }

    TComboBox* combo = nullptr;
    std::vector<std::string> log;
};

TEST_F(ComboBoxTest, AddingLinesLeavesNothingChosen) {
    EXPECT_EQ(combo->Items()->Count(), 3);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
    EXPECT_TRUE(log.empty());
}

TEST_F(ComboBoxTest, ItemIndexInCodeShowsTheLineAndRunsNoEvent) {
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "Yamaha");
    // Only 0 to 2 are valid here. An index past the end means no choice, and it also clears the
    // "Yamaha" shown before.
    combo->SetItemIndex(7);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
    combo->SetText("Ducati");
    EXPECT_EQ(combo->Text(), "Ducati");
    EXPECT_TRUE(log.empty());
}

TEST_F(ComboBoxTest, ChoosingALineSetsTheTextThenRunsOnClickAndOnChange) {
    // Emitting activated alone does not move Qt's current index, so the test sets the index first
    // and then sends the signal, as a real pick would.
    combo->ComboBox()->setCurrentIndex(2);  // the list's selection moves as the user picks
    Choose(2);
    EXPECT_EQ(combo->Text(), "Suzuki");
    // OnClick comes first and already sees index 2; OnChange follows with the new text.
    EXPECT_EQ(log, (std::vector<std::string>{"click:2", "change:Suzuki"}));
}

TEST_F(ComboBoxTest, TypingRunsOnChangePerKeyAndKeepsTheChosenLineOutOfIt) {
    combo->SetFocus();
    QTest::keyClicks(combo->ComboBox()->lineEdit(), "KT");
    EXPECT_EQ(combo->Text(), "KT");
    // The log holds the text as it was at each event, so it shows that the field is up to date
    // before OnChange runs.
    EXPECT_EQ(log, (std::vector<std::string>{"change:K", "change:KT"}));
}

// MaxLength stops only the user; a text set in code is kept whole, beyond the field's
// own limit too, also in a field made anew by a change of style.
TEST_F(ComboBoxTest, MaxLengthStopsTypingButATextSetInCodeIsKeptWhole) {
    // The length is far above the 32767 characters a Qt line edit holds by default, so the text
    // survives only if that limit is dealt with.
    const std::string longText(100000, 'x');
    for (TComboBoxStyle style : {csDropDown, csSimple}) {
        SCOPED_TRACE(style);
        // Passing through the list-only style, which has no edit field, forces a new field to be
        // made for the style under test.
        combo->SetStyle(csDropDownList);
        combo->SetStyle(style);
        // Zero means no limit. It also clears the 3 that the previous pass of the loop left
        // behind.
        combo->SetMaxLength(0);
        combo->SetText(longText.c_str());
        EXPECT_EQ(combo->Text().Length(), 100000);
        combo->SetMaxLength(3);
        combo->SetText("");
        combo->SetFocus();
        // Five keys are sent and three are kept. The text set next has 100001 characters and is
        // kept whole although MaxLength is still 3.
        QTest::keyClicks(combo->ComboBox()->lineEdit(), "12345");
        EXPECT_EQ(combo->Text(), "123");
        combo->SetText((longText + "y").c_str());
        EXPECT_EQ(combo->Text().Length(), 100001);
    }
}

TEST_F(ComboBoxTest, LinesComeAndGoWithoutChangingTheField) {
    combo->SetText("own text");
    combo->Items()->Clear();
    combo->Items()->Add("Moto Guzzi");
    EXPECT_EQ(combo->Text(), "own text");
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(0);
    // Deleting the chosen line leaves nothing chosen. The list is then empty, so deleting index 0
    // once more is an error.
    combo->Items()->Delete(0);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_THROW(combo->Items()->Delete(0), EStringListError);
}

TEST_F(ComboBoxTest, ObjectsTravelWithTheirLines) {
    TStringList owner;  // any object will do
    combo->Items()->SetObjects(1, &owner);
    EXPECT_EQ(combo->Items()->Objects(1), &owner);
    EXPECT_EQ(combo->Items()->Objects(0), nullptr);
    EXPECT_EQ(combo->Items()->IndexOfObject(&owner), 1);
}

TEST_F(ComboBoxTest, SortedPutsLinesInAlphabeticalOrder) {
    // Sorting is switched on with lines already present, so it has to reorder those as well as
    // place new ones. Case is ignored: "aprilia" comes before "BMW", where a comparison by bytes
    // would put it last but one.
    combo->SetSorted(true);
    combo->Items()->Add("BMW");
    combo->Items()->Add("\xC6rtec");  // "Ærtec": after the plain A..Z letters it shares a base with
    combo->Items()->Add("aprilia");
    std::vector<std::string> order;
    for (int i = 0; i < combo->Items()->Count(); ++i) order.push_back(combo->Items()->Strings(i).str());
    EXPECT_EQ(order, (std::vector<std::string>{"aprilia", "\xC6rtec", "BMW", "Honda", "Suzuki", "Yamaha"}));
    // The byte 0xC6 of the program's code page must reach Qt as U+00C6, at the same position as in
    // Items.
    EXPECT_EQ(combo->ComboBox()->itemText(1).toStdU16String(), u"\u00C6rtec");
}

TEST_F(ComboBoxTest, ADropDownListHasNoFieldAndTextPicksTheLine) {
    combo->SetStyle(csDropDownList);
    EXPECT_FALSE(combo->ComboBox()->isEditable());
    // The match ignores case, and Text gives the list's own spelling. A text that is not in the
    // list, like "Ducati" below, leaves the choice as it was.
    combo->SetText("suzuki");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "Suzuki");
    combo->SetText("Ducati");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_TRUE(log.empty());
    // The chosen text moves into the new edit field, and typing adds to it: one key gives one
    // event with "Suzuki!".
    combo->SetStyle(csDropDown);
    EXPECT_EQ(combo->Text(), "Suzuki");
    QTest::keyClicks(combo->ComboBox()->lineEdit(), "!");
    EXPECT_EQ(log, std::vector<std::string>{"change:Suzuki!"});
}

TEST_F(ComboBoxTest, OwnerDrawnLinesAreDrawnByTheProgramOnItsCanvas) {
    std::vector<int> drawn;
    combo->SetStyle(csOwnerDrawFixed);
    combo->SetItemHeight(18);
    combo->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
        EXPECT_EQ(control, combo);
        drawn.push_back(state.Contains(odComboBoxEdit) ? 100 + index : index);
        combo->Canvas()->Brush()->SetColor(index == 1 ? clRed : clBlue);
        combo->Canvas()->FillRect(rect);
    };
    combo->SetItemIndex(1);
    const QImage shown = combo->Widget()->grab().toImage();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 101), drawn.end());
    // The field shows the chosen line as the handler drew it.
    EXPECT_EQ(shown.pixel(shown.width() / 4, shown.height() / 2) & 0xFFFFFF, 0xFF0000u);
    // Cleared so that the entries looked for next can come only from drawing the open list.
    drawn.clear();
    combo->SetDroppedDown(true);
    QAbstractItemView* view = combo->ComboBox()->view();
    const QImage lines = view->grab().toImage();
    combo->SetDroppedDown(false);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 0), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 2), drawn.end());
    EXPECT_EQ(view->visualRect(view->model()->index(2, 0)).height(), 18);
    EXPECT_EQ(lines.pixel(5, view->visualRect(view->model()->index(0, 0)).center().y()) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ComboBoxTest, DropDownCountLimitsTheOpenList) {
    combo->SetDropDownCount(3);
    EXPECT_EQ(combo->ComboBox()->maxVisibleItems(), 3);
    int dropped = 0;
    combo->OnDropDown = [&](TObject*) { ++dropped; };
    combo->SetDroppedDown(true);
    // Opening the list from code does run OnDropDown, once, unlike the choice and text setters,
    // which run no event.
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(combo->DroppedDown());
    combo->SetDroppedDown(false);
    EXPECT_FALSE(combo->DroppedDown());
}

// The open list shows DropDownCount lines (8 by default) and scrolls to the rest, in
// the field's style and in the list-only style alike.
TEST_F(ComboBoxTest, OpenListShowsDropDownCountLines) {
    // With the three makes this gives 20 lines, more than the largest count tried, so the count
    // and not the number of lines decides the height.
    for (int i = 0; i < 17; ++i) combo->Items()->Add(("Make " + std::to_string(i)).c_str());
    struct Case {
        TComboBoxStyle style;
        int count;
    };
    // A count of 0 leaves DropDownCount untouched to test the default of 8. That case must come
    // first, because a count set by a later one stays in force.
    for (const Case& c : {Case{csDropDown, 0}, Case{csDropDown, 5}, Case{csDropDownList, 12}}) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style << " count " << c.count);
        combo->SetStyle(c.style);
        if (c.count > 0) combo->SetDropDownCount(c.count);
        const int lines = c.count > 0 ? c.count : 8;
        EXPECT_EQ(combo->DropDownCount(), lines);
        combo->SetDroppedDown(true);
        QAbstractItemView* view = combo->ComboBox()->view();
        const int row = view->visualRect(view->model()->index(0, 0)).height();
        ASSERT_GT(row, 0);
        // Whole rows that fit are counted: the division drops a remainder smaller than one row.
        EXPECT_EQ(view->viewport()->height() / row, lines);
        combo->SetDroppedDown(false);
    }
}

}  // namespace
