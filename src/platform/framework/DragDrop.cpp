// Dragging between controls: one drag at a time. While it is pending or under way a
// filter on the application takes the mouse (no control sees its moves and the
// release) and Escape; the control under the mouse is asked whether it accepts. A
// control whose DragKind is dkDock is dragged as a whole: the dock site under the
// mouse is asked instead, and the drop docks or floats it (Docking.cpp).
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
    // A dock drag: the framework's description, the one in use (a handler of
    // OnStartDock may put its own), and the mouse's offset from the control's corner.
    bool dock = false;
    std::unique_ptr<TDragDockObject> ownDock;
    TDragDockObject* dockObject = nullptr;
    TPoint grab{};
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

// Over a control that takes the drop: the source's drag cursor; elsewhere the no-drop
// one, or the plain pointer for a dock drag (dropped there, the control floats).
void ShowDragCursor() {
    const TCursor elsewhere = session->dock ? crDefault : crNoDrop;
    const TCursor cursor = session->accepted ? session->source->DragCursor() : elsewhere;
    if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(fw::detail::QtCursorOf(cursor));
    else QApplication::setOverrideCursor(fw::detail::QtCursorOf(cursor));
}

void Activate() {
    session->active = true;
    TControl* source = session->source;
    if (session->dock) {
        session->ownDock = std::make_unique<TDragDockObject>(source);
        TDragDockObject* dock = session->ownDock.get();
        fw::detail::StartDock(source, dock);
        if (session) session->dockObject = dock ? dock : session->ownDock.get();
    } else {
        fw::detail::Guarded(source, [&] { DragAccess::StartDrag(source); });
    }
    if (session) ShowDragCursor();
}

TPoint ScreenPoint(const QPoint& global) { return Point(global.x(), global.y()); }

// A dock drag over the screen: the site that would take the control, asked as the
// mouse enters, moves over and leaves it.
void DockMoveTo(const QPoint& global) {
    const TPoint at = ScreenPoint(global);
    TDragDockObject* dock = session->dockObject;
    TControl* source = session->source;
    auto* site = fw::detail::DockSiteAt(source, at);
    if (!session) return;
    auto* old = static_cast<TWinControl*>(session->target);
    if (site != old) {
        if (old) fw::detail::DockOverSite(old, dock, at, dsDragLeave);
        if (!session) return;
        session->target = site;
        session->accepted = false;
        if (site) fw::detail::DockOverSite(site, dock, at, dsDragEnter);
        if (!session) return;
    }
    const bool accept = site && fw::detail::DockOverSite(site, dock, at, dsDragMove);
    if (!session) return;
    session->accepted = accept;
    dock->SetDragPos(at);
    dock->SetDragTarget(accept ? site : nullptr);
    const TPoint corner = Point(at.x - session->grab.x, at.y - session->grab.y);
    dock->SetDockRect(accept && site->UseDockManager() ? Bounds(site->ClientOrigin().x, site->ClientOrigin().y,
                                                                site->ClientWidth(), site->ClientHeight())
                                                       : Bounds(corner.x, corner.y, source->Width(), source->Height()));
    ShowDragCursor();
}

void MoveTo(const QPoint& global) {
    if (!session->active) {
        if ((global - session->start).manhattanLength() < session->threshold) return;
        Activate();
        if (!session) return;
    }
    if (session->dock) {
        DockMoveTo(global);
        return;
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

// Ends a dock drag: the control docks in the site that accepts it or floats where it
// was dropped; a cancelled drag, or one the site it leaves holds back, leaves it.
void EndDockDrag(DragSession& ending, bool drop, const QPoint& global) {
    TControl* source = ending.source;
    const TPoint at = ScreenPoint(global);
    TWinControl* site = ending.accepted ? static_cast<TWinControl*>(ending.target) : nullptr;
    TWinControl* home = nullptr;
    if (drop && ending.active) home = fw::detail::FinishDock(ending.dockObject, site, at, ending.grab);
    const TPoint p = home ? home->ScreenToClient(at) : source->ScreenToClient(at);
    fw::detail::EndDock(source, home, p);
}

// Ends the drag; drops on the target when asked and it accepts.
void Finish(bool drop, const QPoint& global) {
    std::unique_ptr<DragSession> ending(session);
    session = nullptr;
    if (ending->active) QApplication::restoreOverrideCursor();
    TControl* source = ending->source;
    DragAccess::ReleaseButton(source);
    if (ending->dock) {
        EndDockDrag(*ending, drop, global);
        return;
    }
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
    session->dock = dragKind_ == dkDock;
    const TPoint corner = ClientToScreen(Point(0, 0));
    session->grab = Point(session->start.x() - corner.x, session->start.y() - corner.y);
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
