#include "platform/framework/WidgetStyle.h"

#include <QWidget>

#include "platform/framework/QtBridge.h"

namespace fw::detail {

QColor QColorOf(TColor color) { return QColor::fromRgb(PixelOfColor(color)); }

void ApplyTextColor(QWidget* widget, TColor color) {
    QPalette palette = widget->palette();
    const QColor c = QColorOf(color);
    // A disabled control's text is the system's grey text, readable on the button face.
    const QColor grey = QColorOf(clGrayText);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, c);
        palette.setColor(QPalette::Inactive, role, c);
        palette.setColor(QPalette::Disabled, role, grey);
    }
    widget->setPalette(palette);
}

void ApplyBackground(QWidget* widget, TColor color, QPalette::ColorRole role) {
    if (role == QPalette::Window) role = widget->backgroundRole();  // buttons fill with their Button role
    QPalette palette = widget->palette();
    const QColor c = QColorOf(color);
    palette.setColor(QPalette::Active, role, c);
    palette.setColor(QPalette::Inactive, role, c);
    palette.setColor(QPalette::Disabled, role, c);
    if (role != QPalette::Base) widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}

}  // namespace fw::detail
