// The memo: Lines bound to what the widget shows, CR LF text, change events, the
// Return key, Windows-1252 text, the scroll bar and wrapping choices, and a press in
// the chosen text.
#include <string>
#include <vector>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTest>

#include "ControlTestSupport.h"
#include "platform/framework/Button.h"
#include "platform/framework/Memo.h"
#include "platform/runtime/Strings.h"
#include "support/XUserMouse.h"

namespace {

// Every test starts from an empty memo on a shown form with the change count at zero. A test then
// acts from one of two sides, through SetText and Lines as program code would or through key and
// mouse events sent to the inner Qt widget, and checks that the other side agrees.
class MemoTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        memo = Place<TMemo>(10, 10, 250, 120);
        memo->SetText("");
        memo->OnChange = [this](TObject*) { ++changes; };
        ShowForm();
        // Zeroed after ShowForm, so a change reported while the form comes up does not enter the
        // exact totals that the tests compare.
        changes = 0;
    }

    // Qt gives line breaks as a bare LF and the string as UTF-8, whereas Text() gives CR LF and
    // Windows-1252 bytes. The two can be compared directly only for a single line of ASCII.
    std::string Shown() const { return memo->TextEdit()->toPlainText().toStdString(); }

    TMemo* memo = nullptr;
    int changes = 0;
};

TEST_F(MemoTest, LinesAddedShowInTheWidgetEachEndingInALineBreak) {
    TStrings* lines = memo->Lines();
    lines->Add("3000  45.2");
    lines->Add("3250  47.9");
    EXPECT_EQ(Shown(), "3000  45.2\n3250  47.9\n");
    EXPECT_EQ(memo->Text(), "3000  45.2\r\n3250  47.9\r\n");
    // The last break ends the second line and does not open an empty third one, so two breaks
    // count as two lines.
    EXPECT_EQ(lines->Count(), 2);
    EXPECT_EQ(lines->Strings(1), "3250  47.9");
    EXPECT_EQ(changes, 2);
}

struct LinesCase {
    const char* name;
    const char* text;                   // the memo's text before
    std::function<void(TStrings*)> op;  // an edit through Lines
    const char* expected;               // the memo's text after
    int count;                          // Lines->Count() after
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class MemoLines : public MemoTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(MemoLines, EditsThroughLinesEditTheText) {
    const LinesCase& c = GetParam();
    memo->SetText(c.text);
    c.op(memo->Lines());
    EXPECT_EQ(memo->Text(), c.expected);
    // The count is checked next to the text because they can differ in what they reveal: "x" and
    // "x\r\n" are different texts, yet both hold one line.
    EXPECT_EQ(memo->Lines()->Count(), c.count);
}

// Whether the text ends in a break is kept where possible. Adding "c" to "a\r\nb" puts the missing
// break before it and none after it, while an empty memo gets "x\r\n". Deleting an unbroken last
// line also takes the break in front of it, so "x\r\ny" becomes "x". A lone LF passed to SetText
// comes back as CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoLines,
    ::testing::Values(
        LinesCase{"AddAfterTextWithoutBreak", "a\r\nb", [](TStrings* l) { l->Add("c"); }, "a\r\nb\r\nc", 3},
        LinesCase{"AddToEmpty", "", [](TStrings* l) { l->Add("x"); }, "x\r\n", 1},
        LinesCase{"InsertInTheMiddle", "x\r\ny", [](TStrings* l) { l->Insert(1, "z"); }, "x\r\nz\r\ny", 3},
        LinesCase{"Put", "x\r\ny\r\n", [](TStrings* l) { l->SetStrings(0, "w"); }, "w\r\ny\r\n", 2},
        LinesCase{"DeleteFirst", "x\r\ny\r\n", [](TStrings* l) { l->Delete(0); }, "y\r\n", 1},
        LinesCase{"DeleteLastWithoutBreak", "x\r\ny", [](TStrings* l) { l->Delete(1); }, "x", 1},
        LinesCase{"DeleteOnlyLine", "x", [](TStrings* l) { l->Delete(0); }, "", 0},
        LinesCase{"SetText", "old", [](TStrings* l) { l->SetText("p\nq\r\nr"); }, "p\r\nq\r\nr", 3},
        LinesCase{"Clear", "a\r\nb", [](TStrings* l) { l->Clear(); }, "", 0},
        LinesCase{"Assign", "a",
                  [](TStrings* l) {
                      // The source list dies when this lambda returns and the memo is read
                      // afterwards, so Assign has to copy the strings and may not refer to the
                      // list.
                      TStringList source;
                      source.Add("Run 1");
                      source.Add("Run 2");
                      l->Assign(&source);
                  },
                  "Run 1\r\nRun 2\r\n", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemoTest, AnIndexOutsideTheLinesRaisesAListError) {
    memo->SetText("a\r\nb\r\n");
    // With two lines the readable indexes are 0 and 1, so 2 is the first one past the end. Insert
    // is tried at 3, because 2 is the place right behind the last line.
    EXPECT_THROW(memo->Lines()->Strings(2), EStringListError);
    EXPECT_THROW(memo->Lines()->Delete(-1), EStringListError);
    EXPECT_THROW(memo->Lines()->Insert(3, "c"), EStringListError);
    // The error has to come before anything is changed: three refused calls leave the text as it
    // was.
    EXPECT_EQ(memo->Text(), "a\r\nb\r\n");
}

TEST_F(MemoTest, Windows1252BytesSurviveTextAndLines) {
    for (const AnsiSample& s : AnsiSamples()) {
        // The literal is split after \xA0 because a hex escape swallows every hex digit that
        // follows, so the 5 would become part of it. A0 is the no-break space, which Qt's
        // toPlainText turns into an ordinary space; text read back that way would lose the byte.
        const AnsiString text = AnsiString(s.bytes) + "\r\n\xA0" "5\xB0";
        memo->SetText(text);
        EXPECT_EQ(memo->Text(), text) << s.name;
        EXPECT_EQ(memo->Lines()->Strings(0).str(), s.bytes) << s.name;
        EXPECT_EQ(memo->Lines()->Strings(1), "\xA0" "5\xB0") << s.name;
    }
}

TEST_F(MemoTest, TypingChangesTheTextAndRunsOnChangePerKey) {
    memo->SetFocus();
    QTest::keyClicks(memo->TextEdit(), "ab");
    QTest::keyClick(memo->TextEdit(), Qt::Key_Return);
    QTest::keyClicks(memo->TextEdit(), "c");
    EXPECT_EQ(memo->Text(), "ab\r\nc");
    // Four keys make four changes: a, b, Return and c. The break counts once although it adds two
    // characters to Text().
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(memo->Modified());
}

TEST_F(MemoTest, WithoutWantReturnsReturnGoesToTheDefaultButton) {
    auto* ok = Place<TButton>(300, 250, 75, 25);
    ok->SetDefault(true);
    int pressed = 0;
    ok->OnClick = [&](TObject*) { ++pressed; };
    memo->SetFocus();
    // Here WantReturns still has its initial value, so the key goes into the text and the default
    // button stays silent.
    QTest::keyClick(memo->TextEdit(), Qt::Key_Return);
    EXPECT_EQ(memo->Text(), "\r\n");
    EXPECT_EQ(pressed, 0);
    // Empties the memo again, so that the next check shows Return added nothing rather than
    // finding the first break.
    memo->SetText("");
    memo->SetWantReturns(false);
    QTest::keyClick(memo->TextEdit(), Qt::Key_Return);
    EXPECT_EQ(memo->Text(), "");
    EXPECT_EQ(pressed, 1);
}

TEST_F(MemoTest, ScrollBarsAndWordWrapAreApplied) {
    struct Case {
        TScrollStyle style;
        Qt::ScrollBarPolicy horizontal, vertical;
    };
    for (const Case& c : {Case{ssNone, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
                          Case{ssVertical, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn},
                          Case{ssHorizontal, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff},
                          Case{ssBoth, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn}}) {
        memo->SetScrollBars(c.style);
        EXPECT_EQ(memo->TextEdit()->horizontalScrollBarPolicy(), c.horizontal);
        EXPECT_EQ(memo->TextEdit()->verticalScrollBarPolicy(), c.vertical);
    }
    // Read while ssBoth is still set: a visible horizontal bar does not by itself switch wrapping
    // off, only SetWordWrap does.
    EXPECT_EQ(memo->TextEdit()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    memo->SetWordWrap(false);
    EXPECT_EQ(memo->TextEdit()->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(MemoTest, ReadOnlyRefusesTypingButNotCode) {
    memo->SetReadOnly(true);
    memo->SetFocus();
    QTest::keyClicks(memo->TextEdit(), "x");
    EXPECT_EQ(memo->Text(), "");
    // Read-only applies to the user's input alone; an edit through Lines still goes in.
    memo->Lines()->Add("from code");
    EXPECT_EQ(memo->Text(), "from code\r\n");
}

}  // namespace

// A press inside the chosen text, dragged and let go, is a press and a release of the
// memo like any other (real ones on the X server): OnMouseUp runs each time, and the
// text stays where it was.
TEST_F(MemoTest, OnTheXServerAPressDraggedFromTheChosenTextEndsInOnMouseUp) {
    if (!xuser::CanPlay()) GTEST_SKIP() << "needs the X server and xdotool";
    memo->SetText("Remark: second gear, 70.52 hp\r\nwet road, 21 C");
    // Taken in the widget's own LF form, because it is compared with Shown() after each drag.
    const std::string text = Shown();
    std::vector<std::string> heard;
    memo->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { heard.push_back("down"); };
    memo->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { heard.push_back("up"); };
    if (!QTest::qWaitForWindowExposed(form->Widget())) ADD_FAILURE() << "the window never showed";
    // Drags of a few lengths, to the right and down into the second line.
    for (const int dx : {15, 40, 90}) {
        SCOPED_TRACE(dx);
        // Selecting everything puts the press at (30, 10) inside chosen text. There Qt's editor
        // prepares to drag the text away instead of starting a new selection, which is the
        // situation under test. It is repeated per length because the previous press may have
        // changed the selection.
        memo->SelectAll();
        heard.clear();
        // The moves are relative and add up: with dx 15 the pointer ends 20 to the right and 14
        // down. The pauses give the program time to handle each step before the next arrives.
        xuser::Play(xuser::MoveTo(memo->ClientToScreen(Point(30, 10))) +
                        QStringList{"sleep", "0.2", "mousedown", "1", "sleep", "0.1", "mousemove_relative", "--", "5",
                                    "2", "sleep", "0.1", "mousemove_relative", "--", QString::number(dx), "12", "sleep",
                                    "0.2", "mouseup", "1", "sleep", "0.6"},
                    form->ClientToScreen(Point(390, 290)));
        // The whole list is compared, so a lost release fails just as a doubled one does.
        EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
        EXPECT_EQ(Shown(), text);
    }
}
