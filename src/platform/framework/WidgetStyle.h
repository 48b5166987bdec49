#pragma once
// Inside of the framework: how the standard controls show their Font and Color on
// the ready-made Qt widgets they wrap (not for users of the framework; includes Qt).
#include <QPalette>

#include "platform/framework/ControlTypes.h"
#include "platform/graphics/Colors.h"

class QPainter;
class QRect;
class QWidget;

namespace fw::detail {

// The font colour on the roles that draw a widget's text.
void ApplyTextColor(QWidget* widget, TColor color);

// The control's colour as the widget's background: the whole widget (role Window:
// the widget's own background role, as a check box fills its rectangle) or the text
// area of an editable control (role Base).
void ApplyBackground(QWidget* widget, TColor color, QPalette::ColorRole role = QPalette::Window);

// The sunken border of an edit or a client edge, two pixels wide along the inside of
// the rectangle: outside the shadow above and left and the highlight below and right,
// inside the dark shadow and the light.
void PaintSunkenEdge(QPainter& p, const QRect& r);

// The flat look of a control without the 3-D look: a single line in the window frame
// colour along the inside of the rectangle, drawn where the widget's border would be.
void PaintFlatFrame(QPainter& p, const QRect& r);
// Marks the widget's border flat (a single line) or sunken (the 3-D look, the default);
// the program's style reads the mark when it draws the border.
void SetFlatFrame(QWidget* widget, bool flat);
bool HasFlatFrame(const QWidget* widget);

// Where Qt puts a text of the alignment, whatever the widget's layout direction.
Qt::Alignment AbsoluteAlignment(TAlignment alignment);

// 0xFFRRGGBB of a colour as a QColor.
QColor QColorOf(TColor color);

}  // namespace fw::detail
