#include "platform/framework/ProgramStyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>

#include "platform/framework/WidgetStyle.h"

namespace fw::detail {

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    if (element == PE_FrameLineEdit) {
        PaintSunkenEdge(*painter, option->rect);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// An edit's text keeps clear of its two-pixel border.
int ProgramStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (metric == PM_DefaultFrameWidth && qobject_cast<const QLineEdit*>(widget)) return 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void InstallProgramStyle() {
    if (dynamic_cast<ProgramStyle*>(QApplication::style())) return;
    QApplication::setStyle(new ProgramStyle);
}

}  // namespace fw::detail
