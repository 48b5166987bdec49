// Multi-document windows over Qt's MDI area: the client of an MDI form (a control
// that fills the form's client area beside its aligned controls) and the MDI children
// that show in it, each in a frame of the area's (QMdiSubWindow).
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QScopedValueRollback>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/Screen.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Lists.h"
#include "platform/runtime/ResourceStrings.h"

namespace fw::detail {

// The MDI client: the MDI area as a control of the MDI form. Going away, it gives its
// children their windows back before the area (and the frames in it) goes.
class MdiClient : public TWinControl {
public:
    explicit MdiClient(TCustomForm* form) : TWinControl(form, new QMdiArea) {
        SetParent(form);
        SetAlign(alClient);
        Area()->setActivationOrder(QMdiArea::StackingOrder);
        QObject::connect(Area(), &QMdiArea::subWindowActivated, Area(),
                         [this](QMdiSubWindow* frame) { ActiveChanged(FormIn(frame)); });
    }
    ~MdiClient() override {
        for (TCustomForm* child : Children(false)) child->LeaveMdiClient();
    }

    QMdiArea* Area() const { return static_cast<QMdiArea*>(Widget()); }

    static TCustomForm* FormIn(QMdiSubWindow* frame) {
        return frame ? dynamic_cast<TCustomForm*>(ControlOfWidget(frame->widget())) : nullptr;
    }
    // The children in the client, the one in front first; only the shown ones or all.
    std::vector<TCustomForm*> Children(bool shownOnly) const {
        const QList<QMdiSubWindow*> frames = Area()->subWindowList(QMdiArea::StackingOrder);
        std::vector<TCustomForm*> children;
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (TCustomForm* form = FormIn(*it); form && (!shownOnly || (*it)->isVisible())) children.push_back(form);
        return children;
    }

    // The client above the row of the minimised children's icons (all of it without
    // icons): where the client arranges the other children.
    QRect AboveIcons() const {
        QRect above(QPoint(0, 0), Area()->viewport()->size());
        for (const QMdiSubWindow* frame : Area()->subWindowList())
            if (frame->isVisible() && frame->isMinimized() && frame->y() > 0)
                above.setHeight(std::min(above.height(), frame->y()));
        return above;
    }

    // Steps the shown children down and to the right from the client's top-left corner
    // by a title bar's height, the one in front last; each keeps its own size, or the
    // size that fits the client above the icons where the step puts it. The steps
    // start again at the corner where they would leave a child less than half of that.
    // Maximised children are restored first; minimised ones keep their place.
    void Cascade() {
        const QSize client = AboveIcons().size();
        int step = 0;
        QPoint at(0, 0);
        for (QMdiSubWindow* frame : Area()->subWindowList(QMdiArea::StackingOrder)) {
            if (!frame->isVisible() || frame->isMinimized()) continue;
            if (frame->isMaximized()) frame->showNormal();
            if (at.x() > client.width() / 2 || at.y() > client.height() / 2) at = QPoint(0, 0);
            const QSize size = frame->size().boundedTo(QSize(client.width() - at.x(), client.height() - at.y()));
            frame->setGeometry(QRect(at, size.expandedTo(frame->minimumSizeHint())));
            if (step == 0) step = std::max(frame->contentsMargins().top(), 1);
            at += QPoint(step, step);
        }
    }

    // Lays the shown children side by side over the client, the one in front at the
    // top left: as many columns as the square root of their count (rounded up), the
    // later columns one child more where they do not divide evenly, each column's
    // children sharing its height. The icons of minimised children keep their places
    // and the grid ends above their row. Maximised children are restored first.
    void Tile() {
        const QRect grid = AboveIcons();
        std::vector<QMdiSubWindow*> tiled;
        const QList<QMdiSubWindow*> frames = Area()->subWindowList(QMdiArea::StackingOrder);
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if ((*it)->isVisible() && !(*it)->isMinimized()) tiled.push_back(*it);
        const int count = static_cast<int>(tiled.size());
        if (count == 0) return;
        int columns = 1;
        while (columns * columns < count) ++columns;
        const int fewer = columns - count % columns;  // columns of count / columns children
        std::size_t next = 0;
        for (int column = 0; column < columns; ++column) {
            const int rows = count / columns + (count % columns != 0 && column >= fewer ? 1 : 0);
            const int left = grid.left() + grid.width() * column / columns;
            const int right = grid.left() + grid.width() * (column + 1) / columns;
            for (int row = 0; row < rows; ++row) {
                const int top = grid.top() + grid.height() * row / rows;
                const int bottom = grid.top() + grid.height() * (row + 1) / rows;
                QMdiSubWindow* frame = tiled[next++];
                if (frame->isMaximized()) frame->showNormal();
                frame->setGeometry(QRect(left, top, right - left, bottom - top));
            }
        }
    }

    // A child leaving the client is no longer the active one (and hears no more).
    void Forget(const TCustomForm* child) {
        if (active_ == child) active_ = nullptr;
    }

private:
    // The child that had the focus in the client deactivates, the new one activates.
    void ActiveChanged(TCustomForm* now) {
        if (now == active_) return;
        TCustomForm* before = active_;
        active_ = now;
        if (before) Guarded(before, [&] { before->Perform(WM_ACTIVATE, WA_INACTIVE); });
        if (now) Guarded(now, [&] { now->Perform(WM_ACTIVATE, WA_ACTIVE); });
    }
    TCustomForm* active_ = nullptr;
};

namespace {

// Follows a child's frame: its moves and sizes and the size the frame gives the form
// become the form's bounds (the frame's place, the size inside it), the frame's state
// the form's window state.
class FrameWatch : public QObject {
public:
    FrameWatch(TCustomForm* form, QMdiSubWindow* frame) : form_(form), frame_(frame) {
        frame->installEventFilter(this);
        form->Widget()->installEventFilter(this);
    }
    ~FrameWatch() override {
        frame_->removeEventFilter(this);
        form_->Widget()->removeEventFilter(this);
    }

    // While the framework itself places the frame, the form keeps its bounds.
    bool quiet = false;

    bool eventFilter(QObject* object, QEvent* event) override {
        if (quiet) return false;
        const bool frameChanged =
            object == frame_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize);
        const bool resized = object == form_->Widget() && event->type() == QEvent::Resize;
        if ((frameChanged || resized) && frame_->isVisible() && !frame_->isMinimized()) {
            // A frame moved and sized at once (an edge dragged, the client tiling) hears
            // of the move first: the size is the one inside the frame as it is now, not
            // the form's old one, which would be put back on the frame.
            const QSize size = resized ? form_->Widget()->size() : frame_->contentsRect().size();
            Guarded(form_, [&] {
                ControlAccess::WidgetGeometryChanged(form_, QRect(frame_->pos(), size));
                // The form took its new size as the frame moved, before the frame had
                // sized the form's window: its surface takes that size now.
                if (resized) ControlAccess::SurfaceResized(form_);
            });
        }
        switch (event->type()) {
            case QEvent::WindowStateChange: {
                if (object != frame_) break;
                const Qt::WindowStates s = frame_->windowState();
                const TWindowState state = (s & Qt::WindowMinimized)   ? wsMinimized
                                           : (s & Qt::WindowMaximized) ? wsMaximized
                                                                       : wsNormal;
                if (state != form_->WindowState()) form_->SetWindowState(state);
                break;
            }
            default: break;
        }
        return false;
    }

private:
    TCustomForm* form_;
    QMdiSubWindow* frame_;
};

// The client carries a maximised child's state over to the child it activates: the
// new one is maximised, the other one restored (an icon among them). While this
// lives, it does not.
class NoMaximiseCarried {
public:
    explicit NoMaximiseCarried(QMdiArea* area)
        : area_(area), carrying_(!area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation)) {
        area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    }
    ~NoMaximiseCarried() { area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, !carrying_); }
    NoMaximiseCarried(const NoMaximiseCarried&) = delete;
    NoMaximiseCarried& operator=(const NoMaximiseCarried&) = delete;

private:
    QMdiArea* area_;
    bool carrying_;
};

// A child minimised (or shown minimised) beside a maximised one would be maximised
// instead, and the other one restored. While this lives, a child minimised beside a
// maximised one is not maximised, and the child in front before comes back to the front.
class KeepMaximisedInFront {
public:
    KeepMaximisedInFront(QMdiSubWindow* frame, TWindowState state) {
        QMdiArea* area = frame->mdiArea();
        if (state != wsMinimized || !area) return;
        QMdiSubWindow* front = area->activeSubWindow();
        if (!front || front == frame || !front->isMaximized()) return;
        front_ = front;
        notCarried_.emplace(area);
    }
    ~KeepMaximisedInFront() {
        if (front_ && front_->mdiArea()) front_->mdiArea()->setActiveSubWindow(front_);
    }
    KeepMaximisedInFront(const KeepMaximisedInFront&) = delete;
    KeepMaximisedInFront& operator=(const KeepMaximisedInFront&) = delete;

private:
    QPointer<QMdiSubWindow> front_;
    std::optional<NoMaximiseCarried> notCarried_;
};

// A child minimised in front leaves the front to the next child that is no icon, as it
// is (the client would activate the next in its order, an icon among them, and a
// maximised child's state would go with the front); with none left, the client keeps
// what it chose.
void ActivateChildForIcon(QMdiSubWindow* icon) {
    QMdiArea* area = icon->mdiArea();
    if (!area || !icon->isMinimized()) return;
    const QMdiSubWindow* active = area->activeSubWindow();
    if (active && active != icon && !active->isMinimized()) return;
    const QList<QMdiSubWindow*> frames = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (*it != icon && (*it)->isVisible() && !(*it)->isMinimized()) {
            const NoMaximiseCarried asItIs(area);
            area->setActiveSubWindow(*it);
            return;
        }
}

// The MDI form a child goes into: the main form when it is one, else the first of the
// screen's forms.
TCustomForm* MdiParentFor(const TCustomForm* child) {
    TCustomForm* main = Application->MainForm();
    if (main && main != child && main->FormStyle() == fsMDIForm) return main;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (TCustomForm* f = Screen->Forms(i); f != child && f->FormStyle() == fsMDIForm) return f;
    return nullptr;
}

// The frame's size for a size inside it (the frame's border and title bar are its
// contents margins).
QSize FrameSizeFor(QMdiSubWindow* frame, int width, int height) {
    frame->ensurePolished();
    const QMargins m = frame->contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

}  // namespace

}  // namespace fw::detail

using namespace fw::detail;

void TCustomForm::UpdateMdiClient() {
    if (formStyle_ == fsMDIForm && !mdiClient_) {
        mdiClient_ = new MdiClient(this);
    } else if (formStyle_ != fsMDIForm && mdiClient_) {
        delete std::exchange(mdiClient_, nullptr);
    }
}

void TCustomForm::EnterMdiClient() {
    if (mdiWindow_) return;
    TCustomForm* parent = fw::detail::MdiParentFor(this);
    if (!parent) throw EInvalidOperation(SNoMDIForm);
    QWidget* w = Widget();
    w->setAttribute(Qt::WA_NativeWindow, false);
    QMdiSubWindow* frame = parent->mdiClient_->Area()->addSubWindow(w);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    // The frame shows no picture of the toolkit's in its title bar.
    QPixmap none(16, 16);
    none.fill(Qt::transparent);
    frame->setWindowIcon(QIcon(none));
    mdiWindow_ = frame;
    mdiWatch_ = std::make_unique<fw::detail::FrameWatch>(this, frame);
}

void TCustomForm::ShowMdiFrame() {
    auto* frame = static_cast<QMdiSubWindow*>(mdiWindow_);
    auto* watch = static_cast<FrameWatch*>(mdiWatch_.get());
    const KeepMaximisedInFront keep(frame, windowState_);
    {
        const QScopedValueRollback<bool> quiet(watch->quiet, true);
        Widget()->show();
        PlaceWidget();  // a frame placed before it shows is left where it is by the client
        switch (windowState_) {
            case wsMinimized: frame->showMinimized(); break;
            case wsMaximized: frame->showMaximized(); break;
            case wsNormal: frame->show(); break;
        }
    }
    PlaceWidget();
    // Activating a minimised child would restore it (showing it minimised activated it
    // where it may be).
    if (windowState_ != wsMinimized) ActivateInMdiClient();
}

void TCustomForm::ShowMdiFrameState() {
    auto* frame = static_cast<QMdiSubWindow*>(mdiWindow_);
    {
        const KeepMaximisedInFront keep(frame, windowState_);
        switch (windowState_) {
            case wsMinimized: frame->showMinimized(); break;
            case wsMaximized: frame->showMaximized(); break;
            case wsNormal: frame->showNormal(); break;
        }
    }
    if (windowState_ != wsMinimized) return;
    fw::detail::ActivateChildForIcon(frame);
    // Minimised by its button, the frame makes itself the active one again once the
    // state has changed: the next child comes to the front after that.
    QMetaObject::invokeMethod(
        frame, [frame] { fw::detail::ActivateChildForIcon(frame); }, Qt::QueuedConnection);
}

void TCustomForm::ActivateInMdiClient() {
    auto* frame = static_cast<QMdiSubWindow*>(mdiWindow_);
    if (!frame || !frame->isVisible()) return;
    if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
}

void TCustomForm::LeaveMdiClient() {
    if (!mdiWindow_) return;
    auto* frame = static_cast<QMdiSubWindow*>(std::exchange(mdiWindow_, nullptr));
    mdiWatch_.reset();
    if (auto* client = dynamic_cast<MdiClient*>(ControlOfWidget(frame->mdiArea()))) client->Forget(this);
    QWidget* w = Widget();
    const bool shown = Visible() && !destroyed_;
    frame->setWidget(nullptr);  // the form's widget is a window again, hidden
    if (QMdiArea* area = frame->mdiArea()) area->removeSubWindow(frame);
    delete frame;
    w->hide();
    if (destroyed_) return;
    ApplyWindowFlags();
    PlaceWidget();
    if (shown && formStyle_ != fsMDIChild) {  // it goes on as a window of its own
        visible_ = false;
        SetVisible(true);
    }
}

void TCustomForm::PlaceWidget() {
    auto* frame = static_cast<QMdiSubWindow*>(mdiWindow_);
    if (!frame) {
        TWinControl::PlaceWidget();
        return;
    }
    if (frame->isMinimized() || frame->isMaximized()) return;
    // In one step: the frame's move is heard with the new size inside it.
    frame->setGeometry(QRect(QPoint(Left(), Top()), fw::detail::FrameSizeFor(frame, Width(), Height())));
}

int TCustomForm::MDIChildCount() const {
    return mdiClient_ ? static_cast<int>(mdiClient_->Children(true).size()) : 0;
}

TCustomForm* TCustomForm::MDIChildren(int I) const {
    if (!mdiClient_) return nullptr;
    const std::vector<TCustomForm*> children = mdiClient_->Children(true);
    if (I < 0 || I >= static_cast<int>(children.size()))
        throw EListError(Format(SListIndexError, I));
    return children[static_cast<std::size_t>(I)];
}

TCustomForm* TCustomForm::ActiveMDIChild() const {
    return mdiClient_ ? MdiClient::FormIn(mdiClient_->Area()->activeSubWindow()) : nullptr;
}

void TCustomForm::Cascade() {
    if (mdiClient_) mdiClient_->Cascade();
}

void TCustomForm::Tile() {
    if (mdiClient_) mdiClient_->Tile();
}

TWinControl* TCustomForm::ClientHandle() const { return mdiClient_; }
