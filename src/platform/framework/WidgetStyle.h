#pragma once
// Inside of the framework: how the standard controls show their Font and Color on
// the ready-made Qt widgets they wrap (not for users of the framework; includes Qt).
#include <QPalette>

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

// 0xFFRRGGBB of a colour as a QColor.
QColor QColorOf(TColor color);

}  // namespace fw::detail
