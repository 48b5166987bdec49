// The edit with a button and a drop-down: where the drop-down opens, the button and its
// key, read-only and direct input, Return and Escape, the edit masks, the three-dot
// picture, and the drop-down calculator worked from the edit's keys.
#include <algorithm>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/framework/Button.h"
#include "platform/framework/Forms.h"
#include "platform/framework/MaskEdit.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/EditMask.h"
#include "platform/runtime/FormatSettings.h"
#include "utilities/Beep.h"
#include "widgets/Calculator.h"
#include "widgets/ComboEdit.h"

namespace combo_edit_test {

// Feeds fixed rectangles on a 1280 x 1024 screen to the function that picks the drop-down's top
// left corner. No window is involved, so the numbers can be checked by hand. The wanted side comes
// first, then the other side, and 0 when neither fits.
TEST(ComboPopupPlaceTest, BelowAboveAndOnTheScreen) {
    struct Case {
        const char* what;
        TPoint edit, editSize, popupSize;
        TPopupAlign align;
        TPoint at;
    };
    const TPoint screen{1280, 1024};
    // Right-aligned x is edit.x + editSize.x - popupSize.x: 300 + 120 - 200 = 220; y is 100 + 21 =
    // 121. With the edit at y 900, 921 + 150 passes 1024, so the popup goes above at 900 - 150 =
    // 750. With the edit at x 30, right alignment would give -50, so x falls back to 30. A 1000
    // high popup fits neither below 500 nor above it, hence y 0.
    const Case cases[] = {
        {"below, right edges lined up", {300, 100}, {120, 21}, {200, 150}, epaRight, {220, 121}},
        {"below, left edges lined up", {300, 100}, {120, 21}, {200, 150}, epaLeft, {300, 121}},
        {"no room below: above", {300, 900}, {120, 21}, {200, 150}, epaRight, {220, 750}},
        {"right-aligned past the left edge: left-aligned", {30, 100}, {120, 21}, {200, 150}, epaRight, {30, 121}},
        {"left-aligned past the right edge: right-aligned", {1200, 100}, {70, 21}, {200, 150}, epaLeft, {1070, 121}},
        {"wider than the screen: at its left edge", {500, 100}, {120, 21}, {1400, 150}, epaLeft, {0, 121}},
        {"taller than the room above and below: at the top", {300, 500}, {120, 21}, {200, 1000}, epaRight, {220, 0}},
    };
    for (const Case& c : cases) {
        const TPoint at = ComboPopupOrigin(c.edit, c.editSize, c.popupSize, screen, c.align);
        EXPECT_EQ(at.x, c.at.x) << c.what;
        EXPECT_EQ(at.y, c.at.y) << c.what;
    }
}

// Checks the drawn picture pixel by pixel for several button widths, because the spacing of the
// dots shrinks with the room there is.
TEST(ComboEllipsisTest, ThreeDotsCentredInTheButton) {
    struct Case {
        int buttonWidth;
        int bitmapWidth;
        int firstDot, step;
    };
    // The bitmap is 6 narrower than the button. In 15 pixels, dots of 2 at a step of 5 cover 12
    // and start at 1; in 8 pixels the step drops to 3, and 3 + 3 + 2 fills the width from 0. At 34
    // the step is still 5, so the group of 12 starts at (34 - 12) / 2 = 11.
    const Case cases[] = {{21, 15, 1, 5}, {14, 8, 0, 3}, {16, 10, 0, 4}, {40, 34, 11, 5}};
    for (const Case& c : cases) {
        std::unique_ptr<TBitmap> dots(MakeEllipsisBitmap(c.buttonWidth));
        ASSERT_EQ(dots->Width(), c.bitmapWidth) << c.buttonWidth;
        EXPECT_EQ(dots->Height(), 4);
        EXPECT_TRUE(dots->Monochrome());
        // The total of black pixels and the spot checks below work together: the spots show where
        // each dot lies, and the total shows that nothing else is black.
        int black = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < dots->Width(); ++x) black += dots->Canvas()->Pixels(x, y) == clBlack;
        EXPECT_EQ(black, 12) << "three 2 x 2 dots, width " << c.buttonWidth;
        // Two diagonal pixels are probed for each dot, its upper left in row 1 and its lower right
        // in row 2, which pins the dots to the middle two of the four rows.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(dots->Canvas()->Pixels(c.firstDot + k * c.step, 1), clBlack) << c.buttonWidth << " dot " << k;
            EXPECT_EQ(dots->Canvas()->Pixels(c.firstDot + k * c.step + 1, 2), clBlack) << c.buttonWidth << " dot " << k;
        }
    }
}

// Runs a value through the mask and back: Format lays it out for display, Value reads that display
// text, and Complete says whether the required places are filled. A mask has three parts split by
// semicolons: the pattern, whether literals are kept in the value, and the character shown for a
// blank.
TEST(EditMaskTest, FormatValueAndCompleteness) {
    struct Case {
        const char* mask;
        const char* value;
        const char* shown;
        const char* read;
        bool complete;
    };
    // Blanks read back as spaces and trailing ones are dropped, so "1*-**" becomes "1 -". A 9 may
    // stay blank, so an empty date counts as complete, while a 0 or an L must be filled. In "LL"
    // the 1 of "1a" is refused and its place stays blank, which gives "_a". With 0 in the second
    // part the slashes and dashes are missing from the value.
    const Case cases[] = {
        {"!99/99/9999;1;_", "12/05/2024", "12/05/2024", "12/05/2024", true},
        {"!99/99/9999;0;_", "12052024", "12/05/2024", "12052024", true},
        {"!99/99/9999;1;_", "", "__/__/____", "  /  /", true},
        {"00-00;1;*", "1", "1*-**", "1 -", false},
        {">LL-000;0;_", "ab123", "AB-123", "AB123", true},
        {"<LL;1;_", "XY", "xy", "xy", true},
        {"LL;1;_", "1a", "_a", " a", false},
        {"\\(000\\);1;_", "(123)", "(123)", "(123)", true},
        {"#99;1;_", "-5", "-5_", "-5", true},
        {"aaa;0; ", "a1", "a1 ", "a1", true},
    };
    for (const Case& c : cases) {
        const fw::EditMask mask(c.mask);
        const AnsiString shown = mask.Format(c.value);
        EXPECT_EQ(shown, AnsiString(c.shown)) << c.mask << " " << c.value;
        // Value gets the text Format has just made, not the case's input, so the two are tested as
        // a pair.
        EXPECT_EQ(mask.Value(shown), AnsiString(c.read)) << c.mask << " " << c.value;
        EXPECT_EQ(mask.Complete(shown), c.complete) << c.mask << " " << c.value;
    }
    const fw::EditMask date("!99/99/9999;1;_");
    EXPECT_TRUE(date.IsBlank("__/__/____"));
    // Positions count from 0, so in __/__/____ the first slash is at 2. Going forward from it
    // lands on 3, and going back from 3 jumps over it to 1.
    EXPECT_EQ(date.NextEditable(2), 3);
    EXPECT_EQ(date.PreviousEditable(3), 1);
    // Accept returns the character to store, or '\0' when the place refuses it.
    EXPECT_EQ(date.Accept(0, 'x'), '\0');
    EXPECT_EQ(date.Accept(0, '7'), '7');
    EXPECT_EQ(date.Accept(2, '/'), '\0') << "a literal takes nothing";
}

// A drop-down that hands back the text it was given, or what the test sets.
class EchoPopup : public TPopupWindow {
public:
    explicit EchoPopup(TComponent* AOwner) : TPopupWindow(AOwner) { SetBounds(0, 0, 80, 60); }
    Variant GetValue() override { return answer; }
    // Keeps what the edit passes in when it opens the popup, so a test can compare it with the
    // edit's text. The value handed back is a separate field, which makes an accepted value easy
    // to tell from the old text.
    void SetValue(const Variant& Value) override {
        given = Value;
        ++sets;
    }
    Variant answer = Variant(AnsiString("picked"));
    Variant given;
    int sets = 0;
};

// A combo edit 150 x 21 on a form with a default and a cancel button.
class ComboEditOnForm : public ::testing::Test {
protected:
    // The form owns the edit and the button, and the edit owns the popup, so the raw pointers stay
    // good as long as the form does. The form is shown before the edit takes the focus, since the
    // tests send their keys to a visible, focused edit.
    void SetUp() override {
        // The handler captures this fixture and is kept outside it, so TearDown has to clear it
        // before the fixture is gone.
        ux::SetBeepHandler([this] { ++beeps; });
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(200, 200, 320, 160);
        edit = new TComboEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 150, 21);
        popup = new EchoPopup(edit);
        edit->SetPopup(popup);
        edit->OnButtonClick = [this](TObject*) { ++buttonClicks; };
        okButton = new TButton(form.get());
        okButton->SetParent(form.get());
        okButton->SetBounds(10, 100, 75, 25);
        okButton->SetDefault(true);
        okButton->OnClick = [this](TObject*) { ++defaults; };
        form->Show();
        edit->SetFocus();
    }
    void TearDown() override {
        ux::SetBeepHandler(nullptr);
        // Qt keeps the mouse button state for the whole application. A test that stopped with the
        // button held would leave it pressed for the next one, so it is released here.
        if (QApplication::mouseButtons() & Qt::LeftButton)
            QTest::mouseRelease(edit->ButtonPanel()->Widget(), Qt::LeftButton, {}, QPoint(1, 1));
    }
    // Aims at the middle of the button panel in the panel's own coordinates, so it still hits
    // after a change of the button's width.
    void ClickButton() {
        const QPoint at(edit->ButtonWidth() / 2, edit->ButtonPanel()->Height() / 2);
        QTest::mouseClick(edit->ButtonPanel()->Widget(), Qt::LeftButton, {}, at);
    }
    // Keys go to the edit's widget even while the popup is down, because the edit keeps the focus
    // and passes them on.
    void Type(const char* text) { QTest::keyClicks(edit->Widget(), text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(edit->Widget(), key, modifiers); }

    std::unique_ptr<TForm> form;
    TComboEdit* edit = nullptr;
    EchoPopup* popup = nullptr;
    TButton* okButton = nullptr;
    int buttonClicks = 0;
    int defaults = 0;
    int beeps = 0;
};

// Follows one full round: open by the mouse, take the edit's text into the popup, refuse typing,
// accept with Return, then type again.
TEST_F(ComboEditOnForm, ButtonDropsDownAndReturnAccepts) {
    edit->SetText("abc");
    ClickButton();
    EXPECT_EQ(buttonClicks, 1);
    ASSERT_TRUE(edit->PopupVisible());
    EXPECT_TRUE(popup->Widget()->isVisible());
    EXPECT_EQ(VarToStr(popup->given), AnsiString("abc")) << "the popup gets the edit's text";
    const QPoint at = popup->Widget()->geometry().topLeft();
    // The popup's top must meet the edit's bottom edge. Both are compared in screen coordinates,
    // because the popup is a window of its own.
    const TPoint below = edit->ClientToScreen({0, edit->Height()});
    EXPECT_EQ(at.y(), below.y);
    EXPECT_TRUE(edit->Focused()) << "the edit keeps the focus";
    Type("x");
    EXPECT_EQ(edit->Text(), AnsiString("abc")) << "the edit takes no typing while the popup is down";
    Key(Qt::Key_Return);
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_FALSE(popup->Widget()->isVisible());
    EXPECT_EQ(edit->Text(), AnsiString("picked"));
    EXPECT_TRUE(edit->Modified());
    EXPECT_EQ(defaults, 0) << "Return closed the popup and went no further";
    // The result is "!" and not "picked!", so the accepted text is replaced by the first key typed
    // after it, as selected text is.
    Type("!");
    EXPECT_EQ(edit->Text(), AnsiString("!")) << "typing again after the close";
}

TEST_F(ComboEditOnForm, EscapeAndAClickElsewhereCloseWithoutAccepting) {
    edit->SetText("keep");
    ClickButton();
    ASSERT_TRUE(edit->PopupVisible());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->Text(), AnsiString("keep"));
    ClickButton();
    ASSERT_TRUE(edit->PopupVisible());
    // The point (250, 60) lies right of the edit, which ends at 160, and above the button, which
    // starts at 100, so the press lands on the bare form.
    QTest::mouseClick(form->Widget(), Qt::LeftButton, {}, QPoint(250, 60));
    EXPECT_FALSE(edit->PopupVisible()) << "a press elsewhere cancels";
    EXPECT_EQ(edit->Text(), AnsiString("keep"));
    // The button while the popup is down closes it with acceptance, and that click does
    // not open it again.
    ClickButton();
    ASSERT_TRUE(edit->PopupVisible());
    ClickButton();
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->Text(), AnsiString("picked"));
    // Four clicks were made: three opened the popup and were counted, the fourth closed it and was
    // not.
    EXPECT_EQ(buttonClicks, 3) << "the closing click is no button click";
}

// Alt+Down works as the button does, opening first and accepting the second time, but only while
// there is a button to stand for.
TEST_F(ComboEditOnForm, ClickKeyAndButtonWidth) {
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_TRUE(edit->PopupVisible());
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(edit->PopupVisible()) << "again: closed with acceptance";
    EXPECT_EQ(edit->Text(), AnsiString("picked"));
    edit->SetButtonWidth(0);
    EXPECT_FALSE(edit->ButtonPanel()->Visible());
    Key(Qt::Key_Down, Qt::AltModifier);
    // The 2 comes from the two presses made before the button was hidden. Unlike the mouse click
    // that closes the popup, the closing key press counts as a button click.
    EXPECT_EQ(buttonClicks, 2) << "no button, no click key";
    edit->SetButtonWidth(1);
    EXPECT_FALSE(edit->ButtonPanel()->Visible());
    edit->SetButtonWidth(400);
    // The edit is 150 wide, so 400 is refused and the earlier width of 1 stays; it is not cut down
    // to the largest width that fits.
    EXPECT_EQ(edit->ButtonWidth(), 1) << "a width beyond the edit is ignored";
    edit->SetButtonWidth(30);
    EXPECT_TRUE(edit->ButtonPanel()->Visible());
    // The panel ends 2 pixels inside the edit's right edge, which leaves room for the frame.
    EXPECT_EQ(edit->ButtonPanel()->Left() + edit->ButtonPanel()->Width(), edit->Width() - 2);
}

TEST_F(ComboEditOnForm, ReadOnlyAndDirectInput) {
    struct Case {
        bool readOnly, directInput;
        bool typing, button, dropsDown;
    };
    // Read-only shuts out both typing and the button. Turning direct input off shuts out typing
    // alone, so the third case still drops down and can take a value from the popup.
    const Case cases[] = {
        {false, true, true, true, true},
        {true, true, false, false, false},
        {false, false, false, true, true},
        {true, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The case before may have left "picked" in the edit, so the text is emptied before the
        // typing is judged.
        edit->SetText("");
        edit->SetReadOnly(c.readOnly);
        edit->SetDirectInput(c.directInput);
        buttonClicks = 0;
        Type("7");
        EXPECT_EQ(edit->Text() == AnsiString("7"), c.typing) << c.readOnly << c.directInput;
        ClickButton();
        EXPECT_EQ(buttonClicks, c.button ? 1 : 0) << c.readOnly << c.directInput;
        EXPECT_EQ(edit->PopupVisible(), c.dropsDown) << c.readOnly << c.directInput;
        // The popup has to be closed before the next case, or its next click on the button would
        // close it instead of opening it.
        if (edit->PopupVisible()) {
            Key(Qt::Key_Return);
            EXPECT_EQ(edit->Text(), AnsiString("picked")) << "the popup's value comes in without direct input";
        }
        edit->SelectAll();
        // In the first case "picked" is selected, giving 6. In the third the same text is there
        // but cannot be selected without direct input, giving 0.
        EXPECT_EQ(edit->SelLength(), c.directInput ? edit->Text().Length() : 0) << c.readOnly << c.directInput;
    }
}

// The counterpart of the Return that closes a popup: with none open, the key is not used up by the
// edit and reaches the form's default button, and the text stays.
TEST_F(ComboEditOnForm, ReturnWithTheDropDownClosedPressesTheDefaultButton) {
    Type("12");
    Key(Qt::Key_Return);
    EXPECT_EQ(defaults, 1);
    EXPECT_EQ(edit->Text(), AnsiString("12"));
}

// The least height is asked of the edit and not written as a number. The second check makes sure
// that it is more than the 5 that was set.
TEST_F(ComboEditOnForm, TooLowSnapsBackToTheLeastHeight) {
    edit->SetHeight(5);
    EXPECT_EQ(edit->Height(), edit->GetMinHeight());
    EXPECT_GT(edit->GetMinHeight(), 10);
}

TEST_F(ComboEditOnForm, GlyphKinds) {
    edit->SetGlyphKind(gkEllipsis);
    ASSERT_FALSE(edit->Glyph()->Empty());
    // The same rule as for the three-dot bitmap itself: button width less 6.
    EXPECT_EQ(edit->Glyph()->Width(), edit->ButtonWidth() - 6);
    EXPECT_EQ(edit->NumGlyphs(), 1);
    edit->SetGlyphKind(gkDropDown);
    EXPECT_EQ(edit->Glyph()->Width(), 16) << "the drop-down arrow";
    TBitmap own;
    own.SetSize(8, 8);
    edit->SetGlyph(&own);
    // Giving the edit a bitmap switches the kind by itself; no call of SetGlyphKind is needed.
    EXPECT_EQ(edit->GlyphKind(), gkCustom);
}

TEST_F(ComboEditOnForm, MaskedTyping) {
    edit->SetEditMask("!00/00/0000;1;_");
    EXPECT_EQ(edit->EditText(), AnsiString("__/__/____"));
    edit->SetSelStart(0);
    // The keys 1 and 2 fill places 0 and 1, the slash at 2 is skipped, 0 and 5 follow, x is
    // refused without moving on, and 2024 fills the rest.
    Type("1205x2024");
    EXPECT_EQ(edit->EditText(), AnsiString("12/05/2024")) << "literals skipped, the letter refused";
    EXPECT_EQ(edit->Text(), AnsiString("12/05/2024"));
    Key(Qt::Key_Backspace);
    // Backspace under a mask turns the last digit into a blank; the text keeps its ten characters.
    EXPECT_EQ(edit->EditText(), AnsiString("12/05/202_"));
    EXPECT_THROW(edit->ValidateEdit(), EDBEditError) << "a required digit is missing";
    // The 0 in the second part makes Text leave out the dash that EditText shows, and > turns
    // letters into capitals.
    edit->SetEditMask(">LL-000;0;_");
    edit->SetText("");
    edit->SetSelStart(0);
    Type("ab123");
    EXPECT_EQ(edit->EditText(), AnsiString("AB-123"));
    EXPECT_EQ(edit->Text(), AnsiString("AB123"));
    EXPECT_NO_THROW(edit->ValidateEdit());
    // A value from the popup goes through the mask as well.
    popup->answer = Variant(AnsiString("cd456"));
    ClickButton();
    Key(Qt::Key_Return);
    EXPECT_EQ(edit->EditText(), AnsiString("CD-456"));
}

// The text's pixels in a picture of the edit: how far they reach and their darkest
// shade (the colour of a fully covered pixel).
struct Ink {
    // The start values are chosen so that the first pixel found replaces them: left far beyond the
    // pictures used here, right before their first column, and the darkest shade white. An area
    // without text keeps them, with count 0.
    int left = 1 << 20, right = -1, count = 0;
    QRgb darkest = qRgb(255, 255, 255);
};

// Goes over the area twice, because the threshold depends on the lightest shade, which is known
// only after the first pass. On white, 255, pixels darker than 215 count as text, so grey at 128
// counts while the palest edges of smoothed letters do not.
Ink InkIn(const QImage& image, const QRect& area) {
    Ink ink;
    int background = 0;  // the lightest shade there (the text is darker)
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) background = std::max(background, qGray(image.pixel(x, y)));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qGray(p) >= background - 40) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            if (qGray(p) < qGray(ink.darkest)) ink.darkest = p;
        }
    return ink;
}

// Paints into a picture with PaintComboEdit directly and measures where the text landed and how
// dark it is, so the result does not depend on what the window system shows.
TEST_F(ComboEditOnForm, OwnPaintingPlacesAndColoursTheText) {
    struct Case {
        const char* what;
        TAlignment alignment;
        TBiDiMode bidi;
        bool middleEast, enabled, popupShown;
        char side;  // 'L' at the left margin, 'R' before the button, 'C' centred
        QRgb ink;
    };
    const QRgb black = qRgb(0, 0, 0), grey = qRgb(128, 128, 128);
    // Mirroring needs both bdRightToLeft and a Middle East locale: left becomes right and right
    // becomes left. Without the locale, or with bdRightToLeftNoAlign, the given alignment holds.
    // An open popup overrides right-justified and puts the text at the left margin.
    const Case cases[] = {
        {"left-justified", taLeftJustify, bdLeftToRight, false, true, false, 'L', black},
        {"right-justified", taRightJustify, bdLeftToRight, false, true, false, 'R', black},
        {"centred", taCenter, bdLeftToRight, false, true, false, 'C', black},
        {"disabled: grey text", taLeftJustify, bdLeftToRight, false, false, false, 'L', grey},
        {"right to left mirrors the alignment", taLeftJustify, bdRightToLeft, true, true, false, 'R', black},
        {"right to left mirrors right-justified too", taRightJustify, bdRightToLeft, true, true, false, 'L', black},
        {"right to left outside a right-to-left locale", taLeftJustify, bdRightToLeft, false, true, false, 'L', black},
        {"reading order only keeps the alignment", taLeftJustify, bdRightToLeftNoAlign, true, true, false, 'L', black},
        {"the popup shown: at the left margin", taRightJustify, bdLeftToRight, false, true, true, 'L', black},
    };
    edit->SetText("12/05/2026");
    for (const Case& c : cases) {
        // SysLocale is shared by the whole program, so it is put back after the loop.
        SysLocale.MiddleEast = c.middleEast;
        edit->SetBiDiMode(c.bidi);
        edit->SetEnabled(c.enabled);
        if (c.popupShown) edit->PopupDropDown(false);
        QImage image(edit->Width(), edit->Height(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels. Filling it with white gives InkIn a known
        // background.
        image.fill(Qt::white);
        TCanvas canvas(&image);
        ASSERT_TRUE(PaintComboEdit(edit, edit->Text(), c.alignment, false, &canvas)) << c.what;
        // Closed without acceptance, since accepting would replace the edit's text with the
        // popup's answer.
        if (c.popupShown) edit->PopupCloseUp(popup, false);
        const TPoint margin = EditorTextMargins(edit);
        const Ink ink = InkIn(image, QRect(0, 0, edit->Width() - edit->ButtonWidth() - 2, edit->Height()));
        ASSERT_GT(ink.count, 20) << c.what;
        EXPECT_EQ(ink.darkest, c.ink) << c.what;
        // Where right-justified text should end: left of the button by the margin and 2 more
        // pixels. The checks allow a few pixels either way, because letters seldom fill their cell
        // to the edge.
        const int end = edit->Width() - edit->ButtonWidth() - margin.x - 2;
        const int middle = (edit->Width() - edit->ButtonWidth()) / 2;
        switch (c.side) {
        case 'L': EXPECT_NEAR(ink.left, margin.x, 2) << c.what; break;
        case 'R': EXPECT_NEAR(ink.right, end, 3) << c.what; break;
        default: EXPECT_NEAR((ink.left + ink.right) / 2, middle, 3) << c.what; break;
        }
    }
    SysLocale.MiddleEast = false;
    edit->SetBiDiMode(bdLeftToRight);
    edit->SetEnabled(true);
    // The standard painting (the focused edit paints itself) paints nothing here.
    QImage image(edit->Width(), edit->Height(), QImage::Format_RGB32);
    TCanvas canvas(&image);
    // With true in place of false the function reports that it has painted nothing, and the caller
    // must leave the painting to the edit.
    EXPECT_FALSE(PaintComboEdit(edit, edit->Text(), taLeftJustify, true, &canvas));
}

// What the user sees of a disabled edit and of a right-to-left one on the screen.
TEST_F(ComboEditOnForm, DisabledAndRightToLeftAsShown) {
    edit->SetText("12/05/2026");
    // Inside the frame, short of the button.
    const QRect textArea(4, 4, edit->Width() - edit->ButtonWidth() - 10, edit->Height() - 8);
    edit->SetEnabled(false);
    // The picture comes from the widget itself, so this goes through the edit's real painting and
    // not through a direct call of PaintComboEdit.
    Ink ink = InkIn(edit->Widget()->grab().toImage(), textArea);
    ASSERT_GT(ink.count, 20);
    EXPECT_EQ(ink.darkest, qRgb(128, 128, 128)) << "disabled text is grey";
    edit->SetEnabled(true);
    SysLocale.MiddleEast = true;
    edit->SetBiDiMode(bdRightToLeft);
    // Both states are needed, because a focused edit paints its own text and an unfocused one is
    // painted in another way; right to left must look the same in both.
    for (const bool focused : {true, false}) {
        if (focused) edit->SetFocus();
        else okButton->SetFocus();
        ink = InkIn(edit->Widget()->grab().toImage(), textArea);
        ASSERT_GT(ink.count, 20);
        EXPECT_GT(ink.left, textArea.left() + textArea.width() / 3) << (focused ? "typed into: " : "shown: ") << "the text at the right";
    }
    EXPECT_EQ(popup->BiDiMode(), bdRightToLeft) << "the popup reads as the edit does";
    SysLocale.MiddleEast = false;
    edit->SetBiDiMode(bdLeftToRight);
}

// The calculator has no focus of its own: keys typed into the edit work it, and the edit's text
// changes on acceptance alone.
TEST(PopupCalculatorTest, WorkedFromTheEditsKeys) {
    TForm form(nullptr);
    form.SetBounds(200, 200, 300, 200);
    auto* edit = new TComboEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 120, 21);
    TPopupCalculator* calc = CreatePopupCalculator(edit);
    SetupPopupCalculator(calc, 1, false);
    // A precision of 1 was asked for and 2 is what results, so 2 is the least here.
    EXPECT_EQ(calc->Calculator()->Precision(), 2);
    SetupPopupCalculator(calc, 15, true);
    edit->SetPopup(calc);
    EXPECT_EQ(calc->Width(), 104);
    EXPECT_EQ(calc->Height(), 127);
    form.Show();
    edit->SetFocus();
    edit->SetText("4");
    QTest::keyClick(edit->Widget(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->PopupVisible());
    EXPECT_EQ(calc->GetPopupText(), AnsiString("4")) << "the edit's number is shown";
    // The * first works out the waiting sum, 4 + 5 = 9, and then waits for its own second number.
    QTest::keyClicks(edit->Widget(), "+5*");
    EXPECT_EQ(calc->GetPopupText(), AnsiString("9"));
    // A picture of the drop-down to look at, once the window system had time to show it.
    QTest::qWait(50);
    calc->Widget()->grab().save(QString("/tmp/popupcalc-%1.png").arg(QCoreApplication::applicationPid()));
    EXPECT_EQ(edit->Text(), AnsiString("4")) << "the edit changes only on acceptance";
    // Q takes the square root of the number shown, so 9 becomes 3. Return then gives 3 and not 9 *
    // 3 = 27.
    QTest::keyClicks(edit->Widget(), "Q");  // no button for it in the drop-down
    EXPECT_EQ(calc->GetPopupText(), AnsiString("3"));
    QTest::keyClick(edit->Widget(), Qt::Key_Return);
    EXPECT_FALSE(edit->PopupVisible()) << "Return evaluates and accepts";
    EXPECT_EQ(edit->Text(), AnsiString("3")) << "the root replaced the number the pending * waited for";
    // An error keeps the drop-down open; Escape closes it without accepting.
    QTest::keyClick(edit->Widget(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->PopupVisible());
    // The edit's 3 is divided by 0. The failed result is shown as text and cannot be accepted, so
    // Return leaves the popup open.
    QTest::keyClicks(edit->Widget(), "/0");
    QTest::keyClick(edit->Widget(), Qt::Key_Return);
    EXPECT_TRUE(edit->PopupVisible());
    EXPECT_EQ(calc->GetPopupText(), AnsiString("Error"));
    QTest::keyClick(edit->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->Text(), AnsiString("3"));
    // Its own keys with the mouse.
    QTest::keyClick(edit->Widget(), Qt::Key_Down, Qt::AltModifier);
    TCalcButton* seven = calc->Calculator()->ButtonOfKind(ux::cbNum7);
    // The click goes to the calculator's widget at the key's own position, 5 pixels in from its
    // corner. The first digit starts a new number in place of the 3, so the result is 7 and not
    // 37.
    QTest::mouseClick(calc->Calculator()->Widget(), Qt::LeftButton, {},
                      QPoint(seven->Left() + 5, seven->Top() + 5));
    // The equals key does what Return does from the keyboard: it evaluates, accepts and closes.
    TCalcButton* equals = calc->Calculator()->ButtonOfKind(ux::cbEql);
    QTest::mouseClick(calc->Calculator()->Widget(), Qt::LeftButton, {},
                      QPoint(equals->Left() + 5, equals->Top() + 5));
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->Text(), AnsiString("7"));
    // Values that are no number show 0.
    calc->SetValue(Variant(AnsiString("abc")));
    EXPECT_EQ(calc->GetPopupText(), AnsiString("0"));
    calc->SetValue(Null());
    EXPECT_EQ(calc->GetPopupText(), AnsiString("0"));
    calc->SetValue(Variant(2.5));
    // 2.5 has an exact binary form, so comparing for equality works without a tolerance.
    EXPECT_EQ(calc->GetValue().AsDouble(), 2.5);
}

}  // namespace combo_edit_test
