// The desktop's palette as the framework's system colours: each system colour takes
// the palette's colour of the matching role. Where neither the desktop nor the program
// gives a palette of its own (the palette is the style's standard one: a bare window
// manager, the offscreen platform), the classic scheme stays.
#include <array>

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include "platform/framework/QtBridge.h"
#include "platform/graphics/Colors.h"

namespace {

struct PaletteSource {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Index 25 has no colour of its own and keeps the classic one.
constexpr PaletteSource kSources[] = {
    {0, QPalette::Active, QPalette::Button},               // scroll bar
    {1, QPalette::Active, QPalette::Dark},                 // desktop background
    {2, QPalette::Active, QPalette::Highlight},            // active caption
    {3, QPalette::Inactive, QPalette::Mid},                // inactive caption
    {4, QPalette::Active, QPalette::Window},               // menu
    {5, QPalette::Active, QPalette::Base},                 // window
    {6, QPalette::Active, QPalette::Shadow},               // window frame
    {7, QPalette::Active, QPalette::WindowText},           // menu text
    {8, QPalette::Active, QPalette::Text},                 // window text
    {9, QPalette::Active, QPalette::HighlightedText},      // caption text
    {10, QPalette::Active, QPalette::Button},              // active border
    {11, QPalette::Inactive, QPalette::Button},            // inactive border
    {12, QPalette::Active, QPalette::Mid},                 // application workspace
    {13, QPalette::Active, QPalette::Highlight},           // highlight
    {14, QPalette::Active, QPalette::HighlightedText},     // highlight text
    {15, QPalette::Active, QPalette::Button},              // button face
    {16, QPalette::Active, QPalette::Dark},                // button shadow
    {17, QPalette::Disabled, QPalette::Text},              // grey text
    {18, QPalette::Active, QPalette::ButtonText},          // button text
    {19, QPalette::Inactive, QPalette::HighlightedText},   // inactive caption text
    {20, QPalette::Active, QPalette::Light},               // button highlight
    {21, QPalette::Active, QPalette::Shadow},              // 3-D dark shadow
    {22, QPalette::Active, QPalette::Midlight},            // 3-D light
    {23, QPalette::Active, QPalette::ToolTipText},         // tooltip text
    {24, QPalette::Active, QPalette::ToolTipBase},         // tooltip background
    {26, QPalette::Active, QPalette::Link},                // hot-tracked item
    {27, QPalette::Active, QPalette::Highlight},           // gradient of the active caption
    {28, QPalette::Inactive, QPalette::Mid},               // gradient of the inactive caption
    {29, QPalette::Active, QPalette::Highlight},           // menu highlight
    {30, QPalette::Active, QPalette::Window},              // menu bar
};

COLORREF ColorRefOf(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }

// The palette the program runs with differs from what its style brings along.
bool PaletteOfItsOwn(const QApplication& app) {
    const QStyle* style = app.style();
    return style && QApplication::palette() != style->standardPalette();
}

}  // namespace

void fw::detail::FollowDesktopPalette() {
    std::array<int, SysColorCount> indexes{};
    std::array<COLORREF, SysColorCount> values{};
    for (int i = 0; i < SysColorCount; ++i) {
        indexes[static_cast<std::size_t>(i)] = i;
        values[static_cast<std::size_t>(i)] = ClassicSysColor(i);
    }
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && PaletteOfItsOwn(*app)) {
        const QPalette palette = QApplication::palette();
        for (const PaletteSource& source : kSources)
            values[static_cast<std::size_t>(source.index)] = ColorRefOf(palette.color(source.group, source.role));
    }
    SetSysColors(SysColorCount, indexes.data(), values.data());
}
