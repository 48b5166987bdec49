// A surface holds pixels only while they are needed: a window built and laid out
// while hidden holds none until it is shown or drawn on, and a window that is hidden
// gives them back. What the window shows and what code draws stays the same.
#include <memory>
#include <string>
#include <vector>

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPaintDevice>
#include <QScreen>
#include <QSize>
#include <QTest>
#include <gtest/gtest.h>

#include "ScreenGrab.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Flush.h"
#include "platform/framework/Forms.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/Panel.h"
#include "platform/framework/SurfaceWidget.h"
#include "platform/graphics/Canvas.h"

namespace {

fw::detail::SurfaceWidget* SurfaceOf(TWinControl* control) {
    return dynamic_cast<fw::detail::SurfaceWidget*>(control->Widget());
}

QSize ImageSize(TWinControl* control) { return SurfaceOf(control)->Surface().size(); }

// The size of the picture Qt holds of the window to send to the window system.
QSize WindowPictureSize(TCustomForm* form) {
    const QPaintDevice* picture = form->Widget()->backingStore()->paintDevice();
    return QSize(picture->width(), picture->height());
}

// A form with a panel, laid out the way a window's creation does it: several sizes
// one after the other, all while hidden. Its OnPaint marks the far corner.
class HiddenLayout : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetColor(clWhite);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetColor(clYellow);
        panel->SetBevelOuter(bvNone);
        for (int step = 1; step <= 5; ++step) {
            form->SetBounds(100, 100, 100 + step * 40, 80 + step * 30);
            panel->SetBounds(10, 10, 20 + step * 15, 20 + step * 10);
        }
        form->OnPaint = [this](TObject*) {
            TCanvas* c = form->Canvas();
            c->Brush()->SetColor(clRed);
            c->FillRect(Rect(form->ClientWidth() - 20, form->ClientHeight() - 20, form->ClientWidth(),
                             form->ClientHeight()));
        };
    }

    std::unique_ptr<TForm> form;
    TPanel* panel = nullptr;
};

TEST_F(HiddenLayout, HoldsNoPixelsUntilShownAndThenShowsItsFinalLayout) {
    EXPECT_EQ(ImageSize(form.get()), QSize(1, 1));
    EXPECT_EQ(ImageSize(panel), QSize(1, 1));
    EXPECT_EQ(SurfaceOf(form.get())->Generation(), 0u);  // no image was made and dropped on the way

    form->Show();
    EXPECT_EQ(ImageSize(form.get()), QSize(form->ClientWidth(), form->ClientHeight()));
    EXPECT_EQ(ImageSize(panel), QSize(panel->Width(), panel->Height()));
    const QImage shot = GrabScreen(form.get());
    EXPECT_EQ(shot.pixel(form->ClientWidth() - 5, form->ClientHeight() - 5), Rgb(clRed));
    EXPECT_EQ(shot.pixel(panel->Left() + panel->Width() - 3, panel->Top() + panel->Height() - 3), Rgb(clYellow));
    EXPECT_EQ(shot.pixel(panel->Left() + panel->Width() + 3, panel->Top() + 3), Rgb(clWhite));
}

TEST_F(HiddenLayout, DrawingWhileHiddenLandsOnTheFinalSize) {
    TPaintBox* box = new TPaintBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(form->ClientWidth() - 60, 5, 40, 30);
    form->Canvas()->SetPixels(form->ClientWidth() - 2, form->ClientHeight() - 40, clBlue);
    box->Canvas()->Brush()->SetColor(clLime);
    box->Canvas()->FillRect(Rect(0, 0, 40, 30));

    EXPECT_EQ(form->Canvas()->Pixels(form->ClientWidth() - 2, form->ClientHeight() - 40), clBlue);
    EXPECT_EQ(form->Canvas()->Pixels(box->Left() + 39, box->Top() + 29), clLime);
    EXPECT_EQ(form->Canvas()->Pixels(box->Left() + 40, box->Top() + 29), clWhite);
    form->Show();  // showing repaints the whole window
    EXPECT_EQ(GrabScreen(form.get()).pixel(form->ClientWidth() - 5, form->ClientHeight() - 5), Rgb(clRed));
}

TEST_F(HiddenLayout, AHiddenWindowGivesItsPixelsBackAndRepaintsAllOfThemWhenShownAgain) {
    TPaintBox* box = new TPaintBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(150, 100, 50, 40);
    form->Show();
    TCanvas* held = box->Canvas();  // kept across the hide, as a drawing loop keeps it
    form->Hide();
    EXPECT_EQ(ImageSize(form.get()), QSize(1, 1));
    EXPECT_EQ(ImageSize(panel), QSize(1, 1));
    EXPECT_EQ(WindowPictureSize(form.get()), QSize(1, 1));  // Qt's copy for the window system too

    held->Brush()->SetColor(clBlue);  // lands nowhere: stays within the pixel left
    held->FillRect(Rect(0, 0, 50, 40));
    held->SetPixels(49, 39, clBlue);

    form->Show();
    // On an X server the window manager maps it again meanwhile.
    const QImage shot = ScreenOnceItShows([&] { return GrabScreen(form.get()); }, [&](const QImage& s) {
        return s.pixel(form->ClientWidth() - 5, form->ClientHeight() - 5) == Rgb(clRed);
    });
    EXPECT_EQ(shot.pixel(form->ClientWidth() - 5, form->ClientHeight() - 5), Rgb(clRed));
    EXPECT_EQ(shot.pixel(panel->Left() + 3, panel->Top() + 3), Rgb(clYellow));
    EXPECT_EQ(shot.pixel(box->Left() + 10, box->Top() + 10), Rgb(clWhite));
    box->Canvas()->SetPixels(49, 39, clBlue);
    EXPECT_EQ(form->Canvas()->Pixels(box->Left() + 49, box->Top() + 39), clBlue);
}

TEST_F(HiddenLayout, OnTheXServerAWindowShownAgainShowsAllOfIt) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    for (int round = 1; round <= 2; ++round) {
        form->Show();
        // What the X server holds of the window, wherever the window manager put it,
        // once the window manager has framed and mapped it.
        const QSize client(form->ClientWidth(), form->ClientHeight());
        const QImage shot = ScreenOnceItShows(
            [&] {
                return QGuiApplication::primaryScreen()
                    ->grabWindow(form->Widget()->winId())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
            },
            [&](const QImage& s) {
                return s.size() == client && s.pixel(client.width() - 5, client.height() - 5) == Rgb(clRed);
            });
        EXPECT_EQ(WindowPictureSize(form.get()), client) << round;
        EXPECT_EQ(shot.pixel(form->ClientWidth() - 5, form->ClientHeight() - 5), Rgb(clRed)) << round;
        EXPECT_EQ(shot.pixel(panel->Left() + 3, panel->Top() + 3), Rgb(clYellow)) << round;
        EXPECT_EQ(shot.pixel(form->ClientWidth() - 40, 5), Rgb(clWhite)) << round;
        form->Hide();
        EXPECT_EQ(WindowPictureSize(form.get()), QSize(1, 1)) << round;
    }
}

TEST_F(HiddenLayout, AShownWindowFollowsEachResizeAtOnce) {
    form->Show();
    for (const int width : {150, 330, 210}) {
        form->SetBounds(form->Left(), form->Top(), width, 200);
        EXPECT_EQ(ImageSize(form.get()), QSize(width, 200));
        QCoreApplication::processEvents();
        EXPECT_EQ(GrabScreen(form.get()).pixel(width - 5, 195), Rgb(clRed)) << width;
    }
}

// A window whose client area is all covered by panels shows none of its own
// pixels, so it holds none; a panel that moves away bares it, and it is painted there.
struct CoverCase {
    const char* name;
    std::vector<TRect> panels;  // in the form's 200 x 150 client area
    bool covered;
};

class CoveredSurface : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoveredSurface, HoldsPixelsOnlyWhereSomethingOfItShows) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(100, 100, 200, 150);
    for (const TRect& r : GetParam().panels) {
        auto* panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBoundsRect(r);
    }
    form.Show();
    EXPECT_EQ(ImageSize(&form), GetParam().covered ? QSize(1, 1) : QSize(200, 150));
}

INSTANTIATE_TEST_SUITE_P(
    Panels, CoveredSurface,
    ::testing::Values(CoverCase{"one_panel_over_all", {Rect(0, 0, 200, 150)}, true},
                      CoverCase{"two_overlapping_halves", {Rect(0, 0, 120, 150), Rect(100, 0, 200, 150)}, true},
                      CoverCase{"larger_than_the_window", {Rect(-10, -10, 220, 170)}, true},
                      CoverCase{"a_column_left_bare", {Rect(0, 0, 120, 150), Rect(121, 0, 200, 150)}, false},
                      CoverCase{"as_large_but_apart", {Rect(0, 0, 200, 75), Rect(0, 76, 200, 151)}, false},
                      CoverCase{"no_panel", {}, false}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

TEST_F(HiddenLayout, AWindowBaredByItsPanelGetsItsPixelsAndPaintsThem) {
    panel->SetAlign(alClient);
    form->Show();
    EXPECT_EQ(ImageSize(form.get()), QSize(1, 1));
    EXPECT_EQ(GrabScreen(form.get()).pixel(form->ClientWidth() - 5, form->ClientHeight() - 5), Rgb(clYellow));

    panel->SetAlign(alNone);
    panel->SetBounds(0, 0, 30, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(ImageSize(form.get()), QSize(form->ClientWidth(), form->ClientHeight()));
    const QImage shot = GrabScreen(form.get());
    EXPECT_EQ(shot.pixel(form->ClientWidth() - 5, form->ClientHeight() - 5), Rgb(clRed));
    EXPECT_EQ(shot.pixel(40, 40), Rgb(clWhite));
    EXPECT_EQ(shot.pixel(10, 10), Rgb(clYellow));

    panel->SetVisible(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(GrabScreen(form.get()).pixel(10, 10), Rgb(clWhite));
}

// Counts the paint events a widget receives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

TEST_F(HiddenLayout, AWindowsFirstShowCopiesEachSurfaceToTheScreenOnce) {
    PaintCount formPaints(form->Widget());
    PaintCount panelPaints(panel->Widget());
    form->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(formPaints.count, 1);
    EXPECT_EQ(panelPaints.count, 1);

    // Drawing after the show still reaches the screen.
    form->Canvas()->SetPixels(form->ClientWidth() - 30, 5, clBlue);
    FlushScreen();
    EXPECT_EQ(GrabScreen(form.get()).pixel(form->ClientWidth() - 30, 5), Rgb(clBlue));
}

// A check box on the panel fills its background with the panel's colour, so Qt leaves
// what it hides out of the panel's paint: the first show still copies the panel once.
TEST_F(HiddenLayout, WhatAFilledCheckBoxHidesIsNotCopiedAgainAfterTheFirstShow) {
    auto* box = new TCheckBox(form.get());
    box->SetParent(panel);
    box->SetBounds(2, 2, 40, 20);
    PaintCount panelPaints(panel->Widget());
    form->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(panelPaints.count, 1);
}

}  // namespace
