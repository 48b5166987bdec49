// The gauges' published properties kept by a form storage: the dial meter's range,
// position and face, the level bar's range, zones and palettes (nested objects),
// the number edit's value after its range and decimals.
#include <gtest/gtest.h>

#include "gauges/GvAngularMeter.h"
#include "gauges/GvEdits.h"
#include "gauges/GvLevelBar.h"
#include "gauges/GvPalette.h"
#include "gauges/GvPowerButton.h"
#include "gauges/GvSpinner.h"
#include "support/StoredPropsRoundTrip.h"

namespace {

struct Gauges {
    TGvAngularMeter* meter = nullptr;
    TGvLevelBar* bar = nullptr;
    TGvNumEdit* number = nullptr;
    TGvPowerButton* power = nullptr;
    TGvSpinner* spinner = nullptr;
};

StoredPropsRoundTrip::Build Place(Gauges& g) {
    return [&g](TForm* form) {
        g.meter = PutOn<TGvAngularMeter>(form, "Meter");
        g.bar = PutOn<TGvLevelBar>(form, "Bar");
        g.number = PutOn<TGvNumEdit>(form, "Number");
        g.power = PutOn<TGvPowerButton>(form, "Power");
        g.spinner = PutOn<TGvSpinner>(form, "Spinner");
    };
}

const std::vector<std::string> kProps = {
    "Meter.MaxValue", "Meter.MinValue", "Meter.Position", "Meter.Decimals", "Meter.NeedleColor", "Meter.LabelsFont",
    "Bar.MaxValue", "Bar.MinValue", "Bar.Position", "Bar.Percent1", "Bar.Palette2", "Bar.Orientation", "Bar.Bevel",
    "Number.MaxValue", "Number.MinValue", "Number.Decimals", "Number.Value",
    "Power.Active", "Power.LedWidth", "Power.Palette",
    "Spinner.Orientation", "Spinner.FocusControl"};

class StoredGaugeProps : public StoredPropsRoundTrip {};

TEST_F(StoredGaugeProps, ComeBackIntoANewWindow) {
    Gauges before;
    auto first = MakeForm(Place(before));
    before.meter->SetMaxValue(8000);
    before.meter->SetMinValue(500);
    before.meter->SetPosition(6250.5);
    before.meter->SetDecimals(0);
    before.meter->SetNeedleColor(0x00FF00);
    before.meter->LabelsFont()->SetSize(14);
    before.bar->SetMaxValue(400);
    before.bar->SetMinValue(-100);
    before.bar->SetPosition(-40);
    before.bar->SetPercent1(70);
    before.bar->Palette2()->SetHigh(0x123456);
    before.bar->SetOrientation(voHorizontal);
    before.bar->Bevel()->SetOuterStyle(TGvBevelStyle::bsNone);
    before.number->SetMaxValue(2000);
    before.number->SetMinValue(1000);
    before.number->SetDecimals(1);
    before.number->SetValue(1013.2);
    before.power->SetActive(true);
    before.power->SetLedWidth(20);
    before.power->Palette()->SetLow(0x000040);
    before.spinner->SetOrientation(voHorizontal);
    before.spinner->SetFocusControl(before.number);  // a reference to another component
    Save(first.get(), kProps);
    EXPECT_EQ(Stored("Spinner_FocusControl"), "Number");
    EXPECT_EQ(Stored("Bar_Palette2High"), "1193046");  // a nested object's property
    EXPECT_EQ(Stored("Bar_BevelOuterStyle"), "bsNone");

    Gauges after;
    auto second = MakeForm(Place(after));
    Restore(second.get(), kProps);
    EXPECT_EQ(after.meter->MaxValue(), 8000);
    EXPECT_EQ(after.meter->MinValue(), 500);  // above the default maximum: set after it
    EXPECT_EQ(after.meter->Position(), 6250.5);
    EXPECT_EQ(after.meter->Decimals(), 0);
    EXPECT_EQ(after.meter->NeedleColor(), 0x00FF00);
    EXPECT_EQ(after.meter->LabelsFont()->Size(), 14);
    EXPECT_EQ(after.bar->MaxValue(), 400);
    EXPECT_EQ(after.bar->MinValue(), -100);
    EXPECT_EQ(after.bar->Position(), -40);
    EXPECT_EQ(after.bar->Percent1(), 70);
    EXPECT_EQ(after.bar->Palette2()->High(), 0x123456);
    EXPECT_EQ(after.bar->Orientation(), voHorizontal);
    EXPECT_EQ(after.bar->Bevel()->OuterStyle(), TGvBevelStyle::bsNone);
    EXPECT_EQ(after.number->MaxValue(), 2000);
    EXPECT_EQ(after.number->MinValue(), 1000);
    EXPECT_EQ(after.number->Decimals(), 1);
    EXPECT_EQ(after.number->Text(), "1013.2");
    EXPECT_TRUE(after.power->Active());
    EXPECT_EQ(after.power->LedWidth(), 20);
    EXPECT_EQ(after.power->Palette()->Low(), 0x000040);
    EXPECT_EQ(after.spinner->Orientation(), voHorizontal);
    EXPECT_EQ(after.spinner->FocusControl(), after.number);
}

}  // namespace
