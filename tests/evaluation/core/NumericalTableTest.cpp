// The numerical table's rows by tables of cases: the division rows with the mean of
// two samples, rows falling behind a fast rise, every sample with its own rpm or
// speed, mph speeds, slots without power, the end rpm, the first sample of a run that
// has power from its start, and the column captions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluation/core/NumericalTable.h"

namespace evaluation {
namespace {

// TableCurves of 1600 samples: samples `first` .. `first + count - 1` have power 10 + i and
// torque 100 + i, their speed starts at `speed0` and rises by `step` per sample.
struct TableCurves {
    // All 1600 slots start at zero, and a slot whose power stays 0 counts as one without a sample,
    // so each case only fills in its own run.
    std::vector<double> speed = std::vector<double>(1600, 0.0);
    std::vector<double> power = std::vector<double>(1600, 0.0);
    std::vector<double> torque = std::vector<double>(1600, 0.0);
};

// Gives every sample its own value, so a row's text tells which samples went into it.
// PoweredRun(10, 20, 57.4, 2.0) puts power 20 and torque 110 at slot 10, then 21 and 111 at slot
// 11. The range must stay within the 1600 slots, as nothing checks the index.
TableCurves PoweredRun(int first, int count, double speed0, double step) {
    TableCurves c;
    for (int i = first; i < first + count; ++i) {
        c.speed[i] = speed0 + step * (i - first);
        c.power[i] = 10.0 + i;
        c.torque[i] = 100.0 + i;
    }
    return c;
}

// With the ratio of 50, a rise of 2 km/h per sample is 100 rpm, which lets the expected rows be
// worked out by hand.
TableParams Params(float division, float endRpm = 15000.0f, double ratio = 50.0) {
    TableParams p;
    p.ratio = ratio;
    p.division = division;
    p.endRpm = endRpm;
    return p;
}

// The power curve is handed over for a torque table too, and only the third argument, the values
// shown, changes with `power`.
std::string Text(const TableCurves& c, const TableParams& p, bool power = true) {
    return TableText(TableRows(c.speed, c.power, power ? c.power : c.torque, p));
}

TEST(NumericalTable, RowsByCase) {
    struct Case {
        const char* what;
        TableCurves curves;
        TableParams params;
        bool power;
        std::string text;
    };
    TableParams mph = Params(1.0f);
    mph.unitFactor = 1.60934f;
    // The division of 250 leaves no trace in the expected text: with speed on the x axis the rows
    // follow the samples, 0.5 km/h apart.
    TableParams speedAxis = Params(250.0f);
    speedAxis.xIsSpeed = true;
    // In the first case slot 10 stands at 57.4 x 50 = 2870 rpm, so row 2750 takes the mean of slot
    // 9's 0 and slot 10's 20, which is 10. Row 3000 lies between slots 11 and 12 (2970 and 3070
    // rpm) and shows (21 + 22) / 2 = 21.5. Row 3500 would pass the end rpm of 3300.
    const Case cases[] = {
        {"division 250 from 2870 rpm: rows at 2750, 3000, 3250, each the mean of two samples, up to the end rpm",
         PoweredRun(10, 20, 57.4, 2.0), Params(250.0f, 3300.0f), true,
         "2750\t   10.00\r\n3000\t   21.50\r\n3250\t   23.50\r\n"},
        {"a torque table: its first row is half the first torque, and it ends above the end rpm", PoweredRun(10, 20, 57.4, 2.0),
         Params(250.0f, 3000.0f), false, "2750\t   55.00\r\n3000\t   111.50\r\n"},
        {"a rise of more than a division per sample: one row per sample, behind the samples",
         PoweredRun(10, 5, 57.4, 6.0), Params(125.0f), true,
         "2750\t   10.00\r\n2875\t   20.50\r\n3000\t   21.50\r\n3125\t   22.50\r\n"},
        {"division 0: every sample with its own rpm, no end rpm; the last sample with power is left out",
         PoweredRun(10, 4, 57.4, 2.0), Params(1.0f, 0.0f), true, "2870\t   20.00\r\n2970\t   21.00\r\n3070\t   22.00\r\n"},
        {"speed axis: every sample with its speed", PoweredRun(10, 3, 57.44, 0.5), speedAxis, true,
         "57.4\t   20.00\r\n57.9\t   21.00\r\n"},
        {"mph: the rpm is the km/h speed times the ratio (40 mph x 1.60934 x 50 = 3219)", PoweredRun(5, 2, 40.0, 0.0), mph,
         true, "3219\t   15.00\r\n"},
        {"no power anywhere: no rows", TableCurves{}, Params(250.0f), true, ""},
        {"no power anywhere: no rows, also for torque", TableCurves{}, Params(250.0f), false, ""},
        {"an end rpm of 0 (no number in the box) ends a division table at once", PoweredRun(10, 20, 57.4, 2.0),
         Params(250.0f, 0.0f), true, ""},
        {"power from sample 0: the first row shows the first sample's own value", PoweredRun(0, 5, 57.4, 2.0),
         Params(250.0f), true, "2750\t   10.00\r\n3000\t   11.50\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.curves, c.params, c.power), c.text) << c.what;
}

TEST(NumericalTable, DivisionItems) {
    // Item 4 and item -1, a box with nothing selected, both give the 500 of the last entry.
    const float expected[] = {1.0f, 125.0f, 250.0f, 500.0f, 500.0f};
    for (int item = 0; item < 5; ++item) EXPECT_EQ(DivisionOfItem(item), expected[item]) << item;
    EXPECT_EQ(DivisionOfItem(-1), 500.0f);
}

TEST(NumericalTable, CaptionsByAxisUnitAndQuantity) {
    struct Case {
        bool xIsSpeed, mph, power, kw, ftLbs;
        const char* x;
        const char* value;
    };
    // Flags that don't belong to the chosen axis or quantity must have no effect: mph changes
    // nothing on an rpm axis, kw nothing on torque, and ftLbs nothing on torque over speed, which
    // is captioned as roller torque.
    const Case cases[] = {
        {false, false, true, false, false, "Rpm", "Hp"},  {false, true, true, true, false, "Rpm", "Kw"},
        {true, false, true, false, false, "Kph", "Hp"},   {true, true, true, false, false, "Mph", "Hp"},
        {false, false, false, false, true, "Rpm", "Tq Ft.lbs"}, {false, false, false, true, false, "Rpm", "Tq  Nm"},
        {true, false, false, false, true, "Kph", "Tq Roller"},
    };
    for (const Case& c : cases) {
        const TableCaptions captions = CaptionsOf(c.xIsSpeed, c.mph, c.power, c.kw, c.ftLbs);
        EXPECT_STREQ(captions.x, c.x);
        EXPECT_STREQ(captions.value, c.value);
    }
}

}  // namespace
}  // namespace evaluation
