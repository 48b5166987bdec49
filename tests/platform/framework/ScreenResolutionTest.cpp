// The screen's pixels per inch on the X server: the desktop's Xft.dpi where it set one
// (read afresh, so a change shows at once), else the server's own figure for its screen;
// and the desktop's message font sized for it. The test command runs these on virtual
// screens of 96 and of 144 pixels per inch.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "platform/framework/Screen.h"
#include "support/ServerResources.h"

namespace {

bool OnTheXServer() { return QGuiApplication::platformName() == "xcb"; }

TEST(ScreenPixelsPerInch, OnTheXServerIsTheDesktopsXftDpiElseTheScreensOwn) {
    if (!OnTheXServer()) GTEST_SKIP() << "needs the X server";
    struct Case {
        const char* database;
        int pixelsPerInch;  // 0: the server's own figure
    } cases[] = {
        {"Xft.dpi:\t144\n", 144},
        {"Xcursor.size:\t24\nXft.dpi: 96\nXft.antialias:\t1\n", 96},
        {"Xft.dpi:\t120.4\n", 120},
        {"Xft.dpi:\tlarge\n", 0},
        {"Xft.dpi:\t-5\n", 0},
        {"Xcursor.size:\t24\n", 0},
        {"", 0},
    };
    const int serversOwn = testsupport::XdpyinfoPixelsPerInch();
    ASSERT_GT(serversOwn, 0) << "xdpyinfo reports the server's resolution";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database);
        const testsupport::ServerResources desktop(c.database);
        EXPECT_EQ(Screen->PixelsPerInch(), c.pixelsPerInch ? c.pixelsPerInch : serversOwn);
    }
}

TEST(ScreenPixelsPerInch, OnTheXServerTheMessageFontIsEightPointsAtTheScreensResolution) {
    if (!OnTheXServer()) GTEST_SKIP() << "needs the X server";
    for (const auto& [dpi, height] : {std::pair{"96", -11}, std::pair{"144", -16}, std::pair{"120", -13}}) {
        const testsupport::ServerResources desktop(std::string("Xft.dpi:\t") + dpi + "\n");
        TFont font;
        font.SetStyle(TFontStyles{fsBold});
        AssignMessageFont(&font);
        EXPECT_EQ(font.Height(), height) << dpi;
        EXPECT_EQ(font.Name(), AnsiString("MS Sans Serif"));
        EXPECT_EQ(font.Style(), TFontStyles{});
    }
}

}  // namespace
