// Button glyphs and speed buttons: the cell count a strip gives, the shared image lists,
// the state images (embossed disabled, grey inactive), the layout of glyph and caption,
// and the speed button's faces (up, down, disabled, held down in its group) checked by
// pixel probes, its groups, its click area and its repeats.
#include <memory>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "ManualTimers.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Actions.h"
#include "platform/framework/Menus.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "widgets/ButtonGlyph.h"
#include "widgets/SpeedButton.h"

namespace speed_button_test {

QRgb Rgb(TColor c) {
    const COLORREF v = ColorToRGB(c);
    return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
}

// A glyph strip of cells of size x size: magenta (transparent) with a black square
// (2..5, 2..5) in each cell and one red pixel at (7, 7) of cell 0.
std::unique_ptr<TBitmap> Strip(int cells, int size = 16) {
    auto strip = std::make_unique<TBitmap>();
    strip->SetSize(cells * size, size);
    TCanvas* c = strip->Canvas();
    c->Brush()->SetColor(static_cast<TColor>(0xFF00FF));
    c->FillRect({0, 0, cells * size, size});
    c->Brush()->SetColor(clBlack);
    for (int k = 0; k < cells; ++k) c->FillRect({k * size + 2, 2, k * size + 6, 6});
    c->SetPixels(7, 7, clRed);
    return strip;
}

TEST(ButtonGlyphTest, CellCountFromTheStripsShape) {
    struct Case {
        int width, height;
        int before;
        int cells;
    };
    const Case cases[] = {{64, 16, 1, 4}, {80, 16, 1, 5}, {96, 16, 3, 1}, {50, 16, 3, 3}, {16, 16, 2, 1}};
    for (const Case& c : cases) {
        TUxButtonGlyph glyph;
        glyph.SetNumGlyphs(c.before);
        TBitmap strip;
        strip.SetSize(c.width, c.height);
        strip.Canvas()->Brush()->SetColor(clLime);
        strip.Canvas()->FillRect({0, 0, c.width, c.height});
        glyph.SetGlyph(&strip);
        EXPECT_EQ(glyph.NumGlyphs(), c.cells) << c.width << "x" << c.height;
        EXPECT_EQ(glyph.TransparentColor(), clLime) << "the bottom-left pixel's colour";
    }
}

TEST(ButtonGlyphTest, ButtonsOfOneCellSizeShareOneListUntilTheLastIsGone) {
    ASSERT_EQ(GlyphCache(), nullptr);
    {
        auto strip = Strip(1);
        auto a = std::make_unique<TUxButtonGlyph>();
        auto b = std::make_unique<TUxButtonGlyph>();
        auto c = std::make_unique<TUxButtonGlyph>();
        a->SetGlyph(strip.get());
        b->SetGlyph(strip.get());
        auto big = Strip(1, 20);
        c->SetGlyph(big.get());
        EXPECT_GE(a->CreateButtonGlyph(rbsUp), 0);
        EXPECT_GE(b->CreateButtonGlyph(rbsUp), 0);
        EXPECT_GE(c->CreateButtonGlyph(rbsUp), 0);
        EXPECT_EQ(a->GlyphList(), b->GlyphList());
        EXPECT_NE(a->GlyphList(), c->GlyphList());
        EXPECT_EQ(GlyphCache()->ListCount(), 2);
        EXPECT_EQ(a->GlyphList()->UsedCount(), 2);
        // A slot given back is the next one handed out.
        const int slot = a->ImageIndex(rbsUp);
        a->Invalidate();
        EXPECT_GE(b->CreateButtonGlyph(rbsDisabled), 0);
        EXPECT_EQ(b->ImageIndex(rbsDisabled), slot);
        EXPECT_EQ(b->GlyphList()->Count(), 2) << "the list does not grow for a reused slot";
        c.reset();
        EXPECT_EQ(GlyphCache()->ListCount(), 1) << "an unused list leaves the cache";
        a.reset();
        b.reset();
    }
    EXPECT_EQ(GlyphCache(), nullptr) << "the last glyph frees the empty cache";
}

// Draws a state's image onto a grey-blue canvas and reads it back.
QImage StateImage(TUxButtonGlyph& glyph, TUxButtonState state) {
    TBitmap target;
    target.SetSize(16, 16);
    target.Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(10, 20, 30)));
    target.Canvas()->FillRect({0, 0, 16, 16});
    glyph.DrawButtonGlyph(target.Canvas(), 0, 0, state);
    return target.Image()->copy();
}

TEST(ButtonGlyphTest, StateImagesOfAStripWithFewerCells) {
    auto strip = Strip(1);
    TUxButtonGlyph glyph;
    glyph.SetGlyph(strip.get());
    const QRgb canvas = qRgb(10, 20, 30);

    const QImage up = StateImage(glyph, rbsUp);
    EXPECT_EQ(up.pixel(3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(up.pixel(7, 7), qRgb(255, 0, 0));
    EXPECT_EQ(up.pixel(0, 0), canvas) << "transparent pixels leave the canvas";
    EXPECT_EQ(StateImage(glyph, rbsDown), up) << "one cell: down shows the up image";

    // Disabled: embossed from the black pixels; everything else is button face, and the
    // face is left out when drawn.
    const QImage disabled = StateImage(glyph, rbsDisabled);
    EXPECT_EQ(disabled.pixel(2, 2), Rgb(clBtnShadow));
    EXPECT_EQ(disabled.pixel(5, 5), Rgb(clBtnShadow));
    EXPECT_EQ(disabled.pixel(6, 6), Rgb(clBtnHighlight)) << "right and below the outline";
    EXPECT_EQ(disabled.pixel(6, 3), Rgb(clBtnHighlight));
    EXPECT_EQ(disabled.pixel(3, 3), Rgb(clBtnShadow)) << "an outline pixel stays shadow";
    EXPECT_EQ(disabled.pixel(7, 7), canvas) << "the red pixel disappears into the face";
    EXPECT_EQ(disabled.pixel(0, 0), canvas);

    // Inactive: the first cell in grey; red (76, 0, 0) becomes grey 76, black stays black.
    const QImage inactive = StateImage(glyph, rbsInactive);
    EXPECT_EQ(inactive.pixel(7, 7), qRgb(76, 76, 76));
    EXPECT_EQ(inactive.pixel(3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(inactive.pixel(0, 0), canvas) << "the transparent colour keeps its colour";
}

TEST(ButtonGlyphTest, StripsWithTheirOwnCells) {
    auto strip = Strip(3);
    // Cell 2 (down) gets a blue pixel of its own.
    strip->Canvas()->SetPixels(2 * 16 + 9, 9, clBlue);
    TUxButtonGlyph glyph;
    glyph.SetGlyph(strip.get());
    ASSERT_EQ(glyph.NumGlyphs(), 3);
    EXPECT_EQ(StateImage(glyph, rbsDown).pixel(9, 9), qRgb(0, 0, 255));
    EXPECT_NE(StateImage(glyph, rbsUp).pixel(9, 9), qRgb(0, 0, 255));
    // With more than one cell, disabled is cell 1 as drawn (not embossed).
    EXPECT_EQ(StateImage(glyph, rbsDisabled).pixel(3, 3), qRgb(0, 0, 0));
}

TEST(ButtonGlyphTest, MapColourKeepsTransparentAndFace) {
    TUxButtonGlyph glyph;
    auto strip = Strip(1);
    glyph.SetGlyph(strip.get());
    EXPECT_EQ(glyph.MapColor(static_cast<TColor>(0xFF00FF)), static_cast<TColor>(0xFF00FF));
    EXPECT_EQ(glyph.MapColor(clBtnFace), clBtnFace);
    EXPECT_EQ(glyph.MapColor(clSilver), clSilver) << "the face's RGB";
    EXPECT_EQ(glyph.MapColor(clWhite), static_cast<TColor>(RGB(255, 255, 255)));
    EXPECT_EQ(glyph.MapColor(clLime), static_cast<TColor>(RGB(149, 149, 149)));
}

TEST(ButtonGlyphTest, LayoutOfGlyphAndCaption) {
    TBitmap canvasOwner;
    canvasOwner.SetSize(10, 10);
    TCanvas* canvas = canvasOwner.Canvas();
    auto strip = Strip(1);
    TUxButtonGlyph glyph;
    glyph.SetGlyph(strip.get());
    struct Case {
        const char* what;
        TButtonLayout layout;
        int margin, spacing;
        TPoint glyphAt;
    };
    // Client 100 x 40, glyph 16 x 16, caption "" (no text): spacing becomes 0, so an
    // automatic margin centres the glyph.
    const Case cases[] = {
        {"left, automatic", blGlyphLeft, -1, -1, {42, 12}},
        {"left, margin 4", blGlyphLeft, 4, -1, {4, 12}},
        {"right, margin 4", blGlyphRight, 4, 2, {80, 12}},
        {"top, automatic", blGlyphTop, -1, -1, {42, 12}},
        {"bottom, margin 3", blGlyphBottom, 3, 1, {42, 21}},
        {"top, centred with spacing", blGlyphTop, -1, 5, {42, 12}},
    };
    for (const Case& c : cases) {
        AnsiString caption;
        TPoint at;
        TRect text;
        glyph.CalcButtonLayout(canvas, {0, 0, 100, 40}, caption, c.layout, c.margin, c.spacing, false, at, text, 0,
                               nullptr, -1);
        EXPECT_EQ(at.x, c.glyphAt.x) << c.what;
        EXPECT_EQ(at.y, c.glyphAt.y) << c.what;
        EXPECT_EQ(text.Right - text.Left, 0) << c.what;
    }
    // With a caption, automatic margin and spacing split the room into three equal parts.
    AnsiString caption = "Go";
    TPoint at;
    TRect text;
    glyph.CalcButtonLayout(canvas, {10, 0, 110, 40}, caption, blGlyphLeft, -1, -1, false, at, text, 0, nullptr, -1);
    const int textWidth = text.Right - text.Left;
    ASSERT_GT(textWidth, 0);
    const int third = (100 - 16 - textWidth) / 3;
    EXPECT_EQ(at.x, 10 + third);
    EXPECT_EQ(text.Left, at.x + 16 + third);
}

TEST(ButtonGlyphTest, DropDownMarkPattern) {
    TBitmap target;
    target.SetSize(12, 8);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect({0, 0, 12, 8});
    TUxButtonGlyph glyph;
    glyph.DrawPopupMark(target.Canvas(), 2, 3, rbsUp);
    const char* const rows[] = {"............", "............", "..#######...", "...#####....",
                                "....###.....", ".....#......", "............", "............"};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(target.Canvas()->Pixels(x, y), rows[y][x] == '#' ? clBlack : clWhite) << x << "," << y;
}

// Speed buttons 30 x 24 on a white form, each with a one-cell glyph.
class SpeedButtonOnForm : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(100, 100, 240, 80);
        form->SetColor(clWhite);
        strip = Strip(1);
        for (int i = 0; i < 4; ++i) {
            buttons[i] = new TUxSpeedButton(form.get());
            buttons[i]->SetParent(form.get());
            buttons[i]->SetBounds(Left(i), kTop, kWidth, kHeight);
            buttons[i]->SetGlyph(strip.get());
            buttons[i]->OnClick = [this, i](TObject*) { ++clicks[i]; };
        }
        form->Show();
    }
    void TearDown() override {
        if (QApplication::mouseButtons() & Qt::LeftButton) Release(0, 0, 0);
    }

    static int Left(int i) { return 10 + i * 50; }
    QWidget* Surface() const { return form->Widget(); }
    void Press(int i, int x, int y) {
        QTest::mousePress(Surface(), Qt::LeftButton, {}, QPoint(Left(i) + x, kTop + y));
    }
    void Release(int i, int x, int y) {
        QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(Left(i) + x, kTop + y));
    }
    void ClickOn(int i) {
        Press(i, 10, 10);
        Release(i, 10, 10);
    }
    QRgb Pixel(int i, int x, int y) const { return form->Canvas()->Image()->pixel(Left(i) + x, kTop + y); }

    static constexpr int kTop = 10;
    static constexpr int kWidth = 30;
    static constexpr int kHeight = 24;
    ManualClock clock;  // outlives the buttons' repeat timers
    std::unique_ptr<TForm> form;
    std::unique_ptr<TBitmap> strip;
    TUxSpeedButton* buttons[4] = {};
    int clicks[4] = {};
};

TEST_F(SpeedButtonOnForm, FacesOfEachStateByPixelProbes) {
    buttons[1]->SetGroupIndex(1);
    buttons[1]->SetDown(true);
    buttons[2]->SetEnabled(false);
    Press(3, 10, 10);  // held down while probed
    form->Repaint();
    // The glyph sits centred: 16 x 16 in the 26 x 20 inside, at (7, 2) with the default
    // top layout and automatic margin; its black square at +2..+5.
    const QRgb face = Rgb(clBtnFace);
    // Up: white top-left edge, black bottom-right edge, face inside, black glyph.
    EXPECT_EQ(Pixel(0, 0, 0), Rgb(clBtnHighlight));
    EXPECT_EQ(Pixel(0, kWidth - 1, kHeight - 1), Rgb(clWindowFrame));
    EXPECT_EQ(Pixel(0, kWidth - 2, kHeight - 2), Rgb(clBtnShadow));
    EXPECT_EQ(Pixel(0, 3, 12), face);
    // Down (pressed, ungrouped): black top-left edge, then shadow; glyph moved by (1, 1).
    EXPECT_EQ(Pixel(3, 0, 0), Rgb(clWindowFrame));
    EXPECT_EQ(Pixel(3, 1, 1), Rgb(clBtnShadow));
    EXPECT_EQ(Pixel(3, kWidth - 1, kHeight - 1), Rgb(clBtnHighlight));
    // Held down in its group: the down edges and a checkered face.
    EXPECT_EQ(Pixel(1, 0, 0), Rgb(clWindowFrame));
    EXPECT_NE(Pixel(1, 3, 12), Pixel(1, 4, 12)) << "checkered";
    EXPECT_EQ(Pixel(1, 3, 12), Pixel(1, 4, 13));
    // Disabled: the glyph embossed, the button's edges as when up.
    EXPECT_EQ(Pixel(2, 0, 0), Rgb(clBtnHighlight));
    int shadows = 0;
    int blacks = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 2; x < kWidth - 2; ++x) {
            if (Pixel(2, x, y) == Rgb(clBtnShadow) && y > 1 && y < kHeight - 2) ++shadows;
            if (Pixel(2, x, y) == qRgb(0, 0, 0) && y > 0 && y < kHeight - 1 && x < kWidth - 1) ++blacks;
        }
    EXPECT_EQ(shadows, 16) << "the 4 x 4 square in shadow";
    EXPECT_EQ(blacks, 0) << "no black glyph pixels when disabled";
    // The up and down glyphs: the square's top-left corner one pixel apart.
    int upX = -1, upY = -1, downX = -1, downY = -1;
    for (int y = 2; y < kHeight - 2 && upX < 0; ++y)
        for (int x = 2; x < kWidth - 2; ++x)
            if (Pixel(0, x, y) == qRgb(0, 0, 0)) {
                upX = x;
                upY = y;
                break;
            }
    for (int y = 2; y < kHeight - 2 && downX < 0; ++y)
        for (int x = 2; x < kWidth - 2; ++x)
            if (Pixel(3, x, y) == qRgb(0, 0, 0)) {
                downX = x;
                downY = y;
                break;
            }
    EXPECT_EQ(downX, upX + 1);
    EXPECT_EQ(downY, upY + 1);
    // A picture of the four faces to look at: up, held in its group, disabled, pressed.
    QImage picture = form->Canvas()->Image()->copy(0, 0, 220, 44);
    picture.save(QString("/tmp/speedbuttons-%1.png").arg(QCoreApplication::applicationPid()));
    Release(3, 10, 10);
    EXPECT_EQ(clicks[3], 1);
}

TEST_F(SpeedButtonOnForm, ExclusiveGroups) {
    for (int i = 0; i < 3; ++i) buttons[i]->SetGroupIndex(7);
    ClickOn(0);
    EXPECT_TRUE(buttons[0]->Down());
    EXPECT_EQ(buttons[0]->FState(), rbsExclusive);
    ClickOn(1);
    EXPECT_TRUE(buttons[1]->Down());
    EXPECT_FALSE(buttons[0]->Down()) << "pressing one releases the other";
    EXPECT_EQ(buttons[0]->FState(), rbsUp);
    ClickOn(1);
    EXPECT_TRUE(buttons[1]->Down()) << "without AllowAllUp a down button stays down";
    EXPECT_EQ(clicks[1], 2) << "it still clicks";
    buttons[2]->SetAllowAllUp(true);
    EXPECT_TRUE(buttons[0]->AllowAllUp()) << "the group shares AllowAllUp";
    ClickOn(1);
    EXPECT_FALSE(buttons[1]->Down());
    buttons[3]->SetDown(true);
    EXPECT_FALSE(buttons[3]->Down()) << "an ungrouped button is never down";
    // A click from code toggles a grouped button and clicks once.
    buttons[2]->ButtonClick();
    EXPECT_TRUE(buttons[2]->Down());
    EXPECT_EQ(clicks[2], 1);
    buttons[2]->ButtonClick();
    EXPECT_FALSE(buttons[2]->Down());
    EXPECT_EQ(clicks[2], 2);
    buttons[3]->ButtonClick();
    EXPECT_EQ(clicks[3], 1);
    EXPECT_EQ(buttons[3]->FState(), rbsUp);
}

TEST_F(SpeedButtonOnForm, ReleaseCountsInsideTheClickArea) {
    struct Case {
        int x, y;
        bool click;
    };
    const Case cases[] = {{kWidth - 1, 5, true}, {kWidth, 5, false}, {5, kHeight, true},
                          {5, kHeight + 1, false}, {-1, 5, false}, {0, 0, true}};
    for (const Case& c : cases) {
        const int before = clicks[0];
        Press(0, 5, 5);
        Release(0, c.x, c.y);
        EXPECT_EQ(clicks[0] - before, c.click ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(buttons[0]->FState(), rbsUp);
    }
}

TEST_F(SpeedButtonOnForm, RepeatsWhileHeld) {
    buttons[0]->SetAllowTimer(true);
    Press(0, 5, 5);
    EXPECT_EQ(clicks[0], 0) << "no click at the press";
    clock.Advance(499);
    EXPECT_EQ(clicks[0], 0);
    clock.Advance(1);
    EXPECT_EQ(clicks[0], 1) << "the first repeat after InitPause";
    clock.Advance(300);
    EXPECT_EQ(clicks[0], 4) << "then every RepeatInterval";
    Release(0, 5, 5);
    EXPECT_EQ(clicks[0], 5) << "the release inside clicks once more";
    clock.Advance(1000);
    EXPECT_EQ(clicks[0], 5);
    // A grouped button that is down does not repeat.
    buttons[1]->SetGroupIndex(2);
    buttons[1]->SetAllowAllUp(true);
    buttons[1]->SetAllowTimer(true);
    buttons[1]->SetDown(true);
    Press(1, 5, 5);
    clock.Advance(1000);
    EXPECT_EQ(clicks[1], 0);
    Release(1, 5, 5);
    EXPECT_EQ(clicks[1], 1);
}

TEST_F(SpeedButtonOnForm, ATransparentButtonShowsWhatLiesBeneath) {
    form->SetColor(clYellow);
    buttons[0]->SetTransparent(true);
    form->Repaint();
    EXPECT_EQ(Pixel(0, 3, 12), qRgb(255, 255, 0)) << "the form shows through the face";
    EXPECT_EQ(Pixel(0, 0, 0), Rgb(clBtnHighlight)) << "the edge is drawn over it";
    EXPECT_EQ(Pixel(1, 3, 12), Rgb(clBtnFace)) << "an opaque one has its face";
    buttons[0]->SetTransparent(false);
    form->Repaint();
    EXPECT_EQ(Pixel(0, 3, 12), Rgb(clBtnFace));
}

TEST_F(SpeedButtonOnForm, DropDownMenuOpensOnThePressWithoutAClick) {
    auto* menu = new TPopupMenu(form.get());
    auto* item = new TMenuItem(form.get());
    item->SetCaption("First");
    int chosen = 0;
    item->OnClick = [&](TObject*) { ++chosen; };
    menu->Items()->Add(item);
    int popups = 0;
    menu->OnPopup = [&](TObject*) { ++popups; };
    buttons[0]->SetDropDownMenu(menu);
    // The user picks the item with the keyboard once the menu is up.
    QTimer::singleShot(50, [] {
        if (QWidget* shown = QApplication::activePopupWidget()) {
            QTest::keyClick(shown, Qt::Key_Down);
            QTest::keyClick(shown, Qt::Key_Return);
        }
    });
    Press(0, 5, 5);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(menu->PopupComponent(), buttons[0]);
    const TPoint below = buttons[0]->ClientToScreen({-1, kHeight});
    EXPECT_EQ(menu->PopupPoint().x, below.x) << "left-aligned menus open below the left edge";
    EXPECT_EQ(menu->PopupPoint().y, below.y);
    Release(0, 5, 5);
    EXPECT_EQ(clicks[0], 0) << "the press was finished as a release without a click";
    EXPECT_EQ(buttons[0]->FState(), rbsUp);
    // The mark: a small black triangle right of the centred glyph.
    form->Repaint();
    int marks = 0;
    for (int y = 1; y < kHeight - 1; ++y)  // inside the black bottom edge
        for (int x = 20; x < kWidth - 2; ++x) marks += Pixel(0, x, y) == qRgb(0, 0, 0);
    EXPECT_EQ(marks, 16) << "7 + 5 + 3 + 1 pixels";
    buttons[0]->SetMarkDropDown(false);
    form->Repaint();
    EXPECT_NE(Pixel(0, 24, 12), qRgb(0, 0, 0));
    delete menu;
    EXPECT_EQ(buttons[0]->DropDownMenu(), nullptr) << "a freed menu is let go";
}

TEST_F(SpeedButtonOnForm, MarginBelowMinusOneIsRefused) {
    buttons[0]->SetMargin(-2);
    EXPECT_EQ(buttons[0]->Margin(), -1);
    buttons[0]->SetMargin(3);
    EXPECT_EQ(buttons[0]->Margin(), 3);
    buttons[0]->SetSpacing(-7);
    EXPECT_EQ(buttons[0]->Spacing(), -7);
    buttons[0]->SetNumGlyphs(9);
    EXPECT_EQ(buttons[0]->NumGlyphs(), 5);
}

TEST_F(SpeedButtonOnForm, FollowsItsActionAndAClickExecutesIt) {
    TActionList actions(nullptr);
    TImageList images(16, 16);
    TBitmap picture;  // a blue 16 x 16 square on white
    picture.SetSize(16, 16);
    picture.Canvas()->Brush()->SetColor(clWhite);
    picture.Canvas()->FillRect({0, 0, 16, 16});
    picture.Canvas()->Brush()->SetColor(clBlue);
    picture.Canvas()->FillRect({4, 4, 12, 12});
    images.AddMasked(&picture, clWhite);
    actions.SetImages(&images);
    auto* brake = new TAction(form.get());
    brake->SetActionList(&actions);
    brake->SetCaption("Brake");
    brake->SetHint("Apply the brake");
    brake->SetImageIndex(0);
    int executed = 0;
    brake->OnExecute = [&](TObject* sender) {
        EXPECT_EQ(sender, brake);
        ++executed;
    };

    auto* button = new TUxSpeedButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(Left(3) + 50, kTop, kWidth, kHeight);
    button->SetGroupIndex(5);
    button->SetAllowAllUp(true);
    button->SetAction(brake);
    EXPECT_EQ(button->Caption().str(), "Brake");
    EXPECT_EQ(button->Hint().str(), "Apply the brake");
    // The picture became the glyph, on magenta that shows the button through.
    ASSERT_FALSE(button->Glyph()->Empty());
    EXPECT_EQ(button->Glyph()->Width(), 16);
    EXPECT_EQ(button->Glyph()->TransparentColor(), static_cast<TColor>(RGB(255, 0, 255)));
    EXPECT_EQ(button->Glyph()->Canvas()->Pixels(8, 8), clBlue);
    EXPECT_EQ(button->Glyph()->Canvas()->Pixels(1, 1), static_cast<TColor>(RGB(255, 0, 255)));

    // A click executes the action; a disabled action disables the button.
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, QPoint(button->Left() + 10, kTop + 10));
    EXPECT_EQ(executed, 1);
    brake->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, QPoint(button->Left() + 10, kTop + 10));
    EXPECT_EQ(executed, 1);
    brake->SetEnabled(true);
    EXPECT_TRUE(button->Enabled());
    EXPECT_TRUE(brake->Execute());  // executed from code too
    EXPECT_EQ(executed, 2);

    // Checked holds a grouped button down; a changed caption follows.
    brake->SetChecked(true);
    EXPECT_TRUE(button->Down());
    brake->SetChecked(false);
    EXPECT_FALSE(button->Down());
    brake->SetCaption("Release");
    EXPECT_EQ(button->Caption().str(), "Release");

    // A button with a glyph and an OnClick of its own keeps its glyph and runs OnClick.
    buttons[0]->SetAction(brake);
    EXPECT_EQ(buttons[0]->Glyph()->Canvas()->Pixels(7, 7), clRed) << "its own strip";
    ClickOn(0);
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(executed, 2);

    // A picture number outside the list gives no glyph; a freed action is let go.
    auto* other = new TAction(form.get());
    other->SetActionList(&actions);
    other->SetImageIndex(3);
    auto* plain = new TUxSpeedButton(form.get());
    plain->SetParent(form.get());
    plain->SetAction(other);
    EXPECT_TRUE(plain->Glyph()->Empty());
    delete other;
    EXPECT_EQ(plain->Action(), nullptr);
    plain->Click();  // nothing to execute, nothing happens
    delete brake;
    EXPECT_EQ(button->Action(), nullptr);
    EXPECT_EQ(buttons[0]->Action(), nullptr);
    EXPECT_EQ(button->Caption().str(), "Release");
}

TEST(SpeedButtonFrameTest, EdgeColoursByLook) {
    struct Case {
        bool down, flat;
        TButtonStyle style;
        TColor outerTopLeft, outerBottomRight, second;
        int inset;
    };
    const Case cases[] = {
        {false, false, bsNew, clBtnHighlight, clWindowFrame, clBtnFace, 3},
        {false, true, bsNew, clBtnHighlight, clBtnShadow, clWhite, 2},
        {true, false, bsNew, clWindowFrame, clBtnHighlight, clBtnShadow, 3},
        {true, true, bsNew, clWindowFrame, clBtnHighlight, clWhite, 2},
        {false, false, bsWin31, clWindowFrame, clWindowFrame, clBtnHighlight, 3},
        {false, true, bsWin31, clBtnHighlight, clWindowFrame, clWhite, 2},
        {true, true, bsWin31, clWindowFrame, clBtnHighlight, clWhite, 2},
        {true, false, bsWin31, clWindowFrame, clWindowFrame, clBtnShadow, 2},
    };
    for (const Case& c : cases) {
        TBitmap target;
        target.SetSize(20, 20);
        target.Canvas()->Brush()->SetColor(clWhite);
        target.Canvas()->FillRect({0, 0, 20, 20});
        const TRect inside = DrawSpeedButtonFrame(target.Canvas(), {0, 0, 20, 20}, c.down, c.flat, c.style);
        EXPECT_EQ(target.Canvas()->Pixels(0, 0), ColorToRGB(c.outerTopLeft)) << c.down << c.flat << c.style;
        EXPECT_EQ(target.Canvas()->Pixels(19, 19), ColorToRGB(c.outerBottomRight)) << c.down << c.flat << c.style;
        EXPECT_EQ(target.Canvas()->Pixels(1, 1), ColorToRGB(c.second)) << c.down << c.flat << c.style;
        EXPECT_EQ(inside.Left, c.inset) << c.down << c.flat << c.style;
    }
}

}  // namespace speed_button_test
