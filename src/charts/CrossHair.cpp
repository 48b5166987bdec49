#include "charts/CrossHair.h"

#include <algorithm>

void TCrossHair::Changed() {
    if (OnChange) OnChange(this);
}

void TCrossHair::SetCrossHPosX(double value) { posX_ = value, Changed(); }
void TCrossHair::SetCrossHPosY(double value) { posY_ = value, Changed(); }
void TCrossHair::SetCrossHColor(TColor value) { color_ = value, Changed(); }
void TCrossHair::SetCrossHMode(TCrossHMode value) { mode_ = value, Changed(); }
void TCrossHair::SetCrossHLineType(TPenStyle value) { lineType_ = value, Changed(); }
void TCrossHair::SetCrossHLineWid(int value) { lineWid_ = value, Changed(); }
void TCrossHair::SetCrossHLayer(int value) { layer_ = std::clamp(value, 1, 2), Changed(); }
