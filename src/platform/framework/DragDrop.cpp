// Dragging between controls: one drag at a time. While it is pending or under way a
// filter on the application takes the mouse (no control sees its moves and the
// release) and Escape; the control under the mouse is asked whether it accepts.
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include "platform/framework/QtBridge.h"

struct DragAccess {
    static void StartDrag(TControl* c) { c->DoStartDrag(); }
    static void Over(TControl* c, TObject* source, TPoint p, TDragState state, bool& accept) {
        c->DragOver(source, p.x, p.y, state, accept);
    }
    static void Drop(TControl* c, TObject* source, TPoint p) { c->DragDrop(source, p.x, p.y); }
    static void End(TControl* c, TObject* target, TPoint p) { c->DoEndDrag(target, p.x, p.y); }
    static void Canceled(TControl* c) { c->DragCanceled(); }
    static void ReleaseButton(TControl* c) { c->controlState_ >> csLButtonDown >> csClicked; }
};

namespace {

constexpr int kDefaultThreshold = 5;

class DragFilter;

struct DragSession {
    TControl* source = nullptr;
    QPoint start;
    int threshold = kDefaultThreshold;
    bool active = false;
    TControl* target = nullptr;
    bool accepted = false;
    std::unique_ptr<DragFilter> filter;
};

DragSession* session = nullptr;

// The control under a point of the screen and the point in its client coordinates.
TControl* ControlAtScreen(const QPoint& global, TPoint& client) {
    QWidget* widget = QApplication::widgetAt(global);
    TWinControl* windowed = widget ? fw::detail::ControlOfWidget(widget) : nullptr;
    if (!windowed) return nullptr;
    TControl* control = windowed;
    client = windowed->ScreenToClient(Point(global.x(), global.y()));
    if (TControl* child = windowed->ControlAtPos(client); child && !dynamic_cast<TWinControl*>(child)) {
        control = child;
        client = child->ScreenToClient(Point(global.x(), global.y()));
    }
    return control;
}

TPoint ClientPoint(const TControl* control, const QPoint& global) {
    return control->ScreenToClient(Point(global.x(), global.y()));
}

void ShowDragCursor() {
    const TCursor cursor = session->accepted ? session->source->DragCursor() : crNoDrop;
    if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(fw::detail::QtCursorOf(cursor));
    else QApplication::setOverrideCursor(fw::detail::QtCursorOf(cursor));
}

void Activate() {
    session->active = true;
    TControl* source = session->source;
    fw::detail::Guarded(source, [&] { DragAccess::StartDrag(source); });
    if (session) ShowDragCursor();
}

void MoveTo(const QPoint& global) {
    if (!session->active) {
        if ((global - session->start).manhattanLength() < session->threshold) return;
        Activate();
        if (!session) return;
    }
    TObject* source = session->source;
    TPoint at;
    TControl* target = ControlAtScreen(global, at);
    if (target != session->target) {
        if (TControl* old = session->target) {
            bool ignored = false;
            const TPoint p = ClientPoint(old, global);
            fw::detail::Guarded(old, [&] { DragAccess::Over(old, source, p, dsDragLeave, ignored); });
            if (!session) return;
        }
        session->target = target;
        session->accepted = false;
        if (target) {
            bool accept = false;
            fw::detail::Guarded(target, [&] { DragAccess::Over(target, source, at, dsDragEnter, accept); });
            if (!session) return;
        }
    }
    bool accept = false;
    if (target) fw::detail::Guarded(target, [&] { DragAccess::Over(target, source, at, dsDragMove, accept); });
    if (!session) return;
    session->accepted = target && accept;
    ShowDragCursor();
}

// Ends the drag; drops on the target when asked and it accepts.
void Finish(bool drop, const QPoint& global) {
    std::unique_ptr<DragSession> ending(session);
    session = nullptr;
    if (ending->active) QApplication::restoreOverrideCursor();
    TControl* source = ending->source;
    DragAccess::ReleaseButton(source);
    TControl* target = drop && ending->active && ending->accepted ? ending->target : nullptr;
    if (target) {
        const TPoint p = ClientPoint(target, global);
        fw::detail::Guarded(target, [&] { DragAccess::Drop(target, source, p); });
    } else {
        fw::detail::Guarded(source, [&] { DragAccess::Canceled(source); });
    }
    const TPoint p = target ? ClientPoint(target, global) : ClientPoint(source, global);
    fw::detail::Guarded(source, [&] { DragAccess::End(source, target, p); });
}

class DragFilter : public QObject {
protected:
    // Only the events a widget receives: the window's own handling (the end of Qt's
    // mouse grab) goes on as usual.
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!session || !receiver->isWidgetType()) return false;
        switch (event->type()) {
            case QEvent::MouseMove:
                MoveTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                return true;
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton) Finish(true, mouse->globalPosition().toPoint());
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: return true;
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                    Finish(false, QCursor::pos());
                    return true;
                }
                return false;
            default: return false;
        }
    }
};

}  // namespace

void TControl::BeginDrag(bool Immediate, int Threshold) {
    if (session) return;
    session = new DragSession;
    session->source = this;
    session->start = QCursor::pos();
    session->threshold = Threshold < 0 ? kDefaultThreshold : Threshold;
    session->filter = std::make_unique<DragFilter>();
    qApp->installEventFilter(session->filter.get());
    if (Immediate) {
        Activate();
        if (session) MoveTo(QCursor::pos());
    }
}

bool TControl::Dragging() const { return session && session->source == this; }

void TControl::EndDrag(bool Drop) {
    if (Dragging()) Finish(Drop, QCursor::pos());
}

void TControl::DoStartDrag() {
    if (OnStartDrag) OnStartDrag(this);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    Accept = false;
    if (OnDragOver) {
        Accept = true;
        OnDragOver(this, Source, X, Y, State, Accept);
    }
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

TPoint MouseCursorPos() {
    const QPoint p = QCursor::pos();
    return Point(p.x(), p.y());
}

namespace fw::detail {

void ForgetDragControl(const TControl* control) noexcept {
    if (!session) return;
    if (session->target == control) {
        session->target = nullptr;
        session->accepted = false;
    }
    if (session->source == control) {
        if (session->active) QApplication::restoreOverrideCursor();
        delete session;
        session = nullptr;
    }
}

}  // namespace fw::detail
