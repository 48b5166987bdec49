#include "platform/framework/ProgramStyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>

#include "platform/framework/WidgetStyle.h"

namespace fw::detail {

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    if ((element == PE_FrameLineEdit || element == PE_Frame) && HasFlatFrame(widget)) {
        PaintFlatFrame(*painter, option->rect);
        return;
    }
    if (element == PE_FrameLineEdit) {
        PaintSunkenEdge(*painter, option->rect);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// An edit's text keeps clear of its two-pixel border, or of the single line of a flat one.
int ProgramStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (metric == PM_DefaultFrameWidth && HasFlatFrame(widget)) return 1;
    if (metric == PM_DefaultFrameWidth && qobject_cast<const QLineEdit*>(widget)) return 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

// A combo box's list drops down below its field, DropDownCount lines high, in every
// style of combo box (not as a menu over the field that shows every line).
int ProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void InstallProgramStyle() {
    if (dynamic_cast<ProgramStyle*>(QApplication::style())) return;
    QApplication::setStyle(new ProgramStyle);
}

}  // namespace fw::detail
