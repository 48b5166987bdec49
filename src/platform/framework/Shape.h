/*
 * Declares a graphic control that shows a rectangle, rounded rectangle or ellipse, each also in a
 * form with equal sides.
 */
#pragma once
// A filled figure drawn with its own pen and brush.
#include <memory>

#include "platform/framework/Controls.h"

class TPen;
class TBrush;

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* AOwner);
    ~TShape() override;

    TPen* Pen() const { return pen_.get(); }
    void SetPen(TPen* value);
    TBrush* Brush() const { return brush_.get(); }
    void SetBrush(TBrush* value);
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType value);

protected:
    void Paint() override;

private:
    void StyleChanged();

    // Owned by the control; Pen() and Brush() hand out plain pointers that are valid only while it
    // lives.
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
    TShapeType shape_ = stRectangle;
};
