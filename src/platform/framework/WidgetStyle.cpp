/*
 * Turns the framework's colours and alignments into Qt's and applies them to widgets and painters.
 * Text and background colours go through the widget's palette, while sunken edges and flat frames
 * are drawn directly. The flat-frame choice is kept as a property on the widget itself, so code
 * that has only the widget can ask for it.
 */
#include "platform/framework/WidgetStyle.h"

#include <QFrame>
#include <QPainter>
#include <QWidget>

#include "platform/framework/QtBridge.h"

namespace fw::detail {

QColor QColorOf(TColor color) { return QColor::fromRgb(PixelOfColor(color)); }

namespace {

// Shared by the check and by ApplyTextColor, so that both cover the same roles.
constexpr QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};

// True when the palette has the text colours set already (a font change passes the
// same colour again and again while a window is built).
bool HasTextColors(const QPalette& palette, const QColor& c, const QColor& grey) {
    for (QPalette::ColorRole role : kTextRoles) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor& want = group == QPalette::Disabled ? grey : c;
            if (!palette.isBrushSet(group, role) || palette.color(group, role) != want) return false;
        }
    }
    return true;
}

}  // namespace

void ApplyTextColor(QWidget* widget, TColor color) {
    const QColor c = QColorOf(color);
    // A disabled control's text is the system's grey text, readable on the button face.
    const QColor grey = QColorOf(clGrayText);
    // WA_SetPalette tells that the widget has a palette of its own; matching colours that were
    // merely inherited do not count, as they could change with the parent.
    if (widget->testAttribute(Qt::WA_SetPalette) && HasTextColors(widget->palette(), c, grey)) return;
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : kTextRoles) {
        palette.setColor(QPalette::Active, role, c);
        palette.setColor(QPalette::Inactive, role, c);
        palette.setColor(QPalette::Disabled, role, grey);
    }
    widget->setPalette(palette);
}

// Draws two rings, each one pixel wide, the second one pixel further in. The corners are
// inclusive: a 10 by 6 rectangle at 0,0 has its outer ring from 0,0 to 9,5 and its inner one from
// 1,1 to 8,4. The bottom and right strips come last, so they own the corners they share with the
// top and left.
void PaintSunkenEdge(QPainter& p, const QRect& rect) {
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    auto ring = [&](int inset, TColor topLeft, TColor bottomRight) {
        p.fillRect(QRect(QPoint(l + inset, t + inset), QPoint(r - inset, t + inset)), QColorOf(topLeft));
        p.fillRect(QRect(QPoint(l + inset, t + inset), QPoint(l + inset, b - inset)), QColorOf(topLeft));
        p.fillRect(QRect(QPoint(l + inset, b - inset), QPoint(r - inset, b - inset)), QColorOf(bottomRight));
        p.fillRect(QRect(QPoint(r - inset, t + inset), QPoint(r - inset, b - inset)), QColorOf(bottomRight));
    };
    ring(0, clBtnShadow, clBtnHighlight);
    ring(1, cl3DDkShadow, cl3DLight);
}

Qt::Alignment AbsoluteAlignment(TAlignment alignment) {
    Qt::Alignment a = Qt::AlignLeft;
    if (alignment == taRightJustify) a = Qt::AlignRight;
    else if (alignment == taCenter) a = Qt::AlignHCenter;
    // Without AlignAbsolute, Qt swaps left and right in a right-to-left layout.
    return a | Qt::AlignAbsolute;
}

void PaintFlatFrame(QPainter& p, const QRect& r) {
    p.save();
    p.setPen(QColorOf(clWindowFrame));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline from drawRect reaches one pixel beyond the rectangle's width and height,
    // so both are reduced by one to stay inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

namespace {
constexpr char kFlatFrameProperty[] = "fwFlatFrame";
}  // namespace

void SetFlatFrame(QWidget* widget, bool flat) {
    if (HasFlatFrame(widget) == flat) return;
    widget->setProperty(kFlatFrameProperty, flat);
    // A frame keeps its width from the style until its frame style is set again.
    if (auto* frame = qobject_cast<QFrame*>(widget)) frame->setFrameStyle(frame->frameStyle());
    widget->update();
}

// A widget whose property was never set yields an invalid variant, which reads as false.
bool HasFlatFrame(const QWidget* widget) { return widget && widget->property(kFlatFrameProperty).toBool(); }

void ApplyBackground(QWidget* widget, TColor color, QPalette::ColorRole role) {
    if (role == QPalette::Window) role = widget->backgroundRole();  // buttons fill with their Button role
    QPalette palette = widget->palette();
    const QColor c = QColorOf(color);
    palette.setColor(QPalette::Active, role, c);
    palette.setColor(QPalette::Inactive, role, c);
    // Unlike the text colours, the background is the same in the disabled state.
    palette.setColor(QPalette::Disabled, role, c);
    // Makes Qt fill the widget with its background role before it paints; for Base the setting is
    // left as it is.
    if (role != QPalette::Base) widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}

}  // namespace fw::detail
