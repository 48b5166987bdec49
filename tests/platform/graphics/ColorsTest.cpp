// Colour values, names and the fixed system colour table.
#include <thread>

#include <gtest/gtest.h>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"

namespace {

// Checks that system colours resolve through a fixed table while plain colours and the special
// values clNone and clDefault pass through unchanged, and that text converts to a colour and back.
// A colour holds red in its lowest byte, so RGB(0x12, 0x34, 0x56) is 0x563412. The last test uses
// short-lived threads to show that the canvas lock nests on its owner and shuts out others.
TEST(Colors, SystemColoursComeFromTheClassicTableAndOthersStayAsTheyAre) {
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0);
    EXPECT_EQ(ColorToRGB(clBtnShadow), 0x808080);
    EXPECT_EQ(ColorToRGB(clBtnHighlight), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clWindowText), 0x000000);
    EXPECT_EQ(ColorToRGB(clHighlight), clNavy);
    EXPECT_EQ(ColorToRGB(clInfoBk), static_cast<TColor>(RGB(255, 255, 225)));
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(ColorToRGB(clDefault), clDefault);
    // An index outside the table gives 0, which is also black, so the result alone doesn't tell
    // the two apart.
    EXPECT_EQ(GetSysColor(99), 0u);
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(GetRValue(0x563412u), 0x12);
    EXPECT_EQ(GetGValue(0x563412u), 0x34);
    EXPECT_EQ(GetBValue(0x563412u), 0x56);
}

TEST(Colors, NamesAndNumbersBothWays) {
    struct Case {
        TColor color;
        const char* text;
    };
    // Each pair must convert in both directions. A colour without a name becomes $ and eight hex
    // digits; system colour 25 is 0x19 with the top bit set, hence $80000019.
    for (const Case c : {Case{clBlack, "clBlack"}, Case{clMaroon, "clMaroon"}, Case{clSilver, "clSilver"},
                         Case{clFuchsia, "clFuchsia"}, Case{clMoneyGreen, "clMoneyGreen"}, Case{clSkyBlue, "clSkyBlue"},
                         Case{clCream, "clCream"}, Case{clMedGray, "clMedGray"}, Case{clBtnFace, "clBtnFace"},
                         Case{clGradientInactiveCaption, "clGradientInactiveCaption"}, Case{clNone, "clNone"},
                         Case{clDefault, "clDefault"}, Case{0x123456, "$00123456"}, Case{SystemColor(25), "$80000019"}}) {
        EXPECT_EQ(ColorToString(c.color), c.text);
        EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
    }
    EXPECT_EQ(StringToColor("clred"), clRed);
    EXPECT_EQ(StringToColor(" clLime "), clLime);
    EXPECT_EQ(StringToColor("0x00FF00"), clLime);
    EXPECT_EQ(StringToColor("255"), clRed);
    // Signed decimal form of a system colour: -2147483633 is 0x8000000F, index 15 with the top bit
    // set.
    EXPECT_EQ(StringToColor("-2147483633"), clBtnFace);
    for (const char* bad : {"", "clPink", "$", "$12G", "12 34", "0x"}) EXPECT_THROW(StringToColor(bad), EConvertError) << bad;
    TColor color = clBlack;
    EXPECT_FALSE(IdentToColor("clNothing", color));
    // A failed lookup leaves the caller's variable untouched.
    EXPECT_EQ(color, clBlack);
    AnsiString name;
    EXPECT_FALSE(ColorToIdent(0x010203, name));
}

TEST(CanvasLock, ASecondThreadWaitsForTheLock) {
    TCanvas canvas;
    canvas.Lock();
    canvas.Lock();  // nested on the same thread
    EXPECT_EQ(canvas.LockCount(), 2);
    // Starts as true so that the false below can only come from TryLock; join() makes the read
    // safe after the thread's write.
    bool other = true;
    std::thread([&] { other = canvas.TryLock(); }).join();
    EXPECT_FALSE(other);
    // One Unlock for each Lock: the count must fall from 2 to 0 before another thread can get in.
    canvas.Unlock();
    canvas.Unlock();
    std::thread([&] {
        other = canvas.TryLock();
        // The thread that took the lock releases it, which brings the final count back to 0.
        if (other) canvas.Unlock();
    }).join();
    EXPECT_TRUE(other);
    EXPECT_EQ(canvas.LockCount(), 0);
}

}  // namespace
