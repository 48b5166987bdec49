// The desktop's palette as the system colours: a change reaches a shown window and its
// controls, so what is drawn in system colours shows the new ones (a window's surface,
// a wrapped edit), and a palette of the style's own brings the classic scheme back.
#include <memory>

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/graphics/Canvas.h"

namespace {

QColor QtColourOf(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

class SystemColours : public ::testing::Test {
protected:
    void TearDown() override { QApplication::setPalette(QApplication::style()->standardPalette()); }
};

TEST_F(SystemColours, APaletteChangeRepaintsTheWindowAndItsControlsInTheNewColours) {
    constexpr TColor face = 0x5080A0, window = 0xE0F0D0;
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(30, 30, 200, 120);
    form.SetColor(clBtnFace);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 60, 100, 22);
    edit->SetColor(clWindow);
    form.Show();
    form.Update();
    EXPECT_EQ(form.Canvas()->Pixels(5, 5), clSilver);
    EXPECT_EQ(edit->Widget()->palette().color(QPalette::Base), QtColourOf(clWhite));

    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, QtColourOf(face));
    palette.setColor(QPalette::Base, QtColourOf(window));
    QApplication::setPalette(palette);
    QApplication::processEvents();
    form.Update();
    EXPECT_EQ(form.Canvas()->Pixels(5, 5), face);
    EXPECT_EQ(edit->Widget()->palette().color(QPalette::Base), QtColourOf(window));

    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::processEvents();
    form.Update();
    EXPECT_EQ(form.Canvas()->Pixels(5, 5), clSilver) << "the style's own palette: the classic scheme";
    EXPECT_EQ(edit->Widget()->palette().color(QPalette::Base), QtColourOf(clWhite));
}

}  // namespace
