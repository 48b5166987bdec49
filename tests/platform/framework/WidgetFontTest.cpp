// The Qt font a control's font gives its widget: built once per kind of font and
// shared, yet never one font for another.
#include <gtest/gtest.h>

#include <functional>

#include "platform/framework/QtBridge.h"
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
