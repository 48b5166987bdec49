#pragma once
// The canvas brush that fills figures and, when solid, the background behind text
// and the gaps of dashed lines. Giving a clear brush a colour makes it solid again,
// so "brush colour X" always means "fill with X".
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsObject.h"

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

class TBrush : public TGraphicsObject {
public:
    TColor Color() const { return color_; }
    // A clear brush becomes solid.
    void SetColor(TColor value);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle value);

    void Assign(TPersistent* Source) override;

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};
