// The chart suite's published properties kept by a form storage: the numeric label,
// the colour selector, the surface plot's view, the scale with its date format (a
// nested object), the chart's layout and colours with its nested settings (axes,
// cross-hairs, layer coupling, background) and the Smith chart's; and the text
// label's settings by name.
#include <gtest/gtest.h>

#include "charts/ColSel.h"
#include "charts/NumLab.h"
#include "charts/Plot3D.h"
#include "charts/Scale.h"
#include "charts/SmithChart.h"
#include "charts/XYChart.h"
#include "platform/framework/Menus.h"
#include "support/StoredPropsRoundTrip.h"

namespace {

// Sends the chart suite's settings through a form storage and checks them in a second window. One
// builder places the same named components on both forms; the first form's are changed through
// their setters and saved, then the second form is restored from the same list of property paths
// and compared getter by getter. The pointers here give a test typed access to one window's
// components, so each window needs its own set. A last test works without a form and reaches a
// text label's settings by their published names.
struct Charts {
    TNumLab* label = nullptr;
    TColSel* colours = nullptr;
    TPlot3D* plot = nullptr;
    TScale* scale = nullptr;
    TXYChart* chart = nullptr;
    TSmithChart* smith = nullptr;
    TPopupMenu* menu = nullptr;
};

// The returned builder holds a reference to c, so c must still exist when MakeForm runs it. Using
// the same component names for both windows is what lets a saved value find its counterpart.
StoredPropsRoundTrip::Build Place(Charts& c) {
    return [&c](TForm* form) {
        c.label = PutOn<TNumLab>(form, "Label");
        c.colours = PutOn<TColSel>(form, "Colours");
        c.plot = PutOn<TPlot3D>(form, "Plot");
        c.scale = PutOn<TScale>(form, "Scale");
        c.chart = PutOn<TXYChart>(form, "Chart");
        c.smith = PutOn<TSmithChart>(form, "Smith");
        c.menu = PutOn<TPopupMenu>(form, "ScaleMenu");
    };
}

// Paths are component name, dot, published property name, and the latter often differs from the
// setter: SetDecP fills Precision, SetMagnify Magnification, SetF3DRim ShadowWidth. Nested objects
// such as Scale.DateFormat or Chart.Scale1X are listed once and bring their inner settings along.
// A newly checked setting needs its path here, or its listed parent, because the list drives both
// Save and Restore.
const std::vector<std::string> kProps = {
    "Label.DisplayType", "Label.Precision", "Label.LeftText", "Label.Value", "Label.FrameStyle",
    "Colours.NumColors", "Colours.SelColor",
    "Plot.ViewAngleX", "Plot.ViewAngleZ", "Plot.Magnification", "Plot.MeshKind", "Plot.ColorScaleHigh",
    "Plot.RangeZHigh",
    "Scale.RangeLow", "Scale.RangeHigh", "Scale.Logarithmic", "Scale.Caption", "Scale.DateFormat",
    "Scale.PopupMenu", "Chart.PopupMenu",
    "Chart.MarginLeft", "Chart.GridStyle", "Chart.ChartColor", "Chart.Caption", "Chart.TextFontStyle",
    "Chart.BackGroundImg", "Chart.JointLayers", "Chart.CrossHair3", "Chart.Scale1X", "Chart.Scale2Y",
    "Smith.GridColorLight", "Smith.DiagramColor", "Smith.CrossHair", "Smith.Caption", "Smith.ShadowWidth"};

class StoredChartProps : public StoredPropsRoundTrip {};

TEST_F(StoredChartProps, ComeBackIntoANewWindow) {
    Charts before;
    auto first = MakeForm(Place(before));
    before.label->SetDisplayType(dtExp);
    before.label->SetDecP(4);
    before.label->SetLeftText(" kW ");
    before.label->SetLabValue(-0.00125);
    before.label->SetFrameStyle(fsEmbossed);
    // The number of colours goes in before the selection, so that the palette is large enough to
    // hold a twentieth colour.
    before.colours->SetNumColors(30);
    before.colours->SetSelColor(0xA4A0A0);  // the twentieth colour
    before.plot->SetViewAngleX(72.5);
    before.plot->SetViewAngleZ(140);
    before.plot->SetMagnify(2.5);
    before.plot->SetMeshKind(mkWaterfallVert);
    before.plot->SetColorScaleHigh(420);
    before.plot->SetRangeHighZ(9.75);
    // A logarithmic scale needs limits above zero, so the range is set before the switch to
    // logarithmic.
    before.scale->SetRange(2, 8000);
    before.scale->SetLogarithmic(true);
    before.scale->SetCaption("rpm");
    before.scale->DateFormat()->SetDateSeparator('/');
    // A menu is a reference to another component. The scale and the chart share this one, which
    // checks that two properties can lead back to the same object.
    before.scale->SetPopupMenu(before.menu);
    before.chart->SetPopupMenu(before.menu);
    before.chart->SetLRim(72);
    before.chart->SetGridStyle(gsDotLines);
    before.chart->SetChartCol(0x00E0FFFF);
    before.chart->SetChartCaption("Power and torque");
    before.chart->TextFontStyle = TFontStyles{fsBold, fsItalic};
    // (A picture that cannot be loaded is dropped by the chart's next paint.)
    before.chart->BackGroundImg()->SetFillMode(bfTile);
    before.chart->BackGroundImg()->SetAreaMode(bamVStripe);
    // The first two arguments are the left and right edges, read back below as AreaLeft and
    // AreaRight.
    before.chart->BackGroundImg()->SetArea(-2.5, 4.0, 1.0, -1.0);
    before.chart->BackGroundImg()->SetAreaColor(0x00E0E0FF);
    // Layer 2 takes its Y range from layer 1; its X coupling is left alone, so that the two
    // directions can be told apart after the restore.
    before.chart->JointLayers()->SetControlledLayerY(2, 1);
    before.chart->CrossHairSetup(3, 0x000000FF, chBoth, psDash, 2);
    before.chart->CrossHairSetPos(3, 1500, 42.5);
    before.chart->GetScalePropsX1()->SetCaption("rpm");
    // The high limit goes in before the low one, so 500 meets a limit that is already above it.
    before.chart->GetScalePropsX1()->SetRangeHigh(8000);
    before.chart->GetScalePropsX1()->SetRangeLow(500);
    before.chart->GetScalePropsX1()->SetLabelType(ftUserText);
    // The bar separates the texts of the single ticks. The whole string is stored and compared as
    // one value.
    before.chart->GetScalePropsX1()->SetUserTickText("low|mid|high");
    before.chart->GetScalePropsX1()->SetDecPlaces(1);
    // This lies two objects below the listed path: Chart.Scale1X, then its date format, then the
    // separator. The font size is nested in the same way.
    before.chart->GetScalePropsX1()->DateFormat()->SetTimeSeparator('.');
    before.chart->GetScalePropsX1()->Font()->SetSize(14);
    before.chart->GetScalePropsX1()->SetScaleLocation(slTop);
    before.chart->GetScalePropsY2()->SetScaleLocation(slRight);
    before.chart->GetScalePropsY2()->SetVisible(true);
    before.smith->SetGridColorLight(0x00C0FFC0);
    before.smith->SetDiagramColor(0x00FFF0F0);
    before.smith->CrossHair()->SetCrossHMode(chVert);
    before.smith->CrossHair()->SetCrossHPosX(0.25);
    before.smith->SetChartCaption("Reflection");
    before.smith->SetF3DRim(4);
    Save(first.get(), kProps);
    // The storage key joins component and property with an underscore, and an enumeration is kept
    // by its identifier, not by its number. Renaming an enumerator would therefore change what is
    // stored.
    EXPECT_EQ(Stored("Label_DisplayType"), "dtExp");

    Charts after;
    // The second window is built with default settings while the first still exists, so the values
    // compared below have to come from the storage.
    auto second = MakeForm(Place(after));
    Restore(second.get(), kProps);
    EXPECT_EQ(after.label->DisplayType(), dtExp);
    EXPECT_EQ(after.label->Precision(), 4);
    EXPECT_EQ(after.label->LeftText(), " kW ");
    // -0.00125 has no exact binary form, so this equality holds only if the storage keeps the
    // number's full precision, not just the digits displayed.
    EXPECT_EQ(after.label->Value(), -0.00125);
    EXPECT_EQ(after.label->FrameStyle(), fsEmbossed);
    EXPECT_EQ(after.colours->NumColors(), 30);
    EXPECT_EQ(after.colours->GetSelColor(), 0xA4A0A0);
    // SelIndex is not in the list of paths; it has to follow from the restored colour and number
    // of colours.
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
    // The expected pointer is the second window's own menu. Getting the first window's menu here
    // would mean that the reference was not resolved by name in the new form.
    EXPECT_EQ(after.scale->PopupMenu(), after.menu) << "the scale's menu, by name through the window";
    EXPECT_EQ(after.chart->PopupMenu(), after.menu);
    EXPECT_EQ(after.chart->LRim(), 72);
    EXPECT_EQ(after.chart->GridStyle(), gsDotLines);
    EXPECT_EQ(after.chart->ChartColor(), 0x00E0FFFF);
    EXPECT_EQ(after.chart->Caption(), "Power and torque");
    EXPECT_TRUE(after.chart->TextFontStyle == (TFontStyles{fsBold, fsItalic}));
    const TBakGndImg* back = after.chart->BackGroundImg();
    EXPECT_EQ(back->AreaColor(), 0x00E0E0FF);
    EXPECT_EQ(back->FillMode(), bfTile);
    EXPECT_EQ(back->AreaMode(), bamVStripe);
    EXPECT_EQ(back->AreaLeft(), -2.5);
    EXPECT_EQ(back->AreaRight(), 4.0);
    EXPECT_EQ(after.chart->JointLayers()->YControlledBy(2), 1);
    // A layer that controls itself is uncoupled, so 2 means that the X direction kept its default.
    EXPECT_EQ(after.chart->JointLayers()->XControlledBy(2), 2);
    const TCrossHair* hair = after.chart->CrossHair(3);
    EXPECT_EQ(hair->Color(), 0x000000FF);
    EXPECT_EQ(hair->Mode(), chBoth);
    EXPECT_EQ(hair->LineType(), psDash);
    EXPECT_EQ(hair->LineWid(), 2);
    EXPECT_EQ(hair->PosX(), 1500);
    EXPECT_EQ(hair->PosY(), 42.5);
    const TScalePropsHoriz* x1 = after.chart->GetScalePropsX1();
    EXPECT_EQ(x1->Caption(), "rpm");
    EXPECT_EQ(x1->RangeLow(), 500);
    EXPECT_EQ(x1->RangeHigh(), 8000);
    EXPECT_EQ(x1->LabelType(), ftUserText);
    EXPECT_EQ(x1->UserTickText(), "low|mid|high");
    EXPECT_EQ(x1->DecPlaces(), 1);
    EXPECT_EQ(x1->DateFormat()->TimeSeparator(), '.');
    EXPECT_EQ(x1->Font()->Size(), 14);
    EXPECT_EQ(x1->ScaleLocation(), slTop);
    EXPECT_EQ(after.chart->GetScalePropsY2()->ScaleLocation(), slRight);
    EXPECT_TRUE(after.chart->GetScalePropsY2()->Visible());
    EXPECT_EQ(after.smith->GridColorLight(), 0x00C0FFC0);
    EXPECT_EQ(after.smith->DiagramColor(), 0x00FFF0F0);
    EXPECT_EQ(after.smith->CrossHair()->Mode(), chVert);
    EXPECT_EQ(after.smith->CrossHair()->PosX(), 0.25);
    EXPECT_EQ(after.smith->Caption(), "Reflection");
    EXPECT_EQ(after.smith->ShadowWidth(), 4);
}

// The chart's text labels publish their settings, base first, in declaration order.
TEST_F(StoredChartProps, TheTextLabelsSettingsByName) {
    TTextLabel label;
    std::vector<std::string> names;
    for (const TPropInfo* p : GetPropList(&label)) names.push_back(p->Name.str());
    // The comparison covers order as well as names, so adding, removing or moving a published
    // property changes the expected list.
    EXPECT_EQ(names, (std::vector<std::string>{"PosX", "PosY", "Layer", "ShadowDx", "ShadowDy", "ColorShadow",
                                               "Alignment", "VerticalAlignment", "AttachToData", "ColorBkg",
                                               "ColorBorder", "Transparent", "Font", "Caption", "Mode", "Visible"}));
    SetPropValue(&label, "PosX", 12.5);
    // Enumerations are set by identifier text, the form in which the storage keeps them too; the
    // getters below confirm that the names reach the typed values.
    SetEnumProp(&label, "VerticalAlignment", "vaTop");
    SetEnumProp(&label, "Mode", "tlBox");
    SetPropValue(&label, "Caption", "max. power");
    EXPECT_EQ(label.PosX(), 12.5);
    EXPECT_EQ(label.VerticalAlignment(), vaTop);
    EXPECT_EQ(label.Mode(), tlBox);
    EXPECT_EQ(label.Caption(), "max. power");
    EXPECT_FALSE(IsStoredProp(&label, GetPropInfo(&label, "Layer"))) << "at its default";
}

}  // namespace
