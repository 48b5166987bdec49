#pragma once
// The canvas pen: colour, width, line style and how it combines with the pixels
// under it (Mode). Widths above 1 draw solid lines with round ends and joins, as
// the platform's wide pens do; the dashed and dotted styles apply to 1-pixel pens.
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsObject.h"

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// Raster operation of the pen (and of the brush of filled figures) with the pixels
// under it: pmCopy paints, pmXor inverts bits where the pen has them, pmNot inverts
// the pixels whatever the pen colour, ...
enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

class TPen : public TGraphicsObject {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    int Width() const { return width_; }
    // Widths below 1 draw as 1 pixel.
    void SetWidth(int value);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle value);
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode value);

    void Assign(TPersistent* Source) override;

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
};
