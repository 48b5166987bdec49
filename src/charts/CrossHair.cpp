/*
 * Keeps a cross-hair's settings and reports each write to whoever listens. A setter stores its
 * value and then calls Changed, which passes the object to OnChange, so a handler reads the new
 * state. The published table ties property names to these same getters and setters, so a write
 * through it notifies as well.
 */
#include "charts/CrossHair.h"

#include <algorithm>

#include "platform/framework/PublishedTypes.h"
#include "platform/runtime/Published.h"

namespace {

const bool kCrossHairPublished = fw::PublishOnFirstUse([] {
    using H = TCrossHair;
    fw::Publish<H, TPersistent>("TCrossHair")
        .Float("PosX", ftDouble, &H::PosX, &H::SetCrossHPosX)
        .Float("PosY", ftDouble, &H::PosY, &H::SetCrossHPosY)
        .Integer("Color", &H::Color, &H::SetCrossHColor)
        .Enum("Mode", MakeEnumTypeInfo("TCrossHMode", {"chOff", "chHoriz", "chVert", "chBoth"}), &H::Mode,
              &H::SetCrossHMode)
        .Enum("LineType", PenStyleTypeInfo(), &H::LineType, &H::SetCrossHLineType)
        .Integer("LineWid", &H::LineWid, &H::SetCrossHLineWid)
        .Integer("Layer", &H::Layer, &H::SetCrossHLayer);
    return true;
});

}  // namespace

void TCrossHair::Changed() {
    if (OnChange) OnChange(this);
}

void TCrossHair::SetCrossHPosX(double value) { posX_ = value, Changed(); }
void TCrossHair::SetCrossHPosY(double value) { posY_ = value, Changed(); }
void TCrossHair::SetCrossHColor(TColor value) { color_ = value, Changed(); }
void TCrossHair::SetCrossHMode(TCrossHMode value) { mode_ = value, Changed(); }
void TCrossHair::SetCrossHLineType(TPenStyle value) { lineType_ = value, Changed(); }
void TCrossHair::SetCrossHLineWid(int value) { lineWid_ = value, Changed(); }
// Out-of-range layers are clamped, so 0 becomes 1 and 5 becomes 2, and the notification still goes
// out.
void TCrossHair::SetCrossHLayer(int value) { layer_ = std::clamp(value, 1, 2), Changed(); }
