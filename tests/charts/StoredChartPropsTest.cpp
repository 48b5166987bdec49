// The chart suite's published properties kept by a form storage: the numeric label,
// the colour selector, the surface plot's view, the scale with its date format (a
// nested object) and the chart's layout and colours.
#include <gtest/gtest.h>

#include "charts/ColSel.h"
#include "charts/NumLab.h"
#include "charts/Plot3D.h"
#include "charts/Scale.h"
#include "charts/XYChart.h"
#include "support/StoredPropsRoundTrip.h"

namespace {

struct Charts {
    TNumLab* label = nullptr;
    TColSel* colours = nullptr;
    TPlot3D* plot = nullptr;
    TScale* scale = nullptr;
    TXYChart* chart = nullptr;
};

StoredPropsRoundTrip::Build Place(Charts& c) {
    return [&c](TForm* form) {
        c.label = PutOn<TNumLab>(form, "Label");
        c.colours = PutOn<TColSel>(form, "Colours");
        c.plot = PutOn<TPlot3D>(form, "Plot");
        c.scale = PutOn<TScale>(form, "Scale");
        c.chart = PutOn<TXYChart>(form, "Chart");
    };
}

const std::vector<std::string> kProps = {
    "Label.DisplayType", "Label.Precision", "Label.LeftText", "Label.Value", "Label.FrameStyle",
    "Colours.NumColors", "Colours.SelColor",
    "Plot.ViewAngleX", "Plot.ViewAngleZ", "Plot.Magnification", "Plot.MeshKind", "Plot.ColorScaleHigh",
    "Plot.RangeZHigh",
    "Scale.RangeLow", "Scale.RangeHigh", "Scale.Logarithmic", "Scale.Caption", "Scale.DateFormat",
    "Chart.MarginLeft", "Chart.GridStyle", "Chart.ChartColor", "Chart.Caption", "Chart.TextFontStyle"};

class StoredChartProps : public StoredPropsRoundTrip {};

TEST_F(StoredChartProps, ComeBackIntoANewWindow) {
    Charts before;
    auto first = MakeForm(Place(before));
    before.label->SetDisplayType(dtExp);
    before.label->SetDecP(4);
    before.label->SetLeftText(" kW ");
    before.label->SetLabValue(-0.00125);
    before.label->SetFrameStyle(fsEmbossed);
    before.colours->SetNumColors(30);
    before.colours->SetSelColor(0xA4A0A0);  // the twentieth colour
    before.plot->SetViewAngleX(72.5);
    before.plot->SetViewAngleZ(140);
    before.plot->SetMagnify(2.5);
    before.plot->SetMeshKind(mkWaterfallVert);
    before.plot->SetColorScaleHigh(420);
    before.plot->SetRangeHighZ(9.75);
    before.scale->SetRange(2, 8000);
    before.scale->SetLogarithmic(true);
    before.scale->SetCaption("rpm");
    before.scale->DateFormat()->SetDateSeparator('/');
    before.chart->SetLRim(72);
    before.chart->SetGridStyle(gsDotLines);
    before.chart->SetChartCol(0x00E0FFFF);
    before.chart->SetChartCaption("Power and torque");
    before.chart->TextFontStyle = TFontStyles{fsBold, fsItalic};
    Save(first.get(), kProps);
    EXPECT_EQ(Stored("Label_DisplayType"), "dtExp");

    Charts after;
    auto second = MakeForm(Place(after));
    Restore(second.get(), kProps);
    EXPECT_EQ(after.label->DisplayType(), dtExp);
    EXPECT_EQ(after.label->Precision(), 4);
    EXPECT_EQ(after.label->LeftText(), " kW ");
    EXPECT_EQ(after.label->Value(), -0.00125);
    EXPECT_EQ(after.label->FrameStyle(), fsEmbossed);
    EXPECT_EQ(after.colours->NumColors(), 30);
    EXPECT_EQ(after.colours->GetSelColor(), 0xA4A0A0);
    EXPECT_EQ(after.colours->SelIndex(), before.colours->SelIndex());
    EXPECT_EQ(after.plot->ViewAngleX(), 72.5);
    EXPECT_EQ(after.plot->ViewAngleZ(), 140);
    EXPECT_EQ(after.plot->Magnification(), 2.5);
    EXPECT_EQ(after.plot->MeshKind(), mkWaterfallVert);
    EXPECT_EQ(after.plot->ColorScaleHigh(), 420);
    EXPECT_EQ(after.plot->RangeZHigh(), 9.75);
    EXPECT_EQ(after.scale->RangeLow(), 2);
    EXPECT_EQ(after.scale->RangeHigh(), 8000);
    EXPECT_TRUE(after.scale->Logarithmic());
    EXPECT_EQ(after.scale->Caption(), "rpm");
    EXPECT_EQ(after.scale->DateFormat()->DateSeparator(), '/');
    EXPECT_EQ(after.chart->LRim(), 72);
    EXPECT_EQ(after.chart->GridStyle(), gsDotLines);
    EXPECT_EQ(after.chart->ChartColor(), 0x00E0FFFF);
    EXPECT_EQ(after.chart->Caption(), "Power and torque");
    EXPECT_TRUE(after.chart->TextFontStyle == (TFontStyles{fsBold, fsItalic}));
}

}  // namespace
