// A form shown inside a control (MergeForm) and the sunken client edge of a window
// that holds other windows: where they stand, what the window shows, and the way back.
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include "images/ColorOf.h"
#include "platform/framework/Button.h"
#include "platform/framework/Flush.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Panel.h"
#include "utilities/WindowUtils.h"

namespace {

QRgb Colour(TColor c) { return Rgb(c) & 0xFFFFFFu; }

// What the control shows at (x, y), once the event loop has run (repaints and layout).
QRgb PixelOf(TWinControl* control, int x, int y) {
    QCoreApplication::processEvents();
    FlushScreen();
    return control->Widget()->grab().toImage().pixel(x, y) & 0xFFFFFFu;
}

// A shown window 400 x 300 with a panel at (20, 30), 240 x 160, and a red form with a
// button to put into it.
struct Host {
    Host() {
        window->SetBounds(100, 100, 400, 300);
        panel = new TPanel(window.get());
        panel->SetParent(window.get());
        panel->SetBounds(20, 30, 240, 160);
        panel->SetBevelOuter(bvNone);
        panel->SetColor(clWhite);
        guest->SetBorderStyle(bsSizeable);
        guest->SetColor(clRed);
        guest->SetBounds(5, 6, 120, 80);
        button = new TButton(guest.get());
        button->SetParent(guest.get());
        button->SetBounds(10, 10, 60, 25);
        window->Show();
    }
    std::unique_ptr<TForm> window = std::make_unique<TForm>(nullptr);
    std::unique_ptr<TForm> guest = std::make_unique<TForm>(nullptr);
    TPanel* panel = nullptr;
    TButton* button = nullptr;
};

}  // namespace

TEST(MergeFormTest, TheFormIsShownInsideTheControlFilledByItsAlignment) {
    Host h;
    MergeForm(h.panel, h.guest.get(), alClient, true);
    EXPECT_EQ(h.guest->Parent(), h.panel);
    EXPECT_EQ(h.guest->BorderStyle(), bsNone);
    EXPECT_TRUE(h.guest->BorderIcons().Empty());
    EXPECT_FALSE(h.guest->Widget()->isWindow());
    EXPECT_TRUE(h.guest->Visible());
    EXPECT_TRUE(h.guest->Showing());
    EXPECT_EQ(h.guest->BoundsRect(), h.panel->ClientRect());
    // The window shows the form's colour where the panel was, and the form's button
    // sits where the form puts it, inside the panel.
    EXPECT_EQ(PixelOf(h.window.get(), 20 + 200, 30 + 150), Colour(clRed));
    EXPECT_EQ(PixelOf(h.window.get(), 300, 250), Colour(h.window->Color()));
    const TPoint buttonAt = h.button->ClientOrigin();
    const TPoint panelAt = h.panel->ClientOrigin();
    EXPECT_EQ(buttonAt.x - panelAt.x, 10);
    EXPECT_EQ(buttonAt.y - panelAt.y, 10);
    // The panel's alignment goes on: a larger panel, a larger form.
    h.panel->SetBounds(20, 30, 300, 200);
    EXPECT_EQ(h.guest->Width(), 300);
    EXPECT_EQ(h.guest->Height(), 200);
}

TEST(MergeFormTest, WithoutAlignmentTheFormKeepsItsPlaceAndShowsOnlyWhenAsked) {
    Host h;
    MergeForm(h.panel, h.guest.get(), alNone, false);
    EXPECT_EQ(h.guest->Parent(), h.panel);
    EXPECT_FALSE(h.guest->Visible());
    EXPECT_EQ(h.guest->BoundsRect(), Rect(5, 6, 125, 86));  // the panel's client area starts at 0, 0
    EXPECT_EQ(PixelOf(h.window.get(), 20 + 50, 30 + 50), Colour(clWhite));
    h.guest->Show();
    EXPECT_TRUE(h.guest->Showing());
    EXPECT_FALSE(h.guest->Widget()->isWindow());
    EXPECT_EQ(PixelOf(h.window.get(), 20 + 50, 30 + 50), Colour(clRed));
    EXPECT_EQ(PixelOf(h.window.get(), 20 + 200, 30 + 120), Colour(clWhite));

    // Nothing happens for a missing control or form.
    MergeForm(nullptr, h.guest.get(), alClient, true);
    MergeForm(h.panel, nullptr, alClient, true);
    EXPECT_EQ(h.guest->Parent(), h.panel);
    EXPECT_EQ(h.guest->Align(), alNone);
}

TEST(MergeFormTest, TakenOutOfTheControlTheFormIsAWindowAgain) {
    Host h;
    MergeForm(h.panel, h.guest.get(), alNone, true);
    h.guest->SetBorderStyle(bsSingle);  // kept for when it is a window again
    EXPECT_FALSE(h.guest->Widget()->isWindow());
    h.guest->SetParent(nullptr);
    EXPECT_EQ(h.panel->ControlCount(), 0);
    EXPECT_TRUE(h.guest->Widget()->isWindow());
    EXPECT_TRUE(h.guest->Showing());
    EXPECT_FALSE(h.guest->Widget()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(h.guest->Widget()->size(), QSize(120, 80));
    h.guest->Close();
    EXPECT_FALSE(h.guest->Showing());
}

// A form that was shown as a window had a native window (the desktop's marks need one);
// inside the control it must not keep it, nor make the control's children native: the
// X server would hand the mouse to the topmost native window, the edge over the form.
TEST(MergeFormTest, OnTheXServerTheFormDrawsInTheControlsWindowAndTakesItsClicks) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    Host h;
    h.guest->Show();
    ASSERT_NE(h.guest->Widget()->internalWinId(), 0u);
    MergeForm(h.panel, h.guest.get(), alClient, true);
    ShowMDIClientEdge(h.panel, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.guest->Widget()->internalWinId(), 0u);
    EXPECT_EQ(h.panel->Widget()->internalWinId(), 0u);
    for (QWidget* inside : h.panel->Widget()->findChildren<QWidget*>())
        EXPECT_EQ(inside->internalWinId(), 0u) << inside->metaObject()->className();
    EXPECT_EQ(PixelOf(h.window.get(), 20 + 200, 30 + 150), Colour(clRed));
}

TEST(ClientEdgeTest, ASunkenEdgeComesAndGoesOverTheWindowsBorder) {
    Host h;
    h.panel->SetColor(clYellow);
    const QRgb yellow = Colour(clYellow);
    EXPECT_EQ(PixelOf(h.panel, 0, 0), yellow);
    ShowMDIClientEdge(h.panel, true);
    EXPECT_TRUE(h.panel->ClientEdge());
    // Shadow and dark shadow above and left, highlight and light below and right, the
    // inside untouched.
    struct Probe {
        int x, y;
        TColor colour;
    };
    auto edgeIsThere = [&](int w, int hgt) {
        for (const Probe& p : {Probe{0, 50, clBtnShadow}, Probe{50, 0, clBtnShadow}, Probe{1, 50, cl3DDkShadow},
                               Probe{50, 1, cl3DDkShadow}, Probe{w - 1, 50, clBtnHighlight},
                               Probe{50, hgt - 1, clBtnHighlight}, Probe{w - 2, 50, cl3DLight},
                               Probe{50, hgt - 2, cl3DLight}, Probe{2, 50, clYellow}, Probe{w / 2, hgt / 2, clYellow}})
            EXPECT_EQ(PixelOf(h.panel, p.x, p.y), Colour(p.colour)) << p.x << "," << p.y << " of " << w << "x" << hgt;
    };
    edgeIsThere(240, 160);
    // It follows the window's size and stays over a child put in later.
    h.panel->SetBounds(20, 30, 300, 200);
    edgeIsThere(300, 200);
    auto* corner = new TPanel(h.window.get());
    corner->SetParent(h.panel);
    corner->SetBevelOuter(bvNone);
    corner->SetColor(clLime);
    corner->SetBounds(0, 0, 80, 80);
    EXPECT_EQ(PixelOf(h.panel, 0, 50), Colour(clBtnShadow));
    EXPECT_EQ(PixelOf(h.panel, 40, 40), Colour(clLime));
    // Asked twice, one edge; taken away, the border shows what lies there.
    ShowMDIClientEdge(h.panel, true);
    EXPECT_EQ(h.panel->Widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    ShowMDIClientEdge(h.panel, false);
    EXPECT_FALSE(h.panel->ClientEdge());
    EXPECT_EQ(PixelOf(h.panel, 299, 100), yellow);
    EXPECT_EQ(PixelOf(h.panel, 0, 50), Colour(clLime));
    ShowMDIClientEdge(nullptr, true);
}

// On a multi-document window the edge goes round its client, where the children show.
TEST(ClientEdgeTest, AnMdiFormsEdgeGoesRoundItsClient) {
    TForm window(nullptr);
    window.SetBounds(100, 100, 400, 300);
    window.SetFormStyle(fsMDIForm);
    window.Show();
    ShowMDIClientEdge(&window, true);
    ASSERT_NE(window.ClientHandle(), nullptr);
    EXPECT_TRUE(window.ClientHandle()->ClientEdge());
    EXPECT_FALSE(window.ClientEdge());
    EXPECT_EQ(PixelOf(window.ClientHandle(), 0, 50), Colour(clBtnShadow));
    ShowMDIClientEdge(&window, false);
    EXPECT_FALSE(window.ClientHandle()->ClientEdge());
}
