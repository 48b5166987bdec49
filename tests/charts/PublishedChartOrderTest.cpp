// The chart controls and their settings objects list their published properties in their
// order, inherited ones in their places (see support/PublishedOrder.h).
#include <gtest/gtest.h>

#include "charts/ColSel.h"
#include "charts/CrossHair.h"
#include "charts/NumLab.h"
#include "charts/Plot3D.h"
#include "charts/Scale.h"
#include "charts/SmithChart.h"
#include "charts/XYChart.h"
#include "support/PublishedOrder.h"

namespace {

// clang-format off
const std::vector<PublishedOrderRow>& Table() {
    // The table is a function-local static: it is built on the first call to Table(), and later
    // calls get the same object. Each row holds the class name for reports, a maker for an
    // instance and the names in the exact order wanted. The order differs between classes that
    // share names, so a list can't be copied from a similar class: TXYChart has "AllocSize" and
    // "AutoRedraw" before the margins, TSmithChart has them after. TScale even starts its margins
    // with "MarginTop" where TXYChart starts with "MarginLeft". A new published property needs its
    // name inserted at its place, not appended.
    static const std::vector<PublishedOrderRow> table = {
        {"TXYChart", Maker<TXYChart>(),
         {"Font", "Align", "Visible", "ShowHint", "PopupMenu", "Anchors", "Constraints", "DragKind", "DragCursor",
          "DragMode", "AllocSize", "AutoRedraw", "MarginLeft", "MarginRight", "MarginTop", "MarginBottom", "LRim",
          "RRim", "TRim", "BRim", "BackGroundImg", "ClassDefault", "GridStyle", "GridDx", "GridDy", "Isometric",
          "DataColor", "PenStyle", "ChartFrameColor", "FillColor", "ChartColor", "WindColor", "GridColor",
          "JointLayers", "LineWidth", "Caption", "CaptionPosX", "CaptionPosY", "CaptionAlignment",
          "CaptionAnchorHoriz", "CaptionAnchorVert", "CrossHair1", "CrossHair2", "CrossHair3", "CrossHair4",
          "MouseAction", "MouseCursorFixed", "Scale1X", "Scale1Y", "Scale2X", "Scale2Y", "StandardLayout",
          "ShadowWidth", "ShadowStyle", "ShadowColor", "ShadowBakColor", "UseDataOf", "TextFontStyle", "TextBkStyle",
          "TextBkColor", "TextAlignment"}},
        {"TScale", Maker<TScale>(),
         {"Align", "Anchors", "Caption", "CaptionPosX", "CaptionPosY", "CaptionAlignment", "CaptionAnchor",
          "ColorBackGnd", "ColorScale", "ColorScheme", "DateFormat", "DecPlaces", "Font", "FrameStyle", "LabelType",
          "Logarithmic", "MarginTop", "MarginBottom", "MarginLeft", "MarginRight", "MinTicks", "NumTicks",
          "ParentFont", "ParentShowHint", "PopupMenu", "RangeLow", "RangeHigh", "ShortTicks", "ShowBaseLine",
          "ShowHint", "ScaleInscript", "ScaleType", "Transparent", "UserTickText", "Visible"}},
        {"TSmithChart", Maker<TSmithChart>(),
         {"Font", "Align", "Visible", "ShowHint", "PopupMenu", "Anchors", "Constraints", "MarginLeft", "MarginRight",
          "MarginTop", "MarginBottom", "AllocSize", "AutoRedraw", "ClassDefault", "GridColorLight", "GridColorDark",
          "DataColor", "PenStyle", "FillColor", "ChartColor", "ChartFrameColor", "WindColor", "DiagramColor",
          "LineWidth", "CrossHair", "Caption", "CaptionPosX", "CaptionPosY", "CaptionAlignment", "CaptionAnchorHoriz",
          "CaptionAnchorVert", "RangeXLow", "RangeXHigh", "RangeYLow", "RangeYHigh", "MouseAction",
          "MouseCursorFixed", "ShadowWidth", "ShadowStyle", "ShadowColor", "ShadowBakColor", "TextFontStyle",
          "TextBkStyle", "TextBkColor", "TextAlignment", "TransparentItems"}},
        {"TPlot3D", Maker<TPlot3D>(),
         {"Align", "Visible", "ShowHint", "PopupMenu", "ParentShowHint", "BoundBoxStyle", "CentX", "CentY",
          "ColorFrame", "ColorBakGnd", "ColorCodeAvg", "ColorCubeFrame", "ColorCubeHidLin", "ColorCubeFaceLow",
          "ColorCubeFaceHigh", "ColorXCoords", "ColorYCoords", "ColorZCoords", "ColorMesh", "ColorHigh", "ColorMid",
          "ColorLow", "ColorScaleHigh", "ColorScaleLow", "ColorCodingMode", "ColorScheme", "DecPlaceX", "DecPlaceY",
          "DecPlaceZ", "FrameStyle", "MeshVisible", "MeshKind", "Magnification", "MouseAction", "MinTickX",
          "MinTickY", "MinTickZ", "RangeXLow", "RangeYLow", "RangeZLow", "RangeXHigh", "RangeYHigh", "RangeZHigh",
          "ScaleFactX", "ScaleFactY", "ScaleFactZ", "ViewAngleX", "ViewAngleZ", "VisibleXCoords", "VisibleYCoords",
          "VisibleZCoords"}},
        {"TNumLab", Maker<TNumLab>(),
         {"Align", "Anchors", "Font", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Visible", "Alignment",
          "ColorLabBakG", "ColorLabText", "ColorOutBakG", "ColorOutText", "ColorScheme", "Comma", "DisplayType",
          "DTFormat", "Empty", "ForcePlusSign", "FrameStyle", "LabelWidth", "LeftSpace", "LeftText",
          "LeftTextAlignment", "OverflowIndicator", "Precision", "RightText", "RightTextAlignment", "StateText",
          "Transparent", "Value"}},
        {"TTextLabel", Maker<TTextLabel>(),
         {"PosX", "PosY", "Layer", "ShadowDx", "ShadowDy", "ColorShadow", "Alignment", "VerticalAlignment",
          "AttachToData", "ColorBkg", "ColorBorder", "Transparent", "Font", "Caption", "Mode", "Visible"}},
        {"TCrossHair", Maker<TCrossHair>(),
         {"PosX", "PosY", "Color", "Mode", "LineType", "LineWid", "Layer"}},
        {"TColSel", Maker<TColSel>(),
         {"ColorBarWidth", "Enabled", "NumColors", "SelColor", "Color", "DropDownCount", "Font", "ParentColor",
          "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible"}},
    };
    // Returning a reference is sound because the static outlives the call, so the single test
    // below walks the rows without copying the vectors of strings. All eight classes go through
    // that one test, which means a wrong order in one of them fails the test for the whole table;
    // the class name at the head of the row is what tells the rows apart. A class that is not
    // listed here gets no check of its order from this test.
    return table;
}
// clang-format on

TEST(PublishedOrder, EveryComponentListsItsPropertiesInItsOrder) { ExpectPublishedInOrder(Table()); }

}  // namespace
