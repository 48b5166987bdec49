#include "platform/framework/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool GetWindowPlacement(TCustomForm* Form, WINDOWPLACEMENT* Placement) {
    if (Form == nullptr || Placement == nullptr) return false;
    WINDOWPLACEMENT wp;
    QWidget* w = Form->Widget();
    const bool visible = w && w->isVisible();
    TRect normal = Rect(Form->Left(), Form->Top(), Form->Left() + Form->Width(), Form->Top() + Form->Height());
    if (visible && (w->isMaximized() || w->isMinimized())) {
        // The frame's offset from the client area, as seen now, moves Qt's normal
        // client geometry back to the frame's corner.
        const QRect g = w->normalGeometry();
        if (g.isValid()) {
            const QPoint offset = w->pos() - w->geometry().topLeft();
            normal = Rect(g.x() + offset.x(), g.y() + offset.y(), g.x() + offset.x() + g.width(),
                          g.y() + offset.y() + g.height());
        }
    }
    wp.rcNormalPosition = normal;
    switch (Form->WindowState()) {
        case wsMinimized: wp.showCmd = SW_SHOWMINIMIZED; break;
        case wsMaximized: wp.showCmd = SW_SHOWMAXIMIZED; break;
        case wsNormal: wp.showCmd = SW_SHOWNORMAL; break;
    }
    if (!visible) wp.showCmd = SW_HIDE;
    *Placement = wp;
    return true;
}

bool SetWindowPlacement(TCustomForm* Form, const WINDOWPLACEMENT* Placement) {
    if (Form == nullptr || Placement == nullptr) return false;
    const TRect& r = Placement->rcNormalPosition;
    QWidget* w = Form->Widget();
    const bool wasOff = w && w->isVisible() && Form->WindowState() != wsNormal;
    if (wasOff) w->showNormal();
    Form->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    switch (Placement->showCmd) {
        case SW_HIDE: break;  // a window not on the screen yet keeps its state
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE: Form->SetWindowState(wsMinimized); break;
        case SW_SHOWMAXIMIZED: Form->SetWindowState(wsMaximized); break;
        default: Form->SetWindowState(wsNormal); break;
    }
    return true;
}

TRect ScreenWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return Rect(0, 0, 1280, 1024);
    const QRect a = screen->availableGeometry();
    return Rect(a.x(), a.y(), a.x() + a.width(), a.y() + a.height());
}
