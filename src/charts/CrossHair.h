#pragma once
// One of a chart's cross-hairs: position in chart coordinates, colour, which lines
// show, line style and width, and the layer (1 or 2) whose axes it follows. Every
// setter notifies OnChange, also when the value is the one held.
#include "platform/graphics/Colors.h"
#include "platform/graphics/Pen.h"
#include "platform/runtime/Component.h"
#include "numerics/ZelTypes.h"

class TCrossHair : public TPersistent {
public:
    double PosX() const { return posX_; }
    double PosY() const { return posY_; }
    TColor Color() const { return color_; }
    TCrossHMode Mode() const { return mode_; }
    TPenStyle LineType() const { return lineType_; }
    int LineWid() const { return lineWid_; }
    int Layer() const { return layer_; }

    void SetCrossHPosX(double value);
    void SetCrossHPosY(double value);
    void SetCrossHColor(TColor value);
    void SetCrossHMode(TCrossHMode value);
    void SetCrossHLineType(TPenStyle value);
    void SetCrossHLineWid(int value);
    // Held to 1..2.
    void SetCrossHLayer(int value);

    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    double posX_ = 0;
    double posY_ = 0;
    TColor color_ = clBlack;
    TCrossHMode mode_ = chOff;
    TPenStyle lineType_ = psSolid;
    int lineWid_ = 1;
    int layer_ = 1;
};
