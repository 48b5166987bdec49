#pragma once
// Drawing on the whole screen, over every program's windows: the screen canvas, an
// inverted rectangle and the inverted (dotted) frame that tracks a dragged outline.
// Without an X display the canvas has no handle (drawing raises
// EInvalidGraphicOperation) and the two routines do nothing.
#include <QImage>

#include "platform/graphics/Canvas.h"

// A canvas on the screen's pixels. While it holds the screen, each drawing operation
// works on the screen as it is at that moment and writes the pixels it changed back.
class TScreenCanvas : public TCanvas {
public:
    // Takes the screen at once (when there is one).
    TScreenCanvas();
    ~TScreenCanvas() override;
    TScreenCanvas(const TScreenCanvas&) = delete;
    TScreenCanvas& operator=(const TScreenCanvas&) = delete;

    // Takes the screen when it is not held.
    void CreateHandle();
    // Lets the screen go; drawing raises until CreateHandle takes it again.
    void FreeHandle();
    // Drawing at (a, b) lands at screen position (X + a, Y + b).
    void SetOrigin(int X, int Y) { TCanvas::SetOrigin(Point(X, Y)); }
    using TCanvas::SetOrigin;

private:
    void RefreshFromScreen();
    QImage screen_;
    bool held_ = false;
};

// Inverts the rectangle between the two corners (either order) on the screen.
void PaintInverseRect(const TPoint& RectOrg, const TPoint& RectEnd);
// Width nested dotted frames, each 1 pixel inside the last; a width of 0 or less draws
// nothing. Drawing the same frame again restores the screen.
void DrawInvertFrame(const TRect& ScreenRect, int Width);
