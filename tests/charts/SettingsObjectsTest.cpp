// When the cross-hair and the date label settings notify their owner.
#include <gtest/gtest.h>

#include "charts/CrossHair.h"
#include "charts/DTLabel.h"

namespace {

// Counts how often the setters of a cross-hair and of a date label call OnChange, with a lambda
// standing in for the owner. The cross-hair setters used here notify on each call, even when the
// value is clamped or repeated. The date label's setters compare first and stay quiet for a value
// already held, apart from time format and date order.
TEST(CrossHairSettings, AlwaysNotifyAndHoldTheLayer) {
    TCrossHair c;
    int notes = 0;
    c.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &c);
        ++notes;
    };
    c.SetCrossHLayer(0);
    EXPECT_EQ(c.Layer(), 1);
    c.SetCrossHLayer(7);
    EXPECT_EQ(c.Layer(), 2);
    c.SetCrossHPosX(0);
    c.SetCrossHPosX(0);
    c.SetCrossHMode(chBoth);
    // Two layer calls, two equal PosX calls and one mode call make five.
    EXPECT_EQ(notes, 5);
    EXPECT_EQ(c.Mode(), chBoth);
}

TEST(DateLabelSettings, NotifyOnChangeExceptFormatAndOrder) {
    TDTLabel d;
    int notes = 0;
    d.OnChange = [&](TObject*) { ++notes; };
    struct {
        const char* what;
        void (*step)(TDTLabel&);
        int notes;
    } const steps[] = {
        {"same date separator", [](TDTLabel& l) { l.SetDateSeparator('-'); }, 0},
        {"new date separator", [](TDTLabel& l) { l.SetDateSeparator('/'); }, 1},
        {"same time separator", [](TDTLabel& l) { l.SetTimeSeparator(':'); }, 0},
        {"same year length", [](TDTLabel& l) { l.SetYearLength(ylYYYY); }, 0},
        {"new year length", [](TDTLabel& l) { l.SetYearLength(ylYY); }, 1},
        {"same month name", [](TDTLabel& l) { l.SetMonthName(true); }, 0},
        {"same date for time", [](TDTLabel& l) { l.SetDateForTime(dtOnePerDay); }, 0},
        {"same time format still notifies", [](TDTLabel& l) { l.SetTimeFormat(tfHHMMSS); }, 1},
        {"same date order still notifies", [](TDTLabel& l) { l.SetDAteOrder(doDDMMYY); }, 1},
    };
    // One label serves all rows, so a "same" row must run while the label still holds that value.
    for (const auto& s : steps) {
        notes = 0;
        s.step(d);
        EXPECT_EQ(notes, s.notes) << s.what;
    }
}

}  // namespace
