// TCustomForm: a top-level window with a surface. Window decoration and placement,
// showing (which waits until the window system shows the window and paints it at
// once), modal showing through the modal layer, closing, the dialog keys and the
// form's events.
#include <algorithm>
#include <utility>

#include <QBackingStore>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/framework/Application.h"
#include "platform/framework/BusyAnswers.h"
#include "platform/framework/Button.h"
#include "platform/framework/DesktopWindows.h"
#include "platform/framework/Flush.h"
#include "platform/framework/Menus.h"
#include "platform/framework/ModalLayer.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/Screen.h"
#include "platform/framework/SurfaceWidget.h"
#include "platform/graphics/Canvas.h"

using namespace fw::detail;

namespace {

// The screen's work area, where the window manager puts a maximised window.
QRect WorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

bool FixedSize(TFormBorderStyle style) { return style != bsSizeable && style != bsSizeToolWin; }

// Only a single or sizeable frame with its system menu has minimise and maximise buttons.
bool FrameHasButton(TFormBorderStyle style, TBorderIcons icons, TBorderIcon button) {
    const bool framed = style == bsSingle || style == bsSizeable;
    return framed && icons.Contains(biSystemMenu) && icons.Contains(button);
}

// A window shown while a modal window is up belongs to that window's session, as on
// the platform the program was written for: it stays above the modal window and
// takes input (Qt blocks every window but the modal one and its transient ones).
void JoinModalSession(QWidget* w) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (modal == nullptr) return;
    w->winId();  // makes the window handle
    if (w->windowHandle() != modal) w->windowHandle()->setTransientParent(modal);
}

void LeaveModalSession(QWidget* w) {
    if (w->windowHandle() && w->windowHandle()->transientParent()) w->windowHandle()->setTransientParent(nullptr);
}

// Repaints every surface of a window's visible control tree (before the window
// appears, so its first exposure already shows the finished picture).
void RepaintTree(TWinControl* control) {
    if (!control->Visible()) return;
    if (auto* surface = dynamic_cast<SurfaceWidget*>(control->Widget())) {
        surface->TakeInvalid();
        ControlAccess::PaintSurface(control, control->ClientRect());
    }
    for (int i = 0; i < control->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(control->Controls(i))) RepaintTree(child);
}

// On the X server a window is on the screen only once the window manager has framed
// and mapped it, some milliseconds after it was asked to show: its surfaces are painted
// meanwhile, and its first paint shows them all. Off screen a window is exposed, and
// painted, the moment it is shown: its surfaces are painted before.
bool WindowSystemMapsLater() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Keeps drawing off the screen while it lives.
struct FlushHold {
    FlushHold() { HoldFlush(); }
    ~FlushHold() { ReleaseFlush(); }
    FlushHold(const FlushHold&) = delete;
    FlushHold& operator=(const FlushHold&) = delete;
};

// Qt keeps the picture of a hidden window it sends to the window system (a shown
// window's whole size) until the window is destroyed; it is given back here, and Qt
// makes it anew at the window's size when the window is next painted. The next window
// shown takes the same memory, which costs no page faults the second time.
void ReleaseWindowPicture(QWidget* window) {
    if (QBackingStore* store = window->backingStore()) store->resize(QSize(1, 1));
}

// Every enabled, showing button of the window with Default (or Cancel) set.
TButton* FindDialogButton(TWinControl* control, bool wantDefault) {
    for (int i = 0; i < control->ControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(control->Controls(i));
        if (!child || !child->Visible() || !child->Enabled()) continue;
        if (auto* button = dynamic_cast<TButton*>(child))
            if (wantDefault ? button->Default() : button->Cancel()) return button;
        if (TButton* inner = FindDialogButton(child, wantDefault)) return inner;
    }
    return nullptr;
}

}  // namespace

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    visible_ = false;
    SetControlStyle(ControlStyle() << csAcceptsControls);
    SetParentColor(false);
    SetParentFont(false);
    SetColor(clBtnFace);
    Widget()->setAttribute(Qt::WA_QuitOnClose, false);
    ApplyWindowFlags();
    SetBounds(0, 0, 320, 240);
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    destroyed_ = true;
    Screen->RemoveForm(this);
    LeaveMdiClient();
    if (Widget()) Widget()->hide();
    DestroyChildren();
}

// --- Window decoration ---

void TCustomForm::ApplyWindowFlags() {
    QWidget* w = Widget();
    if (InMdiClient()) return;  // its frame is the client's
    if (Parent()) {  // shown inside a control: no frame, no size limits of a window
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    Qt::WindowFlags flags;
    switch (borderStyle_) {
        case bsDialog: flags = Qt::Dialog; break;
        case bsToolWindow:
        case bsSizeToolWin: flags = Qt::Tool; break;
        default: flags = Qt::Window; break;
    }
    if (borderStyle_ == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons_.Contains(biSystemMenu)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (FrameHasButton(borderStyle_, borderIcons_, biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
        if (FrameHasButton(borderStyle_, borderIcons_, biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (formStyle_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    if (w->windowFlags() != flags) {
        const bool shown = w->isVisible();
        w->setWindowFlags(flags);  // hides the window
        if (shown) {
            w->show();
            WaitUntilExposed();
        }
    }
    if (FixedSize(borderStyle_)) {
        w->setFixedSize(Width(), Height());
    } else {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    if (borderStyle_ == value) return;
    borderStyle_ = value;
    ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
    if (borderIcons_ == value) return;
    borderIcons_ = value;
    ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
    if (formStyle_ == value) return;
    formStyle_ = value;
    if (value != fsMDIChild) LeaveMdiClient();
    UpdateMdiClient();
    ApplyWindowFlags();
}

void TCustomForm::SetPosition(TPosition value) {
    position_ = value;
    placed_ = programPlaced_ = false;
}

void TCustomForm::SetLeft(int value) {
    KeepProgramPlace();
    TWinControl::SetLeft(value);
}

void TCustomForm::SetTop(int value) {
    KeepProgramPlace();
    TWinControl::SetTop(value);
}

void TCustomForm::KeepProgramPlace() {
    QWidget* w = Widget();
    if (!placed_ && !IsLoading() && w && !w->isVisible()) placed_ = programPlaced_ = true;
}

TWindowState TCustomForm::WindowState() const { return windowState_; }

void TCustomForm::SetWindowState(TWindowState value) {
    windowState_ = value;
    QWidget* w = InMdiClient() ? mdiWindow_ : Widget();
    if (!w->isVisible() || Parent()) return;
    if (InMdiClient()) {
        ShowMdiFrameState();
        return;
    }
    ShowWindowState();
}

// The window manager would fill the screen's work area with a maximised window: one
// whose message path answers a place and size of its own is put there by the form, and
// goes back to its own bounds when restored. Minimised from there, it comes back there.
void TCustomForm::ShowWindowState() {
    QWidget* w = Widget();
    TRect own;
    if (windowState_ == wsMaximized && OwnMaximisedBounds(own)) {
        if (!ownMaximised_) normalBounds_ = BoundsRect();
        ownMaximised_ = true;
        if (w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) w->showNormal();
        else w->show();
        SetBounds(own.Left, own.Top, own.Width(), own.Height());
        return;
    }
    const bool wasOwn = std::exchange(ownMaximised_, windowState_ == wsMinimized && ownMaximised_);
    switch (windowState_) {
        case wsMinimized: w->showMinimized(); break;
        case wsMaximized: w->showMaximized(); break;
        case wsNormal:
            if (w->isVisible()) w->showNormal();
            else w->show();
            break;
    }
    if (wasOwn && windowState_ == wsNormal)
        SetBounds(normalBounds_.Left, normalBounds_.Top, normalBounds_.Width(), normalBounds_.Height());
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    QWidget* w = Widget();
    // The program moves the window before its first show: that place holds, not the
    // place its Position would give it. A resize alone places nothing.
    if (ALeft != Left() || ATop != Top()) KeepProgramPlace();
    const bool fixed = w && FixedSize(borderStyle_) && !Parent() && !InMdiClient();
    if (fixed) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (fixed) {
        w->setFixedSize(Width(), Height());
        return;
    }
    RefreshSizeLimits();
    // The window holds to the limits the window manager is given (the message path's
    // besides the constraints): the form reports the size its window took.
    if (!w || Parent() || InMdiClient() || IsLoading()) return;
    const QSize size(Width(), Height());
    const QSize held = size.expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
    if (held != size) TWinControl::SetBounds(Left(), Top(), held.width(), held.height());
}

TMinMaxInfo TCustomForm::AskMinMaxInfo(const QRect& workArea) {
    TMinMaxInfo info{};
    info.ptMaxSize = Point(workArea.width(), workArea.height());
    info.ptMaxPosition = Point(workArea.left(), workArea.top());
    info.ptMinTrackSize = Point(0, 0);
    info.ptMaxTrackSize = Point(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

bool TCustomForm::OwnMaximisedBounds(TRect& bounds) {
    if (!Widget() || Parent() || InMdiClient() || askingLimits_ || IsLoading()) return false;
    const QScopedValueRollback<bool> asking(askingLimits_, true);
    const QRect area = WorkArea();
    const TMinMaxInfo info = AskMinMaxInfo(area);
    const QRect asked(info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxSize.x, info.ptMaxSize.y);
    if (asked == area || asked.isEmpty()) return false;
    bounds = Bounds(asked.x(), asked.y(), asked.width(), asked.height());
    return true;
}

void TCustomForm::RefreshSizeLimits() {
    QWidget* w = Widget();
    if (!w || FixedSize(borderStyle_) || Parent() || InMdiClient() || askingLimits_ || IsLoading()) return;
    const QScopedValueRollback<bool> asking(askingLimits_, true);
    TMinMaxInfo info = AskMinMaxInfo(WorkArea());
    // The constraints hold within whatever the message path answered.
    const TSizeConstraints* c = Constraints();
    info.ptMinTrackSize = Point(std::max(info.ptMinTrackSize.x, c->MinWidth()),
                                std::max(info.ptMinTrackSize.y, c->MinHeight()));
    if (c->MaxWidth() > 0) info.ptMaxTrackSize.x = std::min(info.ptMaxTrackSize.x, c->MaxWidth());
    if (c->MaxHeight() > 0) info.ptMaxTrackSize.y = std::min(info.ptMaxTrackSize.y, c->MaxHeight());
    auto limit = [](int v) { return std::clamp(v, 0, QWIDGETSIZE_MAX); };
    w->setMinimumSize(limit(info.ptMinTrackSize.x), limit(info.ptMinTrackSize.y));
    w->setMaximumSize(std::max(limit(info.ptMaxTrackSize.x), w->minimumWidth()),
                      std::max(limit(info.ptMaxTrackSize.y), w->minimumHeight()));
}

// The window manager's limits first: the window may lie outside the old ones.
void TCustomForm::ConstraintsChanged() {
    RefreshSizeLimits();
    TWinControl::ConstraintsChanged();
}

TPoint TCustomForm::ClientOrigin() const { return TWinControl::ClientOrigin(); }

bool TCustomForm::Showing() const { return Widget() && Widget()->isVisible(); }

bool TCustomForm::CanFocus() const { return Visible() && Enabled(); }

void TCustomForm::SetFocus() {
    if (!Showing()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (InMdiClient()) {
        ActivateInMdiClient();
        return;
    }
    Widget()->raise();
    Widget()->activateWindow();
}

void TCustomForm::CMTextChanged() {
    if (Widget()) Widget()->setWindowTitle(QText(Caption()));
}

// --- Focus and activation ---

TWinControl* TCustomForm::ActiveControl() const {
    if (Widget() && Widget()->isVisible()) {
        if (QWidget* focus = Widget()->focusWidget()) {
            TWinControl* c = ControlOfWidget(focus);
            if (c && c != this) return c;
        }
    }
    return activeControl_;
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control && (!ContainsControl(control) || control == this))
        throw EInvalidOperation("Control '" + control->Name() + "' is not on the form");
    activeControl_ = control;
    if (control && Showing() && control->CanFocus()) control->Widget()->setFocus(Qt::OtherFocusReason);
}

void TCustomForm::FocusControl(TWinControl* Control) {
    SetActiveControl(Control);
    if (Control && Showing() && Control->CanFocus()) {
        Widget()->raise();
        Widget()->activateWindow();
    }
}

bool TCustomForm::Active() const { return Widget() && Widget()->isActiveWindow(); }

void TCustomForm::ActivationChanged(bool active) {
    if (active == wasActive_ || destroyed_) return;  // a window being destroyed hears no more
    if (Parent()) return;  // shown inside a control, the form is no window of its own
    wasActive_ = active;
    if (active) NoteFrontWindow(Widget());
    Perform(WM_NCACTIVATE, active ? 1 : 0);
    Perform(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE);
}

void TCustomForm::WndProc(TMessage& Message) {
    if (Message.Msg == WM_ACTIVATE) {
        if (Message.WParam != WA_INACTIVE && OnActivate) OnActivate(this);
        if (Message.WParam == WA_INACTIVE && OnDeactivate) OnDeactivate(this);
        return;
    }
    if (Message.Msg == CM_DIALOGKEY) {
        Message.Result = DialogKey(static_cast<WORD>(Message.WParam), ActiveControl()) ? 1 : 0;
        return;
    }
    TWinControl::WndProc(Message);
}

void TCustomForm::SetMenu(TMainMenu* value) {
    if (menu_ == value) return;
    if (menu_) menu_->RemoveFreeNotification(this);
    menu_ = value;
    if (value) value->FreeNotification(this);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == menu_) menu_ = nullptr;
    if (Operation == opRemove && AComponent == activeControl_) activeControl_ = nullptr;
}

// --- Showing ---

void TCustomForm::PlaceOnShow() {
    if (placed_) return;
    placed_ = true;
    const TCustomForm* around = nullptr;
    switch (position_) {
        case poMainFormCenter: around = Application->MainForm(); break;
        case poOwnerFormCenter: around = dynamic_cast<TCustomForm*>(Owner()); break;
        case poScreenCenter:
        case poDesktopCenter: break;
        default: return;
    }
    QRect area;
    if (around && around != this && around->Showing())
        area = QRect(around->Left(), around->Top(), around->Width(), around->Height());
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty()) return;
    SetBounds(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2, Width(),
              Height());
}

// A centred window is placed by its client area; once the window manager has put its
// title and frame round it, a window that fits the screen only with them is moved so
// that the frame shows whole (a 1016 x 741 window on a 1024 x 768 screen).
void TCustomForm::KeepFrameOnScreen() {
    if (programPlaced_ || (position_ != poScreenCenter && position_ != poDesktopCenter)) return;
    QWidget* w = Widget();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || w->isMaximized() || w->isMinimized()) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    if (frame == client || area.contains(frame) || frame.height() > area.height() || frame.width() > area.width()) return;
    // The form's Left and Top place its frame.
    SetBounds(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2, Width(),
              Height());
}

// Sleeps in the event loop until the window system's answer arrives (two seconds at
// most: the timer wakes the last wait).
void TCustomForm::WaitUntilExposed() {
    QWidget* w = Widget();
    auto exposed = [w] { return w->windowHandle() && w->windowHandle()->isExposed(); };
    if (!w->isVisible() || w->isMinimized() || exposed()) return;
    const WorkWaitsInEventLoop forTheWork;
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(2000);
    while (w->isVisible() && !w->isMinimized() && !exposed() && limit.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

void TCustomForm::SetParent(TWinControl* AParent) {
    if (AParent == Parent()) return;
    QWidget* w = Widget();
    const bool shown = Visible();
    if (shown) w->hide();
    // A form that was a window has a native window, which Qt would keep as a native
    // child in the control, making the control's other children native too (an edge
    // laid over them would then take their mouse clicks): it goes, and the form draws
    // in the control's window.
    if (AParent) w->setAttribute(Qt::WA_NativeWindow, false);
    TWinControl::SetParent(AParent);  // the widget goes into the control, or out as a window
    // In a control the window's size limits go; out of it, the bare window Qt made
    // gets the form's frame again.
    ApplyWindowFlags();
    if (AParent) return;
    placed_ = programPlaced_ = true;  // it stays where it is
    if (shown) {
        visible_ = false;
        SetVisible(true);
    }
}

// Shown inside a control: the widget shows and hides with the form, without what a
// window needs (placing, the modal session, the desktop's marks, the wait for the
// window system).
void TCustomForm::EmbeddedVisibleChanged() {
    QWidget* w = Widget();
    if (Visible()) {
        Guarded(this, [&] { DoShow(); });
        if (!Visible()) return;
        RepaintTree(this);
        w->show();
        w->raise();
        if (activeControl_ && activeControl_->CanFocus()) activeControl_->Widget()->setFocus(Qt::OtherFocusReason);
    } else {
        Guarded(this, [&] { DoHide(); });
        w->hide();
    }
    ControlAccess::ChildCoverChanged(Parent());
    if (Align() != alNone) Parent()->RequestAlign();
}

// An MDI child shows in the client of its MDI form; without one it stays hidden and
// the show raises.
void TCustomForm::MdiChildVisibleChanged() {
    if (!Visible()) {
        Guarded(this, [&] { DoHide(); });
        if (mdiWindow_) mdiWindow_->hide();
        return;
    }
    try {
        EnterMdiClient();
    } catch (...) {
        visible_ = false;
        throw;
    }
    Guarded(this, [&] { DoShow(); });
    if (!Visible()) return;  // OnShow hid it again
    RepaintTree(this);
    ShowMdiFrame();
    if (activeControl_ && activeControl_->CanFocus()) activeControl_->Widget()->setFocus(Qt::OtherFocusReason);
}

void TCustomForm::CMVisibleChanged() {
    QWidget* w = Widget();
    if (!w || destroyed_) return;
    if (Visible()) OrderTabChain();  // the first control to take the focus is the first in TabOrder
    if (Parent()) {
        EmbeddedVisibleChanged();
        return;
    }
    if (formStyle_ == fsMDIChild) {
        MdiChildVisibleChanged();
        return;
    }
    if (Visible()) {
        Guarded(this, [&] { DoShow(); });
        if (!Visible()) return;  // OnShow hid it again
        PlaceOnShow();
        RefreshSizeLimits();
        const bool mappedLater = WindowSystemMapsLater();
        if (!mappedLater) RepaintTree(this);
        if (modalLevel_ == 0) JoinModalSession(w);
        fw::detail::MarkDesktopWindow(this);  // before the window manager sees it mapped
        ShowWindowState();
        if (mappedLater) {  // painted while the window manager frames and maps the window
            const FlushHold hold;
            RepaintTree(this);
        }
        if (frontOnShow_) BringWidgetToFront();
        WaitUntilExposed();
        NoteFrontWindow(w);
        KeepFrameOnScreen();
        FlushScreen();
        if (activeControl_ && activeControl_->CanFocus()) activeControl_->Widget()->setFocus(Qt::OtherFocusReason);
    } else {
        Guarded(this, [&] { DoHide(); });
        w->hide();
        LeaveModalSession(w);
        ControlAccess::ReleaseSurfaces(this);  // shown again, the window repaints all of it
        ReleaseWindowPicture(w);
    }
}

void TCustomForm::Show() {
    const bool wasShowing = Widget()->isVisible();
    {
        const QScopedValueRollback<bool> front(frontOnShow_, true);
        SetVisible(true);
    }
    if (wasShowing) BringWidgetToFront();
}

void TCustomForm::BringWidgetToFront() {
    if (InMdiClient()) {
        ActivateInMdiClient();
        return;
    }
    if (!Widget()->isVisible() || Parent()) return;
    Widget()->raise();
    Widget()->activateWindow();
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

// --- Modal ---

void TCustomForm::SetModalResult(TModalResult value) {
    modalResult_ = value;
    if (value != mrNone && modalLoop_) static_cast<QEventLoop*>(modalLoop_)->quit();
}

TModalResult TCustomForm::ShowModal() {
    if (Visible() || modalLevel_ > 0) throw EInvalidOperation("Cannot make a visible window modal");
    if (!Enabled()) throw EInvalidOperation("Cannot make a disabled window modal");
    modalResult_ = mrNone;
    const BoxTicket ticket = AskBox(fw::BoxKind::Form, Caption(), Name());
    ++modalLevel_;
    struct Leave {
        TCustomForm* form;
        ~Leave() {
            --form->modalLevel_;
            form->modalLoop_ = nullptr;
            if (form->Visible()) form->SetVisible(false);
            // Qt takes a window off its modal stack (and frees the windows under
            // it) only when the window hides while still modal; a modality dropped
            // before would leave the hidden window blocking every other one.
            QWidget* w = form->Widget();
            if (w->isVisible()) w->hide();
            w->setWindowModality(Qt::NonModal);
            form->ApplyWindowFlags();  // drops a stay-on-top it took for the session
        }
    } leave{this};
    Widget()->setWindowModality(Qt::ApplicationModal);
    if (formStyle_ != fsStayOnTop) KeepAboveStayOnTop(Widget());
    Show();
    if (ticket.answer) {
        // Scripted: each answer is one round of the user working in the window.
        std::optional<fw::BoxAnswer> answer = ticket.answer;
        while (true) {
            if (answer->Action) answer->Action(this);
            if (modalResult_ == mrNone) modalResult_ = answer->Result;
            if (modalResult_ != mrNone) {
                CloseModal();
                if (modalResult_ != mrNone) break;
            }
            // The window stays open: the next queued answer goes on with it.
            const BoxTicket more = AskBox(fw::BoxKind::Form, Caption(), Name());
            answer = more.answer;
        }
    } else {
        modalResult_ = RunModalLoop();
    }
    Answered(ticket, modalResult_);
    return modalResult_;
}

TModalResult TCustomForm::RunModalLoop() {
    QEventLoop loop;
    modalLoop_ = &loop;
    while (true) {
        if (modalResult_ == mrNone && !Application->Terminated()) loop.exec();
        if (Application->Terminated()) {
            modalResult_ = mrCancel;
            break;
        }
        if (modalResult_ != mrNone) {
            CloseModal();
            if (modalResult_ != mrNone) break;
        }
        if (!Visible()) {  // hidden by a handler: the modal state ends
            modalResult_ = mrCancel;
            break;
        }
    }
    modalLoop_ = nullptr;
    return modalResult_;
}

void TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    switch (action) {
        case caNone: modalResult_ = mrNone; break;
        case caFree: Release(); break;
        default: break;
    }
}

// --- Closing ---

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Close() {
    if (modalLevel_ > 0) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
        case caHide: Hide(); break;
        case caMinimize: SetWindowState(wsMinimized); break;
        case caFree: Release(); break;
        case caNone: break;
    }
}

void TCustomForm::Release() {
    QTimer::singleShot(0, Widget(), [this] {
        Guarded(this, [&] { DoDestroy(); });
        delete this;
    });
}

// --- Life cycle ---

void TCustomForm::Loaded() {
    TWinControl::Loaded();
    if (!created_) {
        created_ = true;
        DoCreate();
    }
}

void TCustomForm::DoCreate() {
    Guarded(this, [&] {
        if (OnCreate) OnCreate(this);
    });
}

void TCustomForm::DoDestroy() {
    if (OnDestroy) OnDestroy(this);
}

// --- Painting ---

void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(const TRect&) { Paint(); }

// --- Dialog keys ---

bool TCustomForm::DialogKey(WORD key, TWinControl* focused) {
    TButton* button = nullptr;
    if (key == VK_RETURN) {
        button = dynamic_cast<TButton*>(focused);
        if (!button) button = FindDialogButton(this, true);
    } else if (key == VK_ESCAPE) {
        button = FindDialogButton(this, false);
    }
    if (!button) return false;
    button->Click();
    return true;
}

namespace fw::detail {

bool ControlAccess::DialogKey(TCustomForm* f, WORD key, TWinControl* focused) { return f->DialogKey(key, focused); }

void ControlAccess::WindowCloseRequested(TCustomForm* f) { f->Close(); }

// The window is gone from the screen: Qt lets go of it (a new one is made when the form
// shows again) and the form closes as from its close button. A form that refuses to
// close comes back.
void ControlAccess::NativeWindowLost(TCustomForm* f) {
    QWidget* w = f->Widget();
    if (!w->isVisible()) return;
    if (QWindow* handle = w->windowHandle()) handle->destroy();
    f->Close();
    if (f->Visible() && !f->destroyed_ && !w->isVisible()) {
        w->show();
        f->WaitUntilExposed();
    }
}

bool ControlAccess::FormDestroying(const TCustomForm* f) { return f->destroyed_; }

void ControlAccess::ActivationChanged(TCustomForm* f, bool active) { f->ActivationChanged(active); }

void ControlAccess::WindowStateChanged(TCustomForm* f) {
    if (f->InMdiClient()) return;  // its frame's state is its state (the frame's watch follows it)
    QWidget* w = f->Widget();
    const Qt::WindowStates s = w->windowState();
    // A window manager that draws a minimise button on every frame (openbox does,
    // whatever the window asks for) must not minimise a dialog: a modal one would leave
    // the program waiting for a window nobody can bring back.
    if ((s & Qt::WindowMinimized) && f->windowState_ != wsMinimized &&
        !FrameHasButton(f->borderStyle_, f->borderIcons_, biMinimize)) {
        ShowAgain(w);
        return;
    }
    // Maximised by the window manager (the user's double click on the title bar), a
    // window with a place of its own for that goes there.
    TRect own;
    if ((s & Qt::WindowMaximized) && !(s & Qt::WindowMinimized) && f->OwnMaximisedBounds(own)) {
        f->windowState_ = wsMaximized;
        f->ShowWindowState();
        return;
    }
    f->windowState_ = (s & Qt::WindowMinimized)                          ? wsMinimized
                      : ((s & Qt::WindowMaximized) || f->ownMaximised_) ? wsMaximized
                                                                         : wsNormal;
    if (f->windowState_ == wsMinimized && f == Application->MainForm())
        Application->MainWindowPerform(WM_SIZE, SIZE_MINIMIZED, 0);
}

}  // namespace fw::detail
