// The chart suite's published properties kept by a form storage: the numeric label,
// the colour selector and the surface plot's view.
#include <gtest/gtest.h>

#include "charts/ColSel.h"
#include "charts/NumLab.h"
#include "charts/Plot3D.h"
#include "support/StoredPropsRoundTrip.h"

namespace {

struct Charts {
    TNumLab* label = nullptr;
    TColSel* colours = nullptr;
    TPlot3D* plot = nullptr;
};

StoredPropsRoundTrip::Build Place(Charts& c) {
    return [&c](TForm* form) {
        c.label = PutOn<TNumLab>(form, "Label");
        c.colours = PutOn<TColSel>(form, "Colours");
        c.plot = PutOn<TPlot3D>(form, "Plot");
    };
}

const std::vector<std::string> kProps = {
    "Label.DisplayType", "Label.Precision", "Label.LeftText", "Label.Value", "Label.FrameStyle",
    "Colours.NumColors", "Colours.SelColor",
    "Plot.ViewAngleX", "Plot.ViewAngleZ", "Plot.Magnification", "Plot.MeshKind", "Plot.ColorScaleHigh",
    "Plot.RangeZHigh"};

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
}

}  // namespace
