// The Qt font a control's font gives its widget: built once per kind of font and
// shared, yet never one font for another.
#include <gtest/gtest.h>

#include <functional>

#include "platform/framework/QtBridge.h"
#include "platform/graphics/CanvasPrivate.h"
#include "platform/graphics/Font.h"

namespace {

struct FontChange {
    const char* name;
    std::function<void(TFont&)> apply;
};

}  // namespace

TEST(WidgetFont, EachDifferenceOfTheControlFontGivesItsOwnQtFont) {
    TFont plain;
    const QFont base = fw::detail::WidgetFont(plain);
    const FontChange changes[] = {
        {"name", [](TFont& f) { f.SetName("Courier New"); }},
        {"height", [](TFont& f) { f.SetHeight(-20); }},
        {"pixels per inch", [](TFont& f) { f.SetPixelsPerInch(192); }},
        {"bold", [](TFont& f) { f.SetStyle(TFontStyles() << fsBold); }},
        {"italic", [](TFont& f) { f.SetStyle(TFontStyles() << fsItalic); }},
        {"underline", [](TFont& f) { f.SetStyle(TFontStyles() << fsUnderline); }},
        {"strike-out", [](TFont& f) { f.SetStyle(TFontStyles() << fsStrikeOut); }},
        {"fixed pitch", [](TFont& f) { f.SetPitch(fpFixed); }},
    };
    for (const FontChange& change : changes) {
        TFont changed;
        change.apply(changed);
        const QFont first = fw::detail::WidgetFont(changed);
        EXPECT_NE(first, base) << change.name;
        EXPECT_EQ(fw::detail::WidgetFont(changed), first) << change.name;  // asked again
    }
    EXPECT_EQ(fw::detail::WidgetFont(TFont()), base);
    QFont copy = fw::detail::WidgetFont(plain);
    copy.setBold(true);  // a caller's change stays its own
    EXPECT_EQ(fw::detail::WidgetFont(plain), base);
    EXPECT_FALSE(fw::detail::WidgetFont(plain).bold());
}

// A control's font on its widget and the same font on a canvas (the control's surface,
// a bitmap that measures text) ask Qt for one face: the face, its glyphs and its
// shaping are then made once for both, not once for each.
TEST(WidgetFont, TheWidgetAndACanvasOfOneFontAskForOneFace) {
    const FontChange fonts[] = {
        {"a control's own", [](TFont&) {}},
        {"Arial 8", [](TFont& f) { f.SetName("Arial"); f.SetSize(8); }},
        {"bold 10", [](TFont& f) { f.SetName("Arial"); f.SetSize(10); f.SetStyle(TFontStyles() << fsBold); }},
        {"italic 22", [](TFont& f) { f.SetName("Arial"); f.SetSize(22); f.SetStyle(TFontStyles() << fsItalic); }},
        {"fixed pitch", [](TFont& f) { f.SetName("Courier New"); f.SetPitch(fpFixed); }},
        {"serif 12", [](TFont& f) { f.SetName("Times New Roman"); f.SetSize(12); }},
    };
    for (const FontChange& font : fonts) {
        TFont given;
        font.apply(given);
        TCanvas canvas;
        canvas.Font()->Assign(&given);
        const QFont onWidget = fw::detail::WidgetFont(given);
        QFont onCanvas = fw::detail::CanvasAccess::Font(canvas);
        onCanvas.setKerning(onWidget.kerning());  // how a line is laid out, not the face
        EXPECT_EQ(onCanvas.toString().toStdString(), onWidget.toString().toStdString()) << font.name;
        EXPECT_TRUE(onCanvas == onWidget) << font.name;
    }
}
