// The one-line edit: change events, key handlers that change or swallow keys,
// Windows-1252 text at the Qt boundary, letter case, password, selection, focus.
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QProcess>
#include <QStandardPaths>
#include <QLineEdit>
#include <QTest>

#include "ControlTestSupport.h"
#include "KeyboardLayout.h"
#include "platform/framework/Edit.h"
#include "platform/framework/QtBridge.h"

namespace {

// A focused edit on a shown form, with the text after each OnChange collected in changes. Tests
// compare the whole list, so a superfluous event is noticed as well as a missing one.
class EditTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        edit = Place<TEdit>(10, 10, 200, 21);
        // Emptied before OnChange is connected, so changes starts out empty.
        edit->SetText("");
        edit->OnChange = [this](TObject* sender) {
            // The handler must get the edit itself as its sender.
            EXPECT_EQ(sender, edit);
            changes.push_back(edit->Text().str());
        };
        ShowForm();
        edit->SetFocus();
    }

    TEdit* edit = nullptr;
    std::vector<std::string> changes;
};

// Three letters and a Backspace are four separate changes, and the handler already sees the new
// text in each. Typing also sets Modified.
TEST_F(EditTest, TypingFiresOnChangeForEveryChange) {
    QTest::keyClicks(edit->Widget(), "abc");
    QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abc", "ab"}));
    EXPECT_TRUE(edit->Modified());
}

// The second "1013" equals the text already held and fires nothing. Unlike typing, setting the
// text in code leaves Modified off.
TEST_F(EditTest, TextSetInCodeFiresOnChangeOnceAndOnlyWhenItDiffers) {
    edit->SetText("1013");
    edit->SetText("1013");
    edit->SetText("998");
    EXPECT_EQ(changes, (std::vector<std::string>{"1013", "998"}));
    EXPECT_FALSE(edit->Modified());
}

TEST_F(EditTest, TextSetWhileTheWindowLoadsFiresNoOnChange) {
    // From here to EndLoading the form counts as being loaded, and the new edit belongs to it.
    form->BeginLoading();
    auto* loading = new TEdit(form.get());
    loading->SetParent(form.get());
    int fired = 0;
    loading->OnChange = [&](TObject*) { ++fired; };
    loading->SetText("360");
    form->EndLoading();
    // The event is suppressed and not merely postponed: nothing is delivered when loading ends,
    // although the text has been kept.
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(loading->Text(), "360");
    loading->SetText("720");
    EXPECT_EQ(fired, 1);
}

// A key handler, the keys typed and the text that must result. The handler gets the character by
// reference and may replace it, or set it to 0 to swallow the key.
struct EditKeyCase {
    const char* name;
    TKeyPressEvent handler;
    const char* typed;
    const char* expected;
};

// Found by GoogleTest when it prints a parameter, so a failure shows the case's name and not the
// bytes of the struct.
void PrintTo(const EditKeyCase& c, std::ostream* os) { *os << c.name; }

class EditKeyPress : public EditTest, public ::testing::WithParamInterface<EditKeyCase> {};

TEST_P(EditKeyPress, AHandlerCanChangeOrSwallowTheKey) {
    edit->OnKeyPress = GetParam().handler;
    QTest::keyClicks(edit->Widget(), GetParam().typed);
    EXPECT_EQ(edit->Text(), GetParam().expected);
}

// The handlers work on one character at a time. UpperCase, for example, takes 'k' with code 107
// and makes it 107 - 32 = 75, which is 'K'. The names become part of the test names, so they have
// to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditKeyPress,
    ::testing::Values(
        EditKeyCase{"SwallowDigits", [](TObject*, char& k) { if (k >= '0' && k <= '9') k = 0; }, "a5b7", "ab"},
        EditKeyCase{"CommaBecomesPoint", [](TObject*, char& k) { if (k == ',') k = '.'; }, "4,5", "4.5"},
        EditKeyCase{"UpperCase", [](TObject*, char& k) { if (k >= 'a' && k <= 'z') k = static_cast<char>(k - 32); },
                "kw", "KW"},
        EditKeyCase{"KeepAll", [](TObject*, char&) {}, "x1", "x1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTest, OnKeyDownCanSwallowAnEditingKey) {
    edit->SetText("abc");
    // The caret is put behind the "c", so that Backspace would have something to delete if it got
    // through.
    edit->SetSelStart(3);
    std::vector<WORD> seen;
    // Sees editing and arrow keys too, as virtual key codes, before the edit acts on them.
    edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        seen.push_back(key);
        if (key == VK_BACK) key = 0;
    };
    QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
    QTest::keyClick(edit->Widget(), Qt::Key_Left);
    QTest::keyClick(edit->Widget(), Qt::Key_Delete);
    // The swallowed Backspace leaves "abc", Left moves the caret in front of the "c" and Delete
    // removes it, which gives "ab". Had Backspace worked, the end would have been "a".
    EXPECT_EQ(seen, (std::vector<WORD>{VK_BACK, VK_LEFT, VK_DELETE}));
    EXPECT_EQ(edit->Text(), "ab");
}

class EditAnsiText : public EditTest, public ::testing::WithParamInterface<AnsiSample> {};

// Checks both directions for each sample: bytes set in code must show as the right Unicode
// characters, and those characters, typed, must be read back as the same bytes.
TEST_P(EditAnsiText, Windows1252BytesSurviveTheWidget) {
    const AnsiSample& s = GetParam();
    edit->SetText(AnsiString(s.bytes));
    // The Qt widget holds Unicode while Text() gives one byte per character, so the two sides are
    // compared separately.
    EXPECT_EQ(edit->LineEdit()->text().toStdU16String(), s.shown);
    EXPECT_EQ(edit->Text().str(), s.bytes);
    // Typed by the user, the characters come back as the same bytes.
    edit->SetText("");
    TypeText(edit->Widget(), QString::fromStdU16String(s.shown));
    EXPECT_EQ(edit->Text().str(), s.bytes);
}

INSTANTIATE_TEST_SUITE_P(Samples, EditAnsiText, ::testing::ValuesIn(AnsiSamples()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTest, CharCaseTurnsTypedAndSetTextIntoUpperCase) {
    edit->SetCharCase(ecUpperCase);
    // The third letter lies outside ASCII: as a byte it is E6 and its capital is C6, so the
    // conversion has to know the code page and not just a to z.
    TypeText(edit->Widget(), QString::fromStdU16String(u"ab\u00E6"));
    EXPECT_EQ(edit->Text().str(), "AB\xC6");
    // The handler already gets the converted text, not the letter as it was typed.
    EXPECT_EQ(changes.back(), "AB\xC6");
    edit->SetText("mph");
    EXPECT_EQ(edit->Text(), "MPH");
    // A new CharCase also converts the text already in the edit.
    edit->SetCharCase(ecLowerCase);
    EXPECT_EQ(edit->Text(), "mph");
}

TEST_F(EditTest, PasswordCharIsShownForEveryCharacter) {
    edit->SetPasswordChar('*');
    edit->SetMaxLength(80);
    QTest::keyClicks(edit->Widget(), "s3cret");
    // displayText() is what the user sees. Text() still returns the real characters, and a
    // password character of 0 shows them again.
    EXPECT_EQ(edit->LineEdit()->displayText(), "******");
    EXPECT_EQ(edit->Text(), "s3cret");
    edit->SetPasswordChar('\0');
    EXPECT_EQ(edit->LineEdit()->displayText(), "s3cret");
}

// The edit's border is the sunken edge two pixels wide, also on a password edit
// (which has a style of its own); without a border the text area reaches the edge.
TEST_F(EditTest, BorderIsTheSunkenEdge) {
    // Picks five pixels from a picture of the edit: the outer and inner border at the top left,
    // the same two at the bottom right, and at 2, 2 the first pixel inside the border.
    auto edgeOf = [](TEdit* e) {
        const QImage shown = e->Widget()->grab().toImage();
        const int r = shown.width() - 1, b = shown.height() - 1;
        return std::vector<QRgb>{shown.pixel(0, 0), shown.pixel(1, 1), shown.pixel(r, b), shown.pixel(r - 1, b - 1),
                                 shown.pixel(2, 2)};
    };
    auto rgb = [](TColor c) { return fw::detail::PixelOfColor(c); };
    // In the order edgeOf returns them: dark colours at the top left and light ones at the bottom
    // right, which makes the edge look sunken.
    const std::vector<QRgb> sunken{rgb(clBtnShadow), rgb(cl3DDkShadow), rgb(clBtnHighlight), rgb(cl3DLight),
                                   rgb(clWindow)};
    EXPECT_EQ(edgeOf(edit), sunken);
    edit->SetPasswordChar('*');
    EXPECT_EQ(edgeOf(edit), sunken);
    edit->SetBorderStyle(bsNone);
    // Without a border the corner pixel itself already belongs to the text area.
    EXPECT_EQ(edgeOf(edit)[0], rgb(clWindow));
}

// The limit applies to typed characters; text set in code may be longer and is not cut. A limit of
// 0 means none.
TEST_F(EditTest, MaxLengthStopsTypingButNotCode) {
    edit->SetMaxLength(3);
    QTest::keyClicks(edit->Widget(), "12345");
    EXPECT_EQ(edit->Text(), "123");
    edit->SetText("123456");
    EXPECT_EQ(edit->Text(), "123456");
    edit->SetMaxLength(0);
    edit->SetText("");
    QTest::keyClicks(edit->Widget(), "12345");
    EXPECT_EQ(edit->Text(), "12345");
}

TEST_F(EditTest, TextSetInCodeIsKeptWholeBeyondTheLineEditsOwnLimit) {
    // Longer than the 32767 characters that a QLineEdit holds by default, which would otherwise
    // cut the text.
    const std::string longText(100000, 'x');
    edit->SetText(longText.c_str());
    EXPECT_EQ(edit->Text().Length(), 100000);
    edit->SetMaxLength(5);
    // The additional letter makes the text differ from the one held, so it is really set again,
    // now against a limit of 5.
    edit->SetText((longText + "y").c_str());
    EXPECT_EQ(edit->Text().Length(), 100001);
}

TEST_F(EditTest, SelectionIsReadAndReplaced) {
    edit->SetText("Speed Step");
    // Positions count from 0: "Speed " fills 0 to 5, so "Step" starts at 6.
    edit->SetSelStart(6);
    edit->SetSelLength(4);
    EXPECT_EQ(edit->SelText(), "Step");
    EXPECT_EQ(edit->SelStart(), 6);
    EXPECT_EQ(edit->SelLength(), 4);
    edit->SetSelText("Rpm");
    EXPECT_EQ(edit->Text(), "Speed Rpm");
    EXPECT_EQ(edit->SelLength(), 0);
    // The caret ends up behind the inserted text, at 6 + 3 = 9, with nothing selected.
    EXPECT_EQ(edit->SelStart(), 9);
    edit->SetSelStart(0);
    // Six characters include the space, which is why "Rpm" remains without one.
    edit->SetSelLength(6);
    edit->ClearSelection();
    EXPECT_EQ(edit->Text(), "Rpm");
}

TEST_F(EditTest, AutoSelectSelectsEverythingWhenTabbedInto) {
    auto* second = Place<TEdit>(10, 40, 200, 21);
    second->SetText("5000");
    edit->SetFocus();
    QTest::keyClick(edit->Widget(), Qt::Key_Tab);
    ASSERT_TRUE(second->Focused());
    EXPECT_EQ(second->SelText(), "5000");
    second->SetAutoSelect(false);
    // Goes back to the first edit so that the second can be entered by Tab once more, this time
    // with AutoSelect off.
    QTest::keyClick(second->Widget(), Qt::Key_Backtab);
    QTest::keyClick(edit->Widget(), Qt::Key_Tab);
    EXPECT_EQ(second->SelLength(), 0);
}

// The selection outlives the focus; while the edit has no focus it is shown only with
// HideSelection off.
TEST_F(EditTest, SelectionStaysWhenTheFocusLeavesAndShowsByHideSelection) {
    auto* other = Place<TEdit>(10, 40, 200, 21);
    edit->SetText("WWWW peak");
    edit->SetSelStart(0);
    edit->SetSelLength(4);
    // The colour of the active state is used for all the counts, so a selection that is still
    // drawn without the focus is found by the same pixels.
    const QRgb highlight = QApplication::palette(edit->Widget()).color(QPalette::Active, QPalette::Highlight).rgb();
    // Counts the pixels in the highlight colour. The tests ask for more than 20 and not for an
    // exact number, since that depends on the font.
    auto highlighted = [&] {
        const QImage shown = edit->Widget()->grab().toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) count += shown.pixel(x, y) == highlight;
        return count;
    };
    EXPECT_GT(highlighted(), 20) << "focused: shown";
    other->SetFocus();
    // The selection can still be read; just its display has gone.
    EXPECT_EQ(edit->SelText(), "WWWW");
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(highlighted(), 0) << "hidden while another control has the focus";
    edit->SetHideSelection(false);
    EXPECT_GT(highlighted(), 20) << "HideSelection off: shown without the focus";
    edit->SetHideSelection(true);
    edit->SetFocus();
    EXPECT_GT(highlighted(), 20) << "back with the focus";
}

// Typed text passes through code page 850: Latin-1 letters stay, the characters of
// Windows-1252 that it lacks become its nearest plain ones; text set in code is kept.
TEST_F(EditTest, OemConvertTurnsWhatIsTypedIntoWhatTheOemCodePageHolds) {
    struct Case {
        const char* name;
        QString typed;
        const char* held;
    };
    // The expected strings are single bytes. Where a letter from a to f follows a hex escape, the
    // literal is split, as in "\xDF" "e", because the compiler would otherwise read the letter as
    // another hex digit.
    const Case cases[] = {
        {"Latin-1 letters", QString::fromUtf16(u"Gr\u00FC\u00DFe \u00C5\u00F8"), "Gr\xFC\xDF" "e \xC5\xF8"},
        {"quotes and dash", QString::fromUtf16(u"\u201E1\u201C \u2013 \u2026"), "\"1\" - ."},
        {"euro, oe, caron", QString::fromUtf16(u"\u20AC\u0153\u0160"), "EoS"},
        {"outside Windows-1252", QString::fromUtf16(u"\u03A9"), "?"},
    };
    edit->SetOEMConvert(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->Clear();
        TypeText(edit->Widget(), c.typed);
        EXPECT_EQ(edit->Text(), c.held);
        // The widget must show the converted characters too, not those that were typed.
        EXPECT_EQ(edit->LineEdit()->text(), fw::detail::QText(c.held)) << "the edit shows what it holds";
    }
    // The euro sign, byte 80, is set in code and stays, although typing it would give an "E". The
    // caret is put behind the four characters, and just the typed ellipsis is converted, to a
    // point.
    edit->SetText("\x80 12");
    edit->SetSelStart(4);
    TypeText(edit->Widget(), QString::fromUtf16(u"\u2026"));
    EXPECT_EQ(edit->Text(), "\x80 12.") << "only what is typed";
    edit->SetOEMConvert(false);
    edit->Clear();
    TypeText(edit->Widget(), QString::fromUtf16(u"\u20AC"));
    EXPECT_EQ(edit->Text(), "\x80");
}

// The height follows the font: the text's line, the border (two pixels sunken, one
// flat) and two pixels above and below; a height set in code stands until then.
TEST_F(EditTest, AutoSizeGivesTheHeightTheFontNeeds) {
    // Reads the font at the time of the call, so the same expression fits before and after a
    // change of size.
    auto lineOf = [&] { return QFontMetrics(edit->LineEdit()->font()).height(); };
    EXPECT_TRUE(edit->AutoSize());
    EXPECT_EQ(edit->Height(), 21) << "as placed";
    edit->Font()->SetSize(16);
    // 8 is two pixels of border and two of space, both above and below the line: 2 * (2 + 2).
    EXPECT_EQ(edit->Height(), lineOf() + 8);
    EXPECT_GT(edit->Height(), 21);
    edit->SetHeight(40);
    EXPECT_EQ(edit->Height(), 40);
    edit->SetCtl3D(false);
    // The flat border is one pixel, so 2 * (1 + 2) = 6 is added. Changing the border also replaces
    // the 40 set in code.
    EXPECT_EQ(edit->Height(), lineOf() + 6);
    const int flat = edit->Height();
    edit->SetAutoSize(false);
    edit->Font()->SetSize(8);
    EXPECT_EQ(edit->Height(), flat) << "without AutoSize the height stays";
    edit->SetAutoSize(true);
    EXPECT_EQ(edit->Height(), lineOf() + 6);
    auto* fresh = Place<TEdit>(10, 60, 100, 30);
    // AutoSize is switched off and on again to have the height worked out anew, because Place has
    // given the edit 30. The result of 21 less the 8 for border and space leaves 13 for the line.
    fresh->SetAutoSize(false);
    fresh->SetAutoSize(true);
    EXPECT_EQ(fresh->Height(), 21) << "the default font's height";
}

// On the X server (run with QT_QPA_PLATFORM=xcb): xdotool types as a user, into an edit
// that converts through the OEM code page and into a password edit.
TEST_F(EditTest, OnTheXServerTypedTextIsConvertedAndTheSecretHidden) {
    // The other tests here send their events through QTest and run on any Qt platform; this one
    // needs real key events.
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    edit->SetOEMConvert(true);
    auto* secret = Place<TEdit>(10, 40, 200, 21);
    secret->SetPasswordChar('#');
    // A German user's keyboard beside the US keys holds each character typed.
    const KeyboardLayout german("us,de");
    // Without the second layout the X server has no key for the umlauts, and the typed text could
    // not be compared.
    ASSERT_TRUE(german.Holds()) << "setxkbmap (x11-xkb-utils) sets the X server's keyboard";
    // xdotool types the rest of its command line, so each edit gets a command of its own,
    // clicked into once the keys meant for the one before have all arrived.
    auto typeInto = [](TEdit* target, const QString& text, int length) {
        // The click lands inside the edit and gives it the focus, which the typed keys then
        // follow.
        const TPoint at = target->ClientToScreen(Point(20, 10));
        QProcess user;
        user.start("xdotool", {"mousemove", QString::number(at.x), QString::number(at.y), "sleep", "0.3", "click",
                               "1", "sleep", "0.5", "type", "--delay", "50", text});
        QElapsedTimer timer;
        timer.start();
        // Waits for both the end of xdotool and the full length of text, because the last keys can
        // still be on their way when the process has gone. After 20 seconds it gives up, and the
        // comparisons below report what is missing.
        while ((user.state() != QProcess::NotRunning || target->Text().Length() < length) && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // Ten characters are typed and ten are held, since the conversion replaces them one for one:
    // the dash becomes "-" and the euro sign "E".
    typeInto(edit, QString::fromUtf16(u"Gr\u00FC\u00DFe \u2013 \u20AC5"), 10);
    typeInto(secret, "s3cret", 6);
    EXPECT_EQ(edit->Text(), "Gr\xFC\xDF" "e - E5");
    EXPECT_EQ(secret->Text(), "s3cret");
    EXPECT_EQ(secret->LineEdit()->displayText(), "######");
}

TEST_F(EditTest, EnterAndExitFollowTheFocus) {
    auto* second = Place<TEdit>(10, 40, 200, 21);
    std::vector<std::string> log;
    edit->OnExit = [&](TObject*) { log.push_back("first.exit"); };
    second->OnEnter = [&](TObject*) { log.push_back("second.enter"); };
    second->SetFocus();
    // The edit that loses the focus reports first, so its OnExit can finish with the old value
    // before the next edit's OnEnter runs.
    EXPECT_EQ(log, (std::vector<std::string>{"first.exit", "second.enter"}));
}

TEST_F(EditTest, ReadOnlyRefusesTyping) {
    edit->SetText("1.000");
    edit->SetReadOnly(true);
    QTest::keyClicks(edit->Widget(), "9");
    EXPECT_EQ(edit->Text(), "1.000");
    // The one entry comes from SetText; the refused key fires no OnChange.
    EXPECT_EQ(changes, (std::vector<std::string>{"1.000"}));
}

}  // namespace
