/*
 * Function templates that add groups of settings to the publisher of a chart class C. They reach
 * the class through member names, so C has to offer the getters, setters and fields used here, and
 * a missing one shows up when the template is instantiated for that class.
 */
#pragma once
// The runs of published settings that the 2-D chart and the Smith chart share (margins,
// caption, mouse, shadow and text), for their published lists, each run in the order
// both lists hold it.
#include "charts/XYChart.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/runtime/Published.h"

namespace zel {

const TTypeInfo* CaptAnchorHorizTypeInfo();
const TTypeInfo* CaptAnchorVertTypeInfo();
const TTypeInfo* ShadowStyleTypeInfo();
const TTypeInfo* TextBkgTypeInfo();

// The published names differ from the members behind them: MarginLeft, for example, is LRim and
// SetLRim.
template <class C>
void PublishChartMargins(fw::Publisher<C>& p) {
    p.Integer("MarginLeft", &C::LRim, &C::SetLRim, 50)
        .Integer("MarginRight", &C::RRim, &C::SetRRim, 10)
        .Integer("MarginTop", &C::TRim, &C::SetTRim, 16)
        .Integer("MarginBottom", &C::BRim, &C::SetBRim, 32);
}

// Caption is written through SetChartCaption, and the position, alignment and anchors have setters
// of their own.
template <class C>
void PublishChartCaption(fw::Publisher<C>& p) {
    p.String("Caption", &C::Caption, &C::SetChartCaption)
        .Integer("CaptionPosX", &C::CaptionPosX, &C::SetCaptPosX)
        .Integer("CaptionPosY", &C::CaptionPosY, &C::SetCaptPosY)
        .Enum("CaptionAlignment", AlignmentTypeInfo(), &C::CaptionAlignment, &C::SetCaptAlignment)
        .Enum("CaptionAnchorHoriz", CaptAnchorHorizTypeInfo(), &C::CaptionAnchorHoriz, &C::SetCaptAnchorX)
        .Enum("CaptionAnchorVert", CaptAnchorVertTypeInfo(), &C::CaptionAnchorVert, &C::SetCaptAnchorY);
}

template <class C>
void PublishChartMouse(fw::Publisher<C>& p) {
    // MouseCursorFixed is accessed as a plain member, so lambdas stand in for getter and setter.
    p.Enum("MouseAction", MouseActModeTypeInfo(), &C::MouseAction, &C::SetMouseAction)
        .Boolean("MouseCursorFixed", [](C& c) { return c.MouseCursorFixed; },
                 [](C& c, bool v) { c.MouseCursorFixed = v; });
}

// ShadowWidth is set through SetF3DRim, the one setter here not named after its setting.
template <class C>
void PublishChartShadow(fw::Publisher<C>& p) {
    p.Integer("ShadowWidth", &C::ShadowWidth, &C::SetF3DRim, 0)
        .Enum("ShadowStyle", ShadowStyleTypeInfo(), &C::ShadowStyle, &C::SetShadowStyle)
        .Integer("ShadowColor", &C::ShadowColor, &C::SetShadowColor)
        .Integer("ShadowBakColor", &C::ShadowBakColor, &C::SetShadowBakColor);
}

// These settings are assigned directly, so no setter of the chart runs when one is written.
template <class C>
void PublishChartText(fw::Publisher<C>& p) {
    p.Enum("TextFontStyle", FontStylesTypeInfo(), [](C& c) { return c.TextFontStyle; },
           [](C& c, TFontStyles v) { c.TextFontStyle = v; })
        .Enum("TextBkStyle", TextBkgTypeInfo(), [](C& c) { return c.TextBkStyle; },
              [](C& c, TTextBkg v) { c.TextBkStyle = v; })
        .Integer("TextBkColor", [](C& c) { return c.TextBkColor; }, [](C& c, TColor v) { c.TextBkColor = v; })
        .Enum("TextAlignment", AlignmentTypeInfo(), [](C& c) { return c.TextAlignment; },
              [](C& c, TAlignment v) { c.TextAlignment = v; });
}

}  // namespace zel
