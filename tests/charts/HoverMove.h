#pragma once
// The pointer moved over a widget with no button held, delivered at once. (QTest moves
// the real pointer for such a move, whose motion an X server reports only later.)
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void HoverMove(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}
