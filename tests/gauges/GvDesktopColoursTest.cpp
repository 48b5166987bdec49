// The desktop's colours changing under shown widgets: the dial meter's face, the
// spinner's arrows and the shaped button's bevels are built again in the new system
// colours (the application's palette stands for the desktop's).
#include <chrono>
#include <thread>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QStyle>

#include "GvTestSupport.h"
#include "gauges/GvAngularMeter.h"
#include "gauges/GvShapeBtn.h"
#include "gauges/GvSpinner.h"

using gvtest::Px;

namespace {

// Checks that widgets already on screen take new button colours when the application's palette
// changes. The widget tests read a pixel in the classic colours, let ChangeDesktopPalette install
// kFace, kLight and kShadow and run the event loop, then read the same pixel again. The palette
// belongs to the whole application, so TearDown puts the standard one back before the next test.
constexpr TColor kFace = 0x336699;       // button face of the new palette (0x00BBGGRR)
constexpr TColor kLight = 0xCCEEFF;      // its button highlight
constexpr TColor kShadow = 0x224433;     // its button shadow

// TColor keeps red in its low byte, so the channels are taken out one by one: 0x336699 becomes red
// 0x99, green 0x66, blue 0x33.
QColor QtColour(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

class DesktopColours : public gvtest::ShownForm {
protected:
    void TearDown() override {
        QApplication::setPalette(QApplication::style()->standardPalette());
        ShownForm::TearDown();
    }
    static void ChangeDesktopPalette() {
        // Starting from the current palette leaves the other colour roles as they were.
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Button, QtColour(kFace));
        palette.setColor(QPalette::Light, QtColour(kLight));
        palette.setColor(QPalette::Dark, QtColour(kShadow));
        QApplication::setPalette(palette);
        Pump();
    }
    // Runs the event loop for about 30 ms, so that queued events are handled before a pixel is
    // read; the short sleep keeps the wait from spinning.
    static void Pump() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(DesktopColours, TheSystemColoursFollowThePaletteAndGoBackWithIt) {
    EXPECT_EQ(ColorToRGB(clBtnFace), clSilver) << "the classic scheme where nobody set a palette";
    ChangeDesktopPalette();
    EXPECT_EQ(ColorToRGB(clBtnFace), kFace);
    EXPECT_EQ(ColorToRGB(clBtnHighlight), kLight);
    EXPECT_EQ(ColorToRGB(clBtnShadow), kShadow);
    QApplication::setPalette(QApplication::style()->standardPalette());
    EXPECT_EQ(ColorToRGB(clBtnFace), clSilver);
    EXPECT_EQ(ColorToRGB(clBtnHighlight), clWhite);
}

TEST_F(DesktopColours, TheDialMeterRebuildsItsFaceAndTheWindowShowsIt) {
    auto* meter = Place<TGvAngularMeter>(10, 10);
    meter->SetColor(clBtnFace);
    form->Update();
    EXPECT_EQ(Px(meter->FaceImage(), 2, 2), clSilver);
    ChangeDesktopPalette();
    form->Update();
    EXPECT_EQ(Px(meter->FaceImage(), 2, 2), kFace);
    // The meter lies at (10, 10), so its face pixel (2, 2) is window pixel (12, 12).
    EXPECT_EQ(OnWindow(10 + 2, 10 + 2), kFace);
}

TEST_F(DesktopColours, TheSpinnerRecoloursItsArrows) {
    auto* spinner = Place<TGvSpinner>(20, 20);
    spinner->SetBounds(20, 20, 35, 40);
    TGvPalette colours;
    colours.SetLow(clBtnShadow);
    colours.SetHigh(clBtnHighlight);
    spinner->SetPalette(&colours);
    Pump();
    const TGvSpinButton* up = spinner->UpButton();
    const TRect r = up->ImageRect();
    // This point is expected in the palette's High colour; the one read last, near the lower left
    // corner, in Low.
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2 + 2;
    EXPECT_EQ(Px(up->DrawingBitmap(), x, y), clWhite);
    ChangeDesktopPalette();
    EXPECT_EQ(Px(up->DrawingBitmap(), x, y), kLight);
    EXPECT_EQ(Px(up->DrawingBitmap(), r.Left + 3, r.Bottom - 4), kShadow);
}

TEST_F(DesktopColours, TheShapedButtonBuildsItsBevelsAgain) {
    auto* button = Place<TGvShapeBtn>(40, 40);
    button->SetColor(clFuchsia);
    auto shape = gvtest::Filled(20, 20, clFuchsia);
    shape->Canvas()->Brush()->SetColor(clRed);
    // FillRect leaves out the right and bottom edges, so red covers 2 to 17 inside a fuchsia rim;
    // columns 1 and 18, read below, lie just beside it.
    shape->Canvas()->FillRect(Rect(2, 2, 18, 18));
    button->SetBitmap(shape.get());
    form->Update();
    EXPECT_EQ(Px(button->DrawingBitmap(), 1, 10), clWhite) << "lit on the left";
    ChangeDesktopPalette();
    form->Update();
    EXPECT_EQ(Px(button->DrawingBitmap(), 1, 10), kLight);
    EXPECT_EQ(Px(button->DrawingBitmap(), 18, 10), kShadow);
}

}  // namespace
