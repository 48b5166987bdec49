// The gradient title bar: its colours while the window is active and inactive, its
// caption, a band that keeps its gradient with more steps than a byte holds, the bar
// following the window's activation, the icon, the parts dropped for lack of room, the
// list of parts (copied, following the caption's font, back to their defaults), and the
// menu on a right click.
#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/framework/Menus.h"
#include "platform/framework/Panel.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "widgets/GradientCaption.h"
#include "images/GradientFill.h"

namespace {

// Draws the gradient caption into an off-screen bitmap and compares its pixels with a gradient
// painted directly, then checks which texts the last draw put out. The fixture owns a form whose
// caption object the tests reach through a plain pointer; a second fixture adds three parts and
// turns a room in pixels into a bar width. Activation, the menu and the freeing of the bar go
// through the real form and bar instead. Colours are resolved to plain red, green and blue first,
// because a system colour such as clGradientActiveCaption is not itself a pixel value.
QRgb CaptionRgb(TColor c) { return qRgb(GetRValue(ColorToRGB(c)), GetGValue(ColorToRGB(c)), GetBValue(ColorToRGB(c))); }

class CaptionOnForm : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 200);
        form->SetCaption("Vandor zovi");
        caption = GradientFormCaption(form.get(), clBlack);
    }
    QImage Render(bool active, int w = 400) {
        // The bitmap dies when this method returns, so the image is handed out as a deep copy.
        // Active or inactive is passed in, which leaves the colours independent of the real focus.
        TBitmap bmp;
        bmp.SetSize(w, 20);
        caption->DrawGradientCaption(bmp.Canvas(), w, 20, active);
        return bmp.Canvas()->Image()->copy();
    }
    std::unique_ptr<TForm> form;
    // A plain pointer, since the form frees the caption; deleting it here as well would free it
    // twice.
    TUxGradientCaption* caption = nullptr;
};

TEST_F(CaptionOnForm, ActiveBandStartsAFifthIntoTheGradient) {
    const QImage img = Render(true);
    // The same gradient over the whole width from x = -100, as the bar draws it.
    TBitmap ref;
    // A 400 pixel bar whose gradient begins at x = -100 shows the last 400 of 500 pixels. Pixel 0
    // of the bar is therefore pixel 100 of this reference, and 100 / 500 is the fifth already
    // passed.
    ref.SetSize(500, 20);
    GradientFillRect(ref.Canvas(), Rect(0, 0, 500, 20), clBlack, clGradientActiveCaption, fdLeftToRight, 64);
    EXPECT_EQ(img.pixel(0, 19), ref.Canvas()->Image()->pixel(100, 19));
    EXPECT_NE(img.pixel(0, 19), CaptionRgb(clBlack)) << "black lies left of the window";
    EXPECT_EQ(img.pixel(399, 19), CaptionRgb(clGradientActiveCaption));
    EXPECT_EQ(caption->FormCaption(), "Vandor zovi");
}

TEST_F(CaptionOnForm, InactiveBarIsFlatWithTheInactiveTextColour) {
    caption->SetFontInactiveColor(clYellow);
    const QImage img = Render(false);
    EXPECT_EQ(img.pixel(390, 1), CaptionRgb(clGradientInactiveCaption));
    EXPECT_EQ(img.pixel(200, 1), CaptionRgb(clGradientInactiveCaption));
    // Counts exact matches, so the blended edge pixels of smoothed letters do not add to the sum.
    // The limit of 20 asks for visible text without depending on the exact shapes of a font.
    int yellow = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) yellow += img.pixel(x, y) == CaptionRgb(clYellow);
    EXPECT_GT(yellow, 20) << "the caption in FontInactiveColor";
}

TEST_F(CaptionOnForm, StepsBeyondAByteStillMakeAGradient) {
    caption->SetFormCaption("");
    // A byte ends at 255: cut down to one, 256 would become 0 and 300 would become 44. The empty
    // caption keeps letters away from the sampled row, and the middle is compared too, so a band
    // that is flat over its right half fails.
    for (int steps : {256, 300}) {
        caption->SetGradientSteps(steps);
        const QImage img = Render(true, 1000);
        EXPECT_NE(img.pixel(0, 10), img.pixel(999, 10)) << steps;
        EXPECT_NE(img.pixel(500, 10), img.pixel(999, 10)) << steps;
    }
}

TEST_F(CaptionOnForm, BarFollowsActivation) {
    ASSERT_NE(caption->Bar(), nullptr);
    EXPECT_EQ(caption->Bar()->Top(), 0);
    EXPECT_EQ(caption->Bar()->Width(), form->ClientWidth());
    // The message goes straight to the form, which need not be shown, so the window manager has no
    // part in the result.
    form->Perform(WM_NCACTIVATE, 1);
    EXPECT_TRUE(caption->WindowActive());
    form->Perform(WM_NCACTIVATE, 0);
    EXPECT_FALSE(caption->WindowActive());
}

TEST_F(CaptionOnForm, SmallIconLeftOfTheTextOnlyWithASystemMenu) {
    // With the caption emptied, whatever differs from the bare gradient in the left 20 columns is
    // the icon. The count runs from 0 to 400, and the later 0 also proves that the reference
    // matches the bar's own gradient pixel for pixel.
    auto iconPixels = [&] {
        caption->SetFormCaption("");
        const QImage img = Render(true);
        int differing = 0;
        TBitmap bare;
        bare.SetSize(400, 20);
        GradientFillRect(bare.Canvas(), Rect(-100, 0, 400, 20), clBlack, clGradientActiveCaption, fdLeftToRight, 64);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) differing += img.pixel(x, y) != bare.Canvas()->Image()->pixel(x, y);
        return differing;
    };
    EXPECT_GT(iconPixels(), 40) << "the icon in the first 20 x 20 pixels";
    form->SetBorderIcons({});
    EXPECT_EQ(iconPixels(), 0) << "no system menu, no icon";
}

// Three parts before the form's caption: "Alpha", then "Beta" glued to "Gamma".
class CaptionParts : public CaptionOnForm {
protected:
    void SetUp() override {
        CaptionOnForm::SetUp();
        caption->SetFormCaption("Main");
        for (const char* text : {"Alpha", "Beta", "Gamma"}) caption->Captions()->Add()->SetCaption(text);
        // Index 1 is Beta; the glue ties a part to the one after it, here Gamma.
        caption->Captions()->Items(1)->SetGlueNext(true);
    }
    // Measures in the caption's own font, which the added parts share by default, so the expected
    // limits hold whatever font the machine supplies.
    int W(const char* text) {
        TCanvas measure;
        measure.Font()->Assign(caption->Font());
        return measure.TextWidth(text);
    }
    // The bar's width that leaves Room pixels for the texts (icon and margin first).
    std::vector<AnsiString> Pieces(int room) {
        // The draw has to come first, because the list read next is what the latest draw left
        // behind. The picture itself is not needed.
        Render(true, 20 + 2 + room);
        return caption->LastDrawnPieces();
    }
};

using Texts = std::vector<AnsiString>;

TEST_F(CaptionParts, NarrowingDropsPartsFromTheLeftAGluedPairTogether) {
    // The exact room for the full row: one pixel less and Alpha goes. In the third case Gamma and
    // Main would fit by themselves, but Beta does not, and the glue takes Gamma away with it.
    const int all = 2 + W("Alpha") + W("Beta") + W("Gamma") + W("Main");
    struct Case {
        int room;
        Texts shown;
        const char* what;
    };
    const Case cases[] = {
        {all, {"Alpha", "Beta", "Gamma", "Main"}, "all fit"},
        {all - 1, {"Beta", "Gamma", "Main"}, "the leftmost part goes first"},
        {2 + W("Gamma") + W("Main") + 1, {"Main"}, "Beta goes only with Gamma"},
    };
    for (const Case& c : cases) EXPECT_EQ(Pieces(c.room), c.shown) << c.what;
    const Texts tight = Pieces(W("Main") - 2);
    ASSERT_EQ(tight.size(), 1u);
    // AnsiString counts from 1, so the last three characters start at Length() - 2: in a text of 5
    // characters that is position 3, covering 3 to 5.
    EXPECT_EQ(tight[0].SubString(tight[0].Length() - 2, 3), "...") << "the form's caption is shortened last";
}

TEST_F(CaptionParts, RightToLeftDropsPartsFromTheRight) {
    caption->SetHideDirection(hdRightToLeft);
    const int all = 2 + W("Alpha") + W("Beta") + W("Gamma") + W("Main");
    EXPECT_EQ(Pieces(all + 10), (Texts{"Alpha", "Beta", "Gamma", "Main"}));
    // Four pixels beyond Alpha may leave space for a shortened piece of the next text, so the test
    // fixes the first piece and the absence of Gamma, not the whole list.
    const Texts narrow = Pieces(W("Alpha") + 4);
    ASSERT_FALSE(narrow.empty());
    EXPECT_EQ(narrow[0], "Alpha");
    for (const AnsiString& piece : narrow) EXPECT_NE(piece, "Gamma") << "the right parts went first";
    caption->Captions()->Items(0)->SetVisible(false);
    EXPECT_EQ(Pieces(all + 10), (Texts{"Beta", "Gamma", "Main"})) << "an invisible part is not drawn";
}

// A list copied into the caption's own, the caption's font reaching only the parts
// that use it, and the parts' defaults restored.
TEST_F(CaptionOnForm, PartsAreCopiedFollowTheCaptionFontAndRestoreTheirDefaults) {
    TUxGradientCaption other(nullptr);
    TUxCaption* own = other.Captions()->Add();
    own->SetCaption("Roller");
    // Changing a part's font colour is enough to end its ParentFont, as the check on the copy
    // shows; Brake is left alone and keeps following.
    own->Font()->SetColor(clRed);
    own->SetInactiveColor(clYellow);
    own->SetGlueNext(true);
    own->SetVisible(false);
    other.Captions()->Add()->SetCaption("Brake");
    caption->SetCaptions(other.Captions());
    ASSERT_EQ(caption->Captions()->Count(), 2);
    TUxCaption* roller = caption->Captions()->Items(0);
    TUxCaption* brake = caption->Captions()->Items(1);
    EXPECT_EQ(roller->GradientCaption(), caption);
    EXPECT_EQ(roller->Caption(), "Roller");
    EXPECT_FALSE(roller->ParentFont());
    EXPECT_EQ(roller->Font()->Color(), clRed);
    EXPECT_EQ(roller->InactiveColor(), clYellow);
    EXPECT_TRUE(roller->GlueNext());
    EXPECT_FALSE(roller->Visible());
    EXPECT_TRUE(brake->ParentFont());

    caption->Font()->SetColor(clLime);
    EXPECT_EQ(brake->Font()->Color(), clLime) << "a part with ParentFont takes the caption's font";
    // Taking over the caption's font changes the part's font too, yet it must not count as the
    // part's own change, or the part would follow just once.
    EXPECT_TRUE(brake->ParentFont());
    EXPECT_EQ(roller->Font()->Color(), clRed) << "a part with its own font keeps it";

    caption->Captions()->RestoreDefaults();
    EXPECT_TRUE(roller->ParentFont());
    EXPECT_EQ(roller->Font()->Color(), clLime);
    EXPECT_EQ(roller->InactiveColor(), clInactiveCaptionText);
    EXPECT_TRUE(roller->Visible());
    EXPECT_EQ(roller->Caption(), "Roller") << "the text is not a default";
}

TEST_F(CaptionOnForm, RightClickOnTheBarOpensThePopupMenu) {
    auto* menu = new TPopupMenu(form.get());
    int popups = 0;
    menu->OnPopup = [&](TObject*) { ++popups; };
    caption->SetPopupMenu(menu);
    form->Show();
    TCustomControl* bar = caption->Bar();
    QTest::mouseClick(bar->Widget(), Qt::RightButton, {}, QPoint(30, 5));
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(menu->PopupComponent(), caption);
    EXPECT_EQ(menu->PopupPoint(), bar->ClientToScreen({30, 5}));
    menu->SetAutoPopup(false);
    QTest::mouseClick(bar->Widget(), Qt::RightButton, {}, QPoint(30, 5));
    EXPECT_EQ(popups, 1) << "no menu without AutoPopup";
    // Deleting the menu must clear the caption's reference to it, or the caption would be left
    // with a dangling pointer.
    delete menu;
    EXPECT_EQ(caption->PopupMenu(), nullptr);
}

// The bar takes none of the form's names: two captions live on one form, each with a
// bar of its own, beside a control the form's designer named as it liked.
TEST(GradientCaptionLifetimeTest, TwoCaptionsOnOneFormEachHaveTheirBar) {
    TForm form(nullptr);
    auto* named = new TPanel(&form);
    named->SetName("GradientCaptionBar");
    TUxGradientCaption* first = nullptr;
    TUxGradientCaption* second = nullptr;
    ASSERT_NO_THROW(first = GradientFormCaption(&form, clBlack));
    ASSERT_NO_THROW(second = GradientFormCaption(&form, clNavy));
    ASSERT_NE(first->Bar(), nullptr);
    ASSERT_NE(second->Bar(), nullptr);
    EXPECT_NE(first->Bar(), second->Bar());
    EXPECT_EQ(form.FindComponent("GradientCaptionBar"), named);
}

// The form frees its bar first, then the caption: nothing is touched twice.
TEST(GradientCaptionLifetimeTest, FormFreesBarAndCaption) {
    auto* form = new TForm(nullptr);
    TUxGradientCaption* caption = GradientFormCaption(form, clBlack);
    form->Show();
    caption->SetGradientSteps(10);
    delete form;
    SUCCEED();
}

}  // namespace
