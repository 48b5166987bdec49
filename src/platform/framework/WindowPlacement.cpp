/*
 * Saves a form's placement as a record and applies one back, and tells how much room windows and
 * their frames take. Reading combines the form's own bounds and state with the frame rectangle
 * stored as a property on its widget; applying goes the other way, through the form's setters. The
 * frame measure tries ever rougher sources until one answers.
 */
#include "platform/framework/WindowPlacement.h"

#include <QGuiApplication>
#include <QApplication>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <QVariant>
#include <QWidget>

#include "platform/framework/QtBridge.h"
#include "platform/framework/Screen.h"

bool GetWindowPlacement(TCustomForm* Form, WINDOWPLACEMENT* Placement) {
    if (Form == nullptr || Placement == nullptr) return false;
    // Built apart and copied out whole: the flags and both positions return to their defaults,
    // whatever the caller's record held.
    WINDOWPLACEMENT wp;
    QWidget* w = Form->Widget();
    const bool visible = w && w->isVisible();
    TRect normal = Rect(Form->Left(), Form->Top(), Form->Left() + Form->Width(), Form->Top() + Form->Height());
    if (visible && (w->isMaximized() || w->isMinimized())) {
        // With no such property stored the rectangle is invalid, and the form's own bounds stand.
        const QRect g = w->property(fw::detail::kNormalFrameProperty).toRect();
        if (g.isValid()) normal = Rect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
    }
    wp.rcNormalPosition = normal;
    switch (Form->WindowState()) {
        case wsMinimized: wp.showCmd = SW_SHOWMINIMIZED; break;
        case wsMaximized: wp.showCmd = SW_SHOWMAXIMIZED; break;
        case wsNormal: wp.showCmd = SW_SHOWNORMAL; break;
    }
    *Placement = wp;
    return true;
}

bool SetWindowPlacement(TCustomForm* Form, const WINDOWPLACEMENT* Placement) {
    if (Form == nullptr || Placement == nullptr) return false;
    const TRect& r = Placement->rcNormalPosition;
    QWidget* w = Form->Widget();
    const bool wasOff = w && w->isVisible() && Form->WindowState() != wsNormal;
    // Back to normal first, so that the bounds below are set on a window that is neither maximised
    // nor minimised.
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
    const TRect area = Screen->WorkAreaRect();
    // An empty work area gives way to the whole screen.
    if (WidthOf(area) > 0 && HeightOf(area) > 0) return area;
    return Rect(0, 0, Screen->Width(), Screen->Height());
}

namespace {

bool FrameOf(const QWidget* w, TPoint& extra) {
    if (w == nullptr || !w->isVisible() || w->windowHandle() == nullptr) return false;
    const QMargins m = w->windowHandle()->frameMargins();
    // Margins of zero on all four sides count as no answer, so the caller tries its next source.
    if (m.isNull()) return false;
    extra = Point(m.left() + m.right(), m.top() + m.bottom());
    return true;
}

}  // namespace

TPoint WindowFrameExtra(TCustomForm* Form) {
    TPoint extra{0, 0};
    if (Form != nullptr && FrameOf(Form->Widget(), extra)) return extra;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (FrameOf(w, extra)) return extra;
    const QStyle* style = QApplication::style();
    const int border = style ? style->pixelMetric(QStyle::PM_DefaultFrameWidth) : 2;
    const int title = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 24;
    // Borders stand on both sides, the title once: border 2 and title 24 give 4 by 28.
    return Point(2 * border, title + 2 * border);
}
