// The picture button: the standard kinds, a kind that stops being one, the close
// kind, and where the glyph lands.
#include <string>

#include <QPushButton>
#include <QTest>

#include "ControlTestSupport.h"
#include "platform/framework/BitBtn.h"
#include "platform/graphics/Bitmap.h"

namespace {

// Drives a TBitBtn on a form through its kinds, its clicks and its painting. BitBtnTest places a
// new button before each test, and two parameterized fixtures built on it run tables of kinds and
// of glyph positions. Properties can be checked on a form not yet shown, while the tests that
// click or look at pixels call ShowForm once the button is set up.
class BitBtnTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        button = Place<TBitBtn>(20, 20, 114, 28);
    }

    TBitBtn* button = nullptr;
};

// One row of the table: what the button must hold once SetKind has been called with this kind.
struct KindCase {
    const char* name;
    TBitBtnKind kind;
    const char* caption;
    TModalResult result;
    bool isDefault, isCancel;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class BitBtnKinds : public BitBtnTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(BitBtnKinds, AKindGivesCaptionModalResultAndDefaultOrCancel) {
    const KindCase& c = GetParam();
    // A caption set earlier shows that the kind replaces it outside loading.
    button->SetCaption("old");
    button->SetKind(c.kind);
    EXPECT_EQ(button->Kind(), c.kind);
    EXPECT_EQ(button->Caption(), c.caption);
    EXPECT_EQ(button->ModalResult(), c.result);
    EXPECT_EQ(button->Default(), c.isDefault);
    EXPECT_EQ(button->Cancel(), c.isCancel);
}

// OK and Yes make the default button, Cancel and No the cancel button, and the other kinds
// neither. Help and Close carry mrNone, so they give the form no modal result. The names become
// part of the test names, where googletest wants only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BitBtnKinds,
                         ::testing::Values(KindCase{"OK", bkOK, "OK", mrOk, true, false},
                                           KindCase{"Cancel", bkCancel, "Cancel", mrCancel, false, true},
                                           KindCase{"Yes", bkYes, "&Yes", mrYes, true, false},
                                           KindCase{"No", bkNo, "&No", mrNo, false, true},
                                           KindCase{"Help", bkHelp, "&Help", mrNone, false, false},
                                           KindCase{"Close", bkClose, "&Close", mrNone, false, false},
                                           KindCase{"Abort", bkAbort, "Abort", mrAbort, false, false},
                                           KindCase{"Retry", bkRetry, "&Retry", mrRetry, false, false},
                                           KindCase{"Ignore", bkIgnore, "&Ignore", mrIgnore, false, false},
                                           KindCase{"All", bkAll, "&All", mrAll, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitBtnTest, AChangedModalResultMakesTheKindCustomAndTheClickReportsIt) {
    // The archive's password dialog: "Cancel all" is the No kind answering no-to-all.
    button->SetKind(bkNo);
    // Must come after SetKind, which sets a modal result of its own (mrNo here) and would
    // overwrite this one. The kind turns custom, but the cancel role it brought stays.
    button->SetModalResult(mrNoToAll);
    button->SetCaption("Cancel all");
    EXPECT_EQ(button->Kind(), bkCustom);
    EXPECT_TRUE(button->Cancel());
    ShowForm();
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    EXPECT_EQ(form->ModalResult(), mrNoToAll);
}

TEST_F(BitBtnTest, ACaptionStoredWhileLoadingStaysWhenTheKindComesAfter) {
    // Within the loading bracket SetKind leaves a caption already set alone; outside it the kind's
    // own caption would win, as the table of kinds shows.
    form->BeginLoading();
    auto* loading = new TBitBtn(form.get());
    loading->SetParent(form.get());
    loading->SetCaption("Annuller");
    loading->SetKind(bkCancel);
    form->EndLoading();
    EXPECT_EQ(loading->Caption(), "Annuller");
    EXPECT_EQ(loading->Kind(), bkCancel);
}

TEST_F(BitBtnTest, TheCloseKindClosesItsWindowInsteadOfRunningOnClick) {
    button->SetKind(bkClose);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    ShowForm();
    ASSERT_TRUE(form->Visible());
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(clicks, 0);
}

// The limits are inclusive. A span of 8 pixels, such as 10 to 17, pins the blue square to one
// place; a wider one leaves it room.
struct GlyphCase {
    const char* name;
    TButtonLayout layout;
    int margin;
    // Where the picture's blue centre must lie (button pixels).
    int xFrom, xTo, yFrom, yTo;
};

void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.name; }

class BitBtnGlyph : public BitBtnTest, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(BitBtnGlyph, ThePictureLandsWhereLayoutAndMarginPutItWithoutItsTransparentColour) {
    const GlyphCase& c = GetParam();
    button->SetBounds(20, 20, 120, 60);
    button->SetCaption("Save");
    // A 16 x 16 picture in fuchsia, the colour to be left out, with a blue square of 8 x 8 pixels
    // inside a border of 4. The blue can be found again in the grabbed image, and any fuchsia
    // there means the transparency failed.
    TBitmap glyph;
    glyph.SetSize(16, 16);
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    glyph.Canvas()->FillRect(Rect(0, 0, 16, 16));
    glyph.Canvas()->Brush()->SetColor(clBlue);
    glyph.Canvas()->FillRect(Rect(4, 4, 12, 12));
    button->SetGlyph(&glyph);
    button->SetLayout(c.layout);
    button->SetMargin(c.margin);
    ShowForm();
    const QImage shown = button->Widget()->grab().toImage();
    // The start values lie outside the button, so the first blue pixel replaces them all. With no
    // blue at all maxX - minX is -1001 and the size checks fail.
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1, fuchsia = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            // Drops the alpha byte, so that only the colour is compared.
            const QRgb p = shown.pixel(x, y) & 0xFFFFFF;
            if (p == 0x0000FF) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
            if (p == 0xFF00FF) ++fuchsia;
        }
    EXPECT_EQ(fuchsia, 0);
    // Last minus first of 8 pixels is 7: the picture is drawn at its own size, neither scaled nor
    // cut off.
    EXPECT_EQ(maxX - minX, 7);
    EXPECT_EQ(maxY - minY, 7);
    EXPECT_GE(minX, c.xFrom);
    EXPECT_LE(maxX, c.xTo);
    EXPECT_GE(minY, c.yFrom);
    EXPECT_LE(maxY, c.yTo);
    EXPECT_EQ(button->Kind(), bkCustom);
}

// The limits follow from the 120 x 60 button, the 16 pixel glyph and its border of 4. Left at
// margin 6, the blue starts at 6 + 4 = 10, and vertically at (60 - 16) / 2 + 4 = 26. Right, it
// starts at 120 - 6 - 16 + 4 = 102; at the bottom with margin 3, at 60 - 3 - 16 + 4 = 45. Margin
// -1 centres glyph and caption together, so x depends on the width of the text and gets a wide
// span.
INSTANTIATE_TEST_SUITE_P(Cases, BitBtnGlyph,
                         ::testing::Values(GlyphCase{"LeftAtMargin", blGlyphLeft, 6, 10, 17, 26, 33},
                                           GlyphCase{"RightAtMargin", blGlyphRight, 6, 102, 109, 26, 33},
                                           GlyphCase{"TopAtMargin", blGlyphTop, 3, 56, 63, 7, 14},
                                           GlyphCase{"BottomAtMargin", blGlyphBottom, 3, 56, 63, 45, 52},
                                           GlyphCase{"LeftCentred", blGlyphLeft, -1, 25, 60, 26, 33}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
